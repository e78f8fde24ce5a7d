/*
 * Fixes a layer's matrix and anchor once, at construction, and later turns the node requests it
 * holds into draw records. Emit works from the view and clip last given to SetView, so these must
 * be current before it runs. The depth test, the placement and the fade then shape the records. An
 * anchor of NaN stands for no point and is checked before any depth arithmetic.
 */
#include "presentation/ComposerItem.h"

#include <cmath>
#include <limits>

#include "content/ContentUtil.h"
#include "content/ContentVocabulary.h"
#include "content/LayerElement.h"
#include "content/SceneContentElement.h"
#include "foundation/Transform2D.h"
#include "presentation/NodeRequest.h"

namespace game {

namespace {

// Tests for a missing point look at x only, so all three components must be set to this together.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

std::unique_ptr<ComposerItem> ComposerItem::Create(LayerElement& element, const TransformMatrix& matrix,
                                                   engine::Vector2 size) {
    auto* parent = ContentUtil::ParentAs<SceneContentElement>(&element);
    if (parent == nullptr) return nullptr;
    return std::make_unique<ComposerItem>(element, *parent, matrix, size);
}

ComposerItem::ComposerItem(LayerElement& element, SceneContentElement& parent, const TransformMatrix& matrix,
                           engine::Vector2 size)
    : element_(&element), size_(size), localRect_(0.0, 0.0, size.x, size.y) {
    const ViewMatrix local = parent.GetLocalMatrix();
    // An invalid content matrix puts the item at the identity, whatever matrix is; an invalid
    // matrix leaves the content's own in place.
    if (local.IsInvalid()) {
        matrix_ = ViewMatrix::Identity();
    } else if (matrix.IsValid()) {
        TransformMatrix product = matrix;
        product.MultiplyInPlace(local.transform);
        matrix_.Set(product.matrix);
    } else {
        matrix_ = local;
    }
    elementRect_ = SceneContentElement::GetTransformSource(&parent).GetBounds();
    point_ = element.IsStyleFlagSet() ? engine::Vector3(kNaN, kNaN, kNaN) : element.GetStyleOffset();
    if (matrix.IsValid() && !std::isnan(point_.x)) matrix.MultiplyPoint(point_);
    // Until SetView is called the item is viewed from its own matrix.
    view_ = matrix_;
}

void ComposerItem::AddRequest(const RequestPtr& request) {
    requests_.push_back(request);
    request->SetTargetVisible(true);
}

bool ComposerItem::CanShareWith(const NodeRequest& request) const {
    if (requests_.empty()) return true;
    // Looking at the first request is enough as long as callers ask before each AddRequest: an
    // embedding request then gets in only as the first, and shuts out the rest.
    if (requests_.front()->ContainsEmbeddedNode()) return false;
    return !request.ContainsEmbeddedNode();
}

NodeRequest* ComposerItem::GetRequest(int index) const {
    if (index < 0 || index >= RequestCount()) return nullptr;
    return requests_[static_cast<std::size_t>(index)].get();
}

void ComposerItem::Release() {
    // Nothing resets this: a request added later would be switched visible but not emitted.
    released_ = true;
    for (const RequestPtr& request : requests_) request->SetTargetVisible(false);
    requests_.clear();
}

void ComposerItem::SetView(const ViewMatrix& view, const RectD& clip) {
    view_ = view;
    clip_ = clip;
}

bool ComposerItem::IsInFront(const ViewMatrix& view) const {
    if (matrix_.IsInvalid() || view.IsInvalid()) return false;
    // The comparison below is false for NaN, so without this line an item with no point would
    // never be drawn. With a point, a view-space z of -0.5 passes the 0.1 margin and -0.05 does
    // not.
    if (std::isnan(point_.x)) return true;
    return static_cast<double>(view.InverseTransformPoint(point_).z) < -depthMargin_;
}

double ComposerItem::GetDepth(const ViewMatrix& view) const {
    if (std::isnan(point_.x)) return std::numeric_limits<double>::infinity();
    return -static_cast<double>(view.InverseTransformPoint(point_).z);
}

bool ComposerItem::AllTargetValuesSet() const {
    for (const RequestPtr& request : requests_) {
        if (!request->GetTargetValue()) return false;
    }
    return true;
}

void ComposerItem::Emit(const engine::Matrix4x4& matrix, DrawRecordList& list) {
    // AllTargetValuesSet is true for an item without requests, so such an item stops here and
    // emits no colour marker either.
    if (!IsInFront(view_) || AllTargetValuesSet() || released_) return;
    Transform2D placement;
    if (std::isnan(point_.x)) {
        placement.Reset(true);
    } else {
        placement = Transform2D(matrix_, view_, elementRect_, clip_, size_, point_);
    }
    if (!placement.IsValid()) return;
    const engine::Matrix4x4 placed = matrix * placement.Matrix();
    for (const RequestPtr& request : requests_) {
        // The request moves the matrix it is given by its offset: each gets
        // its own copy.
        engine::Matrix4x4 m = request->GetTargetSource() ? matrix : placed;
        DrawRecordList* records = request->CollectDrawItems(m);
        for (DrawRecord* record : *records) {
            // Scales the record's own alpha: 0.8 under a fade of 0.5 becomes 0.4. The marker below
            // is not scaled.
            record->m_alpha *= alpha_;
            list.push_back(record);
        }
    }
    if (color_.a != 0.0f) {
        DrawRecord* marker = DrawRecord::Acquire();
        marker->m_isMarker = true;
        marker->m_markerColor = color_;
        list.push_back(marker);
    }
}

void ComposerItem::CollectTargetData(std::vector<SpriteFrame::Ptr>& list) const {
    // Frames are taken even when the item is not in front of the view.
    for (const RequestPtr& request : requests_) {
        const std::vector<SpriteFrame::Ptr>& frames = request->GetCachedTargetData();
        list.insert(list.end(), frames.begin(), frames.end());
    }
}

std::string ComposerItem::GetName() const {
    const ContentElement* parent = element_->GetParent();
    std::string name = parent != nullptr ? parent->GetName() : std::string();
    name += ContentVocabulary::PathSeparator;
    name += element_->GetName();
    return name;
}

}  // namespace game
