// Key values of content motion: ascending double keys (times or positions)
// with a Vector3 each, fixed once built. Keyframe animations read the table
// directly; VectorKeyCurve evaluates it anywhere between and beyond its keys.
#pragma once

#include <map>
#include <vector>

#include "engine/Vector3.h"

namespace game {

class KeyedVectorTable {
public:
    // Key to value, as the keyframe reader delivers them.
    using Source = std::map<double, engine::Vector3>;

    // No keys.
    KeyedVectorTable() = default;
    // The entries in ascending key order; null gives no keys.
    explicit KeyedVectorTable(const Source* entries);
    explicit KeyedVectorTable(const Source& entries) : KeyedVectorTable(&entries) {}

    // A table with no keys, shared by the whole process.
    static const KeyedVectorTable& Empty();

    // A linear scan for a key exactly equal to the argument.
    bool ContainsKey(double key) const;
    // The value of a key exactly equal to the argument; zero and false when
    // there is none.
    bool TryGetValue(double key, engine::Vector3& value) const;

    // The entries around x: (-1, 0) before the first key (and for NaN),
    // (i, i) on key i, (i, i + 1) between keys i and i + 1, and
    // (count - 1, count) after the last key, so upper may be one past the
    // end and callers test it. (-1, 0) for an empty table too.
    void FindBracket(double x, int& lower, int& upper) const;

    const std::vector<double>& Keys() const { return keys_; }
    const std::vector<engine::Vector3>& Values() const { return values_; }
    int Count() const { return static_cast<int>(keys_.size()); }

private:
    std::vector<double> keys_;
    std::vector<engine::Vector3> values_;
};

// A curve through the values of a table, interpolated between the two keys
// that bracket the argument and held at the first and last value outside
// them. The keys may be rescaled to 0..1 when the curve is built.
class VectorKeyCurve {
public:
    virtual ~VectorKeyCurve() = default;
    VectorKeyCurve(const VectorKeyCurve&) = delete;
    VectorKeyCurve& operator=(const VectorKeyCurve&) = delete;

    // The value between a and b at t (0 gives a, 1 gives b).
    virtual engine::Vector3 Interpolate(engine::Vector3 a, engine::Vector3 b, double t) const = 0;

    // Zero for an empty table; a key's own value on a key; the first value
    // before the first key and the last after the last; otherwise the
    // interpolation between the bracketing values.
    engine::Vector3 Evaluate(double x) const;

    // The last key, 0 for an empty table.
    double LastKey() const;
    const std::vector<double>& Keys() const { return table_.Keys(); }
    const KeyedVectorTable& Table() const { return table_; }
    bool NormalizeKeys() const { return normalizeKeys_; }

protected:
    // With normalizeKeys each key k becomes InverseLerp(k, smallest, largest)
    // (0 when all keys are equal, so one key stays at 0); a later value that
    // lands on the same rescaled key replaces the earlier. Null entries give
    // an empty curve, except with normalizeKeys, where they raise
    // std::invalid_argument: there is nothing to rescale.
    VectorKeyCurve(const KeyedVectorTable::Source* entries, bool normalizeKeys);

private:
    static KeyedVectorTable Build(const KeyedVectorTable::Source* entries, bool normalizeKeys);

    KeyedVectorTable table_;
    bool normalizeKeys_;
};

// Straight lines between the keys: a + (b - a) * t per component, in single
// precision with t narrowed to float. Hotspots move along it.
class LinearVectorKeyCurve final : public VectorKeyCurve {
public:
    LinearVectorKeyCurve(const KeyedVectorTable::Source* entries, bool normalizeKeys)
        : VectorKeyCurve(entries, normalizeKeys) {}
    LinearVectorKeyCurve(const KeyedVectorTable::Source& entries, bool normalizeKeys)
        : VectorKeyCurve(&entries, normalizeKeys) {}

    engine::Vector3 Interpolate(engine::Vector3 a, engine::Vector3 b, double t) const override;
};

}  // namespace game
