/*
 * Checks how one sound rule is read from its XML attributes and turned into the spec that playback
 * uses. Most tests go through ReadRule, which wraps the given attributes in a single element, and
 * then compare the rule's getters with the spec built from them. They cover defaults, unit
 * conversion, the words for kinds, the two ways a read can fail and the sharing of the loaded
 * clip.
 */
#include "audio/SoundRule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/tests/ClipLoaderFixture.h"
#include "content/ContentError.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/RegistryFixture.h"
#include "engine/Debug.h"

namespace game {
namespace {

using engine::LogCapture;
using testing::ReaderOn;

// Gives null when the rule reports a failed read, so callers check the result before using it. A
// ContentError passes through to the caller.
std::shared_ptr<SoundRule> ReadRule(const std::string& attributes) {
    auto reader = ReaderOn("<sound id=\"r\" format=\"1\" " + attributes + "/>");
    auto rule = std::make_shared<SoundRule>();
    if (!rule->ReadElement(reader)) return nullptr;
    return rule;
}

class SoundRuleTest : public testing::RegistryTest {};

TEST_F(SoundRuleTest, AbsentValuesKeepTheirDefaults) {
    LogCapture log;
    auto rule = ReadRule("volume=\"0.5\" pan=\"0.25\"");
    ASSERT_NE(rule, nullptr);
    // Leaving out optional attributes is normal input and logs nothing. An absent channel stays an
    // empty optional, which is not the same as an empty name.
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(rule->GetKind(), 0);
    EXPECT_EQ(rule->GetTargetPath(), "");
    EXPECT_FALSE(rule->GetChannel().has_value());
    EXPECT_EQ(rule->GetVolume(), 0.5f);
    EXPECT_EQ(rule->GetPan(), 0.25f);
    EXPECT_EQ(rule->GetDelaySeconds(), 0.0f);
    EXPECT_EQ(rule->GetFadeSeconds(), 0.0f);
    EXPECT_TRUE(rule->IsLooping());
    EXPECT_EQ(rule->GetLoopCount(), -1);
    EXPECT_TRUE(rule->Interrupts());
    // No clip: nothing to load, nothing to play.
    EXPECT_EQ(rule->GetClipHolder(), nullptr);
    EXPECT_EQ(rule->GetSpec(), nullptr);
    EXPECT_EQ(rule->DescribeName(), "sound (rule)");
}

TEST_F(SoundRuleTest, TheSpecCarriesTheRulesValuesInWholeMilliseconds) {
    struct Case {
        const char* attributes;
        int delayMs;
        int fadeMs;
        bool interrupts;
    };
    // Seconds become whole milliseconds by cutting off the fraction: 0.0019 s is 1.9 ms and gives
    // 1. A delay of 1e12 s does not fit an int and is held at the largest value. The 100 ms
    // minimum fade applies only with interrupts="false", so 50 is raised to 100 while 300 stays.
    const Case cases[] = {
        {"delay=\"0.25\"", 250, 0, true},
        {"delay=\"0.0019\"", 1, 0, true},
        {"fade=\"0.05\"", 0, 50, true},
        // A sound that waits for the current one fades in at least 0.1 s.
        {"fade=\"0.05\" interrupts=\"false\"", 0, 100, false},
        {"interrupts=\"false\"", 0, 100, false},
        {"fade=\"0.3\" interrupts=\"false\"", 0, 300, false},
        {"fade=\"0.05\" interrupts=\"true\"", 0, 50, true},
        {"delay=\"1e12\"", 2147483647, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto rule = ReadRule(std::string("clip=\"music/theme.ogg\" volume=\"0.7\" pan=\"0.4\" ") + c.attributes);
        ASSERT_NE(rule, nullptr);
        SoundSpec* spec = rule->GetSpec();
        ASSERT_NE(spec, nullptr);
        EXPECT_EQ(spec->GetDelayMs(), c.delayMs);
        EXPECT_EQ(spec->GetFadeMs(), c.fadeMs);
        EXPECT_EQ(rule->Interrupts(), c.interrupts);
        EXPECT_EQ(spec->GetName(), "theme");
        EXPECT_EQ(spec->GetVolume(), 0.7f);
        EXPECT_EQ(spec->GetPan(), 0.4f);
        EXPECT_FALSE(spec->IsRandomStart());
    }
}

TEST_F(SoundRuleTest, LoopValuesAndKindsReachTheSpec) {
    auto rule = ReadRule("kind=\"placed\" clip=\"a.wav\" volume=\"1\" pan=\"0.5\" loop=\"false\" loop-count=\"3\"");
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->GetKind(), 5);
    ASSERT_NE(rule->GetSpec(), nullptr);
    // The loop flag and the loop count are passed on separately; neither is derived from the
    // other.
    EXPECT_FALSE(rule->GetSpec()->IsLooping());
    EXPECT_EQ(rule->GetSpec()->GetLoopCount(), 3);

    struct Case {
        const char* kind;
        int value;
    };
    const Case kinds[] = {{"focus", 0},     {"drawable", 1}, {"default", 2}, {"panel", 3},
                          {"picked-up", 4}, {"placed", 5},   {"7", 7}};
    // A kind may be a word or a plain number, and a number is taken even if no word stands for it,
    // as with 7.
    for (const Case& c : kinds) {
        auto read = ReadRule(std::string("kind=\"") + c.kind + "\" volume=\"1\" pan=\"0.5\"");
        ASSERT_NE(read, nullptr) << c.kind;
        EXPECT_EQ(read->GetKind(), c.value) << c.kind;
    }
}

// A missing volume or pan makes the read return false and log the line; it does not throw.
TEST_F(SoundRuleTest, ARuleNeedsVolumeAndPanButNotItsIdOrMarker) {
    LogCapture log;
    EXPECT_EQ(ReadRule("pan=\"0.5\""), nullptr);
    EXPECT_EQ(ReadRule("volume=\"1\""), nullptr);
    EXPECT_TRUE(log.Contains("line 1: Missing or invalid attributes"));
    auto reader = ReaderOn("<sound volume=\"1\" pan=\"0.5\"/>");
    auto bare = std::make_shared<SoundRule>();
    EXPECT_TRUE(bare->ReadElement(reader));
}

TEST_F(SoundRuleTest, AnUnknownKindWordIsAContentErrorWithItsPlace) {
    auto reader = ReaderOn("<sound-rules>\n  <sound id=\"r\" format=\"1\" kind=\"loud\" volume=\"1\" pan=\"0.5\"/>\n"
                           "</sound-rules>");
    testing::MoveToElement(reader, "sound");
    SoundRule rule;
    try {
        rule.ReadElement(reader);
        // Reached only if no exception came, since a wrong kind word must throw rather than return
        // false.
        FAIL() << "no error";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.sourceName(), testing::kDocumentName);
        EXPECT_EQ(error.line(), 2);
        EXPECT_NE(std::string(error.what()).find("\"kind\" = \"loud\""), std::string::npos) << error.what();
    }
}

TEST_F(SoundRuleTest, TheClipIsLoadedOnceAndTheSpecTakesTheLoadedHolder) {
    testing::CountingClipLoader loader({"sounds/board/pick"});
    auto rule = ReadRule("clip=\"board/pick.wav\" volume=\"1\" pan=\"0.5\"");
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->GetClipName(), "pick");
    std::shared_ptr<ObjectHolder> holder = rule->GetClipHolder();
    ASSERT_NE(holder, nullptr);
    // Asking again returns the same holder without a second load, and the spec shares it, so the
    // clip has one holder however it is reached.
    EXPECT_EQ(rule->GetClipHolder(), holder);
    EXPECT_EQ(loader.Loads("sounds/board/pick"), 1);
    EXPECT_EQ(rule->GetSpec()->GetClipHolder(), holder);
    EXPECT_NE(holder->GetValue(), nullptr);
}

}  // namespace
}  // namespace game
