// Widgets reached the way the game reaches them: the engine's Input, the
// event system and the game's input module.
#include <gtest/gtest.h>

#include <vector>

#include "app/tests/UiInputFixture.h"
#include "engine/Button.h"
#include "engine/Slider.h"
#include "engine/Toggle.h"
#include "engine/tests/AllocationCounter.h"

namespace game {
namespace {

using engine::Rect;

// The three widgets share no area, so each pointer position below reaches one of them at most. The
// slider's track spans x 100 to 300.
TEST_F(UiInputTest, ClicksAndDragsReachButtonsTogglesAndSliders) {
    auto* button = Place("button", Rect(0, 0, 100, 40))->AddComponent<engine::Button>();
    auto* toggle = Place("toggle", Rect(0, 100, 40, 40))->AddComponent<engine::Toggle>();
    engine::GameObject* track = Place("slider", Rect(100, 200, 200, 20));
    auto* slider = track->AddComponent<engine::Slider>();
    slider->set_handleRect(Place("handle", Rect(0, 0, 10, 20), track->transform())->GetComponent<engine::RectTransform>());
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    std::vector<bool> toggled;
    toggle->onValueChanged().AddListener([&](bool on) { toggled.push_back(on); });
    std::vector<float> values;
    slider->onValueChanged().AddListener([&](float v) { values.push_back(v); });

    // This spot lies on none of the widgets, so the button sees the pointer come in from outside.
    MouseAt({200, 150});
    Click({50, 20});
    Click({50, 20});
    Press({50, 20});
    Release({200, 20});  // released off the button: no click
    EXPECT_EQ(clicks, 2);

    Click({20, 120});
    Click({20, 120});
    EXPECT_EQ(toggled, (std::vector<bool>{true, false}));

    // The value is the pointer's x along the track: (150 - 100) / 200 = 0.25, then 0.5 at x 200
    // and 0.75 at x 250. The last move is far above the track, which ends at y 220, yet the slider
    // that took the press keeps getting the drag. Releasing at the same point adds no fourth
    // value.
    Press({150, 210});
    MouseAt({200, 210});
    MouseAt({250, 300});
    Release({250, 300});
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(system->currentSelectedGameObject(), track) << "the last press selected the slider";
}

TEST_F(UiInputTest, ASteadyDragAllocatesNothing) {
    if (!engine::testing::AllocationCounter::Sanitized()) {
        GTEST_SKIP() << "allocations are counted in the sanitized build only";
    }
    // A counter that cannot count would let the zero check below pass without proving anything.
    ASSERT_TRUE(engine::testing::AllocationCounter::Available());
    Place("button", Rect(0, 0, 100, 40))->AddComponent<engine::Button>();
    engine::GameObject* track = Place("slider", Rect(100, 200, 200, 20));
    auto* slider = track->AddComponent<engine::Slider>();
    slider->set_handleRect(Place("handle", Rect(0, 0, 10, 20), track->transform())->GetComponent<engine::RectTransform>());
    float last = 0.0f;
    // The listener only writes a float; collecting the values in a vector, as the test above does,
    // could allocate by itself and spoil the count.
    slider->onValueChanged().AddListener([&last](float v) { last = v; });
    MouseAt({150, 210});
    // The button is never released, so each later MouseAt is a drag frame.
    Press({150, 210});
    // The pointer drags the slider back and forth: every frame moves, raycasts,
    // drags and changes the value.
    auto frame = [](int i) { MouseAt({i % 2 == 0 ? 150.0f : 250.0f, 210.0f}); };
    // Warm-up frames let buffers reach their working size before counting. The last one (i = 29)
    // ends at x 250 and the first counted one goes to 150, so that frame changes the value too.
    for (int i = 0; i < 30; ++i) frame(i);
    engine::testing::AllocationCounter::Start();
    for (int i = 0; i < 60; ++i) frame(i);
    const long allocations = engine::testing::AllocationCounter::Stop();
    EXPECT_EQ(allocations, 0);
    // Since last starts at 0, this shows that the drag really reached the slider: x 150 gives 0.25
    // and x 250 gives 0.75.
    EXPECT_TRUE(last == 0.25f || last == 0.75f);
}

}  // namespace
}  // namespace game
