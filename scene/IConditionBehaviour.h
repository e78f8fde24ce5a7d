// How a behaviour bound to content answers a state condition that targets its
// script binding: the rule board asks it whether the condition holds.
// Every content behaviour answers (the base lets the condition hold).
#pragma once

namespace game {

class StateCondition;

class IConditionBehaviour {
public:
    virtual ~IConditionBehaviour() = default;
    virtual bool Holds(StateCondition& condition) = 0;
};

}  // namespace game
