// Joins of items into one text, for log lines and the text forms of lists.
#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/NumberText.h"

namespace game {

class StringJoin {
public:
    // The numbers in the shortest text that reads back to the same value,
    // with the separator between them; empty for no numbers.
    static std::string JoinNumbers(std::span<const double> values, std::string_view separator);

    // Each item's text with the separator between items; empty for no items.
    // An item's text: a string as it is, a number as JoinNumbers writes it,
    // an object's ToString(), and through a pointer the object's text (empty
    // for a null pointer).
    template <class Range>
    static std::string Join(const Range& items, std::string_view separator) {
        std::string text;
        bool first = true;
        for (const auto& item : items) {
            if (!first) text += separator;
            first = false;
            AppendText(text, item);
        }
        return text;
    }

    // The same, but nothing for no sequence at all.
    template <class Range>
    static std::optional<std::string> Join(const Range* items, std::string_view separator) {
        if (items == nullptr) return std::nullopt;
        return Join(*items, separator);
    }

private:
    template <class T>
    static void AppendText(std::string& text, const T& item) {
        if constexpr (std::is_pointer_v<T>) {
            if (item == nullptr) return;
            if constexpr (std::is_convertible_v<T, std::string_view>) {
                text += std::string_view(item);
            } else {
                AppendText(text, *item);
            }
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            text += std::string_view(item);
        } else if constexpr (std::is_same_v<T, bool>) {
            text += item ? "true" : "false";
        } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
            text += engine::FormatInt(item);
        } else if constexpr (std::is_integral_v<T>) {
            text += engine::FormatUInt(item);
        } else if constexpr (std::is_same_v<T, float>) {
            text += engine::FormatFloat(item);
        } else if constexpr (std::is_floating_point_v<T>) {
            text += engine::FormatDouble(static_cast<double>(item));
        } else if constexpr (requires { item.get(); item == nullptr; }) {
            if (item != nullptr) AppendText(text, *item);
        } else {
            text += item.ToString();
        }
    }
};

}  // namespace game
