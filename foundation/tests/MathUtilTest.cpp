/*
 * Checks the numeric helpers of MathUtil against fixed expected values, with one test for each
 * small group of related functions. Most inputs are exactly representable in binary, so results
 * are compared with EXPECT_EQ and tolerances appear just where rounding is expected. Much of the
 * weight lies on edge input: NaN, equal or inverted bounds, zero and negative divisors, and the
 * ends of the 32-bit range. The tests share three constants and no mutable state, so they can run
 * in any order.
 */
#include "foundation/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace game {
namespace {

// NaN compares unequal to itself, so results that should be NaN are checked with std::isnan and
// not with EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// A factor outside 0 to 1 extrapolates: t = 2 over 10..20 gives 10 + 2 * 10 = 30, and t = -1 gives
// 0. Each row runs through the double and the float overload, and its values are exact in both
// types.
TEST(MathUtilTest, LerpIsUnclampedAndInverseLerpOfEqualBoundsIsZero) {
    struct Case {
        double t, a, b, lerp;
    };
    for (const Case& c : {Case{2, 10, 20, 30}, Case{-1, 10, 20, 0}, Case{0.5, 10, 20, 15},
                          Case{0, -3, 7, -3}, Case{1, -3, 7, 7}}) {
        EXPECT_EQ(MathUtil::Lerp(c.t, c.a, c.b), c.lerp) << c.t;
        EXPECT_EQ(MathUtil::Lerp(static_cast<float>(c.t), static_cast<float>(c.a),
                                 static_cast<float>(c.b)),
                  static_cast<float>(c.lerp));
    }
    // Equal bounds would divide by b - a = 0; the result is defined as 0 even though 5 lies
    // outside 2..2.
    EXPECT_EQ(MathUtil::InverseLerp(5.0, 2.0, 2.0), 0.0);
    EXPECT_EQ(MathUtil::InverseLerp(5.0f, 2.0f, 2.0f), 0.0f);
    EXPECT_EQ(MathUtil::InverseLerp(25.0, 10.0, 20.0), 1.5);
    EXPECT_EQ(MathUtil::InverseLerp(5.0, 10.0, 20.0), -0.5);
    // Descending bounds work too: (15 - 20) / (10 - 20) = 0.5.
    EXPECT_EQ(MathUtil::InverseLerp(15.0f, 20.0f, 10.0f), 0.5f);
}

TEST(MathUtilTest, IntegerAndFloatClampPassNaNThrough) {
    EXPECT_EQ(MathUtil::Clamp(-5, 0, 10), 0);
    EXPECT_EQ(MathUtil::Clamp(15, 0, 10), 10);
    EXPECT_EQ(MathUtil::Clamp(7, 0, 10), 7);
    EXPECT_EQ(MathUtil::Clamp(2.5f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(MathUtil::Clamp(-2.5f, 0.0f, 1.0f), 0.0f);
    // The NaN has to come out as NaN and not as one of the bounds, so a caller can still detect it
    // after clamping.
    EXPECT_TRUE(std::isnan(MathUtil::Clamp(std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f)));
}

TEST(MathUtilTest, DoubleClampRejectsInvertedBoundsAndPropagatesNaN) {
    EXPECT_EQ(MathUtil::Clamp(2.5, 0.0, 1.0), 1.0);
    EXPECT_EQ(MathUtil::Clamp(-2.5, 0.0, 1.0), 0.0);
    EXPECT_EQ(MathUtil::Clamp(0.25, 0.0, 1.0), 0.25);
    // Equal bounds are a legal range of one value; the bounds are refused only when min is greater
    // than max, as in the next check.
    EXPECT_EQ(MathUtil::Clamp(3.0, 3.0, 3.0), 3.0);
    EXPECT_THROW(MathUtil::Clamp(0.5, 1.0, 0.0), std::invalid_argument);
    EXPECT_TRUE(std::isnan(MathUtil::Clamp(kNaN, 0.0, 1.0)));
    // A NaN bound is not treated as inverted: it yields NaN and does not throw.
    EXPECT_TRUE(std::isnan(MathUtil::Clamp(0.5, kNaN, 1.0)));
    EXPECT_TRUE(std::isnan(MathUtil::Clamp(0.5, 0.0, kNaN)));
}

TEST(MathUtilTest, PositiveModTable) {
    struct Case {
        std::int32_t a, n, expected;
    };
    // The remainder takes the sign of a in C++, so n is added when it is negative: -1 % 5 = -1
    // becomes 4, and -5 % 5 = 0 stays 0. For the smallest integer the remainder by 5 is -3, which
    // gives 2.
    for (const Case& c : {Case{-1, 5, 4}, Case{7, 5, 2}, Case{-5, 5, 0}, Case{0, 5, 0},
                          Case{-6, 5, 4}, Case{kIntMin, 5, 2}, Case{kIntMax, 5, 2},
                          // -1 as divisor: always 0, the smallest integer included.
                          Case{kIntMin, -1, 0}, Case{kIntMax, -1, 0}, Case{-7, -1, 0},
                          // A negative divisor keeps the plain rule (r + n when r < 0).
                          Case{-1, -5, -6}, Case{7, -5, 2},
                          // r + n would leave the 32-bit range: it wraps.
                          Case{-1, kIntMin, kIntMax}, Case{kIntMin, kIntMin, 0}}) {
        EXPECT_EQ(MathUtil::PositiveMod(c.a, c.n), c.expected) << c.a << " mod " << c.n;
    }
    // A zero divisor is reported as an exception, since integer remainder by zero is undefined in
    // C++.
    EXPECT_THROW(MathUtil::PositiveMod(3, 0), std::domain_error);
}

TEST(MathUtilTest, PositiveFmodTable) {
    EXPECT_EQ(MathUtil::PositiveFmod(-0.5, 2.0), 1.5);
    EXPECT_EQ(MathUtil::PositiveFmod(4.5, 2.0), 0.5);
    // An exact negative multiple gives 0, not the divisor: the result stays below 2.0.
    EXPECT_EQ(MathUtil::PositiveFmod(-4.0, 2.0), 0.0);
    EXPECT_EQ(MathUtil::PositiveFmod(-0.5f, 2.0f), 1.5f);
    EXPECT_EQ(MathUtil::PositiveFmod(4.5f, 2.0f), 0.5f);
    // Unlike PositiveMod, a zero divisor does not throw here; the result is NaN, as with
    // std::fmod.
    EXPECT_TRUE(std::isnan(MathUtil::PositiveFmod(1.0, 0.0)));
    EXPECT_TRUE(std::isnan(MathUtil::PositiveFmod(1.0f, 0.0f)));
}

TEST(MathUtilTest, AngleConstants) {
    // TwoPi carries single-precision rounding: it is the float nearest to two pi widened to
    // double, about 1.7e-7 above the double value that DegToRad(360.0) returns. Code that mixes
    // the two must not compare them for equality.
    EXPECT_EQ(MathUtil::TwoPi, 6.2831854820251465);
    EXPECT_EQ(MathUtil::DegToRad(360.0), 6.283185307179586);
    EXPECT_NE(MathUtil::TwoPi, MathUtil::DegToRad(360.0));
    EXPECT_NEAR(MathUtil::TwoPi, MathUtil::DegToRad(360.0), 1e-6);
    EXPECT_EQ(MathUtil::DegToRad(180.0), 3.141592653589793);
    EXPECT_EQ(MathUtil::RadToDeg(6.283185307179586), 360.0);
    // The round trip may lose a last bit, so this check allows a few units in the last place.
    EXPECT_DOUBLE_EQ(MathUtil::RadToDeg(MathUtil::DegToRad(57.0)), 57.0);
}

TEST(MathUtilTest, ToleranceTestsIncludeTheBound) {
    // The difference is exactly 0.5 and equals the tolerance, which still counts as near.
    EXPECT_TRUE(MathUtil::Approximately(1.0, 1.5, 0.5));
    EXPECT_FALSE(MathUtil::Approximately(1.0, 1.5, 0.25));
    // Even a wide tolerance does not make two NaNs approximately equal, because a comparison with
    // NaN is false.
    EXPECT_FALSE(MathUtil::Approximately(kNaN, kNaN, 1.0));
    EXPECT_EQ(MathUtil::SnapTo(0.98, 1.0, 0.05), 1.0);
    // Outside the tolerance the value comes back unchanged, not moved part of the way: 0.9 is 0.1
    // from the target.
    EXPECT_EQ(MathUtil::SnapTo(0.9, 1.0, 0.05), 0.9);

    EXPECT_TRUE(MathUtil::IsWithin(3, 5, 2));
    EXPECT_FALSE(MathUtil::IsWithin(3, 6, 2));
    EXPECT_TRUE(MathUtil::IsWithin(6, 3, 3));
    // Far-apart bounds do not wrap into a small difference.
    EXPECT_FALSE(MathUtil::IsWithin(kIntMin, kIntMax, kIntMax));
    // The distance is 2147483648, one more than kIntMax. Computed in 32 bits it would wrap to a
    // negative number and pass as small.
    EXPECT_FALSE(MathUtil::IsWithin(kIntMin, 0, kIntMax));

    // The two bounds may come in either order, and both ends belong to the range.
    EXPECT_TRUE(MathUtil::IsBetween(3, 5, 1));
    EXPECT_TRUE(MathUtil::IsBetween(3, 1, 5));
    EXPECT_TRUE(MathUtil::IsBetween(5, 1, 5));
    EXPECT_TRUE(MathUtil::IsBetween(1, 5, 1));
    EXPECT_FALSE(MathUtil::IsBetween(6, 5, 1));
    EXPECT_FALSE(MathUtil::IsBetween(0, 1, 5));
}

TEST(MathUtilTest, IsNaNOrInfinity) {
    EXPECT_TRUE(MathUtil::IsNaNOrInfinity(kNaN));
    EXPECT_TRUE(MathUtil::IsNaNOrInfinity(std::numeric_limits<double>::infinity()));
    EXPECT_TRUE(MathUtil::IsNaNOrInfinity(-std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(MathUtil::IsNaNOrInfinity(std::numeric_limits<double>::max()));
    // Negative zero is an ordinary finite value.
    EXPECT_FALSE(MathUtil::IsNaNOrInfinity(-0.0));
}

}  // namespace
}  // namespace game
