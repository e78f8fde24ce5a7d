/*
 * Draws the hint from the tween's progress alone: the phase functions turn it into a kind, a
 * position within the phase and an alpha, and Draw builds the grid, the resting piece and the
 * moving piece from these. No geometry is kept between calls, so Apply has nothing to store and
 * only hides the shell's marker. Stop returns the progress to 0, where the alpha is 0 and Draw
 * adds nothing.
 */
#include "scene/HintGestureOverlay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/FloatConvert.h"
#include "engine/GameObject.h"
#include "engine/Mathf.h"
#include "foundation/ShellServices.h"
#include "presentation/UiQuadBuilder.h"

namespace game {

using engine::Color;
using engine::Rect;
using engine::Vector2;

namespace {

// The blend's red, green and blue with the hint's alpha.
Color WithAlpha(Color c, float alpha) { return Color(c.r, c.g, c.b, alpha); }

// A t of 0 gives white and 1 gives the target colour; black at 0.3 becomes 0.7 in each channel.
// The blended alpha is replaced, so the target's own alpha has no effect.
Color FromWhite(Color to, float t, float alpha) { return WithAlpha(Color::Lerp(Color::white(), to, t), alpha); }

float Whole(float v) { return static_cast<float>(engine::TruncToInt(v)); }

}  // namespace

const SineCurve HintGestureOverlay::Curve(-1, 1);

HintGestureOverlay::HintGestureOverlay() = default;

void HintGestureOverlay::Apply(float progress) {
    (void)progress;
    if (engine::GameObject* marker = SceneObjects::HintMarker()) marker->SetActive(false);
}

void HintGestureOverlay::Stop() {
    SetProgress(0.0f);
    Tween::Stop();
}

int HintGestureOverlay::PhaseIndex() const {
    const float p = Progress();
    for (std::size_t i = 0; i + 1 < PhaseKeys.size(); ++i) {
        if (PhaseKeys[i] <= p && p < PhaseKeys[i + 1]) return static_cast<int>(i);
    }
    return -1;
}

int HintGestureOverlay::PhaseKind() const {
    const int i = PhaseIndex();
    return i < 0 ? -1 : phaseKinds_[static_cast<std::size_t>(i)];
}

// A progress of 0.35 lies in the phase from 0.15 to 0.55 and gives 0.2 / 0.4 = 0.5.
float HintGestureOverlay::PhaseProgress() const {
    const int i = PhaseIndex();
    if (i < 0) return 0.0f;
    const float from = PhaseKeys[static_cast<std::size_t>(i)];
    const float to = PhaseKeys[static_cast<std::size_t>(i) + 1];
    if (from == to) return 0.0f;
    return (Progress() - from) / (to - from);
}

// The fades take only a quarter of their phase: fading in is complete at x = 0.25, and fading out
// stays at 1 until x = 0.75 and then falls to 0.
float HintGestureOverlay::PhaseAlpha(int kind, float x) {
    switch (kind) {
        case FadeIn: return std::min(1.0f, 4.0f * x);
        case Slide: return 1.0f;
        case FadeOut: return std::min(1.0f, 4.0f * (1.0f - x));
        default: return 0.0f;
    }
}

// The sine is 0 at m = 0 and m = 1, so the slide begins and ends level. Cutting to whole units
// means that an area less than 20 high gives no dip at all.
int HintGestureOverlay::Bounce(float m, Rect r) {
    return engine::TruncToInt(std::sin(m * engine::Mathf::PI) * (r.height * 0.05f));
}

// The centre of r is the lower-left corner of its upper-right quarter, hence the end of the slide.
// With r at (0, 0), 200 wide and 100 high, an eased value of 0.5 gives x = 0.5 * 100 = 50 and y =
// 50 - 5 = 45.
Vector2 HintGestureOverlay::MarkerPosition(int kind, float x, Rect r) {
    const Vector2 c = r.center();
    if (kind == FadeOut) return {Whole(c.x), Whole(c.y)};
    if (kind == Slide) {
        const float m = Curve.Evaluate(x);
        return {Whole(r.x + m * (Whole(c.x) - r.x)), Whole(c.y) - static_cast<float>(Bounce(m, r))};
    }
    // Zero would be a valid position, so NaN marks the kinds that have no moving piece; Draw tests
    // for it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {nan, nan};
}

// The order matters because later quads cover earlier ones: shadow, then fill, then outlines. With
// y upward, the shadow's offset puts it to the right and below.
void HintGestureOverlay::DrawBox(engine::VertexHelper& vh, bool shadow, float x, float y, float width, float height,
                                 float alpha) {
    if (shadow) UiQuadBuilder::AddRect(vh, Rect(x + 5.0f, y - 5.0f, width, height), FromWhite(ShadowColor, Blend, alpha));
    UiQuadBuilder::AddRect(vh, Rect(x, y, width, height), FromWhite(Color::grey(), Blend * 0.5f, alpha));
    const Color edge = FromWhite(Color::black(), Blend, alpha);
    UiQuadBuilder::AddOutline(vh, Rect(x, y, width, height), edge, 1.0f);
    UiQuadBuilder::AddOutline(vh, Rect(x + 3.0f, y + 3.0f, width - 6.0f, height - 6.0f), edge, 1.0f);
    UiQuadBuilder::AddOutline(vh, Rect(x + 1.0f, y + 1.0f, width - 2.0f, height - 2.0f), WithAlpha(Color::white(), alpha),
                              2.0f);
}

void HintGestureOverlay::Draw(engine::VertexHelper& vh, Rect g) const {
    const int kind = PhaseKind();
    const float x = PhaseProgress();
    const float a = PhaseAlpha(kind, x);
    // Written as a negated test so that a NaN alpha also ends the drawing here.
    if (!(a > 0.0f)) return;

    // The middle half of the hint's area, turned into the graphic's
    // coordinates (y upward from the graphic's lower edge).
    const Rect r(g.x + rect_.x + 0.25f * rect_.width,
                 g.y + g.height - (rect_.y + 0.25f * rect_.height) - 0.5f * rect_.height, 0.5f * rect_.width,
                 0.5f * rect_.height);

    // The miniature grid.
    const Color grid = FromWhite(Color::grey(), Blend, a);
    UiQuadBuilder::AddOutline(vh, r, grid, 1.0f);
    const float m = Whole(r.y + 0.5f * r.height);
    UiQuadBuilder::AddSegmentQuad(vh, {r.x, m}, {r.x + r.width, m}, grid, {0.0f, 1.0f});
    const float n = Whole(r.x + 0.5f * r.width);
    UiQuadBuilder::AddSegmentQuad(vh, {n, r.y}, {n, r.y + r.height}, grid, {1.0f, 0.0f});

    // The piece that stays behind on the upper-left quarter, and the one
    // that moves.
    DrawBox(vh, false, r.x, r.y + 0.5f * r.height, 0.5f * r.width, 0.5f * r.height, a);
    const Vector2 p = MarkerPosition(kind, x, r);
    // While fading in, only the resting piece is drawn.
    if (std::isnan(p.x)) return;
    DrawBox(vh, kind == Slide, p.x, p.y, 0.5f * r.width, 0.5f * r.height, a);
}

}  // namespace game
