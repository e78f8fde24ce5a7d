// Base of the components that find what lies under a screen point for the
// event system. Enabled, active raycasters are listed class-wide; the event
// system asks each of them and orders the hits (EventSystem::RaycastAll).
#pragma once

#include <vector>

#include "engine/Camera.h"
#include "engine/EventData.h"
#include "engine/MonoBehaviour.h"

namespace engine {

class BaseRaycaster : public MonoBehaviour {
public:
    ~BaseRaycaster() override;

    // Appends the hits under eventData.position to results.
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
    // The camera the raycaster sees through; null for screen pixels.
    virtual Camera* eventCamera() const = 0;
    // Between raycasters: higher values are hit first (after camera depth).
    virtual int sortOrderPriority() const;
    virtual int renderOrderPriority() const;

    // Every enabled raycaster on an active object, in the order they became so.
    static const std::vector<BaseRaycaster*>& all();

protected:
    BaseRaycaster() = default;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Unregister();
    bool registered_ = false;
};

}  // namespace engine
