// The most common leaf drawable: sprite frames of the sprite sheets, drawn in
// the drawable's rectangle. Its frame list names each frame by its resource
// name; the sheets' index finds it.
//
//   <sprite-list id="door" format="1" alignment="None" draw-mode="Sprite"
//                anchor="0;0" offset-units="0;0" offset-pixels="0;0" batched="true">
//     <frames>
//       <frame-list revision="1" size="350;350">
//         <sprites><sprite frame="art/sprites/hall/door.png" normalized="false"/></sprites>
//       </frame-list>
//     </frames>
//   </sprite-list>
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "content/DrawableElement.h"
#include "content/SpriteFrameList.h"

namespace game {

namespace SpriteListVocabulary {
// Required; a setting content tools keep with the list (customarily true).
// The game does not read its value.
inline constexpr std::string_view BatchedAttribute = "batched";
inline constexpr std::string_view FramesList = "frames";
}  // namespace SpriteListVocabulary

class SpriteListDrawable : public DrawableElement {
public:
    SpriteListDrawable();
    ~SpriteListDrawable() override;

    std::string_view GetElementName() const override { return DrawableVocabulary::SpriteListElementName; }
    // The base attributes, then batched (required).
    bool ParseAttributes(Attributes& attributes) override;
    // The base children, then the frames list: its first frame list is kept.
    bool ReadChild(engine::XmlReader& reader) override;

    // Null when the content gave no frame list.
    SpriteFrameList* GetFrameList() const { return frames_.get(); }
    bool IsBatched() const { return batched_; }

    // A tinted list is never timed; otherwise one with nothing to show is
    // (so that it is played over its duration rather than shown at once).
    bool IsTimed() override;
    bool IsStatic() override { return false; }
    int GetDrawMode() override { return 1; }
    // The frames the list finds; none without a frame list.
    const std::vector<SpriteFrame::Ptr>& GetFrames() override;
    // The frame list's records under the transform scaled into the
    // drawable's rectangle; nothing without a frame list.
    DrawRecordList* BuildDrawRecords(bool collecting, const engine::Matrix4x4& transform, float eased, float c1,
                                     float c2) override;

private:
    bool batched_ = true;
    std::shared_ptr<SpriteFrameList> frames_;
};

}  // namespace game
