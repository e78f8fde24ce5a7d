// One run of playbacks (node requests) of one layer inside a composer group:
// it knows where its layer sits (a view matrix from the layer's content
// transform and its scene content's own matrix, the viewport of that
// content's transform and an anchor point), and emits the records of its
// requests' drawables placed from the layer's own view onto the composer's
// view, faded by the alpha the group's cross-fade gives it, followed by one
// colour-marker record when its colour is not transparent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/SpriteFrame.h"
#include "drawing/DrawRecord.h"
#include "engine/Color.h"
#include "engine/Matrix4x4.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "foundation/RectD.h"
#include "foundation/TransformMatrix.h"
#include "foundation/ViewMatrix.h"

namespace game {

class LayerElement;
class NodeRequest;
class SceneContentElement;

class ComposerItem {
public:
    using RequestPtr = std::shared_ptr<NodeRequest>;

    // The item of a layer whose parent is a scene content; null for a layer
    // without one. A singular product of matrix and the content's matrix is
    // std::invalid_argument (a view must be invertible).
    static std::unique_ptr<ComposerItem> Create(LayerElement& element, const TransformMatrix& matrix,
                                                engine::Vector2 size);
    ComposerItem(LayerElement& element, SceneContentElement& parent, const TransformMatrix& matrix,
                 engine::Vector2 size);
    ComposerItem(const ComposerItem&) = delete;
    ComposerItem& operator=(const ComposerItem&) = delete;

    // The request's drawable is switched visible.
    void AddRequest(const RequestPtr& request);
    // A request whose drawable shows another panel gets an item of its own,
    // and so does every request after such a first one.
    bool CanShareWith(const NodeRequest& request) const;
    NodeRequest* GetRequest(int index) const;
    int RequestCount() const { return static_cast<int>(requests_.size()); }
    const std::vector<RequestPtr>& GetRequests() const { return requests_; }
    // Switches the drawables off; a released item emits nothing.
    void Release();
    bool IsReleased() const { return released_; }

    void SetView(const ViewMatrix& view, const RectD& clip);
    // Whether the anchor lies more than the depth margin in front of the
    // view; an item without a point is always in front, one with an invalid
    // matrix (or view) never.
    bool IsInFront(const ViewMatrix& view) const;
    bool IsInFront() const { return IsInFront(view_); }
    // Minus the anchor's view-space z: larger is farther in front; +inf
    // without a point.
    double GetDepth(const ViewMatrix& view) const;
    // Every drawable has nothing of its own to show (true without requests).
    bool AllTargetValuesSet() const;
    // Appends the item's records to list.
    void Emit(const engine::Matrix4x4& matrix, DrawRecordList& list);
    // The requests' cached frames, appended to list in request order.
    void CollectTargetData(std::vector<SpriteFrame::Ptr>& list) const;
    // The scene content's name, the path separator and the layer's name.
    std::string GetName() const;
    std::string ToString() const { return GetName(); }

    float GetAlpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = alpha; }
    engine::Color GetColor() const { return color_; }
    void SetColor(engine::Color color) { color_ = color; }
    const ViewMatrix& GetMatrix() const { return matrix_; }
    engine::Vector3 GetPosition() const { return matrix_.Position(); }
    engine::Vector3 GetPoint() const { return point_; }
    engine::Vector2 GetSize() const { return size_; }
    const RectD& GetLocalRect() const { return localRect_; }
    const RectD& GetElementRect() const { return elementRect_; }
    const RectD& GetClip() const { return clip_; }
    const ViewMatrix& GetView() const { return view_; }
    LayerElement& GetElement() const { return *element_; }

private:
    ViewMatrix matrix_;
    RectD elementRect_;
    engine::Vector3 point_;
    LayerElement* element_;
    engine::Vector2 size_;
    RectD localRect_;
    std::vector<RequestPtr> requests_;
    ViewMatrix view_;
    RectD clip_ = RectD::Empty;
    double depthMargin_ = 0.1;
    float alpha_ = 1.0f;
    engine::Color color_{0.0f, 0.0f, 0.0f, 0.0f};
    bool released_ = false;
};

}  // namespace game
