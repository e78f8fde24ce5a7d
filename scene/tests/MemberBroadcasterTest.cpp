// The focus element and members of the broadcaster base: the order of the
// focus hook and the member calls, and members that leave while told.
#include "scene/MemberBroadcaster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ContentElement.h"
#include "engine/GameObject.h"
#include "engine/Player.h"

namespace game {
namespace {

// Shared by the broadcaster and its members so that their calls land in one sequence. AddComponent
// passes the broadcaster no arguments, hence a global; it is null outside a running test.
std::vector<std::string>* journal = nullptr;

class Broadcaster : public MemberBroadcaster<IBroadcastMember> {
protected:
    void OnFocusChanged() override {
        // Reads the focus inside the hook, which shows that the new value is stored before the
        // hook runs.
        journal->push_back(Focus() != nullptr ? "hook" : "hook(none)");
    }
    void OnChanged() override { journal->push_back("changed"); }
};

class Member : public IBroadcastMember {
public:
    explicit Member(std::string name) : name_(std::move(name)) {}
    void OnChange(MemberBroadcaster<IBroadcastMember>& b) override {
        journal->push_back(name_ + ".change");
        // Removes the member while the broadcaster is still going through its list.
        if (leaveOnChange_)
            b.RemoveMember(this);
    }
    void OnFocus(MemberBroadcaster<IBroadcastMember>&) override {
        journal->push_back(name_ + ".focus");
    }
    bool leaveOnChange_ = false;

private:
    std::string name_;
};

class MemberBroadcasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Player::Reset();
        // Set before the component exists, since its hooks write through this pointer without a
        // null check.
        journal = &lines_;
        broadcaster_ =
            engine::GameObject::CreateWithRect("broadcaster")->AddComponent<Broadcaster>();
    }
    void TearDown() override {
        engine::Player::Reset();
        journal = nullptr;
    }

    std::vector<std::string> lines_;
    Broadcaster* broadcaster_ = nullptr;
};

TEST_F(MemberBroadcasterTest, SetFocusRunsTheHookBeforeTheMembersAreTold) {
    Member a("a"), b("b");
    broadcaster_->AddMember(&a);
    broadcaster_->AddMember(&b);
    ContentElement element;
    broadcaster_->SetFocus(&element);
    EXPECT_EQ(broadcaster_->Focus(), &element);
    broadcaster_->SetFocus(nullptr);
    // Clearing the focus takes the same path as setting it: the hook first, then the members in
    // the order they were added.
    EXPECT_EQ(lines_, (std::vector<std::string>{"hook", "a.focus", "b.focus", "hook(none)",
                                                "a.focus", "b.focus"}));
}

TEST_F(MemberBroadcasterTest, AMemberThatLeavesWhileToldIsToldOnceAndTheOthersStillAre) {
    Member a("a"), b("b"), c("c");
    a.leaveOnChange_ = true;
    for (Member* m : {&a, &b, &c})
        broadcaster_->AddMember(m);
    broadcaster_->BroadcastChange();
    broadcaster_->BroadcastChange();
    // In the first round a leaves during its own call, yet b is not skipped. The second round has
    // only b and c, and the "changed" hook closes each round.
    EXPECT_EQ(lines_, (std::vector<std::string>{"a.change", "b.change", "c.change", "changed",
                                                "b.change", "c.change", "changed"}));
    // False means the member was no longer registered: a has already left, b has not.
    EXPECT_FALSE(broadcaster_->RemoveMember(&a));
    EXPECT_TRUE(broadcaster_->RemoveMember(&b));
}

}  // namespace
}  // namespace game
