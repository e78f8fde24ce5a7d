/*
 * Checks the 4x4 matrix: its storage order, products, inverse, determinant, point transforms,
 * equality and text. The convention behind all of it is column vectors: translation sits in column
 * three, and in a product the right operand acts first. Results that floats can hold exactly are
 * compared exactly, while rotations and general inverses go through the ExpectNear helpers with a
 * tolerance.
 */
#include "engine/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

// A tolerance of 0 demands equal components, and a NaN component fails at any tolerance.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectNear(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance) {
    for (int i = 0; i < 16; ++i) {
        // Elements are stored column by column, so the remainder of the index is the row and the
        // quotient the column: element 14 is (2, 3).
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element (" << i % 4 << ", " << i / 4 << ")";
    }
}

TEST(MatrixTest, StorageIsColumnMajorWithTranslationInColumnThree) {
    // FromRows takes the numbers as they are read on paper, though storage runs down the columns.
    // So m[1] is row 1 of column 0, which is 5, and not the 2 beside the 1.
    const Matrix4x4 m = Matrix4x4::FromRows({1, 2, 3, 4,  //
                                             5, 6, 7, 8,  //
                                             9, 10, 11, 12,  //
                                             13, 14, 15, 16});
    EXPECT_EQ(m.m01, 2.0f);
    EXPECT_EQ(m.m10, 5.0f);
    EXPECT_EQ(m.m23, 12.0f);
    EXPECT_EQ(m(1, 2), 7.0f);
    EXPECT_EQ(m[1], 5.0f) << "index c * 4 + r";
    EXPECT_EQ(m[4 * 3 + 2], 12.0f);
    EXPECT_TRUE(m.GetColumn(3) == Vector4(4, 8, 12, 16));
    EXPECT_TRUE(m.GetRow(3) == Vector4(13, 14, 15, 16));
    EXPECT_TRUE(m.transpose().GetColumn(3) == Vector4(13, 14, 15, 16));

    const Matrix4x4 t = Matrix4x4::TRS({10, 20, 30}, Quaternion::identity(), Vector3::one());
    EXPECT_TRUE(t.GetColumn(3) == Vector4(10, 20, 30, 1));
    EXPECT_EQ(t.m03, 10.0f);
    EXPECT_EQ(t.m13, 20.0f);
    EXPECT_EQ(t.m23, 30.0f);

    Matrix4x4 s;
    EXPECT_TRUE(s.Equals(Matrix4x4::zero())) << "default is all zero";
    s.SetColumn(2, {1, 2, 3, 4});
    // The order matters, as row 0 and column 2 cross at m02: the row is written last and replaces
    // the 1 there with 7, while m12 keeps its 2.
    s.SetRow(0, {7, 7, 7, 7});
    EXPECT_EQ(s.m12, 2.0f);
    EXPECT_EQ(s.m02, 7.0f);
    EXPECT_THROW(s(4, 0), std::out_of_range);
    EXPECT_THROW(s[16], std::out_of_range);
    EXPECT_THROW(s.GetColumn(-1), std::out_of_range);
}

TEST(MatrixTest, RightOperandActsFirst) {
    const Matrix4x4 translate = Matrix4x4::Translate({10, 0, 0});
    const Matrix4x4 scale = Matrix4x4::Scale({2, 2, 2});
    // Scaling first gives 1 * 2 + 10 = 12; moving first gives (1 + 10) * 2 = 22.
    EXPECT_TRUE((translate * scale).MultiplyPoint({1, 0, 0}) == Vector3(12, 0, 0));
    EXPECT_TRUE((scale * translate).MultiplyPoint({1, 0, 0}) == Vector3(22, 0, 0));

    // A general product, against the ordinary row-by-column sum.
    const Matrix4x4 a = Matrix4x4::FromRows({1, 2, 0, 1,  //
                                             0, 1, 3, 0,  //
                                             4, 0, 1, 2,  //
                                             0, 0, 0, 1});
    const Matrix4x4 b = Matrix4x4::FromRows({2, 0, 1, 0,  //
                                             1, 1, 0, 3,  //
                                             0, 2, 1, 0,  //
                                             1, 0, 0, 1});
    // For the top right element, row (1, 2, 0, 1) of a times column (0, 3, 0, 1) of b gives 6 + 1
    // = 7.
    const Matrix4x4 expected = Matrix4x4::FromRows({5, 2, 1, 7,  //
                                                    1, 7, 3, 3,  //
                                                    10, 2, 5, 2,  //
                                                    1, 0, 0, 1});
    EXPECT_TRUE((a * b).Equals(expected));
    const Vector3 p(1, 2, 3);
    // The bottom row of b makes w = 1 + 1 = 2, so b takes p to (5, 6, 7) / 2 = (2.5, 3, 3.5), and
    // a takes that to (9.5, 13.5, 15.5). The combined matrix divides by the same w. These values
    // are exact in floats, hence no tolerance.
    ExpectNear((a * b).MultiplyPoint(p), a.MultiplyPoint(b.MultiplyPoint(p)), 0.0f);
}

TEST(MatrixTest, TrsIsTranslationTimesRotationTimesScale) {
    const Vector3 t(10, 20, 0);
    const Quaternion q = Quaternion::Euler(0, 0, 90);
    const Vector3 s(2, 3, 1);
    const Matrix4x4 trs = Matrix4x4::TRS(t, q, s);
    // No tolerance: TRS must give the same floats as the three-matrix product.
    ExpectNear(trs, Matrix4x4::Translate(t) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(s), 0.0f);
    // Scale first, then turn +x toward +y, then move: (1, 1) -> (2, 3) -> (-3, 2) -> (7, 22).
    ExpectNear(trs.MultiplyPoint({1, 1, 0}), {7, 22, 0}, 1e-5f);

    // A quarter turn about the view centre, as content rotations are built.
    const Matrix4x4 about = Matrix4x4::Translate({175, 175, 0}) * Matrix4x4::Rotate(q) *
                            Matrix4x4::Translate({-175, -175, 0});
    // Step by step: (350, 175) less the centre is (175, 0), the turn makes it (0, 175), and adding
    // the centre gives (175, 350). The tolerance is wider because float error grows with
    // coordinates in the hundreds.
    ExpectNear(about.MultiplyPoint({350, 175, 0}), {175, 350, 0}, 1e-3f);

    // Mirroring across the view: x ends at 350 - x, exactly.
    const Matrix4x4 flip = Matrix4x4::identity() * Matrix4x4::TRS({350, 0, 0}, Quaternion::identity(), {-1, 1, 1});
    // The scale negates x before the translation adds 350, so 10.5 becomes -10.5 and then 339.5.
    for (float x : {0.0f, 10.5f, 175.0f, 349.0f}) {
        EXPECT_EQ(flip.MultiplyPoint({x, 40, 0}).x, 350.0f - x);
        EXPECT_EQ(flip.MultiplyPoint({x, 40, 0}).y, 40.0f);
    }
}

TEST(MatrixTest, InverseUndoesTheMatrix) {
    // Scales and translations by whole numbers invert exactly.
    const Matrix4x4 m = Matrix4x4::TRS({10, 20, 0}, Quaternion::identity(), {2, 4, 1});
    const Matrix4x4 inv = m.inverse();
    // The matrix maps x to 2x + 10, so its inverse is 0.5x - 5. In y, 4y + 20 becomes 0.25y - 5,
    // which takes 48 to 7.
    EXPECT_EQ(inv.m00, 0.5f);
    EXPECT_EQ(inv.m11, 0.25f);
    EXPECT_EQ(inv.m03, -5.0f);
    EXPECT_EQ(inv.m13, -5.0f);
    EXPECT_TRUE(inv.MultiplyPoint({30, 48, 0}).Equals(Vector3(10, 7, 0)));

    const Matrix4x4 cases[] = {
        Matrix4x4::TRS({3, -7, 2}, Quaternion::Euler(30, 45, 60), {1.5f, 0.5f, 2}),
        Matrix4x4::TRS({175, 175, 0}, Quaternion::Euler(0, 0, -33), {-1, 1, 1}),
        Matrix4x4::FromRows({2, 1, 0, 4,  //
                             0, 3, 1, -1,  //
                             1, 0, 1, 2,  //
                             0, 0.5f, 0, 1}),  // projective bottom row
        Matrix4x4::FromRows({0, 1, 0, 0,  //
                             0, 0, 1, 0,  //
                             1, 0, 0, 0,  //
                             0, 0, 0, 1}),  // permutation: every pivot on the diagonal is zero
    };
    // Both orders are checked, since an inverse must work from either side, and the two
    // determinants must be reciprocals.
    for (const Matrix4x4& c : cases) {
        ExpectNear(c * c.inverse(), Matrix4x4::identity(), 1e-5f);
        ExpectNear(c.inverse() * c, Matrix4x4::identity(), 1e-5f);
        EXPECT_NEAR(c.inverse().determinant() * c.determinant(), 1.0f, 1e-5f);
    }
}

TEST(MatrixTest, SingularInverseIsZeroAndNanStaysNan) {
    const Matrix4x4 singular[] = {
        Matrix4x4::zero(),
        Matrix4x4::Scale({1, 1, 0}),
        Matrix4x4::FromRows({1, 2, 3, 4,  //
                             2, 4, 6, 8,  //
                             0, 1, 0, 1,  //
                             0, 0, 0, 1}),
    };
    // These collapse space: one scales z to 0 and another has a second row that is twice the
    // first. The inverse reports this by being all zero instead of throwing, so a caller has to
    // check for it.
    for (const Matrix4x4& m : singular) {
        EXPECT_EQ(m.determinant(), 0.0f);
        EXPECT_TRUE(m.inverse().Equals(Matrix4x4::zero())) << m.ToString();
    }

    Matrix4x4 invalid;
    for (int i = 0; i < 16; ++i) {
        invalid[i] = std::numeric_limits<float>::quiet_NaN();
    }
    // NaN is not equal to 0, so an invalid matrix must not be taken for a singular one. The NaN
    // spreads to every element instead of turning into a plausible zero matrix.
    const Matrix4x4 inv = invalid.inverse();
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(std::isnan(inv[i]));
    }
}

TEST(MatrixTest, Determinant) {
    EXPECT_EQ(Matrix4x4::identity().determinant(), 1.0f);
    // The determinant is the product of the scales, 2 * 3 * 4; translation has no part in it.
    // Below, a mirror makes it negative and a rotation leaves it alone.
    EXPECT_EQ(Matrix4x4::TRS({5, 6, 7}, Quaternion::identity(), {2, 3, 4}).determinant(), 24.0f);
    EXPECT_EQ(Matrix4x4::Scale({-1, 1, 1}).determinant(), -1.0f);
    EXPECT_NEAR(Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 2}).determinant(), 8.0f, 1e-5f);
    const Matrix4x4 m = Matrix4x4::FromRows({2, 1, 0, 4,  //
                                             0, 3, 1, -1,  //
                                             1, 0, 1, 2,  //
                                             0, 0.5f, 0, 1});
    // Expanding along the bottom row gives 0.5 * 2 + 1 * 7 = 8.
    EXPECT_EQ(m.determinant(), 8.0f);
}

TEST(MatrixTest, PointVectorAndProjectiveProducts) {
    const Matrix4x4 affine = Matrix4x4::TRS({10, 20, 30}, Quaternion::identity(), {2, 3, 4});
    // Points are moved as well as scaled, 1 * 2 + 10 = 12, but vectors are only scaled.
    // Multiplying a Vector4 with w = 0 agrees with MultiplyVector.
    EXPECT_TRUE(affine.MultiplyPoint({1, 1, 1}).Equals(Vector3(12, 23, 34)));
    EXPECT_TRUE(affine.MultiplyPoint3x4({1, 1, 1}).Equals(Vector3(12, 23, 34)));
    EXPECT_TRUE(affine.MultiplyVector({1, 1, 1}).Equals(Vector3(2, 3, 4)));
    const Vector4 direction = affine * Vector4(1, 1, 1, 0);
    EXPECT_TRUE(direction.Equals(Vector4(2, 3, 4, 0)));

    // A perspective bottom row: w = z.
    Matrix4x4 projective = Matrix4x4::identity();
    projective.m32 = 1.0f;
    projective.m33 = 0.0f;
    // For (2, 4, 2) w is 2, and MultiplyPoint divides by it. MultiplyPoint3x4 ignores the bottom
    // row, so it suits affine matrices only, and the Vector4 product returns w undivided.
    EXPECT_TRUE(projective.MultiplyPoint({2, 4, 2}).Equals(Vector3(1, 2, 1)));
    EXPECT_TRUE(projective.MultiplyPoint3x4({2, 4, 2}).Equals(Vector3(2, 4, 2)));
    EXPECT_TRUE((projective * Vector4(2, 4, 2, 1)).Equals(Vector4(2, 4, 2, 2)));
}

TEST(MatrixTest, EqualityAndText) {
    Matrix4x4 a = Matrix4x4::identity();
    Matrix4x4 b = a;
    b.m03 = 1e-6f;
    EXPECT_TRUE(a == b) << "columns compare approximately";
    EXPECT_FALSE(a.Equals(b));
    b.m03 = 1e-3f;
    EXPECT_TRUE(a != b);

    const Matrix4x4 m = Matrix4x4::TRS({10, -20.5f, 0}, Quaternion::identity(), {2, 3, 1});
    // The text runs row by row, unlike the storage, with five decimals, tabs between the elements
    // and a newline after each row, the last one included.
    EXPECT_EQ(m.ToString(),
              "2.00000\t0.00000\t0.00000\t10.00000\n"
              "0.00000\t3.00000\t0.00000\t-20.50000\n"
              "0.00000\t0.00000\t1.00000\t0.00000\n"
              "0.00000\t0.00000\t0.00000\t1.00000\n");
    EXPECT_TRUE(Matrix4x4::identity().isIdentity());
    EXPECT_FALSE(m.isIdentity());
}

}  // namespace
}  // namespace engine
