/*
 * Checks a transform hierarchy from both sides: the placement arithmetic between local and world
 * space, and the bookkeeping of parents and siblings. World values are built by applying scale,
 * rotation and position at each level up to the root, and the inverse calls must undo exactly
 * that. Reparenting either recomputes the local values to keep the world placement or keeps the
 * local ones and lets the object move. Requests that would break the tree are refused and leave it
 * unchanged.
 */
#include "engine/Transform.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/tests/EngineFixture.h"

namespace engine {
namespace {

using TransformTest = EngineTest;

// Rotations by 90 degrees go through floating-point trigonometry, so exact equality would fail.
// The tolerance applies to each axis separately, and the label tells which call was off.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST_F(TransformTest, PointsGoThroughEveryTransformUpToTheTop) {
    Transform* root = GameObject::Create("root")->transform();
    root->set_localPosition({10.0f, 0.0f, 0.0f});
    root->set_localRotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));
    root->set_localScale({2.0f, 2.0f, 2.0f});
    Transform* child = GameObject::Create("child", root)->transform();
    child->set_localPosition({1.0f, 0.0f, 0.0f});
    child->set_localScale({0.5f, 0.5f, 0.5f});

    // +x turns toward +y: (1, 0) scaled by 2 and turned lies at (0, 2).
    ExpectNear(child->position(), {10.0f, 2.0f, 0.0f}, "position");
    // The child halves (0, 4) to (0, 2) and shifts it to (1, 2). The root doubles that to (2, 4),
    // turns it to (-4, 2) and adds its own x of 10, giving (6, 2). The inverse and the two
    // matrices below must agree with this.
    ExpectNear(child->TransformPoint({0.0f, 4.0f, 0.0f}), {6.0f, 2.0f, 0.0f}, "TransformPoint");
    ExpectNear(child->InverseTransformPoint({6.0f, 2.0f, 0.0f}), {0.0f, 4.0f, 0.0f}, "InverseTransformPoint");
    ExpectNear(child->lossyScale(), {1.0f, 1.0f, 1.0f}, "lossyScale");
    EXPECT_NEAR(child->eulerAngles().z, 90.0f, 1e-3f);
    ExpectNear(child->localToWorldMatrix().MultiplyPoint3x4({0.0f, 4.0f, 0.0f}), {6.0f, 2.0f, 0.0f}, "matrix");
    ExpectNear(child->worldToLocalMatrix().MultiplyPoint3x4({6.0f, 2.0f, 0.0f}), {0.0f, 4.0f, 0.0f}, "inverse");

    // The target is the root's own origin, so the local position has to come out as zero whatever
    // the root's scale and rotation are.
    child->set_position({10.0f, 0.0f, 0.0f});
    ExpectNear(child->localPosition(), {0.0f, 0.0f, 0.0f}, "set_position");
}

TEST_F(TransformTest, SetParentKeepsEitherTheWorldOrTheLocalPlacement) {
    Transform* a = GameObject::Create("a")->transform();
    a->set_localPosition({100.0f, 50.0f, 0.0f});
    a->set_localScale({2.0f, 2.0f, 1.0f});
    Transform* b = GameObject::Create("b")->transform();
    b->set_localPosition({-20.0f, 10.0f, 0.0f});
    b->set_localRotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));

    Transform* keepWorld = GameObject::Create("w", a)->transform();
    keepWorld->set_localPosition({5.0f, 5.0f, 0.0f});
    // Under a this is (100 + 2 * 5, 50 + 2 * 5) = (110, 60).
    const Vector3 before = keepWorld->position();
    // The new parent is turned by 90 degrees and unscaled, so keeping the world placement means
    // new local values: a turn of -90 degrees and a scale of 2 along x and y.
    keepWorld->SetParent(b);
    ExpectNear(keepWorld->position(), before, "world position kept");
    ExpectNear(keepWorld->lossyScale(), {2.0f, 2.0f, 1.0f}, "world scale kept");
    ExpectNear(keepWorld->right(), {1.0f, 0.0f, 0.0f}, "world rotation kept");

    Transform* keepLocal = GameObject::Create("l", a)->transform();
    keepLocal->set_localPosition({5.0f, 5.0f, 0.0f});
    keepLocal->SetParent(b, false);
    ExpectNear(keepLocal->localPosition(), {5.0f, 5.0f, 0.0f}, "local position kept");
    // Under b, (5, 5) turns to (-5, 5), and adding b's (-20, 10) gives (-25, 15).
    ExpectNear(keepLocal->position(), {-25.0f, 15.0f, 0.0f}, "moved with its new parent");

    keepWorld->SetParent(nullptr);
    ExpectNear(keepWorld->position(), before, "detached keeping its place");
    EXPECT_EQ(keepWorld->parent(), nullptr);
    // A detached transform joins the end of the list of roots, behind a and b.
    EXPECT_EQ(Transform::Roots().back(), keepWorld);
}

TEST_F(TransformTest, SiblingOrderCanBeChangedAndIsClamped) {
    Transform* parent = GameObject::Create("p")->transform();
    Transform* kids[4];
    for (int i = 0; i < 4; ++i) kids[i] = GameObject::Create(std::to_string(i), parent)->transform();
    auto order = [&] {
        std::string s;
        for (int i = 0; i < parent->childCount(); ++i) s += parent->GetChild(i)->name();
        return s;
    };
    kids[2]->SetAsFirstSibling();
    EXPECT_EQ(order(), "2013");
    kids[2]->SetAsLastSibling();
    EXPECT_EQ(order(), "0132");
    // The index counts after the transform is taken out: "0132" without 0 is "132", and inserting
    // at 2 gives "1302". Indices past either end go to the nearest end.
    kids[0]->SetSiblingIndex(2);
    EXPECT_EQ(order(), "1302");
    kids[0]->SetSiblingIndex(99);
    EXPECT_EQ(order(), "1320");
    kids[0]->SetSiblingIndex(-5);
    EXPECT_EQ(order(), "0132");
    EXPECT_EQ(kids[3]->GetSiblingIndex(), 2);
    // The immediate form takes the child out of the list before the next line, so the valid
    // indices shrink to 0..2 and 3 is the first one to throw.
    Object::DestroyImmediate(kids[1]->gameObject());
    EXPECT_EQ(order(), "032");
    EXPECT_THROW(parent->GetChild(3), std::out_of_range);
    EXPECT_THROW(parent->GetChild(-1), std::out_of_range);
}

TEST_F(TransformTest, AncestryFindAndRefusedCycles) {
    Transform* root = GameObject::Create("root")->transform();
    Transform* panel = GameObject::Create("panel", root)->transform();
    Transform* label = GameObject::Create("label", panel)->transform();
    Transform* other = GameObject::Create("other")->transform();

    EXPECT_TRUE(label->IsChildOf(root));
    EXPECT_TRUE(label->IsChildOf(label)) << "a transform counts as lying under itself";
    EXPECT_FALSE(root->IsChildOf(label));
    EXPECT_FALSE(label->IsChildOf(other));
    EXPECT_FALSE(label->IsChildOf(nullptr));
    EXPECT_EQ(label->root(), root);
    EXPECT_EQ(root->Find("panel/label"), label);
    EXPECT_EQ(root->Find("label"), nullptr) << "Find looks at children only";
    EXPECT_EQ(root->Find("panel/missing"), nullptr);

    LogCapture log;
    // Root is label's grandparent, so this would close a loop and walks up the parents would not
    // end. The second attempt makes a transform its own parent. Both log an error and keep the old
    // parent.
    root->SetParent(label);
    EXPECT_EQ(root->parent(), nullptr);
    panel->SetParent(panel);
    EXPECT_EQ(panel->parent(), root);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

}  // namespace
}  // namespace engine
