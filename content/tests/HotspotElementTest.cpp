/*
 * Checks hotspots read from scene XML: their fields and sound targets, the touch and marker areas
 * worked out from them, the moves they build between contents, and the timed indicator pulse. The
 * fixture reads two small scenes into the shared element registry, where tests look elements up by
 * id and compare addresses. The reading tests instead parse one hotspot from a string and clear
 * the registry themselves. A move is driven either by Apply with a share of the way, or by Start
 * and then Update with clock values, and its outcome is read from the transform record.
 */
#include "content/HotspotElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/ContentDocument.h"
#include "content/SceneContentElement.h"
#include "content/SceneDefinition.h"
#include "content/TransformElement.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/RegistryFixture.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Time.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::Vector3;

// Non-fatal checks, so one wrong side does not hide the others. The text in what names the table
// row, since a failure is reported at these lines and not in the calling loop.
void ExpectRect(const RectD& actual, const RectD& expected, const std::string& what) {
    EXPECT_DOUBLE_EQ(actual.x, expected.x) << what;
    EXPECT_DOUBLE_EQ(actual.y, expected.y) << what;
    EXPECT_DOUBLE_EQ(actual.width, expected.width) << what;
    EXPECT_DOUBLE_EQ(actual.height, expected.height) << what;
}

// The fatal check on validity leaves only this helper, before a position is taken from an invalid
// matrix; the calling test carries on. Only the translation is compared, and its z must stay 0, so
// a change in rotation or scale would pass unnoticed here.
void ExpectOrigin(const ViewMatrix& matrix, float x, float y, const std::string& what) {
    ASSERT_TRUE(matrix.IsValid()) << what;
    const Vector3 origin = matrix.Position();
    EXPECT_FLOAT_EQ(origin.x, x) << what;
    EXPECT_FLOAT_EQ(origin.y, y) << what;
    EXPECT_FLOAT_EQ(origin.z, 0.0f) << what;
}

// hall sits at (10, 20) over (0, 0, 2, 1), kitchen at (30, -10) over
// (1, 1, 4, 2); half-way blends from the hall to the kitchen.
constexpr const char* kHouse = R"(<scene id="house" format="1">
  <contents>
    <content id="hall" format="1" linked="" linked-layers="">
      <transform><matrix id="hall-t" format="1" values="1;0;0;10; 0;1;0;20; 0;0;1;0; 0;0;0;1"
                         rect="0;0;2;1" offset="0;0;0" vector="0;0;0"/></transform>
      <hotspots>
        <hotspot id="door" format="1" kind="Tap" mode="TopLeft" rect="0.2;0.4;0.1;0.3" pivot="0.25;0.75"
                 size-factor="0.5" target="kitchen" duration="120" ease="Linear" first-text="open"
                 curve-start="0" reversed="false">
          <!-- to the kitchen, straight, while the kitchen shows -->
          <when><condition id="door-when" format="1" target="kitchen" negated="false" hovered="false"
                           placement="OnBoard"/></when>
          <sound-targets>
            <target-sound id="door-creak" format="1" channel="door" first-value="1" second-value="0.5"/>
            <target-sound id="door-bell" format="1" channel="bell" target="kitchen" first-value="2" second-value="0"/>
            <target-sound id="door-slam" format="1" channel="door" first-value="3" second-value="0.25"/>
          </sound-targets>
        </hotspot>
        <hotspot id="window" format="1" kind="5" mode="BottomRight" rect="0.5;0.5;0.2;0.2" target="kitchen"
                 duration="800" ease="SineIn" curve-start="1" reversed="true">
          <!-- to the kitchen along a curve, run backwards from key 1 -->
          <motion><keyframes><key time="0" value="9;9;9"/><key time="1" value="1;2;0"/>
                             <key time="3" value="5;2;0"/></keyframes></motion>
          <motion/>
        </hotspot>
        <hotspot id="ladder" format="1" kind="Tap" mode="TopCentre" rect="0;0;1;1" target="kitchen"
                 duration="800" ease="SineIn" curve-start="1" reversed="false">
          <!-- the same curve forwards -->
          <motion><keyframes><key time="0" value="9;9;9"/><key time="1" value="1;2;0"/>
                             <key time="3" value="5;2;0"/></keyframes></motion>
        </hotspot>
        <hotspot id="trapdoor" format="1" kind="EnterMarker" mode="TopCentre" rect="0;0;1;1"
                 target="cellar-deep" duration="800" ease="Linear" curve-start="0" reversed="false"/>
        <hotspot id="pantry" format="1" kind="EnterMarker" mode="TopCentre" rect="0;0;1;1"
                 target="cellar-deep" path-source="kitchen" duration="800" ease="Linear" curve-start="0"
                 reversed="false"/>
        <hotspot id="shortcut" format="1" kind="Tap" mode="TopCentre" rect="0;0;1;1" target="cellar-deep"
                 path-target="half-way" source-transform="kitchen-t" target-transform="hall-t"
                 duration="800" ease="Linear" curve-start="0" reversed="false"/>
      </hotspots>
    </content>
    <content id="kitchen" format="1" linked="" linked-layers="">
      <transform><matrix id="kitchen-t" format="1" values="1;0;0;30; 0;1;0;-10; 0;0;1;0; 0;0;0;1"
                         rect="1;1;4;2" offset="0;0;0" vector="0;0;0"/></transform>
    </content>
    <content id="half-way" format="1" linked="" linked-layers="">
      <transform><blend id="half-way-t" format="1" from="hall" to="kitchen" factor="0.5"/></transform>
    </content>
  </contents>
</scene>)";

// A second scene below the house: cellar-top is placed against the hall,
// cellar-stairs against the kitchen.
constexpr const char* kCellar = R"(<scene id="cellar" format="1">
  <contents>
    <content id="cellar-top" format="1" linked="" linked-layers="" transform-parent="hall"/>
    <content id="cellar-stairs" format="1" linked="" linked-layers="" transform-parent="kitchen"/>
    <content id="cellar-deep" format="1" linked="" linked-layers="">
      <hotspots>
        <hotspot id="up" format="1" kind="Tap" mode="TopCentre" rect="0;0;1;1" target="hall"
                 duration="800" ease="Linear" curve-start="0" reversed="false"/>
        <hotspot id="up-half" format="1" kind="Tap" mode="TopCentre" rect="0;0;1;1" target="half-way"
                 duration="800" ease="Linear" curve-start="0" reversed="false"/>
      </hotspots>
    </content>
  </contents>
</scene>)";

class HotspotElementTest : public testing::RegistryTest {
protected:
    SceneDefinition house;
    SceneDefinition cellar;

    // The base set-up runs before any element is read. The house names cellar-deep while the
    // cellar has not been read yet, and the log must still be empty after both reads, so a
    // reference to a later scene is no error at load time. A failed fatal check here keeps the
    // test body from running.
    void SetUp() override {
        RegistryTest::SetUp();
        LogCapture log;
        ASSERT_TRUE(ReadContentDocument(kHouse, "house.xml", house));
        ASSERT_TRUE(ReadContentDocument(kCellar, "cellar.xml", cellar));
        EXPECT_EQ(log.Count(), 0) << (log.Count() > 0 ? log.Lines()[0].text : "");
    }

    template <class T = HotspotElement>
    static T& Find(const char* id) {
        // A missing id and an element of another type both end as a null pointer, because
        // dynamic_cast passes null through. Throwing lets the function return a reference, and the
        // test framework reports the exception as a failure of the running test.
        auto* element = dynamic_cast<T*>(ContentElement::FindById(id));
        if (element == nullptr) throw std::runtime_error(std::string("no element ") + id);
        return *element;
    }
};

// A hotspot read alone, on line 2 of its document, with the attributes
// given.
std::unique_ptr<HotspotElement> ReadHotspot(const std::string& attributes, bool& ok,
                                            const std::string& children = "") {
    // The element is returned even when reading fails, with the result in ok, so a test can look
    // at what a refused hotspot still holds. The leading line break puts the hotspot on the second
    // line of the XML, which the expected log texts count on.
    auto hotspot = std::make_unique<HotspotElement>();
    engine::XmlReader reader = testing::ReaderOn("\n<hotspot id=\"h\" format=\"1\" " + attributes +
                                                 (children.empty() ? "/>" : ">" + children + "</hotspot>"));
    ok = hotspot->ReadElement(reader);
    return hotspot;
}

// Several tests cut or replace parts of this text by exact spelling and length, so it can't be
// reworded alone. The kind must stay first because one test replaces it at position 0, and the
// replaced lengths 13 and 14 are those of the ease and duration attributes with their quotes.
constexpr const char* kRequired =
    "kind=\"Tap\" mode=\"TopCentre\" rect=\"0;0;100;40\" target=\"t\" duration=\"800\" ease=\"Linear\" "
    "curve-start=\"0\" reversed=\"false\"";

TEST_F(HotspotElementTest, AContentReadsItsHotspotsWithTheirFieldsConditionAndSoundTargets) {
    auto& hall = Find<SceneContentElement>("hall");
    // The list keeps document order, so the first and last ids together with the size pin down
    // both ends of it.
    ASSERT_EQ(hall.GetListF().size(), 6u);
    EXPECT_EQ(hall.GetListF()[0]->GetId(), "door");
    EXPECT_EQ(hall.GetListF()[5]->GetId(), "shortcut");
    for (const auto& hotspot : hall.GetListF()) {
        EXPECT_EQ(hotspot->GetParent(), &hall) << hotspot->GetId();
        EXPECT_EQ(hotspot->GetContentAncestor(), &hall) << hotspot->GetId();
    }

    const HotspotElement& door = Find("door");
    EXPECT_EQ(door.GetKind(), static_cast<int>(HotspotKind::Tap));
    EXPECT_EQ(door.GetMode(), static_cast<int>(HotspotMode::TopLeft));
    ExpectRect(door.GetRect(), RectD(0.2, 0.4, 0.1, 0.3), "rect");
    EXPECT_EQ(door.GetPivot(), engine::Vector2(0.25f, 0.75f));
    EXPECT_FLOAT_EQ(door.GetSizeFactor(), 0.5f);
    // Comparing addresses proves that the reference leads to the registered element itself, not to
    // a copy or another element with equal fields.
    EXPECT_EQ(door.GetPrimaryRef(), &Find<SceneContentElement>("kitchen"));
    EXPECT_EQ(door.GetDuration(), 120);
    EXPECT_EQ(&door.GetEasing(), &Ease::Linear());
    EXPECT_EQ(door.GetFirstText(), std::optional<std::string>("open"));
    // A text that was not written is an empty optional, which stays distinct from a text written
    // as an empty string.
    EXPECT_EQ(door.GetSecondText(), std::nullopt);
    EXPECT_EQ(door.GetMotionCurve(), nullptr);
    EXPECT_EQ(door.GetSourceTransform(), nullptr);
    EXPECT_EQ(door.GetPathSource(), nullptr);

    // The condition is a child of the hotspot.
    ASSERT_NE(door.GetCondition(), nullptr);
    EXPECT_EQ(door.GetCondition()->GetId(), "door-when");
    EXPECT_EQ(door.GetCondition()->GetParent(), &door);

    // Filed by key, a later target replacing an earlier; each one a child.
    const HotspotElement::SoundTargets* sounds = door.GetSoundTargets();
    ASSERT_NE(sounds, nullptr);
    // Three sound targets were read but two channels are in use: door-slam replaces door-creak
    // under "door". The replaced one stays a child, which gives 1 condition + 3 sound targets = 4
    // children further down.
    ASSERT_EQ(sounds->Count(), 2);
    EXPECT_EQ(sounds->At("door")->GetId(), "door-slam");
    EXPECT_FLOAT_EQ(sounds->At("door")->GetFirstValue(), 3.0f);
    EXPECT_FLOAT_EQ(sounds->At("door")->GetSecondValue(), 0.25f);
    EXPECT_EQ(sounds->At("bell")->GetTarget(), &Find<SceneContentElement>("kitchen"));
    EXPECT_EQ(sounds->At("door")->GetParent(), &door);
    EXPECT_EQ(door.GetChildren().size(), 4u) << "the condition and all three sound targets";

    // A number names a kind no member names; no pivot gives the centre; the
    // first motion list makes the curve, its keys as written, and an empty
    // one after it changes nothing.
    const HotspotElement& window = Find("window");
    EXPECT_EQ(window.GetKind(), 5);
    EXPECT_EQ(window.GetPivot(), engine::Vector2(0.5f, 0.5f));
    EXPECT_EQ(window.GetSoundTargets(), nullptr);
    EXPECT_EQ(window.GetCondition(), nullptr);
    ASSERT_NE(window.GetMotionCurve(), nullptr);
    // The keys keep their written times 0, 1 and 3 instead of being scaled to the range 0 to 1.
    // The moves rely on this, as curve-start and the length of a curved move are both measured in
    // these times.
    EXPECT_EQ(window.GetMotionCurve()->Keys(), (std::vector<double>{0.0, 1.0, 3.0}));
    EXPECT_FALSE(window.GetMotionCurve()->NormalizeKeys());

    // Three optional references at once: the two transforms are looked up as transform elements
    // and path-target as a content, each by its own id.
    const HotspotElement& shortcut = Find("shortcut");
    EXPECT_EQ(shortcut.GetSourceTransform(), &Find<TransformElement>("kitchen-t"));
    EXPECT_EQ(shortcut.GetTargetTransform(), &Find<TransformElement>("hall-t"));
    EXPECT_EQ(shortcut.GetPathTarget(), &Find<SceneContentElement>("half-way"));
    EXPECT_TRUE(house.Validate());
}

// Each round removes one attribute from a text that is otherwise complete, so the failure can only
// come from the missing one. The flag starts as true and must be turned to false by the read.
TEST(HotspotReadingTest, EachRequiredAttributeFailsTheHotspotWithItsLine) {
    const char* required[] = {"kind", "mode", "rect", "target", "duration", "ease", "curve-start", "reversed"};
    for (const char* name : required) {
        std::string attributes = kRequired;
        const std::size_t at = attributes.find(std::string(name) + "=\"");
        ASSERT_NE(at, std::string::npos) << name;
        // The inner search finds the opening quote and the outer one the closing quote, and the
        // final + 1 takes that quote along. For the kind attribute at position 0 the quotes are at
        // 5 and 9, so 9 + 1 - 0 = 10 characters go.
        attributes.erase(at, attributes.find('"', attributes.find('"', at) + 1) + 1 - at);
        LogCapture log;
        bool ok = true;
        ReadHotspot(attributes, ok);
        EXPECT_FALSE(ok) << "without " << name;
        EXPECT_TRUE(log.Contains("line 2: Missing or invalid attributes")) << "without " << name;
    }
    // Everything optional may be left out.
    LogCapture log;
    bool ok = false;
    auto hotspot = ReadHotspot(kRequired, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(log.Count(), 0);
    // This test has no fixture to tidy up after it, so it clears the shared registry before the
    // next test reads the same id "h".
    ContentElement::ClearRegistry();
}

TEST(HotspotReadingTest, AnEasingNameOfNoCurveFailsTheHotspotAndLeavesACurve) {
    std::string attributes = kRequired;
    // Exactly the 13 characters of the ease attribute are replaced, so the blank before the next
    // attribute survives and the XML stays well formed.
    attributes.replace(attributes.find("ease=\"Linear\""), 13, "ease=\"Bouncy\"");
    LogCapture log;
    bool ok = true;
    auto hotspot = ReadHotspot(attributes, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.Contains("hotspot \"h\": no easing curve is named \"Bouncy\""));
    EXPECT_TRUE(log.Contains("line 2: Missing or invalid attributes"));
    // The move is built all the same and can run: it eases along a curve.
    EXPECT_EQ(&hotspot->GetEasing(), &Ease::SineInOut());
    EXPECT_FLOAT_EQ(hotspot->GetPath().Ease(0.5f), Ease::SineInOut().Evaluate(0.5f));
    ContentElement::ClearRegistry();
}

TEST(HotspotReadingTest, OnlyItsListsAndCommentsAreAcceptedAsChildren) {
    struct Case {
        const char* children;
        const char* logged;
    };
    const Case cases[] = {
        {"\n<camera/>", "line 3: Child refused"},
        {"text", "Unexpected node in hotspot: Text"},
        {"\n<sound-targets>\n<target-sound id=\"s\" format=\"1\" first-value=\"1\" second-value=\"2\"/>\n"
         "</sound-targets>",
         "line 4: Missing or invalid attributes"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each row keeps a message logged by an earlier row from satisfying
        // this one.
        LogCapture log;
        bool ok = true;
        auto hotspot = ReadHotspot(kRequired, ok, c.children);
        EXPECT_TRUE(log.Contains(c.logged)) << c.children;
        ContentElement::ClearRegistry();
    }
    // A sound target without its key is left out of an otherwise good list.
    LogCapture log;
    bool ok = false;
    auto hotspot =
        ReadHotspot(kRequired, ok,
                    "<sound-targets><target-sound id=\"s\" format=\"1\" first-value=\"1\" second-value=\"2\"/>"
                    "<target-sound id=\"k\" format=\"1\" channel=\"c\" first-value=\"1\" second-value=\"2\"/>"
                    "</sound-targets><!-- done -->");
    EXPECT_TRUE(ok);
    ASSERT_NE(hotspot->GetSoundTargets(), nullptr);
    EXPECT_EQ(hotspot->GetSoundTargets()->Count(), 1);
    EXPECT_TRUE(log.Contains("line 2: A list item could not be read"));
    ContentElement::ClearRegistry();
}

TEST(HotspotReadingTest, TouchAreasMarkerRectsKindsAndDurations) {
    struct TouchCase {
        const char* extra;
        RectD expected;
    };
    // A 100 x 40 rect: a side of 40 about the centre, wherever the pivot is,
    // until a size factor moves it onto the pivot point and scales it.
    const TouchCase touches[] = {
        {"", RectD(30, 0, 40, 40)},
        {"pivot=\"0.1;0.9\"", RectD(30, 0, 40, 40)},
        {"pivot=\"0.25;0.75\" size-factor=\"0.5\"", RectD(5, 10, 40, 40)},
        {"size-factor=\"1\"", RectD(10, -20, 80, 80)},
    };
    for (const TouchCase& c : touches) {
        bool ok = false;
        auto hotspot = ReadHotspot(std::string(kRequired) + " " + c.extra, ok);
        ASSERT_TRUE(ok) << c.extra;
        // Without a size factor the side is the height of 40, centred on (50, 20), so x = 50 - 20
        // = 30 and y = 0. With a factor the side is 2 * 40 * factor about the pivot point: pivot
        // (0.25, 0.75) lies at (25, 30), and factor 0.5 gives a side of 40 from (5, 10). Factor 1
        // doubles the side to 80, so y becomes negative; the area isn't clipped to the rect.
        ExpectRect(hotspot->GetTouchArea(), c.expected, c.extra);
        ContentElement::ClearRegistry();
    }

    struct KindCase {
        int kind;
        bool marker;
        bool squareMarker;
    };
    // Being a marker kind and having a square marker rect are separate answers. Kinds 9 and -1 are
    // read without failure and count as markers, yet keep the hotspot's own rect; 2, 4 and 6 get
    // the small square at the origin in place of it.
    const KindCase kinds[] = {{0, false, false}, {1, false, false}, {2, true, true}, {4, true, true},
                              {6, true, true},   {7, false, false}, {9, true, false}, {-1, true, false}};
    const double side = 40.0 / 350.0;
    for (const KindCase& c : kinds) {
        std::string attributes = kRequired;
        attributes.replace(0, std::string("kind=\"Tap\"").size(), "kind=\"" + std::to_string(c.kind) + "\"");
        bool ok = false;
        auto hotspot = ReadHotspot(attributes, ok);
        ASSERT_TRUE(ok) << c.kind;
        EXPECT_EQ(hotspot->IsMarkerKind(), c.marker) << c.kind;
        ExpectRect(hotspot->GetMarkerRect(), c.squareMarker ? RectD(0, 0, side, side) : RectD(0, 0, 100, 40),
                   "marker rect of kind " + std::to_string(c.kind));
        ContentElement::ClearRegistry();
    }

    struct DurationCase {
        int ms;
        int percent;
    };
    // The percentage is ms * 100 / 120 with the fraction dropped: 800 gives 666.67 and so 666, and
    // 1 gives 0.83 and so 0. A negative duration is not raised to zero; -120 gives -100.
    for (const DurationCase& c : {DurationCase{800, 666}, DurationCase{120, 100}, DurationCase{1, 0},
                                  DurationCase{0, 0}, DurationCase{-120, -100}}) {
        std::string attributes = kRequired;
        attributes.replace(attributes.find("duration=\"800\""), 14, "duration=\"" + std::to_string(c.ms) + "\"");
        bool ok = false;
        auto hotspot = ReadHotspot(attributes, ok);
        EXPECT_EQ(hotspot->GetDurationPercent(), c.percent) << c.ms;
        ContentElement::ClearRegistry();
    }
}

TEST_F(HotspotElementTest, TheMoveGoesFromTheOwnContentToTheTargetThroughTheBlendsBetween) {
    // The reference stays good across calls because GetPath hands back the same move each time, so
    // a move started through one call can be updated through another.
    HotspotMoveTween& move = Find("door").GetPath();
    EXPECT_EQ(&Find("door").GetPath(), &move) << "built once";
    EXPECT_EQ(move.GetSource(), &Find<SceneContentElement>("hall"));
    EXPECT_EQ(move.GetTarget(), &Find<SceneContentElement>("kitchen"));
    // The move lasts the duration percentage, not the attribute itself: 120 * 100 / 120 = 100.
    EXPECT_EQ(move.Duration(), 100);
    // The half-way content belongs to the route because its transform blends from the hall to the
    // kitchen, the two ends of this move.
    EXPECT_EQ(move.GetPath(), (HotspotMoveTween::Path{&Find<SceneContentElement>("hall"),
                                                      &Find<SceneContentElement>("half-way"),
                                                      &Find<SceneContentElement>("kitchen")}));
    // With a curve the move lasts the curve's last key, whatever the duration.
    EXPECT_EQ(Find("window").GetPath().Duration(), 3000);
    EXPECT_NE(Find("window").GetPath().GetCurve(), nullptr);

    // The transforms given replace the ends' own.
    HotspotMoveTween& shortcut = Find("shortcut").GetPath();
    // The path-target takes the place of the hotspot's target, cellar-deep, so both ends lie in
    // the house.
    EXPECT_EQ(shortcut.GetTarget(), &Find<SceneContentElement>("half-way"));
    EXPECT_EQ(shortcut.GetSourceTransform(), &Find<TransformElement>("kitchen-t"));
    EXPECT_EQ(shortcut.GetTargetTransform(), &Find<TransformElement>("hall-t"));

    // Without ends, the preset path; ends without their own transform move
    // by the root default.
    HotspotMoveTween loose;
    EXPECT_EQ(loose.GetSourceTransform(), nullptr);
    // The preset path is still returned when only the target is set, as the source is missing.
    // Once the source is cellar-top, which has no transform element of its own, its transform is
    // the root default, even though that content names the hall as its transform parent.
    loose.SetPresetPath({&Find<SceneContentElement>("kitchen")});
    loose.SetTarget(&Find<SceneContentElement>("hall"));
    EXPECT_EQ(loose.GetPath(), HotspotMoveTween::Path{&Find<SceneContentElement>("kitchen")});
    loose.SetSource(&Find<SceneContentElement>("cellar-top"));
    EXPECT_EQ(loose.GetSourceTransform(), &ContentRootDefaults::Root());
}

TEST_F(HotspotElementTest, AMoveIntoAnotherSceneGoesThroughTheContentPlacedAgainstItsEnd) {
    struct Case {
        const char* hotspot;
        const char* source;
        const char* target;
    };
    // The trapdoor starts in the hall, and cellar-top is placed against the hall, so it becomes
    // the source. The pantry starts from its path-source, the kitchen, and so gets cellar-stairs.
    // On the way back, "up" aims at the hall and ends at cellar-top, while nothing in the cellar
    // is placed against half-way, so "up-half" keeps its target.
    const Case cases[] = {
        // Entering: the source becomes the other scene's content placed
        // against it.
        {"trapdoor", "cellar-top", "cellar-deep"},
        {"pantry", "cellar-stairs", "cellar-deep"},
        // Leaving: the target becomes the own scene's content placed against
        // it, when there is one.
        {"up", "cellar-deep", "cellar-top"},
        {"up-half", "cellar-deep", "half-way"},
        // One scene: nothing changes.
        {"shortcut", "hall", "half-way"},
    };
    for (const Case& c : cases) {
        HotspotMoveTween& move = Find(c.hotspot).GetPath();
        EXPECT_EQ(move.GetSource(), &Find<SceneContentElement>(c.source)) << c.hotspot;
        EXPECT_EQ(move.GetTarget(), &Find<SceneContentElement>(c.target)) << c.hotspot;
    }
}

TEST_F(HotspotElementTest, AStraightMoveEasesTheRecordFromOneTransformToTheOtherOnTheDrivenClock) {
    HotspotMoveTween& move = Find("door").GetPath();
    move.Start();
    // The first Update after Start sets the zero point of the clock, so 1000 counts as the start
    // and 1025 as 25 of 100, a progress of 0.25.
    move.Update(1000);
    ExpectOrigin(move.GetTransformRecord().GetMatrix(), 10, 20, "at the start");
    ExpectRect(move.GetTransformRecord().GetBounds(), RectD(0, 0, 2, 1), "bounds at the start");
    move.Update(1025);
    EXPECT_FLOAT_EQ(move.Progress(), 0.25f);
    // A quarter of the way from (10, 20) to (30, -10) is 10 + 0.25 * 20 = 15 and 20 - 0.25 * 30 =
    // 12.5. The bounds blend side by side in the same way, for example the width 2 + 0.25 * 2 =
    // 2.5.
    ExpectOrigin(move.GetTransformRecord().GetMatrix(), 15, 12.5f, "a quarter of the way");
    ExpectRect(move.GetTransformRecord().GetBounds(), RectD(0.25, 0.25, 2.5, 1.25), "bounds a quarter of the way");
    EXPECT_TRUE(move.IsRunning());
    move.Update(1100);
    EXPECT_FALSE(move.IsRunning());
    ExpectOrigin(move.GetTransformRecord().GetMatrix(), 30, -10, "at the end");

    // The shortcut's transforms are swapped round: it runs from the
    // kitchen's place to the hall's.
    HotspotMoveTween& shortcut = Find("shortcut").GetPath();
    // Apply sets the record directly for a given share of the way, without Start or a clock.
    shortcut.Apply(1.0f);
    ExpectOrigin(shortcut.GetTransformRecord().GetMatrix(), 10, 20, "the shortcut's end");
}

TEST_F(HotspotElementTest, ACurvedMoveFollowsTheCurveFromItsStartKeyForwardsOrBackwards) {
    struct Case {
        const char* hotspot;
        float t;
        float x, y;  // the record's origin: the hall's (10, 20) plus the offset
    };
    // The curve is only an offset added to the hall's origin. Half-way forwards it is at key time
    // 2, where x is 3, and 3 - 1 = 2 moves the origin to 12; backwards it is at the same point,
    // but 3 - 5 = -2 gives 8. The y stays 20 because both keys have y = 2. The key at time 0 lies
    // before curve-start and plays no part.
    const Case cases[] = {
        // Forwards from key 1 to key 3: curve(1 + 2t) - curve(1).
        {"ladder", 0.0f, 10, 20},
        {"ladder", 0.5f, 12, 20},
        {"ladder", 1.0f, 14, 20},
        // Backwards: curve(3 - 2t) - curve(3), 0 at the start and
        // curve(1) - curve(3) at the end.
        {"window", 0.0f, 10, 20},
        {"window", 0.5f, 8, 20},
        {"window", 1.0f, 6, 20},
    };
    for (const Case& c : cases) {
        HotspotMoveTween& move = Find(c.hotspot).GetPath();
        move.Apply(c.t);
        ExpectOrigin(move.GetTransformRecord().GetMatrix(), c.x, c.y,
                     std::string(c.hotspot) + " at " + std::to_string(c.t));
    }
    // The bounds follow the run's direction, not the curve: backwards from
    // the target's end.
    HotspotMoveTween& window = Find("window").GetPath();
    window.Apply(0.0f);
    ExpectRect(window.GetTransformRecord().GetBounds(), RectD(1, 1, 4, 2), "reversed bounds at the start");
    // At 0.75 of a reversed run the bounds are 0.25 of the way from the hall's rect to the
    // kitchen's, so x = 0.25 and the width is 2 + 0.25 * 2 = 2.5.
    window.Apply(0.75f);
    ExpectRect(window.GetTransformRecord().GetBounds(), RectD(0.25, 0.25, 2.5, 1.25), "reversed bounds at 0.75");

    // The clock runs it for the curve's three seconds.
    window.Start();
    window.Update(0);
    // 1500 of 3000 gives the same place as Apply with 0.5. The hotspot's SineIn easing therefore
    // does not bend the time of a curved move.
    window.Update(1500);
    ExpectOrigin(window.GetTransformRecord().GetMatrix(), 8, 20, "half-way on the clock");
}

// Each end is missing in turn: first there is no source, then a source transform is given but the
// target is taken away. Apply must leave the default bounds in place both times, since there is
// nothing to blend between.
TEST_F(HotspotElementTest, AMoveWithoutBothTransformsLeavesTheRecordAlone) {
    HotspotMoveTween move(nullptr, &Find<SceneContentElement>("kitchen"));
    const ViewMatrix before = move.GetTransformRecord().GetMatrix();
    move.Apply(0.5f);
    EXPECT_EQ(move.GetTransformRecord().GetMatrix().IsValid(), before.IsValid());
    ExpectRect(move.GetTransformRecord().GetBounds(), DefaultRects::Content, "untouched bounds");
    move.SetSourceTransform(&Find<TransformElement>("hall-t"));
    move.SetTarget(nullptr);
    move.Apply(0.5f);
    ExpectRect(move.GetTransformRecord().GetBounds(), DefaultRects::Content, "still untouched");
}

TEST(HotspotIndicatorTest, ThePulseRisesGrowsAndFadesAndAPulseWithoutHoldKeepsItsSize) {
    struct Case {
        float elapsed, hold, fade;
        float alpha, scale;
    };
    // During the hold, alpha is 10 * elapsed and isn't capped, so 0.25 gives 2.5, while scale is
    // elapsed / hold. From the end of the hold alpha falls from 1 to 0 over the fade, and scale
    // keeps growing: 0.625 / 0.5 = 1.25. At hold + fade both drop to 0. With no hold the scale
    // stays 1, which avoids a division by zero, and with neither hold nor fade the pulse is over
    // at once.
    const Case cases[] = {
        {0.0f, 0.5f, 0.25f, 0.0f, 0.0f},   {0.05f, 0.5f, 0.25f, 0.5f, 0.1f},
        {0.25f, 0.5f, 0.25f, 2.5f, 0.5f},  {0.5f, 0.5f, 0.25f, 1.0f, 1.0f},
        {0.625f, 0.5f, 0.25f, 0.5f, 1.25f}, {0.75f, 0.5f, 0.25f, 0.0f, 0.0f},
        {0.0f, 0.0f, 0.25f, 1.0f, 1.0f},   {0.125f, 0.0f, 0.25f, 0.5f, 1.0f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const HotspotElement::PulseFactors pulse = HotspotElement::PulseAt(c.elapsed, c.hold, c.fade);
        EXPECT_FLOAT_EQ(pulse.alpha, c.alpha) << c.elapsed << " " << c.hold << " " << c.fade;
        EXPECT_FLOAT_EQ(pulse.scale, c.scale) << c.elapsed << " " << c.hold << " " << c.fade;
    }
}

TEST(HotspotIndicatorTest, AnIndicatorIsActiveFromItsStartForItsHoldAndFade) {
    engine::Player::Reset();
    // A step of 0.25 is exact in binary, so the sums of frame times below carry no rounding error.
    // The player and its clock are shared, hence the reset at both ends of the test.
    engine::Time::fixedStepClock()->set_step(0.25);
    HotspotElement hotspot;
    EXPECT_FALSE(hotspot.IsIndicatorActive()) << "idle at game start";
    EXPECT_FLOAT_EQ(hotspot.GetIndicatorStart(), -100.0f);
    engine::Player::RunFrame();
    // Started at 0.25 with 0.5 + 0.25 to run, the indicator ends at 1.0. After two frames the time
    // is 0.75 and it is active; one frame later it is exactly 1.0 and no longer active, so the end
    // itself is excluded.
    hotspot.StartIndicator(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(hotspot.GetIndicatorStart(), 0.25f);
    engine::Player::RunFrames(2);
    EXPECT_TRUE(hotspot.IsIndicatorActive());
    engine::Player::RunFrame();
    EXPECT_FALSE(hotspot.IsIndicatorActive());
    engine::Player::Reset();
}

}  // namespace
}  // namespace game
