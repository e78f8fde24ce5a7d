// What the device offers the game: here the processor count.
#pragma once

namespace engine {

class SystemInfo {
public:
    // Logical processors online (at least 1).
    static int processorCount();
};

}  // namespace engine
