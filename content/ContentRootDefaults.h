// The transform source of last resort: content without a transform of its
// own is placed by ContentRootDefaults::Root(), the identity over the unit
// square. A moving hotspot keeps an instance of its own and updates it as it
// moves.
#pragma once

#include "content/ITransformSource.h"
#include "foundation/RectD.h"
#include "foundation/ViewMatrix.h"

namespace game {

class ContentRootDefaults : public ITransformSource {
public:
    // The identity over DefaultRects::Content.
    ContentRootDefaults();
    ContentRootDefaults(const ViewMatrix& matrix, const RectD& bounds);

    // One instance for the process: the identity over DefaultRects::Unit.
    // Main thread only.
    static ContentRootDefaults& Root();

    ViewMatrix GetMatrix() const override { return matrix_; }
    void SetMatrix(const ViewMatrix& matrix) { matrix_ = matrix; }
    RectD GetBounds() const override { return bounds_; }
    void SetBounds(const RectD& bounds) { bounds_ = bounds; }
    // Always 1.
    double GetScale() const override { return 1.0; }

private:
    ViewMatrix matrix_ = ViewMatrix::Invalid();
    RectD bounds_ = RectD::Empty;
};

}  // namespace game
