// Counts heap allocations between Start and Stop through the sanitizer's
// allocation hooks, so the count is available in the sanitized test build
// only (Available() tells).
#pragma once

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define GAME_PRESENTATION_COUNT_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in its own nested condition because a compiler without __has_feature could
// not parse its argument in a combined one.
#define GAME_PRESENTATION_COUNT_ALLOCATIONS 1
#endif
#endif

#ifdef GAME_PRESENTATION_COUNT_ALLOCATIONS
// The signature has to match the sanitizer runtime's own function.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace game::testing {

// The counters are static, so only one measurement can run at a time.
class AllocationCounter {
public:
    static bool Available() {
#ifdef GAME_PRESENTATION_COUNT_ALLOCATIONS
        // The hooks go in on the first call and just once. Call Available before Start, since
        // without the hooks the count stays 0.
        static const bool installed =
            __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
        return installed;
#else
        return false;
#endif
    }
    // Zeroing comes first, so no allocation counted after the switch is lost.
    static void Start() {
        Count() = 0;
        Counting() = true;
    }
    static long Stop() {
        Counting() = false;
        return Count().load();
    }

private:
    // Atomic because the hook runs on whichever thread allocates; other threads' allocations count
    // too.
    static std::atomic<bool>& Counting() {
        static std::atomic<bool> counting{false};
        return counting;
    }
    static std::atomic<long>& Count() {
        static std::atomic<long> count{0};
        return count;
    }
    // This runs inside the allocator and must not allocate itself, or it would call itself again.
    [[maybe_unused]] static void OnMalloc(const volatile void*, std::size_t) {
        if (Counting().load(std::memory_order_relaxed))
            Count().fetch_add(1, std::memory_order_relaxed);
    }
    [[maybe_unused]] static void OnFree(const volatile void*) {}
};

}  // namespace game::testing
