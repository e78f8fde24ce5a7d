// A picture cut from a texture: a rectangle in texture pixels counted from
// the bottom-left corner, a pivot and the pixels per world unit. UI images
// draw the rectangle stretched over their own; their texture coordinates are
// the rectangle divided by the texture's size at creation.
#pragma once

#include "engine/Bounds.h"
#include "engine/Object.h"
#include "engine/Rect.h"
#include "engine/Texture2D.h"
#include "engine/Vector2.h"
#include "engine/Vector4.h"

namespace engine {

class Sprite final : public Object {
public:
    // A sprite showing rect of texture. pivot is normalised (0..1 over the
    // rectangle, not clamped). Without a live texture, with a rectangle that
    // is empty, not a number or not inside the texture, or with pixels per
    // unit not above 0, no sprite is made: null, with one error line.
    static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                          float pixelsPerUnit = 100.0f);

    // Use Sprite::Create; public for Object::New.
    Sprite(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector2 textureSize);

    // Null once the texture was destroyed (an unloaded texture stays: it is
    // read again when used).
    Texture2D* texture() const { return texture_.Get(); }
    // In texture pixels, from the bottom-left corner.
    Rect rect() const { return rect_; }
    // The same rectangle (every sprite here is a full-rectangle sprite).
    Rect textureRect() const { return rect_; }
    // The pivot in pixels from the rectangle's bottom-left corner, as the
    // engine reports it; normalizedPivot() is the value given to Create.
    Vector2 pivot() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
    Vector2 normalizedPivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // The rectangle in texture coordinates (0..1 over the texture).
    Rect uvRect() const { return uvRect_; }
    // (xMin, yMin, xMax, yMax) of uvRect, the corners a UI quad uses.
    Vector4 outerUV() const { return {uvRect_.xMin(), uvRect_.yMin(), uvRect_.xMax(), uvRect_.yMax()}; }
    // The sprite in world units around its pivot.
    Bounds bounds() const;

private:
    Ref<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
    Rect uvRect_;
};

}  // namespace engine
