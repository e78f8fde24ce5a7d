// The scene host's second face: whether it runs tutorial hints, and the
// hints object it supplies (null when none).
#pragma once

namespace game {

class TutorialHints;

class IHintHost {
public:
    virtual ~IHintHost() = default;
    virtual bool HintsEnabled() = 0;
    virtual TutorialHints* GetHints() = 0;
};

}  // namespace game
