/*
 * Validates a rectangle against its texture, then derives texture coordinates and world-space
 * bounds from it. Create tests the texture, the rectangle, and the scale with the pivot in that
 * order, and the first failure logs one line and returns null. The constructor and bounds() divide
 * without checks of their own, so they rely on those tests having passed.
 */
#include "engine/Sprite.h"

#include <cmath>
#include <string>

#include "engine/Debug.h"

namespace engine {
namespace {

bool Finite(float f) { return std::isfinite(f); }

std::string Describe(Rect r) { return r.ToString(); }

}  // namespace

// Texture coordinates are fixed here: a rectangle at (64, 0) of 32 x 32 in a 128 x 64 texture
// gives (0.5, 0, 0.25, 0.5).
Sprite::Sprite(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector2 textureSize)
    : texture_(texture),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit),
      uvRect_(rect.x / textureSize.x, rect.y / textureSize.y, rect.width / textureSize.x,
              rect.height / textureSize.y) {
    if (texture != nullptr) set_name(texture->name());
}

Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
    if (texture == nullptr || !texture->IsAlive()) {
        Debug::LogError("Sprite.Create: no texture to make a sprite of (rect " + Describe(rect) + ")");
        return nullptr;
    }
    const float w = static_cast<float>(texture->width());
    const float h = static_cast<float>(texture->height());
    // NaN makes every comparison below false, so it would slip through the range tests without
    // this one.
    const bool finite = Finite(rect.x) && Finite(rect.y) && Finite(rect.width) && Finite(rect.height);
    if (!finite || rect.width <= 0.0f || rect.height <= 0.0f || rect.x < 0.0f || rect.y < 0.0f ||
        rect.xMax() > w || rect.yMax() > h) {
        Debug::LogError("Sprite.Create: the rect " + Describe(rect) + " is not inside the texture \"" +
                        texture->name() + "\" (" + std::to_string(texture->width()) + " x " +
                        std::to_string(texture->height()) + ")");
        return nullptr;
    }
    // Written as a negation so that NaN is refused as well as zero and negatives.
    if (!(pixelsPerUnit > 0.0f) || !Finite(pixelsPerUnit) || !Finite(pivot.x) || !Finite(pivot.y)) {
        Debug::LogError("Sprite.Create: pixels per unit must be above 0 and the pivot a number (texture \"" +
                        texture->name() + "\")");
        return nullptr;
    }
    return Object::New<Sprite>(texture, rect, pivot, pixelsPerUnit, Vector2(w, h));
}

Bounds Sprite::bounds() const {
    const Vector3 size(rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_, 0.0f);
    // The pivot is the origin: 200 x 100 pixels at 100 per unit with pivot (0, 0) give size (2, 1)
    // and centre (1, 0.5).
    const Vector3 center((0.5f - pivot_.x) * size.x, (0.5f - pivot_.y) * size.y, 0.0f);
    return Bounds(center, size);
}

}  // namespace engine
