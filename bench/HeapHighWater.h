// Replaces the global allocation functions, and routes libxml2's own through
// the same counters, so a benchmark can read the most heap its code held at
// once above where it started (HeapHighWater::Start/Peak). Include it in
// exactly one source file of a benchmark program, and never beside
// CountingAllocator.h: the replacements are definitions.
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
        base_ = live_.load();
        peak_ = base_.load();
    }
    // The most bytes held at once since Start, above what was held then.
    static long Peak() { return peak_.load() - base_.load(); }

    static void Add(void* p) noexcept {
        if (p == nullptr) return;
        const long now = live_.fetch_add(static_cast<long>(malloc_usable_size(p))) +
                         static_cast<long>(malloc_usable_size(p));
        long seen = peak_.load(std::memory_order_relaxed);
        while (now > seen && !peak_.compare_exchange_weak(seen, now)) {
        }
    }
    static void Remove(void* p) noexcept {
        if (p != nullptr) live_.fetch_sub(static_cast<long>(malloc_usable_size(p)));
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
    static inline constinit std::atomic<long> base_{0};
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
