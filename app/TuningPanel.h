// The developer panel of sliders and toggles laid over the game. Its toggles
// switch the class-wide tuning flags (TuningValues); two sliders change the
// hotspot hit-area scale and the frames' dim colour at once; nine more show
// the settings' nine constant tuning values, with a text label each. The
// handlers are the targets of its controls' events, wired by the scene
// set-up; each is given the control that changed and does nothing without
// one. Nothing in the game opens the panel: it is a developer's tool.
#pragma once

#include <array>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/Slider.h"
#include "engine/Toggle.h"

namespace game {

class TuningPanel : public engine::MonoBehaviour {
public:
    static constexpr int ValueSliderCount = 9;

    // Shows the panel and the cursor, and the nine constants on the value
    // sliders.
    void Open();
    // Hides the cursor, flushes the engine's preferences and the panel.
    void Close();
    // Puts the value on the slider and its default text form on the slider's
    // text label (a Text at or below it); nothing without a slider.
    static void ShowSliderValue(engine::Slider* slider, float value);

    // --- slider handlers: each writes the slider's value into its label
    // and then:
    void OnHotspotScaleChanged(engine::Slider* slider);  // the hotspot scale
    void OnDimChanged(engine::Slider* slider);           // dim colour v/100 grey
    void OnFifthValueChanged(engine::Slider* slider);    // schedules a settings save
    void OnValueSliderChanged(engine::Slider* slider);   // nothing more

    // --- toggle handlers: each sets its flag to the toggle's state
    void OnDestroyerFlagToggled(engine::Toggle* toggle);
    void OnForceDefaultDeviceToggled(engine::Toggle* toggle);
    void OnFrameDimmingToggled(engine::Toggle* toggle);
    void OnMarkerHitTestToggled(engine::Toggle* toggle);
    void OnUnlimitedReachToggled(engine::Toggle* toggle);
    void OnSpareFlagToggled(engine::Toggle* toggle);
    // Also shows or hides the panel object.
    void OnPanelObjectToggled(engine::Toggle* toggle);

    // --- scene set-up: the sliders of the nine constants in the settings'
    // order, and the object the last toggle shows.
    void SetValueSlider(int index, engine::Slider* slider);
    void set_panelObject(engine::GameObject* object) { m_panelObject = object; }

private:
    // The slider's value, written into its label.
    static float LabelValue(engine::Slider* slider, float value);

    std::array<engine::Ref<engine::Slider>, ValueSliderCount> m_valueSliders;
    engine::Ref<engine::GameObject> m_panelObject;
};

}  // namespace game
