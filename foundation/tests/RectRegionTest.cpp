/*
 * Checks that a region built from two engine objects, either of which may be null, reports itself
 * empty right after construction.
 */
#include "foundation/RectRegion.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(RectRegionTest, EveryConstructedRegionIsEmpty) {
    engine::Object* a = engine::Object::New<engine::Object>();
    engine::Object* b = engine::Object::New<engine::Object>();

    for (const RectRegion& region :
         {RectRegion(a, nullptr), RectRegion(nullptr, b), RectRegion(nullptr, nullptr)}) {
        EXPECT_TRUE(region.Rect().IsEmpty());
        EXPECT_TRUE(region.First() == nullptr);
        EXPECT_TRUE(region.Second() == nullptr);
        EXPECT_TRUE(region.IsEmpty());
    }
    RectRegion both(a, b);
    // This rectangle equals the default one, whose fields are zero. A NaN rectangle would fail
    // here, as it never equals itself.
    EXPECT_EQ(both.Rect(), RectD());
    EXPECT_TRUE(both.Second() == nullptr);
    EXPECT_TRUE(both.IsEmpty());

    engine::Object::DestroyImmediate(a);
    engine::Object::DestroyImmediate(b);
}

}  // namespace
}  // namespace game
