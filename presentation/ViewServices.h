// What the views need from the shell above them: the two view materials, the
// blur shader of the nested-view cameras, the sprite drawn for a record
// without one, and the screen overlay effect. The shell installs its
// implementation at start-up (the game manager, as the instance); until then,
// and once it is uninstalled, every accessor gives none. The property ids of
// the tint and of the mask texture the views write on their materials are
// fixed here, so the shell and the renderer read the same names.
// Main thread only.
#pragma once

#include "engine/Material.h"
#include "engine/Shader.h"
#include "engine/Sprite.h"

namespace game {

class ScreenOverlayEffect;

class IViewServices {
public:
    virtual ~IViewServices() = default;
    // Copied for every mesh item's canvas renderer (a flat colour).
    virtual engine::Material* ViewMaterialA() const = 0;
    // Copied for every sprite, shape and nested image (tint and mask texture).
    virtual engine::Material* ViewMaterialB() const = 0;
    virtual engine::Shader* ViewCameraSetting() const = 0;
    virtual engine::Sprite* DefaultSprite() const = 0;
    virtual ScreenOverlayEffect* OverlayEffect() const = 0;
};

namespace ViewServices {

// Null uninstalls. The services must outlive their installation.
void Install(IViewServices* services);
IViewServices* Installed();

engine::Material* ViewMaterialA();
engine::Material* ViewMaterialB();
engine::Shader* ViewCameraSetting();
engine::Sprite* DefaultSprite();
ScreenOverlayEffect* OverlayEffect();

// "_Tint": the colour a view item is drawn toward, its alpha the strength
// (opaque black makes a shadow, (0, 0, 0, 0) leaves the item as it is).
int ColorPropertyId();
// "_MaskTex": a texture whose alpha multiplies the item's.
int MaskTexturePropertyId();

}  // namespace ViewServices

}  // namespace game
