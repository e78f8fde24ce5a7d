/*
 * Checks how the settings are read, changed, timed and written, and what is made of a damaged
 * file. The settings are static and outlive a single test, so the fixture resets them before and
 * after each one; a reset in the middle of a test makes the next getter read the file again, which
 * shows what really reached the store. Time moves only when a test advances the fake host's clock,
 * and a pending change is then written by the per-frame update or by a flush. A hook on the store
 * counts the writes, so a test can tell a delayed write from a missing or repeated one.
 */
#include "app/GameSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CloudSaveStatus.h"
#include "app/tests/SaveFolderFixture.h"
#include "engine/Debug.h"
#include "platform/CloudFileStore.h"

namespace game {
namespace {

// Stands in for the game manager: a clock the test moves and a mixer that
// records what it is told.
class FakeHost : public SettingsHost {
public:
    double SettingsClock() const override { return now; }
    // Calls are kept in the order they arrive. The name is copied into a string because a
    // string_view does not own its characters.
    void SetMixerParameter(std::string_view name, float decibels) override {
        mixer.push_back({std::string(name), decibels});
    }

    struct Parameter {
        std::string name;
        float decibels;
    };
    // In seconds. It stands still unless a test moves it.
    double now = 0.0;
    std::vector<Parameter> mixer;
};

class GameSettingsTest : public SaveFolderFixture {
protected:
    void SetUp() override {
        SaveFolderFixture::SetUp();
        GameSettings::ResetForTesting();
        // Counts the settings writes the store starts.
        store().SetWriteFault([this](platform::WriteStep step) {
            // The hook is asked at several steps of a write, so counting one step counts each
            // write once. Returning false lets the step go ahead. Files a test writes itself
            // through CloudSaveStatus are counted too.
            if (step == platform::WriteStep::CreateTemporary) ++writes_;
            return false;
        });
    }
    void TearDown() override {
        GameSettings::ResetForTesting();
        SaveFolderFixture::TearDown();
    }

    // A new launch: the settings have not been read yet.
    static void Relaunch() { GameSettings::ResetForTesting(); }

    // Frames at 60 per second from the host's time up to `until`.
    void RunFramesUntil(double until) {
        // The small slack keeps rounding in the summed sixtieths from dropping the last frame:
        // from 0 to 0.2 it should run 12 frames. The clock may stop up to a frame short of
        // `until`, so tests that measure from a change read host_.now instead of assuming the time
        // they asked for.
        while (host_.now + 1.0 / 60.0 <= until + 1e-9) {
            host_.now += 1.0 / 60.0;
            GameSettings::UpdatePendingSave();
        }
    }

    static std::string SettingsText() {
        std::string text;
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot be
        // used in a function that returns a string.
        EXPECT_TRUE(CloudSaveStatus::TryReadText(GameSettings::FilePath(), text));
        return text;
    }

    FakeHost host_;
    int writes_ = 0;
};

// The exact text of a default record. It is compared character by character, so spacing, field
// order and the encoding named in the header all count.
constexpr const char* kDefaultText =
    "<?xml version=\"1.0\" encoding=\"utf-16\"?><GameSettingsData><Progress>0</Progress>"
    "<Volumes><float>1</float><float>1</float></Volumes><Option>true</Option>"
    "<Language>-1</Language></GameSettingsData>";

TEST_F(GameSettingsTest, WithoutAFileTheDefaultsAreReadAndNothingIsWritten) {
    GameSettings::AttachHost(&host_);
    EXPECT_EQ(GameSettings::GetProgress(), 0);
    EXPECT_EQ(GameSettings::GetVolume(0), 1.0f);
    EXPECT_EQ(GameSettings::GetVolume(1), 1.0f);
    EXPECT_TRUE(GameSettings::GetOption());
    EXPECT_EQ(GameSettings::GetLanguage(), -1);
    // Five seconds is well past the one-second delay, so a read that wrongly counted as a change
    // would show up as a write.
    RunFramesUntil(5.0);
    EXPECT_EQ(writes_, 0);
    EXPECT_FALSE(CloudSaveStatus::FileExists(GameSettings::FilePath()));
}

TEST_F(GameSettingsTest, RecordTextIsOneLineWithTheFieldsInOrder) {
    EXPECT_EQ(GameSettings::ToXml(GameSettingsData{}), kDefaultText);
    // 0.1f must come out as the short "0.1", not with the digits of its nearest binary value, and
    // still read back to the same float.
    GameSettingsData data{7, {0.1f, 0.75f}, false, 16};
    EXPECT_EQ(GameSettings::ToXml(data),
              "<?xml version=\"1.0\" encoding=\"utf-16\"?><GameSettingsData><Progress>7</Progress>"
              "<Volumes><float>0.1</float><float>0.75</float></Volumes><Option>false</Option>"
              "<Language>16</Language></GameSettingsData>");
}

TEST_F(GameSettingsTest, ChangesRoundTripThroughTheStore) {
    GameSettings::AttachHost(&host_);
    EXPECT_EQ(GameSettings::GetLanguage(), -1);
    GameSettings::SetProgress(5);
    GameSettings::SetVolume(0, 0.1f);
    GameSettings::SetVolume(1, 0.3f);
    GameSettings::SetOption(false);
    GameSettings::SetLanguage(17);
    // All five changes are made at time 0, so half a second beyond the delay is enough for their
    // single write.
    RunFramesUntil(1.5);
    ASSERT_EQ(writes_, 1);

    Relaunch();
    // The first getter after the relaunch reads the file; without the relaunch these checks would
    // only see the values still in memory.
    EXPECT_EQ(GameSettings::GetProgress(), 5);
    EXPECT_EQ(GameSettings::GetVolume(0), 0.1f) << "floats come back exactly";
    EXPECT_EQ(GameSettings::GetVolume(1), 0.3f);
    EXPECT_FALSE(GameSettings::GetOption());
    EXPECT_EQ(GameSettings::GetLanguage(), 17);

    // A byte-order mark in front of the text changes nothing.
    const std::string text = SettingsText();
    ASSERT_TRUE(CloudSaveStatus::WriteText(GameSettings::FilePath(), "\xEF\xBB\xBF" + text));
    Relaunch();
    EXPECT_EQ(GameSettings::GetProgress(), 5);
    EXPECT_EQ(GameSettings::GetVolume(1), 0.3f);
}

TEST_F(GameSettingsTest, BurstOfChangesIsWrittenOnceASecondAfterTheLast) {
    GameSettings::AttachHost(&host_);
    GameSettings::GetVolume(0);
    GameSettings::SetVolume(0, 0.9f);
    RunFramesUntil(0.2);
    GameSettings::SetVolume(0, 0.8f);
    RunFramesUntil(0.4);
    GameSettings::SetVolume(1, 0.7f);
    const double last = host_.now;
    // 0.99 s holds 59 whole frames, about 0.983 s, and 1.02 s holds 61, about 1.017 s, so the two
    // checks stand on either side of the delay. The first also shows that each change restarts the
    // wait: counted from the change at time 0, the write would already have happened by now.
    RunFramesUntil(last + 0.99);
    EXPECT_EQ(writes_, 0) << "not before a second has passed since the last change";
    EXPECT_TRUE(GameSettings::IsSavePending());
    RunFramesUntil(last + 1.02);
    EXPECT_EQ(writes_, 1);
    RunFramesUntil(last + 5.0);
    EXPECT_EQ(writes_, 1) << "one write for the whole burst";
    EXPECT_FALSE(GameSettings::IsSavePending());

    Relaunch();
    EXPECT_EQ(GameSettings::GetVolume(0), 0.8f);
    EXPECT_EQ(GameSettings::GetVolume(1), 0.7f);
}

// A volume slider sets its volume in every frame while it is active.
TEST_F(GameSettingsTest, ChangeInEveryFramePostponesTheWrite) {
    GameSettings::AttachHost(&host_);
    GameSettings::GetVolume(0);
    // 180 frames are three seconds, three times the delay. The value is the same 0.5 throughout,
    // so setting a volume postpones the write even when nothing differs from the frame before.
    for (int frame = 0; frame < 180; ++frame) {
        host_.now += 1.0 / 60.0;
        GameSettings::SetVolume(0, 0.5f);
        GameSettings::UpdatePendingSave();
    }
    EXPECT_EQ(writes_, 0);
    const double last = host_.now;
    RunFramesUntil(last + 1.02);
    EXPECT_EQ(writes_, 1);
}

// With no host there is no clock to time the delay by, so a change is not marked as pending and
// even a flush finds nothing to write.
TEST_F(GameSettingsTest, WithoutAHostChangesStayInMemory) {
    GameSettings::SetOption(false);
    GameSettings::SetTuningValue(3.0f);
    GameSettings::UpdatePendingSave();
    GameSettings::FlushPendingSave();
    EXPECT_FALSE(GameSettings::IsSavePending());
    EXPECT_FALSE(GameSettings::GetOption());
    EXPECT_EQ(writes_, 0);
}

TEST_F(GameSettingsTest, FlushWritesAPendingChangeAtOnce) {
    GameSettings::AttachHost(&host_);
    GameSettings::SetProgress(3);
    GameSettings::FlushPendingSave();
    EXPECT_EQ(writes_, 1);
    RunFramesUntil(3.0);
    EXPECT_EQ(writes_, 1) << "the flushed change is not written again";

    // A change pending when the game manager goes keeps its flush.
    GameSettings::SetProgress(4);
    // Detaching the host must not drop the pending change: the flush after it needs no clock and
    // still writes progress 4.
    GameSettings::AttachHost(nullptr);
    GameSettings::FlushPendingSave();
    EXPECT_EQ(writes_, 2);
    Relaunch();
    EXPECT_EQ(GameSettings::GetProgress(), 4);
}

TEST_F(GameSettingsTest, ResetToDefaultsWritesAtOnceWithoutAHost) {
    ASSERT_TRUE(CloudSaveStatus::WriteText(
        GameSettings::FilePath(), GameSettings::ToXml(GameSettingsData{9, {0.2f, 0.2f}, false, 3})));
    // Preparing the file above went through the same store and was counted, so the count starts
    // again here.
    writes_ = 0;
    // Shows that the prepared file was read, so the defaults seen later come from the reset and
    // not from a file that was never loaded.
    EXPECT_EQ(GameSettings::GetProgress(), 9);
    GameSettings::ResetToDefaults();
    EXPECT_EQ(writes_, 1);
    EXPECT_EQ(SettingsText(), kDefaultText);
    EXPECT_EQ(GameSettings::GetProgress(), 0);
}

TEST_F(GameSettingsTest, SetVolumeDrivesTheMixer) {
    GameSettings::AttachHost(&host_);
    GameSettings::SetVolume(1, 0.5f);
    GameSettings::SetVolume(0, 0.0f);
    // Exactly two entries: attaching the host sends nothing to the mixer by itself, and each
    // SetVolume sends one value.
    ASSERT_EQ(host_.mixer.size(), 2u);
    EXPECT_EQ(host_.mixer[0].name, GameSettings::VolumeParameterNames[1]);
    // 20 * log10(0.5) is about -6.0206. Volume 0 has no finite logarithm and gets the floor of -80
    // instead.
    EXPECT_NEAR(host_.mixer[0].decibels, -6.0206f, 1e-4f);
    EXPECT_EQ(host_.mixer[1].name, GameSettings::VolumeParameterNames[0]);
    EXPECT_EQ(host_.mixer[1].decibels, -80.0f);
    EXPECT_THROW(GameSettings::SetVolume(2, 1.0f), std::out_of_range);
    EXPECT_THROW(GameSettings::GetVolume(-1), std::out_of_range);
}

TEST_F(GameSettingsTest, LanguageOutsideTheTableFollowsTheSystem) {
    // The table runs from 0 to 17, so -2 and 18 are the nearest values outside it; -1 itself means
    // the system's language.
    for (int language : {-2, 18, 1000}) {
        GameSettings::SetLanguage(language);
        EXPECT_EQ(GameSettings::GetLanguage(), -1) << language;
    }
    GameSettings::SetLanguage(0);
    EXPECT_EQ(GameSettings::GetLanguage(), 0);
}

TEST(GameSettingsValuesTest, LinearToDb) {
    struct Case {
        float linear;
        float decibels;
    };
    // The last three have no usable logarithm and share the -80 floor. NaN needs its own row
    // because every ordered comparison with it is false, so a plain "not above zero" check and a
    // "zero or below" check would treat it differently.
    const Case cases[] = {{1.0f, 0.0f}, {0.5f, -6.0206f}, {0.1f, -20.0f}, {0.0f, -80.0f},
                          {-1.0f, -80.0f}, {std::numeric_limits<float>::quiet_NaN(), -80.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(GameSettings::LinearToDb(c.linear), c.decibels, 1e-4f) << c.linear;
    }
}

TEST(GameSettingsValuesTest, ConstantTuningValues) {
    EXPECT_EQ(GameSettings::TapMoveTolerance(), 30.0f);
    EXPECT_EQ(GameSettings::DurationDivisor(), 120.0f);
    const float expected[] = {30, 1000, 2150, 10000, 50, 0, 1000, 360, 120};
    // The constants are numbered from 1 and the array from 0, hence the shift; 10 is the first
    // number past the end.
    for (int number = 1; number <= 9; ++number) {
        EXPECT_EQ(GameSettings::TuningConstant(number), expected[number - 1]) << number;
    }
    EXPECT_THROW(GameSettings::TuningConstant(10), std::out_of_range);
}

// Files as a crash, an older build or a hand edit may leave them.
TEST(GameSettingsFileTest, DamagedFilesGiveDefaultsOrFieldDefaults) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-16\"?>";
    // A record is refused as a whole when the XML is malformed, has another root or carries a
    // document type; fields read before the error are dropped too. In a well-formed record only
    // the faulty field falls back, and the others keep their values.
    struct Case {
        const char* what;
        std::string text;
        bool readable;  // false: the whole record is the default one
        GameSettingsData expected;
        int warnings;
        // Text the warning must contain, such as the line of the error or the rejected value.
        const char* mentions;
    };
    const GameSettingsData defaults;
    // Volumes follow finer rules. Fewer than two, or one that is not a number at all ("loud"), put
    // the whole list back to its defaults, even a good 0.5 beside it. NaN replaces only its own
    // entry with 1, and a value out of range is clamped, 5 to 1 and -3 to 0. Missing fields and
    // unknown ones bring no warning, and a third volume is kept.
    const Case cases[] = {
        {"empty file", "", false, defaults, 1, "line"},
        {"not XML", "settings: yes", false, defaults, 1, "line 1"},
        {"truncated", head + "<GameSettingsData><Progress>3</Progress><Volu", false, defaults, 1,
         "line 1"},
        {"cut before the end", head + "<GameSettingsData><Progress>3</Progress>", false, defaults,
         1, "line 1"},
        {"other root", head + "<Credits><Progress>3</Progress></Credits>", false, defaults, 1,
         "GameSettingsData"},
        {"document type", "<!DOCTYPE x [<!ENTITY e \"3\">]><GameSettingsData/>", false, defaults,
         1, "line"},
        {"error on a later line", head + "\n<GameSettingsData>\n<Progress>2</Progress>\n</Oops>",
         false, defaults, 1, "line 4"},
        {"empty record", head + "<GameSettingsData />", true, defaults, 0, ""},
        {"empty volumes", head + "<GameSettingsData><Progress>4</Progress><Volumes />"
                                 "<Language>2</Language></GameSettingsData>",
         true, {4, {1.0f, 1.0f}, true, 2}, 0, ""},
        {"one volume", head + "<GameSettingsData><Volumes><float>0.2</float></Volumes>"
                              "<Option>false</Option></GameSettingsData>",
         true, {0, {1.0f, 1.0f}, false, -1}, 0, ""},
        {"three volumes", head + "<GameSettingsData><Volumes><float>0.5</float><float>0.25</float>"
                                 "<float>0.125</float></Volumes></GameSettingsData>",
         true, {0, {0.5f, 0.25f, 0.125f}, true, -1}, 0, ""},
        {"unreadable volume", head + "<GameSettingsData><Progress>6</Progress>\n<Volumes><float>"
                                     "0.5</float><float>loud</float></Volumes></GameSettingsData>",
         true, {6, {1.0f, 1.0f}, true, -1}, 1, "line 2"},
        {"unreadable progress", head + "<GameSettingsData><Progress>many</Progress>"
                                       "<Language>3</Language></GameSettingsData>",
         true, {0, {1.0f, 1.0f}, true, 3}, 1, "many"},
        {"language beyond the table", head + "<GameSettingsData><Language>42</Language>"
                                             "</GameSettingsData>",
         true, {0, {1.0f, 1.0f}, true, -1}, 1, "42"},
        {"a volume that is not a number", head + "<GameSettingsData><Volumes><float>0.5</float>\n<float>NaN"
                                                 "</float></Volumes></GameSettingsData>",
         true, {0, {0.5f, 1.0f}, true, -1}, 1, "line 2"},
        {"a volume above full", head + "<GameSettingsData><Volumes><float>5</float><float>0.5</float>"
                                       "</Volumes></GameSettingsData>",
         true, {0, {1.0f, 0.5f}, true, -1}, 1, "\"5\" is outside 0 to 1; using 1"},
        {"a volume below silence", head + "<GameSettingsData><Volumes><float>0.5</float><float>-3</float>"
                                          "</Volumes></GameSettingsData>",
         true, {0, {0.5f, 0.0f}, true, -1}, 1, "\"-3\" is outside 0 to 1; using 0"},
        {"unknown field", head + "<GameSettingsData><Extra><a>1</a></Extra><Progress> 8 "
                                 "</Progress><Option> 0 </Option></GameSettingsData>",
         true, {8, {1.0f, 1.0f}, false, -1}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so that warnings of earlier cases are not counted.
        engine::LogCapture log;
        std::optional<GameSettingsData> data = GameSettings::FromXml(c.text, "/saves/settings.xml");
        EXPECT_EQ(data.has_value(), c.readable);
        // A refused record is compared as a default one, so the same field checks serve both kinds
        // of case.
        GameSettingsData got = data.value_or(GameSettingsData{});
        EXPECT_EQ(got.progress, c.expected.progress);
        EXPECT_EQ(got.volumes, c.expected.volumes);
        EXPECT_EQ(got.option, c.expected.option);
        EXPECT_EQ(got.language, c.expected.language);
        // Counts messages of every level, so a case that expects none must log nothing at all.
        EXPECT_EQ(log.Count(), c.warnings);
        if (c.warnings > 0) {
            EXPECT_TRUE(log.Contains("/saves/settings.xml", engine::LogLevel::Warning));
            EXPECT_TRUE(log.Contains(c.mentions, engine::LogLevel::Warning));
        }
    }
}

TEST_F(GameSettingsTest, CorruptFileDoesNotStopTheGame) {
    ASSERT_TRUE(CloudSaveStatus::WriteText(GameSettings::FilePath(),
                                           "<?xml version=\"1.0\"?><GameSettingsData><Progr"));
    engine::LogCapture log;
    EXPECT_EQ(GameSettings::GetProgress(), 0);
    // A second getter, to show that the broken file is not read and reported again.
    EXPECT_EQ(GameSettings::GetLanguage(), -1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << "reported once, on the first read";
    EXPECT_TRUE(log.Contains(CloudSaveStatus::LocationOf(GameSettings::FilePath())));

    // The next change replaces the broken file with a good one.
    GameSettings::AttachHost(&host_);
    GameSettings::SetProgress(2);
    RunFramesUntil(1.5);
    // Forces a read from the store, so the check below proves that the new file is whole.
    Relaunch();
    EXPECT_EQ(GameSettings::GetProgress(), 2);
}

}  // namespace
}  // namespace game
