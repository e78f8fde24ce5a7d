// Evaluates content conditions against the current scene. The rules engine
// of the scene logic answers it; content that must know whether a condition
// holds (the variant selector, some drawables) asks through it, so that the
// content model does not depend on the scene.
#pragma once

namespace game {

class ConditionElement;

class IConditionEvaluator {
public:
    virtual ~IConditionEvaluator() = default;
    // Whether the condition holds now.
    virtual bool EvaluateCondition(ConditionElement& condition) = 0;
};

}  // namespace game
