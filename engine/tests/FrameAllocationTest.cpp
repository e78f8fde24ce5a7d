// A steady frame (the same objects, behaviours and coroutines as the frame
// before) allocates nothing. Counted through the sanitizer's allocation
// hooks, so the check runs in the sanitized test build only.
#include <gtest/gtest.h>

#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Mask.h"
#include "engine/RenderFrame.h"
#include "engine/Screen.h"
#include "engine/StencilMaterial.h"
#include "engine/Time.h"
#include "engine/tests/AllocationCounter.h"
#include "engine/tests/EngineFixture.h"

namespace engine {
namespace {

// Toggles a pooled object every frame and runs three kinds of coroutine.
class Busy : public MonoBehaviour {
public:
    // Must be set before the first frame, since Update uses it without a null check.
    GameObject* pooled = nullptr;
    int updates = 0;
    int steps = 0;

protected:
    void Start() override {
        StartCoroutine(EveryFrame());
        StartCoroutine(Timed());
        StartCoroutine(AtEnd());
    }
    void Update() override {
        ++updates;
        // Switches the pooled object and its Idle behaviour on or off every frame, so enabling and
        // disabling are part of the steady load.
        pooled->SetActive(!pooled->activeSelf());
    }

private:
    IEnumerator EveryFrame() {
        for (;;) {
            // Counted before the yield, so the run begun in Start already counts and steps keeps
            // pace with updates.
            ++steps;
            co_yield nullptr;
        }
    }
    IEnumerator Timed() {
        // Builds a new wait each time round, so waiting again must not allocate either.
        for (;;) co_yield WaitForSeconds(0.05f);
    }
    IEnumerator AtEnd() {
        for (;;) co_yield WaitForEndOfFrame();
    }
};

class Idle : public MonoBehaviour {
protected:
    void Update() override {}
    void LateUpdate() override {}
};

// Changes an image's colour and sprite every frame, so that it is rebuilt
// (mesh and material) in every canvas update.
class Flicker : public MonoBehaviour {
public:
    Image* image = nullptr;
    Sprite* sprites[2] = {nullptr, nullptr};
    int frame = 0;

protected:
    void Update() override {
        ++frame;
        // Odd frames show red with sprites[1], even frames white with sprites[0], so both values
        // differ from the frame before.
        image->set_color((frame & 1) != 0 ? Color::red() : Color::white());
        image->set_sprite(sprites[frame & 1]);
    }
};

using FrameAllocationTest = EngineTest;

TEST_F(FrameAllocationTest, ASteadyFrameAllocatesNothing) {
    if (!testing::AllocationCounter::Sanitized()) GTEST_SKIP() << "allocations are counted in the sanitized build only";
    // Fails instead of skipping: without working hooks the counter could report zero and the test
    // would prove nothing.
    ASSERT_TRUE(testing::AllocationCounter::Available());
    GameObject* root = GameObject::Create("root");
    for (int i = 0; i < 20; ++i) GameObject::Create("idle", root->transform())->AddComponent<Idle>();
    GameObject* pooled = GameObject::Create("pooled", root->transform());
    pooled->AddComponent<Idle>();
    Busy* busy = GameObject::Create("busy")->AddComponent<Busy>();
    busy->pooled = pooled;
    // A looping sound, and a mixer on a long snapshot transition.
    auto* source = busy->gameObject()->AddComponent<AudioSource>();
    source->set_clip(AudioClip::Create("loop", 1000, 2, 8000));
    // Looping keeps the sound playing through all 110 frames, as checked at the end.
    source->set_loop(true);
    source->Play();
    AudioMixer* mixer = AudioMixer::Create("mixer");
    AudioMixerGroup* group = mixer->AddGroup("group");
    AudioMixerSnapshot* snapshot = mixer->AddSnapshot("quiet");
    snapshot->SetGroupVolume(group, -40.0f);
    snapshot->TransitionTo(100.0f);
    int callbacks = 0;
    // The callback holds a reference to a local, so it is removed by this id before the test
    // returns.
    const int canvas = Player::AddFrameCallback(Player::Phase::CanvasUpdate, [&callbacks] { ++callbacks; });

    Player::RunFrames(10);  // warm up: lists reach their size
    testing::AllocationCounter::Start();
    Player::RunFrames(100);
    // Counting stops before the callback is removed and the expectations run, so whatever they
    // allocate is left out.
    const long allocations = testing::AllocationCounter::Stop();
    Player::RemoveFrameCallback(canvas);

    EXPECT_EQ(allocations, 0);
    // 10 warm-up frames and 100 counted ones, with one update in each.
    EXPECT_EQ(busy->updates, 110);
    EXPECT_EQ(busy->steps, 110);
    EXPECT_EQ(callbacks, 110);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(mixer->isTransitioning());
}

TEST_F(FrameAllocationTest, ASteadyUiFrameAllocatesNothing) {
    if (!testing::AllocationCounter::Sanitized()) GTEST_SKIP() << "allocations are counted in the sanitized build only";
    ASSERT_TRUE(testing::AllocationCounter::Available());
    Screen::SetSize(400, 300);
    // A camera drawing a canvas into a texture, and an overlay canvas with a
    // masked image that is rebuilt every frame.
    GameObject* camObject = GameObject::Create("camera");
    auto* cam = camObject->AddComponent<Camera>();
    cam->set_orthographic(true);
    // The texture target gives this camera a pass of its own beside the overlay's, hence the two
    // passes expected below.
    cam->set_targetTexture(Object::New<RenderTexture>(64, 64, 24));
    auto* camCanvas = GameObject::CreateWithRect("camera canvas", camObject->transform())->AddComponent<Canvas>();
    camCanvas->set_renderMode(RenderMode::ScreenSpaceCamera);
    camCanvas->set_worldCamera(cam);
    GameObject::CreateWithRect("seen", camCanvas->transform())->AddComponent<Image>();

    auto* canvas = GameObject::CreateWithRect("canvas")->AddComponent<Canvas>();
    auto* frame = GameObject::CreateWithRect("frame", canvas->transform())->AddComponent<Image>();
    frame->gameObject()->AddComponent<Mask>();
    auto* image = GameObject::CreateWithRect("image", frame->transform())->AddComponent<Image>();
    auto* texture = Object::New<Texture2D>(8, 8);
    auto* flicker = GameObject::Create("flicker")->AddComponent<Flicker>();
    flicker->image = image;
    flicker->sprites[0] = Sprite::Create(texture, Rect(0, 0, 4, 4));
    flicker->sprites[1] = Sprite::Create(texture, Rect(4, 4, 4, 4));
    // Kept outside the callback so that the same frame object is built again each time and can
    // reuse its storage.
    RenderFrame drawn;
    int commands = 0;
    const int render = Player::AddFrameCallback(Player::Phase::Render, [&] {
        drawn.Build();
        // Takes the last pass, which holds the overlay canvas with the mask; the camera's pass
        // comes before it.
        commands = static_cast<int>(drawn.pass(drawn.passCount() - 1).draws.commands().size());
    });

    Player::RunFrames(10);
    testing::AllocationCounter::Start();
    Player::RunFrames(100);
    const long allocations = testing::AllocationCounter::Stop();
    Player::RemoveFrameCallback(render);
    // Screen::Reset undoes the 400 by 300 size set above, which is static state and not part of an
    // object made here.
    StencilMaterial::ClearAll();
    Screen::Reset();

    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(commands, 3) << "mask, masked image, the mask's pop draw";
    EXPECT_EQ(drawn.passCount(), 2);
    EXPECT_EQ(flicker->frame, 110);
    // Frame 110 is even, so sprites[0] is showing: 4 of the texture's 8 pixels each way puts its
    // far corner at 0.5. With sprites[1], left over from frame 109, that corner would be at 1.
    EXPECT_EQ(image->canvasRenderer()->GetMesh()->uv()[2], Vector2(0.5f, 0.5f)) << "rebuilt in the last frame";
}

}  // namespace
}  // namespace engine
