/*
 * Supplies the equality and hash by which definitions serve as table keys; both rest on the key
 * text, not on the default, range or options.
 */
#include "scene/InputParameterDef.h"

#include <functional>
#include <typeinfo>

namespace game {

InputParameterDef::InputParameterDef(engine::Ref<engine::Object> first,
                                     std::optional<std::string> key,
                                     engine::Ref<engine::Object> second, double defaultValue,
                                     Range range, std::int32_t options)
    : m_first(std::move(first)),
      m_key(std::move(key)),
      m_second(std::move(second)),
      m_defaultValue(defaultValue),
      m_range(range),
      m_options(options) {}

bool InputParameterDef::Equals(const InputParameterDef& other) const {
    if (this == &other)
        return true;
    // Comparing exact classes keeps equality the same in both directions between a base and a
    // derived definition.
    if (typeid(*this) != typeid(other))
        return false;
    return m_key == other.m_key;
}

// Must use nothing that Equals ignores, or equal definitions could land in different buckets.
std::size_t InputParameterDef::Hash() const {
    if (!m_key)
        return 31;
    return std::hash<std::string>{}(*m_key) + 31;
}

std::string InputParameterDef::ToString() const {
    return m_key ? *m_key : "(no key)";
}

}  // namespace game
