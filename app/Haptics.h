// The seven haptic cues the game gives, fire and forget. Medium impact and
// error are never given by the game.
#pragma once

namespace game {

class Haptics {
public:
    static void ImpactLight();
    static void ImpactMedium();
    static void ImpactHeavy();
    static void NotifySuccess();
    static void NotifyWarning();
    static void NotifyError();
    static void SelectionChanged();
};

}  // namespace game
