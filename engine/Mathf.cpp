/*
 * Turns doubles into fixed-point text through std::to_chars, which ignores the locale; the other
 * two functions build on AppendFixed.
 */
#include "engine/Mathf.h"

#include <charconv>
#include <cmath>

namespace engine {

void AppendFixed(std::string& out, double value, int decimals) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "Infinity" : "-Infinity";
        return;
    }
    // Large enough for any finite double in fixed notation with the
    // decimals the value types use.
    char buffer[400];
    // With at most 20 decimals the longest finite double takes 1 + 309 + 1 + 20 = 331 characters,
    // so the buffer is large enough.
    const int precision = decimals < 0 ? 0 : (decimals > 20 ? 20 : decimals);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    const char* begin = buffer;
    if (buffer[0] == '-') {
        // -0.001 with 2 decimals becomes "-0.00": nothing but zeros, so the sign is skipped.
        // "-0.01" keeps its sign.
        bool allZero = true;
        for (const char* p = buffer + 1; p != result.ptr; ++p) {
            if (*p != '0' && *p != '.') {
                allZero = false;
                break;
            }
        }
        if (allZero) {
            ++begin;
        }
    }
    // to_chars writes no terminator, so the length comes from result.ptr.
    out.append(begin, static_cast<std::size_t>(result.ptr - begin));
}

std::string FormatFixed(double value, int decimals) {
    std::string out;
    AppendFixed(out, value, decimals);
    return out;
}

std::string FormatComponents(std::string_view open, std::initializer_list<double> values, int decimals) {
    std::string out(open);
    // Empty before the first value only: "(" with 1 and 2.5 at 2 decimals gives "(1.00, 2.50)".
    const char* separator = "";
    for (double value : values) {
        out += separator;
        AppendFixed(out, value, decimals);
        separator = ", ";
    }
    out += ')';
    return out;
}

}  // namespace engine
