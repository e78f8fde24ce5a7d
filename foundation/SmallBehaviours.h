// Tiny components that scene objects carry: a spinning decoration, objects
// that remove themselves, empty markers and a holder of two tuning values.
#pragma once

#include "engine/MonoBehaviour.h"

namespace game {

// Turns its object about z: speed degrees a second at 60 frames a second,
// so speed / 60 degrees every frame whatever the frame rate. The angle wraps
// only on the positive side (past 180 it comes back by 360).
class Spinner : public engine::MonoBehaviour {
public:
    float speed() const { return speed_; }
    void set_speed(float value) { speed_ = value; }
    // Degrees; starts at 0.
    float angle() const { return angle_; }
    void set_angle(float value) { angle_ = value; }

protected:
    void Update() override;

private:
    float speed_ = 0.0f;
    float angle_ = 0.0f;
};

// Destroys its own game object as soon as it is created.
class SelfDestroyer : public engine::MonoBehaviour {
public:
    // The tuning panel reports one of its toggles here; nothing depends on it.
    static void SetFlag(bool value);

protected:
    void Awake() override;
};

// The same: destroys its own game object as soon as it is created.
class SelfRemover : public engine::MonoBehaviour {
protected:
    void Awake() override;
};

// Markers: present on scene objects, no behaviour.
class MarkerBehaviourA : public engine::MonoBehaviour {};
class MarkerBehaviourC : public engine::MonoBehaviour {};
class MarkerBehaviourD : public engine::MonoBehaviour {};

// Carries two tuning values; nothing reads them.
class PairSettingsBehaviour : public engine::MonoBehaviour {
public:
    float first = 0.5f;
    float second = 1.0f;
};

}  // namespace game
