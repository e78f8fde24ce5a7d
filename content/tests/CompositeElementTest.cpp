/*
 * Tests a composite that names three other elements by id and draws the third, with its alpha
 * scaled by the composite's eased progress. The probes and composites are read from attributes
 * first; Collect on the composite then resolves the third reference and fades its records. Refresh
 * is a separate path: it deals with the first and second elements and is driven by a flag that
 * reading, Invalidate and OnFinalState set.
 */
#include "content/CompositeElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/tests/DrawableProbe.h"
#include "engine/Debug.h"

namespace game {
namespace {

using engine::Matrix4x4;

class CompositeElementTest : public testing::DrawableTest {
protected:
    static std::shared_ptr<CompositeElement> Composite(const std::string& attributes) {
        // The fixed attributes come first and the caller appends the rest, including the id and
        // the references. The caller must not repeat name or visible, as XML forbids duplicate
        // attributes.
        return ReadAs<CompositeElement>(R"(<composite name="dawn" visible="true" )" +
                                        std::string(testing::kDrawableBase) + " " + attributes + "/>");
    }
};

TEST_F(CompositeElementTest, TheThirdElementFadesInWithTheProgress) {
    auto night = Probe("night");
    auto day = Probe("day");
    auto fading = Probe("fading");
    // Two records with an alpha other than 1 show that the fade multiplies what is there, on each
    // record, and doesn't overwrite it.
    fading->records = 2;
    fading->alpha = 0.8f;
    auto composite = Composite(R"(id="dawn" first="night" second="day" third="fading" ease="SineIn")");
    ASSERT_NE(composite, nullptr);
    EXPECT_TRUE(composite->IsTimed());
    EXPECT_FALSE(composite->IsStatic());
    EXPECT_EQ(composite->GetDuration(), 1000) << "one second of fade";

    engine::LogCapture log;
    const float progress[] = {0.0f, 0.25f, 0.5f, 1.0f};
    for (float t : progress) {
        // The expected factor comes from the same curve the composite names. At 0 both records are
        // still returned, with alpha 0.
        const float eased = Ease::SineIn().Evaluate(t);
        DrawRecordList* records = DrawableElement::Collect(*composite, Matrix4x4::identity(), false, t, 0, 0);
        ASSERT_EQ(records->size(), 2u);
        for (const DrawRecord* record : *records) {
            EXPECT_FLOAT_EQ(record->m_alpha, 0.8f * eased) << "at " << t;
        }
        EXPECT_FLOAT_EQ(fading->seenEased, eased) << "the third element plays at the composite's progress";
    }
    EXPECT_EQ(night->builds + day->builds, 0) << "only the third element is drawn";
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 4) << "one line per draw";

    // Without an ease attribute the progress is used as it is: 0.8 * 0.25 = 0.2.
    auto linear = Composite(R"(id="linear" first="night" second="day" third="fading")");
    DrawRecordList* records = DrawableElement::Collect(*linear, Matrix4x4::identity(), false, 0.25f, 0, 0);
    EXPECT_FLOAT_EQ(records->front()->m_alpha, 0.2f) << "a quarter of the alpha at a quarter of the way";
}

TEST_F(CompositeElementTest, AHiddenOrMissingThirdElementDrawsNothing) {
    // The composite respects the third element's own visibility. Progress is 1 here, so an empty
    // list can't be put down to the fade.
    auto probe = Probe("hidden", R"(visible="false")");
    auto hidden = Composite(R"(id="a" first="x" second="y" third="hidden")");
    EXPECT_TRUE(DrawableElement::Collect(*hidden, Matrix4x4::identity(), false, 1, 0, 0)->empty());
    EXPECT_EQ(probe->builds, 0);

    auto missing = Composite(R"(id="b" first="x" second="y" third="nothing")");
    engine::LogCapture log;
    // Collected twice on purpose: a drawing is repeated, and the errors counted below must not
    // grow with it.
    EXPECT_TRUE(DrawableElement::Collect(*missing, Matrix4x4::identity(), false, 1, 0, 0)->empty());
    EXPECT_TRUE(DrawableElement::Collect(*missing, Matrix4x4::identity(), false, 1, 0, 0)->empty());
    // The composite's own line and the reference's, each said once.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("the reference \"nothing\" names no element", engine::LogLevel::Error));

    EXPECT_EQ(ReadDrawable(R"(<composite id="c" )" + std::string(testing::kDrawableBase) +
                           R"( first="x" second="y"/>)"),
              nullptr)
        << "all three are required";
}

TEST_F(CompositeElementTest, RefreshResolvesThePairAgainOnceAsked) {
    auto night = Probe("night");
    auto day = Probe("day");
    auto composite = Composite(R"(id="dawn" first="night" second="day" third="night")");
    ASSERT_NE(composite, nullptr);
    EXPECT_TRUE(composite->NeedsRefresh()) << "asked for by reading";
    // Refresh hands back the second element and clears the request. When nothing is asked for it
    // returns the composite itself, so the caller can tell "nothing to do" from a failure, which
    // is null.
    EXPECT_EQ(composite->Refresh(), day.get());
    EXPECT_FALSE(composite->NeedsRefresh());
    EXPECT_EQ(composite->Refresh(), composite.get()) << "nothing to refresh";
    composite->Invalidate();
    EXPECT_TRUE(composite->NeedsRefresh());
    EXPECT_EQ(composite->Refresh(), day.get());
    // Reaching the final state asks for a refresh just as Invalidate does.
    composite->OnFinalState();
    EXPECT_TRUE(composite->NeedsRefresh());
    EXPECT_EQ(composite->GetFirst(), night.get());

    auto lonely = Composite(R"(id="lonely" first="night" second="noon" third="night")");
    EXPECT_EQ(lonely->Refresh(), nullptr) << "the second element is missing";
    // A failed refresh leaves the request standing, so the pair can be resolved by a later call.
    EXPECT_TRUE(lonely->NeedsRefresh());
}

}  // namespace
}  // namespace game
