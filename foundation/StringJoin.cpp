/*
 * Instantiates the Join template for doubles, whose text comes from engine::FormatDouble.
 */
#include "foundation/StringJoin.h"

namespace game {

std::string StringJoin::JoinNumbers(std::span<const double> values, std::string_view separator) {
    return Join(values, separator);
}

}  // namespace game
