#include "engine/Matrix4x4.h"
#include "engine/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The y Euler angle of the inverse look rotation along column 0 with column 1
// up: how views tell a mirrored 2D placement from an unmirrored one.
float MirrorAngle(const Matrix4x4& m) {
    return Quaternion::Inverse(Quaternion::LookRotation(m.GetColumn(0), m.GetColumn(1))).eulerAngles().y;
}

TEST(QuaternionTest, EulerTurnsZThenXThenY) {
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3(1, 0, 0), {0, 1, 0}, 1e-6f);  // +x toward +y
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3(0, 1, 0), {0, 0, 1}, 1e-6f);
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3(0, 0, 1), {1, 0, 0}, 1e-6f);
    // z first takes +x to +y, then x takes +y to +z (x first would end at +y);
    // z first takes +y to -x, then y takes -x to +z (y first would end at -x).
    ExpectNear(Quaternion::Euler(90, 0, 90) * Vector3(1, 0, 0), {0, 0, 1}, 1e-6f);
    ExpectNear(Quaternion::Euler(0, 90, 90) * Vector3(0, 1, 0), {0, 0, 1}, 1e-6f);
    // x before y: x takes +y to +z, then y takes +z to +x (y first would end at +z).
    ExpectNear(Quaternion::Euler(90, 90, 0) * Vector3(0, 1, 0), {1, 0, 0}, 1e-6f);

    const Quaternion composed =
        Quaternion::Euler(0, 40, 0) * Quaternion::Euler(25, 0, 0) * Quaternion::Euler(0, 0, 70);
    const Quaternion direct = Quaternion::Euler(25, 40, 70);
    EXPECT_TRUE(composed == direct);

    // A turn about z alone carries no x or y part.
    const Quaternion z = Quaternion::Euler(0, 0, 90);
    EXPECT_EQ(z.x, 0.0f);
    EXPECT_EQ(z.y, 0.0f);
    EXPECT_EQ(z.z, 0.70710677f);
    EXPECT_EQ(z.w, 0.70710677f);
}

TEST(QuaternionTest, EulerAnglesRoundTripIntoZeroTo360) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 0, 90}, {0, 0, 90}},
        {{0, 0, -90}, {0, 0, 270}},
        {{0, -90, 0}, {0, 270, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, 200, -10}, {330, 200, 350}},
        {{10, 370, 725}, {10, 10, 5}},
        {{89, 20, 30}, {89, 20, 30}},
    };
    for (const Case& c : cases) {
        const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        ExpectNear(e, c.out, 2e-3f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
    }
    // A hair below zero must not come out as 360.
    const Vector3 tiny = Quaternion::Euler(0, 0, -1e-6f).eulerAngles();
    EXPECT_GE(tiny.z, 0.0f);
    EXPECT_LT(tiny.z, 360.0f);

    // At the pole the turn about the vertical is given to y.
    const Quaternion pole = Quaternion::Euler(90, 30, 0);
    const Vector3 e = pole.eulerAngles();
    EXPECT_NEAR(e.x, 90.0f, 1e-3f);
    EXPECT_EQ(e.z, 0.0f);
    for (const Vector3 v : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)}) {
        ExpectNear(Quaternion::Euler(e) * v, pole * v, 1e-3f);
    }
}

TEST(QuaternionTest, LookRotationPointsZAlongForwardAndYUp) {
    EXPECT_TRUE(Quaternion::LookRotation({0, 0, 1}, {0, 1, 0}) == Quaternion::identity());
    struct Case {
        Vector3 forward;
        Vector3 up;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 1, 0}},
        {{0, 0, -5}, {0, 2, 0}},
        {{0, 1, 0}, {-1, 0, 0}},
        {{1, 2, 3}, {0, 1, 0.5f}},  // up not square to forward
        {{0, -1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        const Vector3 f = c.forward.normalized();
        ExpectNear(q * Vector3(0, 0, 1), f, 1e-6f);
        // +y is the part of up square to forward.
        const Vector3 up = (c.up - f * Vector3::Dot(c.up, f)).normalized();
        ExpectNear(q * Vector3(0, 1, 0), up, 1e-6f);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-6f);
    }
}

TEST(QuaternionTest, LookRotationDegenerateInput) {
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero(), Vector3::up()) == Quaternion::identity());
    // Up along forward: forward still holds.
    for (const Vector3 f : {Vector3(0, 3, 0), Vector3(0, -1, 0), Vector3(0, 0, -1)}) {
        const Quaternion q = Quaternion::LookRotation(f, f);
        ExpectNear(q * Vector3(0, 0, 1), f.normalized(), 1e-6f);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-6f);
    }
    const Quaternion q = Quaternion::LookRotation({0, 0, 2}, Vector3::zero());
    EXPECT_TRUE(q == Quaternion::identity());
}

TEST(QuaternionTest, MirroredPlacementHasInverseLookYAngleBelow180) {
    for (float degrees : {0.0f, 30.0f, 90.0f, 135.0f, 180.0f, -45.0f, -90.0f, 270.0f}) {
        for (Vector3 scale : {Vector3(1, 1, 1), Vector3(2, 3, 1), Vector3(0.25f, 0.25f, 1)}) {
            const Quaternion r = Quaternion::Euler(0, 0, degrees);
            const Matrix4x4 plain = Matrix4x4::TRS({10, 20, 0}, r, scale);
            const Matrix4x4 mirrored = Matrix4x4::TRS({10, 20, 0}, r, Vector3(-scale.x, scale.y, scale.z));
            EXPECT_NEAR(MirrorAngle(plain), 270.0f, 1e-3f) << degrees;
            EXPECT_NEAR(MirrorAngle(mirrored), 90.0f, 1e-3f) << degrees;
        }
    }
    // The identity view matrix and the x mirror across it.
    EXPECT_NEAR(MirrorAngle(Matrix4x4::identity()), 270.0f, 1e-4f);
    EXPECT_NEAR(MirrorAngle(Matrix4x4::Scale({-1, 1, 1})), 90.0f, 1e-4f);
}

TEST(QuaternionTest, InverseLookRotationAlongColumnTwoUndoesTheViewTurn) {
    // A turn by a in view coordinates reads as a turn by -a.
    const Matrix4x4 m = Matrix4x4::TRS(Vector3::zero(), Quaternion::Euler(0, 0, 90), {2, 3, 1});
    const Quaternion r = Quaternion::Inverse(Quaternion::LookRotation(m.GetColumn(2), m.GetColumn(1)));
    ExpectNear(r.eulerAngles(), {0, 0, 270}, 1e-3f);
    // The x mirror alone gives no turn.
    const Matrix4x4 mirror = Matrix4x4::Scale({-1, 1, 1});
    const Quaternion none = Quaternion::Inverse(Quaternion::LookRotation(mirror.GetColumn(2), mirror.GetColumn(1)));
    ExpectNear(none.eulerAngles(), {0, 0, 0}, 1e-4f);
}

TEST(QuaternionTest, ProductAndInverse) {
    const Quaternion a = Quaternion::Euler(10, 20, 30);
    const Quaternion b = Quaternion::AngleAxis(75, {1, 1, 0});
    const Vector3 v(0.5f, -2, 3);
    ExpectNear((a * b) * v, a * (b * v), 1e-5f);
    ExpectNear(Quaternion::Inverse(a) * (a * v), v, 1e-5f);
    EXPECT_TRUE(a * Quaternion::Inverse(a) == Quaternion::identity());
    ExpectNear(Quaternion::AngleAxis(90, {0, 0, 3}) * Vector3(1, 0, 0), {0, 1, 0}, 1e-6f);
    ExpectNear(Quaternion::FromToRotation({1, 0, 0}, {0, 0, 2}) * Vector3(3, 0, 0), {0, 0, 3}, 1e-5f);
    ExpectNear(Quaternion::FromToRotation({1, 0, 0}, {-1, 0, 0}) * Vector3(1, 0, 0), {-1, 0, 0}, 1e-6f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 0, 90)), 90.0f, 1e-3f);

    const Quaternion zero;
    EXPECT_EQ(zero.w, 0.0f) << "default is all zero, as in the engine";
    EXPECT_TRUE(Matrix4x4::Rotate(a).MultiplyVector(v) == a * v);
}

}  // namespace
}  // namespace engine
