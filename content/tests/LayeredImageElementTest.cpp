/*
 * Exercises LayeredImageElement by reading it from XML text, collecting its draw records and
 * inspecting what comes out. Probe drawables stand in for the layers: each is registered under an
 * id that the XML names, and it notes the values it was collected with and how often it was built.
 * The element puts the layers' records inside one record of its own, so most checks first look at
 * that outer record and then at its nested lists. Probes are made before the element that refers
 * to them is collected.
 */
#include "content/LayeredImageElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/tests/DrawableProbe.h"

namespace game {
namespace {

using engine::Matrix4x4;
using testing::DrawableProbe;
using testing::ExpectPoint;

class LayeredImageElementTest : public testing::DrawableTest {
protected:
    // The id doubles as the name, which is why the first test can expect the record to be called
    // "memory". Visibility is fixed to true here, so any hiding in these tests comes from the
    // layers.
    static std::shared_ptr<LayeredImageElement> Layered(const std::string& id, const std::string& attributes) {
        return ReadAs<LayeredImageElement>(R"(<layered-image id=")" + id + R"(" name=")" + id + R"(" visible="true" )" +
                                           std::string(testing::kDrawableBase) + " " + attributes + "/>");
    }
};

TEST_F(LayeredImageElementTest, OneNestedViewRecordAtAQuarterScaleOverADarkBackdrop) {
    auto picture = Probe("picture");
    // Two inner records against one outer record show that the layer's records are wrapped and not
    // passed on directly.
    picture->records = 2;
    auto layered = Layered("memory", R"(layer="picture" layer-offset="0;0" layer-alpha="0.5" dark-backdrop="true")");
    ASSERT_NE(layered, nullptr);

    const Matrix4x4 outer = Matrix4x4::Translate({30, 40, 0});
    // The three trailing numbers all differ, so a mix-up while handing them to the layer would
    // show in the probe's seen values.
    DrawRecordList* records = DrawableElement::Collect(*layered, outer, false, 0.5f, 0.1f, 0.2f);
    ASSERT_EQ(records->size(), 1u);
    const DrawRecord& nested = *records->front();
    EXPECT_EQ(nested.m_nestedBlur, 0.25f);
    // The outer matrix is already in the nested records. If the wrapping record carried it too,
    // the picture would be shifted twice, to (60, 80) instead of (30, 40).
    EXPECT_EQ(nested.m_transform, Matrix4x4::identity());
    EXPECT_EQ(nested.m_alpha, 0.5f);
    // A dark backdrop is an opaque black tint. With the attribute false, as below, the tint has
    // zero alpha as well.
    EXPECT_EQ(nested.m_tint, engine::Color(0, 0, 0, 1));
    EXPECT_EQ(nested.m_name, "memory");
    EXPECT_EQ(nested.m_maskTexture, nullptr) << "no second layer";
    ASSERT_NE(nested.m_nested, nullptr);
    ASSERT_EQ(nested.m_nested->size(), 2u) << "the layer's own records";
    EXPECT_EQ(nested.m_nested->front()->m_transform, outer) << "the layer is drawn in the outer space";
    EXPECT_FLOAT_EQ(picture->seenEased, 0.5f);
    EXPECT_EQ(picture->seenC1, 0.1f);
    EXPECT_EQ(picture->seenC2, 0.2f);

    auto light = Layered("light", R"(layer="picture" layer-offset="0;0" layer-alpha="0.75" dark-backdrop="false")");
    records = DrawableElement::Collect(*light, Matrix4x4::identity(), false, 0, 0, 0);
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ(records->front()->m_alpha, 0.75f);
    EXPECT_EQ(records->front()->m_tint, engine::Color(0, 0, 0, 0));
}

TEST_F(LayeredImageElementTest, TheOffsetMovesOnlyTheLayerAlongTheTransformsAxes) {
    auto picture = Probe("picture");
    auto mask = Probe("mask");
    auto layered = Layered("memory", R"(layer="picture" second-layer="mask" layer-offset="10;0" layer-alpha="0.5" dark-backdrop="true")");
    ASSERT_NE(layered, nullptr);

    // The scale acts first and the translation second, so a point x lands at 100 + 2x.
    const Matrix4x4 outer = Matrix4x4::Translate({100, 0, 0}) * Matrix4x4::Scale({2, 2, 1});
    DrawRecordList* records = DrawableElement::Collect(*layered, outer, false, 0, 0, 0);
    ASSERT_EQ(records->size(), 1u);
    const DrawRecord& nested = *records->front();
    ASSERT_EQ(nested.m_nested->size(), 1u);
    // The offset of 10 is applied inside the outer transform and is therefore scaled: 100 + 2 * 10
    // = 120. For the point (5, 5) it gives 100 + 2 * (5 + 10) = 130 and 2 * 5 = 10.
    ExpectPoint(nested.m_nested->front()->m_transform, {0, 0, 0}, {120, 0, 0});
    ExpectPoint(nested.m_nested->front()->m_transform, {5, 5, 0}, {130, 10, 0});
    ASSERT_NE(nested.m_maskTexture, nullptr);
    ASSERT_EQ(nested.m_maskTexture->size(), 1u);
    EXPECT_EQ(nested.m_maskTexture->front()->m_transform, outer) << "the second layer is not moved";
}

TEST_F(LayeredImageElementTest, LayersAreCollectedWithoutForceAndDecideTimingAndDuration) {
    auto hidden = Probe("hidden", R"(visible="false" duration="300")");
    // The two layers are set up to answer differently, so each expectation below shows whose
    // answer is taken.
    hidden->timed = false;
    hidden->isStatic = true;
    auto moving = Probe("moving", R"(duration="800")");
    auto layered = Layered("memory", R"(layer="hidden" second-layer="moving" layer-offset="0;0" layer-alpha="0.5" dark-backdrop="true")");
    ASSERT_NE(layered, nullptr);
    EXPECT_TRUE(layered->IsTimed()) << "the second layer is timed";
    EXPECT_TRUE(layered->IsStatic()) << "the first layer's answer";
    EXPECT_EQ(layered->GetDuration(), 800);

    DrawRecordList* records = DrawableElement::Collect(*layered, Matrix4x4::identity(), false, 0, 0, 0);
    ASSERT_EQ(records->size(), 1u);
    // A hidden first layer still leaves the outer record in place with an empty list, and the
    // second layer is collected as usual.
    EXPECT_TRUE(records->front()->m_nested->empty()) << "an invisible layer is not drawn";
    EXPECT_EQ(hidden->builds, 0);
    EXPECT_EQ(records->front()->m_maskTexture->size(), 1u);

    // An id that finds no layer differs from a hidden layer: no outer record is made at all, and
    // the element counts as static, untimed and of zero duration.
    auto orphan = Layered("orphan", R"(layer="nothing" layer-offset="0;0" layer-alpha="0.5" dark-backdrop="true")");
    ASSERT_NE(orphan, nullptr);
    EXPECT_TRUE(DrawableElement::Collect(*orphan, Matrix4x4::identity(), false, 0, 0, 0)->empty());
    EXPECT_TRUE(orphan->IsStatic());
    EXPECT_FALSE(orphan->IsTimed());
    EXPECT_EQ(orphan->GetDuration(), 0);

    EXPECT_EQ(ReadDrawable(R"(<layered-image id="bad" )" + std::string(testing::kDrawableBase) +
                           R"( layer="hidden" layer-offset="0;0" dark-backdrop="true"/>)"),
              nullptr)
        << "the layer alpha is required";
}

}  // namespace
}  // namespace game
