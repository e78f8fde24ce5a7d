/*
 * Steps a spinner's angle once per Update and destroys marked objects from Awake.
 */
#include "foundation/SmallBehaviours.h"

#include "engine/Quaternion.h"
#include "engine/Transform.h"

namespace game {

void Spinner::Update() {
    angle_ += speed_ / 60.0f;
    // At speed 120 a frame adds 2, so 179 becomes 181 and wraps to -179.
    if (angle_ > 180.0f) angle_ -= 360.0f;
    transform()->set_localRotation(engine::Quaternion::Euler(0.0f, 0.0f, angle_));
}

void SelfDestroyer::SetFlag(bool) {}

void SelfDestroyer::Awake() { engine::Object::Destroy(gameObject()); }

void SelfRemover::Awake() { engine::Object::Destroy(gameObject()); }

}  // namespace game
