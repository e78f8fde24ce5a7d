// A component that calls a list of plain objects once per frame with the
// unscaled frame time, for objects that are not components themselves.
#pragma once

#include <vector>

#include "engine/MonoBehaviour.h"

namespace game {

class IUpdatable {
public:
    virtual ~IUpdatable() = default;
    // Called once per frame with the unscaled frame time in seconds.
    virtual void OnUpdate(float unscaledDeltaTime) = 0;
};

class UpdateRegistry : public engine::MonoBehaviour {
public:
    // The most recently created registry, or null once it is destroyed.
    static UpdateRegistry* Instance();

    // The registry does not own the objects; remove one before it goes.
    void Add(IUpdatable* item);
    void Remove(IUpdatable* item);
    int Count() const { return static_cast<int>(items_.size()); }

protected:
    void Awake() override;
    void Update() override;

private:
    std::vector<IUpdatable*> items_;
};

}  // namespace game
