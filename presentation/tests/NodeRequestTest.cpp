/*
 * Checks a request that plays one drawable: its progress over time, the records it collects, its
 * search for embedded nodes and its handling of an absent target. Small probe subclasses stand in
 * for real drawables, each overriding the one call its test needs. Times are passed to Update by
 * hand, so no test depends on a real clock.
 */
#include "presentation/NodeRequest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/EmbeddedNodeDrawable.h"
#include "content/tests/DrawableProbe.h"
#include "engine/Matrix4x4.h"

namespace game {
namespace {

using testing::DrawableProbe;

// A container of the probes: hands its children to the leaf walk.
class Holder : public DrawableProbe {
public:
    // Passes the same list down to each child and never adds itself, so only what the children put
    // in can be found by a search. An empty holder returns the list as it came.
    LeafList& GatherLeaves(LeafList& list) override {
        for (DrawableElement* child : children) child->GatherLeaves(list);
        return list;
    }
    std::vector<DrawableElement*> children;
};

// Counts how often its frames are asked for.
class FrameCounter : public DrawableProbe {
public:
    const std::vector<SpriteFrame::Ptr>& GetFrames() override {
        // Counts the call, then lets the base class answer, so the result is the same as without
        // the counter.
        ++asked;
        return DrawableElement::GetFrames();
    }
    int asked = 0;
};

// Moves by (5, 0) at any progress, and holds no axis against the offset.
class Shifted : public DrawableProbe {
public:
    engine::Vector2 GetAnimatedOffset(float) override { return {5.0f, 0.0f}; }
};

class NodeRequestTest : public testing::DrawableTest {};

TEST_F(NodeRequestTest, PlaysOverTheDrawablesDurationOnTheDrivenClock) {
    auto probe = Probe("lamp", R"(duration="400")");
    NodeRequest request(probe.get(), 2);
    EXPECT_EQ(request.Duration(), 400);
    EXPECT_EQ(request.GetMode(), 2);
    EXPECT_EQ(request.GetTarget(), probe.get());

    request.Start();
    // Start takes no time, so the first update at 1000 becomes the zero point. At 1100, 100 of 400
    // ms have passed, which gives 0.25. At 1400 the progress is full and the request stops, and a
    // later update leaves it at 1.
    const struct {
        std::int64_t now;
        float progress;
        bool running;
    } steps[] = {{1000, 0.0f, true}, {1100, 0.25f, true}, {1300, 0.75f, true}, {1400, 1.0f, false},
                 {1500, 1.0f, false}};
    for (const auto& s : steps) {
        request.Update(s.now);
        EXPECT_FLOAT_EQ(request.Progress(), s.progress) << s.now;
        EXPECT_EQ(request.IsRunning(), s.running) << s.now;
    }

    auto instant = Probe("flash", R"(duration="0")");
    EXPECT_EQ(NodeRequest(instant.get(), 0).Duration(), 0) << "a drawable of no duration is allowed";
}

TEST_F(NodeRequestTest, CollectsWithTheOffsetAlongTheMatrixAxes) {
    auto probe = std::make_shared<Shifted>();
    auto reader = testing::ReaderOn(std::string(R"(<probe id="lamp" name="lamp" visible="true" )") +
                                    testing::kDrawableBase + "/>");
    ASSERT_TRUE(probe->ReadElement(reader));
    NodeRequest request(probe.get(), 0);
    // Not snapped (no alignment), but handed down to the drawable.
    request.SetOffset({0.25f, 0.75f});
    engine::Matrix4x4 matrix = engine::Matrix4x4::identity();
    matrix.m00 = 2.0f;
    matrix.m11 = 2.0f;
    matrix.m03 = 3.0f;
    matrix.m13 = 4.0f;
    DrawRecordList* records = request.CollectDrawItems(matrix);
    // The caller's matrix takes the offset: (3, 4) + 2 x (5, 0).
    EXPECT_FLOAT_EQ(matrix.m03, 13.0f);
    EXPECT_FLOAT_EQ(matrix.m13, 4.0f);
    EXPECT_FLOAT_EQ(matrix.m00, 2.0f);
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ(probe->seenC1, 0.25f);
    EXPECT_EQ(probe->seenC2, 0.75f);
}

TEST_F(NodeRequestTest, FindsAnEmbeddedPanelThreeLevelsDown) {
    // The children are bare pointers to locals of this test, so one plain probe can hang in two
    // holders at once.
    Holder top, middle, bottom;
    DrawableProbe plain;
    EmbeddedNodeDrawable embedded;
    top.children = {&plain, &middle};
    middle.children = {&bottom};
    bottom.children = {&plain};
    EXPECT_FALSE(NodeRequest(&top, 0).ContainsEmbeddedNode());
    bottom.children.push_back(&embedded);
    // A new request walks the tree as it is now, three holders deep, and finds the panel just
    // added to the lowest one.
    EXPECT_TRUE(NodeRequest(&top, 0).ContainsEmbeddedNode());
    EXPECT_FALSE(NodeRequest(&plain, 0).ContainsEmbeddedNode());
}

TEST_F(NodeRequestTest, AnEmbeddedPanelStandsWhenItSaysSo) {
    auto standing = std::make_shared<EmbeddedNodeDrawable>();
    auto reader = testing::ReaderOn(R"(<embedded-panel id="e1" format="1" alignment="None" draw-mode="Normal"
        panels="" standing="true" placeholder-states=""/>)");
    ASSERT_TRUE(standing->ReadElement(reader));
    EXPECT_TRUE(NodeRequest(standing.get(), 0).IsStanding());
    EXPECT_FALSE(NodeRequest(standing.get(), 0).QueryStanding()) << "no panel shows it, none is chosen";

    EmbeddedNodeDrawable plain;
    EXPECT_FALSE(NodeRequest(&plain, 0).IsStanding());
}

TEST_F(NodeRequestTest, TakesTheFramesOnceAndToleratesNoTarget) {
    FrameCounter counter;
    NodeRequest request(&counter, 0);
    request.GetCachedTargetData();
    request.GetCachedTargetData();
    // Two calls ask the drawable for its frames once: the second is served from what the request
    // kept.
    EXPECT_EQ(counter.asked, 1);

    NodeRequest none(nullptr, 0);
    EXPECT_FALSE(none.IsStanding());
    none.SetTargetVisible(true);
    EXPECT_EQ(request.GetLayer(), nullptr);
    EXPECT_EQ(request.GetLayerStyle(), nullptr);
}

}  // namespace
}  // namespace game
