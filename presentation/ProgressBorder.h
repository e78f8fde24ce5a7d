// A border along a rectangle that grows with a value from 0 to 100, 25 units
// per side: side 0 runs along the bottom from the lower-left corner, then
// the right side, the top and the left. Each drawn side is a band as wide as
// that side's inset, with one-unit line segments. Nothing is drawn until
// Build adds the border to a UI mesh. The board graphic draws one around the
// board; a panel frame below 100 % fill draws one in place of the frame.
#pragma once

#include "engine/Color.h"
#include "engine/Rect.h"
#include "engine/VertexHelper.h"
#include "presentation/IntInsets.h"

namespace game {

class ProgressBorder {
public:
    ProgressBorder() = default;

    void SetValue(float value) { m_value = value; }
    void SetRect(engine::Rect rect) { m_rect = rect; }
    void SetInsets(IntInsets insets) { m_insets = insets; }
    // The colour of the bands.
    void SetColor(engine::Color color) { m_fillColor = color; }
    // The colour of the line segments.
    void SetBackColor(engine::Color color) { m_lineColor = color; }

    float GetValue() const { return m_value; }
    engine::Rect GetRect() const { return m_rect; }
    IntInsets GetInsets() const { return m_insets; }
    engine::Color GetColor() const { return m_fillColor; }
    engine::Color GetBackColor() const { return m_lineColor; }

    // Adds the border's quads for the current value to vh (vh is not
    // cleared). The callers pass a scale of 1, which the border does not
    // use.
    void Build(engine::VertexHelper& vh, float scale = 1.0f) const;

private:
    float m_value = 0.0f;
    engine::Rect m_rect{0.0f, 0.0f, 100.0f, 100.0f};
    IntInsets m_insets;
    engine::Color m_fillColor = engine::Color::white();
    engine::Color m_lineColor = engine::Color::clear();
};

}  // namespace game
