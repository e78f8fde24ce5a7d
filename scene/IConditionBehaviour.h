// How a behaviour bound to content answers a state condition that targets its
// script binding: the rule board asks it whether the condition holds.
//
// Still to come with the content behaviours: the base behaviour's own answer
// (every behaviour answers; the directional sprite has its own).
#pragma once

namespace game {

class StateCondition;

class IConditionBehaviour {
public:
    virtual ~IConditionBehaviour() = default;
    virtual bool Holds(StateCondition& condition) = 0;
};

}  // namespace game
