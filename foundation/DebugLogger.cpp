/*
 * Keeps one logger per type in a process-wide registry and hands messages straight to the engine's
 * log. Registry access is locked; logging takes no registry lock.
 */
#include "foundation/DebugLogger.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/Debug.h"

namespace game {

struct DebugLoggerRegistry {
    std::mutex mutex;
    std::unordered_map<std::type_index, std::unique_ptr<DebugLogger>> loggers;

    // Built on first use, so a static initialiser elsewhere can ask for a logger at any point.
    static DebugLoggerRegistry& Get() {
        static DebugLoggerRegistry registry;
        return registry;
    }
    static std::unique_ptr<DebugLogger> Make() { return std::unique_ptr<DebugLogger>(new DebugLogger()); }
};

DebugLogger& DebugLogger::ForType(std::type_index type) {
    auto& registry = DebugLoggerRegistry::Get();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Indexing inserts a null slot for a new type, which is filled before the lock is released, so
    // two threads cannot both create it.
    auto& slot = registry.loggers[type];
    if (!slot) slot = DebugLoggerRegistry::Make();
    return *slot;
}

std::size_t DebugLogger::RegisteredCount() {
    auto& registry = DebugLoggerRegistry::Get();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.loggers.size();
}

void DebugLogger::Log(std::string_view message) const { engine::Debug::Log(message); }

void DebugLogger::Warn(std::string_view message) const { engine::Debug::Log(message); }

}  // namespace game
