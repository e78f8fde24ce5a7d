/*
 * Pins down the engine's basic value types: float to integer conversion, scalar helpers, vectors,
 * rectangles, bounds and colours. Two kinds of equality run through the tests: operator== is never
 * true for NaN and on vectors allows a small difference, while Equals is exact but takes NaN as
 * equal to NaN. Many expected values are compared to the last bit, so a change in rounding, in
 * precision or in the order of float operations can fail a test. The tests need no fixture and
 * share only the two constants below.
 */
#include "engine/Bounds.h"
#include "engine/Color.h"
#include "engine/FloatConvert.h"
#include "engine/Mathf.h"
#include "engine/Quaternion.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "engine/Vector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace engine {
namespace {

// NaN fails every ordered comparison, so these cases show which branch an unset or invalid number
// ends up in.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(FloatConvertTest, TruncatesTowardZeroWithDefinedEdges) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        double in;
        std::int32_t out;
    };
    // A plain C++ cast of NaN or of an out-of-range value is undefined, so these results have to
    // be made explicitly: NaN gives 0 and anything too large or small stops at the nearest limit.
    // For the ordinary case, 0.9999f * 350 is about 349.97 and is cut to 349. The input 2147483520
    // is the largest float below 2^31 and must pass unchanged.
    const Case cases[] = {
        {1.9, 1},        {-1.9, -1},       {-0.5, 0},          {0.9999f * 350.0f, 349},
        {kNaN, 0},       {-kNaN, 0},       {kInf, kMax},       {-kInf, kMin},
        {3e9, kMax},     {-3e9, kMin},     {2147483647.0, kMax}, {2147483647.9, kMax},
        {-2147483648.0, kMin}, {-2147483648.9, kMin}, {2147483520.0f, 2147483520},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TruncToInt(c.in), c.out) << c.in;
    }

    constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(TruncToInt64(1.0009f * 1000.0f), 1000) << "the float product is cut, not rounded";
    EXPECT_EQ(TruncToInt64(1.2345f * 1000.0f), 1234);
    EXPECT_EQ(TruncToInt64(-7.99), -7);
    EXPECT_EQ(TruncToInt64(kNaN), 0);
    // 1e19 is above 2^63, about 9.22e18, so it stops at the limit. Exactly -2^63 is still in range
    // and is kept.
    EXPECT_EQ(TruncToInt64(1e19), kMax64);
    EXPECT_EQ(TruncToInt64(-1e19), kMin64);
    EXPECT_EQ(TruncToInt64(-9223372036854775808.0), kMin64);
    EXPECT_EQ(TruncToInt64(4e9), 4000000000);

    // Bytes follow the same rule with the range 0 to 255: cut first, so 254.9 is 254, and hold
    // what lies outside at the ends.
    EXPECT_EQ(TruncToByte(254.9), 254);
    EXPECT_EQ(TruncToByte(300.0), 255);
    EXPECT_EQ(TruncToByte(-3.0), 0);
    EXPECT_EQ(TruncToByte(kNaN), 0);
}

TEST(MathfTest, ConstantsAndNarrowedTrigonometry) {
    EXPECT_EQ(Mathf::PI, 3.14159274f);
    EXPECT_EQ(Mathf::PI / 2.0f, 1.5707964f);
    EXPECT_EQ(Mathf::PI / 4.0f, 0.7853982f);
    EXPECT_EQ(Mathf::PI * 2.0f, 6.2831855f);
    EXPECT_EQ(Mathf::Rad2Deg, 57.29578f);
    EXPECT_EQ(Mathf::Deg2Rad, 0.0174532924f);
    // This is the smallest positive float, about 1.4e-45, not the machine epsilon of about
    // 1.19e-7.
    EXPECT_EQ(Mathf::Epsilon, std::numeric_limits<float>::denorm_min());
    // The trigonometric results are compared exactly, so an implementation that is off by one
    // float step fails here.
    EXPECT_EQ(Mathf::Sin(Mathf::PI / 6.0f), 0.5f);
    EXPECT_EQ(Mathf::Sin(Mathf::PI / 2.0f), 1.0f);
    EXPECT_EQ(Mathf::Cos(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Tan(Mathf::PI / 4.0f), 1.0f);
    EXPECT_EQ(Mathf::Atan2(1.0f, 1.0f), Mathf::PI / 4.0f);
}

TEST(MathfTest, ApproximatelyUsesRelativeToleranceWithTinyFloor) {
    struct Case {
        float a, b;
        bool expected;
    };
    // At 1e6 the tolerance is about 1, so a gap of 0.5 passes and a gap of 2 does not; at 1 it is
    // about 1e-6. Next to zero only the tiny absolute floor is left, and 1e-40 is already beyond
    // it. Infinity minus infinity is NaN, which lies within no tolerance, so two equal infinities
    // do not match.
    const Case cases[] = {
        {1.0f, 1.0f, true},
        {1.0f, 1.0000005f, true},
        {1.0f, 1.00001f, false},
        {1e6f, 1e6f + 0.5f, true},  // relative: within 1e-6 of the larger magnitude
        {1e6f, 1e6f + 2.0f, false},
        {0.0f, 0.0f, true},
        {0.0f, -0.0f, true},
        {0.0f, std::numeric_limits<float>::denorm_min(), true},  // the absolute floor
        {0.0f, 1e-40f, false},
        {kNaN, kNaN, false},
        {kInf, kInf, false},
        {2.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " " << c.b;
        // Swapping the arguments must not matter, so the tolerance has to come from the larger
        // magnitude of the two, whichever side it is on.
        EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.expected) << c.b << " " << c.a;
    }
}

TEST(MathfTest, ClampsLerpsAndRounding) {
    // Lerp limits t to 0..1, so t = 2 stops at 20, while the unclamped form goes on to 10 + 10 * 2
    // = 30.
    EXPECT_EQ(Mathf::Lerp(10, 20, 2), 20.0f);
    EXPECT_EQ(Mathf::Lerp(10, 20, -1), 10.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(10, 20, 2), 30.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(10, 20, -1), 0.0f);
    // Equal ends would divide by zero and give 0 instead. Otherwise the result is clamped: (25 -
    // 10) / 10 = 1.5 becomes 1.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 5), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 25), 1.0f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 12.5f), 0.25f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-0.5f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    // Repeat wraps negative values upwards: -30 + 360 = 330. DeltaAngle takes the short way round:
    // from 350 to 10 is -340, which wraps to 20, and the reverse gives -20.
    EXPECT_EQ(Mathf::Repeat(-30.0f, 360.0f), 330.0f);
    EXPECT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    // Zero counts as positive; Sign has no zero result.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
    // The lowest int has no positive counterpart, so it comes back unchanged and still negative.
    // Callers can't rely on Abs being non-negative.
    EXPECT_EQ(Mathf::Abs(std::numeric_limits<int>::min()), std::numeric_limits<int>::min());

    // Half to even, as the runtime rounds.
    const float halves[] = {0.5f, 1.5f, 2.5f, -0.5f, -1.5f, -2.5f, 2.4f, 2.6f};
    const int rounded[] = {0, 2, 2, 0, -2, -2, 2, 3};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Mathf::RoundToInt(halves[i]), rounded[i]) << halves[i];
        // For -0.5 the result may be -0.0, which compares equal to the 0 expected here.
        EXPECT_EQ(Mathf::Round(halves[i]), static_cast<float>(rounded[i])) << halves[i];
    }
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::FloorToInt(kNaN), 0);
}

TEST(VectorTest, EqualityIsApproximateAndEqualsIsExact) {
    // A difference of 5e-6 is within the tolerance and one of 1e-4 is not.
    EXPECT_TRUE(Vector2(1, 2) == Vector2(1, 2.000005f));
    EXPECT_TRUE(Vector2(1, 2) != Vector2(1, 2.0001f));
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1.000005f, 2, 3));
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.0001f));
    EXPECT_TRUE(Vector4(1, 2, 3, 4) == Vector4(1, 2, 3, 4.000005f));
    EXPECT_TRUE(Vector4(1, 2, 3, 4) != Vector4(1, 2, 3, 4.0001f));

    const Vector2 unset(kNaN, kNaN);
    EXPECT_TRUE(unset != unset) << "a NaN point always counts as moved";
    EXPECT_TRUE(unset.Equals(unset));
    EXPECT_FALSE(Vector2(1, 2).Equals(Vector2(1, 2.000005f)));
    EXPECT_TRUE(Vector2(0.0f, 1).Equals(Vector2(-0.0f, 1)));

    // A table keyed by points uses the exact test, NaN and signed zero included.
    std::unordered_map<Vector2, int, ValueHash, ValueEquals> table;
    // Four keys remain: both zeros share one (1 + 1 = 2), both NaN points share one (5 + 1 = 6),
    // and the two nearly equal points stay apart. The hash must agree with the equality: if 0.0
    // and -0.0 hashed differently, the second lookup could miss the first entry.
    table[Vector2(0.0f, 1)] = 1;
    table[Vector2(-0.0f, 1)] += 1;
    table[unset] = 5;
    table[Vector2(kNaN, kNaN)] += 1;
    table[Vector2(1, 2.000005f)] = 7;
    table[Vector2(1, 2)] = 8;
    EXPECT_EQ(table.size(), 4u);
    EXPECT_EQ((table[Vector2(0, 1)]), 2);
    EXPECT_EQ(table[unset], 6);
}

TEST(VectorTest, ArithmeticConversionsAndIndexing) {
    EXPECT_TRUE((Vector2(1, 2) + Vector2(3, 4)).Equals(Vector2(4, 6)));
    EXPECT_TRUE((Vector2(1, 2) * Vector2(3, 4)).Equals(Vector2(3, 8)));
    EXPECT_TRUE((-Vector3(1, -2, 3) * 2.0f).Equals(Vector3(-2, 4, -6)));
    EXPECT_TRUE((Vector3(2, 4, 6) / 2.0f).Equals(Vector3(1, 2, 3)));
    EXPECT_TRUE(Vector3::Scale({1, 2, 3}, {2, 3, 4}).Equals(Vector3(2, 6, 12)));
    EXPECT_EQ(Vector3::Dot({1, 2, 3}, {4, 5, 6}), 32.0f);
    // The order of the operands sets the sign: right x up is forward, and swapping them would give
    // the opposite direction.
    EXPECT_TRUE(Vector3::Cross(Vector3::right(), Vector3::up()).Equals(Vector3::forward()));
    EXPECT_TRUE(Vector3::Cross(Vector3::up(), Vector3::forward()).Equals(Vector3::right()));
    EXPECT_EQ(Vector3(3, 4, 12).magnitude(), 13.0f);
    EXPECT_EQ(Vector4(1, 1, 1, 1).magnitude(), 2.0f);
    EXPECT_EQ(Vector2::Distance({1, 1}, {4, 5}), 5.0f);
    EXPECT_TRUE(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 1.5f).Equals(Vector3(10, 20, 30)));
    EXPECT_TRUE(Vector3::LerpUnclamped({0, 0, 0}, {10, 20, 30}, 1.5f).Equals(Vector3(15, 30, 45)));

    // Vectors shorter than 1e-5 normalise to zero.
    EXPECT_TRUE(Vector3(3, 0, 4).normalized().Equals(Vector3(0.6f, 0, 0.8f)));
    EXPECT_TRUE(Vector3::zero().normalized().Equals(Vector3::zero()));
    // Not zero, but under the limit; plain division by the length would have given (1, 0).
    EXPECT_TRUE(Vector2(1e-6f, 0).normalized().Equals(Vector2::zero()));
    EXPECT_TRUE(Vector4(0, 0, 0, 0).normalized().Equals(Vector4::zero()));

    // These conversions are implicit. Widening fills the new components with 0 and narrowing drops
    // the trailing ones without a warning, so a point passed as a Vector2 loses its z. A Vector3
    // becomes a Vector4 with w = 0, which a matrix treats as a direction and does not translate.
    const Vector3 widened = Vector2(1, 2);
    EXPECT_TRUE(widened.Equals(Vector3(1, 2, 0)));
    const Vector2 narrowed = Vector3(1, 2, 3);
    EXPECT_TRUE(narrowed.Equals(Vector2(1, 2)));
    const Vector4 direction = Vector3(1, 2, 3);
    EXPECT_EQ(direction.w, 0.0f);
    EXPECT_TRUE(Vector3(Vector4(1, 2, 3, 4)).Equals(Vector3(1, 2, 3)));
    const Vector2 fromFour = Vector4(5, 6, 7, 8);
    EXPECT_TRUE(fromFour.Equals(Vector2(5, 6)));

    Vector3 v(1, 2, 3);
    v[2] = 9;
    EXPECT_EQ(v[0] + v[1] + v[2], 12.0f);
    // A bad index throws instead of reading past the components.
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(Vector2()[-1], std::out_of_range);
    // Text has one decimal, and a small negative that rounds to zero prints without its minus
    // sign.
    EXPECT_EQ(Vector3(1.5f, -0.04f, 2).ToString(), "(1.5, 0.0, 2.0)");
    EXPECT_EQ(Vector2(0.5f, -3).ToString(), "(0.5, -3.0)");
    EXPECT_EQ(Vector4(1, 2, -0.04f, 4.26f).ToString(), "(1.0, 2.0, 0.0, 4.3)");
    EXPECT_EQ(Quaternion::identity().ToString(), "(0.0, 0.0, 0.0, 1.0)");
}

TEST(RectTest, ContainsIsHalfOpen) {
    const Rect r(0, 0, 350, 350);
    struct Case {
        Vector2 point;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0}, true},        {{349.99f, 349.99f}, true}, {{350, 10}, false}, {{10, 350}, false},
        {{-0.001f, 10}, false}, {{175, 175}, true},        {{kNaN, 10}, false},
    };
    // The minimum edges belong to the rectangle and the maximum edges do not, so (0, 0) is in and
    // (350, 10) is out. A NaN coordinate is never inside.
    for (const Case& c : cases) {
        EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.ToString();
    }
    // Neighbouring cells share no point.
    const Rect left(0, 0, 175, 350);
    const Rect right(175, 0, 175, 350);
    // The shared edge x = 175 belongs to the right cell alone, so a point on it hits exactly one
    // cell. Touching edges are no overlap either.
    EXPECT_FALSE(left.Contains(Vector2(175, 10)));
    EXPECT_TRUE(right.Contains(Vector2(175, 10)));
    EXPECT_FALSE(left.Overlaps(right));
    EXPECT_TRUE(left.Overlaps(Rect(174, 0, 10, 10)));

    // A negative size contains nothing unless inversion is allowed.
    const Rect inverted(10, 10, -5, -5);
    // This rectangle runs from 10 down to 5. With inversion allowed it is still half open, seen
    // from its origin: (10, 10) is in and the far corner (5, 5) is out.
    EXPECT_FALSE(inverted.Contains(Vector2(7, 7)));
    EXPECT_TRUE(inverted.Contains(Vector3(7, 7, 0), true));
    EXPECT_TRUE(inverted.Contains(Vector3(10, 10, 0), true));
    EXPECT_FALSE(inverted.Contains(Vector3(5, 5, 0), true));
    EXPECT_TRUE(inverted.Overlaps(Rect(6, 6, 1, 1), true));
    // With no size, even the rectangle's own corner is outside.
    EXPECT_FALSE(Rect(0, 0, 0, 0).Contains(Vector2(0, 0)));
}

TEST(RectTest, EdgesCentreAndExactEquality) {
    Rect r(10, 20, 100, 50);
    EXPECT_EQ(r.xMax(), 110.0f);
    EXPECT_EQ(r.yMax(), 70.0f);
    EXPECT_TRUE(r.center().Equals(Vector2(60, 45)));
    // The left edge moves from 10 to 30 while the right one stays at 110, so the width becomes 80.
    r.set_xMin(30);  // the maximum edge stays
    EXPECT_EQ(r.x, 30.0f);
    EXPECT_EQ(r.width, 80.0f);
    r.set_yMax(100);
    EXPECT_EQ(r.height, 80.0f);
    // Setting the centre moves the rectangle without resizing it: 80 by 80 about the origin starts
    // at -40.
    r.set_center({0, 0});
    EXPECT_TRUE(r == Rect(-40, -40, 80, 80));
    EXPECT_TRUE(Rect::MinMaxRect(1, 2, 4, 8) == Rect(1, 2, 3, 6));

    EXPECT_TRUE(Rect(0, 0, 1, 1) != Rect(0, 0, 1, 1.0000001f)) << "no tolerance";
    const Rect empty(kNaN, kNaN, kNaN, kNaN);
    EXPECT_TRUE(empty != empty);
    EXPECT_TRUE(empty.Equals(empty));
    EXPECT_EQ(Rect(0, 350, 100, 50.5f).ToString(), "(x:0.00, y:350.00, width:100.00, height:50.50)");
}

TEST(BoundsTest, CentreExtentsAndGrowth) {
    // The arguments are centre and full size; extents are half the size, so x runs from 10 - 2 = 8
    // to 10 + 2 = 12.
    Bounds b({10, 20, 30}, {4, 6, 8});
    EXPECT_TRUE(b.extents().Equals(Vector3(2, 3, 4)));
    EXPECT_TRUE(b.size().Equals(Vector3(4, 6, 8)));
    EXPECT_TRUE(b.min().Equals(Vector3(8, 17, 26)));
    EXPECT_TRUE(b.max().Equals(Vector3(12, 23, 34)));
    EXPECT_TRUE(b.Contains({12, 23, 34})) << "faces are inside";
    EXPECT_FALSE(b.Contains({12.01f, 20, 30}));
    // Only the minimum x has to move, from 8 to 0. The other faces stay, which shifts the centre's
    // x from 10 to 6.
    b.Encapsulate(Vector3(0, 20, 30));
    EXPECT_TRUE(b.min().Equals(Vector3(0, 17, 26)));
    EXPECT_TRUE(b.max().Equals(Vector3(12, 23, 34)));
    // The first box starts at x = 12 and just touches the face, which counts here, unlike for
    // Rect. The second starts at 13.5 and misses.
    EXPECT_TRUE(b.Intersects(Bounds({13, 20, 30}, {2, 2, 2})));
    EXPECT_FALSE(b.Intersects(Bounds({14, 20, 30}, {1, 1, 1})));

    const Bounds absent({kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN});
    EXPECT_TRUE(std::isnan(absent.center().x));
    EXPECT_TRUE(std::isnan(absent.size().z));
    EXPECT_TRUE(absent != absent);
    EXPECT_TRUE(Bounds() == Bounds(Vector3::zero(), Vector3::zero()));
}

TEST(ColorTest, ByteAndFloatConversions) {
    const Color accent = Color32(225, 245, 255, 255);
    EXPECT_EQ(accent.r, 0.88235295f);
    EXPECT_EQ(accent.g, 0.9607843f);
    EXPECT_EQ(accent.b, 1.0f);
    EXPECT_EQ(accent.a, 1.0f);
    const Color background = Color32(242, 242, 240, 255);
    EXPECT_EQ(background.r, 242.0f / 255.0f);

    // Clamped, times 255, truncated (not rounded).
    const Color32 c = Color(0.999f, -0.5f, 1.5f, kNaN);
    // 0.999 * 255 is 254.7 and is cut to 254; the values outside 0..1 stop at 0 and 255, and NaN
    // becomes 0.
    EXPECT_EQ(c, Color32(254, 0, 255, 0));
    EXPECT_EQ(Color32(Color(0.5f, 1.0f, 0.0f, 0.1f)), Color32(127, 255, 0, 25));
    // Every byte survives the trip through a float colour.
    for (int i = 0; i < 256; ++i) {
        const auto byte = static_cast<std::uint8_t>(i);
        // Because the way back truncates, a product landing just under a whole number would lose
        // one. Trying all 256 values shows that none does.
        EXPECT_EQ(Color32(Color(Color32(byte, byte, byte, byte))).r, byte);
    }

    EXPECT_TRUE(Color::Lerp(Color::black(), Color::white(), 2.0f) == Color::white()) << "t is clamped";
    EXPECT_TRUE(Color::LerpUnclamped(Color::clear(), Color(0.5f, 0.5f, 0.5f, 0.5f), 2.0f) == Color::white());
    // The midpoint 127.5 is cut to 127 as well.
    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 255, 255, 255), 0.5f), Color32(127, 127, 127, 127));
    EXPECT_TRUE((Color::white() * 0.5f).Equals(Color(0.5f, 0.5f, 0.5f, 0.5f)));

    const Color absent(kNaN, kNaN, kNaN, kNaN);
    EXPECT_TRUE(absent != absent);
    EXPECT_TRUE(absent.Equals(absent));
    EXPECT_EQ(accent.ToString(), "RGBA(0.882, 0.961, 1.000, 1.000)");
    EXPECT_EQ(Color32(1, 2, 3, 4).ToString(), "RGBA(1, 2, 3, 4)");
}

}  // namespace
}  // namespace engine
