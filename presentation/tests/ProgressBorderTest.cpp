#include "presentation/ProgressBorder.h"

#include <gtest/gtest.h>

#include <vector>

#include "presentation/tests/MeshProbe.h"

namespace game {
namespace {

using engine::Color;
using engine::Color32;
using engine::Rect;
using testing::QuadBox;

const Color32 kFill(255, 0, 0, 255);
const Color32 kLine(0, 0, 255, 255);

ProgressBorder Border(float value) {
    ProgressBorder border;
    border.SetValue(value);
    border.SetRect({0.0f, 0.0f, 100.0f, 100.0f});
    border.SetInsets(IntInsets(1, 2, 3, 4));  // top, left, bottom, right
    border.SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    border.SetBackColor(Color(0.0f, 0.0f, 1.0f, 1.0f));
    return border;
}

TEST(ProgressBorderTest, StartsWhiteOnAClearLineAroundTheHundredSquareAtZero) {
    const ProgressBorder border;
    EXPECT_EQ(border.GetValue(), 0.0f);
    EXPECT_EQ(border.GetRect(), Rect(0.0f, 0.0f, 100.0f, 100.0f));
    EXPECT_EQ(border.GetInsets(), IntInsets());
    EXPECT_EQ(border.GetColor(), Color::white());
    EXPECT_EQ(border.GetBackColor(), Color::clear());
}

TEST(ProgressBorderTest, AValueOfThirtySevenAndAHalfDrawsTheBottomWholeAndTheRightHalfWay) {
    engine::VertexHelper vh;
    Border(37.5f).Build(vh, 1.0f);
    // Side 0: band and three segments; side 1, the last one: band, three
    // segments and the end cap.
    EXPECT_EQ(testing::Quads(vh).size(), 9u);
    const std::vector<QuadBox> expected{
        {{0.0f, 0.0f, 96.0f, 3.0f}, kFill},   // bottom band, up to the right inset
        {{0.0f, 3.0f, 96.0f, 1.0f}, kLine},   // its inner line
        {{96.0f, 0.0f, 4.0f, 51.0f}, kFill},  // right band, half of 3..99
        {{95.0f, 3.0f, 1.0f, 48.0f}, kLine},  // its inner line
        {{96.0f, 50.0f, 4.0f, 1.0f}, kLine},  // the cap where it ends
    };
    EXPECT_EQ(testing::SolidQuads(vh), expected);
}

TEST(ProgressBorderTest, AHundredDrawsFourWholeSidesAndTheBottomLineFromTheStartInset) {
    engine::VertexHelper vh;
    Border(100.0f).Build(vh);
    const std::vector<QuadBox> solid = testing::SolidQuads(vh);
    ASSERT_EQ(testing::Quads(vh).size(), 16u);  // no cap
    const std::vector<QuadBox> expected{
        {{0.0f, 0.0f, 96.0f, 3.0f}, kFill},  {{2.0f, 3.0f, 94.0f, 1.0f}, kLine},   // bottom
        {{96.0f, 0.0f, 4.0f, 99.0f}, kFill}, {{95.0f, 3.0f, 1.0f, 96.0f}, kLine},  // right
        {{2.0f, 99.0f, 98.0f, 1.0f}, kFill}, {{2.0f, 98.0f, 94.0f, 1.0f}, kLine},  // top
        {{0.0f, 3.0f, 2.0f, 97.0f}, kFill},  {{2.0f, 3.0f, 1.0f, 96.0f}, kLine},   // left
    };
    EXPECT_EQ(solid, expected);
}

TEST(ProgressBorderTest, WithoutInsetsOnlyLinesCoverAnything) {
    engine::VertexHelper vh;
    ProgressBorder border = Border(100.0f);
    border.SetInsets(IntInsets());
    border.Build(vh);
    for (const QuadBox& q : testing::SolidQuads(vh))
        EXPECT_EQ(q.color, kLine) << q;
}

}  // namespace
}  // namespace game
