// The looping drag hint of board mode: a miniature two-by-two board in which
// a piece rises from the upper-left quarter, slides to the upper-right one
// along an eased path and settles, fading in and out. It is a self-timed
// tween holding the hint's progress; the board graphic calls Draw every
// time it rebuilds its mesh (every frame), so the hint costs nothing while
// it is idle at progress 0. The scene controller places it over cell (1, 1),
// starts it looping (8000 ms) on every animated entry into the board mode
// and stops it on every mode change and drop.
#pragma once

#include <array>

#include "engine/Color.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "engine/VertexHelper.h"
#include "foundation/EaseCurve.h"
#include "foundation/Tween.h"

namespace game {

class HintGestureOverlay : public Tween {
public:
    // What a phase draws: the piece fading in on the start quarter, sliding,
    // or fading out on the destination quarter. Any other kind draws
    // nothing (the rest at the end of a run).
    static constexpr int FadeIn = 0;
    static constexpr int Slide = 1;
    static constexpr int FadeOut = 2;
    static constexpr int Rest = 3;

    // Phase i covers the progress from key i (inclusive) to key i + 1
    // (exclusive). The first phase fades in from key 0, so progress 0 (where
    // Stop leaves the hint) draws nothing.
    static constexpr std::array<float, 5> PhaseKeys{0.0f, 0.15f, 0.55f, 0.8f, 1.0f};
    static constexpr std::array<int, 4> DefaultPhaseKinds{FadeIn, Slide, FadeOut, Rest};
    // Shapes the slide: eases in and out.
    static const SineCurve Curve;
    // The colour the shadow is blended toward.
    static constexpr engine::Color ShadowColor{0.0f, 0.0f, 0.0f, 80.0f};
    // How far the drawing colours are blended from white.
    static constexpr float Blend = 0.3f;

    HintGestureOverlay();

    // The hint's area in board positions: upper-left origin, y downward.
    void SetRect(float x, float y, float width, float height) { rect_ = engine::Rect(x, y, width, height); }
    void SetRect(engine::Rect rect) { rect_ = rect; }
    engine::Rect GetRect() const { return rect_; }

    // Progress 0 first, so the hint vanishes, then the tween's own stop.
    // Runs as well when a run that does not loop reaches its end.
    void Stop() override;

    // The kind of the phase holding the progress; -1 when none does.
    int PhaseKind() const;
    // How far the progress is through its phase, 0 to 1; 0 when no phase
    // holds it or the phase has no length.
    float PhaseProgress() const;
    // Kind 0: min(1, 4x); kind 2: min(1, 4(1 - x)); kind 1: 1; else 0.
    static float PhaseAlpha(int kind, float x);
    // The lower-left corner of the moving piece in r (mesh coordinates, y
    // upward), in whole units; NaN for a phase without one.
    static engine::Vector2 MarkerPosition(int kind, float x, engine::Rect r);
    // The dip of the slide: up to 5 % of r's height, deepest halfway.
    static int Bounce(float m, engine::Rect r);
    // One piece symbol with its lower-left corner at (x, y).
    static void DrawBox(engine::VertexHelper& vh, bool shadow, float x, float y, float width, float height,
                        float alpha);
    // The whole hint, added to vh. graphic is the board graphic's rectangle
    // in its mesh coordinates (y upward).
    void Draw(engine::VertexHelper& vh, engine::Rect graphic) const;

    const std::array<int, 4>& GetPhaseKinds() const { return phaseKinds_; }

protected:
    // The progress is drawn by the next mesh rebuild; the shell's hint
    // marker makes way for it.
    void Apply(float progress) override;

private:
    // The phase holding the progress; -1 when none does.
    int PhaseIndex() const;

    engine::Rect rect_{0.0f, 0.0f, 100.0f, 100.0f};
    std::array<int, 4> phaseKinds_ = DefaultPhaseKinds;
};

}  // namespace game
