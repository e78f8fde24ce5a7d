// The relation kinds of the rule board: how a target panel stands to the
// panel that owns a relation. Content may name a kind by number, so values
// outside the listed ones occur and every consumer tolerates them.
#pragma once

#include <cstdint>

#include "engine/NumberText.h"

namespace game {

enum class RelationKind : std::int32_t {
    RowBefore = 0,     // the target's cell is one row before the owner's, same column
    RowAfter = 1,      // one row after, same column
    ColumnAfter = 2,   // one column after, same row
    ColumnBefore = 3,  // one column before, same row
    Attach = 4,        // the target is attached to the owner
    Contain = 5,       // the owner holds the target inside
    None = 6,          // no adjacency; never holds
};

}  // namespace game

// The member names content uses for a relation's kind (a number is read too).
template <>
struct engine::EnumNames<game::RelationKind> {
    static constexpr std::string_view typeName = "RelationKind";
    static constexpr engine::EnumMember members[] = {
        {"RowBefore", 0}, {"RowAfter", 1}, {"ColumnAfter", 2}, {"ColumnBefore", 3},
        {"Attach", 4},    {"Contain", 5},  {"None", 6},
    };
};
