// The variant selector's two watchers, owned by the scene controller next to
// the selector: one on the controller puts the other on every new panel (and
// takes it off a panel that goes); the one on the panels re-evaluates every
// variant when a panel's content or node changes.
#pragma once

#include "scene/ISceneListener.h"
#include "scene/ISceneNodeListener.h"

namespace game {

class VariantSelector;

class VariantReevaluateHandler : public ISceneNodeListener {
public:
    explicit VariantReevaluateHandler(VariantSelector& selector) : selector_(selector) {}
    void OnContentChanged(SceneNode& node) override;
    void OnNodeChanged(SceneNode& node) override;

private:
    VariantSelector& selector_;
};

class VariantListenerHandler : public ISceneListener {
public:
    explicit VariantListenerHandler(VariantReevaluateHandler& nodeWatcher) : nodeWatcher_(nodeWatcher) {}
    void OnNodeAdded(SceneController& controller, SceneNode& node) override;
    void OnNodeRemoved(SceneController& controller, SceneNode& node) override;

private:
    VariantReevaluateHandler& nodeWatcher_;
};

}  // namespace game
