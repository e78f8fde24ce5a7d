/*
 * Converts board positions to text and back, and derives cell indices and hash codes from them.
 * Parse and Format must keep using the same list separator, or written snapshots stop reading
 * back. Cell indices round down, whereas the hash truncates toward zero, so the two disagree for
 * negative fractions.
 */
#include "foundation/CellCoord.h"

#include <cmath>
#include <stdexcept>

#include "engine/FloatConvert.h"
#include "engine/Mathf.h"
#include "engine/NumberText.h"
#include "foundation/TextSeparators.h"

namespace game {

CellCoord CellCoord::Parse(std::string_view text) {
    // x is read before the second piece is looked for, so a malformed first
    // number is reported as such even when the second is missing.
    auto pieces = TextSeparators::SplitKeepEmpty(text, TextSeparators::List);
    float x = engine::ParseFloat(pieces[0]);
    if (pieces.size() < 2) {
        throw std::out_of_range("cell text needs 2 numbers joined by '" +
                                std::string(TextSeparators::List) + "': \"" + std::string(text) +
                                "\"");
    }
    return CellCoord(x, engine::ParseFloat(pieces[1]));
}

// Flooring gives cells of equal width across zero: -0.5 lands in cell -1, where truncation would
// put it in cell 0.
std::int32_t CellCoord::CellX() const {
    return engine::Mathf::FloorToInt(x);
}
std::int32_t CellCoord::CellY() const {
    return engine::Mathf::FloorToInt(y);
}

std::string CellCoord::Format() const {
    std::string out = engine::FormatFloat(x);
    out += TextSeparators::List;
    out += engine::FormatFloat(y);
    return out;
}

std::string CellCoord::ToString() const {
    return "Cell(" + engine::FormatFloat(x) + ", " + engine::FormatFloat(y) + ")";
}

std::int32_t CellCoord::GetHashCode() const {
    // The sum is unsigned because signed overflow would be undefined. For (2.7, 3.2) it is 961 +
    // 31 * 3 + 2 = 1056.
    std::uint32_t hash = 961u + 31u * static_cast<std::uint32_t>(engine::TruncToInt(y)) +
                         static_cast<std::uint32_t>(engine::TruncToInt(x));
    return static_cast<std::int32_t>(hash);
}

bool CellCoord::IsUnset() const {
    return !std::isfinite(y) || !std::isfinite(x);
}

}  // namespace game
