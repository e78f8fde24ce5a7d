// A sprite-sheet index: frame name to SpriteFrame, read from the XML index of
// one or more sheets. Each page of a sheet names its texture by the sheet
// path, the path separator and the page number; each frame element there
// becomes a frame on that texture:
//
//   <sheet>
//     <page number="0">
//       <frame name="door\open" x="0" y="0" width="64" height="64"
//              offset-x="0" offset-y="0" source-width="64" source-height="64"/>
//     </page>
//   </sheet>
//
// Lookups hand out the frame and touch it, which keeps its texture loaded.
// The first lookup of a name the table does not hold gives the default frame
// (with one log line); later lookups of that name give none, silently. Main
// thread only.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "content/SpriteFrame.h"
#include "engine/OrderedDictionary.h"

namespace game {

namespace FrameTableVocabulary {
inline constexpr std::string_view RootElement = "sheet";
inline constexpr std::string_view PageElement = "page";
inline constexpr std::string_view FrameElement = "frame";
// Decimal, optional; a page without one is page -1.
inline constexpr std::string_view PageNumberAttribute = "number";
// The frame's other attributes are the ones SpriteFrame reads.
inline constexpr std::string_view FrameNameAttribute = SpriteFrameVocabulary::NameAttribute;
// The name of the default frame, which covers the default sprite's texture.
inline constexpr std::string_view DefaultFrameName = "default-frame";
}  // namespace FrameTableVocabulary

class FrameTable {
public:
    FrameTable() = default;
    FrameTable(const FrameTable&) = delete;
    FrameTable& operator=(const FrameTable&) = delete;

    // Reads one index document, under the fixed reading culture, adding its
    // frames; sheetPath names the page textures and, in messages, the
    // document. Misplaced elements, stray nodes and frames without a name
    // are logged and skipped. A frame name the table already holds, a
    // malformed number (ContentError, with the document and line) and
    // malformed XML (XmlException) end the parse; the frames read before stay.
    void Parse(std::string text, std::string_view sheetPath);

    // The frame of the name, touched (its texture loaded through the cache
    // and its use stamped); see the class comment for a name the table does
    // not hold.
    SpriteFrame::Ptr Get(std::string_view name);

    // The process's default frame, made on first need from the game
    // manager's default sprite; none while there is none (asked again next
    // time).
    static SpriteFrame::Ptr DefaultFrame();

    int Count() const { return frames_.Count(); }
    bool Contains(std::string_view name) const { return frames_.ContainsKey(name); }
    // The frames in the order they were read.
    const engine::OrderedDictionary<std::string, SpriteFrame::Ptr>& Frames() const { return frames_; }

    // A hook with no effect.
    void OnLoaded() {}

private:
    engine::OrderedDictionary<std::string, SpriteFrame::Ptr> frames_;
    // Names asked for and not found. Kept apart from the frames, so that a
    // sheet read later may still bring a frame of such a name.
    std::unordered_set<std::string, engine::TransparentStringHash, std::equal_to<>> misses_;
};

}  // namespace game
