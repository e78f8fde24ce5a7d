// The developer tuning flags and hotspot scale that the tuning panel switches
// and the frame graphics, hotspot hit tests, tap handling and device test
// read, and the nine constant tuning values the panel lists. In memory only:
// every launch starts from the defaults. Main thread.
#pragma once

#include <array>

namespace game {

struct TuningValues {
    // The nine constant tuning values, in the tuning panel's order (the
    // settings hand them out as GameSettings::TuningConstants).
    static constexpr std::array<float, 9> Constants = {30.0f,  1000.0f, 2150.0f, 10000.0f, 50.0f,
                                                       0.0f,   1000.0f, 360.0f,  120.0f};
    // How far (pixels) a held press may move and still count as a tap.
    static constexpr float TapMoveTolerance() { return Constants[0]; }
    // Hotspot durations are scaled by 100 / this value.
    static constexpr float DurationDivisor() { return Constants[8]; }

    // Marker hotspots' hit areas scale with twice this value.
    static inline float HotspotScale = 1.0f;
    // Read by nothing; its toggle also calls the self-destroyer's empty hook.
    static inline bool DestroyerFlag = false;
    // Set: the device counts as the default device.
    static inline bool ForceDefaultDevice = false;
    // Set: a frame's colour blends from the dim colour by its highlight.
    static inline bool FrameDimming = true;
    // Set: marker-kind hotspots take part in the hit test.
    static inline bool MarkerHitTest = true;
    // Set: a tapped panel's hotspot test has no distance limit.
    static inline bool UnlimitedHotspotReach = false;
    // Read by nothing.
    static inline bool SpareFlag = false;
    // The tuning panel's own object is shown.
    static inline bool ShowPanelObject = true;

    // Back to the launch defaults (tests that switch flags restore them).
    static void RestoreDefaults() {
        HotspotScale = 1.0f;
        DestroyerFlag = false;
        ForceDefaultDevice = false;
        FrameDimming = true;
        MarkerHitTest = true;
        UnlimitedHotspotReach = false;
        SpareFlag = false;
        ShowPanelObject = true;
    }
};

}  // namespace game
