/*
 * Holds a group of layers with their drawable items and picks at most two visible layers to draw,
 * cross-faded by their distance from the viewer. UpdateElement turns a layer's requests into
 * items. After new requests or a changed view, Recompute fills visible_ and gives the chosen items
 * their alpha, colour and view; Compose then emits those items as draw records. Entries hold plain
 * pointers to items owned by items_, so both sides must be dropped together, as ReleaseItems and
 * Clear do. Nothing is drawn until SetView has brought a valid view and a clip that is not empty.
 */
#include "presentation/ComposerGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "content/ContentUtil.h"
#include "content/ContentVocabulary.h"
#include "content/FloatRange.h"
#include "content/LayerElement.h"
#include "content/SceneContentElement.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"
#include "foundation/DebugLogger.h"
#include "foundation/MathUtil.h"
#include "presentation/NodeRequest.h"

namespace game {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A point of a rectangle (or clip) as a single-precision vector.
engine::Vector2 Corner(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// NaN does not equal itself. The second half lets two layers without items, whose positions are
// NaN, count as being at the same place.
bool SameComponent(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool SameMatrix(const engine::Matrix4x4& a, const engine::Matrix4x4& b) {
    for (int i = 0; i < 16; ++i) {
        // Exact comparison: the smallest change counts as a new view, and so does a NaN.
        if (a[i] != b[i]) return false;
    }
    return true;
}

std::string PathOf(const LayerElement& element) {
    return element.GetPathWith(1, ContentVocabulary::PathSeparator);
}

std::string Number(double value) { return engine::FormatDouble(value); }

}  // namespace

// Looks at the mode alone. Equal modes give 0, which leaves such requests in the order they came.
int ComposerOrder::Compare(const NodeRequest& a, const NodeRequest& b) const {
    if (a.GetMode() < b.GetMode()) return -1;
    if (a.GetMode() > b.GetMode()) return 1;
    return 0;
}

DebugLogger& ComposerGroup::Log() {
    // The logger is looked up once, on the first call.
    static DebugLogger& logger = DebugLogger::ForType<ComposerGroup>();
    return logger;
}

ComposerGroup::ComposerGroup(LayerStyle* style, const TransformMatrix& matrix, engine::Vector2 size)
    : style_(style), size_(size), matrix_(matrix) {}

ComposerGroup::~ComposerGroup() = default;

ComposerGroup::Entry* ComposerGroup::FindEntry(const LayerElement& element) const {
    for (const auto& entry : elements_) {
        // Layers are told apart by address, not by content.
        if (entry->element == &element) return entry.get();
    }
    return nullptr;
}

// Adding a layer twice has no effect. The layer is not owned and must outlive its entry. Entries
// are allocated one by one, so the pointers to them in visible_ and candidates_ stay good when
// elements_ grows.
void ComposerGroup::AddElement(LayerElement& element) {
    if (FindEntry(element) != nullptr) return;
    auto entry = std::make_unique<Entry>();
    entry->element = &element;
    elements_.push_back(std::move(entry));
    UpdateElement(element, nullptr);
}

void ComposerGroup::ReleaseItems(Entry& e) {
    for (ComposerItem* item : e.items) {
        auto it = std::find_if(items_.begin(), items_.end(),
                               [item](const std::unique_ptr<ComposerItem>& owned) { return owned.get() == item; });
        // Must come before the erase, which destroys the item this pointer refers to.
        item->Release();
        if (it != items_.end()) items_.erase(it);
    }
    e.items.clear();
}

// Null requests only remove the layer's items, and a layer that was never added is ignored. When
// the items are rebuilt, the caller's list is itself sorted by mode.
void ComposerGroup::UpdateElement(LayerElement& element, RequestList* requests) {
    Entry* entry = FindEntry(element);
    if (entry == nullptr) return;
    const ComposerOrder order;
    if (requests != nullptr) {
        // The same requests in the same mode order: the items stay, and so do
        // their drawables' view objects. The sort is stable, so requests of
        // one mode keep their order from one update to the next.
        sorted_.clear();
        // Sorts plain pointers in a scratch list, so the caller's list keeps its order when
        // nothing has changed.
        for (const auto& request : *requests) sorted_.push_back(request.get());
        ContentUtil::InsertionSort(sorted_,
                                   [&order](const NodeRequest* a, const NodeRequest* b) { return order.Compare(*a, *b); });
        std::size_t at = 0;
        bool same = true;
        for (const ComposerItem* item : entry->items) {
            for (const auto& request : item->GetRequests()) {
                // Reads the requests of all items as one sequence. If the items hold A, B and then
                // C, the sorted list A, B, C matches throughout, while A, C differs at its second
                // place.
                if (at >= sorted_.size() || sorted_[at] != request.get()) {
                    same = false;
                    break;
                }
                ++at;
            }
            if (!same) break;
        }
        // The whole list must have been used up: A, B, C, D agrees with items holding A, B, C but
        // leaves at on 3 of 4, so the items are rebuilt. An empty list for a layer without items
        // returns here.
        if (same && at == sorted_.size()) return;
    }
    ReleaseItems(*entry);
    if (requests == nullptr) return;

    ContentUtil::InsertionSort(*requests, [&order](const ComposerItem::RequestPtr& a,
                                                   const ComposerItem::RequestPtr& b) {
        return order.Compare(*a, *b);
    });
    ComposerItem* current = nullptr;
    for (const auto& request : *requests) {
        // Only the latest item is tried, so requests share an item just when they follow each
        // other in mode order.
        if (current == nullptr || !current->CanShareWith(*request)) {
            std::unique_ptr<ComposerItem> item;
            try {
                item = ComposerItem::Create(element, matrix_, size_);
            } catch (const std::invalid_argument& error) {
                engine::Debug::LogError(std::string("Layer ") + PathOf(element) +
                                        " is placed by a singular matrix and is not drawn: " + error.what());
                return;
            }
            if (item == nullptr) return;
            // Taken before the move below, which leaves the local pointer null.
            current = item.get();
            items_.push_back(std::move(item));
            entry->items.push_back(current);
        }
        current->AddRequest(request);
    }
    // The new items get their alpha, colour and view from here, provided their layer is chosen.
    Recompute();
}

void ComposerGroup::SetView(const ViewMatrix& view, const RectD& clip) {
    // An invalid view reads as the identity matrix. Without the validity test, a first view that
    // is the identity would pass for unchanged.
    const bool viewUnchanged = view_.IsValid() && SameMatrix(view_.MatrixOrIdentity(), view.MatrixOrIdentity());
    // An empty stored clip never counts as unchanged, so the first real clip gets through.
    if (!clip_.IsEmpty() && clip_.Equals(clip) && viewUnchanged) return;
    view_ = view;
    clip_ = clip;
    Recompute();
}

// The layers, the view and the clip stay, so a later UpdateElement can fill the group again.
void ComposerGroup::Clear() {
    for (const auto& item : items_) item->Release();
    items_.clear();
    // The lists of the released items go with them; a released item would
    // emit nothing anyway.
    for (const auto& entry : elements_) entry->items.clear();
    visible_.clear();
}

// ---- Per-layer queries -------------------------------------------------------------

engine::Vector3 ComposerGroup::PositionOf(const Entry& e) const {
    if (e.items.empty()) return {kNaN, kNaN, kNaN};
    return e.items.front()->GetPosition();
}

RectD ComposerGroup::RectOf(const Entry& e) const {
    if (e.items.empty()) return DefaultRects::Content;
    return e.items.front()->GetElementRect();
}

engine::Vector3 ComposerGroup::PointOf(const Entry& e) const {
    if (e.element->IsStyleFlagSet() || e.items.empty()) return {0.0f, 0.0f, 0.0f};
    return e.items.front()->GetPoint();
}

bool ComposerGroup::SamePlace(const Entry& e, const Entry& f) const {
    const engine::Vector3 a = PositionOf(e);
    const engine::Vector3 b = PositionOf(f);
    return SameComponent(a.x, b.x) && SameComponent(a.y, b.y) && SameComponent(a.z, b.z);
}

bool ComposerGroup::IsVisible(const Entry& e, const ViewMatrix& view) const {
    if (e.items.empty()) return false;
    auto* parent = ContentUtil::ParentAs<SceneContentElement>(e.element);
    if (parent == nullptr) return false;
    // A layer with the style flag skips the distance test, but it still needs items and a parent
    // of the right type.
    if (e.element->IsStyleFlagSet()) return true;
    const double z = static_cast<double>(view.InverseTransformPoint(PointOf(e)).z);
    // The point must lie at least the parent's scale away along the negative z axis of the view.
    // With a scale of 2, z = -3 and z = -2 are visible and z = -1 is not.
    return z <= -SceneContentElement::GetTransformSource(parent).GetScale();
}

// Strictly nearer, so a tie gives false whichever way round it is asked. Layers at one position
// are compared by the distance of their rectangle's corner from the clip's corner, others by their
// distance from the view's position.
bool ComposerGroup::Closer(const Entry& e, const Entry& f) const {
    if (SamePlace(e, f)) {
        const engine::Vector2 cp = Corner(clip_.x, clip_.y);
        const RectD re = RectOf(e);
        const RectD rf = RectOf(f);
        return (cp - Corner(re.x, re.y)).magnitude() < (cp - Corner(rf.x, rf.y)).magnitude();
    }
    const engine::Vector3 cam = view_.Position();
    return (cam - PositionOf(e)).magnitude() < (cam - PositionOf(f)).magnitude();
}

void ComposerGroup::SetElementAlpha(Entry& e, float alpha) {
    for (ComposerItem* item : e.items) item->SetAlpha(alpha);
}

void ComposerGroup::SetElementColor(Entry& e, engine::Color color) {
    // Unlike the alpha, the colour goes to the layer's last item alone.
    if (!e.items.empty()) e.items.back()->SetColor(color);
}

// ---- Choosing and cross-fading -------------------------------------------------------

void ComposerGroup::Recompute() {
    visible_.clear();
    // The visible list is already empty here, so a missing view or clip leaves nothing to draw.
    if (view_.IsInvalid() || clip_.IsEmpty()) return;

    candidates_.clear();
    Entry* best = nullptr;
    Entry* firstVisible = nullptr;
    int visibleCount = 0;
    for (const auto& entry : elements_) {
        if (!IsVisible(*entry, view_)) continue;
        ++visibleCount;
        if (best == nullptr) {
            best = firstVisible = entry.get();
        } else if (!Closer(*best, *entry)) {
            // Closer is strict, so of two equally near layers the later one wins.
            best = entry.get();
        }
    }
    if (visibleCount == 1) {
        candidates_.push_back(best);
    } else if (visibleCount == 2) {
        Entry* second = nullptr;
        for (const auto& entry : elements_) {
            if (entry.get() != firstVisible && IsVisible(*entry, view_)) second = entry.get();
        }
        // Puts the nearer layer first. On a tie the later one leads, by the same rule as in the
        // loop above.
        if (Closer(*firstVisible, *second)) {
            candidates_ = {firstVisible, second};
        } else {
            candidates_ = {second, firstVisible};
        }
    } else if (visibleCount >= 3) {
        Entry* second = nullptr;
        for (const auto& entry : elements_) {
            if (entry.get() == best || !IsVisible(*entry, view_)) continue;
            // The nearest of the remaining layers, found with the same rule for ties. Any further
            // ones are not drawn.
            if (second == nullptr || !Closer(*second, *entry)) second = entry.get();
        }
        candidates_ = {best, second};
    }

    if (candidates_.size() == 1) {
        Entry& f = *candidates_[0];
        SetElementAlpha(f, 1.0f);
        SetElementColor(f, f.element->GetColor());
    } else if (candidates_.size() == 2) {
        Entry* f = candidates_[0];
        Entry* g = candidates_[1];
        // The sides of a triangle: c from the viewer to the nearer layer f, b from the viewer to
        // g, and a between the two layers. For layers at one position the clip's corner stands in
        // for the viewer.
        float a = 0.0f;
        float b = 0.0f;
        float c = 0.0f;
        bool swap = false;
        bool equal = false;
        const bool flat = SamePlace(*f, *g);
        if (flat) {
            const RectD rf = RectOf(*f);
            const RectD rg = RectOf(*g);
            const engine::Vector2 cp = Corner(clip_.x, clip_.y);
            const engine::Vector2 pf = Corner(rf.x, rf.y);
            const engine::Vector2 pg = Corner(rg.x, rg.y);
            c = (cp - pf).magnitude();
            b = (cp - pg).magnitude();
            a = (pf - pg).magnitude();
            // Here the wider layer is to come first in drawing order, whichever of the two is
            // nearer.
            swap = rf.width < rg.width;
            equal = MathUtil::Approximately(rf.width, rg.width, 0.001) &&
                    MathUtil::Approximately(rf.height, rg.height, 0.001);
        } else {
            const engine::Vector3 cam = view_.Position();
            const engine::Vector3 pf = PositionOf(*f);
            const engine::Vector3 pg = PositionOf(*g);
            c = (cam - pf).magnitude();
            b = (cam - pg).magnitude();
            a = (pf - pg).magnitude();
            // Here the layer with the larger z in view space is to come first, which need not be
            // the nearer one by distance.
            swap = view_.InverseTransformPoint(pg).z > view_.InverseTransformPoint(pf).z;
        }
        float w0 = 1.0f;
        float w1 = 1.0f;
        if (!equal) {
            const double sum = static_cast<double>(b) + static_cast<double>(c);
            // Each layer is weighted by the other's distance, so the nearer one gets more: c = 1
            // and b = 3 give w0 = 0.75 and w1 = 0.25. Layers of equal size at one position skip
            // this and keep 1 for both.
            w0 = static_cast<float>(static_cast<double>(b) / sum);
            w1 = static_cast<float>(static_cast<double>(c) / sum);
        }
        if (Log().IsEnabled()) {
            std::string line = "Cross-fade " + PathOf(*f->element) + " at " + Number(w0) + " with " +
                               PathOf(*g->element) + " at " + Number(w1) + ", apart " + Number(a);
            if (flat) line += " (flat)";
            if (equal) line += " (same size)";
            Log().Log(line);
        }
        // The second layer is left out when the viewer is practically at the first, which brings
        // w0 to about 1, or when it is at least as far from the viewer as the two are from each
        // other. With the layers 4 apart, b = 5 shows f alone, while b = 3 allows a fade.
        bool single = false;
        if (!equal && MathUtil::Approximately(w0, 1.0, 0.001)) {
            if (Log().IsEnabled()) Log().Log("Cross-fade: the nearer layer alone");
            single = true;
        } else if (b >= a) {
            if (Log().IsEnabled()) Log().Log("Cross-fade: the second layer is as far as the two are apart");
            single = true;
        }
        if (single) {
            // Removes g, which is last because the swap has not been applied yet.
            candidates_.pop_back();
            SetElementAlpha(*f, 1.0f);
            SetElementColor(*f, f->element->GetColor());
        } else {
            if (swap) {
                std::swap(candidates_[0], candidates_[1]);
                // The weights move along with the layers, so w0 still belongs to the first and w1
                // to the second.
                std::swap(w0, w1);
                f = candidates_[0];
                g = candidates_[1];
            }
            // The second layer's own alpha sets where each fade ends. With 0.5 and weights 0.75
            // and 0.25, the first gets 0.75 / 0.5, clamped to 1, and the second 0.25 / 0.5 = 0.5.
            const float share = g->element->GetAlpha();
            SetElementAlpha(*f, FloatRange::InverseLerpClamped(w0, 0.0f, 1.0f - share));
            SetElementAlpha(*g, FloatRange::InverseLerpClamped(w1, 0.0f, share));
            SetElementColor(*f, ClearColor);
            // The second layer carries the colour for both, starting from the first one's and
            // reaching its own as w1 grows; at w1 = 0.25 it is a quarter of the way.
            SetElementColor(*g, engine::Color::Lerp(f->element->GetColor(), g->element->GetColor(), w1));
        }
    }

    for (Entry* candidate : candidates_) {
        // Only the chosen layers' items learn of the new view; the others keep their former one
        // until they are chosen.
        for (ComposerItem* item : candidate->items) item->SetView(view_, clip_);
        visible_.push_back(candidate);
    }
}

// ---- Composing ---------------------------------------------------------------------

double ComposerGroup::GetDepth(const ViewMatrix& view) const {
    if (items_.empty()) return 0.0;
    // The first item speaks for the whole group, whether or not its layer is visible.
    return items_.front()->GetDepth(view);
}

void ComposerGroup::EmitAll(const std::vector<ComposerItem*>& items, const engine::Matrix4x4& matrix,
                            DrawRecordList& list) {
    for (ComposerItem* item : items) item->Emit(matrix, list);
}

DrawRecordList* ComposerGroup::Compose(const engine::Matrix4x4& matrix) {
    DrawRecordList* result = DrawRecord::NewList();
    if (visible_.empty()) return result;
    // Only a pair has to be interleaved; a single layer is emitted in the order of its items.
    if (visible_.size() != 2) {
        for (Entry* entry : visible_) EmitAll(entry->items, matrix, *result);
        return result;
    }
    DrawRecordList& first = *DrawRecord::NewList();
    DrawRecordList& second = *DrawRecord::NewList();
    EmitAll(visible_[0]->items, matrix, first);
    EmitAll(visible_[1]->items, matrix, second);
    // Each record of the first is followed by those of the second up to its
    // counterpart by label; the rest of the second comes last.
    std::size_t i = 0;
    // With labels A, B in the first list and A, C, B in the second, the result is A, A, B, C, B:
    // the first list's A, the second's A, the first's B, then the second's C and B.
    for (DrawRecord* x : first) {
        std::size_t j = i;
        while (j < second.size() && second[j]->m_label != x->m_label) ++j;
        result->push_back(x);
        // Without a counterpart i stays where it is, so the next record searches the same stretch
        // and nothing of the second list is lost.
        if (j < second.size()) {
            result->insert(result->end(), second.begin() + static_cast<std::ptrdiff_t>(i),
                           second.begin() + static_cast<std::ptrdiff_t>(j) + 1);
            i = j + 1;
        }
    }
    if (i < second.size()) result->insert(result->end(), second.begin() + static_cast<std::ptrdiff_t>(i), second.end());
    return result;
}

void ComposerGroup::CollectTargets(std::vector<SpriteFrame::Ptr>& list) const {
    // Goes through the items of all layers, not just the visible ones.
    for (const auto& item : items_) item->CollectTargetData(list);
}

std::vector<LayerElement*> ComposerGroup::GetCandidates() const {
    std::vector<LayerElement*> list;
    // The layers chosen by the last Recompute, in the order Compose draws them.
    for (const Entry* entry : visible_) list.push_back(entry->element);
    return list;
}

std::vector<ComposerItem*> ComposerGroup::GetItems(const LayerElement& element) const {
    const Entry* entry = FindEntry(element);
    // The list is a copy, but its pointers are good only until the layer's items are rebuilt or
    // cleared. An unknown layer gives an empty list.
    return entry != nullptr ? entry->items : std::vector<ComposerItem*>{};
}

std::string ComposerGroup::ToString() const {
    // Named after the first item; a group without items gives empty brackets.
    return std::string("ComposerGroup [") + (items_.empty() ? std::string() : items_.front()->GetName()) + "]";
}

void ComposerGroup::Trace() const {
    for (const auto& item : items_) (void)item;
}

void ComposerGroup::TraceItems() const {
    for (const auto& item : items_) (void)item->RequestCount();
}

}  // namespace game
