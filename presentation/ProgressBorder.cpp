/*
 * Walks the sides counter-clockwise, adding whole sides up to the value and then one partial side.
 * Corner k starts side k, and the in and out tables hold that side's inward inset and outward unit
 * vector.
 */
#include "presentation/ProgressBorder.h"

#include <cmath>

#include "presentation/UiQuadBuilder.h"

namespace game {

using engine::Vector2;

void ProgressBorder::Build(engine::VertexHelper& vh, float scale) const {
    (void)scale;
    const engine::Rect& r = m_rect;
    const Vector2 corner[4] = {
        {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    const Vector2 in[4] = {{0.0f, static_cast<float>(m_insets.bottom)},
                           {-static_cast<float>(m_insets.right), 0.0f},
                           {0.0f, -static_cast<float>(m_insets.top)},
                           {static_cast<float>(m_insets.left), 0.0f}};
    const Vector2 out[4] = {{0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}};

    // Value 60 gives full 2 and frac 0.4: sides 0 and 1 whole, side 2 at 40 %. Value 100 gives
    // full 4, so the loop ends after four whole sides with no partial one.
    const int full = static_cast<int>(m_value) / 25;
    const float frac = std::fmod(m_value, 25.0f) / 25.0f;

    for (int k = 0; k <= full && k < 4; ++k) {
        const int p = (k + 3) % 4;
        const int q = (k + 1) % 4;
        // A band covers its starting corner and stops short of the next side's inset, so
        // neighbours do not overlap. With frac 0 the partial side is just that corner block.
        const Vector2 start = corner[k] + in[p];
        Vector2 end = corner[q] + in[q];
        if (k == full)
            end = start + (end - start) * frac;

        UiQuadBuilder::AddQuadPoints(vh, end, corner[k], corner[k] + in[k], end + in[k],
                                     m_fillColor);
        UiQuadBuilder::AddSegmentQuad(vh, corner[k] + in[k], corner[k], m_lineColor, out[k]);
        UiQuadBuilder::AddSegmentQuad(vh, corner[k], end, m_lineColor, out[q]);
        // Below 100 the left side has not come down to this corner, so the inner line starts at
        // the outer edge.
        if (k == 0 && m_value < 100.0f) {
            UiQuadBuilder::AddSegmentQuad(vh, corner[0] + in[0], end + in[0], m_lineColor, out[2]);
        } else {
            UiQuadBuilder::AddSegmentQuad(vh, start + in[k], end + in[k], m_lineColor,
                                          out[(k + 2) % 4]);
        }
        if (k == full)
            UiQuadBuilder::AddSegmentQuad(vh, end + in[k], end, m_lineColor, out[p]);
    }
}

}  // namespace game
