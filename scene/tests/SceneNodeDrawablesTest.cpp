// The panel's side of the drawables that read the scene: it binds its
// embedded-node drawables, updates them, its switches and its panel-state
// drawables on every pass, answers them as a scene panel and draws itself
// into them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/EmbeddedNodeDrawable.h"
#include "content/NodeStateDrawable.h"
#include "content/SwitchDrawable.h"
#include "drawing/DrawRecord.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "foundation/PlatformInfo.h"
#include "scene/NodeFrameList.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"
#include "scene/tests/SceneTestSupport.h"

namespace game {
namespace {

using engine::Matrix4x4;

// Shared attributes for the drawables below. The offsets are all zero, so an offset seen in a test
// comes from the drawable's own settings. The first literal ends in a space because the two are
// joined into one string.
constexpr const char* kPlaced = R"(format="1" alignment="None" draw-mode="Normal" visible="true" )"
                                R"(anchor="0;0" offset-units="0;0" offset-pixels="0;0")";

// Builds a condition that names no state. The tests rely on it holding from the start, without any
// state being applied.
std::string Always(const std::string& id) {
    return R"(<condition id=")" + id + R"(" format="1" negated="false" hovered="false" placement="Always"/>)";
}

// Derives every inner id from the panel's id, so several panels can share one registry: "h" gives
// "h-scene", "h-room" and "h-layer". The panel's content attribute must match the content's id,
// here "h-room".
std::string PanelXml(const std::string& id, const std::string& drawables = "") {
    return "<panel id=\"" + id + "\" format=\"1\" name=\"" + id + "\" content=\"" + id +
           "-room\" animated=\"false\" flag-b=\"false\"><scenes><scene id=\"" + id +
           "-scene\" format=\"1\"><contents><content id=\"" + id + "-room\" format=\"1\" name=\"" + id +
           "-room\" linked=\"\" linked-layers=\"\"><layers><layer id=\"" + id +
           "-layer\" format=\"1\"><drawables>" + drawables +
           "</drawables></layer></layers></content></contents></scene></scenes></panel>";
}

class SceneNodeDrawablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Player::Reset();
        ContentElement::ClearRegistry();
        DrawRecord::ReleaseAll();
        PlatformInfo::CaptureMainThread();
        engine::GameObject* root = engine::GameObject::CreateWithRect("scene");
        // Two cells of 350 with a gap of 33 before, between and after them: 3 * 33 + 2 * 350 =
        // 766.
        static_cast<engine::RectTransform*>(root->transform())->set_sizeDelta({766.0f, 766.0f});
        engine::GameObject* go = engine::GameObject::CreateWithRect("controller", root->transform());
        controller_ = go->AddComponent<testing::TestController>();
        controller_->Init(350.0f, 350.0f);

        // Only h gets drawables. The switch and the panel state both refer to "bulb", so that id
        // must stay the same in all three places.
        const std::string drawables =
            std::string(R"(<embedded-panel id="window" )") + kPlaced +
            R"( panels="" standing="false" placeholder-states=""/>)" + R"(<scripted id="bulb" )" + kPlaced +
            R"( binding="nothing"/>)" + R"(<switch id="lamp" )" + kPlaced + R"( drawables="bulb" mode="First">)" +
            "<conditions>" + Always("lamp-on") + "</conditions></switch>" + R"(<panel-state id="needle" )" +
            kPlaced + R"( target="bulb" offsets="0.1;0">)" + "<conditions>" + Always("needle-on") +
            "</conditions></panel-state>";
        // All four definitions are read before the first node is made. A failed read ends SetUp
        // there, leaving the later nodes uncreated.
        for (const std::string& text : {PanelXml("h", drawables), PanelXml("g"), PanelXml("o"), PanelXml("ghost")}) {
            engine::XmlReader reader = engine::XmlReader::FromString(text, "panels.xml");
            reader.MoveToContent();
            auto definition = std::make_shared<NodeDefinition>();
            ASSERT_TRUE(definition->ReadElement(reader)) << text;
            // The tests work with raw pointers from the registry, so the fixture holds the
            // definitions for the whole test.
            definitions_.push_back(definition);
        }
        // "ghost" is left out on purpose: it has a definition but no node, which the lookup test
        // needs.
        for (const char* id : {"h", "g", "o"}) controller_->CreateNode(*Find<NodeDefinition>(id)).Initialise();
    }
    // Runs before the fixture's members are destroyed, so the registry is emptied while
    // definitions_ still holds its elements.
    void TearDown() override {
        DrawRecord::ReleaseAll();
        engine::Player::Reset();
        ContentElement::ClearRegistry();
    }

    // Yields null for an unknown id and also for an element of another type. The failure is
    // recorded but does not stop the test, because gtest's ASSERT macros need a function returning
    // void.
    template <class T>
    static T* Find(const std::string& id) {
        T* element = dynamic_cast<T*>(ContentElement::FindById(id));
        EXPECT_NE(element, nullptr) << id;
        return element;
    }
    SceneNode& Node(const std::string& id) { return controller_->GetNode(Find<NodeDefinition>(id)); }

    testing::TestController* controller_ = nullptr;
    std::vector<std::shared_ptr<NodeDefinition>> definitions_;
};

TEST_F(SceneNodeDrawablesTest, ThePanelBindsAndUpdatesItsDrawables) {
    auto* window = Find<EmbeddedNodeDrawable>("window");
    auto* lamp = Find<SwitchDrawable>("lamp");
    auto* needle = Find<NodeStateDrawable>("needle");
    // No update is called here: creating and initialising h in SetUp has already bound and updated
    // the drawables.
    EXPECT_EQ(window->GetBinding(), &Node("h"));
    EXPECT_TRUE(window->GetConditionResult()) << "updated when the states were set up";
    EXPECT_EQ(lamp->GetActive(), std::vector<DrawableElement*>{Find<DrawableElement>("bulb")});
    EXPECT_TRUE(needle->AnyHolds());
    // The x part of the needle's offsets "0.1;0".
    EXPECT_FLOAT_EQ(needle->GetOffset().x, 0.1f);

    // Only the node goes. The definition stays in definitions_, so window can still be read
    // afterwards.
    controller_->DestroyNode(*Find<NodeDefinition>("h"));
    EXPECT_EQ(window->GetBinding(), nullptr) << "a panel that goes leaves no binding behind";
}

TEST_F(SceneNodeDrawablesTest, ThePanelAnswersAsAScenePanel) {
    SceneNode& h = Node("h");
    IScenePanel& panel = h;
    EXPECT_EQ(panel.GetContainedCount(), 0);
    h.AddContained(&Node("g"));
    ASSERT_EQ(panel.GetContainedCount(), 1);
    EXPECT_EQ(panel.GetContainedPanel(0), &Node("g"));
    // An index past the end answers null; with one panel contained, 1 is the first such index.
    EXPECT_EQ(panel.GetContainedPanel(1), nullptr);
    EXPECT_EQ(panel.FindPanel(Find<NodeDefinition>("o")), &Node("o"));
    EXPECT_EQ(panel.FindPanel(Find<NodeDefinition>("ghost")), nullptr);
    EXPECT_TRUE(panel.IsPanelHeld(Find<NodeDefinition>("g")));
    EXPECT_FALSE(panel.IsPanelHeld(Find<NodeDefinition>("o")));

    // Both go into the same cell, o first. Asked about h, the panel must name o and not h itself.
    controller_->GetBoardCells().Push(Find<NodeDefinition>("o"), CellCoord(0, 0));
    controller_->GetBoardCells().Push(Find<NodeDefinition>("h"), CellCoord(0, 0));
    EXPECT_EQ(panel.GetCellOccupantOf(Find<NodeDefinition>("h")), Find<NodeDefinition>("o"));
}

TEST_F(SceneNodeDrawablesTest, APanelShownInsideAnotherBringsItsShadowWhileLifted) {
    SceneNode& h = Node("h");
    SceneNode& g = Node("g");
    EXPECT_TRUE(g.BuildDrawList(Matrix4x4::identity())->empty()) << "no layers drawn yet, not lifted";

    // A frame value of 6 counts as lifted. The shadow then has a blur of 6 and a shift of 12 on
    // both axes.
    g.GetFrameList().SetValue(6);
    DrawRecordList* list = g.BuildDrawList(Matrix4x4::identity());
    // g still has no drawn layers, so the single record is the shadow.
    ASSERT_EQ(list->size(), 1u);
    const DrawRecord& shadow = *list->front();
    EXPECT_EQ(shadow.m_name, "g");
    EXPECT_EQ(shadow.m_transform, Matrix4x4::Translate({12, 12, 0}));
    EXPECT_EQ(shadow.m_nestedBlur, 6.0f);
    EXPECT_TRUE(shadow.m_inContentLayer);
    EXPECT_FLOAT_EQ(shadow.m_alpha, 0.8f);
    EXPECT_EQ(shadow.m_tint, engine::Color(0, 0, 0, 1));
    ASSERT_NE(shadow.m_nested, nullptr);

    // h holds g: its window shows g's draw list.
    h.AddContained(&g);
    auto* window = Find<EmbeddedNodeDrawable>("window");
    // The window's panels attribute is empty, so g is chosen through being contained in h.
    EXPECT_EQ(window->ChosenNode(), &g);
    DrawRecordList* shown = DrawableElement::Collect(*window, Matrix4x4::identity(), false, 0, 0, 0);
    ASSERT_EQ(shown->size(), 1u);
    // The name and the blur of 6 identify the record as g's shadow, reached this time through h's
    // window.
    EXPECT_EQ(shown->front()->m_name, "g");
    EXPECT_EQ(shown->front()->m_nestedBlur, 6.0f);
}

}  // namespace
}  // namespace game
