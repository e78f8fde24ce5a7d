// What the scene controller needs of the object it is handed at start-up
// (the play area's gesture source): it attaches itself as that object's
// panel, adds and removes its input listener through it, tells it about mode
// changes and about a drag start that found nothing to pick, and asks it
// whether hover is suppressed. Tutorial hints come through IHintHost.
#pragma once

namespace game {

class IInputListener;
class PanelBehaviour;

class SceneHost {
public:
    virtual ~SceneHost() = default;

    // The controller on attach, null on detach.
    virtual void AttachPanel(PanelBehaviour* panel) = 0;
    // True turns the hotspot indicators of every panel view off.
    virtual bool SuppressesHover() = 0;
    // Told at the end of every mode change whether the new mode is the board.
    virtual void SetBoardMode(bool boardMode) = 0;
    // A drag start found no panel to pick up.
    virtual void CancelPick() = 0;
    // From AddListener on, the listener receives every input event of the host.
    virtual void AddListener(IInputListener* listener) = 0;
    virtual void RemoveListener(IInputListener* listener) = 0;
};

}  // namespace game
