// The legacy screen-text component: the shared legacy text settings
// (LegacyText) drawn on the screen in the overlay pass, over what the cameras
// drew and under the overlay canvases. Its object's position gives the anchor
// point in viewport units of the screen (x and y from 0 to 1, origin at the
// lower-left corner), moved by the pixel offset; glyphs are drawn at their
// font size, one screen pixel a pixel. Lines line up at the left; texts of
// greater z are drawn over those of smaller z. Drawn while its object is
// active and it is enabled.
#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/LegacyText.h"
#include "engine/Vector2.h"

namespace engine {

class GUIText final : public LegacyText<Behaviour> {
public:
    GUIText() = default;
    GUIText(const GUIText& other) : LegacyText<Behaviour>(other), pixelOffset_(other.pixelOffset_) {}
    ~GUIText() override;

    Vector2 pixelOffset() const { return pixelOffset_; }
    void set_pixelOffset(Vector2 offset) { pixelOffset_ = offset; }

    // Lays the text out when it changed; true when the font's atlas grew.
    bool UpdateLayout() { return LegacyText::UpdateLayout(TextAlignment::Left, 1.0f); }

    // Every enabled GUI text on an active object, in the order they became so.
    static const std::vector<GUIText*>& allGuiTexts();

protected:
    Component* CreateClone() const override { return Object::New<GUIText>(*this); }
    void HandleActivation() override { UpdateRegistration(); }
    void HandleDeactivation() override { UpdateRegistration(); }
    void HandleEnabledChanged() override { UpdateRegistration(); }
    void OnDestroyObject() override;

private:
    void UpdateRegistration();

    Vector2 pixelOffset_;
    bool registered_ = false;
};

}  // namespace engine
