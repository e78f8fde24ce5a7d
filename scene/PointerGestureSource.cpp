/*
 * Turns pointer input into tap, double tap, move, enter, exit and drag events. It arrives by two
 * routes: panel callbacks pass through SourceReceiver into the Handle methods, while Update polls
 * the button each frame and works out the double-tap window itself. Both share the press point,
 * the dragging flag and the consumed flag, and both start drags in DragStep. Init has to run
 * first, because Update returns at once without the area it sets. The static receiver list stands
 * apart and serves Broadcast.
 */
#include "scene/PointerGestureSource.h"

#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/RectTransformUtility.h"
#include "engine/Time.h"
#include "foundation/GameClock.h"
#include "foundation/PlatformInfo.h"
#include "foundation/TuningValues.h"
#include "presentation/CameraTargetSlot.h"
#include "scene/SceneController.h"
#include "scene/ShellServices.h"

namespace game {

// The receiver made by Init: panel callbacks reach the owner source.
class PointerGestureSource::SourceReceiver final : public GestureReceiver {
public:
    explicit SourceReceiver(PointerGestureSource& owner) : m_owner(owner) {}

    void OnPress(const GestureArgs& args) override {
        if (m_owner.Accepts(args)) {
            const engine::Vector2 p = args.GetPosition();
            m_owner.HandlePress(p.x, p.y);
        }
    }
    // Not filtered, because an accepted press or drag must be able to end. Without an accepted
    // press HandleRelease does nothing.
    void OnRelease(const GestureArgs& args) override {
        (void)args;
        m_owner.HandleRelease();
    }
    void OnEnter(const GestureArgs& args) override {
        const engine::Vector2 p = args.GetPosition();
        m_owner.HandleEnter(p.x, p.y);
    }
    void OnExit(const GestureArgs& args) override {
        const engine::Vector2 p = args.GetPosition();
        m_owner.HandleExit(p.x, p.y);
    }
    void OnMove(const GestureArgs& args) override {
        if (m_owner.Accepts(args)) {
            const engine::Vector2 p = args.GetPosition();
            m_owner.HandleMove(p.x, p.y);
        }
    }
    // Needs no filter of its own: HandleDrag goes on only while an accepted press is down.
    void OnDrag(const GestureArgs& args) override {
        const engine::Vector2 p = args.GetPosition();
        m_owner.HandleDrag(p.x, p.y);
    }

private:
    PointerGestureSource& m_owner;
};

RegistrationList<GestureReceiver>& PointerGestureSource::Receivers() {
    // Never destroyed: a receiver may go after the end of main.
    static auto* receivers = new RegistrationList<GestureReceiver>();
    return *receivers;
}

void PointerGestureSource::RegisterReceiver(GestureReceiver* receiver) {
    // Kept once, so that a broadcast does not reach a receiver twice and one removal is enough.
    if (!Receivers().Contains(receiver))
        Receivers().Add(receiver);
}

void PointerGestureSource::UnregisterReceiver(GestureReceiver* receiver) {
    Receivers().Remove(receiver);
}

bool PointerGestureSource::IsRegistered(const GestureReceiver* receiver) {
    return Receivers().Contains(receiver);
}

void PointerGestureSource::Broadcast(const GestureArgs& args,
                                     GestureReceiver::DispatchFunction dispatch) {
    Receivers().ForEachAsBegun([&](GestureReceiver* r) { dispatch(*r, args); });
}

PointerGestureSource::PointerGestureSource() {
    // The first source stays the instance; one made while it is there does not take its place.
    if (s_instance.Get() == nullptr)
        s_instance = this;
}

PointerGestureSource::~PointerGestureSource() {
    // The panel keeps its listener lists; take the receiver out before it goes.
    if (PanelBehaviour* panel = m_panel.Get()) {
        panel->RemovePrimaryListener(m_receiver.get());
        panel->RemoveSecondaryListener(m_receiver.get());
    }
}

PointerGestureSource* PointerGestureSource::Instance() {
    return s_instance.Get();
}

engine::Vector2 PointerGestureSource::LastPointerPosition() {
    const PointerGestureSource* source = s_instance.Get();
    // This point lies outside every area, as Inside wants both coordinates at 0 or above.
    return source != nullptr ? source->m_lastPoint : engine::Vector2(-1.0f, -1.0f);
}

void PointerGestureSource::Init(std::int64_t holdMs, const IGestureFilter* filter,
                                double dragDistance) {
    auto* area = dynamic_cast<engine::RectTransform*>(transform());
    // Thrown before any member is changed.
    if (area == nullptr)
        throw std::bad_cast();
    m_area = area;
    m_receiver = std::make_unique<SourceReceiver>(*this);
    m_holdMs = holdMs;
    m_filter = filter;
    m_dragDistance = dragDistance;
    m_pressPoint = {0.0f, 0.0f};
    m_lastDragPoint = {0.0f, 0.0f};
    SetTapsEnabled(true);
    SetDragsEnabled(true);
}

void PointerGestureSource::SetPanel(PanelBehaviour* panel) {
    // The old panel has to let go first, or it would go on calling this source beside the new one.
    if (PanelBehaviour* old = m_panel.Get()) {
        old->RemovePrimaryListener(m_receiver.get());
        old->RemoveSecondaryListener(m_receiver.get());
    }
    m_panel = panel;
    // Before Init there is no receiver, so the panel is stored but not listened to, and Init does
    // not catch up on it. Call SetPanel after Init.
    if (PanelBehaviour* now = m_panel.Get(); now != nullptr && m_receiver) {
        now->AddPrimaryListener(m_receiver.get());
        now->AddSecondaryListener(m_receiver.get());
    }
}

void PointerGestureSource::CancelDrag() {
    if (!m_dragging)
        return;
    // Cleared before the event goes out, so a listener that cancels again finds no drag and
    // DragEnd is raised once.
    m_dragging = false;
    Raise(InputEventKind::DragEnd, m_lastDragPoint.x, m_lastDragPoint.y, 0.0f, 0.0f);
}

void PointerGestureSource::CancelPick() {
    CancelDrag();
    // The rest of this press then gives neither a tap nor a drag. The mark goes when HandleRelease
    // or Update sees the press end.
    m_pressConsumed = true;
}

bool PointerGestureSource::Accepts(const GestureArgs& args) const {
    return m_filter == nullptr || m_filter->Accepts(args);
}

void PointerGestureSource::HandlePress(float x, float y) {
    m_pressMs = NowMs();
    m_pressPoint = {x, y};
    m_pressed = true;
}

void PointerGestureSource::HandleRelease() {
    if (!m_pressed)
        return;
    // A release brings no position along, so a drag ends at its last step and a tap is placed
    // where the press began.
    if (m_dragging) {
        m_dragging = false;
        Raise(InputEventKind::DragEnd, m_lastDragPoint.x, m_lastDragPoint.y, 0.0f, 0.0f);
    } else if (TapsEnabled() && !m_pressConsumed) {
        Raise(InputEventKind::Tap, m_pressPoint.x, m_pressPoint.y, 0.0f, 0.0f);
    }
    m_pressed = false;
    m_pressConsumed = false;
}

void PointerGestureSource::HandleEnter(float x, float y) {
    Raise(InputEventKind::Enter, x, y, 0.0f, 0.0f);
}

void PointerGestureSource::HandleExit(float x, float y) {
    Raise(InputEventKind::Exit, x, y, 0.0f, 0.0f);
}

void PointerGestureSource::HandleMove(float x, float y) {
    Raise(InputEventKind::Move, x, y, 0.0f, 0.0f);
}

void PointerGestureSource::HandleDrag(float x, float y) {
    if (m_pressed && DragsEnabled())
        DragStep({x, y});
}

void PointerGestureSource::DragStep(engine::Vector2 p) {
    if (m_pressConsumed)
        return;
    if (!m_dragging) {
        // Either far enough or long enough will do. With a distance of 10 and a hold of 300 ms, a
        // step 4 away after 350 ms starts a drag, while one exactly 10 away after 100 ms does not.
        // The time is looked at only when a step arrives.
        const double d = engine::Vector2::Distance(p, m_pressPoint);
        if (!(d > m_dragDistance || NowMs() - m_pressMs > m_holdMs))
            return;
        // m_dragging is still false here, so a listener calling CancelPick causes no DragEnd for a
        // drag that never began.
        Raise(InputEventKind::DragStart, p.x, p.y, 0.0f, 0.0f);
        // A listener that found nothing to pick has used the press up.
        if (m_pressConsumed)
            return;
        m_dragging = true;
    }
    // Stored before DragMove goes out, so that a listener cancelling the drag gets its DragEnd at
    // this point.
    m_lastDragPoint = p;
    // Counted from the press, not from the previous step: a press at (10, 10) and a pointer at
    // (13, 15) give (3, 5).
    const engine::Vector2 delta = p - m_pressPoint;
    Raise(InputEventKind::DragMove, p.x, p.y, delta.x, delta.y);
}

engine::Vector2 PointerGestureSource::AreaSize() const {
    const engine::Rect r = m_area->rect();
    return {r.width, r.height};
}

bool PointerGestureSource::Inside(engine::Vector2 p) const {
    const engine::Vector2 size = AreaSize();
    // All four edges count as inside, and a NaN coordinate is outside.
    return p.x >= 0.0f && p.x <= size.x && p.y >= 0.0f && p.y <= size.y;
}

void PointerGestureSource::SetBoard(SceneController* board) { m_board = board; }

engine::Vector2 PointerGestureSource::MapPoint(engine::Vector2 screen) const {
    // A board takes over the mapping, and the area's corners are not used.
    if (const SceneController* board = m_board.Get()) {
        engine::Vector2 p;
        board->ScreenToBoard(screen, p);
        return p;
    }
    engine::Vector3 corners[4];
    m_area->GetWorldCorners(corners);
    // The area's corners on the screen, as the scene camera shows them
    // (without one, world x and y are screen pixels).
    const engine::Camera* camera = CameraTargetSlot::CameraAt(CameraTargetSlot::Scene);
    const engine::Vector2 c0 = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[0]);
    const engine::Vector2 c2 = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[2]);
    const engine::Vector2 size = AreaSize();
    // Corners 0 and 2 are the bottom left and top right, and y is counted down from the top. With
    // them at (100, 100) and (300, 200) and an area of 400 by 200, the screen point (150, 175)
    // becomes (100, 50).
    return {(screen.x - c0.x) * size.x / (c2.x - c0.x), (c2.y - screen.y) * size.y / (c2.y - c0.y)};
}

void PointerGestureSource::Update() {
    if (m_area.Get() == nullptr)
        return;  // not initialised yet
    if (GameClock::IsPausedFrame()) {
        m_tapTime = -1.0f;
        m_tapFrame = -1;
        m_tapPending = false;
        m_doubleTapPending = false;
        // A button held during the pause must not give a tap when it is let go afterwards.
        m_suppressRelease = PointerInput::GetMouseButton(0);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // A distance to NaN is never above the tolerance, so Update starts no drag until a press
        // sets the point again.
        m_tapPoint = {nan, nan};
        return;
    }

    const engine::Vector2 screen = PointerInput::PointerPosition();
    const bool down = PointerInput::GetMouseButtonDown(0);
    const bool held = PointerInput::GetMouseButton(0);
    const bool up = PointerInput::GetMouseButtonUp(0) && !m_suppressRelease && !m_pressConsumed;
    const engine::Vector2 p = MapPoint(screen);

    const float now = GameClock::GameTime();
    const float sinceTap = now - m_tapTime;
    // The release that ends a drag is no tap, also not one raised later when
    // the double-tap window closes.
    const bool endsDrag = up && m_dragging;
    bool tap = false;
    // The window runs from the first press. If it were 0.3, a press at 1.0 released at 1.1 would
    // be held back as pending and raised as a tap by the first frame from 1.3 on. A second press
    // at 1.2 would drop it, and its release would make a double tap. On other devices a release is
    // a tap at once.
    if (sinceTap < DoubleTapWindow && SceneController::UsesDefaultDevice()) {
        if (up && !m_doubleTapPending && !endsDrag) {
            m_tapPending = true;
            m_tapReleaseDelay = sinceTap;
            m_tapReleaseFrames = GameClock::UnpausedFrameCount() - m_tapFrame;
        }
        if (down) {
            m_tapTime = -1.0f;
            m_tapFrame = -1;
            m_tapPending = false;
            m_doubleTapPending = true;
        }
    } else {
        if (down) {
            m_tapTime = now;
            m_tapFrame = engine::Time::frameCount();
            m_tapPoint = p;
        }
        tap = up || m_tapPending;
        m_tapPending = false;
    }
    // The same release can set tap as well, so the chain below tests doubleTap first.
    const bool doubleTap = up && m_doubleTapPending;
    if (doubleTap)
        m_doubleTapPending = false;

    const bool moved = p != m_lastPoint;
    const float tolerance = PlatformHooks::QueryFlag() ? 1.0f : TuningValues::TapMoveTolerance();
    // Within the tolerance a held press can still become a tap. Beyond it DragStep applies its own
    // distance and time tests, measured from the press point.
    const bool far = engine::Vector2::Distance(p, m_tapPoint) > tolerance;

    if (down || moved || held || tap || up || doubleTap) {
        const bool inside = Inside(p);
        const bool wasInside = Inside(m_lastPoint);
        // Crossing the edge is handled apart from the chain below, so an Enter or Exit can share a
        // frame with a drag step or a tap.
        if (inside && !wasInside)
            Raise(InputEventKind::Enter, p.x, p.y, 0.0f, 0.0f);
        if (wasInside && !inside)
            Raise(InputEventKind::Exit, p.x, p.y, 0.0f, 0.0f);

        // One branch at most runs, so the order is a ranking: a press raises nothing yet, the end
        // of a drag beats a tap, and a plain move comes last.
        if (down) {
            m_pressMs = NowMs();
            m_pressPoint = p;
        } else if (endsDrag) {
            m_dragging = false;
            Raise(InputEventKind::DragEnd, m_lastDragPoint.x, m_lastDragPoint.y, 0.0f, 0.0f);
        } else if (held && far) {
            if (DragsEnabled())
                DragStep(p);
        } else if (doubleTap) {
            Raise(InputEventKind::DoubleTap, p.x, p.y, 0.0f, 0.0f);
        } else if (tap) {
            // Uses the point of the press, since the pointer may have moved on by the time a
            // held-back tap is raised.
            Raise(InputEventKind::Tap, m_tapPoint.x, m_tapPoint.y, 0.0f, 0.0f);
        } else if (moved) {
            Raise(InputEventKind::Move, p.x, p.y, 0.0f, 0.0f);
        }
    }

    // Stored last, because the move and edge tests above need the previous point.
    m_lastPoint = p;
    // Both marks outlast the frame of the release, where they have already kept it out of up, and
    // are dropped only now that the button is no longer held.
    m_suppressRelease = m_suppressRelease && held;
    m_pressConsumed = m_pressConsumed && held;
}

}  // namespace game
