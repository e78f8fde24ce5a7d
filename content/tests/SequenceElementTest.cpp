/*
 * Checks how a sequence lays its clips out on a progress from 0 to 1 and which of them it draws at
 * a given point. Probes with fixed durations serve as clip sources; Sequence builds the XML around
 * them and Draw collects the result, after which the probes tell how often they were built and at
 * what progress. Series clips share the line in proportion to their lengths, while parallel ones
 * start together at 0. The last tests cover the animated offset, the rectangle and the attributes
 * that reading requires.
 */
#include "content/SequenceElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/AnimatedDrawable.h"
#include "content/tests/DrawableProbe.h"
#include "engine/Debug.h"
#include "engine/Matrix4x4.h"

namespace game {
namespace {

using engine::Matrix4x4;
using testing::DrawableProbe;
using testing::kDrawableBase;

// A clip of the source over one pass of it (from 0 to 1 at speed 1, so its
// body is the source's duration); extra replaces the defaults of its names.
std::string Clip(const std::string& id, const std::string& source, const std::string& extra = "") {
    // An empty source leaves the attribute out altogether, which gives a clip that plays nothing.
    std::string text = "<clip id=\"" + id + "\" format=\"1\" " + (source.empty() ? "" : "source=\"" + source + "\" ") + extra;
    const char* defaults[][2] = {{"from", "0"}, {"to", "1"},       {"speed", "1"},    {"lead-in", "0"},
                                 {"hold", "0"}, {"tail", "0"},     {"fade-in", "0"},  {"fade-out", "0"},
                                 {"ease", "Linear"}};
    for (const auto& d : defaults) {
        // A default is skipped when extra already sets that name, since XML allows an attribute
        // once per element. The search wants the equals sign right after the name.
        if (extra.find(std::string(d[0]) + "=") == std::string::npos) {
            text += std::string(" ") + d[0] + "=\"" + d[1] + "\"";
        }
    }
    return text + "/>";
}

class SequenceElementTest : public testing::DrawableTest {
protected:
    // The fixture holds the sequence and the next call replaces it, so a reference returned
    // earlier should not be used after that.
    SequenceElement& Sequence(const std::string& mode, const std::string& clips, const std::string& extra = "",
                              const std::string& drawables = "") {
        const std::string rate = extra.find("frame-rate=") == std::string::npos ? "frame-rate=\"12\" " : "";
        sequence = ReadAs<SequenceElement>(std::string("<sequence id=\"seq\" ") + kDrawableBase +
                                           " visible=\"true\" mode=\"" + mode + "\" option=\"false\" " + rate +
                                           extra + ">" + drawables + "<clips>" + clips + "</clips></sequence>");
        EXPECT_NE(sequence, nullptr);
        return *sequence;
    }

    // Collects the sequence at progress t and returns its records.
    DrawRecordList& Draw(float t) {
        return *DrawableElement::Collect(*sequence, Matrix4x4::identity(), false, t, 0, 0);
    }

    std::shared_ptr<SequenceElement> sequence;
    engine::LogCapture log;
};

void ExpectSpans(const std::vector<ValueRange<float>>& got, const std::vector<ValueRange<float>>& expected) {
    // A length mismatch leaves this helper before the loop could index past the shorter list; the
    // calling test goes on.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_FLOAT_EQ(got[i].start, expected[i].start) << "span " << i;
        EXPECT_FLOAT_EQ(got[i].end, expected[i].end) << "span " << i;
    }
}

TEST_F(SequenceElementTest, InSeriesClipsFollowEachOtherAndTheEarlierWinsABoundary) {
    auto a = Probe("a", R"(duration="1000")");
    auto b = Probe("b", R"(duration="3000")");
    auto c = Probe("c", R"(duration="0")");
    SequenceElement& s = Sequence("Series", Clip("ca", "a") + Clip("cb", "b") + Clip("cc", "c"));
    EXPECT_EQ(s.GetDuration(), 4000);
    // Ends are running sums over the total: 1000 / 4000 = 0.25, then 4000 / 4000 = 1, and the
    // empty clip adds nothing, so it starts and ends at 1.
    ExpectSpans(s.GetRanges(), {{0.0f, 0.25f}, {0.25f, 1.0f}, {1.0f, 1.0f}});

    struct Case {
        float t;
        int aBuilds, bBuilds;
        float progress;  // of the clip drawn
    };
    // Progress within a clip is the distance from its start over its span: at 0.625 the second
    // clip is at (0.625 - 0.25) / 0.75 = 0.5.
    const Case cases[] = {
        {0.0f, 1, 0, 0.0f},
        {0.125f, 1, 0, 0.5f},
        {0.25f, 1, 0, 1.0f},  // the boundary: the first clip, at its end
        {0.625f, 0, 1, 0.5f},
        {1.0f, 0, 1, 1.0f},  // the second, not the empty third
    };
    for (const Case& k : cases) {
        a->builds = b->builds = c->builds = 0;
        DrawRecordList& records = Draw(k.t);
        EXPECT_EQ(records.size(), 1u) << k.t;
        EXPECT_EQ(a->builds, k.aBuilds) << k.t;
        EXPECT_EQ(b->builds, k.bBuilds) << k.t;
        EXPECT_EQ(c->builds, 0) << k.t;
        EXPECT_FLOAT_EQ((k.aBuilds ? a : b)->seenEased, k.progress) << k.t;
    }
}

TEST_F(SequenceElementTest, SideBySideClipsStartTogetherAndOpenEndedOnesMayStayOn) {
    struct Case {
        const char* mode;
        const char* tail;
        bool firstDrawn;
    };
    const Case cases[] = {
        {"Parallel", "0", false},
        {"Parallel", "-1", true},
        {"ParallelBounded", "-1", false},
    };
    for (const Case& c : cases) {
        // Each round makes probes a and b anew under the same ids, so the earlier ones are dropped
        // from the registry first.
        ContentElement::ClearRegistry();
        auto a = Probe("a", R"(duration="1000")");
        auto b = Probe("b", R"(duration="4000")");
        SequenceElement& s =
            Sequence(c.mode, Clip("ca", "a", std::string("tail=\"") + c.tail + "\"") + Clip("cb", "b"));
        // Side by side, the longest clip sets the length: 4000, of which the first clip's 1000
        // take 0.25. A tail of -1 adds nothing to either.
        EXPECT_EQ(s.GetDuration(), 4000) << c.mode;
        ExpectSpans(s.GetRanges(), {{0.0f, 0.25f}, {0.0f, 1.0f}});

        // 0.5 lies beyond the first clip's end at 0.25, so it is drawn here only if its open end
        // counts, which the bounded mode denies.
        DrawRecordList& records = Draw(0.5f);
        EXPECT_EQ(records.size(), c.firstDrawn ? 2u : 1u) << c.mode << " " << c.tail;
        EXPECT_EQ(a->builds, c.firstDrawn ? 1 : 0) << c.mode << " " << c.tail;
        // Staying on, the open-ended clip shows its end.
        if (c.firstDrawn) {
            EXPECT_FLOAT_EQ(a->seenEased, 1.0f);
        }
        EXPECT_FLOAT_EQ(b->seenEased, 0.5f) << c.mode;
        // Both are drawn inside the first clip's span.
        a->builds = 0;
        EXPECT_EQ(Draw(0.1f).size(), 2u) << c.mode;
    }
}

TEST_F(SequenceElementTest, AClipsAlphaMultipliesItsRecordsButNeverTheSharedEmptyRecord) {
    auto a = Probe("a", R"(duration="1000")");
    a->alpha = 0.8f;
    // The second clip plays an animation without parts, which hands on the
    // shared nothing-to-draw record.
    SequenceElement& s = Sequence(
        "Parallel", Clip("ca", "a", R"(fade-in="0.5")") + Clip("cb", "still", R"(hold="1000" fade-in="0.5")"), "",
        std::string("<drawables><animation id=\"still\" ") + kDrawableBase +
            R"( visible="true" source="a" position-origin="First" rotation-origin="First" timing="Longest"
               snap-at-rest="false" correct-scale="false"><animations/></animation></drawables>)");
    ASSERT_EQ(s.GetDrawables().size(), 1u);
    EXPECT_EQ(s.GetDrawables().front()->GetParent(), &s);

    // At 0.25 a fade-in of 0.5 is half done, so the probe's 0.8 becomes 0.8 * 0.5 = 0.4. Repeating
    // the frame shows that the factor doesn't pile up from one frame to the next, above all on the
    // shared record.
    for (int frame = 0; frame < 3; ++frame) {
        DrawRecordList& records = Draw(0.25f);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_FLOAT_EQ(records[0]->m_alpha, 0.4f);
        EXPECT_TRUE(DrawRecord::IsEmpty(records[1]));
        EXPECT_EQ(DrawRecord::Empty()->m_alpha, 1.0f);
        DrawRecord::ReleaseAll();
    }
}

TEST_F(SequenceElementTest, ASequenceOfNoLengthPlaysAtTheStart) {
    auto a = Probe("a", R"(duration="0")");
    auto b = Probe("b", R"(duration="0")");
    // With a total of 0 there is nothing to divide by, so both spans collapse to 0 and a progress
    // of 0.7 counts as 0: the first clip is drawn at its start.
    SequenceElement& series = Sequence("Series", Clip("ca", "a") + Clip("cb", "b"));
    EXPECT_EQ(series.GetDuration(), 0);
    ExpectSpans(series.GetRanges(), {{0.0f, 0.0f}, {0.0f, 0.0f}});
    EXPECT_EQ(Draw(0.7f).size(), 1u);
    EXPECT_EQ(a->builds, 1);
    EXPECT_EQ(b->builds, 0);
    EXPECT_FLOAT_EQ(a->seenEased, 0.0f);

    ContentElement::ClearRegistry();
    a = Probe("a", R"(duration="0")");
    b = Probe("b", R"(duration="0")");
    Sequence("Parallel", Clip("ca", "a") + Clip("cb", "b"));
    EXPECT_EQ(Draw(0.7f).size(), 2u);

    // No clips at all: no length, nothing drawn, no offset.
    SequenceElement& empty = Sequence("Series", "");
    EXPECT_EQ(empty.GetDuration(), 0);
    EXPECT_TRUE(Draw(0.5f).empty());
    EXPECT_TRUE(std::isnan(empty.GetAnimatedOffset(0.5f).x));
}

TEST_F(SequenceElementTest, TheAnimatedOffsetIsTheFirstContainingClipsAtItsLocalTime) {
    auto a = Probe("a", R"(duration="1000")");
    auto b = Probe("b", R"(duration="3000")");
    SequenceElement& s = Sequence("Series", Clip("ca", "a") + Clip("cb", "b"));
    // The probe's offset is its progress times 100.
    EXPECT_FLOAT_EQ(s.GetAnimatedOffset(0.25f).x, 100.0f);
    // This is (0.625 - 0.25) / 0.75 = 0.5 into the second clip, times 100; the boundary at 0.25
    // above belonged to the first clip's end.
    EXPECT_FLOAT_EQ(s.GetAnimatedOffset(0.625f).x, 50.0f);
    // Outside 0 to 1 no clip contains the progress; it isn't clamped to the nearest end.
    EXPECT_TRUE(std::isnan(s.GetAnimatedOffset(1.5f).x));
    EXPECT_TRUE(std::isnan(s.GetAnimatedOffset(-0.5f).y));
}

TEST_F(SequenceElementTest, TheRectangleFallsBackOnTheFirstClipsSource) {
    auto a = Probe("a", R"(rect="0.1;0.2;0.3;0.4")");
    EXPECT_EQ(Sequence("Series", Clip("ca", "a")).GetRect(), RectD(0.1, 0.2, 0.3, 0.4));
    // A rectangle of the sequence's own wins over the source's; without one, a first clip lacking
    // a source, or no clip at all, gives an empty rectangle.
    EXPECT_EQ(Sequence("Series", Clip("ca", "a"), R"(rect="0;0;0.5;0.5")").GetRect(), RectD(0, 0, 0.5, 0.5));
    EXPECT_TRUE(Sequence("Series", Clip("cn", "")).GetRect().IsEmpty());
    EXPECT_TRUE(Sequence("Series", "").GetRect().IsEmpty());
}

TEST_F(SequenceElementTest, ReadingNeedsModeOptionAndFrameRate) {
    auto a = Probe("a", R"(duration="1000")");
    for (const char* missing : {"mode", "option", "frame-rate"}) {
        std::string text = std::string("<sequence id=\"s\" ") + kDrawableBase +
                           R"( mode="Series" option="true" frame-rate="24"/>)";
        // Cuts one attribute out of a complete element, from the space before its name to its
        // closing quote. The leading space keeps mode from matching the end of a longer name such
        // as draw-mode.
        const std::size_t at = text.find(std::string(" ") + missing + "=");
        const std::size_t end = text.find('"', text.find('"', at) + 1);
        text.erase(at, end + 1 - at);
        EXPECT_EQ(ReadDrawable(text), nullptr) << missing;
    }
    SequenceElement& s = Sequence("ParallelBounded", Clip("ca", "a") + Clip("cb", "a"), R"(frame-rate="24")");
    EXPECT_EQ(s.GetMode(), SequenceMode::ParallelBounded);
    EXPECT_EQ(s.GetFrameRate(), 24.0f);
    ASSERT_NE(s.GetClips(), nullptr);
    EXPECT_EQ(s.GetClips()->size(), 2u);
    EXPECT_EQ(s.GetClips()->front()->GetParent(), &s);
    EXPECT_TRUE(s.IsTimed());
    EXPECT_FALSE(s.IsStatic());

    DrawableElement::LeafList leaves(8);
    s.GatherLeaves(leaves);
    // The sequence comes first, then one entry per clip; a source played by two clips is listed
    // twice.
    ASSERT_EQ(leaves.Count(), 3);
    EXPECT_EQ(leaves.Get(0), &s);
    EXPECT_EQ(leaves.Get(1), a.get());
    EXPECT_EQ(leaves.Get(2), a.get());

    EXPECT_EQ(ReadDrawable(std::string("<sequence id=\"t\" ") + kDrawableBase +
                           R"( mode="Series" option="true" frame-rate="24"><frames/></sequence>)"),
              nullptr);
}

}  // namespace
}  // namespace game
