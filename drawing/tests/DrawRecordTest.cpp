/*
 * Checks the rewound pool behind DrawRecord: which object Acquire and NewList hand out, what state
 * it is in, and how far the chain grows. The pool is shared by the whole process and never
 * shrinks, so its length on entry depends on the tests run before; expectations are therefore
 * relative to a measured length or to the first record acquired. The fixture rewinds before and
 * after each test, which makes the order of hand-out start at the same record every time.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "drawing/DrawRecord.h"
#include "engine/Player.h"
#include "foundation/tests/AllocationCounter.h"

namespace game {
namespace {

using engine::Color;
using engine::Matrix4x4;

class DrawRecordTest : public ::testing::Test {
protected:
    // The rewind follows the reset because ReleaseAll notes the frame serial current at that
    // moment, and ReleaseAllOncePerFrame later compares against it.
    void SetUp() override {
        engine::Player::Reset();
        DrawRecord::ReleaseAll();
    }
    void TearDown() override { DrawRecord::ReleaseAll(); }
};

// Writes a value other than the default into every field Acquire resets.
void Dirty(DrawRecord& r, DrawRecordList* list) {
    r.m_name = "shadow";
    r.m_label = "door";
    r.m_meshColor = Color(0.25f, 0.5f, 0.75f, 1.0f);
    r.m_transform = Matrix4x4::Translate({10.0f, 20.0f, 0.0f});
    r.m_innerTransform = Matrix4x4::Scale({2.0f, 2.0f, 1.0f});
    r.m_aspect = 2.0f;
    r.m_alpha = 0.5f;
    r.m_size = {3.0f, 4.0f};
    r.m_shapeRect = {1.0f, 2.0f, 3.0f, 4.0f};
    r.m_isMask = true;
    r.m_independentChildren = true;
    r.m_tint = Color(0.0f, 0.0f, 0.0f, 1.0f);
    r.m_isMarker = true;
    r.m_markerColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
    r.m_trace = true;
    r.m_nestedBlur = 0.25f;
    r.m_inContentLayer = true;
    r.m_masked = list;
    r.m_nested = list;
    r.m_maskTexture = list;
}

// The record is constructed directly, so it shows the member defaults. The identity m_transform
// comes from the reset inside Acquire, not from construction.
TEST_F(DrawRecordTest, ANewRecordHasAZeroTransformAndAnIdentityInnerTransform) {
    DrawRecord r;
    EXPECT_EQ(r.m_transform, Matrix4x4::zero());
    EXPECT_EQ(r.m_innerTransform, Matrix4x4::identity());
    EXPECT_EQ(r.m_aspect, 1.0f);
    EXPECT_EQ(r.m_alpha, 1.0f);
    EXPECT_EQ(r.m_next, nullptr);
}

TEST_F(DrawRecordTest, ARewindHandsOutTheSameRecordsAgainResetExceptTheMeshColour) {
    DrawRecord* a = DrawRecord::Acquire();
    DrawRecord* b = DrawRecord::Acquire();
    ASSERT_NE(a, b);
    Dirty(*a, DrawRecord::NewList());
    // Lists are counted apart from records, so the NewList call above does not add to the two.
    EXPECT_EQ(DrawRecord::InUseCount(), 2u);

    DrawRecord::ReleaseAll();
    EXPECT_EQ(DrawRecord::InUseCount(), 0u);
    DrawRecord* again = DrawRecord::Acquire();
    ASSERT_EQ(again, a);
    EXPECT_TRUE(again->m_name.empty());
    EXPECT_TRUE(again->m_label.empty());
    EXPECT_EQ(again->m_sprite, nullptr);
    EXPECT_EQ(again->m_shape, nullptr);
    EXPECT_EQ(again->m_mesh, nullptr);
    EXPECT_EQ(again->m_transform, Matrix4x4::identity());
    EXPECT_EQ(again->m_innerTransform, Matrix4x4::identity());
    EXPECT_EQ(again->m_aspect, 1.0f);
    EXPECT_EQ(again->m_alpha, 1.0f);
    EXPECT_EQ(again->m_size, engine::Vector2(0.0f, 0.0f));
    EXPECT_EQ(again->m_shapeRect, engine::Rect(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(again->m_isMask);
    EXPECT_FALSE(again->m_independentChildren);
    EXPECT_EQ(again->m_tint.a, 0.0f);
    EXPECT_FALSE(again->m_isMarker);
    EXPECT_EQ(again->m_markerColor.r, 0.0f);
    EXPECT_FALSE(again->m_trace);
    EXPECT_EQ(again->m_nestedBlur, 0.0f);
    EXPECT_FALSE(again->m_inContentLayer);
    EXPECT_EQ(again->m_masked, nullptr);
    EXPECT_EQ(again->m_nested, nullptr);
    EXPECT_EQ(again->m_maskTexture, nullptr);
    // Whoever sets a mesh sets its colour; Acquire leaves it.
    EXPECT_EQ(again->m_meshColor.b, 0.75f);
    // The reset leaves m_next alone. Were the link cleared, Acquire would append a new record here
    // instead of returning b.
    EXPECT_EQ(DrawRecord::Acquire(), b);
}

TEST_F(DrawRecordTest, TheChainIsOneLongerThanTheMostRecordsHandedOutBetweenRewinds) {
    const std::size_t before = DrawRecord::ChainLength();
    ASSERT_GE(before, 1u);
    // Enough to force growth whatever length earlier tests left. Acquire makes sure a successor
    // exists before handing a record out, so n records need n + 1 in the chain: starting from a
    // length of 1, n is 3 and the chain ends at 4.
    const std::size_t n = before + 2;
    for (std::size_t i = 0; i < n; ++i)
        DrawRecord::Acquire();
    EXPECT_EQ(DrawRecord::ChainLength(), n + 1);
    DrawRecord::ReleaseAll();
    for (std::size_t i = 0; i < 3; ++i)
        DrawRecord::Acquire();
    EXPECT_EQ(DrawRecord::ChainLength(), n + 1);  // never shrinks
}

TEST_F(DrawRecordTest, RecordsKeepTheirAddressesAndContentsWhileTheChainGrows) {
    // Far past one storage block, so growth happens while these are held.
    const std::size_t count = DrawRecord::ChainLength() + 500;
    std::vector<DrawRecord*> held;
    for (std::size_t i = 0; i < count; ++i) {
        DrawRecord* r = DrawRecord::Acquire();
        // A distinct value per record, so that a record overwritten or moved during growth shows
        // up in the check below.
        r->m_alpha = static_cast<float>(i);
        held.push_back(r);
    }
    // The set drops duplicates, so a size equal to count means no record was handed out twice.
    EXPECT_EQ(std::set<DrawRecord*>(held.begin(), held.end()).size(), count);
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_EQ(held[i]->m_alpha, static_cast<float>(i)) << i;

    // The chain hands them out again in the same order.
    DrawRecord::ReleaseAll();
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_EQ(DrawRecord::Acquire(), held[i]) << i;
}

TEST_F(DrawRecordTest, EmptyIsOneSharedRecordThatAcquireNeverHandsOut) {
    DrawRecord* empty = DrawRecord::Empty();
    EXPECT_EQ(DrawRecord::Empty(), empty);
    EXPECT_TRUE(DrawRecord::IsEmpty(empty));
    DrawRecord* fresh = DrawRecord::Acquire();
    // Empty never passes through Acquire and still has the zero matrix, while a fresh record has
    // identity. Copying it shows that IsEmpty compares addresses, not contents.
    fresh->m_transform = empty->m_transform;  // the same contents as Empty
    EXPECT_FALSE(DrawRecord::IsEmpty(fresh));
    for (int i = 0; i < 200; ++i)
        ASSERT_NE(DrawRecord::Acquire(), empty);
}

TEST_F(DrawRecordTest, EveryListIsNewAndEmptyUntilTheRewind) {
    DrawRecordList* a = DrawRecord::NewList();
    DrawRecordList* b = DrawRecord::NewList();
    ASSERT_NE(a, b);
    EXPECT_TRUE(a->empty());
    // Gives the list an element, so that finding it empty after the rewind proves that NewList
    // clears it.
    a->push_back(DrawRecord::Acquire());
    b->push_back(DrawRecord::Acquire());
    EXPECT_EQ(a->size(), 1u);

    DrawRecord::ReleaseAll();
    DrawRecordList* reused = DrawRecord::NewList();
    EXPECT_EQ(reused, a);
    EXPECT_TRUE(reused->empty());
}

TEST_F(DrawRecordTest, ThePerFrameRewindHappensOnceInAFrameAndBoundsTheChainWithoutTicks) {
    // The rewind in SetUp already counts for the current frame, so a new frame has to begin before
    // the per-frame call rewinds again.
    engine::Player::RunFrame();
    DrawRecord::ReleaseAllOncePerFrame();
    DrawRecord* first = DrawRecord::Acquire();
    // A second view's redraw in the same frame keeps the first one's
    // records.
    DrawRecord::ReleaseAllOncePerFrame();
    EXPECT_NE(DrawRecord::Acquire(), first);

    // Many frames of drawing and no scene tick: the chain stays as long as
    // one frame needs.
    const std::size_t lengthBefore = DrawRecord::ChainLength();
    for (int frame = 0; frame < 50; ++frame) {
        engine::Player::RunFrame();
        DrawRecord::ReleaseAllOncePerFrame();
        // Getting the first record back shows that this frame's call did rewind.
        ASSERT_EQ(DrawRecord::Acquire(), first);
        for (int i = 0; i < 20; ++i)
            DrawRecord::Acquire();
    }
    // Each frame takes 1 + 20 = 21 records, which needs a chain of 22. The larger of the two
    // bounds applies because earlier tests may have left a longer chain.
    EXPECT_LE(DrawRecord::ChainLength(), std::max<std::size_t>(lengthBefore, 22));

    // A tick's rewind counts for its frame.
    engine::Player::RunFrame();
    DrawRecord::ReleaseAll();
    DrawRecord::Acquire();
    DrawRecord::ReleaseAllOncePerFrame();
    // A second rewind in this frame would have brought the count back to 0.
    EXPECT_EQ(DrawRecord::InUseCount(), 1u);
}

TEST_F(DrawRecordTest, ASteadyFrameOfRecordsAndListsAllocatesNothing) {
    if (!testing::AllocationCounter::Available())
        GTEST_SKIP() << "allocations are counted in the sanitized build only";
    // One frame takes 40 lists and 400 records. After each rewind they come out in the same order,
    // so every record receives the same name and every list the same ten entries as before, and
    // the capacity kept from the previous frame is enough.
    auto frame = [] {
        DrawRecord::ReleaseAll();
        for (int n = 0; n < 40; ++n) {
            DrawRecordList* list = DrawRecord::NewList();
            for (int i = 0; i < 10; ++i) {
                DrawRecord* r = DrawRecord::Acquire();
                // Long enough to need heap storage. Clearing a string in the reset keeps its
                // buffer, which this assignment then reuses; a short name would not put that to
                // the test.
                r->m_name = "a record name too long for the small-string buffer";
                r->m_masked = list;
                list->push_back(r);
            }
        }
    };
    frame();  // warm up: the chain, the lists and the names reach their size
    testing::AllocationCounter::Start();
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(testing::AllocationCounter::Stop(), 0);
}

}  // namespace
}  // namespace game
