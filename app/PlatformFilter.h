// Removes its object at start-up on the platforms it is not enabled for, or
// everywhere when told to. Platforms it has no switch for keep the object.
#pragma once

#include "engine/Application.h"
#include "engine/MonoBehaviour.h"

namespace game {

class PlatformFilter : public engine::MonoBehaviour {
public:
    PlatformFilter() = default;

    // Whether the object stays on that platform.
    bool IsEnabledOn(engine::RuntimePlatform platform) const;

    bool m_windows = true;  // Windows player and editor
    bool m_macPlayer = true;
    bool m_ios = true;
    bool m_android = true;
    bool m_switch = true;
    bool m_removeAlways = false;

protected:
    void Start() override;
};

}  // namespace game
