/*
 * Drives Localizer and LocalizedLabel through tables held in memory and checks lookup, the choice
 * of language, label refreshes and logged errors. A test makes a localizer, gives it a table and
 * perhaps fonts, and calls Load before it switches language; labels made after that take their
 * text and font from it. Label texts write to a journal shared through a static pointer, which
 * turns the order of refreshes into a list that can be compared. Player, settings and system
 * language are shared by the whole process, so the fixture resets them around each test.
 */
#include "app/Localizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameSettings.h"
#include "app/LocalizedLabel.h"
#include "app/tests/SaveFolderFixture.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Text.h"
#include "platform/ArabicShaper.h"

namespace game {
namespace {

using engine::LogLevel;

// A UI text that notes every text it is given, so the order of refreshes
// shows.
class JournalText : public engine::Text {
public:
    // Static because AddComponent makes the texts and takes no journal to pass on. It points into
    // the running fixture, so it must be null again before that fixture goes; while null, texts
    // are set without being noted.
    static inline std::vector<std::string>* journal = nullptr;
    void set_text(std::string text) override {
        // The note is made before the base call because text is moved away there.
        if (journal != nullptr) journal->push_back(name() + "=" + text);
        engine::Text::set_text(std::move(text));
    }
};

// The entries cover the rules of reading: an empty fr text, an Item element in place of Entry, a
// repeated key, an empty key, no key at all, and child elements that name no language. Of the five
// elements, only hello and dup remain as keys.
constexpr const char* kTable = R"(<?xml version="1.0" encoding="utf-8"?>
<StringTable>
  <Entry><Key>hello</Key><en>Hello</en><fr></fr><ar>مرحبا 12</ar></Entry>
  <Item><Key>dup</Key><en>first</en></Item>
  <Entry><Key></Key><en>no key</en></Entry>
  <Entry><en>no key element</en></Entry>
  <Entry><Key>dup</Key><en>second</en><Note>ignored</Note><xx>ignored</xx></Entry>
</StringTable>
)";

class LocalizerTest : public SaveFolderFixture {
protected:
    void SetUp() override {
        SaveFolderFixture::SetUp();
        engine::Player::Reset();
        GameSettings::ResetForTesting();
        engine::Application::set_systemLanguage(engine::SystemLanguage::English);
        JournalText::journal = &journal;
    }
    void TearDown() override {
        // The journal is cut off first, so nothing set during the resets is noted and the static
        // pointer does not outlive the fixture it points into.
        JournalText::journal = nullptr;
        engine::Player::Reset();
        engine::Application::Reset();
        GameSettings::ResetForTesting();
        SaveFolderFixture::TearDown();
    }

    // Returns the localizer before Load, so a test can still set fonts. Null leaves the string
    // table unset, which is not the same as a table without entries.
    Localizer* MakeLocalizer(const char* table = kTable) {
        auto* l = engine::GameObject::Create("localizer")->AddComponent<Localizer>();
        if (table != nullptr) l->set_stringTable(engine::Object::New<engine::TextAsset>(table));
        return l;
    }

    // A label object whose UI text holds the key.
    LocalizedLabel* MakeLabel(const std::string& name, const std::string& key) {
        engine::GameObject* go = engine::GameObject::CreateWithRect(name);
        // Activation comes last, when both components are in place and the text already holds the
        // key. Writing the key also lands in the journal, so a test has to clear it before it
        // looks at refreshes.
        go->SetActive(false);
        go->AddComponent<JournalText>()->set_text(key);
        auto* label = go->AddComponent<LocalizedLabel>();
        go->SetActive(true);
        return label;
    }

    std::vector<std::string> journal;
};

TEST_F(LocalizerTest, LooksUpTheCurrentLanguageAndShowsTheKeyWhenThereIsNoText) {
    Localizer* l = MakeLocalizer();
    l->Load();
    struct Case {
        int language;
        const char* key;
        const char* text;
        const char* error;  // a fragment of the error line, or null
    };
    const std::vector<Case> cases = {
        {0, "hello", "Hello", nullptr},
        {1, "hello", "hello", "\"hello\" in language fr"},  // empty text
        {2, "hello", "hello", "\"hello\" in language de"},  // no element for it
        {0, "missing", "missing", "\"missing\" in language en"},
        {0, "dup", "second", nullptr},  // the later entry wins
        {0, "", "", "\"\" in language en"},  // entries without a key are left out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " in " + std::to_string(c.language));
        // The switch happens before the capture opens, so the error count covers Localize alone.
        l->SetLanguage(c.language);
        engine::LogCapture log;
        EXPECT_EQ(Localizer::Localize(c.key), c.text);
        EXPECT_EQ(log.Count(LogLevel::Error), c.error != nullptr ? 1 : 0);
        if (c.error != nullptr) {
            EXPECT_TRUE(log.Contains(c.error, LogLevel::Error));
        }
    }
    EXPECT_EQ(l->entries().size(), 2u);
    // Arabic comes shaped for display, marks dropped and Arabic-Indic digits.
    l->SetLanguage(Localizer::ArabicLanguage);
    EXPECT_EQ(Localizer::Localize("hello"), platform::ArabicShaper::Shape("مرحبا 12", false, true));
    // The digits are also checked as plain bytes, since comparing with the shaper's own output
    // would pass even if the shaper left 12 as it was.
    EXPECT_NE(Localizer::Localize("hello").find("\xD9\xA1\xD9\xA2"), std::string::npos);  // ١٢
}

TEST_F(LocalizerTest, FollowsTheSystemLanguageWithoutStoringIt) {
    struct Case {
        int stored;
        engine::SystemLanguage system;
        int language;
    };
    // A stored value of -1 means that no choice has been made. German then gives 2 and Arabic 16,
    // Hebrew and Chinese give 0, and a stored 5 wins over a German system.
    for (const Case& c : {Case{-1, engine::SystemLanguage::German, 2}, Case{-1, engine::SystemLanguage::Arabic, 16},
                          Case{-1, engine::SystemLanguage::Hebrew, 0}, Case{-1, engine::SystemLanguage::Chinese, 0},
                          Case{5, engine::SystemLanguage::German, 5}}) {
        SCOPED_TRACE(static_cast<int>(c.system));
        // Each case starts without the previous round's localizer and without a stored choice.
        engine::Player::Reset();
        GameSettings::ResetForTesting();
        if (c.stored >= 0) GameSettings::SetLanguage(c.stored);
        engine::Application::set_systemLanguage(c.system);
        Localizer* l = MakeLocalizer();
        l->Load();
        EXPECT_EQ(l->language(), c.language);
        // Still -1 after Load when nothing was stored: a language taken from the system stays out
        // of the settings, so it cannot pass for the player's choice later.
        EXPECT_EQ(GameSettings::GetLanguage(), c.stored);
    }
}

TEST_F(LocalizerTest, SwitchingToArabicRefreshesEveryLabelInOrderWithItsFont) {
    Localizer* l = MakeLocalizer();
    engine::Font* latin = engine::Font::FindSystemFont("DejaVu Sans");
    ASSERT_NE(latin, nullptr);
    // Loading the same file again gives a second Font object, so the pointer comparisons can tell
    // the two apart without another font on the machine.
    engine::Font* arabic = engine::Font::CreateFromFile(latin->file());
    for (int i = 0; i < Localizer::LanguageCount; ++i) l->set_font(i, latin);
    l->set_font(Localizer::ArabicLanguage, arabic);
    l->Load();
    // The names run against the order of creation, so a refresh sorted by name would fail the
    // journal check.
    LocalizedLabel* second = MakeLabel("second", "hello");
    LocalizedLabel* first = MakeLabel("first", "dup");
    EXPECT_EQ(second->text()->text(), "Hello");
    EXPECT_EQ(second->text()->font(), latin);
    EXPECT_EQ(second->key(), "hello");
    // Drops the keys and first translations noted while the labels were made.
    journal.clear();

    l->SetLanguage(Localizer::ArabicLanguage);
    const std::string shaped = platform::ArabicShaper::Shape("مرحبا 12");
    // "dup" has no Arabic text: the key shows.
    EXPECT_EQ(journal, (std::vector<std::string>{"second=" + shaped, "first=dup"}));
    EXPECT_EQ(second->text()->font(), arabic);
    EXPECT_EQ(first->text()->font(), arabic);
    EXPECT_EQ(Localizer::CurrentFont(), arabic);

    // A label whose object is gone is passed over.
    engine::Object::DestroyImmediate(first->gameObject());
    journal.clear();
    l->SetLanguage(0);
    EXPECT_EQ(journal, (std::vector<std::string>{"second=Hello"}));
}

TEST_F(LocalizerTest, RefusesALanguageOutsideTheTable) {
    Localizer* l = MakeLocalizer();
    l->Load();
    // Starts from 3, so a refusal that fell back to language 0 would show.
    l->SetLanguage(3);
    for (int bad : {-1, 18, 1000}) {
        engine::LogCapture log;
        l->SetLanguage(bad);
        EXPECT_EQ(l->language(), 3);
        EXPECT_TRUE(log.Contains("no language " + std::to_string(bad), LogLevel::Error));
    }
}

TEST_F(LocalizerTest, ALabelWithoutTextRemovesItsObject) {
    MakeLocalizer()->Load();
    engine::LogCapture log;
    engine::GameObject* go = engine::GameObject::Create("bare");
    engine::Ref<engine::GameObject> ref(go);
    go->AddComponent<LocalizedLabel>();
    // Carries out the queued removal without running a frame. The Ref then compares equal to null,
    // where a raw pointer would dangle.
    engine::Object::ProcessPendingDestroys();
    EXPECT_EQ(ref, nullptr);
    EXPECT_TRUE(log.Contains("\"bare\" has no UI text", LogLevel::Error));
}

TEST_F(LocalizerTest, WithoutALocalizerKeysShowAndLabelsKeepGoing) {
    engine::LogCapture log;
    EXPECT_EQ(Localizer::Localize("hello"), "hello");
    EXPECT_EQ(Localizer::CurrentFont(), nullptr);
    LocalizedLabel* label = MakeLabel("label", "hello");
    EXPECT_EQ(label->text()->text(), "hello");
    EXPECT_EQ(log.Count(LogLevel::Error), 3);  // Localize twice, Register once
}

TEST_F(LocalizerTest, MissingOrBrokenTablesLoseOnlyWhatCannotBeRead) {
    Localizer* none = MakeLocalizer(nullptr);
    none->Load();
    EXPECT_TRUE(none->entries().empty());
    engine::Player::Reset();

    // Opened after the first half, so whatever loading without a table logs stays out of the
    // count.
    engine::LogCapture log;
    // libxml2 reads ahead of the reader: the padding keeps the fault out of
    // its first look.
    const std::string text = "<StringTable>\n<Entry><Key>a</Key><en>A</en></Entry>\n<!-- " + std::string(4000, 'x') +
                             " -->\n<Entry><Key>b</Key><en>B</en>\n</Oops>\n";
    // The padding is a single row, which puts the wrong closing tag on the fifth. Entry a is
    // complete long before it and must survive the error.
    Localizer* broken = MakeLocalizer(text.c_str());
    broken->Load();
    EXPECT_EQ(broken->entries().count("a"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("line 5", LogLevel::Error));
}

}  // namespace
}  // namespace game
