/*
 * Destroys its whole game object at start unless the flag for the running platform allows it to
 * stay.
 */
#include "app/PlatformFilter.h"

#include "engine/GameObject.h"

namespace game {

bool PlatformFilter::IsEnabledOn(engine::RuntimePlatform platform) const {
    using engine::RuntimePlatform;
    switch (platform) {
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::WindowsEditor:
            return m_windows;
        case RuntimePlatform::OSXPlayer:
            return m_macPlayer;
        case RuntimePlatform::IPhonePlayer:
            return m_ios;
        case RuntimePlatform::Android:
            return m_android;
        case RuntimePlatform::Switch:
            return m_switch;
        // A platform without a flag of its own keeps the object, so only m_removeAlways can remove
        // it there.
        default:
            return true;
    }
}

void PlatformFilter::Start() {
    // m_removeAlways wins even where the platform's flag is set.
    if (m_removeAlways || !IsEnabledOn(engine::Application::platform()))
        engine::Object::Destroy(gameObject());
}

}  // namespace game
