/*
 * Answers the panel's and composer's questions about one drawable, mostly by asking the drawable
 * or its layer. Two drawable types have standing behaviour and are told apart by dynamic_cast.
 * Drawing shifts the caller's matrix by the snapped offset, then collects the records at the
 * current progress.
 */
#include "presentation/NodeRequest.h"

#include "content/ContentUtil.h"
#include "content/EmbeddedNodeDrawable.h"
#include "content/LayerElement.h"
#include "content/ScriptedDrawable.h"

namespace game {

namespace {

// Shared by every request for the leaf walk, so it allocates nothing; content
// keeps fewer leaves than this under one drawable.
DrawableElement::LeafList& ScratchLeaves() {
    static DrawableElement::LeafList leaves(200);
    return leaves;
}

}  // namespace

NodeRequest::NodeRequest(DrawableElement* target, int order) : target_(target), order_(order) {
    SetDuration(target_ != nullptr ? target_->GetDuration() : 0);
}

LayerElement* NodeRequest::GetLayer() const { return ContentUtil::FindAncestor<LayerElement>(target_); }

bool NodeRequest::IsStanding() const {
    if (auto* scripted = dynamic_cast<ScriptedDrawable*>(target_)) return scripted->GetStandingRequest();
    if (auto* embedded = dynamic_cast<EmbeddedNodeDrawable*>(target_)) return embedded->GetStandingRequest();
    return false;
}

// Needs a drawable on the first call. Later calls return the same list, even if the drawable's
// frames have changed since.
const std::vector<SpriteFrame::Ptr>& NodeRequest::GetCachedTargetData() {
    if (!framesTaken_) {
        cachedFrames_ = target_->GetFrames();
        framesTaken_ = true;
    }
    return cachedFrames_;
}

void NodeRequest::SetTargetVisible(bool visible) {
    if (target_ != nullptr) target_->SetViewActive(visible);
}

bool NodeRequest::ContainsEmbeddedNode() const {
    // The list is shared by all requests, so it is cleared first and its contents must not be kept
    // past this call.
    DrawableElement::LeafList& leaves = ScratchLeaves();
    leaves.Clear();
    target_->GatherLeaves(leaves);
    for (int i = 0; i < leaves.Count(); ++i) {
        if (dynamic_cast<EmbeddedNodeDrawable*>(leaves.Get(i)) != nullptr) return true;
    }
    return false;
}

DrawRecordList* NodeRequest::CollectDrawItems(engine::Matrix4x4& matrix) {
    const float t = Progress();
    const engine::Vector2 o = target_->SnapOffset(offset_.x, offset_.y, t);
    const float x = matrix.m03;
    const float y = matrix.m13;
    // With the translation taken out, the offset goes through rotation and scale alone. A matrix
    // that doubles sizes and sits at (10, 20) turns a snapped offset of (3, 0) into (6, 0) and
    // ends at (16, 20).
    matrix.m03 = 0.0f;
    matrix.m13 = 0.0f;
    const engine::Vector3 moved = matrix.MultiplyVector({o.x, o.y, 0.0f});
    matrix.m03 = x + moved.x;
    matrix.m13 = y + moved.y;
    // Collect gets the raw offset, not the snapped one that moved the matrix.
    return DrawableElement::Collect(*target_, matrix, false, t, offset_.x, offset_.y);
}

bool NodeRequest::QueryStanding() const {
    if (!IsStanding()) return false;
    if (auto* scripted = dynamic_cast<ScriptedDrawable*>(target_)) return scripted->HasUnregisteredLayers();
    if (auto* embedded = dynamic_cast<EmbeddedNodeDrawable*>(target_)) {
        return embedded->ChosenNodeHasUnregisteredLayers();
    }
    return false;
}

LayerStyle* NodeRequest::GetLayerStyle() const {
    LayerElement* layer = GetLayer();
    return layer != nullptr ? layer->GetStyle() : nullptr;
}

}  // namespace game
