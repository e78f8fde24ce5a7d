/*
 * Checks how a keyframe animation turns its four tracks (0 position, 1 rotation, 2 scale, 3
 * progress) into values, and where tracks, pivot, base size and frame come from: its own
 * attributes, another animation or a script behaviour. Elements are read from small XML texts,
 * mostly through the fixture, which keeps them alive so that they can find one another by id.
 * Tests that script a track first resolve the binding, which makes the registered behaviour, and
 * then fill that object through a static pointer. Some change a track after a first query to tell
 * kept results from fresh ones.
 */
#include "content/KeyframeAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/IContentBehaviour.h"
#include "content/ScriptBinding.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/RegistryFixture.h"
#include "engine/Debug.h"
#include "foundation/MathUtil.h"

namespace game {
namespace {

using engine::Vector3;
using testing::ReaderOn;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Answers the four keyframe hooks from what the test puts in it, and counts
// how often the tracks are asked for.
class MotionScript : public IContentBehaviour {
public:
    // The behaviour is made on the binding's side, out of the test's hands, so the constructor
    // publishes the newest instance here. The pointer owns nothing and is null until a binding has
    // made its behaviour.
    static inline MotionScript* last = nullptr;
    MotionScript() { last = this; }
    ~MotionScript() override {
        // When an older instance dies after a newer one was made, the pointer to the newer one
        // must survive, hence the comparison.
        if (last == this) last = nullptr;
    }

    const ParameterTypes& GetParameters() const override {
        static const ParameterTypes none;
        return none;
    }
    bool Bind(ScriptBinding&, const BoundParameters&) override { return true; }
    bool Reset(NodeDefinition*) override { return true; }

    // The table goes out by reference, so a table assigned to tracks[n] is seen by the next call
    // of this hook. The index is not checked here and must be 0 to 3.
    const KeyedVectorTable& GetKeyframeTrack(KeyframeAnimation&, int track) override {
        ++trackCalls;
        return tracks[static_cast<std::size_t>(track)];
    }
    Vector3 GetKeyframePivot(KeyframeAnimation&) override { return pivot; }
    Vector3 GetKeyframeBaseSize(KeyframeAnimation&) override { return baseSize; }
    RectD GetKeyframeFrameRect(KeyframeAnimation&) override { return frameRect; }

    KeyedVectorTable tracks[4];
    // These answers differ from the attributes the tests write, such as pivot 9;9;9 or base-size
    // 5;5;5, so a result shows whether it came from the script or from the element.
    Vector3 pivot{7.0f, 8.0f, 9.0f};
    Vector3 baseSize{2.0f, 2.0f, 2.0f};
    RectD frameRect{0.5, 0.5, 0.25, 0.25};
    int trackCalls = 0;
};

// Answers nothing of its own: the interface's neutral hooks.
class QuietScript : public IContentBehaviour {
public:
    const ParameterTypes& GetParameters() const override {
        static const ParameterTypes none;
        return none;
    }
    bool Bind(ScriptBinding&, const BoundParameters&) override { return true; }
    bool Reset(NodeDefinition*) override { return true; }
};

// Builds a whole track from time and value pairs, so that a test can replace one by plain
// assignment while the animation is in use.
KeyedVectorTable Table(std::initializer_list<std::pair<const double, Vector3>> keys) {
    return KeyedVectorTable(KeyedVectorTable::Source(keys));
}

class KeyframeAnimationTest : public testing::RegistryTest {
protected:
    // The names are what the class attribute of a binding refers to, so they must be registered
    // before a test reads one. They are removed after the last test to leave the shared registry
    // as other suites expect it.
    static void SetUpTestSuite() {
        BehaviourRegistry::Register<MotionScript>("MotionScript");
        BehaviourRegistry::Register<QuietScript>("QuietScript");
    }
    static void TearDownTestSuite() {
        BehaviourRegistry::Unregister("MotionScript");
        BehaviourRegistry::Unregister("QuietScript");
    }

    // An animation with every required attribute; extra attributes replace
    // the defaults of the same name.
    std::shared_ptr<KeyframeAnimation> Read(const std::string& id, const std::string& extra,
                                            const std::string& children = "") {
        std::string attributes = extra;
        const char* defaults[][2] = {{"tracks", "Own"},           {"base-size", "1;1;1"},
                                     {"position-offset", "0;0;0"}, {"has-duration", "false"},
                                     {"duration", "0"},            {"own-pivot", "false"},
                                     {"position-space", "Pixels"}, {"pivot-space", "Pixels"}};
        // An XML element may carry an attribute only once, so a default is left out when extra
        // already names it. With base-size="2;2;1" in extra, the default 1;1;1 is skipped and the
        // other defaults are appended.
        for (const auto& d : defaults) {
            if (extra.find(std::string(d[0]) + "=") == std::string::npos) {
                attributes += std::string(" ") + d[0] + "=\"" + d[1] + "\"";
            }
        }
        auto animation = std::make_shared<KeyframeAnimation>();
        auto reader = ReaderOn("<animation id=\"" + id + "\" format=\"1\" " + attributes + ">" + children +
                               "</animation>");
        EXPECT_TRUE(animation->ReadElement(reader)) << id;
        kept.push_back(animation);
        return animation;
    }

    // The result refers to an element owned by the bindings list, so it stays valid for the whole
    // test. The class name has to be one that SetUpTestSuite() registered.
    ScriptBinding& Binding(const std::string& id, const std::string& className) {
        auto binding = std::make_shared<ScriptBinding>();
        auto reader = ReaderOn("<binding id=\"" + id + "\" format=\"1\" class=\"" + className + "\"/>");
        EXPECT_TRUE(binding->ReadElement(reader));
        bindings.push_back(binding);
        return *binding;
    }

    static std::string Track(const std::string& name, const std::string& keys) {
        return "<" + name + "><keyframes>" + keys + "</keyframes></" + name + ">";
    }

    // Owners of what Read() and Binding() built. Animations name their sources and bindings by id,
    // so an element whose return value a test ignores must still exist when it is looked up.
    std::vector<std::shared_ptr<KeyframeAnimation>> kept;
    std::vector<std::shared_ptr<ScriptBinding>> bindings;
    engine::LogCapture log;
};

void ExpectVector(Vector3 got, Vector3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(got.x, expected.x, tolerance) << what;
    EXPECT_NEAR(got.y, expected.y, tolerance) << what;
    EXPECT_NEAR(got.z, expected.z, tolerance) << what;
}

TEST_F(KeyframeAnimationTest, TracksEvaluateAtAndBetweenTheirKeysAndHoldOutside) {
    auto a = Read("walk", R"(position-offset="1;1;0" base-size="2;2;1")",
                  Track("position", R"(<key time="0" value="0;0;0"/><key time="2" value="10;0;0"/>)") +
                      Track("rotation", R"(<key time="0" value="0;0;6"/><key time="1" value="0;0;0.2"/>)") +
                      Track("scale", R"(<key time="0" value="-2;4;1"/><key time="4" value="4;4;1"/>)") +
                      Track("progress", R"(<key time="1" value="0;0;0"/><key time="3" value="1;0;0"/>)"));
    struct Case {
        int track;
        double t;
        Vector3 expected;
    };
    // Rotation runs from 6 to 0.2 through the full turn, so at 0.5 it is halfway between 6 and
    // 6.4832, which is 6.2416. Scale at time 2 is halfway between -2 and 4, which is 1, and 1 / 2
    // gives 0.5; dropping the sign before interpolating would give 3 / 2 instead. A NaN time gives
    // the first key's value.
    const Case cases[] = {
        // Position: interpolated, held outside, the offset always added.
        {0, 1.0, {6, 1, 0}},
        {0, -1.0, {1, 1, 0}},
        {0, 5.0, {11, 1, 0}},
        {0, 2.0, {11, 1, 0}},
        {0, kNaN, {1, 1, 0}},
        // Rotation in radians, the short way across 0 and wrapped once.
        {1, 0.0, {0, 0, 6}},
        {1, 0.5, {0, 0, static_cast<float>(0.1 - 0.14159265358979 + 6.283185307179586)}},
        {1, 1.0, {0, 0, 0.2f}},
        // Scale: the sign dropped, then divided by the base size.
        {2, 0.0, {1, 2, 1}},
        {2, 2.0, {0.5f, 2, 1}},
        {2, 9.0, {2, 2, 1}},
        // Progress: only interpolated.
        {3, 0.0, {0, 0, 0}},
        {3, 2.5, {0.75f, 0, 0}},
        {3, 3.0, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        ExpectVector(a->Evaluate(c.track, c.t), c.expected, 1e-5f,
                     "track " + std::to_string(c.track) + " at " + std::to_string(c.t));
    }
    // Compares with a plain number as well, so that a slip in the expression used in the table
    // cannot go unnoticed.
    EXPECT_NEAR(a->Evaluate(1, 0.5).z, 6.2416, 1e-4);
}

// A track with an empty key list and a track that is left out must behave alike. The neutral scale
// of 1 is not divided by the base size, which would give 1/3 here, and the position stays 0 in
// spite of the offset of 5.
TEST_F(KeyframeAnimationTest, TracksWithoutKeysAreNeutralAndGetNoOffset) {
    auto a = Read("still", R"(position-offset="5;5;5" base-size="3;3;3")",
                  Track("position", "") + Track("scale", ""));
    for (double t : {0.0, 1.0}) {
        EXPECT_EQ(a->Evaluate(0, t), Vector3(0, 0, 0));
        EXPECT_EQ(a->Evaluate(1, t), Vector3(0, 0, 0));
        EXPECT_EQ(a->Evaluate(2, t), Vector3(1, 1, 1));
        EXPECT_EQ(a->Evaluate(3, t), Vector3(0, 0, 0));
    }
    EXPECT_EQ(a->GetKeyCount(0), 0);
    EXPECT_EQ(a->GetDuration(), 0.0);
}

TEST_F(KeyframeAnimationTest, LerpAngleTakesTheShortWayAndWrapsWithTheSingleTurn) {
    const AngleMath math;
    struct Case {
        double a, b, t, expected;
    };
    // In the first case 6.0 becomes 6.0 - 6.2832 = -0.2832, halfway from 0.2 to there is -0.0416,
    // and one turn added gives 6.2416. In the fourth the start angle is the one moved down a turn,
    // so even at t = 0 the result has gone down and up again.
    const Case cases[] = {
        {0.2, 6.0, 0.5, 0.2 + (6.0 - 6.283185307179586 - 0.2) * 0.5 + MathUtil::TwoPi},
        {1.0, 2.0, 0.5, 1.5},
        {-1.0, -1.0, 0.0, -1.0 + MathUtil::TwoPi},
        {6.0, 0.2, 0.0, 6.0 - 6.283185307179586 + MathUtil::TwoPi},
        // Only once: a value a whole turn out stays out.
        {20.0, 20.0, 0.5, 20.0 - MathUtil::TwoPi},
    };
    for (const Case& c : cases) {
        // This comparison allows only a few units in the last place, so the expected values have
        // to mix the double turn and MathUtil::TwoPi exactly as the calculation does.
        EXPECT_DOUBLE_EQ(math.LerpAngle(c.a, c.b, c.t), c.expected) << c.a << " " << c.b << " " << c.t;
    }
    EXPECT_NEAR(math.LerpAngle(0.2, 6.0, 0.5), 6.2416, 1e-4);
    // The wrap uses the single-precision turn, not the double one.
    EXPECT_NE(math.LerpAngle(-1.0, -1.0, 0.0), -1.0 + 6.283185307179586);
}

TEST_F(KeyframeAnimationTest, TheExplicitLengthIsReportedButNormalisedTimeUsesTheKeys) {
    auto a = Read("timed", R"(has-duration="true" duration="5")",
                  Track("position", R"(<key time="0" value="0;0;0"/><key time="2" value="10;0;0"/>)") +
                      Track("rotation", R"(<key time="1.5" value="0;0;1"/>)"));
    EXPECT_EQ(a->GetDuration(), 5.0);
    // The length from the keys is the latest key time over the tracks: position ends at 2 and
    // rotation at 1.5, so the result is 2.
    EXPECT_EQ(a->GetDuration(true), 2.0);
    EXPECT_EQ(a->EvaluateNormalized(0, 1.0f), Vector3(10, 0, 0));
    // Half of the key length 2 is time 1, halfway to 10. Half of the explicit length would be 2.5,
    // past the last key, and give 10, so this line tells the two lengths apart.
    EXPECT_EQ(a->EvaluateNormalized(0, 0.5f), Vector3(5, 0, 0));
    // The end value is taken at the explicit length: held past the last key.
    EXPECT_EQ(a->GetEndValue(0), Vector3(10, 0, 0));

    auto b = Read("untimed", "", Track("scale", R"(<key time="0.25" value="1;1;1"/><key time="3" value="1;1;1"/>)"));
    EXPECT_EQ(b->GetDuration(), 3.0);
}

TEST_F(KeyframeAnimationTest, AComputedLengthIsWorkedOutOnceEvenWhenItIsNaN) {
    ScriptBinding& binding = Binding("motion", "MotionScript");
    auto a = Read("scripted", R"(tracks="Script" binding="motion")");
    ASSERT_NE(binding.ResolveBehaviour(), nullptr);
    MotionScript& script = *MotionScript::last;
    script.tracks[0] = Table({{1.0, {0, 0, 0}}});
    // One NaN key time makes the whole length NaN, although track 0 ends at 1.0.
    script.tracks[3] = Table({{kNaN, {0, 0, 0}}});

    EXPECT_TRUE(std::isnan(a->GetDuration(true)));
    const int calls = script.trackCalls;
    // The NaN key is gone now, so a fresh calculation would have only the key at 1.0 to go by. The
    // unchanged call count shows that a kept NaN is not mistaken for a length not yet worked out.
    script.tracks[3] = KeyedVectorTable();
    EXPECT_TRUE(std::isnan(a->GetDuration(true)));
    EXPECT_EQ(script.trackCalls, calls);
    // Start and end values are dropped by this call, but the computed length outlives it.
    a->ClearCaches();
    EXPECT_TRUE(std::isnan(a->GetDuration()));
}

TEST_F(KeyframeAnimationTest, TheTracksAttributeChoosesWhoseTracksPlay) {
    ScriptBinding& binding = Binding("motion", "MotionScript");
    // Each possible source has its own x at time 0, so the value names the track that was played:
    // 1 the animation's own, 2 middle's, 3 deep's and 4 the script's.
    const std::string own = Track("position", R"(<key time="0" value="1;0;0"/>)");
    auto deep = Read("deep", "", Track("position", R"(<key time="0" value="3;0;0"/>)"));
    auto middle = Read("middle", R"(tracks="Animation" source-animation="deep")",
                       Track("position", R"(<key time="0" value="2;0;0"/>)"));
    auto top = Read("top", R"(tracks="Animation" source-animation="middle")", own);
    // A source or binding id that finds nothing falls back to the animation's own track, so both
    // lost and unbound give 1.
    auto lost = Read("lost", R"(tracks="Animation" source-animation="nothing")", own);
    auto scripted = Read("scripted", R"(tracks="Script" binding="motion")", own);
    auto unbound = Read("unbound", R"(tracks="Script" binding="nothing")", own);
    // Names both a binding and a source animation, yet with this tracks value neither is asked.
    auto keys = Read("keys", R"(tracks="Keys" binding="motion" source-animation="deep")", own);
    ASSERT_NE(binding.ResolveBehaviour(), nullptr);
    MotionScript::last->tracks[0] = Table({{0.0, {4, 0, 0}}});

    // One step only: the middle animation's own track, not the deep one's.
    EXPECT_EQ(top->Evaluate(0, 0.0), Vector3(2, 0, 0));
    EXPECT_EQ(middle->Evaluate(0, 0.0), Vector3(3, 0, 0));
    EXPECT_EQ(lost->Evaluate(0, 0.0), Vector3(1, 0, 0));
    EXPECT_EQ(scripted->Evaluate(0, 0.0), Vector3(4, 0, 0));
    EXPECT_EQ(unbound->Evaluate(0, 0.0), Vector3(1, 0, 0));
    EXPECT_EQ(keys->Evaluate(0, 0.0), Vector3(1, 0, 0));
    // Key queries follow the same choice of source as Evaluate(): the key at 0.0 is the script's.
    EXPECT_EQ(scripted->GetKeyTimes(0), std::vector<double>{0.0});
    EXPECT_TRUE(scripted->HasKeyAt(0, 0.0));
    EXPECT_FALSE(scripted->HasKeyAt(0, 0.5));
}

TEST_F(KeyframeAnimationTest, PivotBaseSizeAndFrameRectFollowTheirSources) {
    Binding("motion", "MotionScript");
    Binding("quiet", "QuietScript");
    auto base = Read("base", R"(pivot="1;2;3" frame-rect="0;0;0.5;0.5")");
    // The pivot 9;9;9 must lose to base's 1;2;3 because own-pivot is false, and with no frame-rect
    // written the frame comes from base too.
    auto follower = Read("follower", R"(tracks="Animation" source-animation="base" pivot="9;9;9")");
    auto ownPivot = Read("own", R"(tracks="Animation" source-animation="base" own-pivot="true" pivot="4;5;6"
                                  frame-rect="0.5;0;0.5;1")");
    auto scripted = Read("scripted", R"(tracks="Script" binding="motion" pivot="9;9;9" base-size="5;5;5")");
    // Bound but playing its own tracks: the base size and the frame still
    // come from the behaviour, the pivot does not.
    auto boundOwn = Read("bound-own", R"(tracks="Own" binding="motion" pivot="9;9;9" frame-rect="0;0;1;1")");
    auto quiet = Read("quiet-one", R"(tracks="Script" binding="quiet")");
    auto noPivot = Read("no-pivot", "");

    EXPECT_EQ(follower->GetPivot(), Vector3(1, 2, 3));
    EXPECT_EQ(follower->GetFrameRect(), RectD(0, 0, 0.5, 0.5));
    EXPECT_EQ(ownPivot->GetPivot(), Vector3(4, 5, 6));
    EXPECT_EQ(ownPivot->GetFrameRect(), RectD(0.5, 0, 0.5, 1));
    EXPECT_EQ(scripted->GetPivot(), Vector3(7, 8, 9));
    EXPECT_EQ(scripted->GetBaseSize(), Vector3(2, 2, 2));
    EXPECT_EQ(scripted->GetFrameRect(), RectD(0.5, 0.5, 0.25, 0.25));
    EXPECT_EQ(boundOwn->GetPivot(), Vector3(9, 9, 9));
    EXPECT_EQ(boundOwn->GetBaseSize(), Vector3(2, 2, 2));
    EXPECT_EQ(boundOwn->GetFrameRect(), RectD(0.5, 0.5, 0.25, 0.25));
    EXPECT_EQ(quiet->GetPivot(), Vector3(0, 0, 0));
    EXPECT_EQ(quiet->GetBaseSize(), Vector3(1, 1, 1));
    EXPECT_EQ(quiet->GetFrameRect(), RectD::Unit);
    EXPECT_EQ(quiet->GetKeyCount(2), 0);
    // A pivot that is not written reads as NaN and a missing frame as an empty rectangle, whereas
    // the quiet script's hooks give usable neutral values.
    EXPECT_TRUE(std::isnan(noPivot->GetPivot().x));
    EXPECT_TRUE(noPivot->GetFrameRect().IsEmpty());
    EXPECT_EQ(base->GetPivot2D(), engine::Vector2(1, 2));
}

TEST_F(KeyframeAnimationTest, SourceAnimationsThatLeadBackStopAtTheirOwnValues) {
    auto a = Read("a", R"(tracks="Animation" source-animation="b" pivot="1;0;0" frame-rect="0;0;0.1;0.1")");
    auto b = Read("b", R"(tracks="Animation" source-animation="a" pivot="2;0;0" frame-rect="0;0;0.2;0.2")");
    auto self = Read("self", R"(tracks="Animation" source-animation="self" pivot="3;0;0")");
    // a asks b, which asks a again: a answers with its own value.
    EXPECT_EQ(a->GetPivot(), Vector3(1, 0, 0));
    EXPECT_EQ(b->GetPivot(), Vector3(2, 0, 0));
    EXPECT_EQ(a->GetFrameRect(), RectD(0, 0, 0.1, 0.1));
    EXPECT_EQ(self->GetPivot(), Vector3(3, 0, 0));
    // Tracks go one step only, so they never loop.
    EXPECT_EQ(a->Evaluate(0, 0.0), Vector3(0, 0, 0));
}

TEST_F(KeyframeAnimationTest, StartAndEndValuesAreKeptUntilTheCachesAreCleared) {
    ScriptBinding& binding = Binding("motion", "MotionScript");
    auto a = Read("scripted", R"(tracks="Script" binding="motion")");
    ASSERT_NE(binding.ResolveBehaviour(), nullptr);
    MotionScript& script = *MotionScript::last;
    script.tracks[1] = Table({{0.0, {0, 0, 1}}, {2.0, {0, 0, 2}}});
    EXPECT_EQ(a->GetStartValue(1), Vector3(0, 0, 1));
    EXPECT_EQ(a->GetEndValue(1), Vector3(0, 0, 2));
    EXPECT_EQ(a->GetStartComponent(1, 2), 1.0);
    EXPECT_EQ(a->GetEndComponent(1, 2), 2.0);
    // Components 0 to 2 are x, y and z. A component outside them gives NaN, while a track outside
    // 0 to 3 throws.
    EXPECT_TRUE(std::isnan(a->GetEndComponent(1, 3)));

    // The new keys sit at the same times as the old ones, so only the values can make a difference
    // before and after the caches are cleared.
    script.tracks[1] = Table({{0.0, {0, 0, 3}}, {2.0, {0, 0, 4}}});
    EXPECT_EQ(a->GetStartValue(1), Vector3(0, 0, 1));
    a->ClearCaches();
    EXPECT_EQ(a->GetStartValue(1), Vector3(0, 0, 3));
    EXPECT_EQ(a->GetEndValue(1), Vector3(0, 0, 4));
}

TEST_F(KeyframeAnimationTest, OnlyFourTracksExist) {
    auto a = Read("a", "");
    EXPECT_NO_THROW(a->GetOwnTrack(3));
    // Written out instead of EXPECT_THROW because the message is examined: it has to contain the
    // number of the refused track.
    try {
        a->GetOwnTrack(4);
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find('4'), std::string::npos);
    }
    EXPECT_THROW(a->Evaluate(-1, 0.0), std::invalid_argument);
}

TEST_F(KeyframeAnimationTest, ReadingNeedsTheRequiredAttributesAndTakesOnlyTrackChildren) {
    // A repeated track replaces the first; only the first keyframe list counts.
    auto a = Read("a", R"(label="wave" unused="x")",
                  Track("position", R"(<key time="0" value="1;0;0"/>)") +
                      "<position><keyframes><key time=\"0\" value=\"2;0;0\"/></keyframes>"
                      "<keyframes><key time=\"0\" value=\"3;0;0\"/></keyframes></position>");
    EXPECT_EQ(a->Evaluate(0, 0.0), Vector3(2, 0, 0));
    EXPECT_EQ(a->ToString(), "KeyframeAnimation[wave]");
    // The unknown attribute, the repeated track and the second keyframe list are all passed over
    // without a line in the log.
    EXPECT_EQ(log.Count(), 0);

    for (const char* missing : {"tracks", "base-size", "position-offset", "has-duration", "duration", "own-pivot",
                                "position-space", "pivot-space"}) {
        KeyframeAnimation animation;
        std::string text = R"(<animation id="m" format="1" tracks="Own" base-size="1;1;1" position-offset="0;0;0"
            has-duration="false" duration="0" own-pivot="false" position-space="Pixels" pivot-space="Pixels"/>)";
        // The leading space matters: without it, "duration=" would first be found inside
        // "has-duration=". The erased range runs from that space to the attribute's closing quote,
        // so the rest stays well formed.
        const std::size_t at = text.find(std::string(" ") + missing + "=");
        const std::size_t end = text.find('"', text.find('"', at) + 1);
        text.erase(at, end + 1 - at);
        auto reader = ReaderOn(text);
        EXPECT_FALSE(animation.ReadElement(reader)) << missing;
    }

    KeyframeAnimation stranger;
    auto reader = ReaderOn(R"(<animation id="s" format="1" tracks="Own" base-size="1;1;1" position-offset="0;0;0"
        has-duration="false" duration="0" own-pivot="false" position-space="Pixels" pivot-space="Pixels">
        <wobble/></animation>)");
    // The reads above may have logged something; clearing first ties the message about the child
    // to this read.
    log.Clear();
    EXPECT_FALSE(stranger.ReadElement(reader));
    EXPECT_TRUE(log.Contains("wobble"));

    // Without any attribute: the values of construction.
    KeyframeAnimation bare;
    auto bareReader = ReaderOn("<animation/>");
    EXPECT_TRUE(bare.ReadElement(bareReader));
    // Differs from an element that has its required attributes but no pivot, which reads as NaN.
    EXPECT_EQ(bare.GetPivot(), Vector3(0, 0, 0));
    EXPECT_TRUE(bare.GetFrameRect().IsEmpty());
}

}  // namespace
}  // namespace game
