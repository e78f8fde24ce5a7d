// The layer stack of a panel's content: it holds the layers of the content
// and of everything linked to it, hands them with the playbacks running on
// them to a view composer and asks it for draw records.
//
// So far the part the panel calls while it changes content: the element the
// stack shows and the view (matrix and rectangle) it is seen through. Still
// to come with the panel layers: the composer, the layers and their keys,
// the requests registered per layer and the main request, rebuilding,
// composing records and the trace switches.
#pragma once

#include "content/ContentElement.h"
#include "foundation/RectD.h"
#include "foundation/ViewMatrix.h"

namespace game {

class NodeLayerStack {
public:
    NodeLayerStack(float width, float height) : width_(width), height_(height) {}

    // Stores the element when it differs from the current one.
    void SetContent(ContentElement* element);
    ContentElement* GetContent() const { return content_; }

    void SetView(const ViewMatrix& matrix, const RectD& rect);
    const ViewMatrix& GetViewMatrix() const { return viewMatrix_; }
    const RectD& GetViewRect() const { return viewRect_; }

    float GetWidth() const { return width_; }
    float GetHeight() const { return height_; }

private:
    float width_;
    float height_;
    ContentElement* content_ = nullptr;
    ViewMatrix viewMatrix_ = ViewMatrix::Invalid();
    RectD viewRect_ = RectD::Empty;
};

}  // namespace game
