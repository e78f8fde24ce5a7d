// What content placed in the scene takes its transform from: a view matrix,
// the bounds the matrix maps, and a scale. Transform elements provide one;
// content without a transform of its own falls back on
// ContentRootDefaults::Root().
#pragma once

#include "foundation/RectD.h"
#include "foundation/ViewMatrix.h"

namespace game {

class ITransformSource {
public:
    virtual ~ITransformSource() = default;
    virtual ViewMatrix GetMatrix() const = 0;
    virtual RectD GetBounds() const = 0;
    virtual double GetScale() const = 0;
};

}  // namespace game
