// The definition of one named numeric parameter that an input source may
// hold: its key, its default and its range. Definitions are long-lived data
// (made once and kept); sources refer to them, they do not copy them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/Object.h"

namespace game {

class InputParameterDef {
public:
    using Range = std::pair<double, double>;

    InputParameterDef(engine::Ref<engine::Object> first, std::optional<std::string> key,
                      engine::Ref<engine::Object> second, double defaultValue, Range range,
                      std::int32_t options = 0);
    virtual ~InputParameterDef() = default;

    const engine::Ref<engine::Object>& GetFirst() const { return m_first; }
    const std::optional<std::string>& GetKey() const { return m_key; }
    const engine::Ref<engine::Object>& GetSecond() const { return m_second; }
    double GetDefaultValue() const { return m_defaultValue; }
    Range GetRange() const { return m_range; }
    std::int32_t GetOptions() const { return m_options; }

    // The same object, or one of exactly the same class with an equal key
    // (two absent keys are equal).
    bool Equals(const InputParameterDef& other) const;
    // 31 without a key, else the key's hash + 31.
    std::size_t Hash() const;
    // The key, or "(no key)".
    std::string ToString() const;

private:
    engine::Ref<engine::Object> m_first;
    std::optional<std::string> m_key;
    engine::Ref<engine::Object> m_second;
    double m_defaultValue;
    Range m_range;
    std::int32_t m_options;
};

// Table functors over definitions held by address.
struct InputParameterDefHash {
    std::size_t operator()(const InputParameterDef* def) const { return def->Hash(); }
};
struct InputParameterDefEqual {
    bool operator()(const InputParameterDef* a, const InputParameterDef* b) const {
        return a->Equals(*b);
    }
};

}  // namespace game
