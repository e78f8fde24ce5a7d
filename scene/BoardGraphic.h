// The UI graphic behind the panels of the board: it fills the board with a
// background that blends from white to the document's background colour as
// the scene's progress rises, grows the grid lines between the cells in
// with that progress, draws the progress border around the board, lays the
// four edge sprites of the board decor out on the overlay image slots and
// lets the hint overlay add its marker to the same mesh. The scene
// controller makes it as its first child in Init and drives it from the
// mode changes; its mesh is rebuilt every frame.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "content/FloatRange.h"
#include "drawing/SpriteHandle.h"
#include "engine/Color.h"
#include "engine/Graphic.h"
#include "engine/Rect.h"
#include "foundation/CellCoord.h"
#include "foundation/EaseCurve.h"
#include "presentation/ProgressBorder.h"

namespace game {

class BoardLayout;
class HintGestureOverlay;
class PanelBehaviour;

class BoardGraphic : public engine::Graphic {
public:
    static constexpr engine::Color32 GridLineColor{200, 200, 200, 255};

    // Keeps both, makes a new border, focus cell (0, 0), progress 0. The
    // layout belongs to the panel (the scene controller), and so does the
    // overlay: once the panel is gone neither is read.
    void Init(BoardLayout* layout, PanelBehaviour* panel);

    // Sets the progress (0..1), the border's value from the shown progress,
    // and asks for a rebuild.
    void SetProgress(float progress);
    float GetProgress() const { return progress_; }
    // The progress through the progress curve; the progress itself without
    // a curve.
    float ShownProgress() const;
    // Null removes the curve. Asks for a rebuild.
    void SetProgressCurve(EaseCurvePtr curve);
    // 0 up to min, then linear to 1 at max.
    void SetProgressCurve(FloatRange range);
    const EaseCurvePtr& GetProgressCurve() const { return curve_; }

    // Kept for the controller; the graphic does not read it.
    void SetFocusCell(CellCoord cell) { focusCell_ = cell; }
    CellCoord GetFocusCell() const { return focusCell_; }

    // These three only store their value: the rebuild of the next frame
    // shows it.
    void SetScale(float scale) { scale_ = scale; }
    float GetScale() const { return scale_; }
    void SetFillAlpha(float alpha) { fillAlpha_ = alpha; }
    float GetFillAlpha() const { return fillAlpha_; }
    void SetEdgeAlpha(float alpha) { edgeAlpha_ = alpha; }
    float GetEdgeAlpha() const { return edgeAlpha_; }

    // Shows a copy of the handle on overlay image slot 0 to 3 (null for
    // none) and keeps it. The texture of the sprite replaced is unloaded
    // unless the new sprite shares it.
    void SetEdgeSprite0(const SpriteHandle* sprite) { SetEdgeSprite(0, sprite); }
    void SetEdgeSprite1(const SpriteHandle* sprite) { SetEdgeSprite(1, sprite); }
    void SetEdgeSprite2(const SpriteHandle* sprite) { SetEdgeSprite(2, sprite); }
    void SetEdgeSprite3(const SpriteHandle* sprite) { SetEdgeSprite(3, sprite); }
    // The handle kept for the slot; null for none.
    const SpriteHandle* GetEdgeSprite0() const { return EdgeSprite(0); }
    const SpriteHandle* GetEdgeSprite1() const { return EdgeSprite(1); }
    const SpriteHandle* GetEdgeSprite2() const { return EdgeSprite(2); }
    const SpriteHandle* GetEdgeSprite3() const { return EdgeSprite(3); }

    void SetOverlay(HintGestureOverlay* overlay) { overlay_ = overlay; }
    HintGestureOverlay* GetOverlay() const { return overlay_; }
    // Null before Init.
    const ProgressBorder* GetBorder() const { return border_ ? &*border_ : nullptr; }

    // Lays the edge sprites out on their slots and asks for a rebuild; sent
    // every frame.
    void Refresh();
    // The whole mesh into vh (cleared first), in the rect transform's local
    // space.
    void PopulateMesh(engine::VertexHelper& vh);
    // A small square beside the cell: right of it unless the cell is in the
    // first column, and towards the far row edge unless it is in the first
    // row. Not used by the game.
    engine::Rect CellMarkerRect(CellCoord cell) const;

protected:
    void Update() override { Refresh(); }
    void OnPopulateMesh(engine::VertexHelper& vh) override { PopulateMesh(vh); }

private:
    void SetEdgeSprite(int slot, const SpriteHandle* sprite);
    const SpriteHandle* EdgeSprite(int slot) const {
        const std::optional<SpriteHandle>& kept = edgeSprites_[static_cast<std::size_t>(slot)];
        return kept ? &*kept : nullptr;
    }
    // The layout and panel while the panel lives; null otherwise.
    const BoardLayout* LiveLayout() const;
    void AddGridLine(engine::VertexHelper& vh, engine::Vector2 from, engine::Vector2 to, float f,
                     engine::Vector2 thickness) const;

    HintGestureOverlay* overlay_ = nullptr;
    BoardLayout* layout_ = nullptr;
    engine::Ref<PanelBehaviour> panel_;
    std::optional<ProgressBorder> border_;
    float progress_ = 0.0f;
    CellCoord focusCell_ = CellCoord::Zero;
    EaseCurvePtr curve_;
    // By slot index.
    std::array<std::optional<SpriteHandle>, 4> edgeSprites_;
    float scale_ = 1.0f;
    float fillAlpha_ = 1.0f;
    float edgeAlpha_ = 1.0f;
};

}  // namespace game
