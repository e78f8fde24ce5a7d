// What the content model asks of the shell above it (see
// foundation/ShellServices.h for how it is installed): the frame of a frame
// key in the frame table the shell's start-up fills.
#pragma once

#include <string_view>

#include "content/SpriteFrame.h"

namespace game {

class IFrameLookup {
public:
    virtual ~IFrameLookup() = default;
    // The frame of the key in the frame table, touched (see FrameTable::Get);
    // none before the start-up gave the shell a table.
    virtual SpriteFrame::Ptr FindFrame(std::string_view key) const = 0;
};

class FrameLookup {
public:
    // None without a shell.
    static SpriteFrame::Ptr FindFrame(std::string_view key);
};

}  // namespace game
