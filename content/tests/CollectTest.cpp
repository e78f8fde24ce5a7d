/*
 * Checks how DrawableElement::Collect decides whether to draw, eases the progress, places the
 * content in a 350 by 350 view, masks it and tints the result. Probe drawables are read from XML
 * text; Collect calls their BuildDrawRecords, which stores the arguments it was handed and returns
 * records that travel back through Collect. A test then compares the stored arguments and the
 * returned list with values worked out by hand. Draw records are shared state outside the probes,
 * so the fixture releases them after each test, and lists from Collect are inspected before that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/DrawableElement.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/RegistryFixture.h"
#include "drawing/DrawRecord.h"
#include "engine/Debug.h"
#include "engine/Matrix4x4.h"
#include "engine/Vector3.h"

namespace game {
namespace {

using engine::Matrix4x4;
using engine::Vector3;
using testing::ReaderOn;

// A drawable kind of the tests: remembers what Collect handed it and gives
// one record of its own, the records of its children (collected with force),
// and, when asked, the shared nothing-to-draw record.
class ProbeDrawable : public DrawableElement {
public:
    std::string_view GetElementName() const override { return "probe"; }
    // The test's own Ease object is the one that gets evaluated, as its counter shows, so it must
    // stay alive for as long as the probe is collected.
    void UseEasing(const Ease& easing) { SetEasing(easing); }

    // The stored arguments are overwritten on each call while builds adds up. After several
    // collections of one probe, the seen fields describe the last call to begin.
    DrawRecordList* BuildDrawRecords(bool collecting, const Matrix4x4& transform, float eased, float c1,
                                     float c2) override {
        ++builds;
        seenCollecting = collecting;
        seen = transform;
        seenEased = eased;
        seenC1 = c1;
        seenC2 = c2;
        DrawRecordList* list = DrawRecord::NewList();
        if (ownRecord) {
            DrawRecord* record = DrawRecord::Acquire();
            record->m_transform = transform;
            record->m_tint = ownTint;
            list->push_back(record);
        }
        // Empty() is one shared record, so it is appended as it is; writing a transform or tint to
        // it here would show up wherever else it is used.
        if (withEmpty) list->push_back(DrawRecord::Empty());
        for (ProbeDrawable* child : children) {
            // The child starts from the transform this probe was given, so placements accumulate,
            // and the already eased progress becomes the child's input. The result is dereferenced
            // without a check, which relies on Collect returning a list even when it refuses to
            // draw.
            for (DrawRecord* r : *Collect(*child, transform, true, eased, c1, c2)) list->push_back(r);
        }
        return list;
    }

    int builds = 0;
    bool seenCollecting = false;
    Matrix4x4 seen;
    // No test passes a negative progress, so -1 still standing here means the probe was never
    // built.
    float seenEased = -1.0f;
    float seenC1 = 0.0f;
    float seenC2 = 0.0f;
    bool ownRecord = true;
    bool withEmpty = false;
    engine::Color ownTint;
    // Plain pointers that own nothing: the test keeps the children alive. This also lets a probe
    // list itself as its child without an ownership cycle.
    std::vector<ProbeDrawable*> children;
};

// An easing that counts its evaluations and halves the progress.
class CountingEase final : public Ease {
public:
    float Evaluate(float t) const override {
        ++count;
        return t * 0.5f;
    }
    // Mutable because Evaluate is const in the base class, yet the tests need to know how often it
    // ran.
    mutable int count = 0;
};

class CollectTest : public testing::RegistryTest {
protected:
    void TearDown() override {
        // Records go first and the base fixture last, so nothing collected by one test is carried
        // into the next.
        DrawRecord::ReleaseAll();
        testing::RegistryTest::TearDown();
    }

    // A probe read from attributes (the required ones and placement at the
    // view's origin come first).
    static std::shared_ptr<ProbeDrawable> Probe(const std::string& extra) {
        auto probe = std::make_shared<ProbeDrawable>();
        // The counter gives each probe an id of its own (p1, p2 and so on), so several probes in
        // one test do not collide when they are looked up by id.
        auto reader = ReaderOn(R"(<probe id="p)" + std::to_string(++serial) +
                               R"(" format="1" alignment="None" draw-mode="Normal" visible="true" )" + extra + "/>");
        // EXPECT rather than ASSERT, because the fatal form returns without a value and can't be
        // used in a function that returns one.
        EXPECT_TRUE(probe->ReadElement(reader));
        return probe;
    }
    // The same, placed at the view's origin unless extra says otherwise.
    static std::shared_ptr<ProbeDrawable> Placed(const std::string& extra = "") {
        std::string placement;
        // Defaults are added just for the names missing from extra, since XML forbids the same
        // attribute twice. With offset-pixels="10;20" in extra, anchor and offset-units are filled
        // in as "0;0" and the given pixels stay.
        for (const char* name : {"anchor", "offset-units", "offset-pixels"}) {
            if (extra.find(std::string(name) + "=") == std::string::npos) {
                placement += std::string(name) + "=\"0;0\" ";
            }
        }
        return Probe(placement + extra);
    }

    // Static, so numbering runs on from one test to the next within the process.
    static inline int serial = 0;
};

// With the default tolerance of 0 the coordinates must match exactly. Callers pass a tolerance
// where fractions or a rotation bring in float rounding.
void ExpectPoint(const Matrix4x4& m, Vector3 p, Vector3 expected, float tolerance = 0.0f) {
    Vector3 got = m.MultiplyPoint(p);
    EXPECT_NEAR(got.x, expected.x, tolerance) << "x of (" << p.x << ", " << p.y << ")";
    EXPECT_NEAR(got.y, expected.y, tolerance) << "y of (" << p.x << ", " << p.y << ")";
    EXPECT_NEAR(got.z, expected.z, tolerance) << "z of (" << p.x << ", " << p.y << ")";
}

TEST_F(CollectTest, AnInvisibleDrawableGivesNothingUnlessForced) {
    // Built by hand because Probe writes visible="true". Here the attribute is left out, which
    // makes the drawable invisible.
    auto hidden = std::make_shared<ProbeDrawable>();
    auto reader = ReaderOn(R"(<probe id="hidden" format="1" alignment="None" draw-mode="Normal"
        anchor="0;0" offset-units="0;0" offset-pixels="0;0"/>)");
    ASSERT_TRUE(hidden->ReadElement(reader));
    CountingEase ease;
    hidden->UseEasing(ease);

    DrawRecordList* none = DrawableElement::Collect(*hidden, Matrix4x4::identity(), false, 0.5f, 0, 0);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(hidden->builds, 0);
    EXPECT_EQ(ease.count, 0) << "the curve is not even evaluated";

    // Force overrides invisibility and arrives in the build as the collecting flag. The easing
    // halves 0.5 to 0.25, and the last two numbers pass through unchanged.
    DrawRecordList* forced = DrawableElement::Collect(*hidden, Matrix4x4::identity(), true, 0.5f, 0.25f, 0.75f);
    EXPECT_EQ(forced->size(), 1u);
    EXPECT_EQ(ease.count, 1);
    EXPECT_EQ(hidden->seenEased, 0.25f) << "the eased progress is handed on";
    EXPECT_TRUE(hidden->seenCollecting);
    EXPECT_EQ(hidden->seenC1, 0.25f);
    EXPECT_EQ(hidden->seenC2, 0.75f);
}

TEST_F(CollectTest, TheOffsetIsAppliedAlongTheTransformsOwnAxes) {
    auto probe = Placed(R"(offset-pixels="10;20")");
    DrawableElement::Collect(*probe, Matrix4x4::identity(), false, 0, 0, 0);
    EXPECT_EQ(probe->seen, Matrix4x4::Translate({10, 20, 0}));

    // Scaled by 2 and moved by (100, 0): the offset doubles, the move stays.
    const Matrix4x4 outer = Matrix4x4::Translate({100, 0, 0}) * Matrix4x4::Scale({2, 2, 1});
    DrawableElement::Collect(*probe, outer, false, 0, 0, 0);
    // The offset is multiplied in after the outer transform, so the outer scale acts on it: x is
    // 100 + 2 * 10 = 120 and y is 0 + 2 * 20 = 40.
    EXPECT_EQ(probe->seen, Matrix4x4::Translate({120, 40, 0}) * Matrix4x4::Scale({2, 2, 1}));

    auto anchored = Placed(R"(anchor="0.5;0.5" offset-units="0.1;0" offset-pixels="0;-5")");
    DrawableElement::Collect(*anchored, Matrix4x4::identity(), false, 0, 0, 0);
    // Anchor and offset units are fractions of the view and pixels are added on top: x is 0.5 *
    // 350 + 0.1 * 350 = 210, y is 0.5 * 350 - 5 = 170. The tolerance absorbs the rounding of 0.1.
    ExpectPoint(anchored->seen, {0, 0, 0}, {175 + 35, 170, 0}, 1e-4f);
}

TEST_F(CollectTest, MirroringMapsAnAxisOntoTheOtherSideOfTheView) {
    auto x = Placed(R"(flip-x="true")");
    DrawableElement::Collect(*x, Matrix4x4::identity(), false, 0, 0, 0);
    // A mirrored x becomes 350 - x, so 10 lands on 340 and 0 on the far edge, while y is
    // untouched.
    ExpectPoint(x->seen, {10, 20, 0}, {340, 20, 0});
    ExpectPoint(x->seen, {0, 0, 0}, {350, 0, 0});

    auto xy = Placed(R"(flip-x="true" flip-y="true" offset-pixels="5;0")");
    DrawableElement::Collect(*xy, Matrix4x4::identity(), false, 0, 0, 0);
    // The offset moves the mirrored content: x -> 5 + 350 - x.
    ExpectPoint(xy->seen, {10, 20, 0}, {345, 330, 0});
}

TEST_F(CollectTest, RotationTurnsAboutTheViewCentreInTheOuterAxes) {
    // The angle is in radians, here a quarter turn. It carries the point right of the centre to
    // below it and the one above the centre to its right, with y growing downwards.
    auto quarter = Placed(R"(rotation="1.5707963267948966")");
    DrawableElement::Collect(*quarter, Matrix4x4::identity(), false, 0, 0, 0);
    const float tolerance = 2e-3f;
    ExpectPoint(quarter->seen, {175, 175, 0}, {175, 175, 0}, tolerance);
    ExpectPoint(quarter->seen, {350, 175, 0}, {175, 350, 0}, tolerance);
    ExpectPoint(quarter->seen, {175, 0, 0}, {350, 175, 0}, tolerance);

    // Under a transform that doubles and moves by (100, 50): the drawable's
    // centre (175, 175) lands where it would unturned, (450, 400), and the
    // point (350, 175), at 2 * 175 = 350 to its right before the turn, ends
    // 350 below it.
    const Matrix4x4 outer = Matrix4x4::Translate({100, 50, 0}) * Matrix4x4::Scale({2, 2, 1});
    DrawableElement::Collect(*quarter, outer, false, 0, 0, 0);
    // The same probe is collected again under another transform, which replaces what seen held.
    // The centre works out as 100 + 2 * 175 = 450 and 50 + 2 * 175 = 400.
    ExpectPoint(quarter->seen, {175, 175, 0}, {450, 400, 0}, tolerance);
    ExpectPoint(quarter->seen, {350, 175, 0}, {450, 750, 0}, tolerance);

    // Mirrored and turned: the mirror acts in the drawable's space first.
    auto both = Placed(R"(rotation="1.5707963267948966" flip-x="true")");
    DrawableElement::Collect(*both, Matrix4x4::identity(), false, 0, 0, 0);
    // (350, 175) mirrors to (0, 175), which turns about the centre to (175, 0).
    ExpectPoint(both->seen, {350, 175, 0}, {175, 0, 0}, tolerance);
}

TEST_F(CollectTest, AnOutlineGivesOneMaskRecordAroundTheContentBuiltInItsOwnSpace) {
    // The points give the probe an outline, which sends Collect down its mask branch. Offset,
    // mirror and tint are set as well, so that the test can tell which of them reach the mask
    // record and which reach the content.
    auto masked = Placed(R"(points="0;0|100;0|100;100" offset-pixels="10;0" rect="0;0;0.5;0.5"
        tint="-65536" tint-amount="0.5" flip-x="true")");
    const Matrix4x4 outer = Matrix4x4::Translate({30, 40, 0});
    DrawRecordList* list = DrawableElement::Collect(*masked, outer, false, 0, 0, 0);
    ASSERT_EQ(list->size(), 1u);
    DrawRecord* mask = list->front();
    EXPECT_TRUE(mask->m_isMask);
    EXPECT_EQ(mask->m_transform, outer) << "placed by the transform passed in";
    EXPECT_EQ(mask->m_shape, masked->BuildPolygon());
    EXPECT_EQ(mask->m_size, engine::Vector2(350, 350));
    // The rect attribute is given in fractions of the view, so 0.5 becomes 0.5 * 350 = 175.
    EXPECT_EQ(mask->m_shapeRect, engine::Rect(0, 0, 175, 175));
    EXPECT_EQ(mask->m_alpha, 1.0f);
    EXPECT_EQ(mask->m_aspect, 1.0f);
    EXPECT_EQ(mask->m_tint, engine::Color(0, 0, 0, 0)) << "no tint in the mask branch";
    ASSERT_NE(mask->m_masked, nullptr);
    ASSERT_EQ(mask->m_masked->size(), 1u);
    EXPECT_FALSE(mask->m_independentChildren);
    EXPECT_EQ(mask->m_masked->front()->m_tint, engine::Color(0, 0, 0, 0)) << "nor in its children";
    // The children's space: identity, offset, then the mirror.
    ExpectPoint(masked->seen, {0, 0, 0}, {360, 0, 0});

    masked->ownRecord = false;
    // With no content the mask record is still returned, so front() is valid, and the flag turns
    // true.
    DrawRecordList* empty = DrawableElement::Collect(*masked, outer, false, 0, 0, 0);
    EXPECT_TRUE(empty->front()->m_independentChildren) << "no masked children";
}

TEST_F(CollectTest, TintsAreCompositedChildFirstAndTheEmptyRecordIsLeftAlone) {
    auto container = Placed(R"(tint="-16776961" tint-amount="0.5")");  // blue at half strength
    auto child = Placed(R"(tint="-65536" tint-amount="1")");             // opaque red
    // The container adds no record of its own, which leaves the child's two records alone in the
    // list and makes their order predictable.
    container->ownRecord = false;
    container->children.push_back(child.get());
    child->withEmpty = true;

    DrawRecordList* list = DrawableElement::Collect(*container, Matrix4x4::identity(), false, 0, 0, 0);
    ASSERT_EQ(list->size(), 2u);
    // The child's Collect has already made the record opaque red when the container blends blue
    // over it at half strength, giving (0.5, 0, 0.5, 1). In the reverse order the opaque red would
    // hide the blue completely.
    EXPECT_EQ(list->front()->m_tint, engine::Color(0.5f, 0, 0.5f, 1)) << "red, then blue over it";
    // Compared by address: the shared record itself must come through, not a copy of it.
    EXPECT_EQ(list->back(), DrawRecord::Empty());
    EXPECT_EQ(DrawRecord::Empty()->m_tint, engine::Color(0, 0, 0, 0)) << "the shared record is never written";

    auto untinted = Placed();
    DrawRecordList* plain = DrawableElement::Collect(*untinted, Matrix4x4::identity(), false, 0, 0, 0);
    EXPECT_EQ(plain->front()->m_tint, engine::Color(0, 0, 0, 0)) << "no tint colour, no tint";
}

TEST_F(CollectTest, ColorBlendOver) {
    struct Case {
        engine::Color a, b, expected;
    };
    // The second colour lies on top and its alpha weighs the mix. In the last row red is 0 * 0.5 +
    // 1 * 0.5 = 0.5 and alpha is 0.5 + 0.5 * 0.5 = 0.75. The two middle rows fix the edges: a
    // transparent lower colour yields the upper one unscaled, and a transparent upper colour
    // changes nothing.
    const Case cases[] = {
        {{1, 0, 0, 1}, {0, 0, 1, 0.5f}, {0.5f, 0, 0.5f, 1}},
        {{0, 0, 0, 0}, {0.2f, 0.4f, 0.6f, 0.3f}, {0.2f, 0.4f, 0.6f, 0.3f}},
        {{0.2f, 0.4f, 0.6f, 0.3f}, {1, 1, 1, 0}, {0.2f, 0.4f, 0.6f, 0.3f}},
        {{0, 1, 0, 0.5f}, {1, 0, 0, 0.5f}, {0.5f, 0.5f, 0, 0.75f}},
    };
    for (const Case& c : cases) {
        engine::Color got = ColorBlend::Over(c.a, c.b);
        EXPECT_FLOAT_EQ(got.r, c.expected.r);
        EXPECT_FLOAT_EQ(got.g, c.expected.g);
        EXPECT_FLOAT_EQ(got.b, c.expected.b);
        EXPECT_FLOAT_EQ(got.a, c.expected.a);
    }
}

TEST_F(CollectTest, ADrawableThatContainsItselfStopsAtTheDepthLimit) {
    auto loop = Placed();
    loop->ownRecord = true;
    loop->children.push_back(loop.get());
    engine::LogCapture log;
    DrawRecordList* list = DrawableElement::Collect(*loop, Matrix4x4::identity(), false, 0, 0, 0);
    // Each level that is built adds one record of its own, and the call refused at the limit adds
    // none, so records and builds both equal the limit. As each level makes a single nested call,
    // the limit is hit once and one message is logged.
    EXPECT_EQ(static_cast<int>(list->size()), DrawableElement::MaxCollectDepth);
    EXPECT_EQ(loop->builds, DrawableElement::MaxCollectDepth);
    EXPECT_EQ(log.Count(), 1);
}

}  // namespace
}  // namespace game
