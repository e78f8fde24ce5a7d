/*
 * Checks the shared behaviour base through two small behaviours, Lantern and Beacon, and through a
 * sampled value table. A binding is read from XML, its class name is looked up in
 * BehaviourRegistry, and the behaviour that results is handed the binding and its parameters. The
 * state tests drive a Beacon directly and look at parameter checks, change flags and drawables
 * kept per layer. Elements are found by id through one static registry, so tests clear it on both
 * sides of their work and register a behaviour class before reading content that names it.
 */
#include "scene/ContentBehaviour.h"

#include <gtest/gtest.h>

#include <vector>

#include "content/ContentDocument.h"
#include "content/LayerElement.h"
#include "content/ReferenceDrawable.h"
#include "content/SceneContentElement.h"
#include "content/SceneDefinition.h"
#include "content/ScriptBinding.h"
#include "drawing/DrawRecord.h"
#include "engine/Debug.h"
#include "engine/Matrix4x4.h"
#include "scene/tests/SceneTestSupport.h"

namespace game {
namespace {

class Lantern : public ContentBehaviour {
public:
    // The table is built once, on the first call, and later calls return the same object, so the
    // reference stays good after the call. "wick" is left undeclared on purpose: the test below
    // binds it all the same.
    const ParameterTypes& GetParameters() const override {
        static const ParameterTypes declared = [] {
            ParameterTypes types;
            types.Set("light", ParameterType::Of<ScriptBinding>("binding"));
            return types;
        }();
        return declared;
    }
};

TEST(ContentBehaviourTest, ABindingBindsItselfAndACopyOfItsParameters) {
    ContentElement::ClearRegistry();
    // The name given here has to match the class attribute in the XML, since ResolveBehaviour has
    // nothing else to find Lantern by.
    BehaviourRegistry::Register<Lantern>("Lantern");
    {
        ScriptBinding binding;
        // The entry "light" names the binding's own id, so a correct lookup returns the binding
        // itself. The entry "wick" names an id that no element carries.
        ASSERT_TRUE(ReadContentDocument(R"(<binding id="lantern" format="1" class="Lantern">
            <parameter-tables><parameters><entry key="light" value="lantern"/><entry key="wick" value="none"/></parameters></parameter-tables>
          </binding>)",
                                        "lantern.xml", binding));
        auto* lantern = dynamic_cast<Lantern*>(binding.ResolveBehaviour());
        ASSERT_NE(lantern, nullptr);
        EXPECT_EQ(lantern->GetContent(), &binding);
        EXPECT_EQ(lantern->GetParameter("light"), &binding);
        EXPECT_EQ(lantern->GetParameter("wick"), nullptr);
        EXPECT_EQ(lantern->GetParameter("absent"), nullptr);
        // Both entries count, although "wick" is undeclared and holds null. GetParameter answers
        // null for "wick" and for "absent" alike, so the count is what tells a null entry from a
        // missing one.
        EXPECT_EQ(lantern->GetBoundParameters().Count(), 2);
        // The type a parameter is declared with accepts its element.
        EXPECT_TRUE(lantern->GetParameters().At("light").Accepts(lantern->GetParameter("light")));
        EXPECT_FALSE(lantern->GetParameters().At("light").Accepts(nullptr));
    }
    // The inner block has ended by now, so the binding is destroyed before its class name and the
    // registry entries are taken away.
    BehaviourRegistry::Unregister("Lantern");
    ContentElement::ClearRegistry();
}


// A behaviour declaring a layer and any element, that reports the changes a
// test asks for.
class Beacon : public ContentBehaviour {
public:
    // "layer" takes one specific element type while "any" takes the common base, which lets the
    // validity test below put a layer in either place.
    const ParameterTypes& GetParameters() const override {
        static const ParameterTypes declared = [] {
            ParameterTypes types;
            types.Set("layer", ParameterType::Of<LayerElement>("layer"));
            types.Set("any", ParameterType::Of<ContentElement>("element"));
            return types;
        }();
        return declared;
    }
    using ContentBehaviour::AddChangedLayer;
    using ContentBehaviour::AddChangedLayers;
    using ContentBehaviour::MarkChanged;
    using ContentBehaviour::SetLayerDrawables;
};

class ContentBehaviourStateTest : public ::testing::Test {
protected:
    // The registry is emptied first so that ids from an earlier test cannot be found. The beacon
    // is bound last because binding() looks up an element that reading the north scene creates; it
    // gets no parameters, as the tests using it need none.
    void SetUp() override {
        ContentElement::ClearRegistry();
        BehaviourRegistry::Register<Beacon>("Beacon");
        ASSERT_TRUE(ReadContentDocument(SceneText("north"), "north.xml", north_));
        ASSERT_TRUE(ReadContentDocument(SceneText("south"), "south.xml", south_));
        beacon_.BindContent(binding(), {});
    }
    void TearDown() override {
        BehaviourRegistry::Unregister("Beacon");
        ContentElement::ClearRegistry();
    }

    // The name prefixes the ids inside as well, so "north" yields north-room, north-floor,
    // north-roof and north-script. Several such scenes can then sit in the one registry without
    // their ids clashing.
    static std::string SceneText(const std::string& name) {
        return R"(<scene id=")" + name + R"(" format="1">
  <contents>
    <content id=")" + name + R"(-room" format="1" linked="" linked-layers="">
      <layers>
        <layer id=")" + name + R"(-floor" format="1"/>
        <layer id=")" + name + R"(-roof" format="1"/>
      </layers>
    </content>
  </contents>
  <bindings><binding id=")" + name + R"(-script" format="1" class="Beacon"/></bindings>
</scene>)";
    }
    template <class T>
    static T* Find(const std::string& id) {
        return dynamic_cast<T*>(ContentElement::FindById(id));
    }
    LayerElement* layer(const std::string& id) { return Find<LayerElement>(id); }
    // Dereferences the lookup without a check, so it may be used only after the north scene has
    // been read.
    ScriptBinding& binding() { return *Find<ScriptBinding>("north-script"); }

    SceneDefinition north_;
    SceneDefinition south_;
    // Declared after the scenes and therefore destroyed before them, so the beacon does not
    // outlive the binding it was given.
    Beacon beacon_;
};

TEST_F(ContentBehaviourStateTest, ParametersAreValidOnlyWhenEveryDeclaredOneIsBoundToItsType) {
    ASSERT_NE(layer("north-floor"), nullptr);
    auto* room = Find<SceneContentElement>("north-room");
    ASSERT_NE(room, nullptr);
    struct Case {
        const char* what;
        ContentElement* layer;
        ContentElement* any;
        bool valid;
    };
    const Case cases[] = {
        {"both of their types (a layer is an element)", layer("north-floor"), layer("north-roof"), true},
        {"a content where a layer is declared", room, room, false},
        {"an id that found nothing", nullptr, room, false},
    };
    for (const Case& c : cases) {
        // A fresh beacon for each row keeps the parameters of one row from deciding the result of
        // the next.
        Beacon beacon;
        IContentBehaviour::BoundParameters bound;
        bound.Set("layer", c.layer);
        bound.Set("any", c.any);
        beacon.BindContent(binding(), bound);
        EXPECT_EQ(beacon.ParametersValid(), c.valid) << c.what;
    }
    // Here the key "any" is absent altogether, unlike the last row above, where "layer" is present
    // with a null value. Both count as invalid.
    Beacon missing;
    IContentBehaviour::BoundParameters onlyLayer;
    onlyLayer.Set("layer", layer("north-floor"));
    missing.BindContent(binding(), onlyLayer);
    EXPECT_FALSE(missing.ParametersValid()) << "a declared parameter not bound at all";
}

TEST_F(ContentBehaviourStateTest, ChangesAreTakenOnceAndLayersOnlyByTheirOwnScene) {
    EXPECT_FALSE(beacon_.TakeChanged());
    beacon_.MarkChanged(nullptr);
    EXPECT_TRUE(beacon_.TakeChanged());
    EXPECT_FALSE(beacon_.TakeChanged());

    // The roof comes before the floor, the reverse of the document, and a south layer sits between
    // them, so the result shows both the order kept and the split by scene.
    beacon_.AddChangedLayers({layer("north-roof"), layer("south-floor"), layer("north-floor")});
    beacon_.AddChangedLayer(layer("north-roof"));  // kept once
    beacon_.AddChangedLayer(nullptr);
    // A scene owning none of them takes nothing and leaves them pending.
    SceneDefinition elsewhere;
    ASSERT_TRUE(ReadContentDocument(SceneText("west"), "west.xml", elsewhere));
    EXPECT_TRUE(beacon_.TakeChangedLayers(elsewhere).empty());

    const std::vector<LayerElement*> north = {layer("north-roof"), layer("north-floor")};
    EXPECT_EQ(beacon_.TakeChangedLayers(north_), north);
    EXPECT_TRUE(beacon_.TakeChangedLayers(north_).empty());
    // Taking the north layers must have removed just those: the south layer is still pending and
    // comes out now, once.
    const std::vector<LayerElement*> south = {layer("south-floor")};
    EXPECT_EQ(beacon_.TakeChangedLayers(south_), south);
    EXPECT_TRUE(beacon_.TakeChangedLayers(south_).empty());
}

TEST_F(ContentBehaviourStateTest, NeutralAnswersAndALayerDrawableList) {
    LayerElement& floor = *layer("north-floor");
    EXPECT_TRUE(beacon_.GetLayerDrawables(floor).empty());
    // The one entry is null, and the size of 1 below shows that the list is kept as given, with no
    // null filtered out.
    std::vector<DrawableElement*> shown = {nullptr};
    beacon_.SetLayerDrawables(&floor, shown);
    EXPECT_EQ(beacon_.GetLayerDrawables(floor).size(), 1u);
    EXPECT_TRUE(beacon_.GetLayerDrawables(*layer("north-roof")).empty());

    EXPECT_EQ(beacon_.GetNodeDefinition(), nullptr) << "a binding under no panel";
    EXPECT_EQ(ContentBehaviour::As(&floor), nullptr);
    EXPECT_EQ(ContentBehaviour::As(static_cast<ContentElement*>(nullptr)), nullptr);
    ContentBehaviour* asBase = &beacon_;
    EXPECT_EQ(ContentBehaviour::As(asBase), &beacon_);
}

TEST_F(ContentBehaviourStateTest, TheDefaultDrawBuilderWarnsOnceAndAlwaysGivesAnEmptyList) {
    engine::LogCapture log;
    // The drawable argument is not looked at.
    ReferenceDrawable probe;
    // Repeating the call shows both halves: a list that is empty but not null on each call, and a
    // single warning for the three.
    for (int i = 0; i < 3; ++i) {
        DrawRecordList* list = beacon_.BuildDrawRecords(probe, false, engine::Matrix4x4::identity(), 0, 0, 0);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->empty());
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    DrawRecord::ReleaseAll();
}

TEST(TableValueBehaviourTest, SamplesByTruncationAndClampsToTheEnds) {
    TableValueBehaviour table;
    EXPECT_EQ(table.Sample(0.5f), 0.0f) << "an empty table";
    table.values = {10, 20, 30, 40};
    // The rows fit an index of x times 3, the last index, cut to a whole number: 0.33 gives 0.99
    // and so entry 0, 0.34 gives 1.02 and so entry 1. Hence 40 is reached only from 1.0 upward.
    const struct {
        float x;
        float expected;
    } cases[] = {{0.0f, 10}, {0.33f, 10}, {0.34f, 20}, {0.99f, 30}, {1.0f, 40}, {-2.0f, 10}, {7.0f, 40}};
    for (const auto& c : cases) EXPECT_EQ(table.Sample(c.x), c.expected) << c.x;
    EXPECT_EQ(table.GetParameters().Count(), 3);
}

using ContentBehaviourNodeTest = game::testing::BoardTest;

TEST_F(ContentBehaviourNodeTest, FindsItsPanelAndTellsTheCurrentValue) {
    auto* binding = Find<ScriptBinding>("b-script");
    ASSERT_NE(binding, nullptr);
    auto* behaviour = dynamic_cast<ContentBehaviour*>(binding->ResolveBehaviour());
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->GetNodeDefinition(), def("b"));
    // Addresses are compared, so the controller's own node must come back and not an equal one.
    EXPECT_EQ(&behaviour->GetNode(*controller_), &node("b"));
    EXPECT_EQ(&ContentBehaviour::GetNodeOf(*controller_, Find<ContentElement>("a-lit-yes")), &node("a"));

    auto* no = Find<RuleList>("a-lit-no");
    auto* yes = Find<RuleList>("a-lit-yes");
    ASSERT_NE(no, nullptr);
    // A null value also answers false below, so without this check a failed lookup of a-lit-yes
    // would pass unnoticed.
    ASSERT_NE(yes, nullptr);
    // a-lit starts at no.
    EXPECT_TRUE(ContentBehaviour::IsCurrentValue(*controller_, no));
    EXPECT_FALSE(ContentBehaviour::IsCurrentValue(*controller_, yes));
    EXPECT_FALSE(ContentBehaviour::IsCurrentValue(*controller_, nullptr));
}

}  // namespace
}  // namespace game
