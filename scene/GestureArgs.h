// The argument of a UI panel's pointer callback, and the filter that decides
// which callbacks the pointer gesture source takes.
#pragma once

#include <cstdint>

#include "engine/Vector2.h"

namespace game {

class GestureArgs {
public:
    GestureArgs(std::int32_t kind, float x, float y) : m_x(x), m_y(y), m_kind(kind) {}
    virtual ~GestureArgs() = default;

    engine::Vector2 GetPosition() const { return {m_x, m_y}; }
    std::int32_t GetKind() const { return m_kind; }
    // Two marks a callback may carry; a plain callback carries neither.
    virtual bool FirstFlag() const { return false; }
    virtual bool SecondFlag() const { return false; }

private:
    float m_x;
    float m_y;
    std::int32_t m_kind;
};

// A callback argument that also names two indices (a pointer and a button,
// say).
class IndexedGestureArgs : public GestureArgs {
public:
    IndexedGestureArgs(std::int32_t first, std::int32_t second, std::int32_t kind, float x, float y)
        : GestureArgs(kind, x, y), m_first(first), m_second(second) {}

    std::int32_t GetFirstIndex() const { return m_first; }
    std::int32_t GetSecondIndex() const { return m_second; }

private:
    std::int32_t m_first;
    std::int32_t m_second;
};

class IGestureFilter {
public:
    virtual ~IGestureFilter() = default;
    virtual bool Accepts(const GestureArgs& args) const = 0;
};

}  // namespace game
