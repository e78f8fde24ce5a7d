/*
 * Checks how an animated drawable draws one source several times, each part under the transform,
 * progress and frame rectangle of its own animation. The helpers write content XML as text, read
 * it through the real readers, and the tests compare lengths, matrices, records and log lines.
 * Order matters: the source is read under the id "src" before the drawable over it, GetDuration
 * builds the part tables before parts can be drawn, and the registry is cleared before the same
 * ids are read again. Expected pixels rest on a view of 350 by 350. Cut-out sprites and sprite
 * placements follow at the end.
 */
#include "content/AnimatedDrawable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "content/ContentUtil.h"
#include "content/SpritePlacement.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/RegistryFixture.h"
#include "content/tests/SheetTestSupport.h"
#include "drawing/DrawRecord.h"
#include "engine/Debug.h"
#include "engine/Matrix4x4.h"
#include "engine/Quaternion.h"
#include "engine/Resources.h"
#include "engine/Vector3.h"

namespace game {
namespace {

using engine::Matrix4x4;
using engine::Vector2;
using engine::Vector3;
using testing::ReaderOn;

// The part source of the tests: one record per collection carrying the
// transform it was handed; remembers the progress of each collection.
class PartSource : public DrawableElement {
public:
    std::string_view GetElementName() const override { return "part-source"; }
    bool IsTimed() override { return timed; }
    const std::vector<SpriteFrame::Ptr>& GetFrames() override { return frames; }
    // Only the transform and the eased progress are used; the other arguments have no effect. Each
    // call gives one record and one progress entry, so a test can match records to parts by index
    // and see the progress each part asked of the source.
    DrawRecordList* BuildDrawRecords(bool, const Matrix4x4& transform, float eased, float, float) override {
        progress.push_back(eased);
        DrawRecordList* list = DrawRecord::NewList();
        DrawRecord* record = DrawRecord::Acquire();
        record->m_transform = transform;
        list->push_back(record);
        return list;
    }

    // Set this before the animated drawable over the source builds its part tables. Over a timed
    // source a part with a frame rectangle is not a sprite part.
    bool timed = false;
    // Handed out by reference, so a test that clears the list changes what the drawable finds the
    // next time it builds a cut-out record.
    std::vector<SpriteFrame::Ptr> frames;
    // One entry per BuildDrawRecords call, in the order the parts are drawn. It stays empty for
    // cut-out parts, which take a frame of the source without asking the source to draw.
    std::vector<float> progress;
};

// One part's animation element with every required attribute; the given
// attributes replace the defaults of the same name.
std::string Part(const std::string& name, const std::string& attributes, const std::string& tracks) {
    // Never reset, so each part gets an id of its own for the whole test run, also when a test
    // clears the registry and reads new parts.
    static int serial = 0;
    std::string text = "<animation id=\"part" + std::to_string(++serial) + "\" format=\"1\" name=\"" + name +
                       "\" " + attributes;
    const char* defaults[][2] = {{"tracks", "Own"},           {"base-size", "1;1;1"},
                                 {"position-offset", "0;0;0"}, {"has-duration", "false"},
                                 {"duration", "0"},            {"own-pivot", "false"},
                                 {"position-space", "Pixels"}, {"pivot-space", "Pixels"}};
    for (const auto& d : defaults) {
        // A plain substring search, which relies on callers writing the name directly before the
        // equals sign. A name that ends in another one hides that default too: has-duration=
        // contains duration=, so has-duration has to be passed together with duration. Adding the
        // default next to a given value would repeat an attribute, which is not well-formed XML.
        if (attributes.find(std::string(d[0]) + "=") == std::string::npos) {
            text += std::string(" ") + d[0] + "=\"" + d[1] + "\"";
        }
    }
    return text + ">" + tracks + "</animation>";
}

std::string Keys(const std::string& track, const std::string& keys) {
    return "<" + track + "><keyframes>" + keys + "</keyframes></" + track + ">";
}

// std::to_string writes six decimals, so the time 2 becomes 2.000000 and anything finer than a
// microsecond is lost.
std::string Key(double t, const std::string& value) {
    return "<key time=\"" + std::to_string(t) + "\" value=\"" + value + "\"/>";
}

class AnimatedDrawableTest : public testing::RegistryTest {
protected:
    void TearDown() override {
        // The tests never free the lists and records they collect. They are given back here, after
        // the last use of a test and before the base fixture is torn down.
        DrawRecord::ReleaseAll();
        testing::RegistryTest::TearDown();
    }

    // The part source "src", visible unless extra says otherwise, placed at
    // the view's origin.
    PartSource& Source(const std::string& extra = "") {
        // A new object for each call, so progress and frames start out empty. The fixture shares
        // its ownership, which keeps the returned reference good at least until the next call.
        source = std::make_shared<PartSource>();
        const std::string visible = extra.find("visible=") == std::string::npos ? "visible=\"true\" " : "";
        auto reader = ReaderOn(R"(<part-source id="src" format="1" alignment="None" draw-mode="Normal"
            anchor="0;0" offset-units="0;0" offset-pixels="0;0" )" + visible + extra + "/>");
        // Read directly and not through DrawableElement::Create, because part-source is an element
        // name of this test class alone.
        EXPECT_TRUE(source->ReadElement(reader));
        return *source;
    }

    // An animated drawable over "src" read through the factory, with the
    // given attributes and parts; the part tables are built.
    AnimatedDrawable& Animated(const std::string& attributes, const std::string& parts, bool build = true) {
        std::string text = R"(<animation id="anim" format="1" name="walker" alignment="None" draw-mode="Normal"
            visible="true" anchor="0;0" offset-units="0;0" offset-pixels="0;0" source="src" )" + attributes;
        // The attributes whose absence fails a read are filled in with neutral values: no
        // snapping, no scale correction, poses as written and the longest part as the length. A
        // test then passes just the attribute it is about.
        for (const char* required : {"position-origin", "rotation-origin", "timing", "snap-at-rest", "correct-scale"}) {
            if (attributes.find(std::string(required) + "=") != std::string::npos) continue;
            const bool flag = std::string(required) == "snap-at-rest" || std::string(required) == "correct-scale";
            const bool timing = std::string(required) == "timing";
            text += std::string(" ") + required + "=\"" + (flag ? "false" : timing ? "Longest" : "Absolute") + "\"";
        }
        text += "><animations>" + parts + "</animations></animation>";
        auto reader = ReaderOn(text);
        drawable = DrawableElement::Create(reader);
        auto* animated = dynamic_cast<AnimatedDrawable*>(drawable.get());
        EXPECT_NE(animated, nullptr);
        // The first GetDuration also builds the part tables; until then the drawable has no part
        // names and draws nothing. Pass build = false to look at the drawable before that call.
        if (build) animated->GetDuration();
        return *animated;
    }

    std::shared_ptr<PartSource> source;
    std::shared_ptr<DrawableElement> drawable;
    engine::LogCapture log;
};

// Sends a point through the matrix, so that turn, scale and offset are checked together. A single
// point cannot tell them apart, which is why callers test the origin and a second point. The z
// result is not compared.
void ExpectPoint(const Matrix4x4& m, Vector3 p, Vector3 expected, float tolerance, const std::string& what) {
    const Vector3 got = m.MultiplyPoint(p);
    EXPECT_NEAR(got.x, expected.x, tolerance) << what;
    EXPECT_NEAR(got.y, expected.y, tolerance) << what;
}

TEST_F(AnimatedDrawableTest, CollectDrawsEachPartOfTheSourceUnderItsKeyframedTransform) {
    Source(R"(rect="0.5;0.5;0.5;0.5")");
    // The arm moves over the view in 2 s and turns a quarter; the leg moves
    // over the drawable's own pixels in 4 s, doubled in size about a pivot.
    AnimatedDrawable& animated = Animated(
        "", Part("arm", R"(position-space="Normalized")",
                 Keys("position", Key(0, "0;0;0") + Key(2, "0.2;0.1;0")) +
                     Keys("rotation", Key(0, "0;0;0") + Key(2, "0;0;1.5707963"))) +
                Part("leg", R"(position-space="Pixels" pivot="0.5;0.5;0")",
                     Keys("position", Key(0, "0;0;0") + Key(4, "1;0;0")) +
                         Keys("scale", Key(0, "2;2;1") + Key(4, "2;2;1"))));
    // The leg's last key at 4 s sets the length. The progress 0.25 used below is therefore 1 s:
    // half of the arm's 2 s and a quarter of the leg's 4 s.
    EXPECT_EQ(animated.GetDuration(), 4000);
    ASSERT_EQ(animated.GetPartNames(), (std::vector<std::string>{"arm", "leg"}));

    const Matrix4x4 place = Matrix4x4::Translate(Vector3(10, 20, 0));
    DrawRecordList* records = DrawableElement::Collect(animated, place, false, 0.25f, 0, 0);
    ASSERT_EQ(records->size(), 2u);

    // The arm at u = 0.5 (half of the longest 4 s): at (35, 17.5), turned by
    // pi/4, no pivot.
    const float c = static_cast<float>(std::cos(std::numbers::pi / 4));
    // Half-way through its track the arm is at (0.1, 0.05) of the view, which is (35, 17.5)
    // pixels; the placement adds (10, 20). The point 100 pixels along x then shows the turn, which
    // takes it about 70.7 pixels further in both x and y.
    ExpectPoint((*records)[0]->m_transform, {0, 0, 0}, {45, 37.5f, 0}, 1e-3f, "arm origin");
    ExpectPoint((*records)[0]->m_transform, {100, 0, 0}, {45 + 100 * c, 37.5f + 100 * c, 0}, 1e-3f, "arm x");
    // The leg at u = 0.25: at x 87.5 of its 350 pixels; the pivot (87, 87)
    // of the source's 175 pixels lies 88 pixels before the source's corner
    // at 175, which the scale 2 makes 176.
    ExpectPoint((*records)[1]->m_transform, {0, 0, 0}, {10 + 87.5f + 176, 20 + 176, 0}, 1e-3f, "leg origin");
    // One pixel away from the origin in the part is two pixels away in the view, so 176 becomes
    // 178 when the scale is applied.
    ExpectPoint((*records)[1]->m_transform, {1, 1, 0}, {10 + 87.5f + 178, 20 + 178, 0}, 1e-3f, "leg scaled");
    // Without progress tracks the source plays at the drawable's progress.
    EXPECT_EQ(source->progress, (std::vector<float>{0.25f, 0.25f}));
}

TEST_F(AnimatedDrawableTest, PartTimeFollowsTheTiming) {
    Source(R"(duration="1500")");
    const std::string parts =
        Part("short", "", Keys("progress", Key(0, "0;0;0") + Key(2, "1;0;0"))) +
        Part("long", "", Keys("progress", Key(0, "0;0;0") + Key(4, "1;0;0")));
    struct Case {
        const char* timing;
        float t;
        int duration;
        std::vector<float> progress;
    };
    // The progress track runs from 0 to 1 in x, so the recorded progress is the part's own time.
    // Under Longest, 0.75 of 4 s is 3 s: past the end of the short part, which stays at 1, and
    // 0.75 of the long one. Under Source and Untimed the key times do not stretch a part against
    // the others, and both parts get the drawable's progress unchanged. The source's duration
    // attribute is in milliseconds, the key times are in seconds.
    const Case cases[] = {
        {"Longest", 0.25f, 4000, {0.5f, 0.25f}},
        {"Longest", 0.75f, 4000, {1.0f, 0.75f}},
        {"Source", 0.25f, 1500, {0.25f, 0.25f}},
        {"Untimed", 0.75f, 0, {0.75f, 0.75f}},
    };
    for (const Case& c : cases) {
        // Each case reads "src" and "anim" again, so the elements of the case before must leave
        // the registry first. The new source also starts with an empty progress list, which lets
        // the whole list be compared.
        ContentElement::ClearRegistry();
        Source(R"(duration="1500")");
        AnimatedDrawable& animated = Animated(std::string("timing=\"") + c.timing + "\"", parts);
        EXPECT_EQ(animated.GetDuration(), c.duration) << c.timing;
        EXPECT_EQ(animated.IsTimed(), c.duration > 0) << c.timing;
        DrawableElement::Collect(animated, Matrix4x4::identity(), false, c.t, 0, 0);
        EXPECT_EQ(source->progress, c.progress) << c.timing << " at " << c.t;
    }
}

TEST_F(AnimatedDrawableTest, TheLengthIsTruncatedToMillisecondsAndWorkedOutOnce) {
    Source();
    // The tables are left unbuilt, so the GetDuration below is the call that works the length out.
    // Neither part has a track; the length comes from the duration attribute. 1.2345 s is 1234.5
    // ms, cut to 1234, while the value in seconds keeps its fraction.
    AnimatedDrawable& animated =
        Animated("", Part("a", R"(has-duration="true" duration="1.2345")", "") + Part("b", "", ""), false);
    EXPECT_EQ(animated.GetDuration(), 1234);
    EXPECT_DOUBLE_EQ(animated.GetDurationSeconds(), 1.2345);
}

TEST_F(AnimatedDrawableTest, PartsOfAFrameRectangleOfAnUntimedSourceAreCutOut) {
    Source();
    // A part is cut out when its frame rectangle covers less than the whole picture: 0;0;1;1
    // counts the same as no rectangle. The two parts named "twice" differ in their rectangle, so
    // the lookup by name shows which of them was kept.
    AnimatedDrawable& animated = Animated(
        "", Part("half", R"(frame-rect="0;0;0.5;1")", "") + Part("whole", R"(frame-rect="0;0;1;1")", "") +
                Part("none", "", "") + Part("twice", R"(position-space="Normalized")", "") +
                Part("twice", R"(position-space="Normalized" frame-rect="0.5;0;0.5;1")", ""));
    EXPECT_TRUE(animated.IsSpritePart("half"));
    EXPECT_FALSE(animated.IsSpritePart("whole"));
    EXPECT_FALSE(animated.IsSpritePart("none"));
    // A name given twice: the later animation, drawn twice.
    EXPECT_EQ(animated.GetPartNames(),
              (std::vector<std::string>{"half", "whole", "none", "twice", "twice"}));
    EXPECT_EQ(animated.GetPartAnimation("twice")->GetFrameRect(), RectD(0.5, 0, 0.5, 1));
    EXPECT_TRUE(animated.IsSpritePart("twice"));

    ContentElement::ClearRegistry();
    // The flag is set before Animated runs, because Animated builds the part tables at its end.
    Source().timed = true;
    AnimatedDrawable& timed = Animated("", Part("half", R"(frame-rect="0;0;0.5;1")", ""));
    EXPECT_FALSE(timed.IsSpritePart("half"));
}

TEST_F(AnimatedDrawableTest, OriginsMeasureFromAPoseAndSnapAtRestRoundsHalvesToEven) {
    Source();
    const std::string keys = Keys("position", Key(0, "0.03;0;0") + Key(2, "0.06;0;0")) +
                             Keys("rotation", Key(0, "0;0;1") + Key(2, "0;0;2"));
    AnimatedDrawable& absolute = Animated("", Part("p", R"(position-space="Normalized")", keys));
    KeyframeAnimation& a = *absolute.GetPartAnimation("p");
    // Unsnapped: the pose at the start is 10.5 pixels, half-way 15.75.
    EXPECT_EQ(absolute.GetPartTransform(a, false, 0.0f).matrix.m03, 10.5f);
    // 0.06 of 350 pixels. With both origins at Absolute, the pose is used as written and nothing
    // is taken off.
    EXPECT_EQ(absolute.GetPartTransform(a, false, 1.0f).matrix.m03, 21.0f);

    struct Case {
        const char* attributes;
        float u;
        float x;
        double angle;
    };
    // The track goes from 10.5 to 21 pixels and from 1 to 2 radians. First takes off the starting
    // pose, so the end gives 21 - 10.5 = 10.5 and 2 - 1 = 1; Last takes off the final pose, so the
    // start gives 10.5 - 21 = -10.5 and -1. Snapping acts at progress 0 and not at 0.5, where
    // 15.75 stays. Snapped and measured from First, the start is 10 - 10.5 = -0.5, which would be
    // 0 if the origin were taken off before rounding.
    const Case cases[] = {
        {R"(position-origin="First" rotation-origin="First")", 0.0f, 0.0f, 0.0},
        {R"(position-origin="First" rotation-origin="First")", 1.0f, 10.5f, 1.0},
        {R"(position-origin="Last" rotation-origin="Last")", 0.0f, -10.5f, -1.0},
        // At rest the pose is rounded, halves to even (10.5 to 10); the origin
        // is taken off after that and is not rounded.
        {R"(snap-at-rest="true")", 0.0f, 10.0f, 1.0},
        {R"(snap-at-rest="true" position-origin="First")", 0.0f, -0.5f, 1.0},
        {R"(snap-at-rest="true")", 0.5f, 15.75f, 1.5},
    };
    for (const Case& c : cases) {
        ContentElement::ClearRegistry();
        Source();
        AnimatedDrawable& animated = Animated(c.attributes, Part("p", R"(position-space="Normalized")", keys));
        KeyframeAnimation& part = *animated.GetPartAnimation("p");
        const Matrix4x4 m = animated.GetPartTransform(part, false, c.u).matrix;
        EXPECT_NEAR(m.m03, c.x, 1e-5f) << c.attributes << " at " << c.u;
        // Without scale the first column of the matrix holds the cosine and sine of the turn, so
        // atan2 gives the angle back in radians. This works for angles up to pi, and the cases
        // stay below that.
        EXPECT_NEAR(std::atan2(m.m10, m.m00), c.angle, 1e-5) << c.attributes << " at " << c.u;
    }

    // 11.5 at rest rounds up to the even 12.
    ContentElement::ClearRegistry();
    // 0.032857142857 of 350 pixels is 11.5 in single precision. The two halves together pin the
    // rule down: rounding every half up would turn 10.5 into 11, and rounding every half down
    // would turn 11.5 into 11.
    Source();
    AnimatedDrawable& odd = Animated(
        R"(snap-at-rest="true")",
        Part("p", R"(position-space="Normalized")", Keys("position", Key(0, "0.032857142857;0;0"))));
    EXPECT_EQ(odd.GetPartTransform(*odd.GetPartAnimation("p"), false, 0.0f).matrix.m03, 12.0f);
}

TEST_F(AnimatedDrawableTest, PartsShrunkToAFifthOrLessAreNotDrawn) {
    Source();
    // One small axis is enough to hide a part: "thin" is 0.1 in x but full size in y. That leaves
    // "small" and "edge", hence the two records collected below.
    AnimatedDrawable& animated =
        Animated("", Part("thin", "", Keys("scale", Key(0, "0.1;1;1"))) +
                         Part("small", "", Keys("scale", Key(0, "0.25;0.25;1"))) +
                         Part("edge", "", Keys("scale", Key(0, "0.2;0.2;1"))));
    KeyframeAnimation& thin = *animated.GetPartAnimation("thin");
    KeyframeAnimation& edge = *animated.GetPartAnimation("edge");
    EXPECT_FALSE(AnimatedDrawable::IsPartVisible(thin, 0.0f));
    // 0.2 in single precision lies just above 0.2.
    EXPECT_TRUE(AnimatedDrawable::IsPartVisible(edge, 0.0f));
    EXPECT_EQ(DrawableElement::Collect(animated, Matrix4x4::identity(), false, 0, 0, 0)->size(), 2u);

    ContentElement::ClearRegistry();
    Source();
    AnimatedDrawable& hidden = Animated("", Part("thin", "", Keys("scale", Key(0, "0.1;1;1"))));
    // When every part is hidden the list is not empty: it holds one record that
    // DrawRecord::IsEmpty recognises. Callers have to test the record and not just the size of the
    // list.
    DrawRecordList* nothing = hidden.BuildDrawRecords(true, Matrix4x4::identity(), 0, 0, 0);
    ASSERT_EQ(nothing->size(), 1u);
    EXPECT_TRUE(DrawRecord::IsEmpty(nothing->front()));

    // No part source at all: no records, not even the empty one.
    ContentElement::ClearRegistry();
    // No source is read after the registry was cleared, so the id "src" leads nowhere, although
    // the fixture still holds the previous source object.
    AnimatedDrawable& orphan = Animated("", Part("thin", "", ""));
    EXPECT_EQ(orphan.GetPartSource(), nullptr);
    EXPECT_TRUE(orphan.BuildDrawRecords(true, Matrix4x4::identity(), 0, 0, 0)->empty());
    EXPECT_EQ(orphan.GetComposeMode(), 3);
    EXPECT_TRUE(orphan.IsStatic());
}

TEST_F(AnimatedDrawableTest, AnInvisibleSourceContributesNothingAndTablesWaitForTheFirstLength) {
    // The part itself is visible and its tables are built, so the empty record can only come from
    // the source's own visible flag.
    Source(R"(visible="false")");
    AnimatedDrawable& animated = Animated("", Part("p", "", ""));
    DrawRecordList* records = animated.BuildDrawRecords(true, Matrix4x4::identity(), 0, 0, 0);
    ASSERT_EQ(records->size(), 1u);
    EXPECT_TRUE(DrawRecord::IsEmpty(records->front()));

    ContentElement::ClearRegistry();
    Source();
    // Neither drawing nor Invalidate works the tables out here. The names are checked before and
    // after both calls, and GetDuration is left out on purpose because it would build them.
    AnimatedDrawable& unbuilt = Animated("", Part("p", "", ""), false);
    EXPECT_TRUE(unbuilt.GetPartNames().empty());
    EXPECT_TRUE(DrawRecord::IsEmpty(unbuilt.BuildDrawRecords(true, Matrix4x4::identity(), 0, 0, 0)->front()));
    // Invalidate builds them only under a panel whose second flag is set.
    unbuilt.Invalidate();
    EXPECT_TRUE(unbuilt.GetPartNames().empty());
}

TEST_F(AnimatedDrawableTest, PivotOffsetsAreTruncatedAndScaleCorrectionSnapsNearOne) {
    // Rectangles are shares of the view: 0.1 and 0.5 of 350 give a source 175 pixels wide at 35.
    // Offsets lose their fraction before the scale is applied and again after it, so the order
    // counts. For the cut-out, 35.5 is cut to 35 and gives 52; scaling first would give 53.25 and
    // so 53.
    Source(R"(rect="0.1;0.1;0.5;0.5")");
    AnimatedDrawable& animated = Animated(
        R"(correct-scale="true" rect="0;0;0.5;0.504")",
        Part("p", R"(pivot="0.3;0.3;0" frame-rect="0.5;0.5;0.5;0.5")", Keys("scale", Key(0, "1.5;1.5;1"))) +
            Part("view", R"(pivot="0.1;0.1;0" pivot-space="Normalized")", "") + Part("nopivot", "", ""));
    // The windows are empty: the ratio is the drawables' sizes, 1 and 1.008
    // (within 0.01 of 1, so both count as 1).
    EXPECT_EQ(animated.GetScaleCorrection(), Vector2(1, 1));

    // Source pixels: 175 wide at 35; the pivot (52.5 -> 52) before the
    // corner of the frame's quarter at 122.5 (single precision: 122.5 - 52
    // -> 70), scaled by 1.5 -> 105.
    EXPECT_EQ(animated.PivotOffset(animated.GetPartAnimation("p"), 0), Vector2(105, 105));
    // Over the view: the pivot at 35 after the view's corner.
    EXPECT_EQ(animated.PivotOffset(animated.GetPartAnimation("view"), 0), Vector2(-35, -35));
    EXPECT_EQ(animated.PivotOffset(animated.GetPartAnimation("nopivot"), 0), Vector2(0, 0));
    // Cut-out parts measure from the frame's corner in the source's own
    // pixels: 87.5 - 52 -> 35, times 1.5 -> 52.
    EXPECT_EQ(animated.SpritePivotOffset(animated.GetPartAnimation("p"), 0), Vector2(52, 52));

    ContentElement::ClearRegistry();
    Source(R"(rect="0;0;0.5;0.5")");
    // A window divides the size of its drawable, so a view window of half the width doubles the
    // ratio in x and leaves y alone. No parts are needed, since the correction depends on the two
    // drawables only.
    AnimatedDrawable& windowed =
        Animated(R"(correct-scale="true" rect="0;0;1;1" view-window="0;0;0.5;1" source-window="0;0;1;1")", "");
    // (350 / 0.5) / (175 / 1) = 4; the heights (350 / 1) / (175 / 1) = 2.
    EXPECT_EQ(windowed.GetScaleCorrection(), Vector2(4, 2));
}

TEST_F(AnimatedDrawableTest, TheAxisSwizzleMovesDepth) {
    Source();
    AnimatedDrawable& animated = Animated("", "");
    struct Case {
        int depthAxis;
        Vector3 expected;
    };
    // The component on the depth axis ends up in z and the other two keep their order in x and y.
    // From (1, 2, 3), axis 1 sends the 2 to z and gives (1, 3, 2); axis 0 sends the 1 to z and
    // gives (2, 3, 1); axis 2 changes nothing.
    const Case cases[] = {{1, {1, 3, 2}}, {2, {1, 2, 3}}, {0, {2, 3, 1}}};
    for (const Case& c : cases) {
        animated.SetDepthAxis(c.depthAxis);
        Vector3 v(1, 2, 3);
        animated.MapPoint(v);
        EXPECT_EQ(v, c.expected) << c.depthAxis;
    }
    // The depth channel turns depth round when it is z.
    animated.SetDepthAxis(2);
    Vector3 v(1, 2, 3);
    animated.GetChannel(1)->Map(v);
    EXPECT_EQ(v, Vector3(1, 2, -3));
}

TEST_F(AnimatedDrawableTest, ReadingNeedsOriginsTimingAndFlags) {
    Source();
    for (const char* missing : {"position-origin", "rotation-origin", "timing", "snap-at-rest", "correct-scale"}) {
        std::string text = R"(<animation id="a" format="1" alignment="None" draw-mode="Normal" source="src"
            position-origin="First" rotation-origin="First" timing="Longest" snap-at-rest="false"
            correct-scale="false"/>)";
        // Cuts one attribute out of the text, from the blank before its name to its closing quote.
        // The inner find gives the opening quote and the outer one, starting a character later,
        // the closing one. The blank in the search keeps a name from matching inside a longer one.
        const std::size_t at = text.find(std::string(" ") + missing + "=");
        const std::size_t end = text.find('"', text.find('"', at) + 1);
        text.erase(at, end + 1 - at);
        auto reader = ReaderOn(text);
        EXPECT_EQ(DrawableElement::Create(reader), nullptr) << missing;
    }

    // The ignored attributes and a child named like the source attribute
    // are taken without a word.
    log.Clear();
    // The log was emptied after the failed reads above, so the count of 0 below speaks for this
    // element alone.
    auto reader = ReaderOn(R"(<animation id="b" format="1" alignment="None" draw-mode="Normal" source="src"
        position-origin="First" rotation-origin="Last" timing="Source" snap-at-rest="true" correct-scale="false"
        unused-1="a" unused-2="b" unused-3="c" unused-4="d" view-window="0;0;0.5;0.5">
        <source><anything at="all"/></source>
        <animations/>
      </animation>)");
    auto read = DrawableElement::Create(reader);
    ASSERT_NE(read, nullptr);
    auto& animated = dynamic_cast<AnimatedDrawable&>(*read);
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(animated.GetPositionOrigin(), PartOrigin::First);
    EXPECT_EQ(animated.GetRotationOrigin(), PartOrigin::Last);
    EXPECT_EQ(animated.GetTiming(), PartTiming::Source);
    EXPECT_TRUE(animated.GetSnapAtRest());
    EXPECT_EQ(animated.GetViewWindow(), RectD(0, 0, 0.5, 0.5));
    EXPECT_EQ(animated.GetPartSource(), source.get());
    ASSERT_NE(animated.GetAnimations(), nullptr);
    EXPECT_TRUE(animated.GetAnimations()->empty());

    auto strange = ReaderOn(R"(<animation id="c" format="1" alignment="None" draw-mode="Normal"
        position-origin="First" rotation-origin="Last" timing="Source" snap-at-rest="true" correct-scale="false">
        <frames/></animation>)");
    EXPECT_EQ(DrawableElement::Create(strange), nullptr);
}

}  // namespace
}  // namespace game

// ---- Cut-out parts -----------------------------------------------------------------

namespace game {
namespace {

class SpritePartTest : public testing::SheetTest {
protected:
    void SetUp() override {
        testing::SheetTest::SetUp();
        ContentElement::ClearRegistry();
        // At 200 by 100 pixels the page has room for the frames used below, the furthest of which
        // reach x 200 and y 90.
        WritePage("pages/p", 200, 100);
    }
    void TearDown() override {
        DrawRecord::ReleaseAll();
        ContentElement::ClearRegistry();
        testing::SheetTest::TearDown();
    }

    // "src" with one frame of page p (x, y, width, height, offset x and y,
    // source width and height), and an animated drawable with one part
    // "cut" showing the frame rectangle of the source picture.
    AnimatedDrawable& Build(std::vector<int> frame, const std::string& frameRect,
                            const std::string& page = "pages/p") {
        source = std::make_shared<PartSource>();
        auto sourceReader = ReaderOn(R"(<part-source id="src" format="1" alignment="None" draw-mode="Normal"
            visible="true" anchor="0;0" offset-units="0;0" offset-pixels="0;0"/>)");
        EXPECT_TRUE(source->ReadElement(sourceReader));
        // The frames are given to the source object directly and not through XML. The page is
        // passed by name, so a test can name one that was never written and get a frame without a
        // texture.
        source->frames = {SpriteFrame::FromAttributes(FrameAttributes("cut-frame", std::move(frame)), page)};
        auto reader = ReaderOn(R"(<animation id="anim" format="1" name="walker" alignment="None" draw-mode="Normal"
            visible="true" anchor="0;0" offset-units="0;0" offset-pixels="0;0" source="src"
            position-origin="Absolute" rotation-origin="Absolute" timing="Longest" snap-at-rest="false"
            correct-scale="false"><animations>)" +
                               Part("cut", "frame-rect=\"" + frameRect + "\"", "") + "</animations></animation>");
        drawable = DrawableElement::Create(reader);
        auto& animated = dynamic_cast<AnimatedDrawable&>(*drawable);
        // Builds the part tables; without this call "cut" would not yet be known as a sprite part.
        animated.GetDuration();
        EXPECT_TRUE(animated.IsSpritePart("cut"));
        return animated;
    }

    std::shared_ptr<PartSource> source;
    std::shared_ptr<DrawableElement> drawable;
    engine::LogCapture log;
};

Matrix4x4 Trs(Vector3 t, Vector3 s) { return Matrix4x4::TRS(t, engine::Quaternion::identity(), s); }

void ExpectMatrix(const Matrix4x4& got, const Matrix4x4& expected, const std::string& what) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], expected[i], 1e-4f) << what << " element " << i;
}

TEST_F(SpritePartTest, TheCutOutIsClippedToTheTrimmedFrameAndMovedOntoThePage) {
    struct Case {
        const char* what;
        std::vector<int> frame;  // x, y, width, height, offset x, offset y, source width, height
        const char* frameRect;
        engine::Rect spriteRect;
        Vector2 pivot;
        Matrix4x4 local;
    };
    // The pivot is a share of the cut rectangle and may lie outside it. Both untrimmed halves put
    // it at the same place on the page: 100 + 0.5 * 50 and 150 - 0.5 * 50 are both 125. The local
    // transform makes up for trimmed pixels: for the left trim the shift is 10 / 50 of 350 = 70
    // and the scale 40 / 50 = 0.8; for the top trim they are 5 / 40 of 350 = 43.75 and 35 / 40 =
    // 0.875.
    const Case cases[] = {
        {"left half, untrimmed", {100, 10, 100, 80, 0, 0, 100, 80}, "0;0;0.5;1", {100, 10, 50, 80}, {0.5f, 0.5f},
         Matrix4x4::identity()},
        {"right half, untrimmed", {100, 10, 100, 80, 0, 0, 100, 80}, "0.5;0;0.5;1", {150, 10, 50, 80},
         {-0.5f, 0.5f}, Matrix4x4::identity()},
        // Trimmed to x 10..90: the cut-out over x 0..50 keeps 10..50, which
        // the local transform moves right by 10 / 50 of the view and narrows.
        {"left trim", {100, 10, 80, 80, 10, 0, 100, 80}, "0;0;0.5;1", {100, 10, 40, 80}, {0.375f, 0.5f},
         Trs({70, 0, 0}, {0.8f, 1, 1})},
        // 5 rows trimmed off the top, 15 off the bottom: the top half (rows
        // 0..40 from the top) keeps rows 5..40, which lie 25 rows above the
        // frame's lower edge on the page.
        {"top trim", {0, 0, 100, 60, 0, 5, 100, 80}, "0;0;1;0.5", {0, 25, 100, 35}, {0.5f, -20.0f / 35.0f},
         Trs({0, 43.75f, 0}, {1, 0.875f, 1})},
    };
    for (const Case& c : cases) {
        ContentElement::ClearRegistry();
        AnimatedDrawable& animated = Build(c.frame, c.frameRect);
        // A new matrix for each case, because BuildSpritePartRecord changes the one it is given:
        // the last check of the loop finds the cut-out's scale in it.
        Matrix4x4 m = Matrix4x4::Translate(Vector3(10, 20, 0));
        DrawRecord* record = animated.BuildSpritePartRecord("cut", m);
        ASSERT_NE(record, nullptr) << c.what;
        engine::Sprite* sprite = record->m_sprite.Get();
        ASSERT_NE(sprite, nullptr) << c.what;
        EXPECT_EQ(sprite->rect(), c.spriteRect) << c.what << ": " << sprite->rect().ToString();
        EXPECT_NEAR(sprite->normalizedPivot().x, c.pivot.x, 1e-6f) << c.what;
        EXPECT_NEAR(sprite->normalizedPivot().y, c.pivot.y, 1e-6f) << c.what;
        EXPECT_EQ(sprite->texture(), source->frames[0]->GetLoadedTexture()) << c.what;
        // Height over width of the rectangle left after clipping, not of the whole frame: 80 / 50
        // = 1.6 for the untrimmed halves, but 80 / 40 = 2 for the left trim.
        EXPECT_FLOAT_EQ(record->m_aspect, c.spriteRect.height / c.spriteRect.width) << c.what;
        ExpectMatrix(record->m_innerTransform, c.local, c.what);
        EXPECT_EQ(record->m_label, "walker") << c.what;
        EXPECT_EQ(record->m_alpha, 1.0f) << c.what;
        // The part transform scaled to the cut-out's share of the view.
        const RectD f = RectD::Parse(c.frameRect);
        const Matrix4x4 scaled = Matrix4x4::Translate(Vector3(10, 20, 0)) *
                                 Trs({0, 0, 0}, {static_cast<float>(f.width), static_cast<float>(f.height), 1});
        ExpectMatrix(record->m_transform, scaled, c.what);
        ExpectMatrix(m, scaled, c.what);
    }
    EXPECT_EQ(log.Count(), 0);
}

TEST_F(SpritePartTest, ACutOutOutsideTheTrimmedFrameDrawsNothing) {
    struct Case {
        const char* what;
        std::vector<int> frame;
        const char* frameRect;
    };
    // Each trimmed frame misses its cut-out. In the first, the picture has pixels at x 60 to 100
    // while the cut-out wants 0 to 50. In the second the ranges only touch at 50, and in the
    // fourth at row 40, and a shared edge counts as nothing to draw. The last one has a source
    // size of 0 by 0.
    const Case cases[] = {
        {"left of the trim", {100, 10, 40, 80, 60, 0, 100, 80}, "0;0;0.5;1"},
        {"ending where the trim starts", {100, 10, 50, 80, 50, 0, 100, 80}, "0;0;0.5;1"},
        {"right of the trim", {100, 10, 40, 80, 0, 0, 100, 80}, "0.5;0;0.5;1"},
        {"below the trim", {100, 10, 100, 40, 0, 0, 100, 80}, "0;0.5;1;0.5"},
        {"a picture of no size", {100, 10, 100, 80, 0, 0, 0, 0}, "0;0;0.5;1"},
    };
    for (const Case& c : cases) {
        ContentElement::ClearRegistry();
        AnimatedDrawable& animated = Build(c.frame, c.frameRect);
        // Drops whatever reading the elements may have logged, so that exactly one line can be
        // expected from the single call below.
        log.Clear();
        Matrix4x4 m = Matrix4x4::identity();
        EXPECT_EQ(animated.BuildSpritePartRecord("cut", m), nullptr) << c.what;
        EXPECT_EQ(log.Count(), 1) << c.what;
        EXPECT_TRUE(log.Contains("walker")) << c.what;
        // Drawn, the part leaves nothing but the nothing-to-draw record.
        DrawRecordList* records = DrawableElement::Collect(animated, Matrix4x4::identity(), false, 0, 0, 0);
        ASSERT_EQ(records->size(), 1u) << c.what;
        EXPECT_TRUE(DrawRecord::IsEmpty(records->front())) << c.what;
    }
}

TEST_F(SpritePartTest, CollectHandsTheCutOutRecordOnWithThePlacement) {
    AnimatedDrawable& animated = Build({100, 10, 100, 80, 0, 0, 100, 80}, "0;0;0.5;1");
    DrawRecordList* records =
        DrawableElement::Collect(animated, Matrix4x4::Translate(Vector3(10, 20, 0)), false, 0, 0, 0);
    ASSERT_EQ(records->size(), 1u);
    // The cut-out is half as wide as the view and just as high, so the scale (0.5, 1) is applied
    // first and the placement (10, 20) stays unscaled.
    ExpectMatrix(records->front()->m_transform, Matrix4x4::Translate(Vector3(10, 20, 0)) * Trs({}, {0.5f, 1, 1}),
                 "collected");
    // The source itself is not drawn for a cut-out part.
    EXPECT_TRUE(source->progress.empty());
    // Without frames the part gives no record.
    source->frames.clear();
    Matrix4x4 m = Matrix4x4::identity();
    EXPECT_EQ(animated.BuildSpritePartRecord("cut", m), nullptr);
    // A name of no part gives null as well, just like a part whose source has no frames.
    EXPECT_EQ(animated.BuildSpritePartRecord("nothing", m), nullptr);
}

TEST_F(SpritePartTest, PartSpritesAreKeptPerTextureAndARectangleChangeIsOnlyLogged) {
    AnimatedDrawable& animated = Build({100, 10, 100, 80, 0, 0, 100, 80}, "0;0;0.5;1");
    WritePage("pages/q", 64, 64);
    engine::Texture2D* p = engine::Resources::Load<engine::Texture2D>("pages/p");
    engine::Texture2D* q = engine::Resources::Load<engine::Texture2D>("pages/q");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(q, nullptr);

    // The part name and the texture together select the sprite; rectangle and pivot matter only
    // when it is first made. A later call with another rectangle gets the first sprite back with
    // its old rectangle and adds one log line, while another texture or another part name makes a
    // new sprite.
    engine::Sprite* first = animated.GetPartSprite("cut", p, {0, 0, 10, 10}, {0.5f, 0.5f});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(animated.GetPartSprite("cut", p, {0, 0, 10, 10}, {0.5f, 0.5f}), first);
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(animated.GetPartSprite("cut", p, {5, 5, 10, 10}, {0.5f, 0.5f}), first);
    EXPECT_EQ(log.Count(), 1);
    EXPECT_EQ(first->rect(), engine::Rect(0, 0, 10, 10));
    engine::Sprite* other = animated.GetPartSprite("cut", q, {5, 5, 10, 10}, {0.5f, 0.5f});
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->texture(), q);
    // Another part has a sprite of its own.
    EXPECT_NE(animated.GetPartSprite("other", q, {5, 5, 10, 10}, {0.5f, 0.5f}), other);
}

TEST_F(SpritePartTest, AFrameWithoutTextureGivesARecordWithoutSprite) {
    AnimatedDrawable& animated = Build({100, 10, 100, 80, 0, 0, 100, 80}, "0;0;0.5;1", "pages/missing");
    Matrix4x4 m = Matrix4x4::identity();
    // A missing texture is treated differently from a cut-out with nothing in it: the record is
    // still made, with no sprite and a log line, whereas an empty cut-out gives null. Callers have
    // to check both.
    DrawRecord* record = animated.BuildSpritePartRecord("cut", m);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_sprite.Get(), nullptr);
    EXPECT_TRUE(log.Contains("No sprite"));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(SpritePlacementTest, PlacementsTruncateTheirPositionAndUniteTheirBounds) {
    engine::Texture2D* texture = engine::Object::New<engine::Texture2D>(64, 64);
    SpriteHandle handle(engine::Sprite::Create(texture, {0, 0, 10, 20}));
    // The placements hold a pointer to the handle, so the handle is declared first and outlives
    // them. The middle one has no handle and therefore no size.
    const std::vector<SpritePlacement> placements = {
        SpritePlacement(&handle, Vector2(5.9f, -3.9f)), SpritePlacement(nullptr, 100, 100),
        SpritePlacement(&handle, 20, 30)};
    // Positions are cut towards zero, so -3.9 becomes -3; rounding down would give -4.
    EXPECT_EQ(placements[0].GetPosition(), Vector2(5, -3));
    EXPECT_EQ(placements[0].GetRect(), engine::Rect(5, -3, 10, 20));
    EXPECT_EQ(placements[1].GetRect(), engine::Rect(0, 0, 0, 0));
    EXPECT_TRUE(placements[1].GetBounds().IsEmpty());
    // The union runs from 5 to 30 in x and from -3 to 50 in y, which is 25 by 53. The empty
    // placement is left out; its rectangle at 0, 0 would otherwise pull the left edge to 0.
    EXPECT_EQ(ContentUtil::UnionBounds(placements), engine::Rect(5, -3, 25, 53));
    engine::Object::Destroy(texture);
}

}  // namespace
}  // namespace game
