// Tiles the texture of the raw image on its object over the image at one
// texel per screen pixel: the image's texture rectangle spans as many
// repeats as the screen is texture-sizes wide and high. It fits at start-up
// and again whenever its rectangle changes size (a new screen size).
#pragma once

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/RawImage.h"

namespace game {

class ScreenFitter : public engine::MonoBehaviour {
public:
    ScreenFitter() = default;

    // Nothing without the raw image or its texture.
    void Fit();

protected:
    void Start() override;
    void OnRectTransformDimensionsChange() override { Fit(); }

private:
    engine::Ref<engine::RawImage> m_rawImage;
};

}  // namespace game
