// A small state machine that follows the player's first steps on the board
// and fades a hint in and out at four moments: a panel with hotspots first
// lies on the board (in), the player has worked a few panels (out), the board
// mode is reached with a panel on the board (in), two cells are occupied
// (out). A scene host may supply one; the game's host supplies none, so in
// the game the hints never run.
#pragma once

#include <cstdint>

#include "engine/Object.h"
#include "scene/ISceneListener.h"
#include "scene/ISceneNodeListener.h"

namespace game {

class SceneController;
class SceneNode;

class TutorialHints {
public:
    // Opacity change per fade step: a full fade takes 13 steps.
    static constexpr float DefaultAlphaStep = 0.08f;
    // The first hint fades out once more busy-panel focus events than this
    // came in state 1.
    static constexpr std::int32_t BusyEventsToHide = 2;

    TutorialHints();
    ~TutorialHints();
    TutorialHints(const TutorialHints&) = delete;
    TutorialHints& operator=(const TutorialHints&) = delete;

    // Hidden, state 0.
    void Reset();
    // Leaves the previous live controller and its panels, then follows the
    // new one and every panel it lists (null follows none).
    void SetController(SceneController* controller);
    bool IsFading() const { return m_alpha != m_targetAlpha; }
    // One fade step towards the target opacity.
    void Step();
    // Moves through the states for as long as their conditions hold.
    void Advance();

    float GetAlpha() const { return m_alpha; }
    float GetTargetAlpha() const { return m_targetAlpha; }
    std::int32_t GetState() const { return m_state; }
    std::int32_t GetBusyEvents() const { return m_busyEvents; }
    SceneController* GetController() const { return m_controller.Get(); }

private:
    // Every scene event re-evaluates; a focus on a busy panel in state 1
    // counts first.
    class SceneListener final : public ISceneListener {
    public:
        explicit SceneListener(TutorialHints& owner) : m_owner(owner) {}
        void OnFocusChanged(SceneController& controller, SceneNode* node) override;
        void OnHoverChanged(SceneController& controller, SceneNode* node) override;
        void OnBoardChanged(SceneController& controller) override;
        void OnNodeAdded(SceneController& controller, SceneNode& node) override;
        void OnNodeRemoved(SceneController& controller, SceneNode& node) override;

    private:
        TutorialHints& m_owner;
    };

    // Registered with every panel: a change of what a panel shows
    // re-evaluates (its hotspots may have changed).
    class PanelListener final : public ISceneNodeListener {
    public:
        explicit PanelListener(TutorialHints& owner) : m_owner(owner) {}
        void Watch(SceneNode& node);
        void Unwatch(SceneNode& node);
        void OnContentChanged(SceneNode& node) override;

    private:
        TutorialHints& m_owner;
    };

    void FadeIn();
    void FadeOut();
    // How many of the four cells (0, 0) to (1, 1) have a top occupant, and
    // whether one of those occupants has hotspots.
    int OccupiedCells(bool* anyWithHotspots) const;
    void Detach();

    float m_alpha = 0.0f;
    float m_targetAlpha = 0.0f;
    float m_alphaStep = DefaultAlphaStep;
    engine::Ref<SceneController> m_controller;
    std::int32_t m_state = 0;
    std::int32_t m_busyEvents = 0;
    SceneListener m_sceneListener;
    PanelListener m_panelListener;
};

}  // namespace game
