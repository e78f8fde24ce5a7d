// The shell's view services for presentation tests: the two view materials,
// the blur shader and a default sprite, installed for one test.
#pragma once

#include "engine/Material.h"
#include "engine/Shader.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "presentation/ScreenOverlayEffect.h"
#include "presentation/ViewServices.h"

namespace game {

// ViewServices is given this object's address, so it must stay alive until Uninstall. The material
// and sprite getters return null before Install.
class ViewServicesStandIn final : public IViewServices {
public:
    // Needs a running engine to create its objects. It registers itself last, so whoever finds the
    // services finds them filled.
    void Install() {
        materialA = engine::Object::New<engine::Material>(engine::Shader::Find("Unlit/Color"));
        materialB = engine::Object::New<engine::Material>(engine::Shader::Find("UI/Tint and Mask"));
        auto* texture = engine::Object::New<engine::Texture2D>(4, 4);
        texture->set_name("default texture");
        defaultSprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 4, 4));
        ViewServices::Install(this);
    }
    void Uninstall() {
        // Clears the slot only while this object holds it; services installed by someone else
        // since then stay, and a second call does nothing.
        if (ViewServices::Installed() == this) ViewServices::Install(nullptr);
    }

    engine::Material* ViewMaterialA() const override { return materialA; }
    engine::Material* ViewMaterialB() const override { return materialB; }
    engine::Shader* ViewCameraSetting() const override { return engine::Shader::Find("Hidden/Blur"); }
    engine::Sprite* DefaultSprite() const override { return defaultSprite; }
    ScreenOverlayEffect* OverlayEffect() const override { return overlay; }

    engine::Material* materialA = nullptr;
    engine::Material* materialB = nullptr;
    engine::Sprite* defaultSprite = nullptr;
    // Install leaves this null, so OverlayEffect returns null unless a test assigns an effect.
    ScreenOverlayEffect* overlay = nullptr;
};

}  // namespace game
