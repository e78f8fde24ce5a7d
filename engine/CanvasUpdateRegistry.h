// The canvas update of every frame (the Player's CanvasUpdate phase, before
// rendering): root canvases take the screen or camera size, then every dirty
// graphic is rebuilt once. Requests made while graphics are being rebuilt are
// kept for the next frame's update.
#pragma once

namespace engine {

class Graphic;

class CanvasUpdateRegistry {
public:
    // Callbacks of the phase with a lower order (layout, say) run first.
    static constexpr int kGraphicRebuildOrder = 100;

    // Makes sure the frame loop runs the update (canvases call it when they
    // start; one registration serves every scene).
    static void Install();
    // Queues a graphic for the next update (once, however often asked).
    static void RegisterGraphicForRebuild(Graphic* graphic);
    static bool IsRebuildingGraphics();
    // Graphics waiting for the next update (for tests).
    static int PendingCount();
    // The update itself; the frame callback runs it, tests may call it.
    static void PerformUpdate();
};

}  // namespace engine
