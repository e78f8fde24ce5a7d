/*
 * Exercises the pooled images that hotspots use as their indicators on screen. A hotspot draws its
 * indicator anew before each frame; an image that is no longer drawn runs out after two frames,
 * lets go of its hotspot and waits on a free stack until some hotspot needs one. The stack is
 * static and so outlives a single test, which is why the fixture empties it on both sides. The
 * tests follow one image through creation, drawing, release and reuse, including owners, parents
 * or objects that disappear along the way.
 */
#include "content/PooledImage.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameManager.h"
#include "app/GameSettings.h"
#include "content/ContentElement.h"
#include "content/HotspotElement.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Quaternion.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/XmlReader.h"
#include "engine/tests/UiFixture.h"
#include "foundation/GameClock.h"
#include "foundation/tests/AllocationCounter.h"
#include "platform/CloudFileStore.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Player;
using engine::Quaternion;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

constexpr float kPi = 3.14159265358979323846f;

// A hotspot named name, read from content.
std::unique_ptr<HotspotElement> MakeHotspot(const std::string& name) {
    // The id and the name differ on purpose of telling them apart: images are expected to carry
    // the name, not the id.
    auto hotspot = std::make_unique<HotspotElement>();
    engine::XmlReader reader = engine::XmlReader::FromString(
        "<hotspot id=\"" + name + "-id\" name=\"" + name +
            "\" format=\"1\" kind=\"Tap\" mode=\"TopCentre\" rect=\"0;0;1;1\" target=\"t\" duration=\"800\" "
            "ease=\"Linear\" curve-start=\"0\" reversed=\"false\"/>",
        "hotspots.xml");
    // The reader has to stand on the hotspot element before the element reads itself.
    reader.MoveToContent();
    EXPECT_TRUE(hotspot->ReadElement(reader));
    return hotspot;
}

class PooledImageTest : public engine::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "pooled-image-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so the pattern must be writable,
        // and afterwards it holds the real folder name.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // The store is pointed at the temporary folder before the settings and the manager are set
        // up, so that whatever it writes goes where TearDown removes it.
        platform::CloudFileStore::Shared().SetBaseFolder(folder_);
        GameSettings::ResetToDefaults();
        PooledImage::ClearFreeStack();
        // Released images are parked below the manager's transform, so a manager has to exist
        // before an image is given back.
        manager = GameObject::Create("manager")->AddComponent<GameManager>();
        view = MakeParent("view");
        texture = engine::Object::New<engine::Texture2D>(64, 64);
        // The sprite covers 30 by 20 of the 64 by 64 texture. An image showing it is expected to
        // take the sprite's size, not the texture's.
        sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 30, 20));
        knob = MakeHotspot("knob");
        latch = MakeHotspot("latch");
    }
    void TearDown() override {
        // A hotspot that goes away gives back its image, which touches engine objects. The
        // hotspots must therefore go before the base class takes the scene down.
        knob.reset();
        latch.reset();
        UiTest::TearDown();
        // The free stack, clock source, settings and registry are static, so they are put back
        // here to keep one test from affecting the next.
        PooledImage::ClearFreeStack();
        GameClock::SetSource(nullptr);
        GameSettings::ResetToDefaults();
        ContentElement::ClearRegistry();
        std::filesystem::remove_all(folder_);
    }

    // A 350 x 350 view rectangle under the canvas.
    RectTransform* MakeParent(const std::string& name) {
        GameObject* go = GameObject::CreateWithRect(name, canvas->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        // With both anchors on the same point, the size delta is the size itself. The zero pivot
        // puts the local origin in the lower left corner, so local y runs up from 0 to 350.
        rt->set_anchorMin(Vector2(0.0f, 0.0f));
        rt->set_anchorMax(Vector2(0.0f, 0.0f));
        rt->set_pivot(Vector2(0.0f, 0.0f));
        rt->set_sizeDelta(Vector2(350.0f, 350.0f));
        return rt;
    }

    // The raw pointers refer to engine objects that the fixture does not own. The two hotspots are
    // owned here, so that a test can destroy one early.
    GameManager* manager = nullptr;
    RectTransform* view = nullptr;
    engine::Texture2D* texture = nullptr;
    engine::Sprite* sprite = nullptr;
    std::unique_ptr<HotspotElement> knob;
    std::unique_ptr<HotspotElement> latch;
    std::filesystem::path folder_;
};

void ExpectRotation(const Quaternion& actual, float zDegrees) {
    const Quaternion expected = Quaternion::Euler(0.0f, 0.0f, zDegrees);
    // q and -q turn alike.
    const float dot = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
    // Two unit quaternions for the same rotation have a dot product of 1 or -1. For -180 and 180
    // degrees it is -1, and the absolute value accepts that.
    EXPECT_NEAR(std::abs(dot), 1.0f, 1e-6f) << "about z by " << zDegrees;
}

TEST_F(PooledImageTest, AnImageIsMadeUnderItsParentAndShowsTheSpriteFromTheParentsTopLeftCorner) {
    PooledImage* image = PooledImage::Create("knob", knob.get(), view);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->transform()->parent(), view);
    EXPECT_EQ(image->name(), "knob");
    EXPECT_EQ(image->GetOwner(), knob.get());
    EXPECT_EQ(image->GetParent(), view);
    RectTransform* rt = image->GetRectTransform();
    ASSERT_EQ(rt, image->transform());
    EXPECT_EQ(rt->localPosition(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(rt->anchorMin(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(rt->anchorMax(), Vector2(0.0f, 0.0f));
    // The pivot is the middle, so a position given to Show is where the centre of the image goes,
    // and scaling and turning leave that point in place.
    EXPECT_EQ(rt->pivot(), Vector2(0.5f, 0.5f));
    ASSERT_EQ(image->GetImage(), image->gameObject()->GetComponent<engine::Image>());
    EXPECT_FALSE(image->GetImage()->raycastTarget());

    // Sets a colour first, to show that Show replaces the alpha alone and leaves red, green and
    // blue as they were.
    image->GetImage()->set_color(engine::Color(0.2f, 0.3f, 0.4f, 1.0f));
    // The arguments after the sprite are x, y, alpha, scale and an angle in radians. The y is
    // measured from the top, so 50 becomes 350 - 50 = 300 in the parent's upward coordinates.
    image->Show(sprite, 100.0f, 50.0f, 0.4f, 0.5f, kPi);
    EXPECT_EQ(rt->sizeDelta(), Vector2(30.0f, 20.0f));
    EXPECT_EQ(image->GetImage()->sprite(), sprite);
    // The count of frames the image may live without being shown again. Each Show sets it back to
    // 2.
    EXPECT_EQ(image->GetKeepAlive(), 2);
    const engine::Color color = image->GetImage()->color();
    EXPECT_FLOAT_EQ(color.r, 0.2f);
    EXPECT_FLOAT_EQ(color.g, 0.3f);
    EXPECT_FLOAT_EQ(color.b, 0.4f);
    EXPECT_FLOAT_EQ(color.a, 0.4f);
    // y runs down from the top of the 350-high parent.
    EXPECT_EQ(rt->localPosition(), Vector3(100.0f, 300.0f, 0.0f));
    EXPECT_EQ(rt->localScale(), Vector3(0.5f, 0.5f, 1.0f));
    ExpectRotation(rt->localRotation(), -180.0f);
    // A half turn looks the same in both directions, so the quarter turn settles the sign:
    // positive angles turn clockwise, which is negative about z.
    image->Show(sprite, 0.0f, 0.0f, 1.0f, 1.0f, kPi / 2.0f);
    ExpectRotation(rt->localRotation(), -90.0f);
    EXPECT_EQ(rt->localPosition(), Vector3(0.0f, 350.0f, 0.0f));

    // Without a parent no image is made, and the caller has to expect null.
    EXPECT_EQ(PooledImage::Create("none", knob.get(), nullptr), nullptr);
    // A missing sprite is the runtime's null error, not a crash.
    EXPECT_THROW(image->Show(nullptr, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f), engine::MissingReferenceError);
}

TEST_F(PooledImageTest, AnImageNotShownForTwoFramesGoesBackAndIsReusedAsItIs) {
    knob->DrawIndicator(view, sprite, 10.0f, 10.0f, 1.0f, 1.0f, 0.0f);
    PooledImage* image = knob->GetIndicator();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->name(), "knob") << "named after the hotspot";

    // Shown before every frame: never released.
    for (int i = 0; i < 5; ++i) {
        // Each draw puts the count back to 2 and the frame takes it down to 1, so it does not
        // reach zero as long as the drawing goes on.
        knob->DrawIndicator(view, sprite, 10.0f, 10.0f, 1.0f, 1.0f, 0.0f);
        Player::RunFrame();
        ASSERT_EQ(knob->GetIndicator(), image) << "frame " << i;
    }
    EXPECT_EQ(view->childCount(), 1) << "one image, shown again";

    // Not shown again: still up after the first frame, back after the second.
    knob->DrawIndicator(view, sprite, 10.0f, 10.0f, 1.0f, 1.0f, 0.0f);
    Player::RunFrame();
    EXPECT_EQ(image->GetKeepAlive(), 1);
    EXPECT_TRUE(image->gameObject()->activeSelf());
    // The second frame without drawing takes the count from 1 to 0. The image then clears the link
    // in both directions, switches its object off and moves below the manager.
    Player::RunFrame();
    EXPECT_EQ(knob->GetIndicator(), nullptr);
    EXPECT_EQ(image->GetOwner(), nullptr);
    EXPECT_FALSE(image->gameObject()->activeSelf());
    EXPECT_EQ(image->transform()->parent(), manager->transform());
    EXPECT_EQ(PooledImage::FreeCount(), 1u);
    // More frames must not push the same image again, or two hotspots could later be handed one
    // object.
    Player::RunFrames(3);
    EXPECT_EQ(PooledImage::FreeCount(), 1u) << "released once";

    // The next hotspot takes the same object under its own parent and name.
    RectTransform* other = MakeParent("other view");
    // Reuse has to set everything the last owner left behind: name, owner, parent and the active
    // state.
    latch->DrawIndicator(other, sprite, 5.0f, 5.0f, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ(latch->GetIndicator(), image);
    EXPECT_EQ(image->name(), "latch");
    EXPECT_TRUE(image->gameObject()->activeSelf());
    EXPECT_EQ(image->transform()->parent(), other);
    EXPECT_EQ(image->GetParent(), other);
    EXPECT_EQ(image->GetOwner(), latch.get());
    EXPECT_EQ(PooledImage::FreeCount(), 0u);
}

TEST_F(PooledImageTest, HidingGivesTheImageBackAtOnceAndAGoneParentDrawsNothing) {
    knob->DrawIndicator(view, sprite, 10.0f, 10.0f, 1.0f, 1.0f, 0.0f);
    PooledImage* image = knob->GetIndicator();
    ASSERT_NE(image, nullptr);
    // Hiding does not wait for the frame count to run out; the image is on the stack as soon as
    // the call returns.
    knob->HideIndicator();
    EXPECT_EQ(knob->GetIndicator(), nullptr);
    EXPECT_FALSE(image->gameObject()->activeSelf());
    EXPECT_EQ(PooledImage::FreeCount(), 1u);
    // With no image held, hiding again does nothing. A second push would make the count 2.
    knob->HideIndicator();
    EXPECT_EQ(PooledImage::FreeCount(), 1u);

    // A missing parent is checked before an image is taken, so the one on the stack stays there.
    knob->DrawIndicator(nullptr, sprite, 10.0f, 10.0f, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ(knob->GetIndicator(), nullptr);
    EXPECT_EQ(PooledImage::FreeCount(), 1u);

    // An image whose object is gone is passed over on the stack.
    engine::Object::DestroyImmediate(image->gameObject());
    // The destroyed image's entry is still on the stack. Drawing takes it off, finds the object
    // gone and makes a new image, which leaves the stack empty.
    knob->DrawIndicator(view, sprite, 10.0f, 10.0f, 1.0f, 1.0f, 0.0f);
    ASSERT_NE(knob->GetIndicator(), nullptr);
    EXPECT_EQ(PooledImage::FreeCount(), 0u);
    EXPECT_EQ(knob->GetIndicator()->transform()->parent(), view);
}

TEST_F(PooledImageTest, AHotspotThatGoesTakesItsImageOffTheScreen) {
    knob->DrawIndicator(view, sprite, 10.0f, 10.0f, 1.0f, 1.0f, 0.0f);
    // An engine reference answers null once its object is destroyed, so the next check can tell
    // that the image outlived its hotspot.
    engine::Ref<PooledImage> image = knob->GetIndicator();
    knob.reset();
    ASSERT_NE(image.Get(), nullptr);
    // The hotspot has to unhook itself while it is being destroyed; otherwise the image would keep
    // a pointer to a hotspot that no longer exists.
    EXPECT_EQ(image->GetOwner(), nullptr);
    EXPECT_FALSE(image->gameObject()->activeSelf());
    EXPECT_EQ(PooledImage::FreeCount(), 1u);
    // The frames that follow tell no owner.
    Player::RunFrames(3);
}

TEST_F(PooledImageTest, APulsingIndicatorFollowsThePulseOnGameTime) {
    // Each frame advances time by 0.125 s, a value that binary floating point holds exactly, so
    // the sums below carry no rounding.
    engine::Time::fixedStepClock()->set_step(0.125);
    Player::RunFrame();
    // The hold lasts 0.5 s and the fade after it 0.25 s.
    knob->StartIndicator(0.5f, 0.25f);
    struct Reading {
        int frames;  // run before the reading
        float alpha, scale;
    };
    // 0.25 s into the hold (the alpha goes on above full), its end, and
    // half-way through the fade.
    const Reading readings[] = {{2, 2.5f, 0.5f}, {2, 1.0f, 1.0f}, {1, 0.5f, 1.25f}};
    // The frames add up from one reading to the next: 0.25 s, 0.5 s and 0.625 s after the start.
    // The expected scale is the elapsed time over the hold, for example 0.625 / 0.5 = 1.25.
    for (const Reading& r : readings) {
        Player::RunFrames(r.frames);
        knob->DrawPulsingIndicator(view, sprite, 20.0f, 30.0f, 1.0f, 2.0f, 0.0f);
        // Fetched anew in each round, because two frames without drawing have released the image
        // from the round before.
        PooledImage* image = knob->GetIndicator();
        ASSERT_NE(image, nullptr);
        EXPECT_FLOAT_EQ(image->GetImage()->color().a, r.alpha);
        // The pulse multiplies the scale passed in, which is 2, so the first reading gives 2 * 0.5
        // = 1.
        EXPECT_EQ(image->transform()->localScale(), Vector3(2.0f * r.scale, 2.0f * r.scale, 1.0f));
    }
}

TEST_F(PooledImageTest, SteadyIndicatorDrawingAllocatesNothing) {
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "counted in the sanitized build only";
    // Shown, shown again, hidden and taken back from the stack; the first
    // rounds let the lists the engine keeps grow.
    auto rounds = [&] {
        for (int i = 0; i < 10; ++i) {
            knob->DrawPulsingIndicator(view, sprite, 10.0f, 10.0f, 1.0f, 1.0f, 0.0f);
            // Hides at 0, 3, 6 and 9. The draws after these need an image again, the others repeat
            // one already up, and every round ends with the indicator hidden.
            if (i % 3 == 0) knob->HideIndicator();
        }
    };
    rounds();
    rounds();
    // Nothing but the round itself runs between Start and Stop, so that no other work is counted.
    testing::AllocationCounter::Start();
    rounds();
    EXPECT_EQ(testing::AllocationCounter::Stop(), 0);
}

}  // namespace
}  // namespace game
