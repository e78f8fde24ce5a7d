// The sound director's choices for focus, scene events, drawable events,
// hotspots and variants, heard through real audio channels.
#include "scene/SoundDirector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/tests/SoundDirectorFixture.h"
#include "audio/tests/TestContentKinds.h"
#include "content/HotspotElement.h"
#include "engine/Debug.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;

class SoundDirectorTest : public testing::SoundDirectorTestBase {};

TEST_F(SoundDirectorTest, SceneEventsTakeTheirRulesInTurnAndStartOverWithANewTable) {
    LoadRules(testing::Sound("pick-1", "picked-up", "clip=\"board/pick-1.wav\"") +
              testing::Sound("place-1", "placed", "clip=\"board/place-1.wav\"") +
              testing::Sound("pick-2", "picked-up", "clip=\"board/pick-2.wav\" volume=\"0.5\"") +
              testing::Sound("pick-3", "picked-up", "clip=\"board/pick-3.wav\""));
    const std::string_view board = Channel(17);
    std::vector<std::string> heard;
    for (int i = 0; i < 4; ++i) {
        director->PlayEvent(4);
        heard.push_back(Current(board));
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"pick-1", "pick-2", "pick-3", "pick-1"}));
    director->PlayEvent(5);
    EXPECT_EQ(Current(board), "place-1");
    // At once, on the second player, without looping, at the rule's volume;
    // the rule's own spec still loops.
    const SoundVoice* voice = Voice(board, "place-1");
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(channels->GetSecondPlayer().Contains(AudioChannelManager::Key(board, "place-1")));
    EXPECT_FALSE(voice->IsLoopingForever());
    EXPECT_FALSE(voice->GetSource()->loop());
    EXPECT_TRUE(RuleNamed("place-1")->GetSpec()->IsLooping());

    director->PlayEvent(4);
    EXPECT_EQ(Current(board), "pick-2");
    EXPECT_EQ(channels->GetBaseVolume(board), 0.5f);
    director->SetRuleTable(director->GetRuleTable());
    director->PlayEvent(4);
    EXPECT_EQ(Current(board), "pick-1");

    // Kinds without rules, and no table at all, play nothing.
    director->PlayEvent(3);
    director->PlayEvent(0);
    EXPECT_EQ(Current(board), "pick-1");
    director->SetRuleTable(nullptr);
    director->PlayEvent(4);
    EXPECT_EQ(Current(board), "pick-1");
}

TEST_F(SoundDirectorTest, AnEventRuleWithoutClipPlaysNothingAndKeepsItsTurn) {
    LoadRules(testing::Sound("pick-1", "picked-up", "clip=\"board/pick-1.wav\"") +
              testing::Sound("pick-silent", "picked-up"));
    director->PlayEvent(4);
    director->PlayEvent(4);
    director->PlayEvent(4);
    EXPECT_EQ(Current(Channel(17)), "pick-1");
    EXPECT_EQ(channels->GetSecondPlayer().GetVoiceCount(), 1);
}

struct Heard {
    std::string name;
    float volume;
    float pan;
    bool operator==(const Heard&) const = default;
};

std::map<std::string, Heard> Summary(const SoundDirector::SpecMap& specs) {
    std::map<std::string, Heard> summary;
    for (const auto& [channel, spec] : specs) {
        EXPECT_TRUE(spec.IsRandomStart()) << channel;
        summary.emplace(channel, Heard{spec.GetName(), spec.GetVolume(), spec.GetPan()});
    }
    return summary;
}

TEST_F(SoundDirectorTest, FocusSpecsPlaceTheOwnersAndTheElementsSoundsOnTheFocusChannels) {
    LoadRules(testing::FocusRules());
    const std::string f1(Channel(6)), f2(Channel(7)), f3(Channel(8));
    // A and B of scene-1 are the first two focus channels; the cellar's Z
    // the first.
    ASSERT_NE(director->GetChannelMap(At("hall/scene-1")), nullptr);
    EXPECT_EQ(*director->GetChannelMap(At("hall/scene-1")), (SoundDirector::ChannelMap{{"A", f1}, {"B", f2}}));
    EXPECT_EQ(*director->GetChannelMap(At("hall/cellar")), (SoundDirector::ChannelMap{{"Z", f1}}));

    struct Case {
        const char* element;
        std::set<std::string> holding;
        std::map<std::string, Heard> heard;
    };
    const Case cases[] = {
        // The door's rule without clip only sets A's volume and pan; its
        // sound without channel takes the first focus channel left.
        {"hall/scene-1/door", {}, {{f1, {"hum", 0.3f, 0.2f}}, {f2, {"wind", 0.8f, 0.5f}}, {f3, {"creak", 1.0f, 0.5f}}}},
        // Another element of the same owner hears the owner's own values;
        // its B replaces the owner's.
        {"hall/scene-1/window", {}, {{f1, {"hum", 1.0f, 0.5f}}, {f2, {"glass", 1.0f, 0.5f}}}},
        // A rule of an alternative counts while it is chosen.
        {"hall/scene-1/window", {"c-rain"}, {{f1, {"hum", 1.0f, 0.5f}}, {f2, {"glass", 1.0f, 0.5f}}, {f3, {"drip", 1.0f, 0.5f}}}},
        {"hall/scene-1/window", {"c-rain", "c-sun"}, {{f1, {"hum", 1.0f, 0.5f}}, {f2, {"glass", 1.0f, 0.5f}}}},
        {"hall/cellar/stairs", {}, {{f1, {"steps", 1.0f, 0.5f}}}},
        // The scene itself has no scene definition above it: nothing.
        {"hall/scene-1", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        Hold(c.holding);
        EXPECT_EQ(Summary(director->FocusSpecs(At(c.element))), c.heard);
    }
    // The rules' own specs keep their values.
    EXPECT_EQ(RuleNamed("hum")->GetSpec()->GetVolume(), 1.0f);
    EXPECT_EQ(RuleNamed("hum")->GetSpec()->GetPan(), 0.5f);
    EXPECT_FALSE(RuleNamed("hum")->GetSpec()->IsRandomStart());

    director->SetRuleTable(nullptr);
    EXPECT_TRUE(director->FocusSpecs(At("hall/scene-1/door")).empty());
    EXPECT_EQ(director->GetChannelMap(At("hall/scene-1")), nullptr);
}

TEST_F(SoundDirectorTest, AnOwnerWithMoreLogicalChannelsThanFocusChannelsLosesTheRest) {
    std::string rules;
    for (const char* channel : {"G", "B", "F", "A", "E", "C", "D"}) {
        const std::string id = std::string("ch-") + channel;
        rules += testing::Sound(id.c_str(), "focus",
                                std::string("target=\"hall/scene-1\" channel=\"") + channel + "\" clip=\"c/" + channel + ".wav\"");
    }
    rules += testing::Sound("loose", "focus", "target=\"hall/scene-1\" clip=\"c/loose.wav\"");
    LoadRules(rules);
    const SoundDirector::ChannelMap* map = director->GetChannelMap(At("hall/scene-1"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->size(), 6u);
    EXPECT_EQ(map->at("A"), Channel(6));
    EXPECT_EQ(map->at("F"), Channel(11));
    EXPECT_FALSE(map->contains("G"));
    // G's sound is not played (the focus channel it finds first is A's),
    // nor the one without channel.
    const SoundDirector::SpecMap specs = director->FocusSpecs(At("hall/scene-1/door"));
    EXPECT_EQ(specs.size(), 6u);
    EXPECT_EQ(specs.at(std::string(Channel(6))).GetName(), "A");
    EXPECT_EQ(specs.at(std::string(Channel(11))).GetName(), "F");
}

TEST_F(SoundDirectorTest, FocusChangesCrossFadeTheFocusChannels) {
    LoadRules(testing::FocusRules());
    const std::string_view f1 = Channel(6), f2 = Channel(7), f3 = Channel(8);
    director->ApplyFocusSounds(At("hall/scene-1/door"), 10);
    EXPECT_EQ(director->GetFocusElement(), At("hall/scene-1/door"));
    EXPECT_EQ(Current(f1), "hum");
    EXPECT_EQ(Current(f2), "wind");
    EXPECT_EQ(Current(f3), "creak");
    Frames(2);
    EXPECT_EQ(Voice(f1, "hum")->GetVolume(), 0.3f);
    EXPECT_EQ(Voice(f1, "hum")->GetPan(), 0.2f);
    EXPECT_TRUE(Voice(f1, "hum")->IsLoopingForever());
    const float humAt = Voice(f1, "hum")->GetSource()->time();

    // The window: the same hum goes on and takes the owner's values, wind
    // gives way to glass, the creak fades out; all over the fade.
    director->ApplyFocusSounds(At("hall/scene-1/window"), 500);
    EXPECT_EQ(Current(f1), "hum");
    EXPECT_EQ(Current(f2), "glass");
    EXPECT_TRUE(Voice(f2, "wind")->IsStopping());
    EXPECT_TRUE(Voice(f3, "creak")->IsStopping());
    Frames(34);
    EXPECT_EQ(Voice(f1, "hum")->GetVolume(), 1.0f);
    EXPECT_EQ(Voice(f1, "hum")->GetPan(), 0.5f);
    EXPECT_GT(Voice(f1, "hum")->GetSource()->time(), humAt);  // never restarted
    EXPECT_EQ(Voice(f2, "wind"), nullptr);
    Frames(1);
    EXPECT_FALSE(channels->HasSound(f3));

    // No element: every focus channel fades out.
    director->ApplyFocusSounds(nullptr, 1000);
    EXPECT_EQ(director->GetFocusElement(), nullptr);
    Frames(66);
    for (const std::string& channel : AudioChannelManager::s_focusChannels()) {
        EXPECT_FALSE(channels->HasSound(channel)) << channel;
    }
}

TEST_F(SoundDirectorTest, ASoundThatDoesNotInterruptWaitsForTheCurrentOneToEnd) {
    clipSeconds["sounds/node/long"] = 2.0;
    LoadRules(testing::Sound("long", "panel", "target=\"hall/scene-1/door\" clip=\"node/long.wav\" loop=\"false\"") +
              testing::Sound("patient", "panel", "target=\"hall/scene-1/door\" clip=\"node/patient.wav\" interrupts=\"false\" delay=\"0.25\"") +
              testing::Sound("eager", "panel", "target=\"hall/scene-1/door\" clip=\"node/eager.wav\" fade=\"0.5\""));
    const std::string_view node = Channel(2);
    director->PlayOnChannel(node, RuleNamed("long")->GetSpec(), true);
    Frames(32);  // half a second played: 1500 ms left
    ASSERT_EQ(channels->RemainingMs(node), 1500);

    director->PlayOnChannel(node, RuleNamed("patient")->GetSpec(), false);
    EXPECT_TRUE(channels->IsQueued(node, "patient"));
    EXPECT_EQ(Current(node), "long");
    EXPECT_EQ(RuleNamed("patient")->GetSpec()->GetDelayMs(), 250);  // the rule's own delay stays
    // Asked again at the same volume while it waits: nothing changes.
    director->PlayOnChannel(node, RuleNamed("patient")->GetSpec(), false);
    Frames(1);
    const std::int64_t firstTick = ticker.ElapsedMs();
    while (channels->IsQueued(node, "patient")) Frames(1);
    EXPECT_GE(ticker.ElapsedMs(), firstTick + 1500);
    EXPECT_LT(ticker.ElapsedMs(), firstTick + 1500 + 16);
    EXPECT_EQ(Current(node), "patient");
    // The same sound again at the same volume: nothing at all.
    director->PlayOnChannel(node, RuleNamed("patient")->GetSpec(), false);
    EXPECT_FALSE(channels->IsQueued(node, "patient"));

    // An interrupting sound replaces the current one at once, with its fade.
    director->PlayOnChannel(node, RuleNamed("eager")->GetSpec(), true);
    EXPECT_EQ(Current(node), "eager");
    EXPECT_TRUE(Voice(node, "patient")->IsStopping());

    // On a silent channel a waiting sound waits only its own delay.
    const std::string_view other = Channel(3);
    director->PlayOnChannel(other, RuleNamed("patient")->GetSpec(), false);
    EXPECT_TRUE(channels->IsQueued(other, "patient"));
    Frames(1);
    const std::int64_t otherTick = ticker.ElapsedMs();
    while (channels->IsQueued(other, "patient")) Frames(1);
    EXPECT_LT(ticker.ElapsedMs(), otherTick + 250 + 16);

    LogCapture log;
    director->PlayOnChannel(other, nullptr, true);
    EXPECT_TRUE(log.Contains(SoundDirector::NoSpecMessage, LogLevel::Error));
    EXPECT_EQ(Current(other), "patient");
}

TEST_F(SoundDirectorTest, ADrawableEventTakesTheFirstFreeEventChannel) {
    auto anim = std::make_shared<testing::DerivedDrawable>();
    anim->SetNameWithUniqueId("anim");
    At("hall/scene-1/door")->AddChild(anim);
    LoadRules(testing::Sound("swing", "drawable", "drawable=\"hall/scene-1/door/anim\" clip=\"door/swing.wav\"") +
              testing::Sound("swing-2", "drawable", "drawable=\"hall/scene-1/door/anim\" clip=\"door/other.wav\""));
    const std::vector<std::string>& events = AudioChannelManager::s_eventChannels();
    for (const std::string& channel : events) {
        director->PlayDrawableEventSound(anim.get());
        EXPECT_EQ(Current(channel), "swing") << channel;
        EXPECT_FALSE(Voice(channel, "swing")->IsLoopingForever());
    }
    // All four busy: nothing more, and the first channel plays on the
    // second player.
    director->PlayDrawableEventSound(anim.get());
    EXPECT_EQ(channels->GetFirstPlayer().GetVoiceCount() + channels->GetSecondPlayer().GetVoiceCount(), 4);
    EXPECT_TRUE(channels->GetSecondPlayer().Contains(AudioChannelManager::Key(events.front(), "swing")));
    // A drawable without rules plays nothing.
    director->StopChannel(events.front());
    director->PlayDrawableEventSound(At("hall/scene-1/door"));
    Frames(66);
    EXPECT_FALSE(channels->HasSound(events.front()));
}

TEST_F(SoundDirectorTest, AHotspotPlaysItsLastChosenRuleOnTheHotspotChannel) {
    auto* knob = dynamic_cast<HotspotElement*>(At("hall/scene-1/door/knob"));
    ASSERT_NE(knob, nullptr);
    LoadRules(testing::Sound("knob-1", "focus", "target=\"hall/scene-1/door/knob\" clip=\"knob/one.wav\"") +
              testing::Sound("knob-rain", "focus", "target=\"hall/scene-1/door/knob\" clip=\"knob/rain.wav\" alternative=\"weather/rain\"") +
              testing::Sound("knob-silent", "focus", "target=\"hall/scene-1/door/knob\" alternative=\"weather/sun\""));
    const std::string_view hotspot = Channel(12);
    director->PlayHotspotSound(knob, 0);
    EXPECT_EQ(Current(hotspot), "one");
    EXPECT_FALSE(Voice(hotspot, "one")->IsLoopingForever());
    Hold({"c-rain"});
    director->PlayHotspotSound(knob, 200);
    EXPECT_EQ(Current(hotspot), "rain");
    EXPECT_TRUE(Voice(hotspot, "one")->IsStopping());
    // The last chosen rule has no clip: nothing plays, and what plays goes on.
    Hold({"c-sun"});
    director->PlayHotspotSound(knob, 0);
    EXPECT_EQ(Current(hotspot), "rain");
}

TEST_F(SoundDirectorTest, TheVariantSoundOfTheFirstChosenAlternativeWithARulePlaysOnce) {
    clipSeconds["sounds/story/summer"] = 0.25;
    LoadRules(testing::Sound("summer-sound", "panel", "alternative=\"season/summer\" clip=\"story/summer.wav\" loop=\"false\""));
    const std::string_view variant = Channel(1);
    // Both variants get a choice, the weather first; only the summer has a
    // rule. The selector tells the director once per changed variant.
    Hold({"c-rain", "c-summer"});
    EXPECT_EQ(Current(variant), "summer");
    EXPECT_EQ(director->VariantRuleFor(At("season/summer")), RuleNamed("summer-sound"));
    EXPECT_EQ(director->VariantRuleFor(At("weather/rain")), nullptr);
    Frames(20);  // played out
    EXPECT_FALSE(channels->HasSound(variant));
    director->PlayVariantSound();
    Hold({"c-sun", "c-summer"});
    EXPECT_FALSE(channels->HasSound(variant));

    // Once forgotten, it plays again.
    director->ResetPlayedOnce();
    director->PlayVariantSound();
    EXPECT_EQ(Current(variant), "summer");

    // A variant rule without clip is reported and plays nothing.
    LoadRules(testing::Sound("sun-silent-2", "panel", "alternative=\"weather/sun\""));
    LogCapture log;
    director->PlayVariantSound();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    director->PlayVariantSound();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);  // once per name
}

TEST_F(SoundDirectorTest, ChannelNameArrayCopiesItsNames) {
    const ChannelNameArray names(AudioChannelManager::s_nodeChannels());
    EXPECT_EQ(names.GetNames(), AudioChannelManager::s_nodeChannels());
}

}  // namespace
}  // namespace game
