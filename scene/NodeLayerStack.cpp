#include "scene/NodeLayerStack.h"

namespace game {

void NodeLayerStack::SetContent(ContentElement* element) {
    if (ElementEqual{}(element, content_)) return;
    content_ = element;
}

void NodeLayerStack::SetView(const ViewMatrix& matrix, const RectD& rect) {
    viewMatrix_ = matrix;
    viewRect_ = rect;
}

}  // namespace game
