// The UI graphic behind the panels of the board: the background that blends
// in with the scene's progress, the grid lines, the progress border, the
// four edge sprites of the board decor and the hint overlay's marker. The
// scene controller makes it as its first child in Init and drives it from
// the mode changes.
//
// Still to come with the board's drawing: the mesh itself, the edge sprites
// on the overlay image slots and the hint overlay's quads. Until then it
// keeps every value the scene drives and draws nothing.
#pragma once

#include <array>

#include "content/FloatRange.h"
#include "engine/Graphic.h"
#include "foundation/CellCoord.h"

namespace game {

class BoardLayout;
class HintGestureOverlay;
class PanelBehaviour;
class SpriteHandle;

class BoardGraphic : public engine::Graphic {
public:
    // Keeps both, focus cell (0, 0), progress 0.
    void Init(BoardLayout* layout, PanelBehaviour* panel);

    void SetProgress(float progress);
    float GetProgress() const { return progress_; }
    // The progress through the progress curve (0 up to its start, 1 from
    // its end on); the progress itself without a curve.
    float ShownProgress() const;
    void SetProgressCurve(FloatRange curve);
    void SetFocusCell(CellCoord cell) { focusCell_ = cell; }
    CellCoord GetFocusCell() const { return focusCell_; }
    void SetScale(float scale);
    float GetScale() const { return scale_; }
    void SetFillAlpha(float alpha);
    float GetFillAlpha() const { return fillAlpha_; }
    void SetEdgeAlpha(float alpha);
    float GetEdgeAlpha() const { return edgeAlpha_; }
    // Slots 0 to 3; other indices are ignored.
    void SetEdgeSprite(int slot, SpriteHandle* sprite);
    SpriteHandle* GetEdgeSprite(int slot) const;
    void SetOverlay(HintGestureOverlay* overlay) { overlay_ = overlay; }
    HintGestureOverlay* GetOverlay() const { return overlay_; }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    HintGestureOverlay* overlay_ = nullptr;
    BoardLayout* layout_ = nullptr;
    PanelBehaviour* panel_ = nullptr;
    float progress_ = 0.0f;
    CellCoord focusCell_ = CellCoord::Zero;
    bool hasCurve_ = false;
    FloatRange curve_;
    std::array<SpriteHandle*, 4> edgeSprites_{};
    float scale_ = 1.0f;
    float fillAlpha_ = 1.0f;
    float edgeAlpha_ = 1.0f;
};

}  // namespace game
