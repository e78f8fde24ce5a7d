// The numbered overlay images the scene logic fills: registration by
// number, and when an image is enabled.
#include "presentation/OverlayImageSlot.h"

#include <gtest/gtest.h>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace game {
namespace {

class OverlayImageSlotTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Player::Reset(); }
    void TearDown() override { engine::Player::Reset(); }

    static OverlayImageSlot* MakeSlot(int index, engine::Image** image = nullptr) {
        engine::GameObject* go = engine::GameObject::CreateWithRect("slot");
        engine::Image* img = go->AddComponent<engine::Image>();
        if (image != nullptr) *image = img;
        auto* slot = go->AddComponent<OverlayImageSlot>();
        slot->set_slotIndex(index);
        return slot;
    }
};

TEST_F(OverlayImageSlotTest, SlotsAreFoundByTheirNumberWhileTheyLive) {
    OverlayImageSlot* two = MakeSlot(2);
    EXPECT_EQ(OverlayImageSlot::Get(2), two);
    EXPECT_EQ(OverlayImageSlot::Get(0), nullptr);  // a new slot takes no number of its own
    // Renumbered, it leaves its old number.
    two->set_slotIndex(3);
    EXPECT_EQ(OverlayImageSlot::Get(2), nullptr);
    EXPECT_EQ(OverlayImageSlot::Get(3), two);
    {
        engine::LogCapture log;
        two->set_slotIndex(4);
        EXPECT_TRUE(log.Contains("slot index 4", engine::LogLevel::Error));
    }
    EXPECT_EQ(OverlayImageSlot::Get(3), two);
    engine::Object::DestroyImmediate(two->gameObject());
    EXPECT_EQ(OverlayImageSlot::Get(3), nullptr);
    // Nothing to set on a missing slot, and no failure either.
    OverlayImageSlot::SetAlpha(3, 1.0f);
    OverlayImageSlot::SetSprite(-1, nullptr);
    OverlayImageSlot::SetRect(9, engine::Rect(1, 2, 3, 4));
}

TEST_F(OverlayImageSlotTest, AnImageIsOnOnlyWithASpriteAndAnAlphaAboveZero) {
    engine::Image* image = nullptr;
    MakeSlot(1, &image);
    auto* texture = engine::Object::New<engine::Texture2D>(16, 16);
    const SpriteHandle handle(engine::Sprite::Create(texture, engine::Rect(0, 0, 16, 16)));

    OverlayImageSlot::SetAlpha(1, 0.0f);
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(image->color(), engine::Color(1, 1, 1, 0));
    // A sprite alone does not show it at alpha 0...
    OverlayImageSlot::SetSprite(1, &handle);
    EXPECT_EQ(image->sprite(), handle.GetSprite().Get());
    EXPECT_FALSE(image->enabled());
    // ... an alpha above 0 does.
    OverlayImageSlot::SetAlpha(1, 0.25f);
    EXPECT_TRUE(image->enabled());
    // No sprite: off, whatever the alpha; and a handle holding none is no
    // sprite either.
    OverlayImageSlot::SetSprite(1, nullptr);
    EXPECT_EQ(image->sprite(), nullptr);
    EXPECT_FALSE(image->enabled());
    const SpriteHandle empty;
    OverlayImageSlot::SetSprite(1, &empty);
    OverlayImageSlot::SetAlpha(1, 1.0f);
    EXPECT_FALSE(image->enabled());

    OverlayImageSlot::SetRect(1, engine::Rect(10, 20, 30, 40));
    auto* rt = static_cast<engine::RectTransform*>(image->transform());
    EXPECT_EQ(rt->anchoredPosition(), engine::Vector2(10, 20));
    EXPECT_EQ(rt->sizeDelta(), engine::Vector2(30, 40));
}

}  // namespace
}  // namespace game
