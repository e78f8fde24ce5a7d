/*
 * Exercises three layers of transform code: TransformMatrix wraps a 4x4 matrix, ViewMatrix places
 * a camera and projects points through it, and Transform2D maps between rectangles or between the
 * screen images of two views. A matrix filled with NaN stands for an invalid transform in all
 * three, and many tests check how that state arises and spreads. Points are column vectors, so the
 * right operand of a product acts first and the translation sits in the fourth column. Projection
 * looks along -z, divides by depth and then flips y to reach pixel coordinates.
 */
#include "foundation/Transform2D.h"
#include "foundation/TransformMatrix.h"
#include "foundation/ViewMatrix.h"

#include "engine/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace game {
namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Stores the argument in a local first, so an expression with side effects runs once. A tolerance
// of 0 asks for exact equality, and a NaN component fails at any tolerance.
#define EXPECT_VEC3_NEAR(actual, ex, ey, ez, tolerance)  \
    do {                                                  \
        const Vector3 v_ = (actual);                      \
        EXPECT_NEAR(v_.x, (ex), (tolerance)) << #actual;  \
        EXPECT_NEAR(v_.y, (ey), (tolerance)) << #actual;  \
        EXPECT_NEAR(v_.z, (ez), (tolerance)) << #actual;  \
    } while (false)

// Requires NaN in all 16 elements, which is stricter than IsValid and IsInvalid: those look at
// element (0, 0) alone.
bool AllNaN(const Matrix4x4& m) {
    for (int i = 0; i < 16; ++i) {
        if (!std::isnan(m[i])) {
            return false;
        }
    }
    return true;
}

void ExpectMatrixNear(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual(r, c), expected(r, c), tolerance) << "element " << r << ", " << c;
        }
    }
}

Matrix4x4 Translation(float x, float y, float z) {
    return Matrix4x4::Translate(Vector3(x, y, z));
}

// Combines a translation, a rotation about three axes and unequal scales, so that a mixed-up row,
// column or order shows in the result. The scales multiply to 2 * 0.5 * 1.5 = 1.5, so the matrix
// can be inverted.
Matrix4x4 SomePlacement() {
    return Matrix4x4::TRS(Vector3(3.0f, -2.0f, 5.0f), Quaternion::Euler(30.0f, 45.0f, 60.0f),
                          Vector3(2.0f, 0.5f, 1.5f));
}

// --- TransformMatrix -------------------------------------------------------

TEST(TransformMatrixTest, ValuesAreReadRowByRow) {
    std::vector<float> values;
    // Numbering the values from 1 makes element (r, c) equal 4 * r + c + 1, so each check shows
    // which input landed there: (1, 2) holds 4 + 2 + 1 = 7.
    for (int i = 1; i <= 16; ++i) {
        values.push_back(float(i));
    }
    const TransformMatrix m(values);
    EXPECT_EQ(m.matrix(0, 3), 4.0f) << "the fourth value is the x translation";
    EXPECT_EQ(m.matrix(3, 0), 13.0f);
    EXPECT_EQ(m.matrix(1, 2), 7.0f);
    EXPECT_EQ(m.matrix.m03, 4.0f);
    EXPECT_TRUE(m.IsValid());

    // The same layout written as a matrix: 4, 5 and 6 end the first three rows, so the point (1,
    // 1, 1) moves to (5, 6, 7).
    const float translation[16] = {1, 0, 0, 4, 0, 1, 0, 5, 0, 0, 1, 6, 0, 0, 0, 1};
    Vector3 p(1.0f, 1.0f, 1.0f);
    TransformMatrix(translation).MultiplyPoint(p);
    EXPECT_VEC3_NEAR(p, 5.0f, 6.0f, 7.0f, 0.0f);
}

TEST(TransformMatrixTest, ShortValueListsAreRefused) {
    // One value short of a full matrix is already refused, so no element is read past the end of
    // the list.
    const std::vector<float> fifteen(15, 1.0f);
    EXPECT_THROW(TransformMatrix{std::span<const float>(fifteen)}, std::out_of_range);
    EXPECT_THROW(TransformMatrix{std::span<const float>()}, std::out_of_range);
    // Extra values are ignored.
    const std::vector<float> seventeen(17, 2.0f);
    EXPECT_EQ(TransformMatrix(seventeen).matrix(3, 3), 2.0f);
}

TEST(TransformMatrixTest, InvalidIsAllNaN) {
    EXPECT_TRUE(AllNaN(TransformMatrix::Invalid().matrix));
    EXPECT_TRUE(TransformMatrix::Invalid().IsInvalid());
    EXPECT_TRUE(TransformMatrix().IsInvalid()) << "an unset transform is invalid";

    // Reset(true) gives the identity and Reset(false) gives the all-NaN matrix.
    TransformMatrix m;
    m.Reset(true);
    EXPECT_TRUE(m.IsValid());
    EXPECT_TRUE(m.matrix.Equals(Matrix4x4::identity()));
    m.Reset(false);
    EXPECT_TRUE(AllNaN(m.matrix));

    // Only element (0, 0) decides.
    TransformMatrix partial(Matrix4x4::identity());
    // A NaN elsewhere goes unnoticed by IsValid, so code that marks a transform invalid must set
    // m00 at least.
    partial.matrix.m11 = nan;
    EXPECT_TRUE(partial.IsValid());
    partial.matrix.m00 = nan;
    EXPECT_FALSE(partial.IsValid());
}

TEST(TransformMatrixTest, ProductsApplyTheRightOperandFirst) {
    const Matrix4x4 t = Translation(1.0f, 2.0f, 3.0f);
    const Matrix4x4 s = Matrix4x4::Scale(Vector3(2.0f, 2.0f, 2.0f));
    const Vector3 p(1.0f, 1.0f, 1.0f);

    TransformMatrix m;
    // (1, 1, 1) is doubled to (2, 2, 2) and then moved by (1, 2, 3) to (3, 4, 5).
    m.SetProduct(t, s);  // scale, then move
    Vector3 out;
    m.MultiplyPointTo(p, out);
    EXPECT_VEC3_NEAR(out, 3.0f, 4.0f, 5.0f, 0.0f);

    // With the operands swapped, (1, 1, 1) moves to (2, 3, 4) first and doubles to (4, 6, 8).
    m.SetProduct(s, t);  // move, then scale
    m.MultiplyPointTo(p, out);
    EXPECT_VEC3_NEAR(out, 4.0f, 6.0f, 8.0f, 0.0f);

    TransformMatrix inPlace(t);
    // The argument becomes the right operand, so it acts on points before the transform that was
    // already there.
    inPlace.MultiplyInPlace(s);
    EXPECT_TRUE(inPlace.matrix.Equals(t * s));

    TransformMatrix scaled(t);
    // The scale is applied before the existing translation: (2, 4, 6) halves to (1, 2, 3) and
    // moves to (2, 4, 6). Scaling afterwards would shrink the translation too and give (1.5, 3,
    // 4.5).
    scaled.ScaleUniform(0.5);
    scaled.MultiplyPointTo(Vector3(2.0f, 4.0f, 6.0f), out);
    EXPECT_VEC3_NEAR(out, 2.0f, 4.0f, 6.0f, 0.0f);
}

TEST(TransformMatrixTest, PointTransformDividesByW) {
    Matrix4x4 perspective = Matrix4x4::identity();
    // The bottom row becomes (0, 0, 1, 0), so w takes the value of z. For (2, 4, 2) that is w = 2,
    // and dividing by it gives (1, 2, 1).
    perspective.m32 = 1.0f;  // w = z
    perspective.m33 = 0.0f;
    Vector3 p(2.0f, 4.0f, 2.0f);
    TransformMatrix(perspective).MultiplyPoint(p);
    EXPECT_VEC3_NEAR(p, 1.0f, 2.0f, 1.0f, 0.0f);
}

TEST(TransformMatrixTest, SetTranslationTouchesOnlyTheTranslation) {
    TransformMatrix m(SomePlacement());
    const Matrix4x4 before = m.matrix;
    m.SetTranslation(7.0f, 8.0f, 9.0f);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Only the top three cells of the last column change, to 7, 8 and 9 for rows 0 to 2;
            // the rest, the bottom row included, must match the copy taken before.
            const float expected = c == 3 && r < 3 ? 7.0f + r : before(r, c);
            EXPECT_EQ(m.matrix(r, c), expected) << r << ", " << c;
        }
    }
}

TEST(TransformMatrixTest, InverseUndoesThePlacement) {
    TransformMatrix m(SomePlacement());
    TransformMatrix inverse;
    inverse.SetInverse(m);
    ASSERT_TRUE(inverse.IsValid());
    TransformMatrix product;
    // Rounding in the inverse and the product keeps this from being an exact identity, hence the
    // tolerance.
    product.SetProduct(m, inverse);
    ExpectMatrixNear(product.matrix, Matrix4x4::identity(), 1e-5f);

    Vector3 p(1.0f, -4.0f, 2.5f);
    m.MultiplyPoint(p);
    inverse.MultiplyPoint(p);
    EXPECT_VEC3_NEAR(p, 1.0f, -4.0f, 2.5f, 1e-5f);

    // Inverting in place must agree with SetInverse, which writes into a separate object.
    m.Invert();
    EXPECT_TRUE(m.matrix.Equals(inverse.matrix));
}

TEST(TransformMatrixTest, SingularOrInvalidInverseIsInvalid) {
    // A zero y scale flattens space onto a plane. The determinant is 0 and no inverse exists.
    TransformMatrix flat(Matrix4x4::Scale(Vector3(1.0f, 0.0f, 1.0f)));
    EXPECT_EQ(flat.Determinant(), 0.0);
    flat.Invert();
    EXPECT_TRUE(AllNaN(flat.matrix)) << "not the zero matrix, which would read as valid";

    TransformMatrix invalid = TransformMatrix::Invalid();
    invalid.Invert();
    EXPECT_TRUE(invalid.IsInvalid());

    TransformMatrix m;
    // The zero matrix itself reads as valid because its m00 is 0 and not NaN, so the failed
    // inversion has to write NaN explicitly.
    m.SetInverse(Matrix4x4::zero());
    EXPECT_TRUE(AllNaN(m.matrix));
}

TEST(TransformMatrixTest, DeterminantAndScale) {
    TransformMatrix m(Matrix4x4::TRS(Vector3(5.0f, 6.0f, 7.0f), Quaternion::Euler(0.0f, 0.0f, 90.0f),
                                     Vector3(2.0f, 3.0f, 4.0f)));
    // The determinant is the product of the scales, 2 * 3 * 4 = 24; rotation contributes a factor
    // of 1 and translation has no influence.
    EXPECT_NEAR(m.Determinant(), 24.0, 1e-4);
    Vector3 scale;
    // Scales are the lengths of the columns, so the quarter turn does not disturb them, although
    // it moves the 2 and the 3 off the diagonal.
    m.GetScale(scale);
    EXPECT_VEC3_NEAR(scale, 2.0f, 3.0f, 4.0f, 1e-6f);
    EXPECT_NEAR(m.MaxScale(), 4.0, 1e-6);

    // Each column's length includes its w row.
    TransformMatrix projective(Matrix4x4::identity());
    // The first column becomes (3, 0, 0, 4), whose length is 5; without the w row it would be 3.
    projective.matrix.m00 = 3.0f;
    projective.matrix.m30 = 4.0f;
    EXPECT_EQ(projective.MaxScale(), 5.0);
}

// --- ViewMatrix ------------------------------------------------------------

TEST(ViewMatrixTest, ProjectLooksAlongMinusZ) {
    const struct {
        Vector3 point;
        Vector3 expected;
    } cases[] = {
        {{1, 2, -2}, {0.5f, 1, 2}},
        {{3, -3, -3}, {1, -1, 3}},
        {{0, 0, -10}, {0, 0, 10}},
        {{-5, 10, -0.5f}, {-10, 20, 0.5f}},
    };
    for (const auto& c : cases) {
        // x and y are divided by the depth -z, and that positive depth is returned as z: (1, 2,
        // -2) gives (0.5, 1, 2).
        EXPECT_VEC3_NEAR(ViewMatrix::Project(c.point), c.expected.x, c.expected.y, c.expected.z, 1e-6f);
    }
    // Points that are not in front of the view have no projection.
    for (Vector3 behind : {Vector3(0, 0, 0), Vector3(1, 1, 5), Vector3(1, 1, -0.0f), Vector3(0, 0, nan)}) {
        const Vector3 q = ViewMatrix::Project(behind);
        EXPECT_TRUE(std::isnan(q.x) && std::isnan(q.y) && std::isnan(q.z)) << behind.z;
    }
    // The value is held in single precision, so the expected number is rounded to float before it
    // is widened.
    EXPECT_EQ(ViewMatrix::FieldOfView(), double(0.7853982f));
}

TEST(ViewMatrixTest, ToViewportFlipsY) {
    // The viewport runs from -1 to 1 on both axes, so its centre falls in the middle of the pixels
    // and its top edge, y = 1, becomes pixel row 0. The depth in z passes through unchanged.
    const RectD viewport(-1, -1, 2, 2);
    const Vector2 pixels(100, 50);
    EXPECT_VEC3_NEAR(ViewMatrix::ToViewport({0, 0, 3}, viewport, pixels), 50, 25, 3, 0);
    EXPECT_VEC3_NEAR(ViewMatrix::ToViewport({1, 1, 3}, viewport, pixels), 100, 0, 3, 0);
    EXPECT_VEC3_NEAR(ViewMatrix::ToViewport({-1, -1, 3}, viewport, pixels), 0, 50, 3, 0);
    // Unclamped: a point right of the viewport lands right of the pixels.
    EXPECT_VEC3_NEAR(ViewMatrix::ToViewport({2, 0, 3}, viewport, pixels), 150, 25, 3, 0);
    // A viewport without extent maps everything to 0 instead of dividing by zero.
    EXPECT_VEC3_NEAR(ViewMatrix::ToViewport({0.5f, 0.5f, 1}, RectD(0, 0, 0, 0), pixels), 0, 0, 1, 0);
}

TEST(ViewMatrixTest, InvalidViewActsAsIdentity) {
    // An invalid view still answers questions about position, direction and points as the identity
    // would, while its stored matrix stays NaN. Callers that care about the difference have to ask
    // IsInvalid.
    const ViewMatrix invalid = ViewMatrix::Invalid();
    EXPECT_TRUE(invalid.IsInvalid());
    EXPECT_TRUE(ViewMatrix().IsInvalid());
    EXPECT_TRUE(AllNaN(invalid.transform.matrix));
    EXPECT_TRUE(invalid.MatrixOrIdentity().Equals(Matrix4x4::identity()));
    EXPECT_VEC3_NEAR(invalid.Position(), 0, 0, 0, 0);
    EXPECT_VEC3_NEAR(invalid.Forward(), 0, 0, -1, 0);
    EXPECT_VEC3_NEAR(invalid.InverseTransformPoint(1, 2, 3), 1, 2, 3, 0);
    EXPECT_EQ(invalid.MaxScale(), 1.0);
    EXPECT_TRUE(ViewMatrix::Identity().IsValid());
    EXPECT_TRUE(ViewMatrix(true).transform.matrix.Equals(Matrix4x4::identity()));
    EXPECT_EQ(invalid.ToString(), "ViewMatrix");
}

TEST(ViewMatrixTest, PlacementAndItsInverse) {
    ViewMatrix view;
    view.Set(SomePlacement());
    EXPECT_VEC3_NEAR(view.Position(), 3, -2, 5, 1e-6f);
    EXPECT_NEAR(view.MaxScale(), 2.0, 1e-6);

    // A point taken to world space and back must return to its start, so the inverse has to undo
    // rotation, unequal scales and translation together.
    const Vector3 world = view.TransformPoint(1.0f, 2.0f, -3.0f);
    EXPECT_VEC3_NEAR(view.InverseTransformPoint(world), 1, 2, -3, 1e-5f);
    ExpectMatrixNear(view.InverseMatrix() * view.MatrixOrIdentity(), Matrix4x4::identity(), 1e-5f);
}

TEST(ViewMatrixTest, ForwardTransformsTheAxisAsAPoint) {
    ViewMatrix turned;
    turned.Set(Matrix4x4::TRS(Vector3::zero(), Quaternion::Euler(0, 90, 0), Vector3::one()));
    // A quarter turn about y carries the view axis (0, 0, -1) to (-1, 0, 0).
    EXPECT_VEC3_NEAR(turned.Forward(), -1, 0, 0, 1e-6f);
    // The translation takes part: (0, 0, -1) moved by (0, 0, 5) lies at +z.
    ViewMatrix moved;
    moved.Set(Translation(0, 0, 5));
    // The moved axis lies at (0, 0, 4) and is returned with length 1. The result is therefore a
    // pure direction only while the view has no translation.
    EXPECT_VEC3_NEAR(moved.Forward(), 0, 0, 1, 0);
}

TEST(ViewMatrixTest, SetRefusesASingularMatrixButKeepsIt) {
    ViewMatrix view;
    const Matrix4x4 flat = Matrix4x4::Scale(Vector3(1, 1, 0));
    try {
        // The matrix is stored before the exception leaves Set, as the check after the catch block
        // shows. A caller that catches the error holds the singular matrix, not the former one.
        view.Set(flat);
        FAIL() << "a singular view was accepted";
    } catch (const std::invalid_argument& error) {
        // The message must contain the text of the rejected matrix, so a failure can be traced to
        // its input.
        EXPECT_NE(std::string(error.what()).find(flat.ToString()), std::string::npos) << error.what();
    }
    EXPECT_TRUE(view.transform.matrix.Equals(flat));

    // Invalid matrices are not errors.
    EXPECT_NO_THROW(view.Set(TransformMatrix::Invalid().matrix));
    EXPECT_TRUE(view.IsInvalid());

    // A singular view that got in another way projects nothing.
    const ViewMatrix copied{TransformMatrix(flat)};
    EXPECT_TRUE(AllNaN(copied.InverseMatrix()));
    EXPECT_TRUE(std::isnan(copied.InverseTransformPoint(1, 1, 1).x));
}

TEST(ViewMatrixTest, TranslatedLocallyOrInTheWorld) {
    ViewMatrix turned;
    // Turned a quarter about z and placed at x = 10, so that a local step and a world step of (1,
    // 0, 0) end at different points.
    turned.Set(Matrix4x4::TRS(Vector3(10, 0, 0), Quaternion::Euler(0, 0, 90), Vector3::one()));
    // Locally, +x of the view is world +y.
    EXPECT_VEC3_NEAR(turned.Translated(true, 1, 0, 0).Position(), 10, 1, 0, 1e-6f);
    // A world step ignores the rotation and simply adds: 10 + 1 = 11.
    EXPECT_VEC3_NEAR(turned.Translated(false, 1, 0, 0).Position(), 11, 0, 0, 1e-6f);
    // An invalid view is moved from the identity.
    EXPECT_VEC3_NEAR(ViewMatrix::Invalid().Translated(false, 1, 2, 3).Position(), 1, 2, 3, 0);

    ViewMatrix flat;
    // Writing the member directly bypasses Set. Translated still refuses to produce a singular
    // view and throws the same exception type.
    flat.transform = TransformMatrix(Matrix4x4::Scale(Vector3(0, 1, 1)));
    EXPECT_THROW(flat.Translated(true, 1, 0, 0), std::invalid_argument);
}

TEST(ViewMatrixTest, WorldToScreen) {
    ViewMatrix camera;
    // World points are brought into view space by the inverse placement, which here subtracts 10
    // from z.
    camera.Set(Translation(0, 0, 10));  // at z = 10, looking towards the origin
    const RectD viewport(-1, -1, 2, 2);
    const Vector2 pixels(100, 100);
    EXPECT_VEC3_NEAR(camera.WorldToProjected(0, 0, 0), 0, 0, 10, 0);
    EXPECT_VEC3_NEAR(camera.WorldToScreen(0, 0, 0, viewport, pixels), 50, 50, 10, 0);
    // In view space this is (10, 10, -10), which projects to (1, 1) at depth 10: the right edge
    // and top row of the image.
    EXPECT_VEC3_NEAR(camera.WorldToScreen(10, 10, 0, viewport, pixels), 100, 0, 10, 1e-5f);
    // At half the distance an offset of 5 reaches the right edge, as 10 did before: 5 / 5 = 1.
    EXPECT_VEC3_NEAR(camera.WorldToScreen(5, 0, 5, viewport, pixels), 100, 50, 5, 1e-5f);
    // z = 20 becomes +10 in view space, which is not in front of the camera, so the NaN from
    // Project travels on to the pixel result.
    EXPECT_TRUE(std::isnan(camera.WorldToScreen(0, 0, 20, viewport, pixels).x)) << "behind the camera";
    EXPECT_VEC3_NEAR(ViewMatrix::ProjectToScreen({-2, 2, -2}, viewport, pixels), 0, 0, 2, 0);
}

TEST(ViewMatrixTest, ProjectedBounds) {
    const Vector3 points[] = {{-2, 1, -2}, {2, -4, -4}, {0, 3, -1}};
    const RectD bounds = ViewMatrix::ProjectedBounds(points);
    // Projected: (-1, 0.5), (0.5, -1), (0, 3); y flipped.
    EXPECT_EQ(bounds.x, -1.0);
    // After the flip the y values are -0.5, 1 and -3, so the box starts at -3 and is 1 - (-3) = 4
    // high.
    EXPECT_EQ(bounds.y, -3.0);
    EXPECT_EQ(bounds.width, 1.5);
    EXPECT_EQ(bounds.height, 4.0);

    // No points leave the minimum at +infinity and the maximum at -infinity, so both sizes come
    // out as -infinity. Callers must not take this for a rectangle at the origin.
    const RectD none = ViewMatrix::ProjectedBounds({});
    EXPECT_EQ(none.x, double(inf));
    EXPECT_EQ(none.y, double(inf));
    EXPECT_EQ(none.width, -double(inf));
    EXPECT_EQ(none.height, -double(inf));
}

// --- Transform2D -----------------------------------------------------------

TEST(Transform2DTest, MapRectScalesByTheWidths) {
    Transform2D t;
    // The scale is 4 / 2 = 2 on both axes. The corner (2, 1) lands at (10 + 4, 20 + 2) = (14, 22),
    // far short of the target height of 100.
    t.MapRect(RectD(0, 0, 2, 1), RectD(10, 20, 4, 100));
    EXPECT_TRUE(t.IsValid());
    EXPECT_EQ(t.matrix.m00, 2.0f);
    EXPECT_EQ(t.matrix.m11, 2.0f) << "heights play no part";
    EXPECT_EQ(t.matrix.m22, 1.0f);
    EXPECT_VEC3_NEAR(t.Matrix().MultiplyPoint(Vector3(0, 0, 0)), 10, 20, 0, 0);
    EXPECT_VEC3_NEAR(t.Matrix().MultiplyPoint(Vector3(2, 1, 0)), 14, 22, 0, 0);

    // A source away from the origin needs its corner removed: the scale is 0.5 and the offset 0 -
    // 0.5 * 5 = -2.5, so 15 maps to 7.5 - 2.5 = 5.
    t.MapRect(RectD(5, 5, 10, 10), RectD(0, 0, 5, 5));
    EXPECT_VEC3_NEAR(t.Matrix().MultiplyPoint(Vector3(15, 15, 0)), 5, 5, 0, 0);
}

TEST(Transform2DTest, UnmappableRectanglesGiveAnInvalidPlacement) {
    Transform2D t;
    EXPECT_FALSE(t.IsValid());
    t.MapRect(RectD::Empty, RectD(0, 0, 1, 1));
    EXPECT_FALSE(t.IsValid());
    t.MapRect(RectD(0, 0, 0, 1), RectD(0, 0, 1, 1));
    EXPECT_FALSE(t.IsValid()) << "a zero width gives an infinite scale";
    t.Reset(true);
    EXPECT_TRUE(t.IsValid());
    // Validity here also excludes infinity of either sign, which is how the zero width above is
    // caught.
    t.matrix.m00 = -inf;
    EXPECT_FALSE(t.IsValid());
    t.Reset(false);
    EXPECT_TRUE(AllNaN(t.matrix));
}

TEST(Transform2DTest, ProjectSquare) {
    const ViewMatrix camera = ViewMatrix::Identity().Translated(false, 0, 0, 10);
    const RectD viewport(-1, -1, 2, 2);
    // The size 1.0 is measured from the centre to a side. At depth 10 the square spans -0.1 to
    // 0.1, which is pixel 45 to 55 and so 10 wide.
    const RectD square = Transform2D::ProjectSquare(camera, viewport, Vector2(100, 100), {0, 0, 0}, 1.0f);
    EXPECT_NEAR(square.x, 45.0, 1e-5);
    EXPECT_NEAR(square.y, 45.0, 1e-5);
    EXPECT_NEAR(square.width, 10.0, 1e-5);
    EXPECT_NEAR(square.height, 10.0, 1e-5);
    // A centre that cannot be projected gives an empty rectangle, not one with NaN in it.
    EXPECT_TRUE(Transform2D::ProjectSquare(camera, viewport, {100, 100}, {nan, 0, 0}, 1.0f).IsEmpty());
}

TEST(Transform2DTest, MapBetweenViewsLinesContentUp) {
    const RectD viewport(-1, -1, 2, 2);
    const Vector2 pixels(100, 100);
    const ViewMatrix far = ViewMatrix::Identity().Translated(false, 0, 0, 10);
    const ViewMatrix near = ViewMatrix::Identity().Translated(false, 0, 0, 5);

    // From twice as far away the content looks half the size.
    const Transform2D t(far, near, viewport, viewport, pixels, {0, 0, 0});
    ASSERT_TRUE(t.IsValid());
    EXPECT_NEAR(t.matrix.m00, 2.0f, 1e-5f);
    EXPECT_VEC3_NEAR(t.Matrix().MultiplyPoint(Vector3(50, 50, 0)), 50, 50, 0, 1e-4f);
    // Five pixels from the centre in the far view become ten in the near one: 50 - 2 * 5 = 40.
    EXPECT_VEC3_NEAR(t.Matrix().MultiplyPoint(Vector3(45, 45, 0)), 40, 40, 0, 1e-4f);

    // Between a view and itself the mapping is the identity, also for a point away from the
    // centre.
    const Transform2D same(far, far, viewport, viewport, pixels, {1, 2, 0});
    ExpectMatrixNear(same.matrix, Matrix4x4::identity(), 1e-5f);

    EXPECT_FALSE(Transform2D(far, near, viewport, viewport, pixels, {nan, 0, 0}).IsValid());
    EXPECT_FALSE(Transform2D(far, near, RectD::Empty, viewport, pixels, {0, 0, 0}).IsValid());
}

TEST(Transform2DTest, EditsComposeOnTheRight) {
    Transform2D t;
    t.Reset(true);
    t.SetTranslation(10.0, 20.0);
    t.Rotate(std::numbers::pi / 2);  // +x turns toward +y
    t.Scale(2.0f, 3.0f);
    // Scale first, then rotate, then move.
    EXPECT_VEC3_NEAR(t.Matrix().MultiplyPoint(Vector3(1, 0, 0)), 10, 22, 0, 1e-5f);
    // (0, 1) scales to (0, 3), turns to (-3, 0) and moves to (7, 20).
    EXPECT_VEC3_NEAR(t.Matrix().MultiplyPoint(Vector3(0, 1, 0)), 7, 20, 0, 1e-5f);

    // Translate is the exception to the order above: it adds straight to the stored position,
    // giving (11, 19). Composed on the right, the step would be scaled and turned first and end at
    // (13, 22).
    t.Translate(1.0f, -1.0f);
    EXPECT_VEC3_NEAR(t.Matrix().MultiplyPoint(Vector3(0, 0, 0)), 11, 19, 0, 1e-5f);

    Transform2D u;
    u.Reset(true);
    // Multiply accepts a full 4x4 matrix and keeps its z translation, although the other edits
    // work in the plane.
    u.Multiply(Translation(0, 0, 4));
    EXPECT_EQ(u.matrix.m23, 4.0f);
}

}  // namespace
}  // namespace game
