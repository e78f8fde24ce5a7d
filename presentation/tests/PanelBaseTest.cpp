/*
 * Checks how a panel turns a top-down screen rect into an anchored position measured up from the
 * bottom left, and how it keeps its children and listeners. The tests that need a panel build it
 * with the fixture's helpers, under a parent 400 high or on a screen 768 high, and the expected
 * positions are worked out from those two heights. Placement goes in through the panel's setters
 * and is read back both from the rect transform and from the panel's own getters. The player and
 * the screen size are global state, so the fixture resets them around every test.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "presentation/PanelContainer.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

class PanelBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The player is reset before as well as after a test, so the starting state does not rest
        // on how an earlier test in the same process ended.
        engine::Player::Reset();
        engine::Screen::SetSize(1024, 768);
    }
    void TearDown() override {
        engine::Player::Reset();
        engine::Screen::Reset();
    }

    // A parent 600 x 400 with a rect transform, or a plain parent.
    static GameObject* MakeParent(bool withRect) {
        // The plain parent leaves here because the cast below holds only for an object that was
        // created with a rect transform.
        if (!withRect)
            return GameObject::Create("plain parent");
        GameObject* parent = GameObject::CreateWithRect("parent");
        static_cast<RectTransform*>(parent->transform())->set_sizeDelta({600.0f, 400.0f});
        return parent;
    }
    static PanelContainer* MakePanel(GameObject* parent) {
        // The parent is given at creation, before the component is added, because the panel caches
        // its parent when it awakes. Parenting it afterwards would leave it measuring against the
        // screen. A null parent leaves the panel at the top level.
        GameObject* go =
            GameObject::CreateWithRect("panel", parent != nullptr ? parent->transform() : nullptr);
        return go->AddComponent<PanelContainer>();
    }
};

// The stored y is the height of the parent, less the rect's height and its y: 400 - 50 - 20 = 330,
// or 768 - 50 - 20 = 698 when the screen stands in for the parent. Reading the rect back does not
// return the one that was set: x comes back as 0 and y as 400 - 50 = 350, since only the local
// rect is turned over.
TEST_F(PanelBaseTest, AScreenRectIsMeasuredDownFromTheParentsTopEdge) {
    struct Case {
        const char* what;
        bool parentRect;
        bool hasParent;
        float anchoredY;  // parent height - 50 - 20
    };
    const Case cases[] = {
        {"parent 400 high", true, true, 330.0f},
        {"parent without a rect transform, screen 768 high", false, true, 698.0f},
        {"no parent, screen 768 high", false, false, 698.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelContainer* panel = MakePanel(c.hasParent ? MakeParent(c.parentRect) : nullptr);
        RectTransform* rt = panel->GetRectTransform();
        // A scale other than one, so that the check below proves SetScreenRect puts it back to
        // one.
        rt->set_localScale({3.0f, 3.0f, 1.0f});
        panel->SetScreenRect({10.0f, 20.0f, 100.0f, 50.0f});
        EXPECT_EQ(rt->anchorMin(), Vector2(0.0f, 0.0f));
        EXPECT_EQ(rt->anchorMax(), Vector2(0.0f, 0.0f));
        EXPECT_EQ(rt->pivot(), Vector2(0.0f, 0.0f));
        EXPECT_EQ(rt->anchoredPosition().x, 10.0f);
        EXPECT_EQ(rt->anchoredPosition().y, c.anchoredY);
        EXPECT_EQ(rt->sizeDelta(), Vector2(100.0f, 50.0f));
        EXPECT_EQ(rt->localScale(), Vector3(1.0f, 1.0f, 1.0f));
        // The local rect turned top-down; the position is not part of it.
        EXPECT_EQ(panel->GetScreenRect(), Rect(0.0f, c.anchoredY + 20.0f, 100.0f, 50.0f));
    }
}

TEST_F(PanelBaseTest, APixelRectIsPlacedUpwardAndKeepsPivotAndScale) {
    PanelContainer* panel = MakePanel(MakeParent(true));
    RectTransform* rt = panel->GetRectTransform();
    // Pivot and scale get unusual values first, because this setter has to leave them alone, while
    // SetScreenRect overwrites both.
    rt->set_pivot({0.5f, 0.5f});
    rt->set_localScale({2.0f, 2.0f, 1.0f});
    // Here y already counts upward, so 20 is stored as 20 and the parent's height plays no part.
    // The height matters only in the screen rect read back below: 400 - (-25) - 50 = 375.
    panel->SetPixelRect(10, 20, 100, 50);
    EXPECT_EQ(rt->anchorMin(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(rt->anchorMax(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(rt->anchoredPosition(), Vector2(10.0f, 20.0f));
    EXPECT_EQ(rt->sizeDelta(), Vector2(100.0f, 50.0f));
    EXPECT_EQ(rt->pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(rt->localScale(), Vector3(2.0f, 2.0f, 1.0f));
    // With the pivot at the centre the local rect starts at -25 up from it.
    EXPECT_EQ(panel->GetScreenRect(), Rect(-50.0f, 400.0f - 25.0f, 100.0f, 50.0f));
}

// Rounding would give 100 for 99.9, so a width of 99 shows that the fraction is cut off.
TEST_F(PanelBaseTest, SizesTruncateWhileTheSizeVectorKeepsFractions) {
    PanelContainer* panel = MakePanel(MakeParent(true));
    panel->GetRectTransform()->set_sizeDelta({99.9f, 49.5f});
    EXPECT_EQ(panel->GetWidth(), 99);
    EXPECT_EQ(panel->GetHeight(), 49);
    // The x and y of this result carry the width and the height.
    EXPECT_FLOAT_EQ(panel->GetSizeAndPosition().x, 99.9f);
    EXPECT_FLOAT_EQ(panel->GetSizeAndPosition().y, 49.5f);
}

// The height still comes from the first parent: 400 - 50 - 0 = 350. Had the panel looked up its
// current parent, 900 high, the result would be 850.
TEST_F(PanelBaseTest, TheParentCachedAtAwakeStaysWhenThePanelMoves) {
    GameObject* first = MakeParent(true);
    PanelContainer* panel = MakePanel(first);
    GameObject* taller = GameObject::CreateWithRect("taller");
    static_cast<RectTransform*>(taller->transform())->set_sizeDelta({600.0f, 900.0f});
    panel->transform()->SetParent(taller->transform(), false);
    panel->SetScreenRect({0.0f, 0.0f, 100.0f, 50.0f});
    EXPECT_EQ(panel->GetRectTransform()->anchoredPosition().y, 350.0f);
    // A parent that is gone counts as absent: the screen's height.
    GameObject* gone = MakeParent(true);
    PanelContainer* orphan = MakePanel(gone);
    // The panel is detached before its parent is destroyed, so that it does not go down with it
    // and only the cached parent is lost.
    orphan->transform()->SetParent(nullptr, false);
    engine::Object::DestroyImmediate(gone);
    orphan->SetScreenRect({0.0f, 0.0f, 100.0f, 50.0f});
    // 768 - 50 - 0 = 718, whereas the lost parent's 400 would have given 350.
    EXPECT_EQ(orphan->GetRectTransform()->anchoredPosition().y, 718.0f);
}

TEST_F(PanelBaseTest, ChildrenKeepInsertionOrderAndDuplicates) {
    GameObject* parent = MakeParent(true);
    PanelContainer* container = MakePanel(parent);
    PanelContainer* a = MakePanel(parent);
    PanelContainer* b = MakePanel(parent);
    // With an empty list even index 0 is out of range, and out of range reads as null.
    for (int index : {-1, 0, 1})
        EXPECT_EQ(container->GetChild(index), nullptr);

    container->AddChild(a);
    container->AddChild(b);
    container->AddChild(a);
    ASSERT_EQ(container->ChildCount(), 3);
    EXPECT_EQ(container->GetChild(0), a);
    EXPECT_EQ(container->GetChild(1), b);
    EXPECT_EQ(container->GetChild(2), a);
    EXPECT_EQ(container->GetChild(3), nullptr);
    EXPECT_EQ(container->GetChild(-1), nullptr);

    // Only the first of the two entries for a goes, so a, b, a becomes b, a and the later indices
    // move down by one.
    EXPECT_TRUE(container->RemoveChild(a));
    ASSERT_EQ(container->ChildCount(), 2);
    EXPECT_EQ(container->GetChild(0), b);
    EXPECT_EQ(container->GetChild(1), a);
    EXPECT_FALSE(container->RemoveChild(container));

    // A destroyed child stays on the list, reads as null, and can still be
    // taken off it.
    engine::Object::DestroyImmediate(b->gameObject());
    ASSERT_EQ(container->ChildCount(), 2);
    EXPECT_EQ(container->GetChild(0), nullptr);
    EXPECT_TRUE(container->RemoveChild(b));
    EXPECT_EQ(container->GetChild(0), a);
}

TEST_F(PanelBaseTest, ListenerListsAppendDuplicatesAndRemoveTheFirstOccurrence) {
    // The interface needs no overrides, and the checks compare nothing but addresses, so an empty
    // type will do.
    struct Listener : IPanelListener {};
    Listener x;
    Listener y;
    PanelContainer* panel = MakePanel(MakeParent(true));
    panel->AddPrimaryListener(&x);
    panel->AddPrimaryListener(&y);
    panel->AddPrimaryListener(&x);
    panel->AddSecondaryListener(&y);
    // The list x, y, x becomes y, x. The two removals after it show that an absent listener and an
    // empty list are both accepted, and that the three lists are separate.
    panel->RemovePrimaryListener(&x);
    panel->RemoveSecondaryListener(&x);  // absent: nothing
    panel->RemoveTertiaryListener(&x);
    ASSERT_EQ(panel->PrimaryListeners().size(), 2u);
    EXPECT_EQ(panel->PrimaryListeners()[0], &y);
    EXPECT_EQ(panel->PrimaryListeners()[1], &x);
    ASSERT_EQ(panel->SecondaryListeners().size(), 1u);
    EXPECT_TRUE(panel->TertiaryListeners().empty());
}

TEST_F(PanelBaseTest, ThePaddingIsAlwaysZero) {
    EXPECT_EQ(PanelContainer::GetPadding(), IntInsets(0, 0, 0, 0));
    // Top first, then left: the order of the constructor.
    IntInsets insets(1, 2, 3, 4);
    // The left inset moves x to 2 and the top inset moves y to 1. The size loses both sides: 100 -
    // 2 - 4 = 94 and 50 - 1 - 3 = 46.
    EXPECT_EQ(insets.Apply({0.0f, 0.0f, 100.0f, 50.0f}), Rect(2.0f, 1.0f, 94.0f, 46.0f));
}

}  // namespace
}  // namespace game
