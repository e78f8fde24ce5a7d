// A sprite handle placed at whole-pixel coordinates, with the rectangle it
// covers there.
#pragma once

#include <cstdint>
#include <optional>

#include "drawing/SpriteHandle.h"
#include "engine/FloatConvert.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "foundation/RectD.h"

namespace game {

class SpritePlacement {
public:
    // The handle is copied; null means none. The position is truncated
    // toward zero.
    SpritePlacement(const SpriteHandle* handle, engine::Vector2 position)
        : SpritePlacement(handle, engine::TruncToInt(position.x), engine::TruncToInt(position.y)) {}
    SpritePlacement(const SpriteHandle* handle, std::int32_t x, std::int32_t y) : x_(x), y_(y) {
        if (handle != nullptr) handle_ = *handle;
    }

    engine::Vector2 GetPosition() const { return {static_cast<float>(x_), static_cast<float>(y_)}; }
    // At the position with the sprite's size; (0, 0, 0, 0) without a handle.
    engine::Rect GetRect() const {
        if (!handle_) return {};
        return {static_cast<float>(x_), static_cast<float>(y_), handle_->Width(), handle_->Height()};
    }
    // The same; Empty without a handle.
    RectD GetBounds() const { return handle_ ? RectD::FromRect(GetRect()) : RectD::Empty; }
    const SpriteHandle* GetHandle() const { return handle_ ? &*handle_ : nullptr; }
    std::int32_t X() const { return x_; }
    std::int32_t Y() const { return y_; }

private:
    std::optional<SpriteHandle> handle_;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
};

}  // namespace game
