// Replaces the global allocation functions, and routes libxml2's own through
// the same counters, so a benchmark can read the most heap its code held at
// once above where it started (HeapHighWater::Start/Peak/Stop). Counting
// costs time on every allocation: measure memory and speed in separate runs.
// Include it in exactly one source file of a benchmark program, and never
// beside CountingAllocator.h: the replacements are definitions.
#pragma once

#include <libxml/xmlmemory.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

class HeapHighWater {
public:
    // From here on, Peak() is measured above the bytes held now.
    static void Start() {
        live_ = 0;
        peak_ = 0;
        allocations_ = 0;
        counting_ = true;
    }
    static void Stop() { counting_ = false; }
    // Allocations since Start.
    static long Allocations() { return allocations_.load(); }
    // The most bytes held at once since Start, above what was held then.
    static long Peak() { return peak_.load(); }

    static void Add(void* p) noexcept {
        if (p == nullptr || !counting_.load(std::memory_order_relaxed)) return;
        allocations_.fetch_add(1, std::memory_order_relaxed);
        const long now = live_.fetch_add(static_cast<long>(malloc_usable_size(p))) +
                         static_cast<long>(malloc_usable_size(p));
        long seen = peak_.load(std::memory_order_relaxed);
        while (now > seen && !peak_.compare_exchange_weak(seen, now)) {
        }
    }
    // A block from before Start may go while counting: the count may dip
    // below where it started, never above what was held.
    static void Remove(void* p) noexcept {
        if (p != nullptr && counting_.load(std::memory_order_relaxed)) {
            live_.fetch_sub(static_cast<long>(malloc_usable_size(p)));
        }
    }

    static void* Malloc(std::size_t size) noexcept {
        void* p = std::malloc(size == 0 ? 1 : size);
        Add(p);
        return p;
    }
    static void Free(void* p) noexcept {
        Remove(p);
        std::free(p);
    }
    static void* Realloc(void* p, std::size_t size) noexcept {
        Remove(p);
        void* q = std::realloc(p, size);
        Add(q != nullptr ? q : p);
        return q;
    }
    static char* Strdup(const char* s) noexcept {
        const std::size_t n = std::strlen(s) + 1;
        auto* copy = static_cast<char*>(Malloc(n));
        if (copy != nullptr) std::memcpy(copy, s, n);
        return copy;
    }

    // libxml2's allocations join the count; call before its first use.
    static void CountLibxml() {
        xmlMemSetup(&Free, &LibxmlMalloc, &LibxmlRealloc, &LibxmlStrdup);
    }

private:
    static void* LibxmlMalloc(std::size_t size) { return Malloc(size); }
    static void* LibxmlRealloc(void* p, std::size_t size) { return Realloc(p, size); }
    static char* LibxmlStrdup(const char* s) { return Strdup(s); }

    static inline constinit std::atomic<long> live_{0};
    static inline constinit std::atomic<long> peak_{0};
    static inline constinit std::atomic<long> allocations_{0};
    static inline constinit std::atomic<bool> counting_{false};
};

void* operator new(std::size_t size) {
    if (void* p = HeapHighWater::Malloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return HeapHighWater::Malloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return HeapHighWater::Malloc(size); }
void operator delete(void* p) noexcept { HeapHighWater::Free(p); }
void operator delete[](void* p) noexcept { HeapHighWater::Free(p); }
void operator delete(void* p, std::size_t) noexcept { HeapHighWater::Free(p); }
void operator delete[](void* p, std::size_t) noexcept { HeapHighWater::Free(p); }
