// Turns the primary pointer (mouse button 0; a touch acts as that button)
// into gesture events once per frame: enter and exit of the play area, move,
// tap, double tap, drag start, drag move and drag end. On the default device
// a tap waits 0.3 s for a second press, which turns the pair into one double
// tap. A second path takes press, release, enter, exit, move and drag
// callbacks from a UI panel through the source's own receiver.
//
// Points are board positions once a board (the scene controller) is set;
// before that they are local to the play area, origin at its upper-left
// corner, y downward.
//
// As the scene controller's host it attaches the controller as its panel,
// hands input listeners on, answers that hover is not suppressed, ignores
// mode changes, and ends the drag when a drag start found nothing to pick.
// Such a press then counts as used up until the button is released: no
// further drag start, tap or double tap comes of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/Vector2.h"
#include "foundation/RegistrationList.h"
#include "presentation/PanelBehaviour.h"
#include "scene/GestureArgs.h"
#include "scene/GestureReceiver.h"
#include "scene/InputEventSource.h"
#include "scene/SceneHost.h"

namespace game {

class SceneController;

class PointerGestureSource : public InputEventSource, public SceneHost {
public:
    // Seconds after a press during which a second press makes a double tap.
    static constexpr float DoubleTapWindow = 0.3f;

    PointerGestureSource();
    ~PointerGestureSource() override;

    // The area is this component's transform, which must be a RectTransform
    // (std::bad_cast otherwise); creates the receiver, stores the values and
    // turns taps and drags on.
    void Init(std::int64_t holdMs, const IGestureFilter* filter, double dragDistance);

    // From now on points are the board positions the controller gives for
    // screen points (null: area-local again).
    void SetBoard(SceneController* board);
    SceneController* GetBoard() const { return m_board.Get(); }

    // Moves the receiver from the old live panel's primary and secondary
    // listener lists to the new one's.
    void SetPanel(PanelBehaviour* panel);
    // Ends a running drag: DragEnd at the last drag point.
    void CancelDrag();
    bool Accepts(const GestureArgs& args) const;

    // The callback path.
    void HandlePress(float x, float y);
    void HandleRelease();
    void HandleEnter(float x, float y);
    void HandleExit(float x, float y);
    void HandleMove(float x, float y);
    void HandleDrag(float x, float y);

    // The point the recogniser works with for a screen point.
    engine::Vector2 MapPoint(engine::Vector2 screen) const;

    // LastPoint of the instance; (-1, -1) without one.
    static engine::Vector2 LastPointerPosition();
    static PointerGestureSource* Instance();
    virtual std::string_view GetName() const { return "PointerGestureSource"; }

    // --- receivers
    static void RegisterReceiver(GestureReceiver* receiver);
    static void UnregisterReceiver(GestureReceiver* receiver);
    static bool IsRegistered(const GestureReceiver* receiver);
    // Calls the dispatch function for every registered receiver, in the
    // order they were made.
    static void Broadcast(const GestureArgs& args, GestureReceiver::DispatchFunction dispatch);
    GestureReceiver* GetReceiver() const { return m_receiver.get(); }

    // --- SceneHost
    void AttachPanel(PanelBehaviour* panel) override { SetPanel(panel); }
    bool SuppressesHover() override { return false; }
    void SetBoardMode(bool boardMode) override { (void)boardMode; }
    void CancelPick() override;
    void AddListener(IInputListener* listener) override { InputEventSource::AddListener(listener); }
    void RemoveListener(IInputListener* listener) override {
        InputEventSource::RemoveListener(listener);
    }

    // --- state, for the shell and tests
    bool IsDragging() const { return m_dragging; }
    bool IsPressed() const { return m_pressed; }
    bool IsPressConsumed() const { return m_pressConsumed; }
    engine::Vector2 GetLastPoint() const { return m_lastPoint; }
    engine::Vector2 GetPressPoint() const { return m_pressPoint; }
    PanelBehaviour* GetPanel() const { return m_panel.Get(); }
    std::int64_t GetHoldMs() const { return m_holdMs; }
    double GetDragDistance() const { return m_dragDistance; }

protected:
    void Update() override;

private:
    class SourceReceiver;

    // The drag test of a held pointer beyond the tap tolerance.
    void DragStep(engine::Vector2 p);
    bool Inside(engine::Vector2 p) const;
    engine::Vector2 AreaSize() const;

    static RegistrationList<GestureReceiver>& Receivers();
    static inline engine::Ref<PointerGestureSource> s_instance;

    double m_dragDistance = 0.0;
    std::int64_t m_holdMs = 0;
    const IGestureFilter* m_filter = nullptr;
    engine::Ref<PanelBehaviour> m_panel;
    bool m_pressed = false;
    std::int64_t m_pressMs = 0;
    engine::Vector2 m_lastPoint{-1.0f, -1.0f};
    engine::Vector2 m_pressPoint;
    engine::Vector2 m_lastDragPoint;
    bool m_dragging = false;
    std::unique_ptr<GestureReceiver> m_receiver;
    engine::Ref<engine::RectTransform> m_area;
    engine::Ref<SceneController> m_board;
    float m_tapTime = -1.0f;
    std::int32_t m_tapFrame = -1;
    engine::Vector2 m_tapPoint;
    bool m_tapPending = false;
    float m_tapReleaseDelay = 0.0f;
    std::int32_t m_tapReleaseFrames = 0;
    bool m_doubleTapPending = false;
    bool m_suppressRelease = false;
    // A drag start of this press found nothing to pick: nothing more comes
    // of the press until the button is let go.
    bool m_pressConsumed = false;
};

}  // namespace game
