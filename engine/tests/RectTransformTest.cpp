/*
 * Builds small trees of rectangles, sets anchors, pivots, offsets and sizes on them, and compares
 * the resulting local rectangle, local position and world corners with numbers worked out by hand.
 * One rule runs through the expected values: the size is the anchors' span of the parent plus the
 * size delta, and the pivot sits at the anchored position, counted from the matching point within
 * that span. Later tests move rectangles between parents, with and without keeping the world
 * placement, and count the size messages that reach components.
 */
#include "engine/RectTransform.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/tests/EngineFixture.h"

namespace engine {
namespace {

class RectTransformTest : public EngineTest {
protected:
    // A 400 by 300 parent whose rectangle starts at its origin.
    RectTransform* Parent(Vector2 size = {400.0f, 300.0f}) {
        // The cast relies on CreateWithRect giving the object a RectTransform as its transform; an
        // object from GameObject::Create must not go through it.
        auto* rt = static_cast<RectTransform*>(GameObject::CreateWithRect("parent")->transform());
        // With the pivot at the lower-left corner, a child's local position is also its distance
        // from that corner, so the expected numbers can be read straight off the parent's size.
        rt->set_pivot({0.0f, 0.0f});
        rt->set_sizeDelta(size);
        return rt;
    }
    // A null parent makes a top-level rectangle, which the reparenting tests use for their
    // targets.
    static RectTransform* Child(Transform* parent, const char* name = "child") {
        return static_cast<RectTransform*>(GameObject::CreateWithRect(name, parent)->transform());
    }
};

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

// Compares x and y of the four world corners; z is left out. Two opposite corners are enough to
// describe the expectation only while the rectangle is not turned in the world.
void ExpectCorners(const RectTransform* rt, Vector2 lowerLeft, Vector2 upperRight) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    // GetWorldCorners goes clockwise from the lower left: lower left, upper left, upper right,
    // lower right. Other tests rely on this order when they take corners 0 and 2 as a diagonal.
    const Vector2 expected[4] = {lowerLeft, {lowerLeft.x, upperRight.y}, upperRight, {upperRight.x, lowerLeft.y}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c[i].x, expected[i].x, 1e-4f) << "corner " << i;
        EXPECT_NEAR(c[i].y, expected[i].y, 1e-4f) << "corner " << i;
    }
}

TEST_F(RectTransformTest, AnchoredAndStretchedChildrenArePlacedInTheirParent) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect rect;
        Vector2 localPosition, lowerLeft, upperRight;
    };
    // Worked for "centred": the anchors meet at (200, 150), the anchored position adds (10, 20),
    // so the pivot is at (210, 170), and half the size below it the lower-left corner is (160,
    // 145). For "right half" the anchors span x from 200 to 400; pivot x 1 picks 400, less 5 gives
    // 395, and the width of 200 puts the left edge at 195.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50},
         {-50, -25, 100, 50}, {210, 170}, {160, 145}, {260, 195}},
        {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50},
         {0, -50, 100, 50}, {10, 280}, {10, 230}, {110, 280}},
        {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0},
         {-200, -150, 400, 300}, {200, 150}, {0, 0}, {400, 300}},
        {"stretched, inset by 10 and 20", {0, 0}, {1, 1}, {0, 0}, {10, 20}, {-20, -40},
         {0, 0, 380, 260}, {10, 20}, {10, 20}, {390, 280}},
        {"stretched across, centred vertically", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-20, 40},
         {-190, -20, 380, 40}, {200, 150}, {10, 130}, {390, 170}},
        {"right half, pivot right", {0.5f, 0}, {1, 1}, {1, 0.5f}, {-5, 0}, {0, 0},
         {-200, -150, 200, 300}, {395, 150}, {195, 0}, {395, 300}},
    };
    RectTransform* parent = Parent();
    // Moving the parent separates local from world values: the expected local position leaves this
    // shift out, while the corners must include it.
    parent->set_localPosition({1000.0f, 2000.0f, 0.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* rt = Child(parent);
        rt->set_anchorMin(c.anchorMin);
        rt->set_anchorMax(c.anchorMax);
        rt->set_pivot(c.pivot);
        rt->set_anchoredPosition(c.anchoredPosition);
        rt->set_sizeDelta(c.sizeDelta);
        ExpectRect(rt->rect(), c.rect.x, c.rect.y, c.rect.width, c.rect.height);
        EXPECT_EQ(rt->localPosition(), Vector3(c.localPosition));
        ExpectCorners(rt, c.lowerLeft + Vector2(1000, 2000), c.upperRight + Vector2(1000, 2000));
    }
}

TEST_F(RectTransformTest, OffsetsMoveOneCornerAndFollowTheParentsSize) {
    RectTransform* parent = Parent();
    RectTransform* rt = Child(parent);
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 1});
    rt->set_pivot({0.25f, 0.75f});
    // Setting one offset must hold the opposite corner still, so the two calls together fix both
    // corners. The size delta is offsetMax minus offsetMin, here (-30 - 10, -40 - 20) = (-40,
    // -60), and the anchored position becomes (10 - 0.25 * 40, 20 - 0.75 * 60) = (0, -25).
    rt->set_offsetMin({10, 20});
    rt->set_offsetMax({-30, -40});
    EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vector2(-30, -40));
    EXPECT_EQ(rt->sizeDelta(), Vector2(-40, -60));
    ExpectCorners(rt, {10, 20}, {370, 260});

    // The parent grows: the stretched child follows, its own values stay.
    const Vector2 anchored = rt->anchoredPosition();
    // The offsets are distances from the anchors, and the upper anchor now sits at (800, 600), so
    // the upper-right corner moves to (800 - 30, 600 - 40) while the lower-left one stays.
    parent->set_sizeDelta({800, 600});
    EXPECT_EQ(rt->anchoredPosition(), anchored);
    ExpectCorners(rt, {10, 20}, {770, 560});

    // The call asks for a final width, not a size delta. The anchors are 800 apart, so the delta
    // has to be 100 - 800 = -700.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_FLOAT_EQ(rt->rect().width, 100);
    EXPECT_FLOAT_EQ(rt->sizeDelta().x, -700);

    // Setting the local position moves the anchored position.
    rt->set_localPosition({300, 200, 7});
    // The z of the local position has no anchor to be measured from and passes unchanged into the
    // 3D anchored position.
    EXPECT_EQ(rt->localPosition(), Vector3(300, 200, 7));
    EXPECT_EQ(rt->anchoredPosition3D().z, 7.0f);
}

// An item of a node view: under a 350 by 350 view, placed with its top-left
// corner at (x, 350 - y), sized like its parent by the offsets.
TEST_F(RectTransformTest, ViewItemTakesTheParentsSizeAndItsTopLeftPlacement) {
    RectTransform* view = Parent({350, 350});
    RectTransform* item = Child(view, "item");
    item->set_localScale({2, 3, 1});
    item->set_anchorMin({0, 0});
    item->set_anchorMax({0, 0});
    item->set_pivot({0, 1});
    item->set_offsetMin({0, 0});
    // Both anchors lie in one corner, so they span nothing and the difference of the offsets is
    // the whole size.
    item->set_offsetMax(view->sizeDelta());
    // The position comes after the offsets because setting those moves the pivot too: they leave
    // it at (0, 350). This call then shifts the item without touching its size.
    item->set_anchoredPosition3D({10, 350 - 20, 0});

    EXPECT_EQ(item->sizeDelta(), Vector2(350, 350));
    EXPECT_EQ(item->anchoredPosition(), Vector2(10, 330));
    ExpectRect(item->rect(), 0, -350, 350, 350);
    // The scale works about the pivot, the top-left corner, so that corner stays at (10, 330) and
    // the item grows right by 700 and down by 1050. The local rectangle above does not include the
    // scale.
    ExpectCorners(item, {10, 330 - 3 * 350}, {10 + 2 * 350, 330});
}

// A panel placed by a rectangle whose y is measured down from the top of its
// parent: anchors and pivot at the lower-left corner.
TEST_F(RectTransformTest, PanelPlacedFromTheTopOfItsParent) {
    const Rect r(10, 20, 100, 50);
    struct Case {
        bool rectParent;
        float parentHeight;
        Vector2 anchored;
    };
    // The anchored y is the parent's height less the panel's height and its distance from the top:
    // 400 - 50 - 20 = 330, and 768 - 50 - 20 = 698. The second parent has no rectangle, so its
    // height is just a number used in this sum.
    for (const Case& c : {Case{true, 400, {10, 330}}, Case{false, 768, {10, 698}}}) {
        Player::Reset();
        Transform* parent = c.rectParent ? static_cast<Transform*>(Parent({600, c.parentHeight}))
                                         : GameObject::Create("plain")->transform();
        RectTransform* panel = Child(parent, "panel");
        panel->set_anchorMin({0, 0});
        panel->set_anchorMax({0, 0});
        panel->set_pivot({0, 0});
        panel->set_anchoredPosition({r.x, c.parentHeight - r.height - r.y});
        panel->set_sizeDelta({r.width, r.height});
        EXPECT_EQ(panel->anchoredPosition(), c.anchored);
        ExpectRect(panel->rect(), 0, 0, 100, 50);
        // Back to the top-down rectangle: (x, parent height - yMax, w, h).
        const Rect own = panel->rect();
        // The rectangle is measured from the pivot, so its top is 50 wherever the panel is placed,
        // and the results are 350 and 718.
        EXPECT_FLOAT_EQ(c.parentHeight - (own.y + own.height), c.parentHeight - 50);
        ExpectCorners(panel, c.anchored, c.anchored + Vector2(100, 50));
    }
}

// The content layer of a node view follows the view enlarged by 1/0.9 about
// its centre: anchored position minus size delta times 0.05555557, scale
// 1.1111112, pivot at the lower-left corner.
TEST_F(RectTransformTest, EnlargedContentLayerIsCentredOnItsView) {
    RectTransform* controller = Parent({1024, 768});
    RectTransform* view = Child(controller, "view");
    view->set_anchorMin({0, 0});
    view->set_anchorMax({0, 0});
    view->set_pivot({0, 0});
    view->set_anchoredPosition({40, 60});
    view->set_sizeDelta({350, 350});
    RectTransform* content = Child(controller, "view content");
    content->set_pivot({0, 0});
    content->set_localScale({1.1111112f, 1.1111112f, 1});
    // The anchors are copied first so that the anchored position taken from the view is measured
    // from the same point of the same parent.
    content->set_anchorMin(view->anchorMin());
    content->set_anchorMax(view->anchorMax());
    // Scaling about the lower-left pivot grows the layer up and to the right, so it is pulled back
    // by half the growth. That is 350 * 0.05555557, about 19.44: the left edge goes to 20.56, the
    // scaled width is 388.89, and the centre lands on 215, the same as 40 + 175.
    content->set_anchoredPosition(view->anchoredPosition() - view->sizeDelta() * 0.05555557f);
    content->set_sizeDelta(view->sizeDelta());

    Vector3 v[4];
    Vector3 c[4];
    view->GetWorldCorners(v);
    content->GetWorldCorners(c);
    // The midpoint of two opposite corners is the centre whatever the pivot, so the two rectangles
    // can be compared although their scales differ.
    const Vector3 viewCentre = (v[0] + v[2]) * 0.5f;
    const Vector3 contentCentre = (c[0] + c[2]) * 0.5f;
    EXPECT_NEAR(contentCentre.x, viewCentre.x, 1e-3f);
    EXPECT_NEAR(contentCentre.y, viewCentre.y, 1e-3f);
    EXPECT_NEAR(c[2].x - c[0].x, 350.0f / 0.9f, 1e-3f);
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldRectangleWhenAsked) {
    RectTransform* a = Parent();
    RectTransform* b = Child(a, "b");
    b->set_anchorMin({0, 0});
    b->set_anchorMax({0, 0});
    b->set_pivot({0, 0});
    b->set_sizeDelta({100, 100});
    b->set_anchoredPosition({50, 50});
    b->set_localScale({2, 2, 1});
    RectTransform* item = Child(b, "item");
    item->set_sizeDelta({10, 10});
    Vector3 before[4];
    item->GetWorldCorners(before);

    // The second argument asks to keep the world placement. The item loses the scale of 2 it had
    // from its parent and must take it over itself: 10 units wide at scale 2 covers 20 world units
    // before and after.
    item->SetParent(a, true);
    Vector3 after[4];
    item->GetWorldCorners(after);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(after[i].x, before[i].x, 1e-3f);
        EXPECT_NEAR(after[i].y, before[i].y, 1e-3f);
    }
    EXPECT_EQ(item->localScale(), Vector3(2, 2, 1));
    EXPECT_EQ(item->sizeDelta(), Vector2(10, 10)) << "the size stays; the scale carries the difference";
}

// Moving with the world placement kept leaves the rectangle where it was on
// the screen whatever the new parent's size, place, scale and turn: the
// anchors and pivot stay and the offsets are worked out again against the new
// parent. Moving with the local values kept changes none of them.
TEST_F(RectTransformTest, ReparentingKeepingTheWorldPlacementKeepsTheRectangleOnScreen) {
    // Kinds of new parent: one with a rectangle for the anchors to refer to, a plain transform,
    // and none.
    enum class To { Rect, Plain, Root };
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        To to;
        Vector2 parentSize, parentPivot;
        Vector3 parentPosition;
        float parentScale, parentAngle;
        // It is the unchanged size less the anchors' span of the new parent. For the first case
        // that is (400 - 350, 300 - 350) = (50, -50). In the turned case the width is 0.5 * 400 +
        // 10 = 210 and the new span 0.5 * 200 = 100. Without a parent rectangle the span is zero
        // and the delta equals the full size.
        Vector2 sizeDelta2;  // the size delta against the new parent
    };
    const Case cases[] = {
        {"stretched, into a smaller square", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0},
         To::Rect, {350, 350}, {0.5f, 0.5f}, {600, 100, 0}, 1.0f, 0.0f, {50, -50}},
        {"stretched and inset, into a larger parent at half scale", {0, 0}, {1, 1}, {0.25f, 0.75f}, {10, 20},
         {-20, -40}, To::Rect, {766, 766}, {0, 0}, {-50, 30, 0}, 0.5f, 0.0f, {380 - 766, 260 - 766}},
        {"stretched across only, into a tall turned parent", {0.2f, 0.5f}, {0.7f, 0.5f}, {1, 0}, {5, -15},
         {10, 30}, To::Rect, {200, 600}, {1, 0}, {300, -200, 0}, 2.0f, 90.0f, {210 - 100, 30}},
        {"fixed at the top-left, into a scaled-down square", {0, 1}, {0, 1}, {0, 1}, {12, -34}, {100, 50},
         To::Rect, {350, 350}, {0.5f, 0.5f}, {233, 0, 0}, 0.6667f, 0.0f, {100, 50}},
        {"stretched, under a transform without a rectangle", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0},
         To::Plain, {}, {}, {70, 80, 0}, 2.0f, 0.0f, {400, 300}},
        {"stretched, to the top level", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0},
         To::Root, {}, {}, {}, 1.0f, 0.0f, {400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* from = Parent();
        from->set_localPosition({30, 40, 0});
        RectTransform* rt = Child(from);
        rt->set_anchorMin(c.anchorMin);
        rt->set_anchorMax(c.anchorMax);
        rt->set_pivot(c.pivot);
        rt->set_anchoredPosition(c.anchoredPosition);
        rt->set_sizeDelta(c.sizeDelta);
        // Its stretched child follows its size, so it stays put as well.
        RectTransform* inner = Child(rt, "inner");
        inner->set_anchorMin({0, 0});
        inner->set_anchorMax({1, 1});
        inner->set_sizeDelta({-10, -10});

        // Stays null for the Root case, and SetParent takes null as the top level.
        Transform* to = nullptr;
        if (c.to == To::Rect) {
            RectTransform* r = Child(nullptr, "to");
            r->set_pivot(c.parentPivot);
            r->set_sizeDelta(c.parentSize);
            to = r;
        } else if (c.to == To::Plain) {
            to = GameObject::Create("to")->transform();
        }
        // The target gets its place, scale and turn before the corners are measured, so the move
        // itself is the one change between the two measurements.
        if (to != nullptr) {
            to->set_localPosition(c.parentPosition);
            to->set_localScale({c.parentScale, c.parentScale, 1});
            to->set_localEulerAngles({0, 0, c.parentAngle});
        }

        Vector3 before[4];
        Vector3 innerBefore[4];
        rt->GetWorldCorners(before);
        inner->GetWorldCorners(innerBefore);
        const Rect rectBefore = rt->rect();
        rt->SetParent(to, true);
        ASSERT_EQ(rt->parent(), to);
        Vector3 after[4];
        Vector3 innerAfter[4];
        rt->GetWorldCorners(after);
        inner->GetWorldCorners(innerAfter);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(after[i].x, before[i].x, 2e-3f) << "corner " << i;
            EXPECT_NEAR(after[i].y, before[i].y, 2e-3f) << "corner " << i;
            EXPECT_NEAR(innerAfter[i].x, innerBefore[i].x, 2e-3f) << "inner corner " << i;
            EXPECT_NEAR(innerAfter[i].y, innerBefore[i].y, 2e-3f) << "inner corner " << i;
        }
        EXPECT_EQ(rt->anchorMin(), c.anchorMin);
        EXPECT_EQ(rt->anchorMax(), c.anchorMax);
        EXPECT_EQ(rt->pivot(), c.pivot);
        EXPECT_NEAR(rt->sizeDelta().x, c.sizeDelta2.x, 1e-3f);
        EXPECT_NEAR(rt->sizeDelta().y, c.sizeDelta2.y, 1e-3f);
        // The size in its own units stays; the scale carries the difference.
        EXPECT_NEAR(rt->rect().width, rectBefore.width, 1e-3f);
        EXPECT_NEAR(rt->rect().height, rectBefore.height, 1e-3f);
        // The old parent has scale 1, so the world scale must still be 1 after the move; under the
        // parent at half scale this takes a local scale of 2.
        EXPECT_NEAR(rt->lossyScale().x, 1.0f, 1e-6f);

        // Back with the local values kept: they are what they were after the
        // first move, and a stretched rectangle takes the old parent's span.
        const Vector2 anchored = rt->anchoredPosition();
        const Vector2 sizeDelta = rt->sizeDelta();
        const Vector3 scale = rt->localScale();
        const Quaternion rotation = rt->localRotation();
        rt->SetParent(from, false);
        EXPECT_EQ(rt->anchoredPosition(), anchored);
        EXPECT_EQ(rt->sizeDelta(), sizeDelta);
        EXPECT_EQ(rt->localScale(), scale);
        EXPECT_EQ(rt->localRotation(), rotation);
        // In the first case the delta (50, -50) worked out for the 350 square now applies to the
        // 400 by 300 parent, so the rectangle comes back as 450 by 250, not at its former size.
        EXPECT_FLOAT_EQ(rt->rect().width, 400 * (c.anchorMax.x - c.anchorMin.x) + sizeDelta.x);
        EXPECT_FLOAT_EQ(rt->rect().height, 300 * (c.anchorMax.y - c.anchorMin.y) + sizeDelta.y);
    }
}

// Counts the size messages its object receives, so a test can tell a missing message from a
// repeated one.
class SizeWatcher : public MonoBehaviour {
public:
    int changes = 0;

protected:
    void OnRectTransformDimensionsChange() override { ++changes; }
};

TEST_F(RectTransformTest, SizeChangesAreReportedDownTheTree) {
    RectTransform* parent = Parent();
    RectTransform* stretched = Child(parent, "stretched");
    stretched->set_anchorMin({0, 0});
    stretched->set_anchorMax({1, 1});
    RectTransform* fixed = Child(parent, "fixed");
    // The watchers are added once the anchors are set, so changes made while building the tree are
    // not counted.
    auto* onParent = parent->gameObject()->AddComponent<SizeWatcher>();
    auto* onStretched = stretched->gameObject()->AddComponent<SizeWatcher>();
    auto* onFixed = fixed->gameObject()->AddComponent<SizeWatcher>();

    // The first call widens the parent and counts once for it and once for the stretched child.
    // Repeating the same size, moving the parent and changing its pivot leave both sizes alone and
    // must add nothing.
    parent->set_sizeDelta({500, 300});
    parent->set_sizeDelta({500, 300});
    parent->set_anchoredPosition({7, 7});
    parent->set_pivot({0.5f, 0.5f});
    EXPECT_EQ(onParent->changes, 1) << "only a change of size counts";
    EXPECT_EQ(onStretched->changes, 1) << "a stretched child changes size with its parent";
    EXPECT_EQ(onFixed->changes, 0);

    RectTransform* other = Child(nullptr, "other");
    other->set_sizeDelta({50, 50});
    // The local values are kept here, so the size delta stays while the anchors now span 50 by 50
    // in place of 500 by 300. Keeping the world placement would have preserved the size.
    stretched->SetParent(other, false);
    EXPECT_EQ(onStretched->changes, 2) << "a new parent of another size";
    // Moving the upper-right corner while the lower-left one holds changes the size, so an offset
    // setter has to report it as well.
    fixed->set_offsetMax({90, 90});
    EXPECT_EQ(onFixed->changes, 1);

    fixed->gameObject()->SetActive(false);
    fixed->set_sizeDelta({1, 1});
    EXPECT_EQ(onFixed->changes, 1) << "inactive objects get no message";
}

}  // namespace
}  // namespace engine
