/*
 * Builds the mesh of a rectangular frame whose sides can be hidden one by one. The setters store
 * state and, apart from the focus point's, mark the graphic dirty; the geometry is worked out
 * later, when OnPopulateMesh hands over to BuildInto. There the rounded fill picks one of two
 * looks: the progress border below 100, the full frame from 100 on. Both ask IsVisible which sides
 * are closed, but each chooses its colour in its own way.
 */
#include "presentation/FrameGraphic.h"

#include <algorithm>
#include <cmath>

#include "foundation/TuningValues.h"
#include "presentation/IntInsets.h"
#include "presentation/UiQuadBuilder.h"

namespace game {

using engine::Color;
using engine::Rect;
using engine::Vector2;

namespace {
// Side numbers as IsVisible takes them. HideSide, MarkSide and their opposites store the number
// they are given without checking its range.
constexpr int kTop = 0;
constexpr int kBottom = 1;
constexpr int kRight = 2;
constexpr int kLeft = 3;
// The width of the progress border's bands on the closed sides.
constexpr int kBorderInset = 7;
}  // namespace

FrameGraphic::FrameGraphic() {
    m_progressBorder.SetValue(100.0f);
    m_progressBorder.SetBackColor(LineColor);
    // The frame never takes pointer hits.
    set_raycastTarget(false);
}

void FrameGraphic::HideSide(int side) {
    m_hiddenSides.insert(side);
    SetAllDirty();
}

void FrameGraphic::ShowSide(int side) {
    // Hidden and marked sides are kept apart, so showing a side leaves its mark as it was.
    m_hiddenSides.erase(side);
    SetAllDirty();
}

void FrameGraphic::MarkSide(int side) {
    m_markedSides.insert(side);
    SetAllDirty();
}

void FrameGraphic::UnmarkSide(int side) {
    m_markedSides.erase(side);
    SetAllDirty();
}

void FrameGraphic::SetReferenceSize(Vector2 size) {
    m_referenceSize = size;
    SetAllDirty();
}

void FrameGraphic::SetBoardPosition(Vector2 position, bool inCell, bool flag) {
    m_boardPosition = CellCoord(position.x, position.y);
    m_inCell = inCell;
    m_positionFlag = flag;
    SetAllDirty();
}

void FrameGraphic::SetHighlight(float highlight) {
    m_highlight = highlight;
    SetAllDirty();
}

void FrameGraphic::SetAccentEnabled(bool enabled) {
    m_accentEnabled = enabled;
    SetAllDirty();
}

void FrameGraphic::SetAccent(bool accent) {
    m_accent = accent;
    SetAllDirty();
}

void FrameGraphic::SetNodeFlag4(bool value) {
    m_nodeFlag4 = value;
    SetAllDirty();
}

void FrameGraphic::SetNodeFlag5(bool value) {
    m_nodeFlag5 = value;
    SetAllDirty();
}

void FrameGraphic::SetNodeFlag6(bool value) {
    m_nodeFlag6 = value;
    SetAllDirty();
}

void FrameGraphic::SetFill(float percent) {
    // The rounded value only picks the look, while the border gets the exact one. 99.2 becomes 100
    // and already draws the full frame; 98.6 becomes 99 and draws the border at 98.6.
    m_fill = std::ceil(percent);
    m_progressBorder.SetValue(percent);
    SetAllDirty();
}

// Asks for no rebuild, unlike the other setters: neither BuildFrame nor BuildProgressBorder uses
// the focus point directly.
void FrameGraphic::SetFocusPoint(float x, float y) {
    if (x == m_focusPoint.x && y == m_focusPoint.y)
        return;
    m_focusPoint = Vector2(x, y);
}

Color FrameGraphic::FrameColor() const {
    // The accent needs both flags. With dimming on, a highlight of 0 gives DimColor and 1 the full
    // colour; with dimming off the highlight has no effect.
    Color c = m_accent && m_accentEnabled ? AccentColor : BaseColor;
    if (TuningValues::FrameDimming)
        c = Color::Lerp(DimColor, c, m_highlight);
    return c;
}

int FrameGraphic::Thickness(float referenceWidth) {
    // Rounds up to whole units with a floor of 4: a product of 6.2 gives 7, while 2.5 gives 3 and
    // is raised to 4. A zero reference width also gives 4.
    return std::max(static_cast<int>(std::ceil(ThicknessFactor * referenceWidth)), 4);
}

void FrameGraphic::OnPopulateMesh(engine::VertexHelper& vh) {
    BuildInto(vh, *this, *rectTransform());
}

// Draws source's state into the rectangle of target, which need not be source's own. Source is not
// const because the progress border is reconfigured on the way.
void FrameGraphic::BuildInto(engine::VertexHelper& vh, FrameGraphic& source,
                             const engine::RectTransform& target) {
    vh.Clear();
    const Rect r = target.rect();
    if (source.m_fill >= 100.0f) {
        source.BuildFrame(vh, r);
    } else {
        source.BuildProgressBorder(vh, r);
    }
}

void FrameGraphic::BuildProgressBorder(engine::VertexHelper& vh, Rect r) {
    // Rectangle, colour and insets are set again on every build, since the previous one may have
    // been for another target. Only the value carries over, from SetFill.
    m_progressBorder.SetRect(r);
    // Neither the enabled flag nor the highlight applies to the border.
    m_progressBorder.SetColor(m_accent ? AccentColor : BaseColor);
    // The insets go in as top, left, bottom, right, which is not the order of the side numbers. An
    // open side gets 0.
    m_progressBorder.SetInsets(
        IntInsets(IsVisible(kTop) ? kBorderInset : 0, IsVisible(kLeft) ? kBorderInset : 0,
                  IsVisible(kBottom) ? kBorderInset : 0, IsVisible(kRight) ? kBorderInset : 0));
    m_progressBorder.Build(vh, 1.0f);
}

void FrameGraphic::BuildFrame(engine::VertexHelper& vh, Rect r) const {
    // Whole units, truncated toward zero.
    const int x0 = static_cast<int>(r.x);
    const int y0 = static_cast<int>(r.y);
    // The far edges are summed from the truncated origin, not from r.x. For x = -10.6 and width
    // 21.2, X is -10, W is 21 and xR is 11, so the bands meet the right edge.
    const float X = static_cast<float>(x0);
    const float Y = static_cast<float>(y0);
    const float yT = static_cast<float>(static_cast<int>(r.height + Y));
    const float xR = static_cast<float>(static_cast<int>(r.width + X));
    const float W = static_cast<float>(static_cast<int>(r.width));
    const float H = static_cast<float>(static_cast<int>(r.height));
    // The thickness follows the reference size, not the rectangle being filled, so it stays the
    // same for targets of different sizes.
    const float t = static_cast<float>(Thickness(m_referenceSize.x));

    const bool top = IsVisible(kTop);
    const bool bottom = IsVisible(kBottom);
    const bool right = IsVisible(kRight);
    const bool left = IsVisible(kLeft);
    const Color c = FrameColor();

    // Side bands; they overlap in the corners.
    if (top)
        UiQuadBuilder::AddRect(vh, {X, yT - t, W, t}, c);
    if (bottom)
        UiQuadBuilder::AddRect(vh, {X, Y, W, t}, c);
    if (right)
        UiQuadBuilder::AddRect(vh, {xR - t, Y, t, H}, c);
    if (left)
        UiQuadBuilder::AddRect(vh, {X, Y, t, H}, c);

    // Outer edge lines.
    if (top)
        UiQuadBuilder::AddSegmentQuad(vh, {X, yT}, {xR, yT}, LineColor, {0.0f, -1.0f});
    // The last argument of these calls is a direction pointing from the edge into the frame: up
    // from the bottom, left from the right side.
    if (bottom)
        UiQuadBuilder::AddSegmentQuad(vh, {X, Y}, {xR, Y}, LineColor, {0.0f, 1.0f});
    if (right)
        UiQuadBuilder::AddSegmentQuad(vh, {xR, Y}, {xR, yT}, LineColor, {-1.0f, 0.0f});
    if (left)
        UiQuadBuilder::AddSegmentQuad(vh, {X, Y}, {X, yT}, LineColor, {1.0f, 0.0f});

    // Inner outline, reaching the outer edge on the open sides.
    const float iT = top ? yT - t : yT;
    // In a frame from (0, 0) to (100, 50) with t = 4 and only the bottom open, the outline runs
    // from (4, 0) to (96, 46).
    const float iB = bottom ? static_cast<float>(y0) + t : static_cast<float>(y0);
    const float iR = right ? xR - t : xR;
    const float iL = left ? static_cast<float>(x0) + t : static_cast<float>(x0);
    UiQuadBuilder::AddOutline(vh, Rect::MinMaxRect(iL, iB, iR, iT), LineColor, 1.0f);

    // At most one bottom corner block, bottom-right first.
    if (!bottom && !right) {
        // With both sides open no band covers this corner, so a block fills it. For xR = 100, Y =
        // 0 and t = 4 it spans x 96 to 100 and y 0 to 4, with lines along x = 95 and y = 4 and a
        // one-unit stub at the outer corner.
        const Rect q{xR - t, Y, t, t};
        UiQuadBuilder::AddRect(vh, q, c);
        UiQuadBuilder::AddSegmentQuad(vh, {xR - 1.0f, Y}, {xR, Y}, LineColor, {0.0f, 1.0f});
        UiQuadBuilder::AddSegmentQuad(vh, {q.x - 1.0f, q.y + t}, {q.x + t, q.y + t}, LineColor,
                                      {0.0f, 1.0f});
        UiQuadBuilder::AddSegmentQuad(vh, {q.x - 1.0f, q.y}, {q.x - 1.0f, q.y + t}, LineColor,
                                      {1.0f, 0.0f});
    } else if (!bottom && !left) {
        // Reached with the right side closed, or not at all: if both are open, only the right
        // corner gets a block. The upright line starts on the block's inner edge, x0 + t, because
        // its direction leads away from the block.
        const Rect q{X, Y, t, t};
        UiQuadBuilder::AddRect(vh, q, c);
        UiQuadBuilder::AddSegmentQuad(vh, {X, Y}, {static_cast<float>(x0) + 1.0f, Y}, LineColor,
                                      {0.0f, 1.0f});
        UiQuadBuilder::AddSegmentQuad(vh, {q.x, q.y + t}, {q.x + t + 1.0f, q.y + t}, LineColor,
                                      {0.0f, 1.0f});
        UiQuadBuilder::AddSegmentQuad(vh, {q.x + t, q.y}, {q.x + t, q.y + t}, LineColor,
                                      {1.0f, 0.0f});
    }

    // At most one top corner block, top-right first.
    if (!top && !right) {
        // Chosen independently of the bottom block, so a frame with all sides open gets both
        // right-hand blocks. The horizontal lines sit one unit lower than the edges they mark
        // because their direction points up: with yT = 50 and t = 4 they lie at 49 and 45.
        const Rect q{xR - t, yT - t, t, t};
        UiQuadBuilder::AddRect(vh, q, c);
        UiQuadBuilder::AddSegmentQuad(vh, {xR - 1.0f, yT - 1.0f}, {xR, yT - 1.0f}, LineColor,
                                      {0.0f, 1.0f});
        UiQuadBuilder::AddSegmentQuad(vh, {q.x - 1.0f, q.y - 1.0f}, {q.x + t, q.y - 1.0f},
                                      LineColor, {0.0f, 1.0f});
        UiQuadBuilder::AddSegmentQuad(vh, {q.x - 1.0f, q.y - 1.0f}, {q.x - 1.0f, q.y + t},
                                      LineColor, {1.0f, 0.0f});
    } else if (!top && !left) {
        // As at the bottom, the left corner is filled only while the right side is closed.
        const Rect q{X, yT - t, t, t};
        UiQuadBuilder::AddRect(vh, q, c);
        UiQuadBuilder::AddSegmentQuad(vh, {X, yT - 1.0f},
                                      {static_cast<float>(x0) + 1.0f, yT - 1.0f}, LineColor,
                                      {0.0f, 1.0f});
        UiQuadBuilder::AddSegmentQuad(vh, {q.x, q.y - 1.0f}, {q.x + t, q.y - 1.0f}, LineColor,
                                      {0.0f, 1.0f});
        UiQuadBuilder::AddSegmentQuad(vh, {q.x + t, q.y}, {q.x + t, q.y + t}, LineColor,
                                      {1.0f, 0.0f});
    }
}

}  // namespace game
