/*
 * Attaches small components to game objects, advances the player by hand, and checks the state
 * each frame leaves behind. The fixture resets the player on both sides of a test, so a test that
 * begins by expecting no registry instance does not depend on what ran before it. Expected values
 * rest on the test clock's fixed frame of 1/60 second.
 */
#include "foundation/SmallBehaviours.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Quaternion.h"
#include "engine/Transform.h"
#include "foundation/UpdateRegistry.h"

namespace game {
namespace {

class SmallBehavioursTest : public ::testing::Test {
protected:
    // Resetting before as well as after keeps a test independent of engine state left by code
    // outside this fixture.
    void SetUp() override { engine::Player::Reset(); }
    void TearDown() override { engine::Player::Reset(); }
};

TEST_F(SmallBehavioursTest, SpinnerTurnsBySpeedOverSixtyEachFrameAndWrapsOnlyUpward) {
    // At speed 120 a frame adds 120 / 60 = 2 degrees, so 177 goes to 179 and then to 181, which
    // wraps to -179.
    engine::GameObject* object = engine::GameObject::Create("spinner");
    Spinner* spinner = object->AddComponent<Spinner>();
    spinner->set_speed(120.0f);
    spinner->set_angle(177.0f);

    engine::Player::RunFrame();
    EXPECT_FLOAT_EQ(spinner->angle(), 179.0f);
    engine::Player::RunFrame();
    EXPECT_FLOAT_EQ(spinner->angle(), -179.0f) << "181 wraps to 181 - 360";
    EXPECT_TRUE(object->transform()->localRotation() == engine::Quaternion::Euler(0.0f, 0.0f, -179.0f));

    spinner->set_speed(-120.0f);
    // Two frames of -2 degrees take -179 to -183. The angle is left below -180, so code that reads
    // it cannot assume a range of -180 to 180.
    spinner->set_angle(-179.0f);
    engine::Player::RunFrames(2);
    EXPECT_FLOAT_EQ(spinner->angle(), -183.0f) << "the negative side never wraps";
}

TEST_F(SmallBehavioursTest, SelfRemovingObjectsAreGoneAfterTheirFirstFrame) {
    // The handles are engine references rather than raw pointers because they are compared after
    // the objects are gone; a Ref then compares equal to null.
    engine::Ref<engine::GameObject> destroyed = engine::GameObject::Create("a");
    engine::Ref<engine::GameObject> removed = engine::GameObject::Create("b");
    destroyed->AddComponent<SelfDestroyer>();
    removed->AddComponent<SelfRemover>();
    SelfDestroyer::SetFlag(true);

    engine::Player::RunFrame();
    EXPECT_TRUE(destroyed == nullptr);
    EXPECT_TRUE(removed == nullptr);
}

// Both recorders write to the same two vectors, so entry i of calls and entry i of order belong to
// the same update. The vectors are borrowed and must outlive the recorder.
struct Recorder : IUpdatable {
    std::vector<float>* calls;
    int tag;
    std::vector<int>* order;
    Recorder(std::vector<float>* c, int t, std::vector<int>* o) : calls(c), tag(t), order(o) {}
    void OnUpdate(float dt) override {
        calls->push_back(dt);
        order->push_back(tag);
    }
};

TEST_F(SmallBehavioursTest, UpdateRegistryBecomesTheInstanceAndUpdatesInListOrder) {
    EXPECT_EQ(UpdateRegistry::Instance(), nullptr);
    engine::GameObject* object = engine::GameObject::Create("registry");
    UpdateRegistry* registry = object->AddComponent<UpdateRegistry>();
    ASSERT_EQ(UpdateRegistry::Instance(), registry);

    std::vector<float> calls;
    std::vector<int> order;
    Recorder first(&calls, 1, &order), second(&calls, 2, &order);
    // Adding tag 2 before tag 1 makes the expected order differ from both the tags and the
    // declaration order.
    registry->Add(&second);
    registry->Add(&first);
    engine::Player::RunFrame();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FLOAT_EQ(calls[0], 1.0f / 60.0f) << "the unscaled frame time of the test clock";

    registry->Remove(&second);
    engine::Player::RunFrame();
    // The vector is not cleared between frames: 2, 1 come from the first frame and the last 1 from
    // the second.
    EXPECT_EQ(order, (std::vector<int>{2, 1, 1}));

    // The registry still lists first, which lives on the stack, so it is destroyed before the
    // recorders leave scope.
    engine::Object::DestroyImmediate(object);
    EXPECT_EQ(UpdateRegistry::Instance(), nullptr);
}

}  // namespace
}  // namespace game
