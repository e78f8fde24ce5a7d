// The legacy 3D text component: the shared legacy text settings
// (LegacyText) drawn in the world through every camera that sees its object,
// after the camera's canvases, the farthest first. A pixel of the font size
// is a tenth of characterSize in the object's own units, in its x-y plane
// (x right, y up) with the anchor point at its origin; its transform places,
// turns and scales it. The anchor says which point of the text block sits at
// the origin, the alignment how its lines line up, lineSpacing how far apart
// they are (times the font's line height). Drawn while its object is active;
// a text any corner of which lies outside a camera's near and far planes is
// left out of that camera's picture.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/LegacyText.h"

namespace engine {

class TextMesh final : public LegacyText<Component> {
public:
    TextMesh() = default;
    TextMesh(const TextMesh& other)
        : LegacyText<Component>(other),
          characterSize_(other.characterSize_),
          lineSpacing_(other.lineSpacing_),
          alignment_(other.alignment_) {}
    ~TextMesh() override;

    float characterSize() const { return characterSize_; }
    void set_characterSize(float size) { characterSize_ = size; }
    float lineSpacing() const { return lineSpacing_; }
    void set_lineSpacing(float spacing) { lineSpacing_ = spacing; }
    TextAlignment alignment() const { return alignment_; }
    void set_alignment(TextAlignment alignment) { alignment_ = alignment; }

    // Lays the text out when it changed; true when the font's atlas grew.
    bool UpdateLayout() { return LegacyText::UpdateLayout(alignment_, lineSpacing_); }

    // Every text mesh on an active object, in the order they became so.
    static const std::vector<TextMesh*>& allTextMeshes();

protected:
    Component* CreateClone() const override { return Object::New<TextMesh>(*this); }
    void HandleActivation() override { UpdateRegistration(); }
    void HandleDeactivation() override { UpdateRegistration(); }
    void OnDestroyObject() override;

private:
    void UpdateRegistration();

    float characterSize_ = 1.0f;
    float lineSpacing_ = 1.0f;
    TextAlignment alignment_ = TextAlignment::Left;
    bool registered_ = false;
};

}  // namespace engine
