#include "scene/BoardGraphic.h"

#include "engine/VertexHelper.h"

namespace game {

void BoardGraphic::Init(BoardLayout* layout, PanelBehaviour* panel) {
    layout_ = layout;
    panel_ = panel;
    focusCell_ = CellCoord::Zero;
    SetProgress(0.0f);
}

void BoardGraphic::SetProgress(float progress) {
    progress_ = progress;
    SetVerticesDirty();
}

float BoardGraphic::ShownProgress() const { return hasCurve_ ? curve_.InverseLerpClamped(progress_) : progress_; }

void BoardGraphic::SetProgressCurve(FloatRange curve) {
    curve_ = curve;
    hasCurve_ = true;
    SetVerticesDirty();
}

void BoardGraphic::SetScale(float scale) {
    scale_ = scale;
    SetVerticesDirty();
}

void BoardGraphic::SetFillAlpha(float alpha) {
    fillAlpha_ = alpha;
    SetVerticesDirty();
}

void BoardGraphic::SetEdgeAlpha(float alpha) { edgeAlpha_ = alpha; }

void BoardGraphic::SetEdgeSprite(int slot, SpriteHandle* sprite) {
    if (slot >= 0 && slot < static_cast<int>(edgeSprites_.size())) edgeSprites_[static_cast<std::size_t>(slot)] = sprite;
}

SpriteHandle* BoardGraphic::GetEdgeSprite(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(edgeSprites_.size())) return nullptr;
    return edgeSprites_[static_cast<std::size_t>(slot)];
}

void BoardGraphic::OnPopulateMesh(engine::VertexHelper& vh) { vh.Clear(); }

}  // namespace game
