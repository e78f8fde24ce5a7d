// The small objects through which the scene controller listens: to its
// host's input events (SceneInputListener), to the scene's ticker
// (SceneTickListener) and to every panel (SceneNodeWatcher). Each holds only
// the controller, which creates them in Init and keeps them as long as it
// lives.
#pragma once

#include <cstdint>

#include "foundation/IntervalTicker.h"
#include "scene/IInputListener.h"
#include "scene/ISceneNodeListener.h"

namespace game {

class SceneController;

// Every input event of the host goes to the controller's gesture handling.
class SceneInputListener : public IInputListener {
public:
    explicit SceneInputListener(SceneController& controller) : controller_(controller) {}
    void OnInput(InputEventSource& source, const InputEvent& event) override;

private:
    SceneController& controller_;
};

// Once per unpaused frame, second after the audio channels: the landing of
// finished view transitions (and the drag's step), then the controller's
// mode tweens and the pending view transitions advance to the scene time.
class SceneTickListener : public ITickListener {
public:
    explicit SceneTickListener(SceneController& controller) : controller_(controller) {}
    void OnTick(std::int32_t tickCount, std::int64_t elapsedMs) override;

private:
    SceneController& controller_;
};

// What the controller does when a panel changes: hover and lift follow the
// panel's content, states and relations; a change of states may change the
// board decor.
class SceneNodeWatcher : public ISceneNodeListener {
public:
    explicit SceneNodeWatcher(SceneController& controller) : controller_(controller) {}
    void OnContentChanged(SceneNode& node) override;
    void OnContentSet(SceneNode& node) override;
    void OnStatesChanged(SceneNode& node) override;
    void OnRelationsChanged(SceneNode& node) override;

private:
    SceneController& controller_;
};

}  // namespace game
