/*
 * Drives the tuning panel through real sliders and its handler methods, and checks what reaches
 * the labels, the static tuning values, the settings file and the preferences file. The fixture
 * connects each slider's change event to a panel method, so a set_value in a test runs the same
 * path as a drag would; the toggle handlers are called directly. The panel starts inactive, and
 * each test opens it before using its controls. Much of the state is static and outlives the
 * engine objects, so it is reset both before and after each test.
 */
#include "app/TuningPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/CloudSaveStatus.h"
#include "app/GameManager.h"
#include "app/GameSettings.h"
#include "app/tests/SaveFolderFixture.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/PlayerPrefs.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "foundation/TuningValues.h"
#include "presentation/FrameGraphic.h"

namespace game {
namespace {

using engine::Slider;
using engine::Text;
using engine::Toggle;

// The panel as a scene would set it up: nine value sliders (0 to 10000),
// a hotspot-scale and a dim slider, each with a text label below it, the
// seven toggles, every control wired to its handler.
class TuningPanelTest : public SaveFolderFixture {
protected:
    void SetUp() override {
        SaveFolderFixture::SetUp();
        engine::Player::Reset();
        GameSettings::ResetForTesting();
        TuningValues::RestoreDefaults();
        // Preferences go into the fixture's folder, where the test of Close looks for the file.
        engine::PlayerPrefs::SetFilePath((folder_ / "prefs.txt").string());
        // 1/64 is exact in binary, so 64 frames add up to exactly one second with no rounding
        // drift.
        engine::Time::fixedStepClock()->set_step(1.0 / 64.0);
        manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        panelObject = engine::GameObject::CreateWithRect("TuningPanel");
        panel = panelObject->AddComponent<TuningPanel>();
        // The alias Ref is declared further down; member function bodies are compiled as if the
        // class were complete, so it can be used here.
        Ref panelRef(panel);
        for (int i = 0; i < TuningPanel::ValueSliderCount; ++i) {
            Slider* s = MakeSlider("value " + std::to_string(i + 1), 0.0f, 10000.0f);
            panel->SetValueSlider(i, s);
            valueSliders[i] = s;
            // Index 4 is the fifth slider, the one whose handler also schedules a save of the
            // settings.
            const auto handler = i == 4 ? &TuningPanel::OnFifthValueChanged : &TuningPanel::OnValueSliderChanged;
            // The slider and the handler are captured by value because both are locals of one loop
            // pass, while the listener runs long after it. The event's own value is ignored; the
            // handler is given the slider instead.
            s->onValueChanged().AddListener([panelRef, s, handler](float) { (panelRef.Get()->*handler)(s); });
        }
        scale = MakeSlider("hotspot scale", 0.0f, 4.0f);
        // Capturing this means that panel and scale are read when the event fires, so the fixture
        // must outlive the slider's last change.
        scale->onValueChanged().AddListener([this](float) { panel->OnHotspotScaleChanged(scale); });
        dim = MakeSlider("dim", 0.0f, 100.0f);
        dim->onValueChanged().AddListener([this](float) { panel->OnDimChanged(dim); });
        extra = engine::GameObject::CreateWithRect("extra", panelObject->transform());
        panel->set_panelObject(extra);
        // Hidden last, once all controls exist, so that the tests can see Open turn it on.
        panelObject->SetActive(false);
    }
    void TearDown() override {
        engine::Player::Reset();
        GameSettings::ResetForTesting();
        TuningValues::RestoreDefaults();
        // The dim test leaves this static colour at white; without the reset, later tests in the
        // process would start from that.
        FrameGraphic::DimColor = {0.75f, 0.75f, 0.75f, 1.0f};
        engine::PlayerPrefs::SetFilePath({});
        SaveFolderFixture::TearDown();
    }
    // The label is a child of the slider, which is how Label finds the text belonging to one
    // particular slider.
    Slider* MakeSlider(const std::string& name, float min, float max) {
        engine::GameObject* go = engine::GameObject::CreateWithRect(name, panelObject->transform());
        auto* s = go->AddComponent<Slider>();
        s->set_minValue(min);
        s->set_maxValue(max);
        engine::GameObject::CreateWithRect("label", go->transform())->AddComponent<Text>();
        return s;
    }
    static std::string Label(Slider* s) {
        return s->GetComponentInChildren<Text>(true)->text();
    }
    template <class T>
    using Ref = engine::Ref<T>;

    GameManager* manager = nullptr;
    engine::GameObject* panelObject = nullptr;
    TuningPanel* panel = nullptr;
    Slider* valueSliders[TuningPanel::ValueSliderCount] = {};
    Slider* scale = nullptr;
    Slider* dim = nullptr;
    engine::GameObject* extra = nullptr;
};

TEST_F(TuningPanelTest, OpenShowsTheNineConstantsWithTheirLabels) {
    // Hidden first, so that the visible cursor checked below can only come from Open.
    GameManager::SetCursorVisible(false);
    panel->Open();
    EXPECT_TRUE(panelObject->activeSelf());
    EXPECT_TRUE(GameManager::GetCursorVisible());
    const char* expected[] = {"30", "1000", "2150", "10000", "50", "0", "1000", "360", "120"};
    for (int i = 0; i < TuningPanel::ValueSliderCount; ++i) {
        SCOPED_TRACE(i + 1);
        // Sliders are indexed from 0 but constants are numbered from 1, so slider 7 shows constant
        // 8.
        EXPECT_EQ(valueSliders[i]->value(), GameSettings::TuningConstant(i + 1));
        EXPECT_EQ(Label(valueSliders[i]), expected[i]);
    }
    // Moving one changes only its own label.
    valueSliders[7]->set_value(12.5f);
    EXPECT_EQ(Label(valueSliders[7]), "12.5");
    EXPECT_EQ(Label(valueSliders[6]), "1000");
    EXPECT_EQ(GameSettings::TuningConstant(8), 360.0f) << "the constants have no setter that stores";
}

TEST_F(TuningPanelTest, TheScaleAndDimSlidersTakeEffectAtOnce) {
    panel->Open();
    scale->set_value(1.75f);
    EXPECT_EQ(TuningValues::HotspotScale, 1.75f);
    EXPECT_EQ(Label(scale), "1.75");
    dim->set_value(40.0f);
    // The slider is a percentage applied to red, green and blue alike: 40 / 100 = 0.4, with alpha
    // staying at 1.
    EXPECT_EQ(FrameGraphic::DimColor, engine::Color(0.4f, 0.4f, 0.4f, 1.0f));
    EXPECT_EQ(Label(dim), "40");
    dim->set_value(100.0f);
    EXPECT_EQ(FrameGraphic::DimColor, engine::Color::white());
    panel->OnDimChanged(nullptr);  // a missing slider: nothing
    EXPECT_EQ(FrameGraphic::DimColor, engine::Color::white());
}

TEST_F(TuningPanelTest, TheFifthValueSchedulesASettingsSave) {
    panel->Open();
    // 100 frames are about 1.56 s, time enough for a save left pending by the start-up to finish.
    // Otherwise the pending save seen below might not come from the slider.
    engine::Player::RunFrames(100);
    ASSERT_FALSE(GameSettings::IsSavePending());
    valueSliders[4]->set_value(75.0f);
    EXPECT_EQ(Label(valueSliders[4]), "75");
    EXPECT_TRUE(GameSettings::IsSavePending());
    // 66 frames are 1.03 s, so the save has to happen within about a second of the change.
    engine::Player::RunFrames(66);
    EXPECT_FALSE(GameSettings::IsSavePending());
    EXPECT_TRUE(CloudSaveStatus::FileExists(GameSettings::FilePath()));
}

TEST_F(TuningPanelTest, EachToggleSetsItsFlag) {
    struct Case {
        const char* what;
        void (TuningPanel::*handler)(Toggle*);
        bool* flag;
    };
    const Case cases[] = {
        {"destroyer", &TuningPanel::OnDestroyerFlagToggled, &TuningValues::DestroyerFlag},
        {"default device", &TuningPanel::OnForceDefaultDeviceToggled, &TuningValues::ForceDefaultDevice},
        {"frame dimming", &TuningPanel::OnFrameDimmingToggled, &TuningValues::FrameDimming},
        {"marker hit test", &TuningPanel::OnMarkerHitTestToggled, &TuningValues::MarkerHitTest},
        {"unlimited reach", &TuningPanel::OnUnlimitedReachToggled, &TuningValues::UnlimitedHotspotReach},
        {"spare", &TuningPanel::OnSpareFlagToggled, &TuningValues::SpareFlag},
        {"panel object", &TuningPanel::OnPanelObjectToggled, &TuningValues::ShowPanelObject},
    };
    panel->Open();
    TuningPanel* target = panel;
    // One toggle serves all the handlers, since each takes the control as its argument.
    auto* toggle = engine::GameObject::CreateWithRect("toggle")->AddComponent<Toggle>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Going on, off and on again shows both directions whatever the flag's default is, and
        // leaves it true for the null check below.
        for (bool on : {true, false, true}) {
            // Set without notifying, so that the handler runs only through the explicit call.
            toggle->SetIsOnWithoutNotify(on);
            (target->*c.handler)(toggle);
            EXPECT_EQ(*c.flag, on);
        }
        toggle->SetIsOnWithoutNotify(false);
        (target->*c.handler)(nullptr);
        EXPECT_TRUE(*c.flag) << "a missing toggle changes nothing";
    }
    // The last case left the panel object's flag on, so this call is a real change from shown to
    // hidden.
    toggle->SetIsOnWithoutNotify(false);
    panel->OnPanelObjectToggled(toggle);
    EXPECT_FALSE(extra->activeSelf());
}

TEST_F(TuningPanelTest, CloseHidesTheCursorAndFlushesThePreferences) {
    panel->Open();
    // Stores a preference so that Close has something to write; the file's existence is then the
    // evidence of the flush.
    engine::PlayerPrefs::SetInt("developer", 1);
    panel->Close();
    EXPECT_FALSE(GameManager::GetCursorVisible());
    EXPECT_FALSE(panelObject->activeSelf());
    EXPECT_TRUE(std::filesystem::exists(folder_ / "prefs.txt"));
}

}  // namespace
}  // namespace game
