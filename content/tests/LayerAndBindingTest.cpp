/*
 * Checks how layers find their style and their bound behaviour, and how script bindings make,
 * share and parameterise one behaviour object. Most tests read the same scene, in which two
 * contents hold layers that refer by id to layer states and bindings; each test supplies the
 * bindings itself. A binding follows its parents to a root, and the root's behaviour is made,
 * bound and reset once for all bindings that lead to it. Recording behaviours note those calls,
 * and a log capture counts messages, so the tests can also pin how often something happens.
 */
#include "content/LayerElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/ContentDocument.h"
#include "content/SceneContentElement.h"
#include "content/SceneDefinition.h"
#include "content/ScriptBinding.h"
#include "content/StyleElement.h"
#include "content/tests/RegistryFixture.h"
#include "engine/Debug.h"

namespace game {
namespace {

// Records what a binding does to it. Declares the parameters "door" and
// "lamp" (any element).
class Recorder : public IContentBehaviour {
public:
    // Counts constructions and never goes down, so a second behaviour made by mistake shows even
    // if it is already gone. SetUp() puts it back to 0 for each test.
    static inline int made = 0;
    static inline std::vector<Recorder*> all;

    std::vector<std::string> calls;
    // Refers to the binding that made the call and does not own it. Tests compare it with the root
    // to see on whose behalf the behaviour was bound.
    ScriptBinding* boundTo = nullptr;
    BoundParameters bound;

    Recorder() {
        ++made;
        all.push_back(this);
    }
    ~Recorder() override { std::erase(all, this); }

    const ParameterTypes& GetParameters() const override {
        // Filled once by the lambda and then constant. It has to be static because the caller gets
        // a reference that must outlive this call.
        static const ParameterTypes declared = [] {
            ParameterTypes types;
            types.Set("door", ParameterType::Of<ContentElement>("element"));
            types.Set("lamp", ParameterType::Of<ContentElement>("element"));
            return types;
        }();
        return declared;
    }
    bool Bind(ScriptBinding& binding, const BoundParameters& parameters) override {
        calls.push_back("Bind");
        boundTo = &binding;
        bound = parameters;
        return true;
    }
    bool Reset(NodeDefinition* definition) override {
        // Notes whether a definition was passed, so the order and the kind of the calls can be
        // compared as one list of strings.
        calls.push_back(definition == nullptr ? "Reset(none)" : "Reset(definition)");
        return true;
    }
};

// Cannot be made until allowed.
class Fragile : public Recorder {
public:
    static inline bool allowed = false;
    // Recorder's constructor has already run when this throws, so a failed attempt still raises
    // made, while Recorder's destructor takes the object out of the list again.
    Fragile() {
        if (!allowed) throw std::runtime_error("not yet");
    }
};

class LayerAndBindingTest : public testing::RegistryTest {
protected:
    SceneDefinition scene;
    engine::LogCapture log;

    static void SetUpTestSuite() {
        // Both ways a class can be found: under the qualified and the bare name.
        BehaviourRegistry::Register<Recorder>(std::string(BindingVocabulary::ModuleQualifier) + "Recorder");
        BehaviourRegistry::Register<Fragile>("Fragile");
    }
    static void TearDownTestSuite() {
        BehaviourRegistry::Unregister(std::string(BindingVocabulary::ModuleQualifier) + "Recorder");
        BehaviourRegistry::Unregister("Fragile");
    }

    void SetUp() override {
        // The base fixture's own preparation has to run first. The two statics after it would
        // otherwise carry over from an earlier test, as they belong to the classes and not to the
        // fixture.
        RegistryTest::SetUp();
        Recorder::made = 0;
        Fragile::allowed = false;
    }

    // Throws when the id is unknown and also when the element has another type, since a cast of
    // null or to the wrong type both give null. A reference must be returned, so an ASSERT, which
    // needs a void function, cannot be used here.
    template <class T>
    T& Element(const char* id) {
        auto* element = dynamic_cast<T*>(ContentElement::FindById(id));
        if (element == nullptr) throw std::runtime_error(std::string("no element ") + id);
        return *element;
    }

    // The scene holds the awkward cases on purpose: two states named "door", a layer whose style
    // id names nothing, and a layer with no style at all. A failing ASSERT here leaves only this
    // helper, not the calling test.
    void Read(const std::string& bindings, const std::string& contents = "") {
        const std::string text = R"(<scene id="sc" format="1">
  <layer-variables>
    <layer-state id="door-state" format="1" name="door" layer-flag="true" offset-a="1;0;0" offset-b="0;2;0.5"/>
    <layer-state id="door-again" format="1" name="door" layer-flag="false" offset-a="0;0;0" offset-b="0;0;0"/>
    <layer-state id="lamp-state" format="1" name="lamp" layer-flag="false" offset-a="0;0;0" offset-b="0;0;0"/>
  </layer-variables>
  <contents>
    <content id="hall" format="1" name="hall" linked="" linked-layers="cellar-lamp" bounds="0;0;2;4">
      <layers>
        <layer id="hall-door" format="1" name="door-layer" style="door-state" binding="door-a"
               alpha="0.5" color="-2130771904" color-alpha="0.25"/>
        <layer id="hall-lamp" format="1" style="lamp-state"/>
        <layer id="hall-shadow" format="1" style="door-state"/>
      </layers>
    </content>
    <content id="cellar" format="1" linked="" linked-layers="">
      <layers>
        <layer id="cellar-door" format="1" style="door-state"/>
        <layer id="cellar-lamp" format="1" style="no-such-state"/>
        <layer id="cellar-bare" format="1"/>
      </layers>
    </content>)" + contents + R"(
  </contents>
  <bindings>)" + bindings + R"(
  </bindings>
</scene>)";
        ASSERT_TRUE(ReadContentDocument(text, "bindings.xml", scene));
    }
};

// A chain of three: door-b leads to door-a, which leads to root. The root lists "door" twice and
// gives "lamp" an id that does not exist, while door-a has a different "door" and an "extra" that
// Recorder does not declare.
constexpr const char* kSharedRoot = R"(
    <binding id="root" format="1" class="game.scripts.Recorder">
      <parameter-tables>
        <parameters>
          <entry key="door" value="hall-door"/>
          <entry key="lamp" value="nothing"/>
          <entry key="door" value="cellar-door"/>
        </parameters>
      </parameter-tables>
    </binding>
    <binding id="door-a" format="1" parent="root" class="Recorder">
      <parameter-tables>
        <parameters><entry key="door" value="hall-lamp"/><entry key="extra" value="hall"/></parameters>
      </parameter-tables>
    </binding>
    <binding id="door-b" format="1" parent="door-a" class="Recorder"/>)";

TEST_F(LayerAndBindingTest, LayersReadTheirAlphaColourAndStyle) {
    Read(kSharedRoot);
    LayerElement& door = Element<LayerElement>("hall-door");
    EXPECT_FLOAT_EQ(door.GetAlpha(), 0.5f);
    // 0x80FF0040: the colour's own alpha byte gives way to color-alpha.
    const engine::Color color = door.GetColor();
    EXPECT_FLOAT_EQ(color.r, 1.0f);
    EXPECT_FLOAT_EQ(color.g, 0.0f);
    EXPECT_FLOAT_EQ(color.b, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(color.a, 0.25f);
    // The plain colour value keeps its own alpha byte, 0x80 = 128, while GetColor() above replaced
    // it by 0.25. The layer's alpha of 0.5 takes part in neither.
    EXPECT_FLOAT_EQ(door.GetColorValue().a, 128.0f / 255.0f);
    // A layer written without a colour reports NaN, which keeps it apart from a layer that is
    // really black.
    EXPECT_TRUE(std::isnan(Element<LayerElement>("hall-lamp").GetColorValue().r));

    EXPECT_EQ(door.GetStyle(), &Element<LayerStyle>("door-state"));
    EXPECT_EQ(door.GetStyleName(), "door");
    // The sum of the state's two offsets: 1;0;0 plus 0;2;0.5.
    const engine::Vector3 offset = door.GetStyleOffset();
    EXPECT_FLOAT_EQ(offset.x, 1.0f);
    EXPECT_FLOAT_EQ(offset.y, 2.0f);
    EXPECT_FLOAT_EQ(offset.z, 0.5f);
    EXPECT_TRUE(door.IsStyleFlagSet());
    EXPECT_FALSE(Element<LayerElement>("hall-lamp").IsStyleFlagSet());

    // The text joins the name of the content that holds the layer and the layer's own name; the
    // rectangle below is that content's bounds as well.
    EXPECT_EQ(door.ToString(), "hall/door-layer");
    EXPECT_EQ(door.GetReferenceRect(), RectD(0, 0, 2, 4));
    EXPECT_EQ(LayerElement::StripPrefix("layer-door"), "door");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(LayerAndBindingTest, AStyleThatNamesNothingIsANeutralStandByLoggedAtEveryCall) {
    Read(kSharedRoot);
    LayerElement& lost = Element<LayerElement>("cellar-lamp");
    LayerStyle* standBy = lost.GetStyle();
    ASSERT_NE(standBy, nullptr);
    EXPECT_FALSE(standBy->IsFlagSet());
    // Unlike the question put to the style itself just before, this one goes through the layer,
    // which looks up the style again and logs again.
    EXPECT_FALSE(lost.IsStyleFlagSet());
    EXPECT_EQ(lost.GetStyleOffset().sqrMagnitude(), 0.0f);
    // One line a call, and the reference's own once.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
    EXPECT_TRUE(log.Contains("the reference \"no-such-state\" names no element", engine::LogLevel::Error));

    // A layer written without a style is flagged and asks nothing.
    LayerElement& bare = Element<LayerElement>("cellar-bare");
    // The opposite of the answer for a style that cannot be found: with no style written the flag
    // counts as set, and the error count stays at 4.
    EXPECT_TRUE(bare.IsStyleFlagSet());
    EXPECT_EQ(bare.GetStyleName(), "");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
}

TEST_F(LayerAndBindingTest, LayersBoundToAVariableAreFoundInContentAndLayerOrder) {
    Read(kSharedRoot);
    auto* doorState = &Element<LayerStyle>("door-state");
    const std::vector<LayerElement*> hall = Element<SceneContentElement>("hall").GetLayersBoundTo(doorState);
    EXPECT_EQ(hall, (std::vector<LayerElement*>{&Element<LayerElement>("hall-door"),
                                                 &Element<LayerElement>("hall-shadow")}));
    // The scene gathers from all its contents, so cellar-door follows the two layers of hall.
    const std::vector<LayerElement*> all = scene.CollectReferenced(doorState);
    EXPECT_EQ(all, (std::vector<LayerElement*>{&Element<LayerElement>("hall-door"), &Element<LayerElement>("hall-shadow"),
                                                &Element<LayerElement>("cellar-door")}));

    // Two variables share the name "door": the first in document order is found.
    EXPECT_EQ(scene.FindLayerVariable("door"), doorState);
    EXPECT_EQ(scene.FindLayerVariable("attic"), nullptr);
    // The list keeps repeated names, one for each variable, in document order.
    EXPECT_EQ(scene.GetLayerVariableNames(), (std::vector<std::string>{"door", "door", "lamp"}));

    // Linked layers come before the content's own.
    const std::vector<LayerElement*> linked = Element<SceneContentElement>("hall").GetAllLinked();
    // One linked layer from cellar plus the three layers of hall.
    ASSERT_EQ(linked.size(), 4u);
    EXPECT_EQ(linked[0], &Element<LayerElement>("cellar-lamp"));
    EXPECT_EQ(linked[1], &Element<LayerElement>("hall-door"));
}

TEST_F(LayerAndBindingTest, BindingsLeadingToOneRootShareItsBehaviourBoundWithTheRootsParameters) {
    Read(kSharedRoot);
    auto& root = Element<ScriptBinding>("root");
    auto& doorA = Element<ScriptBinding>("door-a");
    auto& doorB = Element<ScriptBinding>("door-b");
    EXPECT_EQ(root.GetClassName(), "Recorder") << "only the last dot-separated part names the class";
    EXPECT_EQ(doorB.GetRoot(), &root);

    // Starts at the far end of the chain on purpose: the behaviour must belong to the root
    // whichever binding is asked first, and the calls that follow must find the same object.
    IContentBehaviour* behaviour = doorB.ResolveBehaviour();
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(doorA.ResolveBehaviour(), behaviour);
    EXPECT_EQ(root.ResolveBehaviour(), behaviour);
    EXPECT_EQ(Element<LayerElement>("hall-door").GetBehaviour(), behaviour);
    EXPECT_EQ(Recorder::made, 1);

    auto* recorder = dynamic_cast<Recorder*>(behaviour);
    ASSERT_NE(recorder, nullptr);
    // Bind comes before Reset, and each happens once, although the behaviour was asked for through
    // three bindings and a layer.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Bind", "Reset(none)"}));
    EXPECT_EQ(recorder->boundTo, &root);
    // The root's own parameters: a later entry of a name replaces the earlier,
    // and an id that finds nothing is bound as null.
    ASSERT_EQ(recorder->bound.Count(), 2);
    EXPECT_EQ(recorder->bound.At("door"), &Element<LayerElement>("cellar-door"));
    EXPECT_EQ(recorder->bound.At("lamp"), nullptr);

    // A binding's own parameter is its own, not the root's.
    EXPECT_EQ(doorA.GetParameter("door"), &Element<LayerElement>("hall-lamp"));
    EXPECT_EQ(doorA.GetParameter("lamp"), nullptr);
    // The resolved parameters are those the shared behaviour was bound with, so they come from the
    // root even when door-a is asked.
    EXPECT_EQ(doorA.GetResolvedParameters().At("door"), &Element<LayerElement>("cellar-door"));

    // Pruning keeps only what the behaviour declares.
    EXPECT_EQ(doorA.GetParameter("extra"), &Element<SceneContentElement>("hall"));
    // Recorder declares "door" and "lamp", so "extra" goes and "door" stays.
    doorA.PruneParameters();
    EXPECT_EQ(doorA.GetParameter("extra"), nullptr);
    EXPECT_NE(doorA.GetParameter("door"), nullptr);
}

TEST_F(LayerAndBindingTest, AClassThatCannotBeMadeYetIsTriedAgainAtTheNextCall) {
    Read(R"(<binding id="fragile" format="1" class="Fragile"/>)");
    auto& binding = Element<ScriptBinding>("fragile");
    // The constructor's exception does not reach the caller: the answer is null, nothing is
    // logged, and the failure is not remembered.
    EXPECT_EQ(binding.ResolveBehaviour(), nullptr);
    EXPECT_EQ(log.Count(), 0);
    Fragile::allowed = true;
    IContentBehaviour* behaviour = binding.ResolveBehaviour();
    ASSERT_NE(behaviour, nullptr);
    // Once made, the behaviour is kept; only failed attempts are repeated.
    EXPECT_EQ(binding.ResolveBehaviour(), behaviour);
}

TEST_F(LayerAndBindingTest, ParentBindingsInALoopStopWithOneLine) {
    Read(R"(<binding id="a" format="1" parent="b" class="Recorder"/>
            <binding id="b" format="1" parent="a" class="Recorder"/>
            <binding id="self" format="1" parent="self" class="Recorder"/>)");
    auto& a = Element<ScriptBinding>("a");
    // The walk goes from a to b, finds that b leads back to a, and stops at the last binding
    // reached, so b serves as the root.
    EXPECT_EQ(a.GetRoot(), &Element<ScriptBinding>("b"));
    EXPECT_NE(a.ResolveBehaviour(), nullptr);
    // Asks once more so that the count below proves the message is not repeated for each walk.
    a.ResolveBehaviour();
    EXPECT_EQ(log.Count(), 1);
    EXPECT_TRUE(log.Contains("lead back"));

    // Naming itself as parent is no loop: the binding stands for itself.
    auto& self = Element<ScriptBinding>("self");
    EXPECT_EQ(self.GetRoot(), &self);
    EXPECT_EQ(log.Count(), 1);
}

// A binding naming a class the game does not have reads as a binding with no
// behaviour, with one warning naming the line so that the misspelling is seen.
TEST_F(LayerAndBindingTest, ABindingWhoseClassTheGameDoesNotHaveReadsWithoutBehaviourAndOneWarning) {
    struct Case {
        const char* classText;
        bool known;
        const char* className;
    };
    // The class name is what follows the last dot, so "a.b.Recorder" gives "Recorder" and
    // "Recorder." gives an empty name.
    const Case cases[] = {
        {"Recorder", true, "Recorder"},
        {"a.b.Recorder", true, "Recorder"},
        {"Nobody", false, "Nobody"},
        {"Recorder.", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        // Each round reads a new binding under the same id "b", so the registry is emptied first,
        // and the log too, so that the counts are for one case.
        ContentElement::ClearRegistry();
        log.Clear();
        ScriptBinding binding;
        // The text begins with a line break, which puts the binding on the second line, the one
        // the expected warning names.
        const bool read = ReadContentDocument(std::string("\n<binding id=\"b\" format=\"1\" class=\"") + c.classText + "\"/>",
                                              "class.xml", binding);
        EXPECT_TRUE(read) << c.classText;
        EXPECT_EQ(ContentElement::FindById("b"), &binding) << c.classText;
        EXPECT_EQ(binding.GetClassName(), c.className) << c.classText;
        if (!c.known) {
            EXPECT_EQ(binding.ResolveBehaviour(), nullptr) << c.classText;
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << c.classText;
        }
        // The warning quotes a class name, so it is expected only where a name is left after the
        // last dot.
        if (!c.known && *c.className != 0) {
            EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << c.classText;
            EXPECT_TRUE(log.Contains("class.xml, line 2: Script binding \"b\": no behaviour class named",
                                     engine::LogLevel::Warning))
                << c.classText;
        }
    }
    // Without the attribute at all.
    ScriptBinding missing;
    // An empty class is accepted, as the last case showed, but a missing class attribute makes the
    // read fail.
    EXPECT_FALSE(ReadContentDocument(R"(<binding id="m" format="1"/>)", "class.xml", missing));
}

}  // namespace
}  // namespace game
