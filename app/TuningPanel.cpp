/*
 * Links the panel's sliders and toggles to static values held by other classes. Open pushes the
 * settings' constants onto the sliders; after that, data flows the other way, from a changed
 * control through its handler into TuningValues, FrameGraphic, GameSettings or SelfDestroyer.
 * Close does not undo anything, so changed values stay in force after the panel is hidden.
 */
#include "app/TuningPanel.h"

#include <stdexcept>
#include <string>

#include "app/GameManager.h"
#include "app/GameSettings.h"
#include "engine/NumberText.h"
#include "engine/PlayerPrefs.h"
#include "engine/Text.h"
#include "foundation/SmallBehaviours.h"
#include "foundation/TuningValues.h"
#include "presentation/FrameGraphic.h"

namespace game {

void TuningPanel::SetValueSlider(int index, engine::Slider* slider) {
    // Checked here because the array's operator[] does not check. The message spells out the
    // range, so it has to change together with ValueSliderCount.
    if (index < 0 || index >= ValueSliderCount) {
        throw std::out_of_range("TuningPanel::SetValueSlider: index " + std::to_string(index) +
                                " is outside 0 to 8");
    }
    m_valueSliders[static_cast<std::size_t>(index)] = slider;
}

void TuningPanel::Open() {
    gameObject()->SetActive(true);
    GameManager::SetCursorVisible(true);
    for (int i = 0; i < ValueSliderCount; ++i) {
        // The settings number their constants from 1: slider 0 shows constant 1 and slider 8 shows
        // constant 9. A slider that was not assigned is passed as null and skipped.
        ShowSliderValue(m_valueSliders[static_cast<std::size_t>(i)].Get(), GameSettings::TuningConstant(i + 1));
    }
}

void TuningPanel::Close() {
    GameManager::SetCursorVisible(false);
    engine::PlayerPrefs::Save();
    gameObject()->SetActive(false);
}

// Uses the slider without a null test, so callers must check it first. Handing the value back lets
// a handler label and use it in one expression.
float TuningPanel::LabelValue(engine::Slider* slider, float value) {
    // A slider without a label changes its value all the same.
    if (engine::Text* label = slider->GetComponentInChildren<engine::Text>()) {
        label->set_text(engine::FormatFloat(value));
    }
    return value;
}

void TuningPanel::ShowSliderValue(engine::Slider* slider, float value) {
    if (slider == nullptr) return;
    slider->set_value(value);
    LabelValue(slider, value);
}

void TuningPanel::OnHotspotScaleChanged(engine::Slider* slider) {
    if (slider == nullptr) return;
    TuningValues::HotspotScale = slider->value();
    LabelValue(slider, slider->value());
}

void TuningPanel::OnDimChanged(engine::Slider* slider) {
    if (slider == nullptr) return;
    // The label keeps the slider's own number while the colour gets a hundredth of it: 50 is shown
    // as 50 and gives a grey of 0.5.
    const float grey = LabelValue(slider, slider->value()) / 100.0f;
    FrameGraphic::DimColor = engine::Color(grey, grey, grey, 1.0f);
}

void TuningPanel::OnFifthValueChanged(engine::Slider* slider) {
    if (slider == nullptr) return;
    GameSettings::SetTuningValue(LabelValue(slider, slider->value()));
}

void TuningPanel::OnValueSliderChanged(engine::Slider* slider) {
    if (slider == nullptr) return;
    LabelValue(slider, slider->value());
}

void TuningPanel::OnDestroyerFlagToggled(engine::Toggle* toggle) {
    if (toggle == nullptr) return;
    TuningValues::DestroyerFlag = toggle->isOn();
    // The flag is held in two places, and both must be set to keep them in step.
    SelfDestroyer::SetFlag(toggle->isOn());
}

void TuningPanel::OnForceDefaultDeviceToggled(engine::Toggle* toggle) {
    if (toggle != nullptr) TuningValues::ForceDefaultDevice = toggle->isOn();
}

void TuningPanel::OnFrameDimmingToggled(engine::Toggle* toggle) {
    if (toggle != nullptr) TuningValues::FrameDimming = toggle->isOn();
}

void TuningPanel::OnMarkerHitTestToggled(engine::Toggle* toggle) {
    if (toggle != nullptr) TuningValues::MarkerHitTest = toggle->isOn();
}

void TuningPanel::OnUnlimitedReachToggled(engine::Toggle* toggle) {
    if (toggle != nullptr) TuningValues::UnlimitedHotspotReach = toggle->isOn();
}

void TuningPanel::OnSpareFlagToggled(engine::Toggle* toggle) {
    if (toggle != nullptr) TuningValues::SpareFlag = toggle->isOn();
}

void TuningPanel::OnPanelObjectToggled(engine::Toggle* toggle) {
    if (toggle == nullptr) return;
    TuningValues::ShowPanelObject = toggle->isOn();
    // The flag above is set even when no panel object has been assigned.
    if (engine::GameObject* panel = m_panelObject.Get()) panel->SetActive(toggle->isOn());
}

}  // namespace game
