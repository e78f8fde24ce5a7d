// One panel's view moving between two rectangles of the board, together with
// the panel's frame value (the lift drawn by its frame list, 0 resting to 6
// fully lifted). The scene controller creates, starts and advances every
// transition with its ticker's milliseconds, moves the view to GetRect and
// the frame to GetFrame while it runs, and lands the panel when it ends.
//
// Kinds: 0 drop or re-aim, 1 lift in place, 2 swap, 3 entering the
// two-by-two board, 4 close-up, 5 never started by the scene. The duration
// follows from the kind (and, for 0 and 2, from the distance travelled).
#pragma once

#include <cstdint>

#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "foundation/DrivenTween.h"

namespace game {

class SceneNode;
class SineCurve;

class ViewTransition : public DrivenTween {
public:
    static constexpr std::int32_t FrameAmount = 6;

    // Does not start: the creator calls Start. The start frame is the node's
    // frame-list value now (0 without a node).
    ViewTransition(std::int32_t kind, SceneNode* node, engine::Rect from, engine::Rect to,
                   engine::Vector2 startVector, engine::Vector2 endVector);

    float GetFrame() const { return m_frame; }
    engine::Rect GetRect() const { return m_rect; }
    engine::Vector2 GetStartVector() const { return m_startVector; }
    engine::Vector2 GetEndVector() const { return m_endVector; }
    SceneNode* GetNode() const { return m_node; }
    std::int32_t GetKind() const { return m_kind; }
    engine::Rect GetFromRect() const { return m_fromRect; }
    engine::Rect GetToRect() const { return m_toRect; }

    // The duration a transition of that kind between those rectangles takes:
    // for kinds 0 and 2 twice the distance of the two positions, cut to
    // whole milliseconds and kept within 100..350; fixed for the others.
    static std::int64_t DurationFor(std::int32_t kind, const engine::Rect& from, const engine::Rect& to);

    // The direction from (ax, ay) to (bx, by), in [0, 2 pi); pi for equal
    // points.
    static double Angle(float ax, float ay, float bx, float by);

    // The three sine curves the kinds share.
    static const SineCurve& EaseOutCurve();
    static const SineCurve& EaseInCurve();
    static const SineCurve& EaseInOutCurve();

protected:
    void Apply(float t) override;

private:
    float FrameAt(float t) const;
    engine::Rect RectAt(float t) const;

    std::int32_t m_kind;
    SceneNode* m_node;
    engine::Rect m_fromRect;
    engine::Rect m_toRect;
    engine::Vector2 m_startVector;
    engine::Vector2 m_endVector;
    float m_startFrame;
    std::int32_t m_frameAmount = FrameAmount;
    float m_frame;
    engine::Rect m_rect;
};

}  // namespace game
