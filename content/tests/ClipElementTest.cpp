/*
 * Reads ClipElement from generated XML and checks how a time u between 0 and 1 becomes source
 * progress, drawn or undrawn output, and alpha. The fixture's Clip helper fills in the required
 * attributes a test leaves out, so a test names just the ones it is about. Probe elements act as
 * sources: they are created ahead of the clip that names their id, and they record the values they
 * are collected with. Lengths are in milliseconds, and u is a fraction of the clip's total length.
 */
#include "content/ClipElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/tests/DrawableProbe.h"
#include "engine/Debug.h"

namespace game {
namespace {

using testing::DrawableProbe;
using testing::ReaderOn;

class ClipElementTest : public testing::DrawableTest {
protected:
    // A clip read from its attributes; the nine required ones default to
    // zero and linear unless extra gives them.
    static std::shared_ptr<ClipElement> Clip(const std::string& extra, bool expectRead = true) {
        std::string attributes = extra;
        for (const char* name : {"from", "to", "speed", "lead-in", "hold", "tail", "fade-in", "fade-out"}) {
            // An attribute counts as given if it follows a space or opens the string, as fade-in
            // does in the alpha cases. Adding it a second time would make the XML malformed.
            if (extra.find(std::string(" ") + name + "=") == std::string::npos &&
                extra.rfind(std::string(name) + "=", 0) != 0) {
                attributes += std::string(" ") + name + "=\"0\"";
            }
        }
        if (extra.find("ease=") == std::string::npos) attributes += R"( ease="Linear")";
        auto clip = std::make_shared<ClipElement>();
        auto reader = ReaderOn(R"(<clip id="clip" format="1" )" + attributes + "/>");
        // The clip is returned even when the read fails, so a test can look at the state it was
        // left in.
        EXPECT_EQ(clip->ReadElement(reader), expectRead) << attributes;
        return clip;
    }
};

// The clip of the worked example: a 1000 ms source played from 0 to 2 with
// speed 0.5 (a body of 1000 ms), after a 200 ms lead-in and a 300 ms hold,
// with a 500 ms tail: 2000 ms in all.
TEST_F(ClipElementTest, TheTimeMapsThroughLeadInHoldBodyAndTail) {
    auto source = Probe("src", R"(duration="1000")");
    auto clip = Clip(R"(source="src" from="0" to="2" speed="0.5" lead-in="200" hold="300" tail="500")");
    // The body is 2 passes x 1000 ms x 0.5 = 1000 ms, so speed scales the duration of a pass: a
    // smaller value makes the body shorter.
    EXPECT_EQ(clip->GetLength(), 2000);
    EXPECT_EQ(clip->GetBodyLength(), 1000);

    struct Case {
        float u, progress;
        bool drawn;
    };
    // Of 2000 ms, the lead-in ends at u = 0.1, the hold at 0.25 and the body at 0.75. At u = 0.375
    // the body is 250 ms in, a quarter of its two passes, giving progress 0.5; at 0.625 it is 750
    // ms in, 1.5 passes, which folds to 0.5 again.
    const Case cases[] = {
        {0.0f, 0.0f, false},  {0.05f, 0.0f, false},  // lead-in: nothing drawn, the curve at 0
        {0.1f, 0.0f, true},   {0.2f, 0.0f, true},    // hold on the from pose (0.1 is the lead-in's end)
        {0.25f, 0.0f, true},                         // the hold's end
        {0.375f, 0.5f, true}, {0.5f, 1.0f, true},    // body: one pass ends on the last pose, not the first
        {0.625f, 0.5f, true},                        // the second pass
        {0.75f, 1.0f, true},  {0.8f, 1.0f, true},  {1.0f, 1.0f, true},  // tail on the to pose
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(clip->SourceTime(c.u), c.progress) << "u = " << c.u;
        DrawRecordList* records = clip->Collect(engine::Matrix4x4::identity(), c.u, 0.25f, 0.5f);
        EXPECT_EQ(records != nullptr, c.drawn) << "u = " << c.u;
        if (records != nullptr) {
            ASSERT_EQ(records->size(), 1u);
            EXPECT_FLOAT_EQ(source->seenEased, c.progress) << "the source is collected at the clip's progress";
            EXPECT_EQ(source->seenC1, 0.25f);
            EXPECT_EQ(source->seenC2, 0.5f);
        }
    }
    EXPECT_FLOAT_EQ(clip->GetAnimatedOffset(0.375f).x, 50.0f);
}

TEST_F(ClipElementTest, WrapFoldsPassesIntoOneAndAppliesTheCurve) {
    auto clip = Clip(R"(ease="Reverse")");
    struct Case {
        float x, curveAt;
    };
    // The reversed curve shows that folding comes first and the curve second; a linear one would
    // hide a curve that was never applied. Whole passes above zero fold to 1, not 0, so 2.0 ends
    // on the last pose, while 2.25 gives 0.25 and negative input is held at 0.
    const Case cases[] = {{0.0f, 0.0f},  {0.5f, 0.5f}, {1.0f, 1.0f},   {2.0f, 1.0f},
                          {2.25f, 0.25f}, {-0.5f, 0.0f}, {1.75f, 0.75f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(clip->Wrap(c.x), 1.0f - c.curveAt) << "x = " << c.x;
    }
}

TEST_F(ClipElementTest, TheAlphaEnvelope) {
    struct Case {
        const char* attributes;
        float u, alpha;
    };
    // Fades are fractions of the span after the lead-in. With that span running from 0.25 to 1, u
    // = 0.5 lies a third of the way in, and 1/3 over a fade-in of 0.5 gives 2/3. At u = 0.94 the
    // position is 0.92, leaving 0.08 of a 0.2 fade-out, hence 0.4.
    const Case cases[] = {
        {R"(fade-in="0.25")", 0.0f, 0.0f},
        {R"(fade-in="0.25")", 0.125f, 0.5f},
        {R"(fade-in="0.25")", 0.25f, 1.0f},
        {R"(fade-in="0.25")", 1.0f, 1.0f},
        {R"(fade-out="0.25")", 0.5f, 1.0f},
        {R"(fade-out="0.25")", 0.75f, 1.0f},
        {R"(fade-out="0.25")", 0.875f, 0.5f},
        {R"(fade-out="0.25")", 1.0f, 0.0f},
        {R"(fade-out="0.25" tail="-1")", 0.875f, 1.0f},  // open-ended: never fades out
        {R"(fade-out="0.25" tail="-1")", 1.0f, 1.0f},
        // A 250 ms lead-in of 1000: the envelope runs over the remaining 0.25..1.
        {R"(lead-in="250" hold="750" fade-in="0.5")", 0.1f, 0.0f},
        {R"(lead-in="250" hold="750" fade-in="0.5")", 0.25f, 0.0f},
        {R"(lead-in="250" hold="750" fade-in="0.5")", 0.5f, 2.0f / 3.0f},
        {R"(lead-in="250" hold="750" fade-in="0.5" fade-out="0.2")", 0.94f, 0.4f},
    };
    for (const Case& c : cases) {
        auto clip = Clip(c.attributes);
        // Subtracting nearly equal floats, as at u = 0.94, loses low bits, so a fixed tolerance is
        // used here.
        EXPECT_NEAR(clip->GetAlpha(c.u), c.alpha, 1e-6f) << c.attributes << " at u = " << c.u;
    }
}

TEST_F(ClipElementTest, TheBodyIsComputedOnceAndOnlyForATimedSource) {
    auto source = Probe("src", R"(duration="1000")");
    auto openEnded = Clip(R"(source="src" to="1" speed="1" lead-in="100" hold="50" tail="-1")");
    EXPECT_TRUE(openEnded->IsOpenEnded());
    EXPECT_EQ(openEnded->GetLength(), 1150) << "a negative tail adds nothing";
    // The length has been asked for above, which fixed the body at 1000 ms; computing it again
    // would now give 4150.
    source->SetDuration(4000);
    EXPECT_EQ(openEnded->GetLength(), 1150) << "the body is kept";

    auto untimed = Probe("still", R"(duration="1000")");
    // Cleared before the clip is created, because a body once computed is kept. Without a body,
    // the hold and tail leave 70 ms.
    untimed->timed = false;
    auto still = Clip(R"(source="still" to="1" speed="1" hold="50" tail="20")");
    EXPECT_EQ(still->GetLength(), 70);

    auto none = Clip(R"(source="missing" to="1" speed="1" lead-in="10" hold="20" tail="30")");
    EXPECT_EQ(none->GetLength(), 60);
    EXPECT_EQ(none->GetSource(), nullptr);
    // At u = 0.9 the clip is 54 ms into its 60, well past the 10 ms lead-in, so the null comes
    // from the missing source.
    EXPECT_EQ(none->Collect(engine::Matrix4x4::identity(), 0.9f, 0, 0), nullptr);
    EXPECT_EQ(none->GetAnimatedOffset(0.9f), engine::Vector2(0, 0));
    EXPECT_TRUE(none->GetSourceRect().IsEmpty());
}

TEST_F(ClipElementTest, AnInvisibleSourceIsCollectedWithoutForce) {
    auto hidden = Probe("hidden", R"(visible="false" duration="1000")");
    auto clip = Clip(R"(source="hidden" to="1" speed="1")");
    DrawRecordList* records = clip->Collect(engine::Matrix4x4::identity(), 0.5f, 0, 0);
    // A hidden source yields an empty list, unlike the null of a lead-in or a missing source.
    ASSERT_NE(records, nullptr);
    EXPECT_TRUE(records->empty());
    EXPECT_EQ(hidden->builds, 0);
}

TEST_F(ClipElementTest, EveryAttributeButTheSourceIsRequiredAndTheCurveMustExist) {
    engine::LogCapture log;
    auto clip = std::make_shared<ClipElement>();
    // Written out by hand because the Clip helper would supply the missing fade-out.
    auto reader = ReaderOn(R"(<clip id="c1" format="1" from="0" to="1" speed="1" lead-in="0" hold="0"
        tail="0" fade-in="0" ease="Linear"/>)");
    EXPECT_FALSE(clip->ReadElement(reader)) << "fade-out is missing";

    log.Clear();
    auto unknown = Clip(R"(ease="Wobbly")", false);
    EXPECT_TRUE(log.Contains("Wobbly"));
    EXPECT_FLOAT_EQ(unknown->Wrap(0.25f), 0.25f) << "the curve stays linear";

    // Clip expects the read to succeed by default, so this line also checks that source is
    // optional.
    auto sourceless = Clip("");
    EXPECT_EQ(sourceless->GetSource(), nullptr);
    EXPECT_TRUE(sourceless->IsStill());
}

}  // namespace
}  // namespace game
