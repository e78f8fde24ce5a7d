// Base of the input modules that drive pointers: one PointerEventData per
// pointer id kept from frame to frame (mouse buttons use ids -1, -2 and -3),
// the per-button mouse state of a frame, and the shared move (enter/exit)
// and drag rules. A press becomes a drag once the pointer has moved the
// event system's drag threshold away from where it went down (unless the
// pointer data says the threshold does not apply); a drag that leaves the
// pressed object sends it pointer-up and ends the chance of a click.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/BaseInputModule.h"

namespace engine {

class PointerInputModule : public BaseInputModule {
public:
    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;

    // What a mouse button did this frame.
    enum class FramePressState { Pressed = 0, Released = 1, PressedAndReleased = 2, NotChanged = 3 };

    struct MouseButtonEventData {
        FramePressState buttonState = FramePressState::NotChanged;
        PointerEventData* buttonData = nullptr;
        bool PressedThisFrame() const {
            return buttonState == FramePressState::Pressed || buttonState == FramePressState::PressedAndReleased;
        }
        bool ReleasedThisFrame() const {
            return buttonState == FramePressState::Released || buttonState == FramePressState::PressedAndReleased;
        }
    };

    // The three mouse buttons of one frame, each with its pointer data.
    class MouseState {
    public:
        bool AnyPressesThisFrame() const;
        bool AnyReleasesThisFrame() const;
        MouseButtonEventData& GetButtonState(PointerEventData::InputButton button);
        void SetButtonState(PointerEventData::InputButton button, FramePressState state, PointerEventData* data);

    private:
        std::array<MouseButtonEventData, 3> buttons_;
    };

    ~PointerInputModule() override;

    // The mouse state of the current frame, its pointer data filled and
    // raycast.
    virtual MouseState& BuildMouseState() = 0;

    // The pointer data of an id, when the module has one (null otherwise).
    PointerEventData* FindPointerData(int pointerId) const;

protected:
    PointerInputModule() = default;

    // The pointer data of an id in data; with create, made when absent.
    // Returns true when it was just made.
    bool GetPointerData(int pointerId, PointerEventData*& data, bool create);
    void RemovePointerData(int pointerId);
    static void CopyFromTo(const PointerEventData& from, PointerEventData& to) { to.CopyPointerState(from); }

    // Enter and exit for the object under the pointer's current raycast.
    void ProcessMove(PointerEventData& data);
    // Begin drag, drag, and the pointer-up of a press a drag leaves.
    void ProcessDrag(PointerEventData& data);
    // A press on something that does not handle selection (or another
    // selectable) deselects the selected object.
    void DeselectIfSelectionChanged(GameObject* currentOver, BaseEventData& data);
    // Every pointer exits what it is over, the pointer data is dropped and
    // the selection cleared.
    void ClearSelection();

    static bool ShouldStartDrag(Vector2 pressPosition, Vector2 currentPosition, float threshold,
                                bool useDragThreshold);

private:
    std::vector<std::unique_ptr<PointerEventData>> pointerData_;
};

}  // namespace engine
