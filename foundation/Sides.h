// The sides of a panel's relations: a relation seen from the other panel, and
// the side values a panel keeps one relation counter for.
#pragma once

#include <array>

#include "foundation/RelationKind.h"

namespace game {

class Sides {
public:
    Sides() = delete;

    // The six sides a panel counts relations on: the four grid neighbours,
    // attach and contain.
    static constexpr std::array<RelationKind, 6> Table{
        RelationKind::RowBefore,    RelationKind::RowAfter, RelationKind::ColumnAfter,
        RelationKind::ColumnBefore, RelationKind::Attach,   RelationKind::Contain};

    // The kind the other panel of the relation sees: row before and after,
    // column after and before, attach and contain swap; every other value,
    // negative ones included, gives None.
    static constexpr RelationKind Opposite(RelationKind kind) {
        switch (kind) {
            case RelationKind::RowBefore:
                return RelationKind::RowAfter;
            case RelationKind::RowAfter:
                return RelationKind::RowBefore;
            case RelationKind::ColumnAfter:
                return RelationKind::ColumnBefore;
            case RelationKind::ColumnBefore:
                return RelationKind::ColumnAfter;
            case RelationKind::Attach:
                return RelationKind::Contain;
            case RelationKind::Contain:
                return RelationKind::Attach;
            default:
                return RelationKind::None;
        }
    }
};

}  // namespace game
