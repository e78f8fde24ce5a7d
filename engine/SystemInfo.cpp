/*
 * Counts processors once, on first use; an unknown count (0) becomes 1.
 */
#include "engine/SystemInfo.h"

#include <algorithm>
#include <thread>

namespace engine {

int SystemInfo::processorCount() {
    static const int count = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    return count;
}

}  // namespace engine
