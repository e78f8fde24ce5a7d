// A small level played by a real scene controller on a 766 x 766 panel with
// cells of 350 (grid (33, 33, 700, 700); one cell alone sits at (208, 208)),
// on the engine's fixed 60 frames a second, with a recording host.
//
// The level "level" starts with a; its prologue ends when a-ready is yes and
// its board mode when a-done is yes.
//   a   a-ready (no, yes): no -> yes while a is on the board.
//       a-done (no, yes): no -> yes while d's script answers so.
//   b   b-rev (f, g): f -> g while b is on the board, reversible.
//       b-free (p, q): p -> q always, but only for b alone in a cell.
//   c   c-flip (x, y): x -> y and y -> x while c is on the board.
//   d   d-aim (rest, lost): rest -> lost while d is on the board;
//       lost -> ghost-seen, a value of a panel the level does not have.
//       A script binding of PassBehaviour.
// The panel ghost is read apart from the level, so no panel is made for it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ShellServices.h"
#include "content/ContentElement.h"
#include "content/DocumentElement.h"
#include "content/IContentBehaviour.h"
#include "content/NodeDefinition.h"
#include "content/RuleElement.h"
#include "content/StyleElement.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/XmlReader.h"
#include "foundation/Tween.h"
#include "scene/ContentBehaviour.h"
#include "scene/IConditionBehaviour.h"
#include "scene/IInputListener.h"
#include "scene/RuleBoard.h"
#include "scene/SceneController.h"
#include "scene/SceneHost.h"
#include "scene/SceneNode.h"

namespace game::testing {

// d's script: answers conditions on its binding with Answer, reports a
// change on every evaluation while AlwaysChanged is set, and raises while
// Throws is set.
class PassBehaviour : public ContentBehaviour {
public:
    static inline bool answer = false;
    static inline bool alwaysChanged = false;
    static inline bool throws = false;
    static inline int evaluated = 0;
    static constexpr const char* ClassName = "PassBehaviour";

    const ParameterTypes& GetParameters() const override {
        static const ParameterTypes none;
        return none;
    }
    bool Reset(NodeDefinition* definition) override {
        (void)definition;
        return true;
    }
    void Evaluate(SceneController& controller) override {
        (void)controller;
        ++evaluated;
        if (throws) throw std::runtime_error("the script failed");
    }
    bool TakeChanged() override { return alwaysChanged; }
    bool Holds(StateCondition& condition) override {
        (void)condition;
        return answer;
    }

    static void Clear() {
        answer = false;
        alwaysChanged = false;
        throws = false;
        evaluated = 0;
    }
};

// What the controller tells its host.
class RecordingHost : public SceneHost {
public:
    void AttachPanel(PanelBehaviour* panel) override { attached.push_back(panel); }
    bool SuppressesHover() override { return suppressHover; }
    void SetBoardMode(bool boardMode) override { boardModes.push_back(boardMode); }
    void CancelPick() override { ++cancelledPicks; }
    void AddListener(IInputListener* listener) override { listeners.push_back(listener); }
    void RemoveListener(IInputListener* listener) override {
        for (auto it = listeners.begin(); it != listeners.end(); ++it) {
            if (*it == listener) {
                listeners.erase(it);
                return;
            }
        }
    }

    bool suppressHover = false;
    std::vector<PanelBehaviour*> attached;
    std::vector<bool> boardModes;
    std::vector<IInputListener*> listeners;
    int cancelledPicks = 0;
};

inline std::string Rule(const std::string& id, const std::string& to, const std::string& condition,
                        const std::string& flags = "alone=\"false\" reversible=\"false\"") {
    return "<rule id=\"" + id + "\" format=\"1\" name=\"" + id + "\" to=\"" + to + "\" " + flags +
           " while-playing=\"false\" mode=\"All\"><conditions>" + condition + "</conditions></rule>";
}

inline std::string OnBoard(const std::string& id) {
    return "<condition id=\"" + id + "\" format=\"1\" negated=\"false\" hovered=\"false\" placement=\"OnBoard\"/>";
}

inline std::string Always(const std::string& id) {
    return "<condition id=\"" + id + "\" format=\"1\" negated=\"false\" hovered=\"false\" placement=\"Always\"/>";
}

inline std::string Value(const std::string& id, const std::string& rules = "") {
    return "<value id=\"" + id + "\" format=\"1\" name=\"" + id + "\">" +
           (rules.empty() ? "" : "<rules>" + rules + "</rules>") + "</value>";
}

inline std::string State(const std::string& id, const std::string& initial, const std::string& values) {
    return "<state id=\"" + id + "\" format=\"1\" name=\"" + id + "\" initial=\"" + initial + "\"><values>" + values +
           "</values></state>";
}

inline std::string Panel(const std::string& id, const std::string& variables, const std::string& bindings = "") {
    return "<panel id=\"" + id + "\" format=\"1\" name=\"" + id + "\" content=\"" + id +
           "-plain\" animated=\"false\" flag-b=\"false\"><scenes><scene id=\"" + id +
           "-scene\" format=\"1\"><contents><content id=\"" + id + "-plain\" format=\"1\" name=\"" + id +
           "-plain\" linked=\"\" linked-layers=\"\"/></contents>" + bindings + "<variables>" + variables +
           "</variables></scene></scenes></panel>";
}

inline std::string LevelText() {
    const std::string a = Panel(
        "a", State("a-ready", "a-ready-no",
                   Value("a-ready-no", Rule("ready-a", "a-ready-yes", OnBoard("ready-a-when"))) + Value("a-ready-yes")) +
                 State("a-done", "a-done-no",
                       Value("a-done-no",
                             Rule("done-a", "a-done-yes",
                                  "<condition id=\"done-a-when\" format=\"1\" target=\"d-script\" negated=\"false\" "
                                  "hovered=\"false\" placement=\"Always\"/>")) +
                           Value("a-done-yes")));
    const std::string b = Panel(
        "b", State("b-rev", "b-rev-f",
                   Value("b-rev-f", Rule("rev-b", "b-rev-g", OnBoard("rev-b-when"),
                                         "alone=\"false\" reversible=\"true\"")) +
                       Value("b-rev-g")) +
                 State("b-free", "b-free-p",
                       Value("b-free-p", Rule("free-b", "b-free-q", Always("free-b-when"),
                                              "alone=\"true\" reversible=\"false\"")) +
                           Value("b-free-q")));
    const std::string c = Panel(
        "c", State("c-flip", "c-flip-x",
                   Value("c-flip-x", Rule("flip-c-xy", "c-flip-y", OnBoard("flip-c-xy-when"))) +
                       Value("c-flip-y", Rule("flip-c-yx", "c-flip-x", OnBoard("flip-c-yx-when")))));
    const std::string d = Panel(
        "d", State("d-aim", "d-aim-rest",
                   Value("d-aim-rest", Rule("aim-d", "d-aim-lost", OnBoard("aim-d-when"))) +
                       Value("d-aim-lost", Rule("lose-d", "ghost-seen-yes", OnBoard("lose-d-when")))),
        "<bindings><binding id=\"d-script\" format=\"1\" name=\"d-script\" class=\"PassBehaviour\"/></bindings>");
    return "<level id=\"level\" format=\"1\" name=\"level\" text-a=\"Test\" text-b=\"A test level\" start=\"a\" "
           "prologue-goal=\"a-ready-yes\" board-goal=\"a-done-yes\"><panels>" +
           a + b + c + d + "</panels></level>";
}

inline std::string GhostText() {
    return Panel("ghost", State("ghost-seen", "ghost-seen-no", Value("ghost-seen-no") + Value("ghost-seen-yes")));
}

// Lets a test set up a zoom and a picked panel, which only the gestures
// make.
class PlayController : public SceneController {
public:
    void PickForTest(SceneNode* node) { pickedNode_ = node; }
    void ZoomForTest(std::vector<SceneNode*> nodes, CellCoord cell) {
        zoomedNodes_ = std::move(nodes);
        zoomCell_ = cell;
    }
};

class PlayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BehaviourRegistry::Register<PassBehaviour>(PassBehaviour::ClassName); }
    static void TearDownTestSuite() { BehaviourRegistry::Unregister(PassBehaviour::ClassName); }

    void SetUp() override {
        // The scene plays with the shell's save files, counters and haptics.
        InstallShellServices();
        PassBehaviour::Clear();
        engine::Player::Reset();
        ContentElement::ClearRegistry();
        engine::GameObject* root = engine::GameObject::CreateWithRect("scene");
        static_cast<engine::RectTransform*>(root->transform())->set_sizeDelta({766.0f, 766.0f});
        engine::GameObject* go = engine::GameObject::CreateWithRect("controller", root->transform());
        controller_ = go->AddComponent<PlayController>();
        controller_->Init(350.0f, 350.0f);
        controller_->SetHost(&host_);

        engine::XmlReader reader = engine::XmlReader::FromString(LevelText(), "level.xml");
        reader.MoveToContent();
        level_ = DocumentElement::ReadRoot(reader);
        ASSERT_NE(level_, nullptr);
        engine::XmlReader ghostReader = engine::XmlReader::FromString(GhostText(), "ghost.xml");
        ghostReader.MoveToContent();
        ghost_ = std::make_shared<NodeDefinition>();
        ASSERT_TRUE(ghost_->ReadElement(ghostReader));
    }

    void TearDown() override {
        engine::Player::Reset();
        level_.reset();
        ghost_.reset();
        ContentElement::ClearRegistry();
    }

    NodeDefinition* def(const char* id) { return Find<NodeDefinition>(id); }
    SceneNode& node(const char* id) { return controller_->GetNode(def(id)); }
    RuleBoard& board() { return controller_->GetRuleBoard(); }
    // The current value's id of a panel's variable.
    std::string ValueOf(const char* panel, const char* variable) {
        RuleList* value = node(panel).GetStateValue(Find<StyleElement>(variable));
        return value != nullptr ? std::string(value->GetId()) : std::string("(none)");
    }

    template <class T>
    static T* Find(const std::string& id) {
        T* element = dynamic_cast<T*>(ContentElement::FindById(id));
        EXPECT_NE(element, nullptr) << id;
        return element;
    }

    // Puts the panel on top of the cell, placed, as landing does.
    void Place(const char* id, CellCoord cell) { controller_->PlaceNode(node(id), cell); }

    // One frame as the game runs it: the engine's frame, then the shell's
    // tween update (which the game manager runs in the game).
    static void RunFrame() {
        engine::Player::RunFrame();
        Tween::UpdateAll();
    }
    static void RunFrames(int count) {
        for (int i = 0; i < count; ++i) RunFrame();
    }
    // Frames until no view transition is pending (at most the limit).
    int RunUntilSettled(int limit = 600) {
        int frames = 0;
        while (!controller_->GetPendingTransitions().empty() && frames < limit) {
            RunFrame();
            ++frames;
        }
        return frames;
    }
    // Loads the level and starts it, and lets the start piece land on the
    // two by two board.
    void StartAndSettle() {
        controller_->LoadLevel(level_.get());
        controller_->StartPlay(false);
        RunUntilSettled();
    }

    PlayController* controller_ = nullptr;
    RecordingHost host_;
    std::shared_ptr<DocumentElement> level_;
    std::shared_ptr<NodeDefinition> ghost_;
};

}  // namespace game::testing
