// Components the scene objects carry that have no behaviour of their own:
// holders of inspector values and empty hooks.
#pragma once

#include <cstdint>

#include "engine/MonoBehaviour.h"
#include "engine/Vector2.h"

namespace game {

// Inspector values only; nothing reads them.
class TunedBehaviour : public engine::MonoBehaviour {
public:
    std::int32_t m_count = 10;
    float m_factor = 1.5f;
    engine::Vector2 m_offset{0.0f, 0.0f};
};

class TunedBehaviourB : public TunedBehaviour {
public:
    float m_secondFactor = 1.3f;
};

class InertBehaviour : public engine::MonoBehaviour {
public:
    void Trigger() {}
};

class InertBehaviourPair : public engine::MonoBehaviour {
public:
    void First() {}
    void Second() {}
};

class EmptyBehaviour : public engine::MonoBehaviour {};
class EmptyBehaviourB : public engine::MonoBehaviour {};
class EmptyBehaviourC : public engine::MonoBehaviour {};
// The one that answers its query with true.
class EmptyBehaviourD : public engine::MonoBehaviour {
public:
    bool IsReady() const { return true; }
};

}  // namespace game
