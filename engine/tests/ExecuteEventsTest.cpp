/*
 * Checks how events reach handlers: on one object, up the parent chain, and through selection
 * changes in an EventSystem. The handlers append to a shared list, which the tests compare with
 * the expected order of calls. The fixture builds a chain of root, middle and leaf without
 * handlers, so each test decides which level can answer.
 */
#include "engine/ExecuteEvents.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/EventSystem.h"
#include "engine/tests/EngineFixture.h"

namespace engine {
namespace {

std::vector<std::string> calls;

class ClickTaker : public MonoBehaviour, public IPointerClickHandler, public IPointerDownHandler {
public:
    bool fail = false;
    void OnPointerClick(PointerEventData&) override {
        calls.push_back(name() + ":click");
        // Thrown after the entry is written, so the list shows that the handler ran even though it
        // failed.
        if (fail) throw std::runtime_error("broken handler");
    }
    void OnPointerDown(PointerEventData& data) override {
        calls.push_back(name() + ":down");
        data.Use();
    }
};

// Destroys its own object from inside the handler, while Execute is still working through that
// object's handlers.
class SelfRemovingTaker : public MonoBehaviour, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData&) override {
        calls.push_back(name() + ":click and go");
        Object::DestroyImmediate(gameObject());
    }
};

class SelectWatcher : public MonoBehaviour, public ISelectHandler, public IDeselectHandler {
public:
    void OnSelect(BaseEventData&) override { calls.push_back(name() + ":select"); }
    void OnDeselect(BaseEventData& data) override {
        calls.push_back(name() + ":deselect");
        // A change asked for from inside a change is refused.
        data.eventSystem()->SetSelectedGameObject(gameObject());
    }
};

class ExecuteEventsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        calls.clear();
        root = GameObject::Create("root");
        middle = GameObject::Create("middle", root->transform());
        leaf = GameObject::Create("leaf", middle->transform());
    }
    GameObject* root = nullptr;
    GameObject* middle = nullptr;
    GameObject* leaf = nullptr;
    // Has no event system, which is enough for the click handlers here because they ignore their
    // argument.
    PointerEventData data{nullptr};
};

TEST_F(ExecuteEventsTest, HierarchyGoesUpToTheFirstObjectWithALiveHandler) {
    auto* top = root->AddComponent<ClickTaker>();
    // Neither leaf nor middle has a handler yet, so the search climbs two levels and returns the
    // object that took the event.
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(leaf, data, &IPointerClickHandler::OnPointerClick), root);
    auto* mid = middle->AddComponent<ClickTaker>();
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(leaf, data, &IPointerClickHandler::OnPointerClick), middle);
    mid->set_enabled(false);
    // Only looks the handler up without calling it, so it adds nothing to the list compared below.
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(leaf), root) << "a disabled handler is passed over";
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(leaf, data, &IPointerClickHandler::OnPointerClick), root);
    top->set_enabled(false);
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(leaf, data, &IPointerClickHandler::OnPointerClick), nullptr);
    EXPECT_FALSE(ExecuteEvents::Execute(nullptr, data, &IPointerClickHandler::OnPointerClick));
    // Three entries for the three calls that found a live handler: root, then the nearer middle,
    // then root again once middle is disabled. The calls that returned nullptr or false leave no
    // trace.
    EXPECT_EQ(calls, (std::vector<std::string>{"root:click", "middle:click", "root:click"}));
    EXPECT_FALSE(ExecuteEvents::CanHandle<IPointerDownHandler>(leaf));
    EXPECT_FALSE(ExecuteEvents::CanHandle<IPointerClickHandler>(middle)) << "its handler is disabled";
}

TEST_F(ExecuteEventsTest, AThrowingHandlerEndsOnlyItsOwnCall) {
    LogCapture log;
    leaf->AddComponent<ClickTaker>()->fail = true;
    leaf->AddComponent<SelfRemovingTaker>();
    leaf->AddComponent<ClickTaker>();
    // Still true although the first handler threw: the exception is caught and logged, and the
    // second handler gets its turn.
    EXPECT_TRUE(ExecuteEvents::Execute(leaf, data, &IPointerClickHandler::OnPointerClick));
    EXPECT_EQ(calls, (std::vector<std::string>{"leaf:click", "leaf:click and go"}))
        << "the object went away with the second handler: the third is not called";
    EXPECT_TRUE(log.Contains("broken handler", LogLevel::Error));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(ExecuteEventsTest, SelectionChangesSendDeselectThenSelectAndRefuseNestedChanges) {
    auto* system = GameObject::Create("events")->AddComponent<EventSystem>();
    auto* a = leaf->AddComponent<SelectWatcher>();
    auto* b = root->AddComponent<SelectWatcher>();
    LogCapture log;
    system->SetSelectedGameObject(a->gameObject());
    system->SetSelectedGameObject(a->gameObject());  // already selected: nothing
    // The deselect handler on leaf asks for leaf again while this change is under way. If that
    // were honoured, the selection would not settle on root.
    system->SetSelectedGameObject(b->gameObject());
    EXPECT_EQ(system->currentSelectedGameObject(), root);
    EXPECT_EQ(calls, (std::vector<std::string>{"leaf:select", "leaf:deselect", "root:select"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "the deselect handler's own request";
    Object::DestroyImmediate(root);
    // The selected object was destroyed, so the selection reads as null and not as a dangling
    // pointer.
    EXPECT_EQ(system->currentSelectedGameObject(), nullptr);
}

}  // namespace
}  // namespace engine
