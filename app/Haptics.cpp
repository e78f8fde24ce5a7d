/*
 * Forwards each cue straight to the platform's haptic feedback, one call for one call. It keeps no
 * state and returns nothing, so callers get no sign of whether the device responded.
 */
#include "app/Haptics.h"

#include "platform/HapticFeedback.h"

namespace game {

using platform::HapticFeedback;

void Haptics::ImpactLight() { HapticFeedback::TriggerImpactLight(); }
void Haptics::ImpactMedium() { HapticFeedback::TriggerImpactMedium(); }
void Haptics::ImpactHeavy() { HapticFeedback::TriggerImpactHeavy(); }
void Haptics::NotifySuccess() { HapticFeedback::TriggerNotificationSuccess(); }
void Haptics::NotifyWarning() { HapticFeedback::TriggerNotificationWarning(); }
void Haptics::NotifyError() { HapticFeedback::TriggerNotificationError(); }
void Haptics::SelectionChanged() { HapticFeedback::TriggerSelectionChange(); }

}  // namespace game
