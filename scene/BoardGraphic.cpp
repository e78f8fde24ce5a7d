/*
 * Draws the board's backdrop from a single progress value, which passes through the optional curve
 * before it colours the background and lengthens the grid lines. Each frame Refresh fits the edge
 * sprites to the grid and marks the mesh dirty, and PopulateMesh then adds background, lines,
 * border and overlay in that order. Init has to run first, since it supplies the layout, the panel
 * and the border. The layout is a plain pointer, so it is read only through LiveLayout, which
 * checks the panel.
 */
#include "scene/BoardGraphic.h"

#include <memory>

#include "content/DocumentElement.h"
#include "engine/FloatConvert.h"
#include "engine/Mathf.h"
#include "engine/Resources.h"
#include "foundation/MathUtil.h"
#include "foundation/RectD.h"
#include "presentation/OverlayImageSlot.h"
#include "presentation/PanelBehaviour.h"
#include "presentation/UiQuadBuilder.h"
#include "scene/BoardLayout.h"
#include "scene/HintGestureOverlay.h"

namespace game {

using engine::Color;
using engine::Rect;
using engine::Vector2;

namespace {

// A float range read as a curve: 0 up to its start, 1 from its end on.
class RangeCurve final : public IEaseCurve {
public:
    explicit RangeCurve(FloatRange range) : range_(range) {}
    // For a range from 0.2 to 0.6, a progress of 0.4 reads as 0.5.
    float Evaluate(float t) const override { return range_.InverseLerpClamped(t); }

private:
    FloatRange range_;
};

// Drops the fractions so that the ends of a grid line fall on whole units while it grows.
Vector2 Whole(Vector2 p) {
    return {static_cast<float>(engine::TruncToInt(p.x)), static_cast<float>(engine::TruncToInt(p.y))};
}

// Null both for a missing handle and for a handle whose sprite is gone, so SetEdgeSprite can
// compare textures without further checks.
engine::Texture2D* TextureOf(const SpriteHandle* handle) {
    if (handle == nullptr) return nullptr;
    engine::Sprite* sprite = handle->GetSprite().Get();
    return sprite != nullptr ? sprite->texture() : nullptr;
}

}  // namespace

void BoardGraphic::Init(BoardLayout* layout, PanelBehaviour* panel) {
    layout_ = layout;
    panel_ = panel;
    // Made before SetProgress below, which passes the starting value to the border only if there
    // is one.
    border_.emplace();
    focusCell_ = CellCoord::Zero;
    SetProgress(0.0f);
}

void BoardGraphic::SetProgress(float progress) {
    progress_ = progress;
    // The border counts in percent: a shown progress of 0.25 becomes 25.
    if (border_) border_->SetValue(ShownProgress() * 100.0f);
    SetVerticesDirty();
}

float BoardGraphic::ShownProgress() const { return curve_ != nullptr ? curve_->Evaluate(progress_) : progress_; }

void BoardGraphic::SetProgressCurve(EaseCurvePtr curve) {
    curve_ = std::move(curve);
    SetVerticesDirty();
}

void BoardGraphic::SetProgressCurve(FloatRange range) { SetProgressCurve(std::make_shared<RangeCurve>(range)); }

void BoardGraphic::SetEdgeSprite(int slot, const SpriteHandle* sprite) {
    // The order matters: the slot takes the new picture first, the old texture is then found
    // through the handle still kept for the slot, and only after that is the kept handle replaced.
    // The slot also indexes an array of four, so it must be 0 to 3.
    OverlayImageSlot::SetSprite(slot, sprite);
    // The board decor's pictures are large and rarely shared: the one that
    // goes is let go of at once, unless the new picture is cut from it.
    engine::Texture2D* old = TextureOf(EdgeSprite(slot));
    if (old != nullptr && old != TextureOf(sprite)) engine::Resources::UnloadAsset(old);
    std::optional<SpriteHandle>& kept = edgeSprites_[static_cast<std::size_t>(slot)];
    if (sprite != nullptr) {
        kept.emplace(*sprite);
    } else {
        kept.reset();
    }
}

// The panel reference reads as null once the panel is gone, whereas layout_ would still hold its
// old address; the panel therefore decides whether the layout may be used.
const BoardLayout* BoardGraphic::LiveLayout() const { return panel_ != nullptr ? layout_ : nullptr; }

void BoardGraphic::Refresh() {
    const Rect r = rectTransform()->rect();
    const Vector2 c = r.center();
    const BoardLayout* layout = LiveLayout();
    const Rect g = layout != nullptr ? layout->GetGridRect(*panel_) : Rect();
    // Slots in the order 1, 0, 2, 3: left, right, bottom and top of the
    // board in the slots' own anchoring.
    for (const int slot : {1, 0, 2, 3}) {
        // Set before the skip below, so a slot without a sprite follows the edge alpha too.
        OverlayImageSlot::SetAlpha(slot, edgeAlpha_);
        const SpriteHandle* sprite = EdgeSprite(slot);
        const float w = sprite != nullptr ? sprite->Width() : 0.0f;
        const float h = sprite != nullptr ? sprite->Height() : 0.0f;
        // A handle whose sprite is gone has no size to scale by: its slot
        // is left as it is, like a slot without a sprite.
        if (layout == nullptr || w == 0.0f || h == 0.0f) continue;
        // Slots 0 and 1 are scaled to the grid's height, 2 and 3 to its width, and the other side
        // follows in proportion. A 50 by 200 sprite in slot 1 beside a grid 400 high gets s = 2
        // and becomes 100 by 400. The grid gives only the scale; the positions come from this
        // graphic's own rectangle.
        const float s = slot < 2 ? g.height / h : g.width / w;
        Rect placed;
        switch (slot) {
            case 1: placed = Rect(c.x - s * w, c.y, s * w, s * h); break;
            case 0: placed = Rect(c.x + r.width, c.y, s * w, s * h); break;
            case 2: placed = Rect(c.x, c.y + r.height, s * w, s * h); break;
            default: placed = Rect(c.x, -(s * h), s * w, s * h); break;
        }
        OverlayImageSlot::SetRect(slot, placed);
    }
    SetVerticesDirty();
}

// f is the share of the line drawn, counted from its first end. A line from x = 100 to x = 0 with
// f = 0.25 stops at 75, and f = 0 leaves it without length.
void BoardGraphic::AddGridLine(engine::VertexHelper& vh, Vector2 from, Vector2 to, float f, Vector2 thickness) const {
    UiQuadBuilder::AddSegmentQuad(vh, Whole(from), Whole(from + (to - from) * f), Color(GridLineColor), thickness);
}

void BoardGraphic::PopulateMesh(engine::VertexHelper& vh) {
    const float t = ShownProgress();
    const Rect r = rectTransform()->rect();
    vh.Clear();

    Color background = Color::Lerp(Color::white(), Color(DocumentElement::BackgroundColor), t);
    background.a *= fillAlpha_;

    // Scales about the centre: a width of 200 at scale 0.5 becomes 100, set in by 50 on each side.
    const Rect b(r.xMin() + (r.width - r.width * scale_) * 0.5f, r.yMin() + (r.height - r.height * scale_) * 0.5f,
                 r.width * scale_, r.height * scale_);
    UiQuadBuilder::AddRect(vh, b, background);

    // The lines grow from the right end (horizontal) and the top end
    // (vertical); the vertical ones start first.
    const float cell = static_cast<float>(DocumentElement::ViewSize);
    if (const BoardLayout* layout = LiveLayout()) {
        const int rows = layout->GetRows();
        const int cols = layout->GetCols();
        // Counting from 1 leaves out the outer edge, so two rows give one line and a single row
        // gives none.
        for (int i = 1; i < rows; ++i) {
            const float y = b.yMin() + scale_ * (static_cast<float>(i) * cell);
            // Lines with a higher index start earlier, and all starts lie between 0.25 and 0.5.
            // With two rows the line starts at 0.375 and is half drawn at t = 0.6875.
            const float start = 0.5f - static_cast<float>(i) * 0.25f / static_cast<float>(rows);
            const float f = engine::Mathf::Clamp01(MathUtil::InverseLerp(t, start, 1.0f));
            AddGridLine(vh, {b.xMin() + b.width, y}, {b.xMin(), y}, f, {0.0f, 1.0f});
        }
        for (int j = 1; j < cols; ++j) {
            const float x = b.xMin() + scale_ * (static_cast<float>(j) * cell);
            // Here a higher index starts later, but still below 0.25, ahead of the horizontal
            // lines. With two columns the line starts at 0.125 and is half drawn at t = 0.5625.
            const float start = static_cast<float>(j) * 0.25f / static_cast<float>(cols);
            const float f = engine::Mathf::Clamp01(MathUtil::InverseLerp(t, start, 1.0f));
            AddGridLine(vh, {x, b.yMin() + b.height}, {x, b.yMin()}, f, {1.0f, 0.0f});
        }
    }

    if (border_) {
        border_->SetRect(b);
        border_->Build(vh);
    }
    // The overlay belongs to the panel, hence the second test. It is given the full rectangle r,
    // not the scaled b.
    if (overlay_ != nullptr && panel_ != nullptr) overlay_->Draw(vh, r);
}

Rect BoardGraphic::CellMarkerRect(CellCoord cell) const {
    const BoardLayout* layout = LiveLayout();
    if (layout == nullptr) return Rect();
    // In fractions of the cell: the marker is 0.06 of its size, and starts 0.06 beyond the right
    // edge or, in the first column, 0.12 before the left edge.
    const RectD normalised(cell.CellY() != 0 ? 1.06 : -0.12, cell.CellX() != 0 ? 0.94 : 0.0, 0.06, 0.06);
    return RectD::FromRect(layout->CellRect(*panel_, cell)).LerpRect(normalised).ToRect();
}

}  // namespace game
