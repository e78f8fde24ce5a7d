/*
 * Keeps one process-wide settings record, read lazily from the save-file store and written back as
 * XML once changes have settled. The record's getters and setters call Load first; a setter then
 * changes the record in memory and arms a deadline on the host's clock. UpdatePendingSave or
 * FlushPendingSave later turns that pending mark into a write through ToXml. On the way in,
 * FromXml walks the document and hands the root's child elements to ReadField, which puts defaults
 * in place of unreadable values.
 */
#include "app/GameSettings.h"

#include <cmath>
#include <stdexcept>

#include "app/CloudSaveStatus.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"
#include "engine/XmlReader.h"
#include "engine/XmlWriter.h"

namespace game {
namespace {

struct SettingsState {
    GameSettingsData data;
    // Marks that a load was attempted, not that a file was found or readable.
    bool loaded = false;
    // Not owned; null while no host is attached.
    SettingsHost* host = nullptr;
    bool savePending = false;
    // A time on the host's clock, meaningful only while savePending is set.
    double saveDeadline = 0.0;
};

SettingsState& State() {
    static SettingsState state;
    return state;
}

// The settings file's element names.
constexpr std::string_view kRoot = "GameSettingsData";
constexpr std::string_view kProgress = "Progress";
constexpr std::string_view kVolumes = "Volumes";
constexpr std::string_view kVolumeItem = "float";
constexpr std::string_view kOption = "Option";
constexpr std::string_view kLanguage = "Language";

void Warn(std::string_view source, int line, std::string_view message) {
    engine::Debug::LogWarning(std::string(source) + ", line " + std::to_string(line) + ": " +
                              std::string(message));
}

// XML Schema boolean text, white space around allowed.
std::optional<bool> ParseSchemaBool(std::string_view text) {
    const char* space = " \t\n\r";
    std::size_t first = text.find_first_not_of(space);
    // Empty or all-blank text ends here; substr would throw if given npos as its start.
    if (first == std::string_view::npos) return std::nullopt;
    // For " true\n" the first kept index is 1 and the last 4, so the length is 4 - 1 + 1 = 4.
    text = text.substr(first, text.find_last_not_of(space) - first + 1);
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return std::nullopt;
}

// One item list: each item a float; an item that is no number makes the
// whole list unreadable (nothing).
std::optional<std::vector<float>> ReadVolumes(engine::XmlReader& r, std::string_view source) {
    std::vector<float> volumes;
    // An empty element has no end tag of its own, so the loop below would run on into the siblings
    // and stop at the parent's end tag. The empty list returned here becomes the defaults in
    // FromXml.
    if (r.IsEmptyElement()) {
        r.Read();
        return volumes;
    }
    bool readable = true;
    r.Read();
    while (true) {
        engine::XmlNodeType type = r.MoveToContent();
        if (type == engine::XmlNodeType::EndElement || type == engine::XmlNodeType::None) {
            r.Read();
            break;
        }
        if (type != engine::XmlNodeType::Element) {
            r.Read();
            continue;
        }
        if (r.LocalName() != kVolumeItem) {
            r.Skip();
            continue;
        }
        // Taken before the read, which moves the reader past the element a warning should point
        // to.
        const int line = r.LineNumber();
        const std::string text = r.ReadElementContentAsString();
        if (std::optional<float> volume = engine::TryParseFloat(text)) {
            // A volume is a share of full loudness: the mixer would turn
            // anything else into a level no slider can show or reach.
            if (std::isnan(*volume)) {
                // NaN compares false with both bounds, so without its own branch it would pass the
                // range test and be stored.
                Warn(source, line, "volume \"" + text + "\" is not a number from 0 to 1; using 1");
                volumes.push_back(1.0f);
            } else if (*volume < 0.0f || *volume > 1.0f) {
                const float clamped = *volume < 0.0f ? 0.0f : 1.0f;
                Warn(source, line, "volume \"" + text + "\" is outside 0 to 1; using " +
                                       engine::FormatFloat(clamped));
                volumes.push_back(clamped);
            } else {
                volumes.push_back(*volume);
            }
        } else if (readable) {
            // Only the first bad item warns. The loop still runs to the list's end tag, so the
            // reader stands on the next field when ReadField returns.
            Warn(source, line, "volume \"" + text + "\" is not a number; both volumes reset to 1");
            readable = false;
        }
    }
    if (!readable) return std::nullopt;
    return volumes;
}

// One field of the record; a value that cannot be read leaves the field's
// default with a warning.
void ReadField(engine::XmlReader& r, GameSettingsData& data, std::string_view source) {
    const std::string_view name = r.LocalName();
    const int line = r.LineNumber();
    if (name == kVolumes) {
        std::optional<std::vector<float>> volumes = ReadVolumes(r, source);
        // A repeated element overwrites the earlier one, here and for the other fields, so the
        // last one counts even when it only yields the default.
        data.volumes = volumes ? std::move(*volumes) : GameSettingsData{}.volumes;
        return;
    }
    if (name != kProgress && name != kOption && name != kLanguage) {
        r.Skip();  // not a field of this record: passed over, as before
        return;
    }
    // A copy, because name is a view and the read below moves the reader on.
    const std::string field(name);
    const std::string text = r.ReadElementContentAsString();
    if (field == kOption) {
        if (std::optional<bool> option = ParseSchemaBool(text)) {
            data.option = *option;
        } else {
            Warn(source, line, "option \"" + text + "\" is not true or false; using true");
            data.option = true;
        }
        return;
    }
    std::optional<std::int32_t> number = engine::TryParseInt32(text);
    if (!number) {
        Warn(source, line, field + " \"" + text + "\" is not a whole number; using the default");
    }
    if (field == kProgress) {
        data.progress = number.value_or(GameSettingsData{}.progress);
    } else if (number && (*number < -1 || *number >= GameSettings::LanguageCount)) {
        // With 18 languages, 17 is kept and 18 becomes -1. Text that is no number has been warned
        // about already and takes the default in the last branch.
        Warn(source, line,
             "language " + text + " is outside the string table; following the system language");
        data.language = -1;
    } else {
        data.language = number.value_or(GameSettingsData{}.language);
    }
}

// Runs before Load in both volume methods, so a bad index throws without touching the file or the
// record.
void CheckVolumeIndex(int index) {
    if (index != 0 && index != 1) {
        throw std::out_of_range("volume index " + std::to_string(index) + " is not 0 or 1");
    }
}

}  // namespace

std::string GameSettings::FilePath() {
    return CloudSaveStatus::SaveFolder() + std::string(CloudSaveStatus::SettingsFileName);
}

GameSettingsData& GameSettings::Current() { return State().data; }

void GameSettings::Load() {
    SettingsState& state = State();
    if (state.loaded) return;
    // Set before the read, so a missing or broken file is tried, and warned about, only once.
    state.loaded = true;
    std::string text;
    if (!CloudSaveStatus::TryReadText(FilePath(), text)) return;
    // An unreadable file has been reported by FromXml; the game goes on with
    // the defaults, and the next change replaces the file.
    state.data = FromXml(text, CloudSaveStatus::LocationOf(FilePath())).value_or(GameSettingsData{});
}

// Writes the record at once and leaves savePending alone; callers clear the mark themselves.
void GameSettings::Save() { CloudSaveStatus::WriteText(FilePath(), ToXml(State().data)); }

void GameSettings::ScheduleSave() {
    SettingsState& state = State();
    // Without a host there is no clock to count from, so nothing becomes pending and a later flush
    // will not write this change either.
    if (state.host == nullptr) return;
    // A later change moves the deadline, so a burst of changes is written once.
    state.savePending = true;
    // Changes at 10.0 and 10.6 seconds set the deadline to 11.0, then 11.6.
    state.saveDeadline = state.host->SettingsClock() + SaveDelaySeconds;
}

int GameSettings::GetProgress() {
    Load();
    return State().data.progress;
}

float GameSettings::GetVolume(int index) {
    CheckVolumeIndex(index);
    Load();
    return State().data.volumes[static_cast<std::size_t>(index)];
}

bool GameSettings::GetOption() {
    Load();
    return State().data.option;
}

int GameSettings::GetLanguage() {
    Load();
    return State().data.language;
}

void GameSettings::SetProgress(int progress) {
    Load();
    State().data.progress = progress;
    ScheduleSave();
}

void GameSettings::SetVolume(int index, float linear) {
    CheckVolumeIndex(index);
    Load();
    SettingsState& state = State();
    state.data.volumes[static_cast<std::size_t>(index)] = linear;
    if (state.host != nullptr) {
        // The mixer follows at once, while the file waits for the delayed save.
        state.host->SetMixerParameter(VolumeParameterNames[static_cast<std::size_t>(index)],
                                      LinearToDb(linear));
    }
    ScheduleSave();
}

void GameSettings::SetOption(bool option) {
    Load();
    State().data.option = option;
    ScheduleSave();
}

void GameSettings::SetLanguage(int language) {
    Load();
    State().data.language = (language >= -1 && language < LanguageCount) ? language : -1;
    ScheduleSave();
}

void GameSettings::ResetToDefaults() {
    SettingsState& state = State();
    // The whole record is replaced, so no Load is needed first.
    state.data = GameSettingsData{};
    // The write below covers any pending change; a mark left set would cause a second write.
    state.savePending = false;
    Save();
}

float GameSettings::LinearToDb(float linear) {
    // Full volume 1 gives 0 dB and 0.1 gives -20 dB; zero must not reach log10, which would return
    // minus infinity.
    if (linear > 0.0f) return 20.0f * std::log10(linear);
    return -80.0f;
}

float GameSettings::TuningConstant(int number) {
    if (number < 1 || number > static_cast<int>(TuningConstants.size())) {
        throw std::out_of_range("tuning constant " + std::to_string(number) + " is not 1 to 9");
    }
    return TuningConstants[static_cast<std::size_t>(number - 1)];
}

void GameSettings::SetTuningValue(float /*value*/) { ScheduleSave(); }

// Detaching with null keeps a pending save: UpdatePendingSave then does nothing, but
// FlushPendingSave still writes it.
void GameSettings::AttachHost(SettingsHost* host) { State().host = host; }

void GameSettings::UpdatePendingSave() {
    SettingsState& state = State();
    if (!state.savePending || state.host == nullptr) return;
    // Reaching the deadline exactly counts as due.
    if (state.host->SettingsClock() < state.saveDeadline) return;
    state.savePending = false;
    Save();
}

bool GameSettings::IsSavePending() { return State().savePending; }

void GameSettings::FlushPendingSave() {
    SettingsState& state = State();
    if (!state.savePending) return;
    state.savePending = false;
    Save();
}

std::string GameSettings::ToXml(const GameSettingsData& data) {
    engine::XmlWriter w;
    w.WriteStartDocument();
    w.WriteStartElement(kRoot);
    w.WriteElementString(kProgress, engine::FormatInt(data.progress));
    w.WriteStartElement(kVolumes);
    for (float volume : data.volumes) w.WriteElementString(kVolumeItem, engine::FormatFloat(volume));
    w.WriteEndElement();
    // Lower case matters, since ParseSchemaBool does not accept "True".
    w.WriteElementString(kOption, data.option ? "true" : "false");
    w.WriteElementString(kLanguage, engine::FormatInt(data.language));
    w.WriteEndElement();
    w.WriteEndDocument();
    return w.ToString();
}

std::optional<GameSettingsData> GameSettings::FromXml(std::string_view text,
                                                      std::string_view sourceName) {
    // The text was decoded as UTF-8 with byte-order-mark detection; the
    // encoding the declaration names is not applied.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Starts from the defaults, so a field whose element is absent keeps its default without a
    // warning.
    GameSettingsData data;
    try {
        engine::XmlReader r =
            engine::XmlReader::FromString(std::string(text), std::string(sourceName));
        if (r.MoveToContent() != engine::XmlNodeType::Element || r.Name() != kRoot) {
            Warn(sourceName, r.LineNumber(),
                 "not a settings record (no " + std::string(kRoot) +
                     " element); using the default settings");
            return std::nullopt;
        }
        if (r.IsEmptyElement()) {
            r.Read();
        } else {
            r.Read();
            while (true) {
                engine::XmlNodeType type = r.MoveToContent();
                if (type == engine::XmlNodeType::EndElement || type == engine::XmlNodeType::None) {
                    r.Read();
                    break;
                }
                if (type == engine::XmlNodeType::Element) {
                    // ReadField consumes the whole element in every branch; another Read here
                    // could skip the next field.
                    ReadField(r, data, sourceName);
                } else {
                    r.Read();
                }
            }
        }
        // Read to the end, so that a file broken after the record is still
        // reported rather than half trusted.
        while (r.Read()) {
        }
    } catch (const engine::XmlException& e) {
        // Fields read before the error are dropped with the local record, so a broken file never
        // yields a mix of stored and default values.
        engine::Debug::LogWarning(std::string(e.what()) + "; using the default settings");
        return std::nullopt;
    }
    // Guarantees GetVolume and SetVolume an entry for both indices. A list holding only 0.3
    // becomes 1 and 1, because one value cannot fill the pair.
    if (data.volumes.size() < 2) data.volumes = GameSettingsData{}.volumes;
    return data;
}

// Also detaches the host and drops a pending save without writing it.
void GameSettings::ResetForTesting() { State() = SettingsState{}; }

}  // namespace game
