// One logger per class, made on first request: verbose lines are written only
// while the logger is enabled (callers test IsEnabled first), warnings always.
#pragma once

#include <atomic>
#include <cstddef>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace game {

class DebugLogger {
public:
    // The logger of the class; the same class always gets the same logger.
    // Classes first ask for theirs from static initialisers, on the content
    // worker as well as the main thread, so the registry is locked.
    static DebugLogger& ForType(std::type_index type);
    template <class T>
    static DebugLogger& ForType() {
        return ForType(std::type_index(typeid(T)));
    }
    static std::size_t RegisteredCount();

    DebugLogger(const DebugLogger&) = delete;
    DebugLogger& operator=(const DebugLogger&) = delete;

    bool IsEnabled() const { return enabled_.load(std::memory_order_relaxed); }
    // Nothing in the game turns a logger on; a developer or a test may.
    void SetEnabled(bool enabled) { enabled_.store(enabled, std::memory_order_relaxed); }

    // Both write one plain log line; Log does not test the flag itself.
    void Log(std::string_view message) const;
    void Warn(std::string_view message) const;

private:
    DebugLogger() = default;
    friend struct DebugLoggerRegistry;

    std::atomic<bool> enabled_{false};
};

}  // namespace game
