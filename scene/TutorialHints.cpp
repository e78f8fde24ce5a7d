/*
 * Takes a hint's opacity through states 0 to 4 in response to scene and panel events.
 * SetController registers the two listeners, whose callbacks lead to Advance; it tests the current
 * state's condition and sets a fade's start and target. Step then carries the opacity there bit by
 * bit, so it has to be called repeatedly while IsFading holds. The state goes back only through
 * Reset.
 */
#include "scene/TutorialHints.h"

#include <algorithm>

#include "scene/SceneController.h"
#include "scene/SceneMode.h"
#include "scene/SceneNode.h"

namespace game {

TutorialHints::TutorialHints() : m_sceneListener(*this), m_panelListener(*this) {}

TutorialHints::~TutorialHints() {
    // The controller and its panels were given pointers to listeners that are members here, so
    // these must be removed before the members die.
    Detach();
}

void TutorialHints::Reset() {
    m_alpha = 0.0f;
    m_targetAlpha = 0.0f;
    m_state = 0;
}

void TutorialHints::Detach() {
    SceneController* old = m_controller.Get();
    if (old == nullptr)
        return;
    old->RemoveListener(&m_sceneListener);
    for (const auto& entry : old->GetNodes()) {
        if (entry.second)
            m_panelListener.Unwatch(*entry.second);
    }
    m_controller = nullptr;
}

void TutorialHints::SetController(SceneController* controller) {
    // Detaching first also keeps a second call with the same controller from registering the
    // listeners twice.
    Detach();
    m_controller = controller;
    if (controller == nullptr)
        return;
    controller->AddListener(&m_sceneListener);
    for (const auto& entry : controller->GetNodes()) {
        if (entry.second)
            m_panelListener.Watch(*entry.second);
    }
}

void TutorialHints::Step() {
    if (m_alpha < m_targetAlpha) {
        // The clamp lands exactly on the target, which lets IsFading compare for equality: from 0,
        // step 12 gives about 0.96 and step 13 stops at 1 instead of 1.04.
        m_alpha = std::clamp(m_alpha + m_alphaStep, 0.0f, m_targetAlpha);
    } else if (m_alpha > m_targetAlpha) {
        m_alpha = std::clamp(m_alpha - m_alphaStep, m_targetAlpha, 1.0f);
    }
}

void TutorialHints::FadeIn() {
    // The opacity jumps to 0 even if an earlier fade is unfinished.
    m_alpha = 0.0f;
    m_targetAlpha = 1.0f;
}

void TutorialHints::FadeOut() {
    m_alpha = 1.0f;
    m_targetAlpha = 0.0f;
}

// Needs a controller, which Advance checks for. The flag is set but never cleared, so the caller
// must start it at false; null skips the hotspot test.
int TutorialHints::OccupiedCells(bool* anyWithHotspots) const {
    const SceneController* controller = m_controller.Get();
    int occupied = 0;
    for (int x = 0; x < 2; ++x) {
        for (int y = 0; y < 2; ++y) {
            const NodeDefinition* top =
                controller->GetTopAt(static_cast<float>(x), static_cast<float>(y));
            if (top == nullptr)
                continue;
            ++occupied;
            if (anyWithHotspots != nullptr && controller->GetNode(top).HasHotspots()) {
                *anyWithHotspots = true;
            }
        }
    }
    return occupied;
}

void TutorialHints::Advance() {
    SceneController* controller = m_controller.Get();
    if (controller == nullptr)
        return;
    // One event can satisfy several states. In state 1 with 3 busy events, outside the prologue
    // and with two cells occupied, a single call runs through 2 and 3 to 4, and the last FadeOut
    // decides the opacity. Each change raises the state, so the loop ends.
    for (;;) {
        const std::int32_t before = m_state;
        switch (m_state) {
            case 0: {
                bool withHotspots = false;
                OccupiedCells(&withHotspots);
                if (withHotspots) {
                    FadeIn();
                    m_state = 1;
                }
                break;
            }
            case 1:
                if (m_busyEvents > BusyEventsToHide) {
                    FadeOut();
                    m_state = 2;
                }
                break;
            case 2:
                if (controller->GetMode() != SceneMode::Prologue && OccupiedCells(nullptr) >= 1) {
                    FadeIn();
                    m_state = 3;
                }
                break;
            case 3:
                if (OccupiedCells(nullptr) >= 2) {
                    FadeOut();
                    m_state = 4;
                }
                break;
            default:
                break;  // 4 is final until Reset
        }
        if (m_state == before)
            return;
    }
}

void TutorialHints::SceneListener::OnFocusChanged(SceneController& controller, SceneNode* node) {
    (void)controller;
    // Counted before Advance, so the third busy focus itself starts the fade-out. Focusing the
    // same panel again counts again.
    if (m_owner.m_state == 1 && node != nullptr && node->IsBusy())
        ++m_owner.m_busyEvents;
    m_owner.Advance();
}

void TutorialHints::SceneListener::OnHoverChanged(SceneController& controller, SceneNode* node) {
    (void)controller;
    (void)node;
    m_owner.Advance();
}

void TutorialHints::SceneListener::OnBoardChanged(SceneController& controller) {
    (void)controller;
    m_owner.Advance();
}

// Panels made or removed later are watched, or no longer, like those there
// were when the controller was set.
void TutorialHints::SceneListener::OnNodeAdded(SceneController& controller, SceneNode& node) {
    (void)controller;
    m_owner.m_panelListener.Watch(node);
    m_owner.Advance();
}

void TutorialHints::SceneListener::OnNodeRemoved(SceneController& controller, SceneNode& node) {
    (void)controller;
    m_owner.m_panelListener.Unwatch(node);
    m_owner.Advance();
}

// One listener object serves all watched panels.
void TutorialHints::PanelListener::Watch(SceneNode& node) {
    node.AddListener(this);
}

void TutorialHints::PanelListener::Unwatch(SceneNode& node) {
    node.RemoveListener(this);
}

void TutorialHints::PanelListener::OnContentChanged(SceneNode& node) {
    (void)node;
    m_owner.Advance();
}

}  // namespace game
