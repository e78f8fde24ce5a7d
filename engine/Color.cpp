#include "engine/Color.h"

namespace engine {

std::string Color::ToString() const {
    std::string s = "RGBA(";
    AppendFixed(s, r, 3);
    s += ", ";
    AppendFixed(s, g, 3);
    s += ", ";
    AppendFixed(s, b, 3);
    s += ", ";
    AppendFixed(s, a, 3);
    s += ')';
    return s;
}

std::string Color32::ToString() const {
    return "RGBA(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ", " +
           std::to_string(a) + ")";
}

}  // namespace engine
