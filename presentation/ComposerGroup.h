// The layers of one style inside a view composer. Each layer is drawn through
// composer items, one per run of its playbacks. Whenever the view or a
// layer's playbacks change, the group picks at most two of its layers that
// the view sees (the candidates), nearest first, and cross-fades two of them
// by their distances to the viewer: in 3D from the camera when they sit at
// different places, in 2D between their rectangles and the clip when they sit
// at the same place. Composing emits the candidates' records, those of two
// candidates interleaved by label; it reuses the last choice.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/SpriteFrame.h"
#include "drawing/DrawRecord.h"
#include "engine/Color.h"
#include "engine/Matrix4x4.h"
#include "engine/Vector2.h"
#include "foundation/RectD.h"
#include "foundation/TransformMatrix.h"
#include "foundation/ViewMatrix.h"
#include "presentation/ComposerItem.h"

namespace game {

class DebugLogger;
class LayerElement;
class LayerStyle;
class NodeRequest;

// Orders node requests by mode, smallest first.
class ComposerOrder {
public:
    int Compare(const NodeRequest& a, const NodeRequest& b) const;
    bool operator()(const ComposerItem::RequestPtr& a, const ComposerItem::RequestPtr& b) const {
        return Compare(*a, *b) < 0;
    }
};

class ComposerGroup {
public:
    using RequestList = std::vector<ComposerItem::RequestPtr>;

    ComposerGroup(LayerStyle* style, const TransformMatrix& matrix, engine::Vector2 size);
    ~ComposerGroup();
    ComposerGroup(const ComposerGroup&) = delete;
    ComposerGroup& operator=(const ComposerGroup&) = delete;

    LayerStyle* GetStyle() const { return style_; }
    const TransformMatrix& GetMatrix() const { return matrix_; }

    // Nothing for a layer already in the group.
    void AddElement(LayerElement& element);
    bool HasElement(const LayerElement& element) const { return FindEntry(element) != nullptr; }
    // Rebuilds the layer's items from its requests, unless they are the
    // requests its items already draw (in mode order). Null releases the
    // items and switches their drawables off without choosing again. The
    // list is sorted by mode in place (stably). Nothing for a layer not in
    // the group.
    void UpdateElement(LayerElement& element, RequestList* requests);
    // Chooses again when the view or the clip changed.
    void SetView(const ViewMatrix& view, const RectD& clip);
    // Releases every item.
    void Clear();
    // Chooses the candidates and their alphas and colours.
    void Recompute();

    bool HasVisible() const { return !visible_.empty(); }
    // 0 without items; else the first item's depth.
    double GetDepth(const ViewMatrix& view) const;
    DrawRecordList* Compose(const engine::Matrix4x4& matrix);
    // Every item's target data, items in creation order, appended to list.
    void CollectTargets(std::vector<SpriteFrame::Ptr>& list) const;

    // The layers shown now, first drawn first.
    std::vector<LayerElement*> GetCandidates() const;
    // The items of a layer in order; empty for a layer without any.
    std::vector<ComposerItem*> GetItems(const LayerElement& element) const;
    int ItemCount() const { return static_cast<int>(items_.size()); }

    std::string ToString() const;
    // Walks over the items for a developer's breakpoint; changes nothing.
    void Trace() const;
    void TraceItems() const;

    static DebugLogger& Log();
    static constexpr engine::Color ClearColor{0.0f, 0.0f, 0.0f, 0.0f};

private:
    // A layer of the group with its item list.
    struct Entry {
        LayerElement* element = nullptr;
        std::vector<ComposerItem*> items;
    };

    Entry* FindEntry(const LayerElement& element) const;
    engine::Vector3 PositionOf(const Entry& e) const;
    RectD RectOf(const Entry& e) const;
    engine::Vector3 PointOf(const Entry& e) const;
    bool SamePlace(const Entry& e, const Entry& f) const;
    bool IsVisible(const Entry& e, const ViewMatrix& view) const;
    bool Closer(const Entry& e, const Entry& f) const;
    void SetElementAlpha(Entry& e, float alpha);
    void SetElementColor(Entry& e, engine::Color color);
    void ReleaseItems(Entry& e);
    void EmitAll(const std::vector<ComposerItem*>& items, const engine::Matrix4x4& matrix, DrawRecordList& list);

    LayerStyle* style_;
    // In the order the layers were added; never removed.
    std::vector<std::unique_ptr<Entry>> elements_;
    std::vector<Entry*> candidates_;
    std::vector<std::unique_ptr<ComposerItem>> items_;
    // The candidates' entries, whose item lists are drawn.
    std::vector<Entry*> visible_;
    engine::Vector2 size_;
    TransformMatrix matrix_;
    ViewMatrix view_;
    RectD clip_ = RectD::Empty;
    // The mode-sorted copy of an update's requests, kept for its room.
    std::vector<NodeRequest*> sorted_;
};

}  // namespace game
