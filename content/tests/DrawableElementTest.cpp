/*
 * Checks how drawables are made from XML and what they answer about placement, effects, duration
 * and outline. Read goes through the factory, which picks a class by element name, and serves the
 * tests of the real kinds; ReadPlain fills a test class directly, since the base's answers are
 * best seen on a kind that overrides nothing but its name. Tests that depend on what stands above
 * a drawable read a scene content or panel first and attach the drawable with AddChild, because
 * those answers are looked up through the parents.
 */
#include "content/DrawableElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "content/AnimatedDrawable.h"
#include "content/ChildListReader.h"
#include "content/CompositeElement.h"
#include "content/ConditionElement.h"
#include "content/ContentError.h"
#include "content/EmbeddedNodeDrawable.h"
#include "content/FlipbookDrawable.h"
#include "content/LayerElement.h"
#include "content/LayeredImageElement.h"
#include "content/NodeDefinition.h"
#include "content/NodeStateDrawable.h"
#include "content/ReferenceDrawable.h"
#include "content/SceneContentElement.h"
#include "content/ScriptedDrawable.h"
#include "content/SequenceElement.h"
#include "content/SpriteListDrawable.h"
#include "content/SwitchDrawable.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/RegistryFixture.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::Vector2;
using testing::ReaderOn;

// The attributes every drawable must carry.
constexpr const char* kRequired = R"(format="1" alignment="None" draw-mode="Normal")";

// Without children the tag closes itself. The required attributes are always written, so extra
// must not repeat alignment, draw-mode or format: XML allows an attribute once per tag. Tests that
// leave one out or change it write their tag by hand.
std::string Element(const std::string& name, const std::string& id, const std::string& extra = "",
                    const std::string& children = "") {
    std::string text = "<" + name + " id=\"" + id + "\" " + kRequired + " " + extra;
    return children.empty() ? text + "/>" : text + ">" + children + "</" + name + ">";
}

// Gives null for an unknown element name as well as for a drawable that fails to read; the log
// tells the two apart.
std::shared_ptr<DrawableElement> Read(const std::string& text) {
    auto reader = ReaderOn(text);
    return DrawableElement::Create(reader);
}

// A drawable kind of the tests: counts how often its duration is computed.
class CountingDrawable : public DrawableElement {
public:
    std::string_view GetElementName() const override { return "counting"; }
    int ComputeDuration() override {
        // The count is what separates a stored duration from one computed again, as the returned
        // number would be the same.
        ++computed;
        return 1200;
    }
    int computed = 0;
};

// A drawable kind of the tests with the base's answers only, for the tests
// of what every kind shares.
class PlainDrawable : public DrawableElement {
public:
    std::string_view GetElementName() const override { return "plain"; }
};

// The factory does not know the name plain, so the object is made here and then told to read
// itself. The pointer is of the base type, which keeps the tests to the base's interface.
std::shared_ptr<DrawableElement> ReadPlain(const std::string& text) {
    auto reader = ReaderOn(text);
    auto drawable = std::make_shared<PlainDrawable>();
    if (!drawable->ReadElement(reader)) return nullptr;
    return drawable;
}

class DrawableElementTest : public testing::RegistryTest {};

TEST_F(DrawableElementTest, TheFactoryMakesEachKindByItsElementName) {
    struct Case {
        std::string_view name;
        const std::type_info& type;
        // The kind's own required attributes.
        std::string extra = "";
    };
    // The rows follow the order of KindNames(), which the loop compares by index, so a new kind
    // belongs at the same place in both. A kind's extra attributes are needed because a drawable
    // that lacks a required one is not made at all.
    const Case cases[] = {
        {"reference", typeid(ReferenceDrawable), R"(target="x" map-spaces="false" detached="false")"},
        {"sprite-list", typeid(SpriteListDrawable), R"(batched="true")"},
        {"layered-image", typeid(LayeredImageElement),
         R"(layer="x" layer-offset="0;0" layer-alpha="0.5" dark-backdrop="true")"},
        {"animation", typeid(AnimatedDrawable),
         R"(position-origin="First" rotation-origin="First" timing="Longest" snap-at-rest="false" correct-scale="false")"},
        {"sequence", typeid(SequenceElement), R"(mode="Series" option="false" frame-rate="12")"},
        {"embedded-panel", typeid(EmbeddedNodeDrawable), R"(panels="" standing="false" placeholder-states="")"},
        {"flipbook", typeid(FlipbookDrawable), R"(sheet="" frame-rate="12" looped="true" budget="2048" blur="0.3")"},
        {"switch", typeid(SwitchDrawable), R"(drawables="" mode="First")"},
        {"panel-state", typeid(NodeStateDrawable), R"(offsets="0;0")"},
        {"scripted", typeid(ScriptedDrawable), R"(binding="b")"},
        {"composite", typeid(CompositeElement), R"(first="x" second="y" third="z")"},
    };
    // Fixes the number of kinds, so one added to the factory without a row here is noticed. It is
    // an assertion that stops the test, since the loop indexes into the names.
    ASSERT_EQ(DrawableElement::KindNames().size(), 11u);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(DrawableElement::KindNames()[static_cast<std::size_t>(index++)], c.name) << "kind order";
        LogCapture log;
        auto drawable = Read(Element(std::string(c.name), "d-" + std::string(c.name), c.extra));
        ASSERT_NE(drawable, nullptr);
        // Applied to a reference to a polymorphic object, typeid gives the class that was really
        // made and not DrawableElement.
        const DrawableElement& made = *drawable;
        EXPECT_EQ(typeid(made), c.type);
        EXPECT_EQ(drawable->GetElementName(), c.name) << "the kind reads back under the same name";
        EXPECT_EQ(log.Count(), 0);
        EXPECT_EQ(ContentElement::FindById("d-" + std::string(c.name)), drawable.get());
    }
}

TEST_F(DrawableElementTest, AListLeavesOutUnknownAndFailedItemsAndReadsOn) {
    LogCapture log;
    auto reader = ReaderOn("<drawables>\n" + Element("sprite-list", "a", R"(batched="true")") + "\n<picture id=\"p\"><inner/></picture>\n" +
                           R"(<switch id="b" format="1" draw-mode="Normal"/>)" + "\n" +
                           Element("composite", "c", R"(first="x" second="y" third="z")") + "\n</drawables>");
    auto items = ChildListReader::ReadChildList<DrawableElement>(reader, DrawableElement::Factory());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->GetId(), "a");
    EXPECT_EQ(items[1]->GetId(), "c") << "the items after an unknown or failed one are still read";
    EXPECT_TRUE(log.Contains("line 3: Not a drawable element: picture")) << "the unknown name with its line";
}

TEST_F(DrawableElementTest, ANodeThatIsNotAnElementEndsTheProcess) {
    int code = -1;
    // The hook takes the place of ending the process, so the test can look at the exit code and at
    // the null that follows. It holds a reference to a local variable, so the previous hook has to
    // be put back before the test returns.
    auto previous = ChildListReader::SetExitHook([&](int c) { code = c; });
    auto reader = ReaderOn("<list>text</list>");
    // Moves from the list's start tag to the text inside it, the node that is no element.
    reader.Read();
    LogCapture log;
    EXPECT_EQ(DrawableElement::Create(reader), nullptr);
    ChildListReader::SetExitHook(previous);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(log.Count(), 1);
}

TEST_F(DrawableElementTest, AttributesAreReadIntoTheirFields) {
    auto d = ReadPlain(R"(<plain id="all" format="1" name="door" alignment="Vertical" draw-mode="Effect"
        visible="true" duration="800" rect="0.25;0;0.5;1" view-space="true"
        offset-units="0.1;0.2" offset-pixels="3;4" anchor="0.5;1" flip-x="true" flip-y="false"
        rotation="0.5" transform-source="elsewhere" ease="SineIn" non-blocking="true" tint="-16777216"
        tint-amount="0.25" effect-amount="0.5" effect-count="2" points="0;0|1;0|1;1"
        polygon-mode="Normalized" announce="true"/>)");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsVisible());
    EXPECT_EQ(d->GetDurationField(), 800);
    EXPECT_EQ(d->GetOwnRect().x, 0.25);
    EXPECT_EQ(d->GetOwnRect().width, 0.5);
    EXPECT_EQ(d->GetAlignment(), AlignmentMode::Vertical);
    // The mode is handed out as a number, and Effect is 2.
    EXPECT_EQ(d->GetDrawMode(), 2);
    EXPECT_TRUE(d->GetFlagA());
    EXPECT_EQ(d->GetOffsetUnits().y, 0.2f);
    EXPECT_EQ(d->GetOffsetPixels().x, 3.0f);
    EXPECT_EQ(d->GetAnchor().y, 1.0f);
    EXPECT_TRUE(d->GetFlipX());
    EXPECT_FALSE(d->GetFlipY());
    EXPECT_EQ(d->GetRotation(), 0.5);
    EXPECT_EQ(d->GetTransformSourceRef().GetId(), "elsewhere");
    // Curves are shared objects, so comparing addresses is enough to tell which one was chosen.
    EXPECT_EQ(&d->GetEasing(), &Ease::SineIn());
    EXPECT_TRUE(d->GetFlagB());
    // The tint is a signed 32-bit number with alpha in the top byte: -16777216 is FF000000 in
    // hexadecimal, so alpha is 255, read as 1.0, and red is 0.
    EXPECT_EQ(d->GetTintColor().r, 0.0f);
    EXPECT_EQ(d->GetTintColor().a, 1.0f);
    EXPECT_EQ(d->GetTint().a, 0.25f) << "the tint amount is the tint's alpha";
    EXPECT_EQ(d->GetEffectAmount(), 0.5f);
    EXPECT_EQ(d->GetEffectCount(), 2);
    ASSERT_TRUE(d->GetPoints().has_value());
    EXPECT_EQ(d->GetPoints()->size(), 3u);
    EXPECT_EQ(d->GetPolygonMode(), PolygonCoordinates::Normalized);
    EXPECT_TRUE(d->GetFlagC());
    EXPECT_NE(d->BuildPolygon(), nullptr) << "built while reading";
}

TEST_F(DrawableElementTest, DefaultsOfAnElementWithOnlyTheRequiredAttributes) {
    auto d = ReadPlain(Element("plain", "plain"));
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->IsVisible());
    EXPECT_TRUE(d->GetOwnRect().IsEmpty());
    // A vector or colour that was not given holds NaN, which sets it apart from a given 0. NaN is
    // not equal even to itself, so code that asks whether one is present has to use isnan and not
    // a comparison.
    EXPECT_TRUE(std::isnan(d->GetAnchor().x));
    EXPECT_TRUE(std::isnan(d->GetTintColor().g));
    EXPECT_EQ(&d->GetEasing(), &Ease::Linear());
    EXPECT_FALSE(d->GetPoints().has_value());
    EXPECT_EQ(d->GetCondition(), nullptr);
    EXPECT_EQ(d->BuildPolygon(), nullptr);
}

TEST_F(DrawableElementTest, MissingModesAndUnknownEasingsFailTheDrawable) {
    struct Case {
        const char* text;
        const char* why;
    };
    // These tags are written out because Element would supply the very attributes whose absence is
    // tested. Each row has a single fault, so the reason for the refusal is certain.
    const Case cases[] = {
        {R"(<switch id="s1" format="1" drawables="" mode="First" draw-mode="Normal"/>)", "no alignment"},
        {R"(<switch id="s2" format="1" drawables="" mode="First" alignment="Both"/>)", "no draw mode"},
        {R"(<switch id="s3" format="1" drawables="" mode="First" alignment="Both" draw-mode="Normal" ease="Bouncy"/>)", "no such curve"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(Read(c.text), nullptr) << c.why;
        EXPECT_GE(log.Count(), 1) << c.why;
    }
    LogCapture log;
    auto reader = ReaderOn(R"(<switch id="s4" format="1" drawables="" mode="First" alignment="Both" draw-mode="Normal" ease="Bouncy"/>)");
    // Read gives back nothing after a failure, so the object is made here to look at its state. A
    // failed drawable still has a usable curve, the linear one.
    SwitchDrawable failed;
    EXPECT_FALSE(failed.ReadElement(reader));
    EXPECT_EQ(&failed.GetEasing(), &Ease::Linear()) << "never a null curve";
    EXPECT_TRUE(log.Contains("Bouncy"));

    // Unlike an unknown curve, which costs one drawable and a message, an unknown enum name
    // throws, and the exception passes through the factory to the caller.
    EXPECT_THROW(Read(R"(<switch id="s5" format="1" drawables="" mode="First" alignment="Sideways" draw-mode="Normal"/>)"), ContentError)
        << "a name of no member stops the document";
}

TEST_F(DrawableElementTest, TheSingleConditionListGivesTheVisibilityCondition) {
    auto d = Read(Element("switch", "with", R"(drawables="" mode="First")",
                          R"(<when><condition id="c" format="1" negated="false" hovered="false" placement="Always"/></when>)"));
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->GetCondition(), nullptr);
    EXPECT_EQ(d->GetCondition()->GetId(), "c");
    EXPECT_EQ(d->GetCondition()->GetParent(), d.get());

    // An empty list is allowed and means no condition, and the comment beside it is ignored. Any
    // caller has to expect null from GetCondition().
    auto empty = Read(Element("switch", "without", R"(drawables="" mode="First")", "<when/><!-- nothing -->"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetCondition(), nullptr);

    LogCapture log;
    EXPECT_EQ(Read(Element("switch", "other", R"(drawables="" mode="First")", "<frames/>")), nullptr) << "another child is refused";
}

TEST_F(DrawableElementTest, DrawOffsetAndSnapOffset) {
    auto d = ReadPlain(Element("plain", "o", R"(anchor="0.5;0.5" offset-units="0;0" offset-pixels="10;-4")"));
    // In a view of 350 pixels the anchor 0.5 is 175. Adding the pixel offsets gives 175 + 10 = 185
    // and 175 - 4 = 171.
    EXPECT_EQ(d->GetDrawOffset(), Vector2(185, 171));
    auto units = ReadPlain(Element("plain", "u", R"(anchor="0.9999;0" offset-units="0.5;-0.1" offset-pixels="0;0")"));
    // The anchor gives 0.9999 * 350 = 349.965, cut to 349, and the unit offset adds 0.5 * 350 =
    // 175.
    EXPECT_EQ(units->GetDrawOffset().x, 349.0f + 175.0f) << "the anchor point is truncated";
    EXPECT_FLOAT_EQ(units->GetDrawOffset().y, -35.0f);
    auto absent = ReadPlain(Element("plain", "n", R"(anchor="0;0")"));
    // The missing offsets are NaN, and NaN passes through the sum, so a drawable without them has
    // no usable position.
    EXPECT_TRUE(std::isnan(absent->GetDrawOffset().x)) << "content must give all three vectors";

    struct Case {
        const char* alignment;
        Vector2 expected;
    };
    // Horizontal moves x alone, Vertical moves y alone, Both joins the two and None leaves zero.
    // In pixels, 175 is half a view and 350 a whole one.
    const Case cases[] = {
        {"Both", {-175, -350}}, {"Vertical", {0, -350}}, {"Horizontal", {-175, 0}}, {"None", {0, 0}}};
    for (const Case& c : cases) {
        auto s = ReadPlain(R"(<plain id="snap-)" + std::string(c.alignment) + R"(" format="1" draw-mode="Normal" alignment=")" +
                      c.alignment + "\"/>");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->SnapOffset(1.0f, 0.5f, 0.3f), c.expected) << c.alignment;
        EXPECT_EQ(s->HasAlignment(), std::string(c.alignment) != "None");
    }
}

TEST_F(DrawableElementTest, TheOutlineNeedsThreePointsAndNormalizedPointsAreTruncatedToPixels) {
    auto two = ReadPlain(Element("plain", "two", R"(points="0;0|1;1")"));
    // Too few points do not fail the drawable: the points stay readable and just the shape is
    // missing, so callers have to check for null.
    EXPECT_EQ(two->BuildPolygon(), nullptr);
    ASSERT_TRUE(two->GetPoints().has_value());

    auto pixels = ReadPlain(Element("plain", "px", R"(points="10.5;0|20;0|20;30")"));
    ASSERT_NE(pixels->BuildPolygon(), nullptr);
    EXPECT_EQ(pixels->BuildPolygon()->GetOutline()[0], Vector2(10.5f, 0)) << "used as they are";

    // Normalized points are scaled by the view's 350 pixels: 0.5 gives 175, 1 gives 350, and
    // 0.9999 gives 349.965, which is cut to 349. Points given in pixels, as above, keep their
    // fractions.
    auto normalized = ReadPlain(Element("plain", "n", R"(points="0.5;0.5|0.9999;0|0;1" polygon-mode="Normalized")"));
    const PolygonShape* shape = normalized->BuildPolygon();
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->GetOutline().size(), 3u);
    EXPECT_EQ(shape->GetOutline()[0], Vector2(175, 175));
    EXPECT_EQ(shape->GetOutline()[1], Vector2(349, 0)) << "truncated, not rounded";
    EXPECT_EQ(shape->GetOutline()[2], Vector2(0, 350));
    EXPECT_EQ(normalized->BuildPolygon(), shape) << "built once";
}

TEST_F(DrawableElementTest, EffectsAndTint) {
    struct Case {
        const char* extra;
        bool effects;
    };
    // The rows around 0.01 fix the limit for rotation: exactly 0.01 still counts as none, while
    // 0.0101 counts in either direction. A tint amount counts even when no tint colour is given.
    const Case cases[] = {
        {"", false},
        {R"(rotation="0.01")", false},
        {R"(rotation="0.0101")", true},
        {R"(rotation="-0.0101")", true},
        {R"(flip-y="true")", true},
        {R"(tint-amount="0.1")", true},
        {R"(effect-amount="0.1")", true},
        {R"(effect-count="1")", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        auto d = ReadPlain(Element("plain", "e" + std::to_string(n++), c.extra));
        EXPECT_EQ(d->HasEffects(), c.effects) << c.extra;
    }
}

TEST_F(DrawableElementTest, RectanglesFallBackOnTheSceneContentAbove) {
    auto lone = ReadPlain(Element("plain", "lone"));
    // The argument decides whether a missing rectangle may be replaced. With true and no scene
    // content above, the whole unit square is used; with false the empty rectangle comes back as
    // it is.
    EXPECT_EQ(lone->GetRect(true), RectD::Unit);
    EXPECT_TRUE(lone->GetRect(false).IsEmpty());
    // The unit square scaled by the view's 350 pixels, so the same fallback applies here.
    EXPECT_EQ(lone->GetNormalizedRect(), RectD(0, 0, 350, 350));

    auto content = std::make_shared<SceneContentElement>();
    auto reader = ReaderOn(R"(<content id="room" format="1" linked="" linked-layers="" bounds="0.1;0.2;0.5;0.25"/>)");
    ASSERT_TRUE(content->ReadElement(reader));
    auto inside = ReadPlain(Element("plain", "inside"));
    content->AddChild(inside);
    // AddChild has given the drawable a parent, so the fallback is now the content's reference
    // rectangle and no longer the unit square.
    EXPECT_EQ(inside->GetRect(true), content->GetReferenceRect());
    EXPECT_TRUE(inside->GetRect(false).IsEmpty());

    auto own = ReadPlain(Element("plain", "own", R"(rect="0.5;0;0.5;0.5")"));
    content->AddChild(own);
    // A rectangle of its own wins over the content's bounds and is not placed inside them. In
    // pixels, 0.5 becomes 0.5 * 350 = 175.
    EXPECT_EQ(own->GetRect(true), RectD(0.5, 0, 0.5, 0.5));
    EXPECT_EQ(own->GetNormalizedRect(), RectD(175, 0, 175, 175));
    EXPECT_EQ(own->GetPixelSize(), Vector2(175, 175));
}

TEST_F(DrawableElementTest, TheTransformSourceIsTheOwnOrTheNearestContentsOrNone) {
    auto lone = ReadPlain(Element("plain", "lone"));
    EXPECT_EQ(lone->GetTransformSource(), nullptr);
    // Without a source there are no bounds to work from, and this throws instead of giving an
    // empty rectangle. Callers that cannot be sure of a content above should ask
    // GetTransformSource() first.
    EXPECT_THROW(lone->GetTransformRect(false), std::logic_error);

    auto content = std::make_shared<SceneContentElement>();
    auto reader = ReaderOn(R"(<content id="room" format="1" linked="" linked-layers=""/>)");
    ASSERT_TRUE(content->ReadElement(reader));
    auto inside = ReadPlain(Element("plain", "inside", R"(rect="0;0;0.5;0.5")"));
    content->AddChild(inside);
    ITransformSource* source = inside->GetTransformSource();
    // Compares addresses: the drawable has to use the content's own source object, so that a later
    // change to it is seen by both.
    EXPECT_EQ(source, &SceneContentElement::GetTransformSource(content.get()));
    const RectD bounds = source->GetBounds();
    EXPECT_EQ(inside->GetTransformRect(false), bounds);
    // With true the drawable's own rectangle is taken as a part of the source's bounds, here its
    // first half in both directions; with false the bounds are returned whole.
    EXPECT_EQ(inside->GetTransformRect(true), bounds.LerpRect(RectD(0, 0, 0.5, 0.5)));
}

TEST_F(DrawableElementTest, ALayerReadsItsDrawablesThroughTheFactory) {
    auto content = std::make_shared<SceneContentElement>();
    LogCapture log;
    auto reader = ReaderOn(R"(<content id="room" format="1" linked="" linked-layers="">
      <layers>
        <layer id="front" format="1">
          <drawables>
            <sprite-list id="a" format="1" alignment="None" draw-mode="Normal" batched="true"/>
            <picture id="p"/>
            <switch id="b" format="1" alignment="None" draw-mode="Normal" drawables="" mode="First"/>
          </drawables>
        </layer>
      </layers>
    </content>)");
    ASSERT_TRUE(content->ReadElement(reader));
    ASSERT_EQ(content->GetLayers().size(), 1u);
    const LayerElement& layer = *content->GetLayers()[0];
    ASSERT_EQ(layer.GetDrawables().size(), 2u) << "the unknown item is left out";
    EXPECT_EQ(layer.GetDrawables()[1]->GetId(), "b");
    // The parent is the layer and not the content, so the rectangle lookup at the end of this test
    // has to climb more than one step to reach the content.
    EXPECT_EQ(layer.GetDrawables()[0]->GetParent(), &layer);
    EXPECT_TRUE(log.Contains("picture"));
    EXPECT_TRUE(layer.GetFrames().empty()) << "these kinds use no frames of their own";
    EXPECT_TRUE(content->GetFrames().empty());
    EXPECT_EQ(layer.GetDrawables()[0]->GetRect(true), RectD::Unit) << "the content's reference rect";
}

TEST_F(DrawableElementTest, TheDurationIsComputedOnceAndThenReadFromTheField) {
    CountingDrawable d;
    EXPECT_EQ(d.GetDuration(), 1200);
    EXPECT_EQ(d.GetDuration(), 1200);
    EXPECT_EQ(d.computed, 1);
    // A value that is set replaces the stored one, and the count stays at 1 because nothing has to
    // be computed again.
    d.SetDuration(300);
    EXPECT_EQ(d.GetDuration(), 300);
    EXPECT_EQ(d.computed, 1);
}

TEST_F(DrawableElementTest, BaseAnswersOfTheVirtualQueries) {
    auto d = ReadPlain(R"(<plain id="base" format="1" alignment="Both" draw-mode="Sprite" duration="450"/>)");
    ASSERT_NE(d, nullptr);
    DrawableElement& base = *d;
    EXPECT_EQ(base.GetComposeMode(), 3);
    EXPECT_FALSE(base.IsTimed());
    EXPECT_TRUE(base.IsStatic());
    EXPECT_EQ(base.GetDuration(), 450);
    EXPECT_EQ(base.GetAnimatedOffset(0.5f), Vector2(0, 0));
    EXPECT_TRUE(base.GetFrames().empty());
    DrawableElement::LeafList leaves(4);
    // A drawable that is no group adds itself to the list it is given. The same list is returned,
    // so no copy is made and calls can be chained.
    EXPECT_EQ(&base.GatherLeaves(leaves), &leaves);
    ASSERT_EQ(leaves.Count(), 1);
    EXPECT_EQ(leaves.Get(0), &base);
}

TEST_F(DrawableElementTest, PanelFlagAndViewObject) {
    auto definition = std::make_shared<NodeDefinition>();
    // The first panel is animated with flag-b off and the second the reverse, so the two answers
    // show that flag-b decides and animated plays no part.
    auto reader = ReaderOn(R"(<panel id="p" format="1" content="x" animated="true" flag-b="false"/>)");
    ASSERT_TRUE(definition->ReadElement(reader));
    auto d = ReadPlain(Element("plain", "flagged"));
    EXPECT_FALSE(d->IsNodeFlagSet()) << "no panel above";
    definition->AddChild(d);
    EXPECT_FALSE(d->IsNodeFlagSet());
    auto other = std::make_shared<NodeDefinition>();
    auto reader2 = ReaderOn(R"(<panel id="q" format="1" content="x" animated="false" flag-b="true"/>)");
    ASSERT_TRUE(other->ReadElement(reader2));
    auto e = ReadPlain(Element("plain", "flagged-too"));
    other->AddChild(e);
    EXPECT_TRUE(e->IsNodeFlagSet()) << "the second flag";

    engine::Player::Reset();
    d->SetViewActive(false);  // no view object: nothing happens
    engine::GameObject* view = engine::GameObject::Create("view");
    d->SetViewObject(view);
    d->SetViewActive(false);
    EXPECT_FALSE(view->activeSelf());
    // The drawable still refers to the view at this point, so the next call has to notice that the
    // object is gone.
    engine::Object::DestroyImmediate(view);
    d->SetViewActive(true);  // destroyed: nothing happens
    engine::Player::Reset();
}

}  // namespace
}  // namespace game
