#include "foundation/Sides.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>

namespace game {
namespace {

RelationKind Kind(std::int32_t value) {
    return static_cast<RelationKind>(value);
}

TEST(SidesTest, OppositeTable) {
    struct Case {
        std::int32_t kind, opposite;
    };
    for (const Case& c :
         {Case{0, 1}, Case{1, 0}, Case{2, 3}, Case{3, 2}, Case{4, 5}, Case{5, 4}, Case{6, 6},
          Case{-1, 6}, Case{7, 6}, Case{99, 6}, Case{std::numeric_limits<std::int32_t>::min(), 6},
          Case{std::numeric_limits<std::int32_t>::max(), 6}}) {
        EXPECT_EQ(Sides::Opposite(Kind(c.kind)), Kind(c.opposite)) << c.kind;
    }
    for (RelationKind k : Sides::Table)
        EXPECT_EQ(Sides::Opposite(Sides::Opposite(k)), k);
}

TEST(SidesTest, TableListsEverySideOnceAndIsClosedUnderOpposite) {
    std::set<RelationKind> sides(Sides::Table.begin(), Sides::Table.end());
    EXPECT_EQ(sides.size(), 6u);
    EXPECT_EQ(sides.count(RelationKind::None), 0u);
    // A counter is seeded per listed side, and a relation seen from the other
    // panel must land on a seeded counter too.
    for (RelationKind k : Sides::Table)
        EXPECT_EQ(sides.count(Sides::Opposite(k)), 1u);
}

TEST(SidesTest, RelationKindReadsNamesAndNumbers) {
    EXPECT_EQ(engine::ParseEnum<RelationKind>("Contain"), RelationKind::Contain);
    EXPECT_EQ(engine::ParseEnum<RelationKind>(" ColumnBefore "), RelationKind::ColumnBefore);
    EXPECT_EQ(engine::ParseEnum<RelationKind>("2"), RelationKind::ColumnAfter);
    // A number that names no kind is kept; Opposite maps it to None.
    EXPECT_EQ(engine::ParseEnum<RelationKind>("-3"), Kind(-3));
    EXPECT_THROW(engine::ParseEnum<RelationKind>("contain"), engine::FormatException);
    EXPECT_EQ(engine::FormatEnum(RelationKind::Attach), "Attach");
    EXPECT_EQ(engine::FormatEnum(Kind(9)), "9");
}

}  // namespace
}  // namespace game
