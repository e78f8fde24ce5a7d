// The frame of one panel's view: a band along each side in the frame colour,
// thin grey lines along the outer and inner edges of the bands, and small
// corner blocks where two neighbouring sides are left open. Sides are left
// open where the panel joins a neighbour, so that joined panels share one
// frame. The colour blends from a dim grey to the frame colour with the
// panel's highlight. Below 100 % fill a progress border is drawn instead;
// nothing in the game lowers the fill.
//
// Sides, in the graphic's local space (y up): 0 top, 1 bottom, 2 right,
// 3 left. Other indices may be stored; the mesh ignores them. Every vertex
// carries its own colour; the graphic's colour is not used. Every setter
// except SetFocusPoint marks the graphic dirty, so the mesh is rebuilt
// before the next draw.
#pragma once

#include <set>

#include "engine/Color.h"
#include "engine/Graphic.h"
#include "engine/RectTransform.h"
#include "engine/Vector2.h"
#include "engine/VertexHelper.h"
#include "foundation/CellCoord.h"
#include "presentation/ProgressBorder.h"

namespace game {

class FrameGraphic : public engine::Graphic {
public:
    static constexpr engine::Color AccentColor = engine::Color32(225, 245, 255, 255);
    static constexpr engine::Color BaseColor = engine::Color::white();
    static constexpr engine::Color LineColor{0.5f, 0.5f, 0.5f, 1.0f};
    // The tuning panel replaces it at any time; frames pick it up at their
    // next rebuild.
    static inline engine::Color DimColor{0.75f, 0.75f, 0.75f, 1.0f};
    static constexpr float ThicknessFactor = 0.02f;

    FrameGraphic();

    void HideSide(int side);
    void ShowSide(int side);
    void MarkSide(int side);
    void UnmarkSide(int side);
    const std::set<int>& GetHiddenSides() const { return m_hiddenSides; }
    const std::set<int>& GetMarkedSides() const { return m_markedSides; }

    // The panel's size in pixels; the band thickness follows its x.
    void SetReferenceSize(engine::Vector2 size);
    void SetBoardPosition(engine::Vector2 position, bool inCell, bool flag);
    // 0 dim, 1 the full frame colour (clamped when used).
    void SetHighlight(float highlight);
    void SetAccentEnabled(bool enabled);
    void SetAccent(bool accent);
    void SetNodeFlag4(bool value);
    void SetNodeFlag5(bool value);
    void SetNodeFlag6(bool value);
    // The fill is rounded up; the progress border gets the percent as it is.
    void SetFill(float percent);
    // Stored unless equal to the stored point (a NaN pair is always stored
    // again); the mesh does not change.
    void SetFocusPoint(float x, float y);

    // The accent colour while accent and accent-enabled are both set, else
    // white; dimmed by the highlight while the tuning flag asks for it.
    engine::Color FrameColor() const;

    // Clears vh and builds source's frame (or progress border) in target's
    // local rect: the mirror draws its source's frame into its own rect.
    static void BuildInto(engine::VertexHelper& vh, FrameGraphic& source,
                          const engine::RectTransform& target);

    engine::Vector2 GetReferenceSize() const { return m_referenceSize; }
    float GetHighlight() const { return m_highlight; }
    float GetFill() const { return m_fill; }
    bool GetAccent() const { return m_accent; }
    bool GetAccentEnabled() const { return m_accentEnabled; }
    bool GetNodeFlag4() const { return m_nodeFlag4; }
    bool GetNodeFlag5() const { return m_nodeFlag5; }
    bool GetNodeFlag6() const { return m_nodeFlag6; }
    CellCoord GetBoardPosition() const { return m_boardPosition; }
    bool GetInCell() const { return m_inCell; }
    bool GetPositionFlag() const { return m_positionFlag; }
    engine::Vector2 GetFocusPoint() const { return m_focusPoint; }
    const ProgressBorder& GetProgressBorder() const { return m_progressBorder; }

    // The band thickness for a reference width: ceil(0.02 x width), at
    // least 4.
    static int Thickness(float referenceWidth);

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    void BuildFrame(engine::VertexHelper& vh, engine::Rect r) const;
    void BuildProgressBorder(engine::VertexHelper& vh, engine::Rect r);
    bool IsVisible(int side) const { return m_hiddenSides.count(side) == 0; }

    bool m_accentEnabled = true;
    bool m_nodeFlag4 = false;
    bool m_nodeFlag5 = false;
    bool m_nodeFlag6 = false;
    ProgressBorder m_progressBorder;
    engine::Vector2 m_referenceSize;
    bool m_accent = false;
    std::set<int> m_markedSides;
    std::set<int> m_hiddenSides;
    float m_fill = 100.0f;
    // Kept for the view; the mesh does not read them.
    CellCoord m_boardPosition = CellCoord::Unset;
    bool m_inCell = false;
    bool m_positionFlag = false;
    engine::Vector2 m_focusPoint;
    float m_highlight = 1.0f;
};

}  // namespace game
