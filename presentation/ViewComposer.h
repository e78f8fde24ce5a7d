// Composes the layers of one panel layer stack into draw records. The layers
// are kept in groups, one per style (state variable, by identity); a group
// shows at most two of its layers, cross-fading two by distance. The
// composer knows the stack's current view (a view matrix and a clip
// rectangle) and passes its changes to every group. Composing orders the
// groups far to near, lays each colour marker over everything composed
// before it, and turns each mask record into a container of everything
// composed before it.
//
// The stack drives it: Clear, Add for every layer of its content, Update for
// each layer with its playbacks; SetView when the view changes; Compose every
// frame the panel is drawn. Records come from the per-frame pool.
#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/SpriteFrame.h"
#include "drawing/DrawRecord.h"
#include "engine/Color.h"
#include "engine/Matrix4x4.h"
#include "engine/Vector2.h"
#include "foundation/RectD.h"
#include "foundation/TransformMatrix.h"
#include "foundation/ViewMatrix.h"
#include "presentation/ComposerGroup.h"

namespace game {

class LayerElement;
class LayerStyle;

// Sorts groups by depth for a view, the deepest (farthest in front) first.
class ComposerGroupComparer {
public:
    explicit ComposerGroupComparer(const ViewMatrix& view) : view_(view) {}
    // Positive when b lies deeper than a (b then goes first); two infinite
    // depths, and anything against NaN, count as equal.
    int Compare(const ComposerGroup& a, const ComposerGroup& b) const;
    static int CompareDepths(double a, double b);

private:
    ViewMatrix view_;
};

class ViewComposer {
public:
    using RequestList = ComposerGroup::RequestList;

    explicit ViewComposer(engine::Vector2 size);
    ~ViewComposer();
    ViewComposer(const ViewComposer&) = delete;
    ViewComposer& operator=(const ViewComposer&) = delete;

    // Every group chooses again when the view or the clip changed.
    void SetView(const ViewMatrix& view, const RectD& clip);
    // The layer joins the group of its style; a new group keeps this matrix
    // (later layers of the style are placed by the first one's). A null
    // layer is logged and left out.
    void Add(LayerElement* element, const TransformMatrix& matrix);
    // The layer's group takes its playbacks (null: none); nothing for a
    // layer without a group. The list is sorted by mode in place.
    void Update(LayerElement& element, RequestList* requests);
    // Releases every group.
    void Clear();

    // Walk the groups (and their items) for a developer's breakpoint.
    void TraceGroups() const;
    void TraceItems() const;
    std::string_view GetStateLabel() const;
    bool IsEmpty() const { return groups_.empty(); }

    // The frames of every group, the last group's first.
    std::vector<SpriteFrame::Ptr> CollectTargets() const;
    // A new list, valid until the draw-record pool is rewound.
    DrawRecordList* Compose(const engine::Matrix4x4& matrix);
    // Far to near, stably; nothing without a valid view.
    void SortGroups();

    int GroupCount() const { return static_cast<int>(groups_.size()); }
    ComposerGroup* GetGroup(int index) const { return groups_[static_cast<std::size_t>(index)].get(); }
    ComposerGroup* FindGroup(const LayerStyle* style) const;
    const ViewMatrix& GetView() const { return view_; }
    const RectD& GetClip() const { return clip_; }

    // Composites the colour over the tint of every record, and of the
    // records they mask, recursively.
    static void TintRecords(DrawRecordList& list, engine::Color color);

private:
    std::vector<std::unique_ptr<ComposerGroup>> groups_;
    std::unordered_map<const LayerStyle*, ComposerGroup*> groupsByStyle_;
    engine::Vector2 size_;
    ViewMatrix view_;
    RectD clip_ = RectD::Empty;
};

}  // namespace game
