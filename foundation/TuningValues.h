// The developer tuning flags and hotspot scale that the tuning panel switches
// and the frame graphics, hotspot hit tests, tap handling and device test
// read. In memory only: every launch starts from the defaults. Main thread.
#pragma once

namespace game {

struct TuningValues {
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
