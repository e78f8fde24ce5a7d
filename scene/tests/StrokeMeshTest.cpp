// Stroke meshes: the segment and profile formulas, the outline, the passes
// over the playback, the palettes and the builders' records.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "content/AnimatedDrawable.h"
#include "content/ScriptBinding.h"
#include "content/SpriteListDrawable.h"
#include "drawing/DrawRecord.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "scene/ContentBehaviourRegistry.h"
#include "scene/StrokeMeshComponent.h"
#include "scene/tests/SceneTestSupport.h"

namespace game {
namespace {

using engine::Vector2;

// A cosine ease: 0 at u = 0, a half at 0.5 and 1 at 1. It is even in u, so a negative argument
// does not give 0 but the same value as its positive twin.
float E(float u) { return (1.0f - std::cos(std::numbers::pi_v<float> * u)) / 2.0f; }

// One straight path across the middle of the view, its sideways direction
// straight down in path coordinates (angle pi / 2).
std::string Part(int i, float y) {
    // Path coordinates run from 0.1 to 0.9 in x with y held still. Both rotation keys carry the
    // same angle, so the sideways direction is the same at every time and the outline test can
    // work with plain additions in y.
    const std::string n = std::to_string(i);
    const std::string ys = std::to_string(y);
    return "<animation id=\"path-" + n + "\" format=\"1\" name=\"path-" + n +
           "\" tracks=\"Own\" base-size=\"1;1;1\" position-offset=\"0;0;0\" has-duration=\"false\" duration=\"0\""
           " own-pivot=\"false\" pivot=\"0;0;0\" position-space=\"Normalized\" pivot-space=\"Pixels\">"
           "<position><keyframes><key time=\"0\" value=\"0.1;" + ys + ";0\"/><key time=\"1\" value=\"0.9;" + ys +
           ";0\"/></keyframes></position>"
           "<rotation><keyframes><key time=\"0\" value=\"0;0;1.5707964\"/><key time=\"1\" value=\"0;0;1.5707964\"/>"
           "</keyframes></rotation></animation>";
}

// Paths lie 0.1 apart in y: path 0 at 0.2, path 1 at 0.3 and so on. The index also goes into the
// id and name, which keeps the parts distinct.
std::string Paths(int count) {
    std::string parts;
    for (int i = 0; i < count; ++i) parts += Part(i, 0.2f + 0.1f * static_cast<float>(i));
    return "<animation id=\"paths\" format=\"1\" alignment=\"None\" draw-mode=\"Normal\" anchor=\"0;0\""
           " offset-units=\"0;0\" offset-pixels=\"0;0\" visible=\"true\" position-origin=\"Absolute\""
           " rotation-origin=\"Absolute\" timing=\"Untimed\" snap-at-rest=\"false\" correct-scale=\"false\">"
           "<animations>" + parts + "</animations></animation>";
}

// The generator is seeded before each test because segments draw random numbers when they are
// built; the layouts are then repeatable. Bound makes a component over generated paths, and the
// tests read its two lists of builders, one builder per path in each list.
class StrokeMeshTest : public testing::BoardTest {
protected:
    static void SetUpTestSuite() {
        testing::BoardTest::SetUpTestSuite();
        RegisterContentBehaviours();
    }
    void SetUp() override {
        testing::BoardTest::SetUp();
        engine::Random::InitState(7);
        sprites_ = &Read<SpriteListDrawable>(
            R"(<sprite-list id="brush" format="1" alignment="None" draw-mode="Sprite" anchor="0;0")"
            R"( offset-units="0;0" offset-pixels="0;0" batched="true"/>)");
    }
    void TearDown() override {
        // Records go first, while the board of the base class is still up.
        DrawRecord::ReleaseAll();
        testing::BoardTest::TearDown();
    }
    // A component bound under a binding of that name to count paths.
    StrokeMeshComponent& Bound(const std::string& name, int paths) {
        // The counter gives every binding its own id, so one test can bind several components,
        // even under the same name.
        auto& binding = Read<ScriptBinding>("<binding id=\"strokes-" + std::to_string(bindings_++) + "\" name=\"" +
                                            name + "\" format=\"1\" class=\"StrokeMeshComponent\"/>");
        auto& path = Read<AnimatedDrawable>(Paths(paths));
        parameters_.Set(std::string(StrokeMeshComponent::PathParameter), &path);
        parameters_.Set(std::string(StrokeMeshComponent::SpritesParameter), sprites_);
        // Held through unique_ptr so that a reference returned earlier stays valid when a later
        // call makes the vector grow.
        components_.push_back(std::make_unique<StrokeMeshComponent>());
        EXPECT_TRUE(components_.back()->Bind(binding, parameters_));
        return *components_.back();
    }

    SpriteListDrawable* sprites_ = nullptr;
    IContentBehaviour::BoundParameters parameters_;
    std::vector<std::unique_ptr<StrokeMeshComponent>> components_;
    int bindings_ = 0;
};

TEST_F(StrokeMeshTest, TheComponentIsAmongTheShippedBehaviours) {
    EXPECT_TRUE(BehaviourRegistry::Contains(StrokeMeshComponent::ClassName));
}

TEST_F(StrokeMeshTest, SegmentsFollowTheirFormulas) {
    engine::Random::InitState(11);
    const StrokeSegment s(0.07f, 0.2f, 0.6f, 0.8f);
    // Seeding again with the same number replays the draws the constructor made. They must come in
    // the same order, the float for the size first and then the integer for the sign, or the two
    // offsets no longer match.
    engine::Random::InitState(11);
    const float r = engine::Random::Range(0.0f, 1.0f);
    const int side = engine::Random::Range(0, 2);
    // The offset reaches at most 0.07 / 2.5 = 0.028 to either side; a side of 0 makes it positive.
    EXPECT_FLOAT_EQ(s.GetOffset(), (side == 0 ? 1.0f : -1.0f) * (0.07f / 2.5f) * r) << "value, then sign";

    struct Case {
        float t, progress, local, width;
        bool active;
    };
    // The elapsed share of the segment's time counts 0.1 + 0.8 = 0.9 times. With start 0.2 and end
    // 0.6, t = 0.32 is a share of 0.3 and a progress of 0.27; at the end, 0.6, progress is 0.9 and
    // not 1.
    auto progress = [](float t) { return (t - 0.2f) / 0.4f * 0.1f + (t - 0.2f) / 0.4f * 0.8f; };
    // Width rises over the first 0.3 of the local range, peaks there at 1 and falls back to 0 at
    // local 1: (1 - 0.3) / -0.7 + 1 = 0.
    auto profile = [](float u) { return u < 0.3f ? E(u / 0.3f) : E((u - 0.3f) / -0.7f + 1.0f); };
    for (float t : {0.1f, 0.2f, 0.32f, 0.5f, 0.6f, 0.9f, 1.0f}) {
        SCOPED_TRACE(t);
        const float p = progress(t);
        // Local is progress over the segment's scale, so 0.27 / 0.8 = 0.3375, just past the peak
        // of the profile.
        const float local = p / 0.8f;
        EXPECT_NEAR(s.Progress(t), p, 1e-6f);
        EXPECT_NEAR(s.Local(t), local, 1e-6f);
        // A segment is active from its start until t = 1, not until its own end: 0.9 is past the
        // end at 0.6 and still counts. At t = 0.1 local is negative and the segment is inactive.
        EXPECT_EQ(s.IsActive(t), local >= 0.0f && t < 1.0f);
        // Width does not look at activity. At t = 0.1 local is about -0.28 and the even ease still
        // gives a width above 0, so a caller has to ask IsActive first.
        EXPECT_NEAR(s.Width(t), std::max(0.0f, profile(local) * 0.07f), 1e-6f);
    }
    // Equal start and end, or no scale, give no progress.
    EXPECT_EQ(StrokeSegment(0.07f, 0.3f, 0.3f, 1.0f).Progress(0.9f), 0.0f);
    // Either case would otherwise divide by zero.
    EXPECT_EQ(StrokeSegment(0.07f, 0.0f, 0.5f, 0.0f).Local(0.4f), 0.0f);
    // The edge envelope: up over the first fifth, down over the last.
    EXPECT_FLOAT_EQ(StrokeMeshBuilder::EdgeProfile(0.1f), E(0.5f));
    EXPECT_FLOAT_EQ(StrokeMeshBuilder::EdgeProfile(0.5f), 1.0f);
    // -0.19999999f is what 0.8f - 1.0f comes to in float. At 0.9 the argument is 0.5, so the fall
    // mirrors the rise at 0.1.
    EXPECT_NEAR(StrokeMeshBuilder::EdgeProfile(0.9f), E((0.9f - 0.8f) / -0.19999999f + 1.0f), 1e-6f);
}

TEST_F(StrokeMeshTest, SegmentsAreLaidOutAlongThePathOnce) {
    StrokeMeshComponent& c = Bound("brown-strokes", 1);
    ASSERT_EQ(c.GetFirstStrokes().size(), 1u);
    const StrokeMeshBuilder& b = *c.GetFirstStrokes()[0];
    // The path is 0.8 long in x, and a segment lasts that over 2.2, about 0.364.
    EXPECT_NEAR(b.GetSpan(), 0.8 / 2.2, 1e-6);
    ASSERT_FALSE(b.GetSegments().empty());
    for (const StrokeSegment& s : b.GetSegments()) {
        // The envelope at a segment's start sets both its size and its scale, so strokes thin out
        // towards the ends of the path. A start of 0.1 gives w = 0.5, an amplitude of 0.035 and an
        // offset of at most 0.014.
        const float w = StrokeMeshBuilder::EdgeProfile(s.m_start);
        EXPECT_FLOAT_EQ(s.m_amplitude, w * 0.07f);
        EXPECT_FLOAT_EQ(s.m_scale, w);
        EXPECT_FLOAT_EQ(s.m_end, s.m_start + b.GetSpan());
        EXPECT_LE(std::fabs(s.GetOffset()), s.m_amplitude / 2.5f);
    }
}

TEST_F(StrokeMeshTest, TheProfileSumsTriangularBumpsAndSkipsSegmentsOfNoWidth) {
    StrokeMeshComponent& c = Bound("brown-strokes", 1);
    const StrokeMeshBuilder& b = *c.GetFirstStrokes()[0];
    std::array<float, StrokeMeshBuilder::SampleCount> widths{};
    std::array<float, StrokeMeshBuilder::SampleCount> offsets{};
    for (float t : {0.25f, 0.5f, 0.75f}) {
        SCOPED_TRACE(t);
        // The arrays still hold the values of the previous t, while the expected sums below start
        // from zero, so AccumulateProfile has to clear them itself. The last argument is the limit
        // on progress: segments beyond it are left out.
        b.AccumulateProfile(widths, offsets, t, StrokeMeshBuilder::EdgeProfile(t));
        for (int j = 0; j < StrokeMeshBuilder::SampleCount; ++j) {
            float w = 0.0f;
            float o = 0.0f;
            for (const StrokeSegment& s : b.GetSegments()) {
                if (!s.IsActive(t) || s.Progress(t) > StrokeMeshBuilder::EdgeProfile(t)) continue;
                const float a = s.Width(t);
                // A width of 0 would make the division below 0 / 0 at the segment's centre, and
                // std::max with NaN as its first argument returns NaN.
                if (a <= 0.0f) continue;
                // The bump is centred on the segment's progress and reaches 0 at a distance of 2a:
                // with a = 0.05, a sample 0.05 away weighs a half and one 0.1 away nothing.
                // Weights are not normalised, so overlapping segments add up.
                const float weight = std::max(1.0f - std::fabs(j / 39.0f - s.Progress(t)) / (2 * a), 0.0f);
                w += a * weight;
                o += s.GetOffset() * weight;
            }
            EXPECT_NEAR(widths[j], w, 1e-6f) << j;
            EXPECT_NEAR(offsets[j], o, 1e-6f) << j;
        }
    }
    // At a segment's own start its width is 0: it must add nothing, and
    // above all no NaN.
    for (const StrokeSegment& s : b.GetSegments()) {
        ASSERT_EQ(s.Width(s.m_start), 0.0f);
        // With the limit at 1 the segment, whose progress is 0 here, is not held back by the
        // envelope, so the zero width itself is put to the test.
        b.AccumulateProfile(widths, offsets, s.m_start, 1.0f);
        for (int j = 0; j < StrokeMeshBuilder::SampleCount; ++j) {
            ASSERT_FALSE(std::isnan(widths[j]) || std::isnan(offsets[j])) << "t " << s.m_start << " sample " << j;
        }
    }
}

TEST_F(StrokeMeshTest, TheOutlineRunsDownTheLeftAndBackUpTheRightTaperedAndFlipped) {
    StrokeMeshComponent& c = Bound("brown-strokes", 1);
    const StrokeMeshBuilder& b = *c.GetFirstStrokes()[0];
    std::array<float, StrokeMeshBuilder::SampleCount> widths{};
    std::array<float, StrokeMeshBuilder::SampleCount> offsets{};
    // Only sample 3 has an offset, so its two outline points differ from those of sample 4 by the
    // offset alone.
    for (int k = 2; k <= 5; ++k) widths[k] = 0.1f;
    offsets[3] = 0.02f;
    // Both ends of the range are included. Samples 2 and 5 give one point each and samples 3 and 4
    // give two, hence six points.
    const std::vector<Vector2> outline = b.BuildOutline(widths, offsets, 2, 5);
    ASSERT_EQ(outline.size(), 6u);
    // Path y 0.2; the sideways direction is (cos, sin) of pi / 2 = down.
    auto x = [](int k) { return (0.1f + 0.8f * (k / 39.0f)) * 350.0f; };
    // Path y grows downwards and mesh y upwards, so y changes sign as it is scaled by 350: 0.2
    // becomes -70. A tapered end lies on this line even though its width is 0.1.
    const float y = -0.2f * 350.0f;
    struct Expect {
        int index;
        float x, y;
    };
    const Expect expected[] = {
        {0, x(2), y},                        // tapered start
        {1, x(3), -(0.2f - (0.05f - 0.02f)) * 350.0f},  // left of sample 3, offset down
        {2, x(4), -(0.2f - 0.05f) * 350.0f},
        {3, x(5), y},                        // tapered end
        {4, x(4), -(0.2f + 0.05f) * 350.0f},  // right side, back
        {5, x(3), -(0.2f + 0.05f + 0.02f) * 350.0f},
    };
    // The offset moves both sides the same way and leaves the width alone: at sample 3 the left
    // side is at 0.17 and the right at 0.27, still 0.1 apart.
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.index);
        EXPECT_NEAR(outline[e.index].x, e.x, 1e-3f);
        EXPECT_NEAR(outline[e.index].y, e.y, 1e-3f);
    }
}

TEST_F(StrokeMeshTest, ThePassesFollowThePlayback) {
    StrokeMeshComponent& c = Bound("yellow-strokes", 2);
    ASSERT_EQ(c.GetFirstStrokes().size(), 2u);
    ASSERT_EQ(c.GetSecondStrokes().size(), 2u);
    struct Case {
        float progress;
        float firstT;   // NaN: the list does not draw
        float secondT;
    };
    const float no = std::numeric_limits<float>::quiet_NaN();
    // The values fit passes 0.4 long, from 0 and 0.4 in the first list and from 0.2 and 0.6 in the
    // second. Progress 0.7 gives (0.7 - 0.4) / 0.4 = 0.75 and (0.7 - 0.6) / 0.4 = 0.25. At 0.4 the
    // first list has already begun again at 0.
    const Case cases[] = {
        {0.2f, 0.5f, no}, {0.3f, 0.75f, 0.25f}, {0.4f, 0.0f, 0.49999997f}, {0.7f, 0.75f, 0.25f}, {1.0f, no, 1.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.progress);
        DrawRecord::ReleaseAll();
        const engine::Matrix4x4 m = engine::Matrix4x4::Translate({5, 6, 0});
        DrawRecordList* list = c.BuildDrawList(m, k.progress);
        // Two paths make two records for each list that draws.
        const std::size_t draws = (std::isnan(k.firstT) ? 0 : 2) + (std::isnan(k.secondT) ? 0 : 2);
        ASSERT_EQ(list->size(), draws);
        for (const DrawRecord* r : *list) {
            EXPECT_NE(r->m_mesh.Get(), nullptr);
            EXPECT_EQ(r->m_transform, m);
            EXPECT_EQ(r->m_label, StrokeMeshBuilder::RecordLabel);
        }
        // Each builder's profile is that of its pass time.
        auto check = [](const StrokeMeshBuilder& b, float t) {
            std::array<float, StrokeMeshBuilder::SampleCount> widths{};
            std::array<float, StrokeMeshBuilder::SampleCount> offsets{};
            // The builder keeps the widths of its latest BuildDrawList, so this comparison has to
            // follow that call. Computing them afresh for the expected time shows which time the
            // builder used.
            b.AccumulateProfile(widths, offsets, t, StrokeMeshBuilder::EdgeProfile(t));
            for (int j = 0; j < StrokeMeshBuilder::SampleCount; ++j) {
                EXPECT_NEAR(widths[j], b.GetWidths()[j], 1e-5f) << "t " << t << " sample " << j;
            }
        };
        // The first list is checked on path 0 and the second on path 1, so builders of both paths
        // are covered.
        if (!std::isnan(k.firstT)) check(*c.GetFirstStrokes()[0], k.firstT);
        if (!std::isnan(k.secondT)) check(*c.GetSecondStrokes()[1], k.secondT);
        if (k.progress == 1.0f) {
            // The last pass ends at t = 1 exactly: nothing is active, the
            // records still come, with empty meshes.
            for (const DrawRecord* r : *list) EXPECT_EQ(r->m_mesh->vertexCount(), 0);
        }
    }
    // A pass in the middle draws polygons in the builder's colour.
    DrawRecord::ReleaseAll();
    // At 0.1 only the first list is drawing, so its two records are the whole list.
    DrawRecordList* middle = c.BuildDrawList(engine::Matrix4x4::identity(), 0.1f);
    ASSERT_EQ(middle->size(), 2u);
    EXPECT_GT((*middle)[0]->m_mesh->vertexCount(), 0);
    EXPECT_EQ((*middle)[0]->m_meshColor, StrokeMeshComponent::PaletteColour(StrokeMeshComponent::s_yellowPalette[0]));
    // Path i takes colour 2i in the first list and 2i + 1 in the second, so path 1 has colour 3
    // here.
    EXPECT_EQ(c.GetSecondStrokes()[1]->GetColour(),
              StrokeMeshComponent::PaletteColour(StrokeMeshComponent::s_yellowPalette[3]));
}

TEST_F(StrokeMeshTest, PalettesByNameAndTheirLimits) {
    {
        // The capture has to exist before Bound, since the lines are written while the component
        // binds.
        engine::LogCapture log;
        StrokeMeshComponent& c = Bound("grey-strokes", 6);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << "the sixth grey path wraps, with one line";
        ASSERT_EQ(c.GetFirstStrokes().size(), 6u);
        EXPECT_EQ(c.GetFirstStrokes()[4]->GetColour(),
                  StrokeMeshComponent::PaletteColour(StrokeMeshComponent::s_greyPalette[8]));
        // Path 5 would need colours 10 and 11, which wrap to 0 and 1; path 4 above still gets
        // colour 8.
        EXPECT_EQ(c.GetFirstStrokes()[5]->GetColour(),
                  StrokeMeshComponent::PaletteColour(StrokeMeshComponent::s_greyPalette[0]));
        EXPECT_EQ(c.GetSecondStrokes()[5]->GetColour(),
                  StrokeMeshComponent::PaletteColour(StrokeMeshComponent::s_greyPalette[1]));
    }
    {
        engine::LogCapture log;
        StrokeMeshComponent& c = Bound("purple-strokes", 1);
        // A name without a palette costs one error line that quotes it, and the brown palette is
        // used instead.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("purple-strokes"));
        EXPECT_EQ(c.GetFirstStrokes()[0]->GetColour(),
                  StrokeMeshComponent::PaletteColour(StrokeMeshComponent::s_brownPalette[0]));
    }
    {
        engine::LogCapture log;
        Bound("brown-strokes", 10);
        EXPECT_EQ(log.Count(), 0) << "ten brown paths fit";
    }
}

TEST_F(StrokeMeshTest, WithoutItsParametersNothingIsBuiltAndNothingDrawn) {
    auto& binding = Read<ScriptBinding>(R"(<binding id="bare" name="brown-strokes" format="1" class="StrokeMeshComponent"/>)");
    StrokeMeshComponent c;
    IContentBehaviour::BoundParameters none;
    engine::LogCapture log;
    // Bind is called directly because Bound expects it to succeed. After a refusal the component
    // can still be asked to draw and returns an empty list, not a null one.
    EXPECT_FALSE(c.Bind(binding, none));
    EXPECT_TRUE(c.GetFirstStrokes().empty());
    EXPECT_TRUE(c.BuildDrawList(engine::Matrix4x4::identity(), 0.3f)->empty());
}

}  // namespace
}  // namespace game
