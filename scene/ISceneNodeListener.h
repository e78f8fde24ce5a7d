// What a panel reports to those who watch it: the rule board, the panel that
// holds it, the scene controller's watcher, the variant selector, the sound
// director. A panel tells its listeners in registration order; a listener may
// register or unregister listeners (itself included) while it is told.
#pragma once

namespace game {

class DrawableElement;
class SceneNode;

class ISceneNodeListener {
public:
    virtual ~ISceneNodeListener() = default;

    // The last step of SceneNode::SetContent.
    virtual void OnContentChanged(SceneNode& node) { (void)node; }
    // Never raised by the panel itself.
    virtual void OnNodeChanged(SceneNode& node) { (void)node; }
    // In SceneNode::SetContent, before the panel counts as initialised.
    virtual void OnContentSet(SceneNode& node) { (void)node; }
    // After states were applied, and when the last timed playback of a layer
    // key ended.
    virtual void OnStatesChanged(SceneNode& node) { (void)node; }
    // SceneNode::SetRelations changed the held relations or possible actions.
    virtual void OnRelationsChanged(SceneNode& node) { (void)node; }
    // The panel became placed, a panel was put inside it, an attached panel
    // was taken off it, or a hotspot became its content.
    virtual void OnPlacementChanged(SceneNode& node) { (void)node; }
    // A timed playback of an announcing drawable started on the content a
    // placed panel shows.
    virtual void OnPlaybackStarted(SceneNode& node, DrawableElement& drawable) {
        (void)node;
        (void)drawable;
    }
};

}  // namespace game
