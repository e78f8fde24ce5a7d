/*
 * Asks the two questions independently, so one call can write zero, one or two lines.
 */
#include "foundation/DebugCheck.h"

#include "engine/Debug.h"

namespace game {

void DebugCheck::Check(const IDebugCheckTarget& target) {
    if (target.IsSuspicious()) engine::Debug::Log(SuspiciousLine);
    if (!target.IsConsistent()) engine::Debug::Log(InconsistentLine);
}

}  // namespace game
