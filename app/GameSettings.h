// The player's settings: chapter progress, two linear volumes, the option
// flag and the language index, kept as one record and persisted as its XML
// text in a small file of the save-file store. The file is read on the first
// read of any setting; every change is written one second after the last
// change. Also holds the names of the two mixer volume parameters and nine
// constant tuning values. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/TuningValues.h"

namespace game {

struct GameSettingsData {
    std::int32_t progress = 0;            // highest chapter reached
    std::vector<float> volumes{1.0f, 1.0f};  // linear 0..1, mixer parameters 0 and 1
    bool option = true;                   // the menu's option toggle
    std::int32_t language = -1;           // index into the string table; -1 follows the system
};

// What the settings need of the game manager while it lives: its clock for
// the delayed save and its audio mixer. The game manager attaches itself on
// Awake and detaches when it is destroyed; with no host attached a change
// stays in memory, as it does when there is no game manager.
class SettingsHost {
public:
    virtual ~SettingsHost() = default;
    // Engine time in seconds, as a wait in seconds counts it.
    virtual double SettingsClock() const = 0;
    // Sets an exposed parameter of the game manager's audio mixer.
    virtual void SetMixerParameter(std::string_view name, float decibels) = 0;
};

class GameSettings {
public:
    static constexpr int LanguageCount = 18;
    static constexpr std::array<std::string_view, 2> VolumeParameterNames = {"MusicVolume",
                                                                            "EffectsVolume"};
    static constexpr double SaveDelaySeconds = 1.0;

    // The relative name of the settings file in the save-file store.
    static std::string FilePath();

    // Each getter loads the file first when it has not been loaded yet.
    static int GetProgress();
    // index 0 or 1; any other raises std::out_of_range.
    static float GetVolume(int index);
    static bool GetOption();
    static int GetLanguage();

    // Setters store the value and schedule a save. They load the file first
    // too, so a change made before any read is not lost to the later load.
    static void SetProgress(int progress);
    // Also sets mixer parameter [index] to LinearToDb(linear) through the host.
    static void SetVolume(int index, float linear);
    static void SetOption(bool option);
    // An index outside the string table is stored as -1 (follow the system).
    static void SetLanguage(int language);
    // A new default record, written at once, also without a host.
    static void ResetToDefaults();

    // 20 log10(x) for x > 0, else -80 (also for NaN).
    static float LinearToDb(float linear);

    // The nine constant tuning values, in the tuning panel's order.
    static constexpr std::array<float, 9> TuningConstants = TuningValues::Constants;
    // How far (pixels) a held press may move and still count as a tap.
    static float TapMoveTolerance() { return TuningValues::TapMoveTolerance(); }
    // Hotspot durations are scaled by 100 / this value.
    static float DurationDivisor() { return TuningValues::DurationDivisor(); }
    // Constant number 1 to 9.
    static float TuningConstant(int number);
    // The fifth value's setter: stores nothing, schedules a save.
    static void SetTuningValue(float value);

    // The delayed save. The host drives it: UpdatePendingSave once per frame
    // writes the record once SaveDelaySeconds of the host's clock have passed
    // since the last change. FlushPendingSave writes a pending change at once
    // (for the game manager when the application pauses or quits).
    static void AttachHost(SettingsHost* host);
    static void UpdatePendingSave();
    static bool IsSavePending();
    static void FlushPendingSave();

    // The record as the settings file holds it: one line, a declaration naming
    // utf-16 over UTF-8 text, a GameSettingsData root and one element per
    // field in order.
    static std::string ToXml(const GameSettingsData& data);
    // Reads the file's text. A text that is not such a record gives nothing
    // and one warning naming the source and line; a field whose value cannot
    // be read keeps its default (volumes: both 1.0), with a warning; missing
    // or short volume data gives both volumes 1.0; a volume outside 0 to 1
    // is clamped to it (NaN reads as 1), with a warning; a language outside
    // the table reads as -1.
    static std::optional<GameSettingsData> FromXml(std::string_view text,
                                                   std::string_view sourceName);

    // Tests start from a process that has not read the settings yet.
    static void ResetForTesting();

private:
    static GameSettingsData& Current();
    static void Load();
    static void Save();
    static void ScheduleSave();
};

}  // namespace game
