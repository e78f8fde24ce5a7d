/*
 * Writes colours as text, floats through FormatComponents and bytes through std::to_string, which
 * prints them as numbers, not characters.
 */
#include "engine/Color.h"

namespace engine {

std::string Color::ToString() const { return FormatComponents("RGBA(", {r, g, b, a}, 3); }

std::string Color32::ToString() const {
    return "RGBA(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ", " +
           std::to_string(a) + ")";
}

}  // namespace engine
