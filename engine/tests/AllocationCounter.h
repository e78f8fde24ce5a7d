// Counts heap allocations between Start and Stop, for the tests (and
// benchmarks) that check a steady frame allocates nothing. In the sanitized
// build the sanitizer's allocation hooks report every allocation; elsewhere
// nothing reaches the count unless the program routes its own replacement
// operator new through Record().
#pragma once

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define GAME_COUNT_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAME_COUNT_ALLOCATIONS 1
#endif
#endif

#ifdef GAME_COUNT_ALLOCATIONS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace engine::testing {

class AllocationCounter {
public:
    // True in the sanitized build, where the hooks can count.
    static constexpr bool Sanitized() {
#ifdef GAME_COUNT_ALLOCATIONS
        return true;
#else
        return false;
#endif
    }
    // Installs the hooks on the first call (once per program); false where
    // there are none or the sanitizer refused them.
    static bool Available() {
#ifdef GAME_COUNT_ALLOCATIONS
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
        return installed;
#else
        return false;
#endif
    }
    static void Start() {
        count_ = 0;
        counting_ = true;
    }
    static long Stop() {
        counting_ = false;
        return count_.load();
    }
    // One allocation, counted while between Start and Stop. Safe to call from
    // operator new before main: the state is constant-initialised.
    static void Record() noexcept {
        if (counting_.load(std::memory_order_relaxed)) count_.fetch_add(1, std::memory_order_relaxed);
    }

private:
    [[maybe_unused]] static void OnMalloc(const volatile void*, std::size_t) { Record(); }
    [[maybe_unused]] static void OnFree(const volatile void*) {}

    static inline constinit std::atomic<bool> counting_{false};
    static inline constinit std::atomic<long> count_{0};
};

}  // namespace engine::testing
