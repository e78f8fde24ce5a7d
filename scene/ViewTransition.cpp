/*
 * Computes a panel's lift and rectangle for a progress t, with formulas chosen by kind. The
 * constructor sets the duration and the starting frame and rectangle, so both can be read before
 * the first step. Apply then stores what FrameAt and RectAt give for its t, and the getters return
 * the last stored result.
 */
#include "scene/ViewTransition.h"

#include <algorithm>

#include "engine/FloatConvert.h"
#include "engine/Mathf.h"
#include "foundation/EaseCurve.h"
#include "foundation/MathUtil.h"
#include "scene/NodeFrameList.h"
#include "scene/SceneNode.h"

namespace game {
namespace {

constexpr float Pi = 3.1415927f;
constexpr float HalfPi = 1.5707964f;

float Clamp01(float v) { return MathUtil::Clamp(v, 0.0f, 1.0f); }

float Whole(float v) { return static_cast<float>(engine::TruncToInt(v)); }

float Distance(const engine::Rect& a, const engine::Rect& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return engine::Mathf::Sqrt(dx * dx + dy * dy);
}

}  // namespace

const SineCurve& ViewTransition::EaseOutCurve() {
    static const SineCurve curve(0, 1);
    return curve;
}

const SineCurve& ViewTransition::EaseInCurve() {
    static const SineCurve curve(-1, 0);
    return curve;
}

const SineCurve& ViewTransition::EaseInOutCurve() {
    static const SineCurve curve(-1, 1);
    return curve;
}

ViewTransition::ViewTransition(std::int32_t kind, SceneNode* node, engine::Rect from, engine::Rect to,
                               engine::Vector2 startVector, engine::Vector2 endVector)
    : m_kind(kind),
      m_node(node),
      m_fromRect(from),
      m_toRect(to),
      m_startVector(startVector),
      m_endVector(endVector),
      m_startFrame(node != nullptr ? node->GetFrameList().GetValue() : 0.0f),
      m_frame(m_startFrame),
      m_rect(from) {
    SetDuration(DurationFor(kind, from, to));
}

std::int64_t ViewTransition::DurationFor(std::int32_t kind, const engine::Rect& from, const engine::Rect& to) {
    switch (kind) {
        case 0:
        case 2: {
            // From (0, 0) to (30, 40) is 50 units, hence 100 ms; 300 units would give 600 and is
            // held to 350.
            const std::int32_t ms = engine::TruncToInt(2.0 * static_cast<double>(Distance(from, to)));
            return MathUtil::Clamp(ms, 100, 350);
        }
        case 1:
            return 200;
        case 3:
            return 2000;
        default:
            return 3000;
    }
}

// The ratio dx / dy loses the quadrant, so the signs choose an offset, and HalfPi moves the zero
// to the positive x axis. From (0, 0) to (1, 1), 2 pi - pi/4 + pi/2 is 9 pi/4; taking off a turn
// leaves pi/4.
double ViewTransition::Angle(float ax, float ay, float bx, float by) {
    const float dx = bx - ax;
    const float dy = by - ay;
    float e;
    if (dy == 0.0f) {
        e = dx > 0.0f ? 4.712389f : HalfPi;
    } else if (dy < 0.0f) {
        e = Pi - engine::Mathf::Atan(dx / dy);
    } else {
        e = dx > 0.0f ? 6.2831855f - engine::Mathf::Atan(dx / dy) : -engine::Mathf::Atan(dx / dy);
    }
    e = e + HalfPi;
    double result = e;
    if (result < 0.0) {
        result += MathUtil::TwoPi;
    } else if (result >= MathUtil::TwoPi) {
        result -= MathUtil::TwoPi;
    }
    return result;
}

void ViewTransition::Apply(float t) {
    // Must come before t is remapped below: the lift uses the whole run, while the move of kind 3
    // uses only 0.6 to 1, where t = 0.8 becomes 0.5. The panel thus starts to sink just as it
    // starts to move.
    m_frame = FrameAt(t);
    if (m_kind == 3) {
        // The panel rises in place first and only then moves.
        if (t < 0.6f) {
            m_rect = m_fromRect;
            return;
        }
        t = MathUtil::InverseLerp(t, 0.6f, 1.0f);
    }
    m_rect = RectAt(t);
}

float ViewTransition::FrameAt(float t) const {
    const float a = static_cast<float>(m_frameAmount);
    switch (m_kind) {
        case 0:
            return MathUtil::Lerp(t, m_startFrame, 0.0f);
        case 1:
        case 2: {
            // Half a sine wave, peaking at 0.5 * 6 = 3 for t = 0.5; the start frame plays no part.
            const float s = engine::Mathf::Sin(MathUtil::Lerp(t, 0.0f, Pi));
            return static_cast<float>(static_cast<double>(s) * 0.5 * static_cast<double>(a));
        }
        case 3:
        case 4: {
            const float rise = m_kind == 3 ? 0.2f : 0.4f;
            if (t <= rise) return a * EaseInOutCurve().Evaluate(MathUtil::InverseLerp(t, 0.0f, rise));
            if (t < 0.6f) return a;
            return a * EaseOutCurve().Evaluate(1.0f - MathUtil::InverseLerp(t, 0.6f, 1.0f));
        }
        case 5: {
            // w stays 0 up to t = 0.75 and reaches 1 at t = 1, so the lift is lowered in the last
            // quarter.
            const float w = Clamp01(4.0f * t - 3.0f);
            return a * EaseInOutCurve().Evaluate(1.0f - w);
        }
        default:
            return m_frame;
    }
}

engine::Rect ViewTransition::RectAt(float t) const {
    const engine::Rect& from = m_fromRect;
    const engine::Rect& to = m_toRect;
    switch (m_kind) {
        case 0:
        case 2:
        case 3: {
            // Eased twice: e paces the whole move, and easing it again per axis bends the path.
            // The results are cut to whole units.
            const float e = (m_kind == 0 ? EaseOutCurve() : EaseInOutCurve()).Evaluate(t);
            // An arc: x leads, y follows.
            return {Whole(MathUtil::Lerp(EaseOutCurve().Evaluate(e), from.x, to.x)),
                    Whole(MathUtil::Lerp(EaseInCurve().Evaluate(e), from.y, to.y)),
                    Whole(MathUtil::Lerp(e, from.width, to.width)), Whole(MathUtil::Lerp(e, from.height, to.height))};
        }
        case 4:
        case 5: {
            // A spiral onto the target: three quarters of a turn while the
            // radius shrinks to nothing.
            const float e = (m_kind == 5 ? EaseOutCurve() : EaseInOutCurve()).Evaluate(t);
            const double a = Angle(to.x, to.y, from.x, from.y);
            const float d = Distance(from, to);
            const float r = MathUtil::Lerp(EaseOutCurve().Evaluate(e), d, 0.0f);
            // At e = 0 theta is the angle from the target to the start and r the full distance, so
            // kind 4 begins at the from position.
            const float theta =
                static_cast<float>(MathUtil::Lerp(static_cast<double>(e), a, a + 0.75 * MathUtil::TwoPi));
            const float x = to.x + r * engine::Mathf::Cos(theta);
            // Kind 5 turns the other way, on a path of half the height.
            const float y = m_kind == 4 ? to.y + r * engine::Mathf::Sin(theta)
                                        : to.y - 0.5f * r * engine::Mathf::Sin(theta);
            return {x, y, MathUtil::Lerp(e, from.width, to.width), MathUtil::Lerp(e, from.height, to.height)};
        }
        default:
            // Kind 1 ends up here: it lifts in place, whatever the target rectangle is.
            return from;
    }
}

}  // namespace game
