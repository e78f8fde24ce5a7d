/*
 * Evaluates the easing curves at chosen points against sine formulas and fractions worked out here
 * in double. Most curve points allow for float rounding, but the ends and midpoints that users
 * compare directly are held to exact equality. Names, indices and shared objects must lead to one
 * another, so a parsed name gives the very object that Shared returns.
 */
#include "foundation/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace game {
namespace {

constexpr double Pi = 3.14159265358979323846;

struct CurveCase {
    Ease::Index index;
    float t;
    double expected;
};

std::string CaseName(const CurveCase& c) {
    return std::string(Ease::NameOf(c.index)) + " at " + std::to_string(c.t);
}

double SineIn(double t) { return 1.0 - std::cos(t * Pi / 2.0); }
double SineOut(double t) { return std::sin(t * Pi / 2.0); }
double SineInOut(double t) { return (1.0 - std::cos(t * Pi)) / 2.0; }

TEST(EaseTest, SharedCurvesAtTheirPoints) {
    using I = Ease::Index;
    // Reversing acts on the eased result, not on the time: SineInReverse at 0.5 expects 1 - 0.293
    // = 0.707, where easing the reversed time would give 0.293. The soft curves ease only a tenth
    // of the run: SoftStart at 0.05 is halfway through that tenth, so 0.1 * 0.293 = 0.0293, and
    // SoftEnd at 0.95 is 0.9 + 0.1 * 0.707 = 0.9707.
    const CurveCase cases[] = {
        {I::Linear, 0.0f, 0.0},
        {I::Linear, 0.3f, 0.3f},
        {I::Linear, 1.0f, 1.0},
        {I::Linear, 1.5f, 1.5},
        {I::SineInOut, 0.0f, 0.0},
        {I::SineInOut, 0.25f, SineInOut(0.25)},
        {I::SineInOut, 0.5f, 0.5},
        {I::SineInOut, 1.0f, 1.0},
        {I::AccelDecel, 0.0f, 0.0},
        {I::AccelDecel, 0.25f, 290.0f / 1580.0f},  // sample 24: 210 after speeding up, +4 x 20
        {I::AccelDecel, 0.5f, 0.5},                // sample 49 = 790 of 1580
        {I::AccelDecel, 1.0f, 1.0},
        {I::Reverse, 0.0f, 1.0},
        {I::Reverse, 0.25f, 0.75},
        {I::Reverse, 1.0f, 0.0},
        {I::SineInOutReverse, 0.0f, 1.0},
        {I::SineInOutReverse, 0.25f, SineInOut(0.75)},
        {I::SineInOutReverse, 0.5f, 0.5},
        {I::SineInOutReverse, 1.0f, 0.0},
        {I::SineInReverse, 0.0f, 1.0},
        {I::SineInReverse, 0.5f, 1.0 - SineIn(0.5)},
        {I::SineInReverse, 1.0f, 0.0},
        {I::SineOutReverse, 0.0f, 1.0},
        {I::SineOutReverse, 0.5f, 1.0 - SineOut(0.5)},
        {I::SineOutReverse, 1.0f, 0.0},
        {I::SineIn, 0.0f, 0.0},
        {I::SineIn, 0.5f, 1.0 - std::sqrt(0.5)},
        {I::SineIn, 1.0f, 1.0},
        {I::SineOut, 0.0f, 0.0},
        {I::SineOut, 0.5f, std::sqrt(0.5)},
        {I::SineOut, 1.0f, 1.0},
        {I::SoftStart, 0.0f, 0.0},
        {I::SoftStart, 0.05f, 0.1 * SineIn(0.5)},
        {I::SoftStart, 0.1f, 0.1f},
        {I::SoftStart, 0.5f, 0.5},
        {I::SoftStart, 1.0f, 1.0},
        {I::SoftEnd, 0.0f, 0.0},
        {I::SoftEnd, 0.5f, 0.5},
        {I::SoftEnd, 0.9f, 0.9f},
        {I::SoftEnd, 0.95f, 0.9 + 0.1 * SineOut(0.5)},
        {I::SoftEnd, 1.0f, 1.0},
    };
    for (const CurveCase& c : cases) {
        // The tolerance is about three float steps just below 1, enough for rounding but not for a
        // different formula.
        EXPECT_NEAR(Ease::Shared(c.index).Evaluate(c.t), c.expected, 2e-7) << CaseName(c);
    }
}

TEST(EaseTest, EndPointsAndMidpointsAreExact) {
    // Users compare eased values with 0, 0.5 and 1 to detect the ends of a run.
    using I = Ease::Index;
    // Curves that run from 1 down to 0 are left out, since these expectations are for rising ones.
    for (I index : {I::SineInOut, I::SineIn, I::SineOut, I::AccelDecel, I::SoftStart, I::SoftEnd}) {
        EXPECT_EQ(Ease::Shared(index).Evaluate(0.0f), 0.0f) << Ease::NameOf(index);
        EXPECT_EQ(Ease::Shared(index).Evaluate(1.0f), 1.0f) << Ease::NameOf(index);
    }
    EXPECT_EQ(Ease::SineInOut().Evaluate(0.5f), 0.5f);
    EXPECT_EQ(Ease::AccelDecel().Evaluate(0.5f), 0.5f);
}

TEST(EaseTest, SoftEdgesJoinTheLine) {
    // SoftStart meets the line at 0.1 without a step; SoftEnd leaves it only past 0.9.
    const float below = std::nextafter(0.1f, 0.0f);
    // The last float below 0.1 still belongs to the eased part, so this compares the end of that
    // part with the start of the line.
    EXPECT_NEAR(Ease::SoftStart().Evaluate(below), 0.1f, 1e-6f);
    EXPECT_LT(Ease::SoftStart().Evaluate(0.02f), 0.02f);
    EXPECT_EQ(Ease::SoftEnd().Evaluate(0.9f), 0.9f);
    EXPECT_GT(Ease::SoftEnd().Evaluate(0.98f), 0.98f);
}

TEST(EaseTest, ParseGivesTheSharedObjects) {
    std::set<const Ease*> seen;
    for (int i = 0; i < Ease::SharedCount; ++i) {
        const auto index = static_cast<Ease::Index>(i);
        const std::string name(Ease::NameOf(index));
        const Ease* parsed = Ease::Parse(name);
        ASSERT_NE(parsed, nullptr) << name;
        // Addresses are compared, not values: a copy with the same curve would fail.
        EXPECT_EQ(parsed, &Ease::Shared(index)) << name;
        EXPECT_EQ(Ease::Parse(name.c_str()), parsed) << name;
        seen.insert(parsed);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(Ease::SharedCount)) << "every shared curve is distinct";

    // The cast makes this a null C string, which must give null instead of being read.
    EXPECT_EQ(Ease::Parse(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(Ease::Parse(""), nullptr);
    EXPECT_EQ(Ease::Parse("Bounce"), nullptr);
    EXPECT_EQ(Ease::Parse("sinein"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(Ease::Parse("SineIn "), nullptr);
}

TEST(EaseTest, EaseTableSamplesAndIndexClamp) {
    const EaseTable table(0.2f, 0.2f, 1.0f);
    const auto& samples = table.Samples();
    EXPECT_EQ(samples[0], 0.0f);
    // The expected samples fit a running sum of speeds 1 to 20, which is 210 at sample 20. Adding
    // 20 for each further sample gives 210 + 29 * 20 = 790 at sample 49, half of the total 1580.
    // Sample 98 already reaches the total, so 98 and 99 are equal.
    EXPECT_EQ(samples[20], 210.0f / 1580.0f);
    EXPECT_EQ(samples[49], 0.5f);
    EXPECT_EQ(samples[98], 1.0f);
    EXPECT_EQ(samples[99], 1.0f);
    for (int i = 1; i < EaseTable::SampleCount; ++i) {
        EXPECT_GE(samples[i], samples[i - 1]) << i;
    }

    constexpr float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(table.Evaluate(0.5f), samples[49]) << "int(49.5) is 49, no interpolation";
    // The index is the time multiplied by 99 and cut to an integer: 0.0101 gives 0.9999 and stays
    // at 0, 0.0102 gives 1.0098 and moves to 1.
    EXPECT_EQ(table.Evaluate(0.0101f), samples[0]);
    EXPECT_EQ(table.Evaluate(0.0102f), samples[1]);
    EXPECT_EQ(table.Evaluate(-0.5f), samples[0]);
    EXPECT_EQ(table.Evaluate(2.0f), samples[99]);
    // Clamping has to come before the conversion to an integer, because converting an infinite
    // float to int is undefined in C++.
    EXPECT_EQ(table.Evaluate(inf), samples[99]);
    EXPECT_EQ(table.Evaluate(-inf), samples[0]);
    // NaN lands on some sample rather than reading outside the table.
    const float nanValue = table.Evaluate(std::numeric_limits<float>::quiet_NaN());
    // A NaN result would fail both comparisons, so these bounds also prove that a number came
    // back.
    EXPECT_GE(nanValue, 0.0f);
    EXPECT_LE(nanValue, 1.0f);
}

TEST(EaseTest, EaseTableWithoutMotionIsFlat) {
    // No acceleration means every raw sample is 0: the rescale of an empty
    // range gives 0 rather than NaN.
    const EaseTable table(0.2f, 0.2f, 0.0f);
    for (float sample : table.Samples()) {
        EXPECT_EQ(sample, 0.0f);
    }
}

TEST(EaseTest, SineCurveQuarterTurns) {
    // The arguments count quarter turns, so -1 to 1 runs from minus 90 to plus 90 degrees, and the
    // sine over that span is rescaled to run from 0 to 1.
    const SineCurve inOut(-1, 1);
    EXPECT_EQ(inOut.Evaluate(0.5f), 0.5f);
    EXPECT_NEAR(inOut.Evaluate(0.25f), SineInOut(0.25), 2e-7);
    EXPECT_EQ(SineCurve().StartAngle(), -1.5707964f);
    EXPECT_EQ(SineCurve().EndAngle(), 1.5707964f);
    EXPECT_EQ(SineCurve(0, 1).StartAngle(), 0.0f);
    // Outside 0..1 the formula extrapolates along the sine.
    EXPECT_NEAR(SineCurve(0, 1).Evaluate(2.0f), 0.0f, 1e-6f);
    // Time -1 on a curve from 0 to one quarter turn gives the angle minus 90 degrees, whose sine
    // is -1.
    EXPECT_NEAR(SineCurve(0, 1).Evaluate(-1.0f), -1.0f, 1e-6f);
}

TEST(EaseTest, ChainedCurveSkipsNullEntries) {
    const ChainedCurve empty({});
    // With nothing to apply, a chain hands its input back unchanged.
    EXPECT_EQ(empty.Evaluate(0.3f), 0.3f);

    const ChainedCurve withGap({nullptr, std::make_shared<ReverseCurve>(), nullptr});
    EXPECT_EQ(withGap.Evaluate(0.25f), 0.75f);

    // Order matters: reverse then sine-in differs from sine-in then reverse.
    const ChainedCurve reverseFirst({std::make_shared<ReverseCurve>(), std::make_shared<SineCurve>(-1, 0)});
    const ChainedCurve sineFirst({std::make_shared<SineCurve>(-1, 0), std::make_shared<ReverseCurve>()});
    // At 0.25, reversing first gives SineIn(0.75) = 0.617, while easing first gives 1 -
    // SineIn(0.25) = 0.924.
    EXPECT_NEAR(reverseFirst.Evaluate(0.25f), SineIn(0.75), 2e-7);
    EXPECT_NEAR(sineFirst.Evaluate(0.25f), 1.0 - SineIn(0.25), 2e-7);
}

TEST(EaseTest, EaseWrapsItsInnerCurve) {
    const Ease linear;
    EXPECT_EQ(linear.Inner(), nullptr);
    // Without an inner curve the input passes straight through, with no clamping to 0..1.
    EXPECT_EQ(linear.Evaluate(-2.0f), -2.0f);
    const Ease wrapped(std::make_shared<ReverseCurve>());
    EXPECT_EQ(wrapped.Evaluate(0.25f), 0.75f);
}

}  // namespace
}  // namespace game
