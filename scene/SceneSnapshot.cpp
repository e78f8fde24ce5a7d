/*
 * Turns the scene's mode, focus, play time, action count and node records into XML text that
 * carries its own checksum, and back again. Writing goes from ToText, which fills in the checksum
 * last, through Save, which first moves a still usable old file to the backup. Reading goes
 * through Verify, which checks the checksum before ReadFromText parses, and LoadFromFile falls
 * back to the backup when the main copy fails or is refused. A loaded snapshot holds only ids
 * until ResolvedNodes and ResolveFocused look them up through a resolver.
 */
#include "scene/SceneSnapshot.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include "content/ChildListReader.h"
#include "content/ContentElement.h"
#include "content/NodeDefinition.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "scene/ShellServices.h"

namespace game {
namespace {

namespace words = SnapshotVocabulary;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr std::string_view kChecksumMismatch =
    ": the checksum does not match, the save is damaged or incomplete; it is not loaded (the text "
    "ends at line ";
constexpr std::string_view kUnreadable = ": the save could not be read, it is not loaded: ";
constexpr std::string_view kNotSaved1 = "The scene could not be saved to ";
constexpr std::string_view kNotSaved2 = ": ";
constexpr std::string_view kNoSaveFile = "No save file ";
constexpr std::string_view kUsedBackup1 = "The save ";
constexpr std::string_view kUsedBackup2 = " could not be used; loaded its backup copy ";
constexpr std::string_view kNoResource = "No snapshot resource ";
constexpr std::string_view kNotASnapshot1 = ": \"";
constexpr std::string_view kNotASnapshot2 = "\" found where a snapshot was expected (line ";
constexpr std::string_view kEmptyText = ": the text holds no snapshot";
constexpr std::string_view kBadAttributes = ": the snapshot's attributes are invalid (line ";
constexpr std::string_view kBadMode1 = "Not a scene mode: \"";
constexpr std::string_view kBadMode2 = "\"";
constexpr std::string_view kBadNumber1 = "Not a play time or action count of a snapshot: ";
constexpr std::string_view kUnexpectedNode1 = "Unexpected ";
constexpr std::string_view kUnexpectedNode2 = " in a snapshot: \"";
constexpr std::string_view kUnexpectedNode3 = "\"";

// Used in both directions, by ModeName for writing and TryParseMode for reading. The numbers are
// cast to and from SceneMode, so they must stay equal to its values, and renaming an entry makes
// saves with the old name unreadable.
constexpr engine::EnumMember kModeNames[] = {
    {"Prologue", 0},
    {"Board", 1},
    {"Closeup", 2},
    {"Ending", 3},
};

std::string Line(int line) {
    return engine::FormatInt(line);
}

// The header and checksum are compared at fixed offsets from the start of the text, so a leading
// mark would shift them all by three bytes. The result is a view into the caller's text and owns
// nothing.
std::string_view WithoutByteOrderMark(std::string_view text) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    return text;
}

// The UTF-16 code units of the code point that starts at i, and the number of
// bytes it takes; an ill-formed sequence is one byte standing for U+FFFD.
std::size_t DecodeUtf16(std::string_view s, std::size_t i, char16_t units[2], int& count) {
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    // The bounds test comes first, so a sequence cut off by the end of the text fails here and is
    // taken as a single ill-formed byte instead of being read past the end.
    auto continuation = [&](std::size_t k) { return k < s.size() && (at(k) & 0xC0) == 0x80; };
    const unsigned char lead = at(i);
    char32_t cp = 0xFFFD;
    std::size_t length = 1;
    if (lead < 0x80) {
        cp = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF && continuation(i + 1)) {
        // Bytes C3 A9 give (3 << 6) | 0x29 = 0xE9. Leads C0 and C1 never get here, since they
        // could only encode values that fit in one byte.
        cp = (char32_t(lead & 0x1F) << 6) | (at(i + 1) & 0x3F);
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF && continuation(i + 1) && continuation(i + 2)) {
        char32_t v =
            (char32_t(lead & 0x0F) << 12) | (char32_t(at(i + 1) & 0x3F) << 6) | (at(i + 2) & 0x3F);
        // Refuses overlong forms and lone surrogates. E0 80 80 decodes to 0, which is below 0x800,
        // so only the lead byte is consumed, as U+FFFD, and the next call starts at the following
        // byte.
        if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
            cp = v;
            length = 3;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4 && continuation(i + 1) && continuation(i + 2) &&
               continuation(i + 3)) {
        char32_t v = (char32_t(lead & 0x07) << 18) | (char32_t(at(i + 1) & 0x3F) << 12) |
                     (char32_t(at(i + 2) & 0x3F) << 6) | (at(i + 3) & 0x3F);
        // The lower bound refuses overlong forms and the upper one values beyond Unicode: F4 90 80
        // 80 would be 0x110000.
        if (v >= 0x10000 && v <= 0x10FFFF) {
            cp = v;
            length = 4;
        }
    }
    if (cp >= 0x10000) {
        // Splits the value into a surrogate pair. U+1F600 leaves 0xF600; its upper bits, 0x3D,
        // give D83D and its lower ten bits, 0x200, give DE00.
        cp -= 0x10000;
        units[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
        units[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        count = 2;
    } else {
        units[0] = static_cast<char16_t>(cp);
        count = 1;
    }
    return length;
}

// The number of the last line, counted from 1: empty text gives 1, and a final newline counts the
// empty line after it, so "a\nb\n" gives 3.
int LineCount(std::string_view text) {
    int lines = 1;
    for (char c : text)
        lines += c == '\n' ? 1 : 0;
    return lines;
}

std::string ExceptionText(const std::exception& error) {
    return error.what();
}

}  // namespace

// ---- Reading -------------------------------------------------------------------

std::string_view SceneSnapshot::ModeName(SceneMode mode) {
    for (const engine::EnumMember& member : kModeNames) {
        if (member.value == static_cast<std::int64_t>(mode))
            return member.name;
    }
    // A value outside the table has an empty name, which TryParseMode does not accept.
    return {};
}

// The match is exact, including case. When nothing matches, the mode passed in is left untouched.
bool SceneSnapshot::TryParseMode(std::string_view text, SceneMode& mode) {
    // Only the names: the runtime's enumeration parse would also take any
    // number, and a mode no part of the game knows must not be applied.
    for (const engine::EnumMember& member : kModeNames) {
        if (member.name == text) {
            mode = static_cast<SceneMode>(member.value);
            return true;
        }
    }
    return false;
}

// The verdict is also kept in attributesRead_, because ReadFromText looks at that member after
// ReadElement. A bad mode does not end the method early, so a bad number in the same element is
// logged too.
bool SceneSnapshot::ParseAttributes(Attributes& attributes) {
    bool ok = true;
    std::string mode;
    // Set beforehand so that a snapshot without a mode attribute is accepted as Prologue; only a
    // mode that is present but unknown makes the attributes invalid.
    Mode = SceneMode::Prologue;
    if (TryGetString(attributes, words::ModeAttribute, mode) && !TryParseMode(mode, Mode)) {
        engine::Debug::Log(std::string(kBadMode1) + mode + std::string(kBadMode2));
        ok = false;
    }
    // The results of these three reads are ignored: a missing attribute is no failure in itself.
    // The check below judges whatever values the fields hold afterwards.
    TryGetString(attributes, words::FocusAttribute, FocusedId);
    TryGetFloat(attributes, words::PlayTimeAttribute, PlayTime);
    TryGetInt(attributes, words::ActionsAttribute, ActionCount);
    // The shell would keep a play time of NaN or a negative count for good.
    if (!std::isfinite(PlayTime) || PlayTime < 0.0f || ActionCount < 0) {
        engine::Debug::Log(std::string(kBadNumber1) + engine::FormatFloat(PlayTime) + ", " +
                           engine::FormatInt(ActionCount));
        ok = false;
    }
    attributesRead_ = ok;
    return ok;
}

bool SceneSnapshot::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader))
        return true;
    if (reader.NodeType() == engine::XmlNodeType::Element) {
        if (reader.Name() == words::NodeListElement) {
            Nodes =
                ChildListReader::ReadChildList<NodeSnapshot>(reader, [](engine::XmlReader& item) {
                    auto node = std::make_shared<NodeSnapshot>();
                    // Taken before ReadElement moves the reader on, so that it is the line where
                    // the record starts.
                    node->Line = item.LineNumber();
                    return node->ReadElement(item) ? node : nullptr;
                });
            return true;
        }
        if (reader.Name() == words::ExtraElement) {
            // Accepted but not kept: the element is passed over with everything in it, and
            // WriteXml does not write it back.
            ConsumeElement(reader);
            return true;
        }
        // Refused, but passed over whole so that its children are not taken
        // for the snapshot's own.
        ConsumeElement(reader);
        return false;
    }
    engine::Debug::Log(std::string(kUnexpectedNode1) + engine::XmlNodeTypeName(reader.NodeType()) +
                       std::string(kUnexpectedNode2) + reader.Value() +
                       std::string(kUnexpectedNode3));
    return false;
}

std::shared_ptr<SceneSnapshot> SceneSnapshot::ReadFromText(std::string_view text,
                                                           std::string_view sourceName) {
    // No checksum is checked here; that is the work of Verify. Exceptions from the XML reader are
    // passed on to the caller, and Verify turns them into null.
    auto snapshot = std::make_shared<SceneSnapshot>();
    snapshot->SourceName = std::string(sourceName);
    engine::XmlReader reader =
        engine::XmlReader::FromString(std::string(text), std::string(sourceName));
    if (reader.MoveToContent() != engine::XmlNodeType::Element) {
        engine::Debug::Log(std::string(sourceName) + std::string(kEmptyText));
        return nullptr;
    }
    // A document of another kind is no snapshot at all; read as an empty one
    // it would empty the board.
    if (reader.Name() != words::SnapshotElement) {
        engine::Debug::Log(std::string(sourceName) + std::string(kNotASnapshot1) + reader.Name() +
                           std::string(kNotASnapshot2) + Line(reader.LineNumber()) + ")");
        return nullptr;
    }
    // Kept now because the reader has moved past the start tag by the time the message below needs
    // it.
    const int line = reader.LineNumber();
    // An element without attributes has nothing to refuse and counts as read. With attributes the
    // flag starts as false, and in this code only a successful ParseAttributes raises it.
    snapshot->attributesRead_ = !reader.HasAttributes();
    snapshot->ReadElement(reader);
    if (!snapshot->attributesRead_) {
        engine::Debug::Log(std::string(sourceName) + std::string(kBadAttributes) + Line(line) +
                           ")");
        return nullptr;
    }
    // Children refused inside are reported by the reader; what did read is
    // used, as the records that no longer resolve are left out on applying.
    return snapshot;
}

std::shared_ptr<SceneSnapshot> SceneSnapshot::LoadFromTextAsset(engine::TextAsset& asset) {
    // Goes straight to the parser, so the asset needs no checksum, unlike one loaded through
    // LoadFromResource.
    return ReadFromText(asset.text(), engine::Resources::FileOf(&asset).string());
}

// ---- Checksum ------------------------------------------------------------------

std::uint64_t SceneSnapshot::ComputeChecksum(std::string_view text) {
    // A polynomial hash over UTF-16 code units that wraps modulo 2^64: units a then b give (h * M
    // + a) * M + b. Changing the start, the multiplier or the decoding invalidates every existing
    // save.
    std::uint64_t h = HashStart;
    std::size_t unit = 0;
    char16_t units[2];
    int count = 0;
    for (std::size_t i = 0; i < text.size();) {
        // The decoder consumes at least one byte even for ill-formed input, so the loop always
        // ends.
        i += DecodeUtf16(text, i, units, count);
        for (int k = 0; k < count; ++k, ++unit) {
            // The opening units, which include the checksum's own digits, are left out. The hash
            // is therefore the same with the placeholder as with the final digits. A surrogate
            // pair counts as two units here.
            if (unit >= HashStartOffset)
                h = h * HashMultiplier + units[k];
        }
    }
    return h;
}

// Lowercase, padded with zeros to a fixed width, so it can overwrite the placeholder without
// moving any text. Digits are filled from the right: for 0x1f the first pass puts f last and the
// second puts 1 before it. With a 64-bit value, ChecksumDigits must not exceed 16.
std::string SceneSnapshot::FormatChecksum(std::uint64_t checksum) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string digits(ChecksumDigits, '0');
    for (std::size_t i = 0; i < ChecksumDigits; ++i) {
        digits[ChecksumDigits - 1 - i] = kDigits[(checksum >> (4 * i)) & 0xF];
    }
    return digits;
}

bool SceneSnapshot::HasValidChecksum(std::string_view text) {
    // Must come first: text this long has room for the header and the digits, so the substr calls
    // below stay in range.
    if (text.size() < HashStartOffset)
        return false;
    if (text.substr(0, ChecksumOffset) != words::Header)
        return false;
    // Compared as text, so the same number in uppercase digits does not match.
    return text.substr(ChecksumOffset, ChecksumDigits) == FormatChecksum(ComputeChecksum(text));
}

std::shared_ptr<SceneSnapshot> SceneSnapshot::Verify(std::string_view text,
                                                     std::string_view sourceName) {
    text = WithoutByteOrderMark(text);
    if (!HasValidChecksum(text)) {
        engine::Debug::LogError(std::string(sourceName) + std::string(kChecksumMismatch) +
                                Line(LineCount(text)) + ")");
        return nullptr;
    }
    // Exceptions end here as a logged error and null, which lets LoadFromFile go on to the backup
    // when the main copy cannot be parsed.
    try {
        return ReadFromText(text, sourceName);
    } catch (const engine::XmlException& error) {
        // Names the source and the line already.
        engine::Debug::LogError(std::string(sourceName) + std::string(kUnreadable) + error.what());
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string(sourceName) + std::string(kUnreadable) +
                                ExceptionText(error));
    }
    return nullptr;
}

// ---- Writing -------------------------------------------------------------------

void SceneSnapshot::WriteXml(engine::XmlWriter& writer) const {
    writer.WriteStartElement(words::SnapshotElement);
    writer.WriteAttributeString(words::ModeAttribute, ModeName(Mode));
    writer.WriteAttributeString(words::FocusAttribute, FocusedId);
    writer.WriteAttributeString(words::PlayTimeAttribute, engine::FormatFloat(PlayTime));
    writer.WriteAttributeString(words::ActionsAttribute, engine::FormatInt(ActionCount));
    // Written even when there are no nodes, so an empty board gives an empty list element.
    writer.WriteStartElement(words::NodeListElement);
    for (const std::shared_ptr<NodeSnapshot>& node : Nodes)
        node->WriteXml(writer);
    writer.WriteEndElement();
    writer.WriteEndElement();
}

std::string SceneSnapshot::ToText() const {
    engine::XmlWriter writer;
    writer.WriteStartDocument();
    // Reserves the place of the checksum. It has to be the first thing after the XML declaration,
    // since header and digits are found by offset alone.
    writer.WriteComment(words::Placeholder);
    WriteXml(writer);
    writer.WriteEndDocument();
    writer.Flush();
    std::string text = writer.ToString();
    // Guards those offsets: if the writer's output ever begins differently, saving fails with an
    // exception instead of overwriting other text with the digits.
    if (text.substr(0, ChecksumOffset) != words::Header || text.size() < HashStartOffset) {
        throw std::logic_error("the XML writer did not write the snapshot header");
    }
    text.replace(ChecksumOffset, ChecksumDigits, FormatChecksum(ComputeChecksum(text)));
    return text;
}

std::string SceneSnapshot::BackupPathOf(std::string_view path) {
    return std::string(path) + std::string(words::BackupSuffix);
}

bool SceneSnapshot::Save(std::string_view path, const Acceptance& accept) const {
    // Built before the store is touched, so an exception from ToText leaves both the save and its
    // backup as they were.
    const std::string text = ToText();
    // The store replaces a file atomically, so a crash never leaves half a
    // save; the backup answers for a copy spoilt afterwards (a sync tool, a
    // damaged disk). Only a copy that would load is kept, so a spoilt or
    // refused file never overwrites a good backup.
    std::string previous;
    if (SaveStore::TryReadText(path, previous)) {
        std::string_view old = WithoutByteOrderMark(previous);
        // When the old text equals the new one, the backup is left alone and keeps an earlier
        // state instead of becoming a second copy of the same save. A failed backup write is
        // ignored and does not hold up the save itself.
        if (old != text && IsUsable(old, SaveStore::LocationOf(path), accept))
            (void)SaveStore::WriteText(BackupPathOf(path), old);
    }
    return SaveStore::WriteText(path, text);
}

bool SceneSnapshot::TrySave(std::string_view path, const Acceptance& accept) const noexcept {
    // Since the method is noexcept, anything escaping would end the program. Building the log
    // message can throw as well, hence the inner blocks. False also comes back without an
    // exception when the store reports a failed write.
    try {
        return Save(path, accept);
    } catch (const std::exception& error) {
        try {
            engine::Debug::Log(std::string(kNotSaved1) + std::string(path) +
                               std::string(kNotSaved2) + ExceptionText(error));
        } catch (...) {
        }
    } catch (...) {
        try {
            engine::Debug::Log(std::string(kNotSaved1) + std::string(path));
        } catch (...) {
        }
    }
    return false;
}

// ---- Store and resources ---------------------------------------------------------

bool SceneSnapshot::IsUsable(std::string_view text, std::string_view sourceName,
                             const Acceptance& accept) {
    // Tested ahead of Verify, which would log an error for a mismatch; a spoilt old file is passed
    // over quietly while saving. An empty acceptance takes every snapshot that reads.
    if (!HasValidChecksum(text))
        return false;
    std::shared_ptr<SceneSnapshot> snapshot = Verify(text, sourceName);
    return snapshot != nullptr && (!accept || accept(*snapshot));
}

std::shared_ptr<SceneSnapshot> SceneSnapshot::LoadFromFile(std::string_view path,
                                                           const Acceptance& accept) {
    // A copy the scene refuses is no better than a damaged one: either way
    // the backup is the last good state.
    auto usable = [&](const std::string& text, const std::string& location) {
        std::shared_ptr<SceneSnapshot> snapshot = Verify(text, location);
        if (snapshot != nullptr && accept && !accept(*snapshot))
            snapshot.reset();
        return snapshot;
    };
    const std::string location = SaveStore::LocationOf(path);
    std::string text;
    // Remembered separately from the outcome, so that the message at the end tells a missing save
    // from one that was there but not usable.
    const bool found = SaveStore::TryReadText(path, text);
    if (found) {
        if (std::shared_ptr<SceneSnapshot> snapshot = usable(text, location))
            return snapshot;
    }
    const std::string backupPath = BackupPathOf(path);
    std::string backup;
    if (SaveStore::TryReadText(backupPath, backup)) {
        const std::string backupLocation = SaveStore::LocationOf(backupPath);
        if (std::shared_ptr<SceneSnapshot> snapshot = usable(backup, backupLocation)) {
            // Logged only once the backup has been accepted, so the warning means that the player
            // continues from an older state.
            engine::Debug::LogWarning(std::string(kUsedBackup1) + location +
                                      std::string(kUsedBackup2) + backupLocation);
            return snapshot;
        }
    }
    // A file that was found but failed its checksum or its parsing has already been reported by
    // Verify.
    if (!found)
        engine::Debug::Log(std::string(kNoSaveFile) + location);
    return nullptr;
}

std::shared_ptr<SceneSnapshot> SceneSnapshot::LoadFromResource(std::string_view path) {
    engine::TextAsset* asset = engine::Resources::Load<engine::TextAsset>(path);
    if (asset == nullptr) {
        engine::Debug::LogError(std::string(kNoResource) + std::string(path));
        return nullptr;
    }
    std::shared_ptr<SceneSnapshot> snapshot =
        Verify(asset->text(), engine::Resources::FileOf(asset).string());
    // Only after Verify has returned, because the text it reads belongs to the asset.
    engine::Resources::UnloadAsset(asset);
    return snapshot;
}

// ---- Applying ------------------------------------------------------------------

SceneSnapshot::NodeList SceneSnapshot::ResolvedNodes(ContentElement* resolver) const {
    NodeList resolved;
    for (const std::shared_ptr<NodeSnapshot>& node : Nodes) {
        // The method is const, but the records are shared and keep this resolver, so a later call
        // with another one changes the records returned earlier too. Records that find no node are
        // left out, and the others keep their order.
        node->SetResolver(resolver);
        if (node->HasNode())
            resolved.push_back(node);
    }
    return resolved;
}

NodeDefinition* SceneSnapshot::ResolveFocused(ContentElement* resolver) const {
    if (resolver == nullptr || FocusedId.empty())
        return nullptr;
    // Null as well when the id belongs to an element that is not a node definition.
    return dynamic_cast<NodeDefinition*>(resolver->ResolveId(FocusedId));
}

}  // namespace game
