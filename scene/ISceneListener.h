// What the scene controller reports to the parts of the scene that follow it
// (the rule board, the variant selector, the sound director), in
// registration order.
#pragma once

namespace game {

class SceneController;
class SceneNode;

class ISceneListener {
public:
    virtual ~ISceneListener() = default;

    // The focused panel changed (node is null when the focus went).
    virtual void OnFocusChanged(SceneController& controller, SceneNode* node) {
        (void)controller;
        (void)node;
    }
    // The panel under the pointer changed (null when there is none).
    virtual void OnHoverChanged(SceneController& controller, SceneNode* node) {
        (void)controller;
        (void)node;
    }
    // A panel was placed, unplaced or nested, or an attached panel was picked
    // off its holder.
    virtual void OnBoardChanged(SceneController& controller) { (void)controller; }
    virtual void OnNodeAdded(SceneController& controller, SceneNode& node) {
        (void)controller;
        (void)node;
    }
    virtual void OnNodeRemoved(SceneController& controller, SceneNode& node) {
        (void)controller;
        (void)node;
    }
};

}  // namespace game
