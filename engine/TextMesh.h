// The legacy 3D text component: the shared legacy text settings (LegacyText)
// and a character size.
#pragma once

#include "engine/Component.h"
#include "engine/LegacyText.h"

namespace engine {

class TextMesh final : public LegacyText<Component> {
public:
    TextMesh() = default;
    TextMesh(const TextMesh& other) = default;

    float characterSize() const { return characterSize_; }
    void set_characterSize(float size) { characterSize_ = size; }

protected:
    Component* CreateClone() const override { return Object::New<TextMesh>(*this); }

private:
    float characterSize_ = 1.0f;
};

}  // namespace engine
