// The legacy screen-text component: the shared legacy text settings
// (LegacyText) and a pixel offset.
#pragma once

#include "engine/Behaviour.h"
#include "engine/LegacyText.h"
#include "engine/Vector2.h"

namespace engine {

class GUIText final : public LegacyText<Behaviour> {
public:
    GUIText() = default;
    GUIText(const GUIText& other) = default;

    Vector2 pixelOffset() const { return pixelOffset_; }
    void set_pixelOffset(Vector2 offset) { pixelOffset_ = offset; }

protected:
    Component* CreateClone() const override { return Object::New<GUIText>(*this); }

private:
    Vector2 pixelOffset_;
};

}  // namespace engine
