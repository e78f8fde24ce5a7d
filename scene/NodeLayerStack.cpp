/*
 * Gathers the layers reachable from one content through links and transform parents, and feeds
 * them with their placement into a view composer. A different content rebuilds everything: the
 * walk fills the layer lists and the composer, then UpdateComposer hands over the requests.
 * Registering or removing a request changes only the table and does not call the composer.
 */
#include "scene/NodeLayerStack.h"

#include <algorithm>
#include <string>

#include "content/ContentUtil.h"
#include "content/HotspotElement.h"
#include "content/HotspotMoveTween.h"
#include "content/LayerElement.h"
#include "content/SceneContentElement.h"
#include "engine/Debug.h"
#include "presentation/NodeRequest.h"

namespace game {

NodeLayerStack::NodeLayerStack(float width, float height)
    : width_(width), height_(height), composer_(engine::Vector2(width, height)) {}

NodeLayerStack::~NodeLayerStack() {
    // The composer's items switch their drawables off as they go.
    composer_.Clear();
}

void NodeLayerStack::SetContent(ContentElement* element) {
    // An equal element leaves the stack as it is, so a change inside the same content needs a
    // direct call of Rebuild.
    if (ElementEqual{}(element, content_)) return;
    content_ = element;
    Rebuild();
}

void NodeLayerStack::Rebuild() {
    composer_.Clear();
    layers_.clear();
    layerKeys_.clear();
    visited_.clear();
    path_.clear();
    if (content_ != nullptr) {
        TransformMatrix identity;
        identity.Reset(true);
        if (auto* hotspot = dynamic_cast<HotspotElement*>(content_)) {
            // The visited set spans the whole path, so a content reachable from two of its roots
            // enters once, with the placement it got first.
            for (SceneContentElement* root : hotspot->GetPath().GetPath()) AddContentOnce(root, identity);
        } else if (auto* root = ContentUtil::FindAncestor<SceneContentElement>(content_)) {
            AddContentOnce(root, identity);
        }
    }
    // Runs for null content too: no layers are left then, but the main request's layer is still
    // updated.
    UpdateComposer();
}

void NodeLayerStack::AddContent(SceneContentElement* element, const TransformMatrix& matrix) {
    // Only the walk starts afresh. The composer and the layer lists keep what they hold, and the
    // new layers get their requests at the next UpdateComposer.
    visited_.clear();
    path_.clear();
    AddContentOnce(element, matrix);
}

void NodeLayerStack::ReportLoop(const ContentElement& element) {
    if (loopReported_) return;
    loopReported_ = true;
    engine::Debug::LogWarning("Content " + element.GetPath(3) +
                              " links back to itself; its layers are drawn once");
}

void NodeLayerStack::AddContentOnce(SceneContentElement* element, const TransformMatrix& matrix) {
    if (element == nullptr) return;
    // Links and transform parents may meet a content twice (or come back to
    // one on the way): its layers are in by then, and a group keeps the
    // placement it was made with, so a second visit would add nothing.
    if (!visited_.insert(element).second) {
        // Only an element still on the path closes a loop. If A links to B and C, and both link to
        // D, the second visit to D is mere sharing and stays silent.
        if (std::find(path_.begin(), path_.end(), element) != path_.end()) ReportLoop(*element);
        return;
    }
    path_.push_back(element);

    // Null unless the content is itself a layer. The filter limits what reaches the composer;
    // layers_ and layerKeys_ take the other styles as well.
    auto* filter = dynamic_cast<LayerElement*>(content_);
    for (LayerElement* layer : element->GetAllLinked()) {
        if (layer == nullptr) continue;
        if (!HasLayer(layer)) layers_.push_back(layer);
        LayerStyle* style = layer->GetStyle();
        if (std::find(layerKeys_.begin(), layerKeys_.end(), style) == layerKeys_.end()) layerKeys_.push_back(style);
        if (filter != nullptr && style != filter->GetStyle()) continue;
        composer_.Add(layer, matrix);
    }
    for (SceneContentElement* linked : element->GetLinked()) AddContentOnce(linked, matrix);

    if (SceneContentElement* parent = element->GetTransformParent()) {
        const ViewMatrix world = element->GetWorldMatrix();
        TransformMatrix placed = matrix;
        // Without a valid world matrix the parent is placed like its child.
        if (world.IsValid()) placed.MultiplyInPlace(world.transform);
        AddContentOnce(parent, placed);
    }
    path_.pop_back();
}

bool NodeLayerStack::HasLayer(const LayerElement* layer) const {
    return std::find(layers_.begin(), layers_.end(), layer) != layers_.end();
}

void NodeLayerStack::UpdateComposer() {
    for (LayerElement* layer : layers_) composer_.Update(*layer, requestsByLayer_.Find(layer));
    if (mainRequest_ != nullptr) {
        if (LayerElement* layer = mainRequest_->GetLayer()) {
            // The list is a member, so the pointer handed to the composer stays good after this
            // method returns.
            mainList_.clear();
            mainList_.push_back(mainRequest_);
            composer_.Update(*layer, &mainList_);
        }
    }
}

void NodeLayerStack::RegisterRequest(LayerElement* layer, const RequestPtr& request) {
    // A request registered twice is listed twice, and each UnregisterRequest takes out one entry.
    requestsByLayer_[layer].push_back(request);
}

void NodeLayerStack::UnregisterRequest(LayerElement* layer, const NodeRequest* request) {
    RequestList* list = requestsByLayer_.Find(layer);
    if (list == nullptr) return;
    auto it = std::find_if(list->begin(), list->end(), [request](const RequestPtr& r) { return r.get() == request; });
    // An emptied list keeps its place in the table, so GetRequests can return an empty list as
    // well as null.
    if (it != list->end()) list->erase(it);
}

const NodeLayerStack::RequestList* NodeLayerStack::GetRequests(const LayerElement* layer) const {
    return requestsByLayer_.Find(const_cast<LayerElement*>(layer));
}

void NodeLayerStack::SetView(const ViewMatrix& matrix, const RectD& rect) { composer_.SetView(matrix, rect); }

DrawRecordList* NodeLayerStack::ComposeRecords(const engine::Matrix4x4& matrix) {
    DrawRecordList* records = composer_.Compose(matrix);
    for (DrawRecord* record : *records) {
        if (record->m_isMarker) record->m_markerColor = engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return records;
}

void NodeLayerStack::SetTrace(int flag, bool on) {
    if (!on) return;
    if (flag == 3) composer_.TraceItems();
    if (flag == 1) composer_.TraceGroups();
}

std::string_view NodeLayerStack::GetStateLabel() const {
    engine::Debug::Log("Layer stack state");
    return composer_.GetStateLabel();
}

}  // namespace game
