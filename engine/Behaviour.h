// A component that can be switched on and off (`enabled`). Disabled
// behaviours get no per-frame messages; their coroutines go on.
#pragma once

#include "engine/Component.h"

namespace engine {

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void set_enabled(bool value);
    // Enabled, and its game object active in the hierarchy.
    bool isActiveAndEnabled() const;

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}
    // Called when `enabled` changes; the lifecycle sends OnEnable/OnDisable.
    virtual void HandleEnabledChanged() {}

private:
    bool enabled_ = true;
};

}  // namespace engine
