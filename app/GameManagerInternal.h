// What the game manager's source files share among themselves.
#pragma once

#include <cstdint>

#include "app/GameManager.h"

namespace game {

// The instance, or a null handle.
engine::Ref<GameManager>& TheInstance();

// The gesture source's hold time and drag distance.
inline constexpr std::int64_t GestureHoldMs = 200;
inline constexpr double GestureDragDistance = 2.0;
// How long the start-up waits at most for the save files to download, in
// real seconds.
inline constexpr float CloudWaitSeconds = 10.0f;
// A closed menu keeps the scene paused this much longer.
inline constexpr float ResumeDelaySeconds = 0.5f;
// The title's fade into play, in seconds.
inline constexpr float TitleFadeSeconds = 1.0f;
// The title pictures' fade and hold.
inline constexpr float TitleSlideFade = 1.0f;
inline constexpr float TitleSlideHold = 1.0f;

}  // namespace game
