/*
 * Layers enter through Add and are sorted into one group per style; groups_ owns the groups and
 * gives their drawing order, while groupsByStyle_ only finds them. SetView stores the view and
 * clip, both for the existing groups and for those Add makes later. Compose sorts the groups and
 * folds their records into one list, where markers and masks act on what is already there.
 */
#include "presentation/ViewComposer.h"

#include <cmath>

#include "content/ContentUtil.h"
#include "content/DrawableElement.h"
#include "content/LayerElement.h"
#include "engine/Debug.h"

namespace game {

namespace {

constexpr std::string_view kNoView = "no view";
constexpr std::string_view kNotOneGroup = "groups";
constexpr std::string_view kOneGroup = "one group";

}  // namespace

// Equality is tested first because equal values would otherwise give 1 in both directions, and two
// infinities of the same sign count as equal here. Depths 5 and 3 give -1, so the first stays in
// front.
int ComposerGroupComparer::CompareDepths(double a, double b) {
    if (a == b || std::isnan(a) || std::isnan(b)) return 0;
    return b < a ? -1 : 1;
}

int ComposerGroupComparer::Compare(const ComposerGroup& a, const ComposerGroup& b) const {
    return CompareDepths(a.GetDepth(view_), b.GetDepth(view_));
}

ViewComposer::ViewComposer(engine::Vector2 size) : size_(size) {}

ViewComposer::~ViewComposer() = default;

void ViewComposer::SetView(const ViewMatrix& view, const RectD& clip) {
    view_ = view;
    clip_ = clip;
    for (const auto& group : groups_) group->SetView(view, clip);
}

// A new group is given the stored view before its first element, since SetView reaches only the
// groups that exist when it is called. The raw pointer in the map stays valid when groups_ grows
// or is sorted, because only the owning pointers move.
void ViewComposer::Add(LayerElement* element, const TransformMatrix& matrix) {
    if (element == nullptr) {
        engine::Debug::LogError("ViewComposer: no layer to add");
        return;
    }
    LayerStyle* style = element->GetStyle();
    ComposerGroup* group = FindGroup(style);
    if (group == nullptr) {
        auto created = std::make_unique<ComposerGroup>(style, matrix, size_);
        group = created.get();
        group->SetView(view_, clip_);
        groupsByStyle_[style] = group;
        groups_.push_back(std::move(created));
    }
    group->AddElement(*element);
}

void ViewComposer::Update(LayerElement& element, RequestList* requests) {
    if (ComposerGroup* group = FindGroup(element.GetStyle())) group->UpdateElement(element, requests);
}

// The lookup entries go before the groups they point to are destroyed.
void ViewComposer::Clear() {
    for (const auto& group : groups_) group->Clear();
    groupsByStyle_.clear();
    groups_.clear();
}

ComposerGroup* ViewComposer::FindGroup(const LayerStyle* style) const {
    auto found = groupsByStyle_.find(style);
    return found != groupsByStyle_.end() ? found->second : nullptr;
}

void ViewComposer::TraceGroups() const {
    for (const auto& group : groups_) group->Trace();
}

void ViewComposer::TraceItems() const {
    for (const auto& group : groups_) group->TraceItems();
}

std::string_view ViewComposer::GetStateLabel() const {
    if (view_.IsInvalid()) return kNoView;
    if (groups_.size() != 1) return kNotOneGroup;
    return kOneGroup;
}

// Each group's frames go in front of the list, keeping their own order: groups with frames (a1,
// a2) and (b1) give b1, a1, a2.
std::vector<SpriteFrame::Ptr> ViewComposer::CollectTargets() const {
    std::vector<SpriteFrame::Ptr> list;
    std::vector<SpriteFrame::Ptr> frames;
    for (const auto& group : groups_) {
        frames.clear();
        group->CollectTargets(frames);
        list.insert(list.begin(), frames.begin(), frames.end());
    }
    return list;
}

// With an invalid view the groups keep their present order, and Compose goes on with that.
void ViewComposer::SortGroups() {
    if (view_.IsInvalid()) return;
    const ComposerGroupComparer comparer(view_);
    ContentUtil::InsertionSort(groups_, [&comparer](const std::unique_ptr<ComposerGroup>& a,
                                                    const std::unique_ptr<ComposerGroup>& b) {
        return comparer.Compare(*a, *b);
    });
}

// Colours accumulate: a record lying under two markers is tinted by both, in the order they are
// composed.
void ViewComposer::TintRecords(DrawRecordList& list, engine::Color color) {
    for (DrawRecord* record : list) {
        record->m_tint = ColorBlend::Over(record->m_tint, color);
        if (record->m_masked != nullptr) TintRecords(*record->m_masked, color);
    }
}

// Records A, then a childless mask K, then B come out as K holding A, followed by B.
DrawRecordList* ViewComposer::Compose(const engine::Matrix4x4& matrix) {
    SortGroups();
    DrawRecordList* result = DrawRecord::NewList();
    for (const auto& group : groups_) {
        for (DrawRecord* record : *group->Compose(matrix)) {
            // The marker's own record is not in the result yet, so its colour tints only what came
            // before it.
            if (record->m_markerColor.a != 0.0f) TintRecords(*result, record->m_markerColor);
            if (!record->m_isMask || (record->m_masked != nullptr && !record->m_masked->empty())) {
                result->push_back(record);
                continue;
            }
            // A mask with nothing under it yet covers everything composed so
            // far, placed relative to the mask itself.
            const engine::Matrix4x4 inverse = record->m_transform.inverse();
            // Drawing a child applies the mask's transform first, so the inverse cancels it: K *
            // (inverse(K) * U) is U again, and nothing moves on screen.
            for (DrawRecord* under : *result) under->m_transform = inverse * under->m_transform;
            record->m_masked = result;
            if (record->m_shape == nullptr) record->m_independentChildren = record->m_sprite != nullptr;
            // The old list now belongs to the mask, so a new one starts with the mask alone. A
            // later childless mask takes this one in as a child, which nests them.
            result = DrawRecord::NewList();
            result->push_back(record);
        }
    }
    return result;
}

}  // namespace game
