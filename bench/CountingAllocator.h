// Replaces the global allocation functions so a benchmark can count the heap
// allocations of the frames it measures (AllocationCounter::Start/Stop).
// Include it in exactly one source file of a benchmark program: the
// replacements are definitions, and a program may have only one set.
#pragma once

#include <cstdlib>
#include <new>

#include "engine/tests/AllocationCounter.h"

void* operator new(std::size_t size) {
    engine::testing::AllocationCounter::Record();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    engine::testing::AllocationCounter::Record();
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
