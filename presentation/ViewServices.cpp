/*
 * One pointer to the installed services stands behind all the accessors. They read it on each
 * call, so an Install takes effect at once.
 */
#include "presentation/ViewServices.h"

namespace game::ViewServices {
namespace {

// Returning a reference to the function's static lets Install assign through it, and the pointer
// is null before any first use.
IViewServices*& Current() {
    static IViewServices* services = nullptr;
    return services;
}

}  // namespace

void Install(IViewServices* services) { Current() = services; }
IViewServices* Installed() { return Current(); }

engine::Material* ViewMaterialA() { return Current() != nullptr ? Current()->ViewMaterialA() : nullptr; }
engine::Material* ViewMaterialB() { return Current() != nullptr ? Current()->ViewMaterialB() : nullptr; }
engine::Shader* ViewCameraSetting() { return Current() != nullptr ? Current()->ViewCameraSetting() : nullptr; }
engine::Sprite* DefaultSprite() { return Current() != nullptr ? Current()->DefaultSprite() : nullptr; }
ScreenOverlayEffect* OverlayEffect() { return Current() != nullptr ? Current()->OverlayEffect() : nullptr; }

// The id is looked up on the first call and kept; no installed services are needed.
int ColorPropertyId() {
    static const int id = engine::Shader::PropertyToID("_Tint");
    return id;
}

int MaskTexturePropertyId() {
    static const int id = engine::Shader::PropertyToID("_MaskTex");
    return id;
}

}  // namespace game::ViewServices
