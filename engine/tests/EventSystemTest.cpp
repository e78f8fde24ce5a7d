/*
 * Drives an EventSystem through whole player frames and compares the exact order of calls it makes
 * on its input modules. Each ScriptedModule appends its object's name and the call to one shared
 * list, and Take empties that list, so every comparison covers only what happened since the last
 * one. SetUp clears the list as well, because it outlives the fixture.
 */
#include "engine/EventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/BaseInputModule.h"
#include "engine/tests/EngineFixture.h"

namespace engine {
namespace {

std::vector<std::string> calls;

// Writes down what the event system asks of it; wants activation on demand.
class ScriptedModule : public BaseInputModule {
public:
    bool wants = false;
    bool supported = true;
    void RefreshPointer() override { calls.push_back(name() + ":refresh"); }
    bool IsSupported() override { return supported; }
    // Combined with the base answer, so setting wants cannot activate a module that the base class
    // refuses.
    bool WantsActivation() override { return BaseInputModule::WantsActivation() && wants; }
    void Activate() override { calls.push_back(name() + ":activate"); }
    void Deactivate() override { calls.push_back(name() + ":deactivate"); }
    void ProcessFrame() override { calls.push_back(name() + ":process"); }
};

class EventSystemTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        calls.clear();
    }
    // Swapping hands over the entries and leaves calls empty in one step.
    static std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
    using Strings = std::vector<std::string>;
};

TEST_F(EventSystemTest, TheModuleThatWantsActivationRunsAndTheOtherOnlyRefreshes) {
    GameObject* events = GameObject::Create("events");
    auto* system = events->AddComponent<EventSystem>();
    auto* mouse = events->AddComponent<ScriptedModule>();
    auto* keys = GameObject::Create("keys")->AddComponent<ScriptedModule>();  // not on the system's object
    (void)keys;
    Player::RunFrame();
    EXPECT_EQ(Take(), (Strings{"events:refresh", "events:activate", "events:process"}))
        << "none wants it: the first supported module is taken";
    Player::RunFrame();
    // The module is already the current one, so no second activate appears.
    EXPECT_EQ(Take(), (Strings{"events:refresh", "events:process"}));

    mouse->supported = false;
    Player::RunFrame();
    EXPECT_EQ(Take(), (Strings{"events:refresh", "events:process"})) << "no other module to take over";
    // Disabling deactivates the module at once, with no frame run in between.
    system->set_enabled(false);
    EXPECT_EQ(Take(), Strings{"events:deactivate"});
    Player::RunFrame();
    EXPECT_EQ(Take(), Strings{}) << "a disabled event system drives nothing";
    EXPECT_EQ(EventSystem::current(), nullptr);
}

TEST_F(EventSystemTest, OnlyTheCurrentEventSystemDrivesItsModules) {
    GameObject* first = GameObject::Create("first");
    auto* a = first->AddComponent<EventSystem>();
    first->AddComponent<ScriptedModule>();
    GameObject* second = GameObject::Create("second");
    second->AddComponent<EventSystem>();
    second->AddComponent<ScriptedModule>();
    // Adding a second system does not displace the first one.
    EXPECT_EQ(EventSystem::current(), a);
    Player::RunFrame();
    EXPECT_EQ(Take(), (Strings{"first:refresh", "first:activate", "first:process"}));
    Object::DestroyImmediate(first);
    EXPECT_EQ(Take(), Strings{"first:deactivate"});
    Player::RunFrame();
    EXPECT_EQ(Take(), (Strings{"second:refresh", "second:activate", "second:process"}));
}

TEST_F(EventSystemTest, AModuleThatWantsActivationTakesOver) {
    GameObject* events = GameObject::Create("events");
    events->AddComponent<EventSystem>();
    auto* one = events->AddComponent<ScriptedModule>();
    auto* two = events->AddComponent<ScriptedModule>();
    Player::RunFrame();
    // Drops the first frame's refresh, activate and process entries.
    Take();
    two->wants = true;
    Player::RunFrame();
    // Both modules refresh before the switch, and the old one is deactivated before the new one is
    // activated. They share an object and so a name, which is why the next check is needed to tell
    // which module won.
    EXPECT_EQ(Take(), (Strings{"events:refresh", "events:refresh", "events:deactivate", "events:activate",
                               "events:process"}));
    EXPECT_EQ(EventSystem::current()->currentInputModule(), two);
    // wants stays true here, so only the disabling can explain the return to the first module.
    two->set_enabled(false);
    Player::RunFrame();
    EXPECT_EQ(EventSystem::current()->currentInputModule(), one) << "a disabled module is dropped";
}

}  // namespace
}  // namespace engine
