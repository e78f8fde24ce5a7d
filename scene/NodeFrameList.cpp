/*
 * Keeps a lift value within 0..count and turns it into a rectangle: the value is rounded up to a
 * frame number, and that frame's sprite gives the size. Handles are made on first use, so asking
 * for a rectangle can allocate one.
 */
#include "scene/NodeFrameList.h"

#include <cmath>
#include <limits>

#include "content/DocumentElement.h"
#include "engine/FloatConvert.h"
#include "foundation/MathUtil.h"
#include "scene/SceneNode.h"

namespace game {

NodeFrameList::NodeFrameList(SceneNode& node, int count, bool createAll)
    : node_(node), defaultSize_(DocumentElement::ViewSizeVector), count_(count < 0 ? 0 : count) {
    frames_.resize(static_cast<std::size_t>(count_));
    if (createAll) {
        for (int i = 1; i <= count_; ++i) GetFrame(i);
    }
}

SpriteHandle& NodeFrameList::GetFrame(int index) {
    // Shared by every list without frames, so what one caller puts into it the others see.
    static SpriteHandle none;
    if (count_ == 0) return none;
    // With a count of 4, index 0 gives slot 0 and index 9 gives slot 3.
    const auto slot = static_cast<std::size_t>(MathUtil::Clamp(index, 1, count_) - 1);
    if (frames_[slot] == nullptr) frames_[slot] = std::make_unique<SpriteHandle>();
    return *frames_[slot];
}

float NodeFrameList::SetValue(float value) {
    value_ = MathUtil::Clamp(value, 0.0f, static_cast<float>(count_));
    return value_;
}

engine::Rect NodeFrameList::GetFrameRect(int x, int y) {
    // A value of 2.1 uses frame 3.
    return GetFrameRectAt(engine::TruncToInt(std::ceil(value_)), x, y);
}

engine::Rect NodeFrameList::GetFrameRectAt(int frame, int x, int y) {
    if (frame == 0) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan, nan, nan};
    }
    engine::Vector2 scale{1.0f, 1.0f};
    const engine::Rect view = node_.GetViewRect();
    // A view that differs from the default in width alone keeps scale 1 on both axes.
    if (view.width != defaultSize_.x && view.height != defaultSize_.y) {
        scale = {view.width / defaultSize_.x, view.height / defaultSize_.y};
    }
    const SpriteHandle& sprite = GetFrame(frame);
    const float width = static_cast<float>(engine::TruncToInt(scale.x * sprite.Width()));
    const float height = static_cast<float>(engine::TruncToInt(scale.y * sprite.Height()));
    return {static_cast<float>(x + frame), static_cast<float>(y + frame), width, height};
}

}  // namespace game
