// The sound director on a scene controller: node channels that follow the
// board, each panel's sound, and the focus of the active panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/tests/SoundDirectorFixture.h"
#include "content/HotspotElement.h"
#include "content/NodeDefinition.h"
#include "content/SceneContentElement.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"
#include "scene/SoundDirector.h"

namespace game {
namespace {

// Raises what piece movement tells the scene listeners.
class BoardController : public SceneController {
public:
    void RaiseBoardChanged() {
        listeners_.ForEachLive([&](ISceneListener* l) { l->OnBoardChanged(*this); });
    }
};

// A controller with one panel per panel definition of the level (made and
// initialised, on no cell and not placed) and the director attached to it.
class SoundDirectorBoardTest : public testing::SoundDirectorTestBase {
protected:
    void SetUp() override {
        SoundDirectorTestBase::SetUp();
        engine::GameObject* root = engine::GameObject::CreateWithRect("scene");
        static_cast<engine::RectTransform*>(root->transform())->set_sizeDelta({766.0f, 766.0f});
        controller = engine::GameObject::CreateWithRect("controller", root->transform())->AddComponent<BoardController>();
        controller->Init(350.0f, 350.0f);
        for (const auto& definition : level->GetListA()) controller->CreateNode(*definition).Initialise();
        MakeDirector();
    }
    void TearDown() override {
        director.reset();
        if (controller != nullptr) engine::Object::DestroyImmediate(controller->gameObject());
        SoundDirectorTestBase::TearDown();
    }
    void MakeDirector() override {
        director = std::make_unique<SoundDirector>(*controller, *channels, selector);
    }

    SceneNode& Node(const char* name) {
        return controller->GetNode(dynamic_cast<NodeDefinition*>(level->FindByPath(name, "/")));
    }
    // Places the panel (the board change follows separately).
    void Place(const char* name) { Node(name).SetPlaced(true); }
    void Unplace(const char* name) { Node(name).SetPlaced(false); }
    void Show(const char* name, const char* content) {
        Node(name).SetContent(At(content));
        Node(name).ApplyStates(SceneNode::StateTable(), false);
    }
    std::string_view NodeChannel(const char* name) { return director->GetNodeChannel(Node(name).GetDefinition()); }

    BoardController* controller = nullptr;
};

std::string PanelRules() {
    return testing::Sound("door-hum", "panel", "target=\"hall/scene-1/door\" clip=\"node/door-hum.wav\" fade=\"0.5\"") +
           testing::Sound("cellar-drone", "panel", "target=\"hall/cellar\" clip=\"node/drone.wav\" fade=\"0.2\"") +
           testing::Sound("birds", "panel", "target=\"garden/scene-1/lawn\" clip=\"node/birds.wav\" loop=\"false\"") +
           testing::Sound("ripple", "panel", "target=\"pond/scene-1\" clip=\"node/ripple.wav\"");
}

TEST_F(SoundDirectorBoardTest, NodeChannelsFollowTheBoardInPanelOrder) {
    LoadRules(PanelRules());
    const std::vector<std::string>& nodeChannels = AudioChannelManager::s_nodeChannels();
    for (const char* name : {"hall", "garden", "pond", "tower", "attic"}) Place(name);
    controller->RaiseBoardChanged();
    EXPECT_EQ(NodeChannel("hall"), nodeChannels[0]);
    EXPECT_EQ(NodeChannel("garden"), nodeChannels[1]);
    EXPECT_EQ(NodeChannel("pond"), nodeChannels[2]);
    EXPECT_EQ(NodeChannel("tower"), nodeChannels[3]);
    EXPECT_EQ(NodeChannel("attic"), "");  // a fifth panel stays silent

    // A panel leaves: its channel fades out and goes, in the same pass, to
    // the waiting panel that comes later in the panel order.
    EXPECT_EQ(Current(nodeChannels[2]), "ripple");
    Unplace("pond");
    controller->RaiseBoardChanged();
    EXPECT_EQ(NodeChannel("pond"), "");
    EXPECT_EQ(NodeChannel("attic"), nodeChannels[2]);
    EXPECT_TRUE(Voice(nodeChannels[2], "ripple")->IsStopping());

    // A waiting panel earlier in the order than the one that leaves gets the
    // channel only at the next board change.
    Unplace("hall");
    controller->RaiseBoardChanged();
    Place("hall");
    Place("pond");
    controller->RaiseBoardChanged();
    EXPECT_EQ(NodeChannel("hall"), nodeChannels[0]);
    EXPECT_EQ(NodeChannel("pond"), "");
    Unplace("tower");
    controller->RaiseBoardChanged();
    EXPECT_EQ(NodeChannel("pond"), "");
    controller->RaiseBoardChanged();
    EXPECT_EQ(NodeChannel("pond"), nodeChannels[3]);
}

TEST_F(SoundDirectorBoardTest, EachPanelPlaysThePanelRuleOfWhatItShows) {
    LoadRules(PanelRules());
    Place("hall");
    controller->RaiseBoardChanged();
    const std::string channel(NodeChannel("hall"));
    EXPECT_EQ(Current(channel), "door-hum");
    EXPECT_TRUE(Voice(channel, "door-hum")->IsLoopingForever());

    // The cellar's content has no rule of its own: its scene's.
    Show("hall", "hall/cellar/stairs");
    controller->RaiseBoardChanged();
    EXPECT_EQ(Current(channel), "drone");
    EXPECT_TRUE(Voice(channel, "door-hum")->IsStopping());
    // Nothing changes for the same sound at the same volume.
    const float at = Voice(channel, "drone")->GetSource()->time();
    Frames(3);
    controller->RaiseBoardChanged();
    EXPECT_GT(Voice(channel, "drone")->GetSource()->time(), at);

    // A content without any panel rule: the channel fades out.
    Show("hall", "hall/scene-1/window");
    controller->RaiseBoardChanged();
    EXPECT_EQ(Current(channel), SoundSpec::s_defaultName);
    EXPECT_TRUE(Voice(channel, "drone")->IsStopping());
    Frames(66);
    EXPECT_FALSE(channels->HasSound(channel));
}

TEST_F(SoundDirectorBoardTest, APanelSoundThatDoesNotLoopPlaysOnceUntilForgotten) {
    LoadRules(PanelRules());
    Place("garden");
    controller->RaiseBoardChanged();
    const std::string channel(NodeChannel("garden"));
    EXPECT_EQ(Current(channel), "birds");
    EXPECT_FALSE(Voice(channel, "birds")->IsLoopingForever());
    // The next update of the panel's sound: played already, so silence.
    controller->RaiseBoardChanged();
    EXPECT_TRUE(Voice(channel, "birds")->IsStopping());
    Frames(66);
    controller->RaiseBoardChanged();
    EXPECT_NE(Current(channel), "birds");

    director->ResetPlayedOnce();
    controller->RaiseBoardChanged();
    EXPECT_EQ(Current(channel), "birds");
}

TEST_F(SoundDirectorBoardTest, TheActivePanelsContentPlaysOnTheFocusChannels) {
    LoadRules(testing::FocusRules());
    const std::string_view f1 = Channel(6), f2 = Channel(7), f3 = Channel(8);
    Place("hall");  // activated: its door has the focus
    EXPECT_EQ(Node("hall").GetContent(), At("hall/scene-1/door"));
    EXPECT_EQ(director->GetActiveNode(), &Node("hall"));
    EXPECT_EQ(director->GetFocusElement(), At("hall/scene-1/door"));
    EXPECT_EQ(Current(f1), "hum");
    EXPECT_EQ(Current(f3), "creak");

    // Another content of the active panel, reported by its states.
    Show("hall", "hall/scene-1/window");
    EXPECT_EQ(Current(f2), "glass");
    EXPECT_TRUE(Voice(f3, "creak")->IsStopping());
    // A variant change sounds the focus again: it rains on the window.
    Hold({"c-rain"});
    EXPECT_EQ(Current(f3), "drip");

    // A panel that is not the active one changes nothing.
    Place("garden");
    EXPECT_EQ(director->GetActiveNode(), &Node("garden"));
    EXPECT_EQ(director->GetFocusElement(), At("garden/scene-1/lawn"));
    EXPECT_TRUE(Voice(f1, "hum")->IsStopping());  // the lawn has no focus sounds
    Frames(2);
    Show("hall", "hall/scene-1/door");
    EXPECT_FALSE(channels->IsCurrent(f1, "hum"));

    // The active panel leaves the board: the focus fades out over a second.
    Place("hall");  // already placed: not activated again
    EXPECT_EQ(director->GetActiveNode(), &Node("garden"));
    Unplace("garden");
    controller->RaiseBoardChanged();
    EXPECT_EQ(director->GetFocusElement(), nullptr);
}

TEST_F(SoundDirectorBoardTest, AHotspotOnTheActivePanelPlaysAndMovesTheFocusOverItsDuration) {
    // The hotspot's rule is also a focus sound of its scene (it has no
    // channel): it plays for the door as for the window.
    LoadRules(PanelRules() + testing::FocusRules() +
              testing::Sound("knob-turn", "focus", "target=\"hall/scene-1/door/knob\" clip=\"knob/turn.wav\""));
    Place("hall");
    controller->RaiseBoardChanged();
    const std::string node(NodeChannel("hall"));
    const std::string_view f3 = Channel(8), f4 = Channel(9), hotspot = Channel(12);
    EXPECT_EQ(Current(f3), "turn");
    EXPECT_EQ(Current(f4), "creak");
    Frames(2);  // faded in
    auto* knob = dynamic_cast<HotspotElement*>(At("hall/scene-1/door/knob"));
    ASSERT_NE(knob, nullptr);
    ASSERT_EQ(knob->GetDurationPercent(), 500);

    Node("hall").ActivateHotspot(knob);
    ASSERT_TRUE(Node("hall").IsBusy());
    EXPECT_EQ(Current(hotspot), "turn");
    EXPECT_FALSE(Voice(hotspot, "turn")->IsLoopingForever());
    // The focus goes to where the hotspot leads, over its duration.
    EXPECT_EQ(director->GetFocusElement(), At("hall/scene-1/window"));
    EXPECT_EQ(Current(Channel(7)), "glass");
    EXPECT_EQ(Current(f3), "turn");
    Frames(16);
    ASSERT_NE(Voice(f4, "creak"), nullptr);  // half way through 500 ms
    EXPECT_TRUE(Voice(f4, "creak")->IsStopping());
    EXPECT_EQ(Voice(f4, "creak")->GetVolume(), 0.5f);
    Frames(16);
    EXPECT_EQ(Voice(f4, "creak"), nullptr);
    // A busy panel's own sound is left alone.
    controller->RaiseBoardChanged();
    EXPECT_EQ(Current(node), "door-hum");
    Show("hall", "hall/scene-1/window");
    controller->RaiseBoardChanged();
    EXPECT_EQ(Current(node), "door-hum");
}

TEST_F(SoundDirectorBoardTest, ANewRuleTableSoundsTheBoardAsItIs) {
    Place("hall");
    Place("pond");
    controller->RaiseBoardChanged();
    // Without rules the channels are given out but nothing sounds.
    EXPECT_EQ(NodeChannel("hall"), AudioChannelManager::s_nodeChannels()[0]);
    EXPECT_TRUE(Quiet(NodeChannel("pond")));
    for (const std::string& focus : AudioChannelManager::s_focusChannels()) EXPECT_TRUE(Quiet(focus)) << focus;

    LoadRules(PanelRules() + testing::FocusRules());
    EXPECT_EQ(Current(NodeChannel("hall")), "door-hum");
    EXPECT_EQ(Current(NodeChannel("pond")), "ripple");
    // The pond was activated last, and its content has no focus sounds; the
    // hall, activated again, has.
    EXPECT_TRUE(Quiet(Channel(6)));
    Unplace("pond");
    controller->RaiseBoardChanged();
    Node("hall").SetPlaced(false);
    Place("hall");
    EXPECT_EQ(Current(Channel(6)), "hum");
}

TEST_F(SoundDirectorBoardTest, APanelThatLeavesTheSceneGivesUpItsChannelAndTheFocus) {
    LoadRules(PanelRules() + testing::FocusRules());
    Place("hall");
    controller->RaiseBoardChanged();
    const std::string channel(NodeChannel("hall"));
    ASSERT_EQ(Current(channel), "door-hum");
    // Removed while on the board.
    controller->DestroyNode(*Node("hall").GetDefinition());
    EXPECT_EQ(director->GetActiveNode(), nullptr);
    EXPECT_EQ(director->GetFocusElement(), nullptr);
    EXPECT_TRUE(Voice(channel, "door-hum")->IsStopping());
    EXPECT_TRUE(Voice(Channel(6), "hum")->IsStopping());
    // A variant change has no panel to reach; the channel is free for the
    // next panel.
    Hold({"c-rain"});
    Place("garden");
    controller->RaiseBoardChanged();
    EXPECT_EQ(NodeChannel("garden"), channel);

    // A panel added later is followed too.
    controller->CreateNode(*dynamic_cast<NodeDefinition*>(At("hall"))).Initialise();
    Place("hall");
    EXPECT_EQ(director->GetActiveNode(), &Node("hall"));
    EXPECT_EQ(Current(Channel(6)), "hum");
}

TEST_F(SoundDirectorBoardTest, ADirectorThatGoesLeavesTheSceneAndItsPanels) {
    director.reset();
    // Nothing reaches the director that is gone.
    Place("hall");
    controller->RaiseBoardChanged();
    Hold({"c-rain"});

    // Detached and attached again, the board is followed as it is.
    director = std::make_unique<SoundDirector>(*channels, selector);
    LoadRules(PanelRules());
    EXPECT_EQ(NodeChannel("hall"), "");
    director->Attach(controller);
    controller->RaiseBoardChanged();
    EXPECT_EQ(Current(NodeChannel("hall")), "door-hum");
    director->Attach(nullptr);
    EXPECT_EQ(director->GetController(), nullptr);
    Unplace("hall");
    controller->RaiseBoardChanged();
    EXPECT_EQ(Current(std::string(AudioChannelManager::s_nodeChannels()[0])), "door-hum");
}

}  // namespace
}  // namespace game
