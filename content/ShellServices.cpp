/*
 * Fetches frames through the installed shell lookup, giving a null frame when none is installed.
 */
#include "content/ShellServices.h"

#include "foundation/ShellServices.h"

namespace game {

SpriteFrame::Ptr FrameLookup::FindFrame(std::string_view key) {
    const IFrameLookup* lookup = ShellService<IFrameLookup>::Get();
    return lookup != nullptr ? lookup->FindFrame(key) : nullptr;
}

}  // namespace game
