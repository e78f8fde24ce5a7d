/*
 * Checks three drawing helpers: a polygon's outline and triangle indices, how a 64-bit flag set
 * folds its index and compares, and how a sprite name is cut down to a key. The shape and flag
 * tests build their own objects. The resolver is called through static functions and its cache
 * outlives a single test, so entries are counted from the size found at the start and not from
 * zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/FlagSet64.h"
#include "drawing/PolygonShape.h"
#include "drawing/SpriteNameResolver.h"
#include "engine/Debug.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::Vector2;

TEST(PolygonShapeTest, KeepsTheOutlineInOrderAndTriangulatesIt) {
    // An L: six points, four triangles.
    const std::vector<Vector2> points{{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
    PolygonShape shape(points);
    ASSERT_EQ(shape.GetOutline().size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(shape.GetOutline()[i], points[i]);
    ASSERT_EQ(shape.GetTriangles().size(), 12u);
    // Each index must name one of the six outline points, 0 to 5; which corners form a triangle is
    // left open here.
    for (std::int32_t index : shape.GetTriangles()) {
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 6);
    }
}

TEST(FlagSet64Test, OnlyTheLowSixBitsOfTheIndexCountAndHighBitsAreReal) {
    FlagSet64 set;
    set.Set(3);
    set.Set(67);  // bit 3 again
    // The 1 is widened before the shift because shifts by 40 and 63, used below, are undefined for
    // a 32-bit int.
    EXPECT_EQ(set.Bits(), std::uint64_t{1} << 3);
    set.Set(63);
    set.Set(40);
    EXPECT_EQ(set.Bits(),
              (std::uint64_t{1} << 3) | (std::uint64_t{1} << 40) | (std::uint64_t{1} << 63));
    EXPECT_TRUE(set.IsSet(104));  // 104 & 63 = 40
    // 104 folds to 40, so a bit can be cleared through a different index than the one that set it.
    set.Clear(64 + 40);
    EXPECT_FALSE(set.IsSet(40));
    set.Set(-1);  // the low six bits of -1: bit 63
    EXPECT_TRUE(set.IsSet(63));
}

TEST(FlagSet64Test, SetsWithTheSameBitsAreEqualAndNoneEqualsNull) {
    FlagSet64 a;
    FlagSet64 b;
    a.Set(5);
    a.Set(33);
    b.Set(33);
    // Sharing bit 33 is not enough: a also holds bit 5.
    EXPECT_FALSE(a.Equals(&b));
    b.Set(5);
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.Equals(nullptr));
    const FlagSet64 none;
    EXPECT_TRUE(FlagSet64().Equals(&none));
}

TEST(SpriteNameResolverTest, CutsTheKeyAfterTheFirstMarkerUpToTheLastFullStop) {
    struct Case {
        std::string name;
        std::string key;
    };
    // In "door.v2.png" only the last full stop cuts; in "v1.0/sprites/plain" the stop stands
    // before the marker and cuts nothing.
    const std::vector<Case> cases{
        {"art/sprites/hall/door.png", "hall/door"},
        {"art/sprites/hall/door.v2.png", "hall/door.v2"},
        // The first marker wins even when the second comes first.
        {"images/art/sprites/cat.png", "cat"},
        {"ui/images/icons/star.png", "icons/star"},
        // No full stop after the marker: the rest of the name.
        {"v1.0/sprites/plain", "plain"},
        {"sprites/a", "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpriteNameResolver::Resolve(c.name), c.key) << c.name;
}

TEST(SpriteNameResolverTest, RemembersResolvedNamesAndLogsUnresolvedOnesEveryTime) {
    const std::size_t before = SpriteNameResolver::CacheSize();
    LogCapture log;
    // The name must be new to this process, or the cache would not grow by one.
    EXPECT_EQ(SpriteNameResolver::Resolve("x/sprites/remembered.png"), "remembered");
    EXPECT_EQ(SpriteNameResolver::CacheSize(), before + 1);
    EXPECT_EQ(SpriteNameResolver::Resolve("x/sprites/remembered.png"), "remembered");
    EXPECT_EQ(SpriteNameResolver::CacheSize(), before + 1);
    EXPECT_EQ(log.Count(), 0);

    const std::string loose = "loose/door.png";
    EXPECT_EQ(SpriteNameResolver::Resolve(loose),
              std::string(SpriteNameVocabulary::UnresolvedPrefix) + loose);
    EXPECT_EQ(SpriteNameResolver::Resolve(loose),
              std::string(SpriteNameVocabulary::UnresolvedPrefix) + loose);
    EXPECT_EQ(log.Count(), 2);
    EXPECT_TRUE(log.Contains(loose));
    // Only the resolved name was added, so an unresolved one is worked out and logged again on
    // each call.
    EXPECT_EQ(SpriteNameResolver::CacheSize(), before + 1);
}

}  // namespace
}  // namespace game
