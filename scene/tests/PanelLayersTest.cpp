// A panel's layers and playbacks on a real scene controller: which drawables
// its layers show for its states, the draw list they compose (sprites,
// transforms, alpha), the timed playbacks on the scene's frame clock with
// the settled and idle queries they drive, the lifted panel's shadow; and the
// layer stacks and slots with content that leads back to itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/DocumentElement.h"
#include "content/LayerElement.h"
#include "content/NodeDefinition.h"
#include "content/ReferenceDrawable.h"
#include "content/RuleElement.h"
#include "content/SceneContentElement.h"
#include "content/SceneDefinition.h"
#include "content/StyleElement.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "foundation/Tween.h"
#include "presentation/NodeRequest.h"
#include "scene/LayerSlot.h"
#include "scene/NodeFrameList.h"
#include "scene/NodeLayerStack.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"
#include "scene/tests/LayerTestSupport.h"

namespace game {
namespace {

using engine::Matrix4x4;
using testing::FindElement;
using testing::Sprite;
using testing::SpriteBehaviour;
using testing::When;

// p shows a room: a wall always, and a door that follows p-door: shut, or
// open with a 100 ms swing and a 60 ms creak that does not block. A plain
// door without a condition is never shown: its layer's state has values.
std::string PanelText() {
    // Elements refer to each other by id: a layer's style names its state, a condition's target
    // names a value, and a drawable's binding names the entry whose class is the registered
    // behaviour. The order of the drawables here is the order the tests expect in the draw list.
    return "<panel id=\"p\" format=\"1\" name=\"p\" content=\"p-room\" animated=\"false\" flag-b=\"false\">"
           "<scenes><scene id=\"p-scene\" format=\"1\"><contents>"
           "<content id=\"p-room\" format=\"1\" name=\"p-room\" linked=\"\" linked-layers=\"\"><layers>"
           "<layer id=\"p-back\" format=\"1\" name=\"p-back\" style=\"p-back-state\"><drawables>" +
           Sprite("wall") +
           "</drawables></layer>"
           "<layer id=\"p-door\" format=\"1\" name=\"p-door\" style=\"p-door-state\"><drawables>" +
           Sprite("door-shut", "", When("door-shut-when", "p-door-shut")) +
           Sprite("door-swing", "duration=\"100\"", When("door-swing-when", "p-door-open")) +
           Sprite("door-creak", "duration=\"60\" non-blocking=\"true\"", When("door-creak-when", "p-door-open")) +
           Sprite("door-plain") +
           "</drawables></layer></layers></content></contents><layer-variables>"
           "<layer-state id=\"p-back-state\" format=\"1\" name=\"p-back-state\" layer-flag=\"true\" "
           "offset-a=\"0;0;0\" offset-b=\"0;0;0\"/>"
           "<layer-state id=\"p-door-state\" format=\"1\" name=\"p-door-state\" initial=\"p-door-shut\" "
           "layer-flag=\"true\" offset-a=\"0;0;0\" offset-b=\"0;0;0\"><values>"
           "<value id=\"p-door-shut\" format=\"1\" name=\"p-door-shut\"/>"
           "<value id=\"p-door-open\" format=\"1\" name=\"p-door-open\"/></values></layer-state>"
           "</layer-variables><bindings><binding id=\"sprites\" format=\"1\" name=\"sprites\" "
           "class=\"SpriteBehaviour\"/></bindings></scene></scenes></panel>";
}

// q's room shows its window through a reference drawable: the window's own
// layer draws a view.
std::string WindowPanelText() {
    // The view is bound to "sprites", which only the first panel's text declares, so this panel
    // has to be loaded in one level with that one.
    return "<panel id=\"q\" format=\"1\" name=\"q\" content=\"q-room\" animated=\"false\" flag-b=\"false\">"
           "<scenes><scene id=\"q-scene\" format=\"1\"><contents>"
           "<content id=\"q-room\" format=\"1\" name=\"q-room\" linked=\"\" linked-layers=\"\"><layers>"
           "<layer id=\"q-frame\" format=\"1\" name=\"q-frame\" style=\"q-flat\"><drawables>"
           "<reference id=\"q-look\" name=\"q-look\" " +
           std::string(testing::kDrawn) +
           " target=\"q-window\" map-spaces=\"false\" detached=\"false\"/></drawables></layer></layers></content>"
           "<content id=\"q-window\" format=\"1\" name=\"q-window\" linked=\"\" linked-layers=\"\"><layers>"
           "<layer id=\"q-pane\" format=\"1\" name=\"q-pane\" style=\"q-flat\"><drawables>" +
           Sprite("view") +
           "</drawables></layer></layers></content></contents><layer-variables>"
           "<layer-state id=\"q-flat\" format=\"1\" name=\"q-flat\" layer-flag=\"true\" "
           "offset-a=\"0;0;0\" offset-b=\"0;0;0\"/></layer-variables></scene></scenes></panel>";
}

class StateCounter : public ISceneNodeListener {
public:
    void OnStatesChanged(SceneNode& node) override {
        (void)node;
        ++count;
    }
    int count = 0;
};

class PanelLayersTest : public ::testing::Test {
protected:
    // The name must equal the class attribute in the content text, and the registration has to
    // precede the reading of the level in SetUp.
    static void SetUpTestSuite() { BehaviourRegistry::Register<SpriteBehaviour>(SpriteBehaviour::ClassName); }
    static void TearDownTestSuite() { BehaviourRegistry::Unregister(SpriteBehaviour::ClassName); }

    void SetUp() override {
        // Engine objects, the element registry and the draw records outlive a test, so each is
        // emptied before new content with the same ids is read.
        engine::Player::Reset();
        ContentElement::ClearRegistry();
        DrawRecord::ReleaseAll();
        engine::GameObject* root = engine::GameObject::CreateWithRect("scene");
        static_cast<engine::RectTransform*>(root->transform())->set_sizeDelta({766.0f, 766.0f});
        engine::GameObject* go = engine::GameObject::CreateWithRect("controller", root->transform());
        controller_ = go->AddComponent<SceneController>();
        controller_->Init(350.0f, 350.0f);
        const std::string text =
            "<level id=\"level\" format=\"1\" name=\"level\" text-a=\"Test\" text-b=\"Layers\" start=\"p\" "
            "prologue-goal=\"\" board-goal=\"\"><panels>" +
            PanelText() + WindowPanelText() + "</panels></level>";
        engine::XmlReader reader = engine::XmlReader::FromString(text, "layers-level.xml");
        reader.MoveToContent();
        level_ = DocumentElement::ReadRoot(reader);
        ASSERT_NE(level_, nullptr);
        // The controller receives a plain pointer; the fixture's level_ keeps the document alive
        // for as long as the controller uses it.
        controller_->LoadLevel(level_.get());
        controller_->StartPlay(false);
        // Lets the opening transitions finish, so the tests start from a panel at rest. The limit
        // of 200 frames keeps a transition that never ends from hanging the run.
        for (int i = 0; i < 200 && !controller_->GetPendingTransitions().empty(); ++i) RunFrame();
        // Added last, so changes made while loading are not counted.
        node().AddListener(&states_);
    }
    void TearDown() override {
        // The lookup needs both the controller and the element registry, so the listener is taken
        // off before either is torn down.
        node().RemoveListener(&states_);
        DrawRecord::ReleaseAll();
        engine::Player::Reset();
        // Drops the sprite and layer pointers kept in statics, which would otherwise point at
        // objects of the finished test.
        SpriteBehaviour::Forget();
        level_.reset();
        ContentElement::ClearRegistry();
    }

    static void RunFrame() {
        engine::Player::RunFrame();
        Tween::UpdateAll();
    }
    SceneNode& node() { return controller_->GetNode(FindElement<NodeDefinition>("p")); }
    DrawableElement* D(const std::string& id) { return FindElement<DrawableElement>(id); }
    LayerStyle* Door() { return FindElement<LayerStyle>("p-door-state"); }
    void Open() {
        // A state is a LayerStyle and each of its values a RuleList; applying the pair makes that
        // value the state's current one.
        node().ApplyState(Door(), FindElement<RuleList>("p-door-open"));
    }

    // The labels of the records, in order.
    static std::vector<std::string> Labels(const DrawRecordList& records) {
        std::vector<std::string> labels;
        for (const DrawRecord* r : records) labels.push_back(r->m_label);
        return labels;
    }

    SceneController* controller_ = nullptr;
    std::shared_ptr<DocumentElement> level_;
    StateCounter states_;
};

TEST_F(PanelLayersTest, TheDrawListFollowsTheStates) {
    // A translation other than identity, so the test can tell that the transform handed in reaches
    // the records.
    const Matrix4x4 moved = Matrix4x4::Translate({10, 20, 0});
    DrawRecordList& shut = *node().BuildDrawList(moved);
    ASSERT_EQ(Labels(shut), (std::vector<std::string>{"wall", "door-shut"}))
        << "the plain door has no condition on a state with values: never shown";
    for (const DrawRecord* r : shut) {
        EXPECT_EQ(r->m_sprite.Get(), SpriteBehaviour::SpriteOf(r->m_label));
        EXPECT_EQ(r->m_transform, moved);
        EXPECT_EQ(r->m_alpha, 1.0f);
        EXPECT_EQ(r->m_tint, engine::Color(0, 0, 0, 0));
    }
    // Neither the wall nor the shut door has a duration, so nothing is being waited for.
    EXPECT_TRUE(node().IsSettled());
    EXPECT_TRUE(node().HasUnregisteredLayers()) << "drawables without a duration have no playback that runs";

    Open();
    DrawRecordList& open = *node().BuildDrawList(Matrix4x4::identity());
    // The shut door's condition no longer holds, while both conditions on p-door-open now do. The
    // order is that of the content text.
    EXPECT_EQ(Labels(open), (std::vector<std::string>{"wall", "door-swing", "door-creak"}));
    EXPECT_EQ(node().GetRequest(*D("door-shut")), nullptr) << "hidden: its playback is gone";
    // Among the shown drawables the swing is 0 and the creak 1. In the layer's full list, which
    // starts with the shut door, the creak would be 2.
    EXPECT_EQ(node().GetRequest(*D("door-creak"))->GetMode(), 1) << "its place among the layer's shown drawables";
    EXPECT_FALSE(node().IsSettled()) << "the swing blocks";
    EXPECT_FALSE(node().IsLayerIdle(Door()));

    // Lifted by 3: the records lie on their own shadow, 6 down and right at
    // alpha 0.9.
    node().GetFrameList().SetValue(3.0f);
    DrawRecordList& lifted = *node().BuildDrawList(Matrix4x4::identity());
    // The shadow record plus the panel's own three.
    ASSERT_EQ(lifted.size(), 4u);
    const DrawRecord& shadow = *lifted.front();
    EXPECT_EQ(shadow.m_transform, Matrix4x4::Translate({6, 6, 0}));
    EXPECT_NEAR(shadow.m_alpha, 0.9f, 1e-6);
    // The blur equals the lift of 3.
    EXPECT_EQ(shadow.m_nestedBlur, 3.0f);
    ASSERT_NE(shadow.m_nested, nullptr);
    EXPECT_EQ(Labels(*shadow.m_nested), (std::vector<std::string>{"wall", "door-swing", "door-creak"}));
    // The addresses are compared: the shadow's nested list and the outer list hold the same record
    // objects, not copies, so a change to one record would show in both places.
    EXPECT_EQ(lifted[1], shadow.m_nested->front()) << "the panel's own records follow, over the shadow";
}

TEST_F(PanelLayersTest, PlaybacksRunOnTheFrameClockAndTheLastToEndTellsTheStates) {
    Open();
    // Drops whatever Open itself reported, so that only the ends of playbacks are counted.
    states_.count = 0;
    // Fetched after Open, because applying the state is what creates these requests.
    NodeRequest* swing = node().GetRequest(*D("door-swing"));
    NodeRequest* creak = node().GetRequest(*D("door-creak"));
    ASSERT_NE(swing, nullptr);
    ASSERT_TRUE(swing->IsRunning());
    // Read before any frame has run since Open, so it serves as the start time of both playbacks.
    const std::int64_t started = controller_->GetTicker().ElapsedMs();

    // Frame by frame: the creak ends at 60 ms without a word, the swing at
    // 100 ms with one.
    int frames = 0;
    // The time is tested before the body, so the creak must still be running in every pass that
    // begins below 60 ms. The frame count stops the loop if the clock stands still.
    while (controller_->GetTicker().ElapsedMs() - started < 60 && frames < 100) {
        EXPECT_TRUE(creak->IsRunning()) << "frame " << frames;
        RunFrame();
        ++frames;
    }
    EXPECT_FALSE(creak->IsRunning());
    EXPECT_TRUE(swing->IsRunning());
    // The creak has left the layer's running set and the swing is the one that remains.
    EXPECT_EQ(node().GetRunningPlaybacks(Door())->size(), 1u);
    EXPECT_EQ(states_.count, 0) << "an earlier end does not notify";
    EXPECT_FALSE(node().IsSettled());
    // The frame count carries on from the first loop, so both together stay within 100 frames.
    while (controller_->GetTicker().ElapsedMs() - started < 100 && frames < 100) {
        RunFrame();
        ++frames;
    }
    // One more frame after the clock has reached 100 ms, so the checks don't depend on the end
    // being handled in the very frame that gets there.
    RunFrame();
    EXPECT_FALSE(swing->IsRunning());
    EXPECT_EQ(states_.count, 1) << "the last end notifies once";
    EXPECT_TRUE(node().IsLayerIdle(Door()));
    EXPECT_TRUE(node().IsSettled());
    // What is drawn follows the state, which still has the value p-door-open, not whether a
    // playback is running.
    EXPECT_EQ(Labels(*node().BuildDrawList(Matrix4x4::identity())),
              (std::vector<std::string>{"wall", "door-swing", "door-creak"}))
        << "an ended playback stays drawn";

    // The same state again: the ended playbacks start over with new
    // requests; a running one would have been left alone.
    Open();
    // Asked for again because the ended request has been replaced; the earlier pointers are not
    // used from here on.
    NodeRequest* again = node().GetRequest(*D("door-swing"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsRunning());
    // No frame has run since the restart.
    EXPECT_EQ(again->Progress(), 0.0f);
    node().UpdateLayer(*FindElement<LayerElement>("p-door"));
    // Comparing the pointer shows that the update kept the request itself and did not make an
    // equal one that starts from zero.
    EXPECT_EQ(node().GetRequest(*D("door-swing")), again) << "still running: untouched";
}

TEST_F(PanelLayersTest, ABehaviourChoosesFirstAndADoubleShowKeepsTheFirstPlayback) {
    LayerElement& door = *FindElement<LayerElement>("p-door");
    // The plain door is a choice the conditions would never make, so a list that followed the
    // picks would be easy to tell apart.
    SpriteBehaviour::picks[&door] = {D("door-plain")};
    // The layer has no behaviour of its own: the picks count only for one
    // that has. So the list is the conditions' choice.
    EXPECT_EQ(node().ComputeVisibleDrawables(door), std::vector<DrawableElement*>{D("door-shut")});

    // Opened just before the second show, so the count covers only messages from here on.
    engine::LogCapture log;
    NodeRequest* first = node().GetRequest(*D("door-shut"));
    // The shut door already has a playback from the loaded state. Showing it again with another
    // place, 3, logs one message and leaves the first request in force.
    node().ShowDrawable(door, *D("door-shut"), 3, true);
    EXPECT_EQ(log.Count(), 1) << "a warning";
    EXPECT_EQ(node().GetRequest(*D("door-shut")), first);

    node().HideDrawable(door, *D("door-shut"));
    EXPECT_EQ(node().GetRequest(*D("door-shut")), nullptr);
    // A drawable without a request counts as not running; asking is no error.
    EXPECT_FALSE(node().IsRequestRunning(*D("door-shut")));
    // HideDrawable is called directly here, not through a state change, so the test brings each
    // stack's composer up to date before asking for the list.
    for (NodeLayerStack* stack : node().GetStacks()) stack->UpdateComposer();
    EXPECT_EQ(Labels(*node().BuildDrawList(Matrix4x4::identity())), std::vector<std::string>{"wall"});
}

TEST_F(PanelLayersTest, AReferenceShowsItsContentThroughTheLayerSlotThePanelGaveIt) {
    SceneNode& q = controller_->GetNode(FindElement<NodeDefinition>("q"));
    auto* look = FindElement<ReferenceDrawable>("q-look");
    ASSERT_EQ(q.GetLayerSlots().size(), 1u);
    // The content element points at the slot object that the panel owns, so both sides must agree
    // on the address.
    EXPECT_EQ(look->GetBinding(), q.GetLayerSlots().front().get());
    ASSERT_EQ(q.GetStacks().size(), 2u) << "the main stack, then the slot's";
    EXPECT_NE(q.GetStacks()[1]->GetRequests(FindElement<LayerElement>("q-pane")), nullptr)
        << "the slot's stack takes the panel's playbacks";

    const Matrix4x4 moved = Matrix4x4::Translate({0, 7, 0});
    DrawRecordList& records = *q.BuildDrawList(moved);
    // The reference adds no record under its own name; the records of the content it shows take
    // its place.
    ASSERT_EQ(Labels(records), std::vector<std::string>{"view"});
    // The reference sits at the origin with zero offsets, so the panel's translation arrives
    // unchanged.
    EXPECT_EQ(records.front()->m_transform, moved);
    EXPECT_EQ(q.GetLayerSlots().front()->GetContent(), FindElement<SceneContentElement>("q-window"));

    // The reference drawable belongs to the level and lives on, while the slot goes with the
    // panel. The link has to be cut on destruction, or the drawable would keep pointing at a slot
    // that is gone.
    controller_->DestroyNode(*FindElement<NodeDefinition>("q"));
    EXPECT_EQ(look->GetBinding(), nullptr) << "a panel that goes leaves no binding behind";
}

// ---- Layer stacks and slots ------------------------------------------------------------

// Contents that link each other in a loop, and one that draws itself through
// a slot (its sprite behaviour asks the slot again while it is drawn).
class LayerStackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        BehaviourRegistry::Register<SpriteBehaviour>(SpriteBehaviour::ClassName);
        BehaviourRegistry::Register<MirrorBehaviour>(MirrorBehaviour::ClassName);
    }
    static void TearDownTestSuite() {
        BehaviourRegistry::Unregister(SpriteBehaviour::ClassName);
        BehaviourRegistry::Unregister(MirrorBehaviour::ClassName);
    }

    // Draws its drawable through the slot under test, then adds its own
    // record: what a reference drawable of a content showing that content
    // would do.
    class MirrorBehaviour : public SpriteBehaviour {
    public:
        // Hides the inherited name; with the base's name both behaviours would be registered under
        // one key.
        static constexpr const char* ClassName = "MirrorBehaviour";
        // Static because the content text names the behaviour only by class, which leaves the test
        // no instance to set up.
        static inline LayerSlot* slot = nullptr;
        static inline SceneContentElement* shows = nullptr;
        static inline int calls = 0;
        DrawRecordList* BuildDrawRecords(DrawableElement& drawable, bool force, const Matrix4x4& transform,
                                         float eased, float c1, float c2) override {
            // Counted before the slot is asked again, so every nested call would show up in the
            // total.
            ++calls;
            // The slot is already drawing at this point. The busy slot answers with an empty list,
            // never null, which the insert below relies on.
            DrawRecordList* inner = slot->BuildDrawList(shows, transform);
            DrawRecordList* list = SpriteBehaviour::BuildDrawRecords(drawable, force, transform, eased, c1, c2);
            // The inner records go in front, so they are drawn beneath the drawable's own.
            list->insert(list->begin(), inner->begin(), inner->end());
            return list;
        }
    };

    void SetUp() override {
        engine::Player::Reset();
        ContentElement::ClearRegistry();
        DrawRecord::ReleaseAll();
        // Wraps drawables in a single layer. The style names the state the layer follows, and the
        // text below gives ping and pong different ones.
        auto layer = [](const std::string& id, const std::string& drawables, const char* style = "flat") {
            return "<layers><layer id=\"" + id + "\" format=\"1\" name=\"" + id + "\" style=\"" + style +
                   "\"><drawables>" + drawables + "</drawables></layer></layers>";
        };
        // Two loops are built in: ping and pong link each other, and pong names itself as its
        // transform parent. The mirror content has no links; its loop arises only while drawing,
        // through the behaviour of its glass.
        const std::string text =
            "<scene id=\"s\" format=\"1\" name=\"s\"><contents>"
            "<content id=\"ping\" format=\"1\" name=\"ping\" linked=\"pong\" linked-layers=\"\">" +
            layer("ping-layer", Sprite("ping-sprite")) +
            "</content><content id=\"pong\" format=\"1\" name=\"pong\" linked=\"ping\" linked-layers=\"\" "
            "transform-parent=\"pong\">" +
            layer("pong-layer", Sprite("pong-sprite"), "flat-too") +
            "</content><content id=\"mirror\" format=\"1\" name=\"mirror\" linked=\"\" linked-layers=\"\">" +
            layer("mirror-layer", "<scripted id=\"glass\" name=\"glass\" " + std::string(testing::kDrawn) +
                                      " binding=\"mirrors\"/>") +
            "</content></contents><layer-variables><layer-state id=\"flat\" format=\"1\" name=\"flat\" "
            "layer-flag=\"true\" offset-a=\"0;0;0\" offset-b=\"0;0;0\"/><layer-state id=\"flat-too\" format=\"1\" "
            "name=\"flat-too\" layer-flag=\"true\" offset-a=\"0;0;0\" offset-b=\"0;0;0\"/></layer-variables><bindings>"
            "<binding id=\"sprites\" format=\"1\" name=\"sprites\" class=\"SpriteBehaviour\"/>"
            "<binding id=\"mirrors\" format=\"1\" name=\"mirrors\" class=\"MirrorBehaviour\"/>"
            "</bindings></scene>";
        scene_ = testing::ReadContent<SceneDefinition>(text);
    }
    void TearDown() override {
        DrawRecord::ReleaseAll();
        SpriteBehaviour::Forget();
        // The slot is a local of the test body and is gone by now, so the static must not keep its
        // address.
        MirrorBehaviour::slot = nullptr;
        engine::Player::Reset();
        scene_.reset();
        ContentElement::ClearRegistry();
    }

    // One request for the layer's first drawable, registered in the stack.
    std::shared_ptr<NodeRequest> Register(NodeLayerStack& stack, const std::string& layerId) {
        LayerElement* layer = FindElement<LayerElement>(layerId);
        // There is no panel here to create playbacks, so the tests make the request themselves, at
        // place 0. The caller receives a share of it.
        auto request = std::make_shared<NodeRequest>(layer->GetDrawables().front().get(), 0);
        stack.RegisterRequest(layer, request);
        return request;
    }

    std::shared_ptr<SceneDefinition> scene_;
};

TEST_F(LayerStackTest, LinkedContentsThatLoopAreTakenOnceWithOneWarning) {
    NodeLayerStack stack(350, 350);
    stack.SetView(ViewMatrix::Identity(), RectD(0, 0, 1, 1));
    auto ping = Register(stack, "ping-layer");
    auto pong = Register(stack, "pong-layer");
    // Capturing starts before the content is set, because that is when the links are followed.
    engine::LogCapture log;
    stack.SetContent(FindElement<SceneContentElement>("ping"));
    // The walk goes from ping to pong and stops when it meets ping again, so each layer appears
    // once, the starting content's first.
    EXPECT_EQ(stack.GetLayers(), (std::vector<LayerElement*>{FindElement<LayerElement>("ping-layer"),
                                                             FindElement<LayerElement>("pong-layer")}));
    EXPECT_EQ(stack.GetLayerKeys().size(), 2u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << "ping -> pong -> ping, and pong placed against itself";
    std::vector<std::string> labels;
    for (const DrawRecord* r : *stack.ComposeRecords(Matrix4x4::identity())) labels.push_back(r->m_label);
    // The records come in the order of the layers.
    EXPECT_EQ(labels, (std::vector<std::string>{"ping-sprite", "pong-sprite"}));

    // Follows the same loops a second time under the same log capture, so a repeated warning would
    // raise the count to 2.
    stack.Rebuild();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << "reported once";
}

TEST_F(LayerStackTest, AContentDrawnThroughItsOwnSlotDrawsItselfOnceWithOneLogLine) {
    LayerSlot slot(350, 350);
    MirrorBehaviour::slot = &slot;
    MirrorBehaviour::shows = FindElement<SceneContentElement>("mirror");
    MirrorBehaviour::calls = 0;
    // Registered in the slot's own stack, since that is the one that composes the mirror's layer.
    auto request = Register(slot.GetStack(), "mirror-layer");
    engine::LogCapture log;
    for (int frame = 0; frame < 3; ++frame) {
        // Starts each frame without the records of the one before; the reference taken below is
        // used only within its own pass.
        DrawRecord::ReleaseAll();
        DrawRecordList& records = *slot.BuildDrawList(MirrorBehaviour::shows, Matrix4x4::identity());
        // The nested request adds nothing, so the glass's own record is the only one.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records.front()->m_label, "glass");
    }
    // Three frames with one call each. If the nested request were drawn too, the behaviour would
    // call itself again without end.
    EXPECT_EQ(MirrorBehaviour::calls, 3) << "once a frame: the inner request found the slot busy";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(slot.GetContent(), MirrorBehaviour::shows);
    EXPECT_EQ(slot.GetStack().GetViewRect(), RectD(0, 0, 1, 1)) << "seen through the content's own transform";

    // Null content gives an empty list, not a null pointer, so callers can go through the result
    // without a check.
    EXPECT_TRUE(slot.BuildDrawList(nullptr, Matrix4x4::identity())->empty());
    EXPECT_TRUE(slot.CollectTargets(nullptr).empty());
    EXPECT_EQ(slot.GetContent(), MirrorBehaviour::shows) << "no content leaves the slot on its last";
}

}  // namespace
}  // namespace game
