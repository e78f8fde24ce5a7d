// One panel captured into its record: a panel playing a hotspot records the
// content the playback ends on, and holds the autosave back meanwhile.
#include <gtest/gtest.h>

#include "content/HotspotElement.h"
#include "scene/NodeSnapshot.h"
#include "scene/tests/SceneTestSupport.h"

namespace game {
namespace {

using testing::BoardTest;

TEST_F(BoardTest, APanelPlayingAHotspotRecordsWhereThePlaybackEnds) {
    SceneNode& c = node("c");
    Place("c", {0, 1});
    c.SetBoardPosition(true, 0.0f, 1.0f);
    EXPECT_EQ(NodeSnapshot::NodeSnapshotOf(*controller_, c)->ContentId, "c-plain");
    EXPECT_FALSE(controller_->IsBusyForAutosave());

    c.ApplyState(Find<StyleElement>("c-go"), Find<RuleList>("c-go-wait"));
    ASSERT_TRUE(c.IsBusy());
    ASSERT_EQ(c.GetContentAncestor(), nullptr);
    std::shared_ptr<NodeSnapshot> record = NodeSnapshot::NodeSnapshotOf(*controller_, c);
    EXPECT_EQ(record->ContentId, "c-far");
    EXPECT_TRUE(record->Cell == CellCoord(0, 1));
    EXPECT_EQ(record->StateIds.size(), record->ValueIds.size());
    EXPECT_EQ(c.GetStateReadCount(), 0);
    EXPECT_TRUE(controller_->IsBusyForAutosave());
}

TEST_F(BoardTest, APanelPlayingAHotspotWithoutTargetRecordsNoContent) {
    SceneNode& c = node("c");
    c.ApplyState(Find<StyleElement>("c-go"), Find<RuleList>("c-go-lost"));
    ASSERT_TRUE(c.IsBusy());
    EXPECT_EQ(NodeSnapshot::NodeSnapshotOf(*controller_, c)->ContentId, "");
}

}  // namespace
}  // namespace game
