// The saved state of the play scene: its mode, the focused panel and one
// record per panel, plus the player's play time and action count. Written as
// one line of XML text whose embedded checksum guards against damage (a torn
// copy, a sync tool's edit), kept in the save-file store (autosave, named
// saves) or in the resources (start states), and applied by
// SceneController::LoadSnapshot.
//
//   <?xml version="1.0" encoding="utf-16"?><!--checksum 0123456789abcdef-->
//   <snapshot mode="Board" focus="hall" play-time="81.5" actions="12"><nodes>
//   <node id="hall" content="hall-dark" on-board="true" cell="0;1" contains="key">
//   <states><element><entry key="hall-lit" value="hall-lit-no"/></element></states>
//   </node></nodes></snapshot>
//
// (one line in the file). The checksum is an integrity check against
// accidents, not a seal: whatever a verified text holds is still validated
// before it is applied.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/XmlContentReader.h"
#include "engine/XmlReader.h"
#include "engine/XmlWriter.h"
#include "scene/NodeSnapshot.h"
#include "scene/SceneMode.h"

namespace engine {
class TextAsset;
}

namespace game {

class ContentElement;
class NodeDefinition;
class SceneController;

namespace SnapshotVocabulary {
inline constexpr std::string_view SnapshotElement = "snapshot";
inline constexpr std::string_view NodeListElement = "nodes";
// Passed over when read: room for data a later version adds.
inline constexpr std::string_view ExtraElement = "extra";
inline constexpr std::string_view NodeElement = "node";
inline constexpr std::string_view StatesElement = "states";

inline constexpr std::string_view ModeAttribute = "mode";
inline constexpr std::string_view FocusAttribute = "focus";
inline constexpr std::string_view PlayTimeAttribute = "play-time";
inline constexpr std::string_view ActionsAttribute = "actions";

inline constexpr std::string_view NodeIdAttribute = "id";
inline constexpr std::string_view ContentAttribute = "content";
inline constexpr std::string_view OnBoardAttribute = "on-board";
inline constexpr std::string_view CellAttribute = "cell";
inline constexpr std::string_view ContainsAttribute = "contains";
inline constexpr std::string_view AttachedAttribute = "attached";
inline constexpr std::string_view StackAttribute = "stack";

// Everything before the sixteen checksum digits. The verifier insists on
// exactly this text, so together with the hashed part after the digits
// every character a load reads is checked.
inline constexpr std::string_view Header =
    "<?xml version=\"1.0\" encoding=\"utf-16\"?><!--checksum ";
// The comment's text as written, digits still zero.
inline constexpr std::string_view Placeholder = "checksum 0000000000000000";
// The file name extension of every save file.
inline constexpr std::string_view FileExtension = ".xml";
// Appended to a save file's path for the copy of the previous good save.
inline constexpr std::string_view BackupSuffix = ".bak";
}  // namespace SnapshotVocabulary

class SceneSnapshot : public XmlContentReader {
public:
    using NodeList = std::vector<std::shared_ptr<NodeSnapshot>>;

    // Where the sixteen digits sit, and where hashing starts (right after
    // them), in UTF-16 code units of the whole text.
    static constexpr std::size_t ChecksumOffset = SnapshotVocabulary::Header.size();
    static constexpr std::size_t ChecksumDigits = 16;
    static constexpr std::size_t HashStartOffset = ChecksumOffset + ChecksumDigits;
    static constexpr std::uint64_t HashStart = 0xcbf29ce484222325ull;
    static constexpr std::uint64_t HashMultiplier = 0x100000001b3ull;

    // One record per panel, in the controller's creation order.
    NodeList Nodes;
    SceneMode Mode = SceneMode::Prologue;
    // Definition id of the focused panel; empty when none is focused.
    std::string FocusedId;
    // The shell's play time in seconds and action count when captured; they
    // go back to the shell when the snapshot is applied, not when it is read,
    // so a snapshot that is read but refused changes nothing.
    float PlayTime = 0.0f;
    std::int32_t ActionCount = 0;
    // The file or resource the snapshot came from, for messages.
    std::string SourceName;

    SceneSnapshot() = default;

    // ---- Text --------------------------------------------------------------

    std::string_view GetElementName() const override { return SnapshotVocabulary::SnapshotElement; }
    bool ParseAttributes(Attributes& attributes) override;
    bool ReadChild(engine::XmlReader& reader) override;
    // The snapshot element and everything inside it.
    void WriteXml(engine::XmlWriter& writer) const;
    // The whole document with its checksum.
    std::string ToText() const;

    // The rolling hash of the text's UTF-16 code units from HashStartOffset
    // to the end (an ill-formed UTF-8 sequence counts as U+FFFD).
    static std::uint64_t ComputeChecksum(std::string_view text);
    // Sixteen lowercase hexadecimal digits, most significant first.
    static std::string FormatChecksum(std::uint64_t checksum);
    // Whether the text carries the exact header and the checksum of its rest.
    // Logs nothing.
    static bool HasValidChecksum(std::string_view text);

    // ---- Store and resources ----------------------------------------------

    // Whether the scene would take a snapshot that verified and read: the
    // checksum only tells that the text is as the game wrote it, not that
    // the level still takes it. An empty test takes everything.
    using Acceptance = std::function<bool(const SceneSnapshot&)>;

    // Writes the text under the path in the save-file store, which replaces
    // the file atomically; a previous copy that verifies, reads and passes
    // the test is first kept under the backup path, so a copy the scene
    // refuses never replaces a good backup. Whether the file was replaced.
    // Raises what the XML writer raises for ids it cannot write.
    bool Save(std::string_view path, const Acceptance& accept = {}) const;
    // Save, with any error caught and reported in one log line; whether the
    // file was replaced.
    bool TrySave(std::string_view path, const Acceptance& accept = {}) const noexcept;

    // The save file verified, read and passed by the test, or null (with a
    // log line naming the file). When the file is damaged or refused the
    // backup copy is tried, and the log says which copy was used. A missing
    // file gives null with one line.
    static std::shared_ptr<SceneSnapshot> LoadFromFile(std::string_view path,
                                                       const Acceptance& accept = {});
    // The text resource verified and read, or null; the resource is unloaded.
    static std::shared_ptr<SceneSnapshot> LoadFromResource(std::string_view path);
    // The text verified and read, or null with one error line naming the
    // source. A leading byte-order mark is not part of the text.
    static std::shared_ptr<SceneSnapshot> Verify(std::string_view text,
                                                 std::string_view sourceName = {});
    // Parses without a checksum test (start states kept as plain text
    // assets). Null, with a log line, when the root element is not a
    // snapshot or its attributes are invalid. Malformed XML raises
    // engine::XmlException, a value that does not read (a cell that is not
    // two numbers, say) game::ContentError, each naming the source and line.
    static std::shared_ptr<SceneSnapshot> ReadFromText(std::string_view text,
                                                       std::string_view sourceName = {});
    // ReadFromText of the asset's text, with the same errors.
    static std::shared_ptr<SceneSnapshot> LoadFromTextAsset(engine::TextAsset& asset);

    // The backup path of a save path.
    static std::string BackupPathOf(std::string_view path);

    // ---- Applying ------------------------------------------------------------

    // The records whose node id resolves through the resolver (each record's
    // resolver is set first), in list order.
    NodeList ResolvedNodes(ContentElement* resolver) const;
    // The definition FocusedId names; null when it names none.
    NodeDefinition* ResolveFocused(ContentElement* resolver) const;
    SceneMode GetMode() const { return Mode; }

    // The mode's text, and the mode of a text (only the four names).
    static std::string_view ModeName(SceneMode mode);
    static bool TryParseMode(std::string_view text, SceneMode& mode);

private:
    // Whether the text verifies, reads and passes the test (any line the
    // read logs names the source).
    static bool IsUsable(std::string_view text, std::string_view sourceName,
                         const Acceptance& accept);

    // While reading: whether the root's attributes were valid.
    bool attributesRead_ = false;
};

}  // namespace game
