/*
 * Stores vectors under sorted double keys and evaluates a curve through them. A curve builds its
 * table once, rescaling the keys first if asked; Evaluate then tries an exact key, brackets the
 * argument and hands the two neighbouring values to the subclass's Interpolate. On a rescaled
 * curve the argument must be on the 0..1 scale too. Keys and values are parallel vectors, so an
 * index found in one is used in the other.
 */
#include "foundation/KeyedVectorTable.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "foundation/MathUtil.h"

namespace game {

namespace {

// The minimum and maximum of doubles as the runtime computes them: a NaN on
// either side gives NaN.
double MinPropagatingNaN(double a, double b) {
    // Tested explicitly because a comparison with NaN is false and would simply return b, losing a
    // NaN held in a.
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    return a < b ? a : b;
}
double MaxPropagatingNaN(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    return a > b ? a : b;
}

}  // namespace

KeyedVectorTable::KeyedVectorTable(const Source* entries) {
    if (entries == nullptr) return;
    keys_.reserve(entries->size());
    values_.reserve(entries->size());
    // The map is already in ascending key order.
    for (const auto& [key, value] : *entries) {
        keys_.push_back(key);
        values_.push_back(value);
    }
}

const KeyedVectorTable& KeyedVectorTable::Empty() {
    static const KeyedVectorTable empty;
    return empty;
}

bool KeyedVectorTable::ContainsKey(double key) const {
    for (double k : keys_) {
        if (k == key) return true;
    }
    return false;
}

bool KeyedVectorTable::TryGetValue(double key, engine::Vector3& value) const {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) {
            value = values_[i];
            return true;
        }
    }
    value = engine::Vector3::zero();
    return false;
}

void KeyedVectorTable::FindBracket(double x, int& lower, int& upper) const {
    lower = -1;
    const int count = Count();
    // Relies on ascending keys to stop at the first one above x: with keys 0, 10, 20 and x = 15 it
    // ends with lower 1 and upper 2. NaN fails the first comparison, leaving lower at -1.
    for (int i = 0; i < count && x >= keys_[i]; ++i) lower = i;
    if (count == 0 || lower == -1) {
        upper = 0;
    } else {
        upper = x == keys_[lower] ? lower : lower + 1;
    }
}

VectorKeyCurve::VectorKeyCurve(const KeyedVectorTable::Source* entries, bool normalizeKeys)
    : table_(Build(entries, normalizeKeys)), normalizeKeys_(normalizeKeys) {}

KeyedVectorTable VectorKeyCurve::Build(const KeyedVectorTable::Source* entries, bool normalizeKeys) {
    if (!normalizeKeys) return KeyedVectorTable(entries);
    if (entries == nullptr) {
        throw std::invalid_argument("VectorKeyCurve: no keys to rescale (entries is null)");
    }
    // Opposite infinities let the first key replace both bounds. An empty map leaves them unused,
    // since the loop below then runs zero times.
    double smallest = std::numeric_limits<double>::infinity();
    double largest = -std::numeric_limits<double>::infinity();
    for (const auto& entry : *entries) {
        smallest = MinPropagatingNaN(smallest, entry.first);
        largest = MaxPropagatingNaN(largest, entry.first);
    }
    KeyedVectorTable::Source rescaled;
    for (const auto& [key, value] : *entries) {
        // Keys 10, 15 and 30 become 0, 0.25 and 1.
        rescaled.insert_or_assign(MathUtil::InverseLerp(key, smallest, largest), value);
    }
    return KeyedVectorTable(&rescaled);
}

engine::Vector3 VectorKeyCurve::Evaluate(double x) const {
    const int count = table_.Count();
    if (count == 0) return engine::Vector3::zero();
    engine::Vector3 exact;
    if (table_.TryGetValue(x, exact)) return exact;

    int lower = 0;
    int upper = 0;
    table_.FindBracket(x, lower, upper);
    const auto& keys = table_.Keys();
    const auto& values = table_.Values();
    if (upper == lower) return values[lower];
    // Must come before keys[lower] is read, as lower is -1 here; a NaN argument also ends up with
    // the first value.
    if (lower < 0) return values[0];
    if (upper < count) {
        // Keys 10 and 20 with x = 12.5 give t = 0.25.
        double t = MathUtil::InverseLerp(x, keys[lower], keys[upper]);
        return Interpolate(values[lower], values[upper], t);
    }
    return values[count - 1];
}

double VectorKeyCurve::LastKey() const {
    const auto& keys = table_.Keys();
    return keys.empty() ? 0.0 : keys.back();
}

engine::Vector3 LinearVectorKeyCurve::Interpolate(engine::Vector3 a, engine::Vector3 b,
                                                  double t) const {
    const float f = static_cast<float>(t);
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}

}  // namespace game
