// A hand-built scene for the board, panel and rule tests: a scene controller
// on a 766 x 766 panel with cells of 350, and the panels of a small content
// document read from text.
//
// The document has four panel definitions:
//   a   contents a-shut (the initial one, with relations to b and c) and
//       a-open; a plain state a-lit (no, yes) and a layer state a-glow
//       (dim, bright); a rule from a-lit-no to a-lit-yes.
//   b   contents b-plain (initial) and b-odd (with relations to c that
//       need c's state c-go past no); a plain state b-lit; a script binding
//       of AnswerBehaviour.
//   c   contents c-plain (initial) and c-far; a state c-go (no, now, wait,
//       lost) that offers c-plain's automatic hotspots: c-jump (now: to
//       c-far at once), c-play (wait: to c-far after a 100 ms move) and
//       c-lost (lost: no target); c-tap, a tap hotspot always offered; a
//       state c-loop whose rule's condition asks for the rule itself.
//   ghost   a definition the scene makes no panel for.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/ConditionElement.h"
#include "content/DocumentElement.h"
#include "content/IContentBehaviour.h"
#include "content/ContentElement.h"
#include "content/NodeDefinition.h"
#include "content/RelationElement.h"
#include "content/RuleElement.h"
#include "content/SceneContentElement.h"
#include "content/StyleElement.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/TextAsset.h"
#include "engine/XmlReader.h"
#include "scene/ContentBehaviour.h"
#include "scene/IConditionBehaviour.h"
#include "scene/RuleBoard.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"

namespace game::testing {

// Reads a level and takes its sound rules from one rules document, as the
// start-up does with the bundled documents; null when the level does not
// read.
inline std::shared_ptr<DocumentElement> ReadLevelWithSoundRules(const std::string& levelText,
                                                                const std::string& levelName,
                                                                const std::string& rulesText,
                                                                const std::string& rulesName) {
    engine::XmlReader reader = engine::XmlReader::FromString(levelText, levelName);
    reader.MoveToContent();
    std::shared_ptr<DocumentElement> level = DocumentElement::ReadRoot(reader);
    if (level == nullptr) return nullptr;
    auto* rules = engine::Object::New<engine::TextAsset>(rulesText);
    rules->set_name(rulesName);
    std::vector<engine::TextAsset*> documents{rules};
    level->LoadSoundRules(documents);
    level->FinishSoundRules();
    return level;
}

// The behaviour panel b's scene binds: it answers conditions on its binding
// with Answer and reports a change while Changed is set.
class AnswerBehaviour : public ContentBehaviour {
public:
    static inline bool answer = true;
    static inline bool changed = false;
    static inline int evaluated = 0;
    static inline int resets = 0;
    static constexpr const char* ClassName = "AnswerBehaviour";

    const ParameterTypes& GetParameters() const override {
        static const ParameterTypes none;
        return none;
    }
    bool Reset(NodeDefinition* definition) override {
        if (definition != nullptr) ++resets;
        return true;
    }
    void Evaluate(SceneController& controller) override {
        (void)controller;
        ++evaluated;
    }
    bool TakeChanged() override {
        const bool was = changed;
        changed = false;
        return was;
    }
    bool Holds(StateCondition& condition) override {
        (void)condition;
        return answer;
    }

    static void Clear() {
        answer = true;
        changed = false;
        evaluated = 0;
        resets = 0;
    }
};

// Lets a test set what the parts of the controller that are not built yet
// (hover tracking, scene modes) would set.
class TestController : public SceneController {
public:
    void SetHovered(SceneNode* node) { hoveredNode_ = node; }
    void SetModeForTest(SceneMode mode) { mode_ = mode; }
    // Forgets a pending autosave, as writing it does.
    static void Clear(TestController& controller) { controller.autosaveCountdown_ = 0; }
    // What hover tracking and piece movement tell the scene listeners.
    void RaiseHoverChanged(SceneNode* node) {
        hoveredNode_ = node;
        listeners_.ForEachLive([&](ISceneListener* l) { l->OnHoverChanged(*this, node); });
    }
    void RaiseBoardChanged() {
        listeners_.ForEachLive([&](ISceneListener* l) { l->OnBoardChanged(*this); });
    }
    void RaiseFocusChanged(SceneNode* node) {
        listeners_.ForEachLive([&](ISceneListener* l) { l->OnFocusChanged(*this, node); });
    }
};

inline constexpr const char* kBoardDocument = R"(<fixture>
  <panel id="a" format="1" name="a" content="a-shut" watched-state="a-lit-yes" final-state="a-glow-bright"
         animated="false" flag-b="false">
    <scenes><scene id="a-scene" format="1">
      <contents>
        <content id="a-shut" format="1" name="a-shut" linked="" linked-layers="">
          <relations>
            <relation id="a-holds-b" format="1" name="a-holds-b" target="b" shows="" kind="Contain"
                      free-target="false" hotspot-target="false"/>
            <relation id="a-carries-c" format="1" name="a-carries-c" target="c" shows="" kind="Attach"
                      free-target="true" hotspot-target="false"/>
            <relation id="a-left-of-b" format="1" name="a-left-of-b" target="b" shows="b-plain"
                      kind="ColumnAfter" free-target="false" hotspot-target="false"/>
            <relation id="a-above-c" format="1" name="a-above-c" target="c" shows="" kind="RowAfter"
                      free-target="false" hotspot-target="false"/>
            <relation id="a-never-b" format="1" name="a-never-b" target="b" shows="" kind="None"
                      free-target="false" hotspot-target="false"/>
            <relation id="a-lit-by-b" format="1" name="a-lit-by-b" target="b" shows="" kind="ColumnAfter"
                      free-target="false" hotspot-target="false">
              <when><condition id="a-lit-when" format="1" target="a-lit-yes" negated="false" hovered="false"
                               placement="Always"/></when>
            </relation>
          </relations>
        </content>
        <content id="a-open" format="1" name="a-open" linked="" linked-layers=""/>
      </contents>
      <layer-variables>
        <layer-state id="a-glow" format="1" name="a-glow" initial="a-glow-dim" layer-flag="false"
                     offset-a="0;0;0" offset-b="0;0;0">
          <values>
            <value id="a-glow-dim" format="1" name="a-glow-dim"/>
            <value id="a-glow-bright" format="1" name="a-glow-bright"/>
          </values>
        </layer-state>
      </layer-variables>
      <variables>
        <state id="a-lit" format="1" name="a-lit" initial="a-lit-no">
          <values>
            <value id="a-lit-no" format="1" name="a-lit-no">
              <rules>
                <rule id="light-a" format="1" name="light-a" to="a-lit-yes" alone="false" reversible="false"
                      while-playing="false" mode="All">
                  <conditions>
                    <condition id="light-a-when" format="1" name="on" negated="false" hovered="false"
                               placement="OnBoard"/>
                  </conditions>
                </rule>
              </rules>
            </value>
            <value id="a-lit-yes" format="1" name="a-lit-yes"/>
          </values>
        </state>
        <state id="a-empty" format="1" name="a-empty"/>
      </variables>
    </scene></scenes>
  </panel>
  <panel id="b" format="1" name="b" content="b-plain" animated="false" flag-b="false">
    <scenes><scene id="b-scene" format="1">
      <contents>
        <content id="b-plain" format="1" name="b-plain" linked="" linked-layers="">
          <relations>
            <relation id="b-right-of-a" format="1" name="b-right-of-a" target="a" shows="a-open"
                      kind="ColumnBefore" free-target="false" hotspot-target="false"/>
          </relations>
        </content>
        <content id="b-odd" format="1" name="b-odd" linked="" linked-layers="">
          <relations>
            <relation id="b-carries-c" format="1" name="b-carries-c" target="c" shows="c-plain;c-far"
                      kind="Attach" free-target="false" hotspot-target="true">
              <when><condition id="b-carries-c-when" format="1" target="c-go-no" negated="true" hovered="false"
                               placement="Always"/></when>
            </relation>
            <relation id="b-holds-c" format="1" name="b-holds-c" target="c" shows="c-plain;c-far"
                      kind="Contain" free-target="false" hotspot-target="false">
              <when><condition id="b-holds-c-when" format="1" target="c-go-no" negated="true" hovered="false"
                               placement="Always"/></when>
            </relation>
            <relation id="b-sees-c" format="1" name="b-sees-c" target="c" shows="c-plain"
                      kind="Attach" free-target="false" hotspot-target="true">
              <when><condition id="b-sees-c-when" format="1" target="c-go-no" negated="true" hovered="false"
                               placement="Always"/></when>
            </relation>
          </relations>
        </content>
      </contents>
      <bindings><binding id="b-script" format="1" name="b-script" class="AnswerBehaviour"/></bindings>
      <variables>
        <state id="b-lit" format="1" name="b-lit">
          <values>
            <value id="b-lit-no" format="1" name="b-lit-no"/>
            <value id="b-lit-yes" format="1" name="b-lit-yes"/>
          </values>
        </state>
      </variables>
    </scene></scenes>
  </panel>
  <panel id="c" format="1" name="c" content="c-plain" animated="false" flag-b="false">
    <scenes><scene id="c-scene" format="1">
      <contents>
        <content id="c-plain" format="1" name="c-plain" linked="" linked-layers="">
          <hotspots>
            <hotspot id="c-jump" format="1" name="c-jump" kind="Automatic" mode="TopCentre" rect="0;0;1;1"
                     target="c-far" duration="0" ease="Linear" curve-start="0" reversed="false">
              <when><condition id="c-jump-when" format="1" target="c-go-now" negated="false" hovered="false"
                               placement="Always"/></when>
            </hotspot>
            <hotspot id="c-play" format="1" name="c-play" kind="Automatic" mode="TopCentre" rect="0;0;1;1"
                     target="c-far" duration="120" ease="Linear" curve-start="0" reversed="false">
              <when><condition id="c-play-when" format="1" target="c-go-wait" negated="false" hovered="false"
                               placement="Always"/></when>
            </hotspot>
            <hotspot id="c-lost" format="1" name="c-lost" kind="Automatic" mode="TopCentre" rect="0;0;1;1"
                     target="" duration="0" ease="Linear" curve-start="0" reversed="false">
              <when><condition id="c-lost-when" format="1" target="c-go-lost" negated="false" hovered="false"
                               placement="Always"/></when>
            </hotspot>
            <hotspot id="c-tap" format="1" name="c-tap" kind="Tap" mode="TopCentre" rect="0;0;1;1"
                     target="c-far" duration="0" ease="Linear" curve-start="0" reversed="false"/>
          </hotspots>
        </content>
        <content id="c-far" format="1" name="c-far" linked="" linked-layers=""/>
      </contents>
      <variables>
        <state id="c-go" format="1" name="c-go">
          <values>
            <value id="c-go-no" format="1" name="c-go-no"/>
            <value id="c-go-now" format="1" name="c-go-now"/>
            <value id="c-go-wait" format="1" name="c-go-wait"/>
            <value id="c-go-lost" format="1" name="c-go-lost"/>
          </values>
        </state>
        <state id="c-loop" format="1" name="c-loop">
          <values>
            <value id="c-loop-on" format="1" name="c-loop-on">
              <rules>
                <rule id="c-loop-rule" format="1" to="c-loop-on" alone="false" reversible="false"
                      while-playing="false" mode="All">
                  <conditions>
                    <condition id="c-loop-when" format="1" target="c-loop-rule" negated="false" hovered="false"
                               placement="Always"/>
                  </conditions>
                </rule>
              </rules>
            </value>
          </values>
        </state>
      </variables>
    </scene></scenes>
  </panel>
  <panel id="ghost" format="1" name="ghost" content="ghost-plain" animated="false" flag-b="false">
    <scenes><scene id="ghost-scene" format="1">
      <contents><content id="ghost-plain" format="1" name="ghost-plain" linked="" linked-layers=""/></contents>
    </scene></scenes>
  </panel>
</fixture>)";

// The controller, the document's definitions, and the panels of a, b and c
// (made and initialised, on no cell and not placed).
class BoardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BehaviourRegistry::Register<AnswerBehaviour>(AnswerBehaviour::ClassName); }
    static void TearDownTestSuite() { BehaviourRegistry::Unregister(AnswerBehaviour::ClassName); }

    void SetUp() override {
        AnswerBehaviour::Clear();
        engine::Player::Reset();
        ContentElement::ClearRegistry();
        engine::GameObject* root = engine::GameObject::CreateWithRect("scene");
        static_cast<engine::RectTransform*>(root->transform())->set_sizeDelta({766.0f, 766.0f});
        engine::GameObject* go = engine::GameObject::CreateWithRect("controller", root->transform());
        controller_ = go->AddComponent<TestController>();
        controller_->Init(350.0f, 350.0f);

        engine::XmlReader reader = engine::XmlReader::FromString(kBoardDocument, "board.xml");
        reader.MoveToContent();
        for (int i = 0; i < 4; ++i) {
            while (reader.Read()) {
                if (reader.NodeType() == engine::XmlNodeType::Element && reader.Name() == "panel") break;
            }
            auto definition = std::make_shared<NodeDefinition>();
            ASSERT_TRUE(definition->ReadElement(reader)) << "panel " << i;
            definitions_.push_back(definition);
        }
        for (int i = 0; i < 3; ++i) {
            SceneNode& node = controller_->CreateNode(*definitions_[static_cast<std::size_t>(i)]);
            node.Initialise();
        }
        board().SetEnabled(true);
    }

    void TearDown() override {
        engine::Player::Reset();
        ContentElement::ClearRegistry();
    }

    NodeDefinition* def(const char* id) { return Find<NodeDefinition>(id); }
    SceneNode& node(const char* id) { return controller_->GetNode(def(id)); }
    RuleBoard& board() { return controller_->GetRuleBoard(); }

    template <class T>
    static T* Find(const std::string& id) {
        T* element = dynamic_cast<T*>(ContentElement::FindById(id));
        EXPECT_NE(element, nullptr) << id;
        return element;
    }

    // Puts the panel on top of the cell and marks it placed, as placing a
    // panel on the board does.
    void Place(const char* id, CellCoord cell) {
        controller_->GetBoardCells().Push(def(id), cell);
        node(id).SetPlaced(true);
    }

    // A condition read from the attributes (after the id and format).
    StateCondition& Condition(const std::string& attributes) {
        return Read<StateCondition>("<condition id=\"cond-" + std::to_string(owned_.size()) + "\" format=\"1\" " +
                                    attributes + "/>");
    }

    template <class T>
    T& Read(const std::string& text) {
        engine::XmlReader reader = engine::XmlReader::FromString(text, "condition.xml");
        reader.MoveToContent();
        auto element = std::make_shared<T>();
        EXPECT_TRUE(element->ReadElement(reader)) << text;
        owned_.push_back(element);
        return *element;
    }

    TestController* controller_ = nullptr;
    std::vector<std::shared_ptr<NodeDefinition>> definitions_;
    std::vector<std::shared_ptr<ContentElement>> owned_;
};

}  // namespace game::testing
