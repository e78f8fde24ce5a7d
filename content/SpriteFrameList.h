// The sprites of a sprite list and the size they were laid out for. Not a
// content element; the sprite list reads it from its frames child.
//
//   <frame-list revision="1" size="350;350">
//     <sprites>
//       <sprite frame="art/sprites/hall/door.png" normalized="false"/>
//     </sprites>
//   </frame-list>
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/SpriteFrame.h"
#include "content/SpriteFrameRef.h"
#include "content/XmlContentReader.h"
#include "drawing/DrawRecord.h"
#include "engine/Matrix4x4.h"
#include "engine/Vector2.h"

namespace game {

namespace SpriteFrameListVocabulary {
inline constexpr std::string_view Element = "frame-list";
// Required and kept by content tools; the game does not read its value.
inline constexpr std::string_view RevisionAttribute = "revision";
inline constexpr std::string_view SizeAttribute = "size";
inline constexpr std::string_view SpritesList = "sprites";
}  // namespace SpriteFrameListVocabulary

class SpriteFrameList : public XmlContentReader {
public:
    using Items = std::vector<std::shared_ptr<SpriteFrameRef>>;

    SpriteFrameList();
    ~SpriteFrameList() override;

    std::string_view GetElementName() const override { return SpriteFrameListVocabulary::Element; }
    // revision (read and let go) and size, both required.
    bool ParseAttributes(Attributes& attributes) override;
    // Comments, and the sprites list, which replaces the items; any other
    // child is refused, a node that is not an element also logged.
    bool ReadChild(engine::XmlReader& reader) override;

    const Items& GetItems() const { return items_; }
    engine::Vector2 GetSize() const { return size_; }
    // True when no item finds its frame (and for no items).
    bool HasNoFrames();
    // The items whose own name is exactly that name.
    std::vector<SpriteFrameRef*> ItemsNamed(std::string_view name) const;
    // The largest width and the largest height over the items' bounds that
    // are not empty; (0, 0) for none.
    engine::Vector2 MaxSize();
    // The frames the items find, in item order, without the missing ones.
    // The list is the frame list's own, refilled at each call.
    const std::vector<SpriteFrame::Ptr>& GetFrames();
    // No frame found, or a zero largest width or height: nothing to show.
    bool IsBlank();
    // One record per item under the transform, each with the list's size as
    // its reference size.
    DrawRecordList* BuildRecords(const engine::Matrix4x4& transform);

private:
    Items items_;
    engine::Vector2 size_;
    std::vector<SpriteFrame::Ptr> frames_;
};

}  // namespace game
