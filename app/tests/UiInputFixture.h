// Fixture for tests that drive UI objects through the engine's Input and the
// game's input module: an event system with a GameInputModule, an overlay
// canvas with a graphic raycaster on a 400 x 300 screen, helpers that place
// image objects on it and that script the mouse one frame at a time, and a
// component that writes down every UI event it gets.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameInputModule.h"
#include "engine/Canvas.h"
#include "engine/EventHandlers.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/GraphicRaycaster.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/tests/UiFixture.h"

namespace game {

// Writes "<object>:<event>" into a shared journal for every event.
class EventJournal : public engine::MonoBehaviour,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerClickHandler,
                     public engine::IInitializePotentialDragHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler,
                     public engine::IDropHandler,
                     public engine::IScrollHandler,
                     public engine::IUpdateSelectedHandler,
                     public engine::ISelectHandler,
                     public engine::IDeselectHandler,
                     public engine::IMoveHandler {
public:
    static inline std::vector<std::string>* journal = nullptr;
    // Events not written down (the per-frame selected update, say).
    static inline bool noteUpdates = false;

    void OnPointerEnter(engine::PointerEventData&) override { Note("enter"); }
    void OnPointerExit(engine::PointerEventData&) override { Note("exit"); }
    void OnPointerDown(engine::PointerEventData& d) override { Note(d.button == Left ? "down" : "down" + Button(d)); }
    void OnPointerUp(engine::PointerEventData& d) override { Note(d.button == Left ? "up" : "up" + Button(d)); }
    void OnPointerClick(engine::PointerEventData& d) override { Note("click" + std::to_string(d.clickCount)); }
    void OnInitializePotentialDrag(engine::PointerEventData&) override { Note("mayDrag"); }
    void OnBeginDrag(engine::PointerEventData&) override { Note("beginDrag"); }
    void OnDrag(engine::PointerEventData&) override { Note("drag"); }
    void OnEndDrag(engine::PointerEventData&) override { Note("endDrag"); }
    void OnDrop(engine::PointerEventData&) override { Note("drop"); }
    void OnScroll(engine::PointerEventData&) override { Note("scroll"); }
    void OnUpdateSelected(engine::BaseEventData&) override {
        if (noteUpdates) Note("update");
    }
    void OnSelect(engine::BaseEventData&) override { Note("select"); }
    void OnDeselect(engine::BaseEventData&) override { Note("deselect"); }
    void OnMove(engine::AxisEventData& d) override {
        Note("move(" + std::to_string(static_cast<int>(d.moveVector.x)) + "," +
             std::to_string(static_cast<int>(d.moveVector.y)) + ")");
    }

private:
    static constexpr auto Left = engine::PointerEventData::InputButton::Left;
    static std::string Button(const engine::PointerEventData& d) {
        return d.button == engine::PointerEventData::InputButton::Right ? "R" : "M";
    }
    void Note(const std::string& what) const {
        if (journal != nullptr) journal->push_back(name() + ":" + what);
    }
};

// The engine's UI fixture (an overlay canvas on a 400 x 300 screen) with a
// raycaster on the canvas and the event system's object.
class UiInputTest : public engine::UiTest {
protected:
    void SetUp() override {
        engine::UiTest::SetUp();
        EventJournal::journal = &journal;
        EventJournal::noteUpdates = false;
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        system = events->AddComponent<engine::EventSystem>();
        module = events->AddComponent<GameInputModule>();
        canvas->gameObject()->AddComponent<engine::GraphicRaycaster>();
    }
    void TearDown() override {
        engine::UiTest::TearDown();
        EventJournal::journal = nullptr;
    }

    // An object with an image over rect (from the parent's lower-left
    // corner), under parent or the canvas.
    engine::GameObject* Place(const std::string& name, engine::Rect rect, engine::Transform* parent = nullptr) {
        return Add<engine::Image>(name, rect, parent)->gameObject();
    }
    engine::GameObject* PlaceWithJournal(const std::string& name, engine::Rect rect,
                                         engine::Transform* parent = nullptr) {
        engine::GameObject* go = Place(name, rect, parent);
        go->AddComponent<EventJournal>();
        return go;
    }

    // One frame with the mouse at p.
    static void MouseAt(engine::Vector2 p) {
        engine::Input::SetMousePosition(p);
        engine::Player::RunFrame();
    }
    // One frame in which the button goes down (or up) at p.
    static void Press(engine::Vector2 p, int button = 0) {
        engine::Input::SetMousePosition(p);
        engine::Input::SetMouseButton(button, true);
        engine::Player::RunFrame();
    }
    static void Release(engine::Vector2 p, int button = 0) {
        engine::Input::SetMousePosition(p);
        engine::Input::SetMouseButton(button, false);
        engine::Player::RunFrame();
    }
    static void Click(engine::Vector2 p) {
        Press(p);
        Release(p);
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }

    std::vector<std::string> journal;
    engine::EventSystem* system = nullptr;
    GameInputModule* module = nullptr;
};

}  // namespace game
