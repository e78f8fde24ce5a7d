// The layer stack of a panel's content: it holds the layers of the content
// and of everything linked to it (linked contents and the transform parents
// up the chain), hands them with the playbacks running on them to a view
// composer and asks it for draw records. The panel's main stack shows the
// panel's content; each layer slot has a stack of its own for the content its
// reference drawable asks for.
#pragma once

#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "content/ContentElement.h"
#include "content/SpriteFrame.h"
#include "drawing/DrawRecord.h"
#include "engine/Matrix4x4.h"
#include "engine/OrderedDictionary.h"
#include "foundation/RectD.h"
#include "foundation/TransformMatrix.h"
#include "foundation/ViewMatrix.h"
#include "presentation/ViewComposer.h"

namespace game {

class LayerElement;
class LayerStyle;
class NodeRequest;
class SceneContentElement;

class NodeLayerStack {
public:
    using RequestPtr = std::shared_ptr<NodeRequest>;
    using RequestList = std::vector<RequestPtr>;

    NodeLayerStack(float width, float height);
    ~NodeLayerStack();
    NodeLayerStack(const NodeLayerStack&) = delete;
    NodeLayerStack& operator=(const NodeLayerStack&) = delete;

    // Stores the element and rebuilds when it differs from the current one.
    void SetContent(ContentElement* element);
    ContentElement* GetContent() const { return content_; }

    // The composer starts again from the content's layers: those of its
    // nearest scene content, or for a hotspot those along its move's path,
    // with everything linked to them.
    void Rebuild();
    // The element's layers (only those of the content's style when the
    // content is a layer), then its linked contents', then its transform
    // parent's under the matrix times the element's own. A content met again
    // is passed over (a loop is logged once).
    void AddContent(SceneContentElement* element, const TransformMatrix& matrix);
    // Every layer takes its registered playbacks; the main request's layer
    // then takes the main request alone.
    void UpdateComposer();

    void RegisterRequest(LayerElement* layer, const RequestPtr& request);
    void UnregisterRequest(LayerElement* layer, const NodeRequest* request);
    // Null when none is registered for the layer.
    const RequestList* GetRequests(const LayerElement* layer) const;
    void SetMainRequest(RequestPtr request) { mainRequest_ = std::move(request); }
    NodeRequest* GetMainRequest() const { return mainRequest_.get(); }

    void SetView(const ViewMatrix& matrix, const RectD& rect);
    const ViewMatrix& GetViewMatrix() const { return composer_.GetView(); }
    const RectD& GetViewRect() const { return composer_.GetClip(); }

    // The composer's records, with the markers' own colour cleared.
    DrawRecordList* ComposeRecords(const engine::Matrix4x4& matrix);
    std::vector<SpriteFrame::Ptr> CollectTargets() const { return composer_.CollectTargets(); }

    const std::vector<LayerElement*>& GetLayers() const { return layers_; }
    const std::vector<LayerStyle*>& GetLayerKeys() const { return layerKeys_; }
    bool HasLayer(const LayerElement* layer) const;

    // Flag 3 walks the composer's items, flag 1 its groups; others nothing.
    void SetTrace(int flag, bool on);
    std::string_view GetStateLabel() const;

    ViewComposer& GetComposer() { return composer_; }
    const ViewComposer& GetComposer() const { return composer_; }
    float GetWidth() const { return width_; }
    float GetHeight() const { return height_; }

private:
    void AddContentOnce(SceneContentElement* element, const TransformMatrix& matrix);
    void ReportLoop(const ContentElement& element);

    float width_;
    float height_;
    ViewComposer composer_;
    // Sets, kept in the order the layers were met.
    std::vector<LayerElement*> layers_;
    std::vector<LayerStyle*> layerKeys_;
    engine::OrderedDictionary<LayerElement*, RequestList> requestsByLayer_;
    RequestPtr mainRequest_;
    // The main request alone, as its layer takes it.
    RequestList mainList_;
    ContentElement* content_ = nullptr;
    // The contents one rebuild met, and those on the way down to the one
    // being added.
    std::unordered_set<const ContentElement*> visited_;
    std::vector<const ContentElement*> path_;
    bool loopReported_ = false;
};

}  // namespace game
