/*
 * Relays panel changes to the variant selector: the scene handler attaches one shared node watcher
 * to added panels, and that watcher calls Reevaluate.
 */
#include "scene/VariantWatchers.h"

#include "content/VariantSelector.h"
#include "scene/SceneNode.h"

namespace game {

void VariantReevaluateHandler::OnContentChanged(SceneNode& node) {
    (void)node;
    selector_.Reevaluate();
}

void VariantReevaluateHandler::OnNodeChanged(SceneNode& node) {
    (void)node;
    selector_.Reevaluate();
}

void VariantListenerHandler::OnNodeAdded(SceneController& controller, SceneNode& node) {
    (void)controller;
    node.AddListener(&nodeWatcher_);
}

void VariantListenerHandler::OnNodeRemoved(SceneController& controller, SceneNode& node) {
    (void)controller;
    // Must name the same watcher that OnNodeAdded attached.
    node.RemoveListener(&nodeWatcher_);
}

}  // namespace game
