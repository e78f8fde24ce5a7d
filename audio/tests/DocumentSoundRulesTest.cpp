// The content root's sound rules: every sound-rule document read into one
// table that joins the root.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/SoundRuleTable.h"
#include "audio/tests/ClipLoaderFixture.h"
#include "content/ContentError.h"
#include "content/DocumentElement.h"
#include "content/NodeDefinition.h"
#include "content/SceneDefinition.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/RegistryFixture.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::TextAsset;
using RuleIds = std::vector<std::string>;

// Turns a rule list into its ids in list order, so one comparison checks both which rules are
// there and their order. A null list gives no ids, so it compares equal to an empty one; tests
// that care about the difference must check the pointer themselves.
RuleIds Ids(const SoundRuleTable::RuleList* rules) {
    RuleIds ids;
    if (rules == nullptr) return ids;
    for (const SoundRule* rule : *rules) ids.emplace_back(rule->GetId());
    return ids;
}

class DocumentSoundRulesTest : public testing::RegistryTest {
protected:
    // Each test starts from a fresh root read from the bundled main document, with no sound rules
    // loaded yet. A failed assertion here also keeps the test body from running, so the tests use
    // root without checking it.
    void SetUp() override {
        RegistryTest::SetUp();
        auto* main = engine::Resources::Load<TextAsset>("content/main");
        ASSERT_NE(main, nullptr);
        auto reader = engine::XmlReader::FromString(std::string(main->text()), "content/main.xml");
        reader.MoveToContent();
        root = DocumentElement::ReadRoot(reader);
        ASSERT_NE(root, nullptr);
    }
    void TearDown() override {
        for (TextAsset* asset : made) engine::Object::DestroyImmediate(asset);
        RegistryTest::TearDown();
    }

    // A sound-rule document made in code.
    TextAsset* Document(std::string text, std::string name) {
        // The fixture owns the asset and destroys it in TearDown. Its name matters: content errors
        // raised while it is read give that name as their source.
        auto* asset = engine::Object::New<TextAsset>(std::move(text));
        asset->set_name(std::move(name));
        made.push_back(asset);
        return asset;
    }

    std::shared_ptr<DocumentElement> root;
    std::vector<TextAsset*> made;
};

TEST_F(DocumentSoundRulesTest, TheBundledDocumentsReadIntoOneTableThatJoinsTheRoot) {
    LogCapture log;
    auto* board = engine::Resources::Load<TextAsset>("content/sounds/board");
    auto* music = engine::Resources::Load<TextAsset>("content/sounds/music");
    ASSERT_NE(board, nullptr);
    ASSERT_NE(music, nullptr);
    // Counted before loading so the test can require exactly one more child, whatever number of
    // children the main document brings.
    const std::size_t childrenBefore = root->GetChildren().size();

    std::vector<TextAsset*> documents{board, music};
    root->LoadSoundRules(documents);
    EXPECT_EQ(log.Count(), 0);

    // The table is reachable in three ways that must agree: from the root's getter, by its id in
    // the registry, and as the last of the root's children.
    SoundRuleTable* table = root->GetSoundRules();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetName(), "demo-level-sounds");
    EXPECT_EQ(ContentElement::FindById(table->GetId()), table);
    ASSERT_EQ(root->GetChildren().size(), childrenBefore + 1);
    EXPECT_EQ(root->GetChildren().back().get(), table);
    EXPECT_TRUE(root->Validate());

    // Scene events take their sounds in turn, across the documents.
    EXPECT_EQ(Ids(table->GetEventRules(4)), (RuleIds{"pick-1", "pick-2", "pick-3"}));
    // Rules of kind "placed" are filed under event 5, as the documents made in code further down
    // also show.
    EXPECT_EQ(Ids(table->GetEventRules(5)), (RuleIds{"place-1"}));
    ASSERT_NE(table->GetDefaultRule(), nullptr);
    EXPECT_EQ(table->GetDefaultRule()->GetId(), "room-tone");
    EXPECT_EQ(Ids(&table->GetVariantRules()), (RuleIds{"theme"}));
    SoundRule* theme = table->GetVariantRules()[0];
    EXPECT_EQ(theme->GetSpec()->GetFadeMs(), 100);
    EXPECT_FALSE(theme->Interrupts());
    // GetRules covers the rules of both documents in one list, so its last entry can be checked
    // without knowing which event or owner it is filed under.
    EXPECT_EQ(table->GetRules().back()->GetSpec()->GetDelayMs(), 250);
    // The hall's tune belongs to the hall's scene, found through the level.
    const SceneDefinition* hall = root->GetListA()[0]->GetScenes()[0].get();
    EXPECT_EQ(Ids(table->GetOwnerPanelRules(hall)), (RuleIds{"hall-tune"}));
    // Besides the rules of an owner, the table keeps the set of channels those rules use; the
    // hall's scene has just "music".
    EXPECT_EQ(table->GetOwnerChannels().at(hall), (std::set<std::string>{"music"}));

    // Read resources are unloaded; they read their files again on next use.
    EXPECT_FALSE(board->isLoaded());
    EXPECT_FALSE(music->isLoaded());
    // Loading must leave the current culture as it found it, which here is the invariant one.
    EXPECT_EQ(engine::CurrentCultureName(), engine::kInvariantCulture);
}

TEST_F(DocumentSoundRulesTest, WithoutDocumentsAnEmptyTableStillJoinsTheRoot) {
    // Until LoadSoundRules has run there is no table at all, and FinishSoundRules has to accept
    // that state. An empty document list is a different case: it does create a table, one with no
    // rules and no default rule.
    EXPECT_EQ(root->GetSoundRules(), nullptr);
    root->FinishSoundRules();  // nothing to finish yet
    root->LoadSoundRules({});
    SoundRuleTable* table = root->GetSoundRules();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->GetRules().empty());
    EXPECT_EQ(table->GetDefaultRule(), nullptr);
    EXPECT_EQ(root->GetChildren().back().get(), table);
}

TEST_F(DocumentSoundRulesTest, AMissingDocumentIsReportedAndPassedOver) {
    LogCapture log;
    TextAsset* rules = Document("<sound-rules><sound id=\"a\" format=\"1\" kind=\"placed\" volume=\"1\" pan=\"0.5\"/>"
                                "</sound-rules>",
                                "rules");
    // The null sits at index 0 but is reported as document 1, since the message counts from one.
    // The valid document after it shows that the loop goes on past the gap.
    std::vector<TextAsset*> documents{nullptr, rules};
    root->LoadSoundRules(documents);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Sound-rule document 1 is missing and was passed over", LogLevel::Error));
    ASSERT_NE(root->GetSoundRules(), nullptr);
    EXPECT_EQ(Ids(root->GetSoundRules()->GetEventRules(5)), (RuleIds{"a"}));
    // Not from the resources folder: nothing to unload.
    EXPECT_TRUE(rules->isLoaded());
}

TEST_F(DocumentSoundRulesTest, ADocumentOfAnotherRootOnlyLogsAndTheNextOneIsRead) {
    LogCapture log;
    TextAsset* wrong = Document("<music/>", "wrong");
    TextAsset* right = Document("<sound-rules><sound id=\"a\" format=\"1\" kind=\"placed\" volume=\"1\" pan=\"0.5\"/>"
                                "</sound-rules>",
                                "right");
    // The wrong document comes first on purpose: if its root element ended the loading, rule "a"
    // from the second one would be absent. A wrong root is only logged, while a bad attribute
    // value inside a proper document throws, as the next test shows.
    std::vector<TextAsset*> documents{wrong, right};
    root->LoadSoundRules(documents);
    EXPECT_TRUE(log.Contains("Element \"music\" found where \"sound-rules\" was expected"));
    EXPECT_EQ(Ids(root->GetSoundRules()->GetEventRules(5)), (RuleIds{"a"}));
}

TEST_F(DocumentSoundRulesTest, AContentErrorNamesTheDocumentAndLineAndRestoresTheCulture) {
    // A culture other than the invariant one makes the restoring visible: had the load switched
    // cultures and left by the exception without switching back, the check after the catch would
    // see another name.
    engine::SetCurrentCulture("player's own");
    TextAsset* broken = Document("<sound-rules>\n  <sound id=\"a\" format=\"1\" volume=\"very loud\" pan=\"0.5\"/>\n"
                                 "</sound-rules>",
                                 "sounds/broken");
    std::vector<TextAsset*> documents{broken};
    try {
        root->LoadSoundRules(documents);
        // Reached only if the load returns normally; without it, a load that accepted "very loud"
        // as a volume would skip the catch and all its checks.
        FAIL() << "no error";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.sourceName(), "sounds/broken");
        EXPECT_EQ(error.line(), 2);
        EXPECT_NE(std::string(error.what()).find("sounds/broken, line 2"), std::string::npos) << error.what();
    }
    EXPECT_EQ(engine::CurrentCultureName(), "player's own");
    // The culture outlives this test, and the bundled-documents test expects the invariant one, so
    // it is put back.
    engine::SetCurrentCulture(engine::kInvariantCulture);
}

TEST_F(DocumentSoundRulesTest, RulesAreSortedWithTheirPathsLeadingFromTheRoot) {
    // A small level with one panel, "hall", holding one scene whose id is "hall-scene" and whose
    // name is "scene-1". The differing id and name show which of the two a target path uses.
    auto reader = testing::ReaderOn(
        "<level id=\"level\" format=\"1\" text-a=\"a\" text-b=\"b\" start=\"hall\" prologue-goal=\"g\""
        " board-goal=\"g\"><panels>"
        "<panel id=\"hall\" name=\"hall\" format=\"1\" content=\"c\" animated=\"true\" flag-b=\"true\">"
        "<scenes><scene id=\"hall-scene\" name=\"scene-1\" format=\"1\"/></scenes></panel>"
        "</panels></level>");
    auto level = DocumentElement::ReadRoot(reader);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->GetListA().size(), 1u);
    // The path "hall/scene-1" starts below the root and picks the scene by its name, not its id.
    // The second rule has the same kind but no target, so it ends up in the variant list instead
    // of under an owner.
    TextAsset* rules = Document(
        "<sound-rules>"
        "<sound id=\"owned\" format=\"1\" kind=\"panel\" target=\"hall/scene-1\" volume=\"1\" pan=\"0.5\"/>"
        "<sound id=\"free\" format=\"1\" kind=\"panel\" volume=\"1\" pan=\"0.5\"/>"
        "</sound-rules>",
        "rules");
    std::vector<TextAsset*> documents{rules};
    level->LoadSoundRules(documents);
    SoundRuleTable* table = level->GetSoundRules();
    ASSERT_NE(table, nullptr);
    // The owned rule found its scene when the table was sorted.
    EXPECT_EQ(Ids(&table->GetVariantRules()), (RuleIds{"free"}));
    const ContentElement* scene = level->GetListA()[0]->GetScenes()[0].get();
    EXPECT_EQ(Ids(table->GetOwnerPanelRules(scene)), (RuleIds{"owned"}));
}

TEST_F(DocumentSoundRulesTest, ErrorsInABundledDocumentNameItsFile) {
    // The resource root is shared by all tests, so it is remembered here and put back before the
    // final check.
    const std::filesystem::path previous = engine::Resources::root();
    // The process id in the folder name keeps test processes that run at the same time from
    // writing to or deleting each other's files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("sound-rules-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "sounds");
    {
        std::ofstream file(folder / "sounds" / "broken.xml");
        file << "<sound-rules>\n\n  <sound id=\"a\" format=\"1\" volume=\"1\" pan=\"left\"/>\n</sound-rules>\n";
    }
    ASSERT_TRUE(engine::Resources::SetRoot(folder));
    auto* broken = engine::Resources::Load<TextAsset>("sounds/broken");
    ASSERT_NE(broken, nullptr);
    std::vector<TextAsset*> documents{broken};
    // Declared outside the try block so that it survives until the folder is removed. If nothing
    // is thrown it stays empty, and the prefix check then fails.
    std::string what;
    try {
        root->LoadSoundRules(documents);
    } catch (const ContentError& error) {
        what = error.what();
    }
    engine::Resources::SetRoot(previous);
    std::filesystem::remove_all(folder);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix. A document from the resources folder is named with its ".xml" extension, unlike one
    // made in code, which goes by its bare asset name.
    EXPECT_EQ(what.rfind("sounds/broken.xml, line 3: attribute \"pan\" = \"left\"", 0), 0u) << what;
}

TEST_F(DocumentSoundRulesTest, FinishingLoadsEveryClip) {
    // Installed before the documents are read, so loads made by either step are counted. Only one
    // path is listed as present; the other lookups return null but still count.
    testing::CountingClipLoader loader({"sounds/board/pick-1"});
    auto* board = engine::Resources::Load<TextAsset>("content/sounds/board");
    ASSERT_NE(board, nullptr);
    std::vector<TextAsset*> documents{board};
    root->LoadSoundRules(documents);
    root->FinishSoundRules();
    // Three lookups in total, misses included: a clip that is not found does not stop the
    // remaining ones from being tried.
    EXPECT_EQ(loader.TotalLoads(), 3);
    // The first rule of event 4 uses the one path the loader knows, so its holder must now contain
    // a clip.
    SoundRule* pick = (*root->GetSoundRules()->GetEventRules(4))[0];
    EXPECT_NE(pick->GetSpec()->GetClipHolder()->GetValue(), nullptr);
}

}  // namespace
}  // namespace game
