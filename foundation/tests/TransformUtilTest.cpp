/*
 * Checks rectangle scaling, the splitting of a matrix into position, rotation and scale, and the
 * mapping of screen points into a panel. Expected results are worked out by hand from known
 * inputs, or come from taking apart a matrix that was built from known parts. The tests that
 * create game objects destroy them at their end. Null transforms are expected to raise the
 * engine's missing-reference error.
 */
#include "foundation/TransformUtil.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/GameObject.h"

namespace game {
namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

TEST(TransformUtilTest, ScaleRectAboutCenterCutsTowardZero) {
    struct Case {
        Rect r;
        float sx, sy;
        Rect expected;
    };
    // NaN turns into 0, and huge values stop at the 32-bit integer limits. The upper limit
    // 2147483647 has no exact float, so the expected width is 2147483648.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{10, 10, 4, 4}, 0.5f, 0.5f, {11, 11, 2, 2}},
        {{0, 0, 5, 5}, 0.5f, 0.5f, {1, 1, 2, 2}},        // 1.25 and 2.5 cut down
        {{-10, -10, 5, 5}, 0.5f, 0.5f, {-8, -8, 2, 2}},  // -8.75 cut up, toward zero
        {{0, 0, 100, 50}, 2.0f, 1.0f, {-50, 0, 200, 50}},
        {{0, 0, 10, 10}, -1.0f, 1.0f, {10, 0, -10, 10}},
        // NaN and sizes beyond the integer range come out defined.
        {{0, 0, 10, 10}, nan, 1.0f, {0, 0, 0, 10}},
        {{0, 0, 10, 10}, 1e30f, 1.0f, {-2147483648.0f, 0, 2147483648.0f, 10}},
    };
    for (const Case& c : cases) {
        Rect got = TransformUtil::ScaleRectAboutCenter(c.r, c.sx, c.sy);
        EXPECT_EQ(got, c.expected)
            << got.x << ", " << got.y << ", " << got.width << ", " << got.height;
    }
}

TEST(TransformUtilTest, DecomposesATranslationRotationScaleMatrix) {
    const Vector3 t(3, -4, 5);
    const Quaternion q = Quaternion::Euler(30, 45, 60);
    const Vector3 s(2, 0.5f, 3);
    const Matrix4x4 m = Matrix4x4::TRS(t, q, s);

    // The translation is compared exactly, while the scale gets a tolerance because it is computed
    // as the length of a column and picks up rounding.
    Vector3 position = TransformUtil::MatrixPosition(m);
    EXPECT_EQ(position.x, 3.0f);
    EXPECT_EQ(position.y, -4.0f);
    EXPECT_EQ(position.z, 5.0f);
    Vector3 scale = TransformUtil::MatrixScale(m);
    EXPECT_NEAR(scale.x, 2.0f, 1e-5f);
    EXPECT_NEAR(scale.y, 0.5f, 1e-5f);
    EXPECT_NEAR(scale.z, 3.0f, 1e-5f);
    EXPECT_TRUE(TransformUtil::MatrixRotation(m) == q);
    // With a non-uniform scale the columns are not unit length; the look
    // rotation normalises them.
    EXPECT_TRUE(TransformUtil::MatrixRotation(Matrix4x4::TRS(t, q, Vector3(1, 7, 0.25f))) == q);
}

// The length is taken over all four entries of a column. With 4 in the top row and 3 in the bottom
// row, x is sqrt(16 + 9) = 5; leaving the bottom row out would give 4.
TEST(TransformUtilTest, MatrixScaleCountsTheBottomRow) {
    Matrix4x4 m = Matrix4x4::identity();
    m.m00 = 4;
    m.m30 = 3;
    EXPECT_EQ(TransformUtil::MatrixScale(m).x, 5.0f);
    EXPECT_EQ(TransformUtil::MatrixScale(m).y, 1.0f);
}

TEST(TransformUtilTest, ApplyMatrixSetsTheLocalPlacement) {
    engine::GameObject* parent = engine::GameObject::Create("parent");
    engine::GameObject* child = engine::GameObject::Create("child", parent->transform());
    // The parent is moved away from the origin so that the two kinds of placement differ: a world
    // position of x = 1 would leave the child's local x at 1 - 100 = -99.
    parent->transform()->set_localPosition(Vector3(100, 0, 0));
    const Quaternion q = Quaternion::Euler(0, 0, 90);
    TransformUtil::ApplyMatrix(child->transform(),
                               Matrix4x4::TRS(Vector3(1, 2, 3), q, Vector3(2, 2, 2)));
    engine::Transform* t = child->transform();
    EXPECT_EQ(t->localPosition().x, 1.0f);
    EXPECT_EQ(t->localPosition().y, 2.0f);
    EXPECT_EQ(t->localPosition().z, 3.0f);
    EXPECT_TRUE(t->localRotation() == q);
    EXPECT_NEAR(t->localScale().y, 2.0f, 1e-5f);
    // Local, not world: the parent's offset is not folded in.
    EXPECT_EQ(parent->transform()->localPosition().x, 100.0f);

    EXPECT_THROW(TransformUtil::ApplyMatrix(nullptr, Matrix4x4::identity()),
                 engine::MissingReferenceError);
    engine::Object::DestroyImmediate(parent);
}

// The result is measured from the rectangle's lower-left corner in its own unscaled units. Screen
// (300, 250) lies (200, 150) from the corner (100, 100), and the scale of 2 brings that to (100,
// 75). With flipY the height is counted from the top instead: 100 - 75 = 25. Points outside are
// not clamped, so (0, 0) gives (-50, -50).
TEST(TransformUtilTest, ScreenToRectLocal) {
    engine::GameObject* go = engine::GameObject::CreateWithRect("panel");
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->set_sizeDelta(Vector2(200, 100));
    rt->set_anchoredPosition(Vector2(300, 200));
    rt->set_localScale(Vector3(2, 2, 1));
    // On screen the rectangle spans (100, 100) to (500, 300).
    struct Case {
        Vector2 screen;
        bool flipY;
        Vector2 local;
    };
    for (const Case& c : {Case{{100, 100}, false, {0, 0}}, Case{{500, 300}, false, {200, 100}},
                          Case{{300, 250}, false, {100, 75}}, Case{{300, 250}, true, {100, 25}},
                          Case{{100, 100}, true, {0, 100}}, Case{{0, 0}, false, {-50, -50}}}) {
        Vector2 got = TransformUtil::ScreenToRectLocal(rt, c.flipY, c.screen);
        EXPECT_EQ(got.x, c.local.x) << c.screen.x << ", " << c.screen.y << " flip " << c.flipY;
        EXPECT_EQ(got.y, c.local.y) << c.screen.x << ", " << c.screen.y << " flip " << c.flipY;
    }
    EXPECT_THROW(TransformUtil::ScreenToRectLocal(nullptr, false, Vector2(0, 0)),
                 engine::MissingReferenceError);
    engine::Object::DestroyImmediate(go);
}

}  // namespace
}  // namespace game
