/*
 * Checks a drawable that shows another element found by its id, either a second drawable or a
 * whole scene content. The elements are parsed from short XML strings and drawn through
 * DrawableElement::Collect. Probes and a fake slot at the far end record the matrix and progress
 * that reach them, and the tests compare these records with what was passed in. Where spaces are
 * mapped, the rooms are read first and the drawables are then added to their layers, since a
 * drawable's layer decides which transform applies. Tests that count messages open their
 * LogCapture before the calls they count.
 */
#include "content/ReferenceDrawable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/ILayerSlot.h"
#include "content/LayerElement.h"
#include "content/DocumentElement.h"
#include "content/SceneContentElement.h"
#include "content/SceneDefinition.h"
#include "content/SpriteListDrawable.h"
#include "content/StyleElement.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/DrawableProbe.h"
#include "engine/Debug.h"
#include "engine/Quaternion.h"
#include "foundation/Transform2D.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::Matrix4x4;
using testing::ReaderOn;

// The layer slot a panel would bind: it remembers what it was asked and
// gives one record placed by the transform.
class FakeSlot : public ILayerSlot {
public:
    // The frames go out by reference, so a test can compare addresses to see that the drawable
    // passes on this very vector and not a copy.
    const std::vector<SpriteFrame::Ptr>& CollectTargets(SceneContentElement* content) override {
        asked = content;
        return frames;
    }
    // The label tells this record from one a probe would make, and the matrix is kept twice: in
    // the record, as a real slot's result would carry it, and in seen for direct comparison.
    DrawRecordList* BuildDrawList(SceneContentElement* content, const Matrix4x4& matrix) override {
        drawn = content;
        seen = matrix;
        DrawRecordList* list = DrawRecord::NewList();
        DrawRecord* record = DrawRecord::Acquire();
        record->m_transform = matrix;
        record->m_label = "slot";
        list->push_back(record);
        return list;
    }

    // One frame is enough to tell an answer from the slot apart from the empty vector that a
    // reference without a slot gives.
    std::vector<SpriteFrame::Ptr> frames{SpriteFrame::FromTexture("content-frame", nullptr)};
    // The two pointers are separate so that a test can tell which call received the content. Each
    // stays null until its method has run.
    SceneContentElement* asked = nullptr;
    SceneContentElement* drawn = nullptr;
    Matrix4x4 seen;
};

// A probe that uses sprite frames of its own.
class FramedProbe : public testing::DrawableProbe {
public:
    const std::vector<SpriteFrame::Ptr>& GetFrames() override { return frames; }
    std::vector<SpriteFrame::Ptr> frames{SpriteFrame::FromTexture("probe-frame", nullptr)};
};

// The id serves as the name too, and the strings are pasted in without escaping, so they must
// already be valid inside an XML attribute. With the default extra the element lacks map-spaces
// and detached, and such an element is refused on reading.
std::string ReferenceXml(const std::string& id, const std::string& target, const std::string& extra = "") {
    return "<reference id=\"" + id + "\" name=\"" + id + "\" " + testing::kDrawableBase +
           " visible=\"true\" target=\"" + target + "\" " + extra + "/>";
}

// Two contents placed differently, each with one layer bound to a state
// variable whose layer flag is off.
constexpr const char* kRooms = R"(<scene id="rooms" format="1"><contents>
  <content id="room-a" format="1" linked="" linked-layers="">
    <transform><matrix id="a-t" format="1" values="1;0;0;0; 0;1;0;0; 0;0;1;10; 0;0;0;1"
                       rect="-1;-1;2;2" offset="0;0;0" vector="0;0;0"/></transform>
    <layers><layer id="layer-a" format="1" style="plain-state"/></layers>
  </content>
  <content id="room-b" format="1" linked="" linked-layers="">
    <transform><matrix id="b-t" format="1" values="1;0;0;0.5; 0;1;0;0; 0;0;1;5; 0;0;0;1"
                       rect="-1;-1;2;2" offset="0;0;0" vector="0;0;0"/></transform>
    <layers><layer id="layer-b" format="1" style="plain-state"/>
            <layer id="layer-free" format="1"/></layers>
  </content>
</contents></scene>)";

// Keeps what the tests read alive until the fixture goes, because Layer and Room hand out raw
// pointers that own nothing.
class ReferenceDrawableTest : public testing::DrawableTest {
protected:
    // The default extra supplies both required flags, switched off. A test that passes its own
    // extra replaces that text and has to write both flags again. A failed read gives null, which
    // is returned but not kept.
    std::shared_ptr<ReferenceDrawable> Reference(const std::string& id, const std::string& target,
                                                 const std::string& extra = R"(map-spaces="false" detached="false")") {
        auto reference = ReadAs<ReferenceDrawable>(ReferenceXml(id, target, extra));
        if (reference != nullptr) keep_.push_back(reference);
        return reference;
    }

    // Reads the two rooms and the state variable their layers follow.
    void ReadRooms() {
        // A failed ASSERT in here leaves this function but not the test that called it, so the
        // test would go on with rooms that were not fully read.
        style_ = std::make_shared<LayerStyle>();
        // The layer's offset is the sum of the two, here (1, 2, 0). It is not zero, so the
        // expected mapping in the tests has a real offset to carry.
        auto styleReader = ReaderOn(
            R"(<layer-state id="plain-state" format="1" layer-flag="false" offset-a="1;2;0" offset-b="0;0;0"/>)");
        ASSERT_TRUE(style_->ReadElement(styleReader));
        rooms_ = std::make_shared<SceneDefinition>();
        auto reader = ReaderOn(kRooms);
        ASSERT_TRUE(rooms_->ReadElement(reader));
    }
    // The cast gives null when the id belongs to another type of element. Callers use the result
    // at once, so the id must be one from kRooms and ReadRooms must have run.
    static LayerElement* Layer(const std::string& id) { return dynamic_cast<LayerElement*>(ContentElement::FindById(id)); }
    static SceneContentElement* Room(const std::string& id) {
        return dynamic_cast<SceneContentElement*>(ContentElement::FindById(id));
    }

    std::vector<std::shared_ptr<DrawableElement>> keep_;
    // Also asked for its offset when a test builds the expected mapping by hand.
    std::shared_ptr<LayerStyle> style_;
    std::shared_ptr<SceneDefinition> rooms_;
};

TEST_F(ReferenceDrawableTest, ADrawableTargetIsCollectedWithForceAndTheReferencesEasedProgress) {
    // Both elements use the Reverse curve. A progress of 0.25 becomes 0.75 in the reference and
    // 0.25 again in the target; if just one of the curves were applied, the probe would see 0.75.
    auto target = Probe("picture", R"(visible="false" ease="Reverse" duration="700")");
    auto reference = Reference("again", "picture", R"(map-spaces="false" detached="false" ease="Reverse")");
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->GetTargetDrawable(), target.get());
    EXPECT_EQ(reference->GetTargetElement(), nullptr);

    const Matrix4x4 m = Matrix4x4::TRS({10, 20, 0}, engine::Quaternion::identity(), {2, 2, 1});
    DrawRecordList* records = DrawableElement::Collect(*reference, m, false, 0.25f, 0.5f, 0.75f);
    ASSERT_EQ(records->size(), 1u) << "drawn although the target is not visible on its own";
    EXPECT_EQ(target->seen, m) << "no mapping between spaces asked";
    EXPECT_FLOAT_EQ(target->seenEased, 0.25f) << "the reference's curve (0.75), then the target's own";
    EXPECT_EQ(target->seenC1, 0.5f);
    // The curves must leave this value alone: Reverse would have turned 0.75 into 0.25.
    EXPECT_EQ(target->seenC2, 0.75f);

    // The target's answers are the reference's.
    target->timed = true;
    // Both flags are set one way and then the other, so a reference that gave a fixed answer would
    // fail one of the two rounds.
    target->isStatic = false;
    EXPECT_TRUE(reference->IsTimed());
    EXPECT_FALSE(reference->IsStatic());
    EXPECT_EQ(reference->GetDuration(), 700);
    EXPECT_FALSE(reference->IsPlainReference()) << "no mapping between spaces";
    target->timed = false;
    target->isStatic = true;
    EXPECT_FALSE(reference->IsTimed());
    EXPECT_TRUE(reference->IsStatic());

    auto framed = std::make_shared<FramedProbe>();
    auto framedReader = ReaderOn(std::string("<probe id=\"framed\" ") + testing::kDrawableBase + "/>");
    ASSERT_TRUE(framed->ReadElement(framedReader));
    auto toFramed = Reference("to-framed", "framed");
    // Comparing addresses shows that the target's own vector is handed through, not an equal copy.
    EXPECT_EQ(&toFramed->GetFrames(), &framed->frames);
}

TEST_F(ReferenceDrawableTest, TheDrawModeIsTheEffectModeOnlyForASpriteListShownWithEffects) {
    auto list = ReadAs<SpriteListDrawable>(std::string("<sprite-list id=\"sprites\" ") + testing::kDrawableBase +
                                           " batched=\"true\"/>");
    keep_.push_back(list);
    auto other = Probe("other");
    struct Case {
        const char* target;
        const char* extra;
        int mode;
    };
    // The first three rows keep the sprite list and vary the effect: either one alone gives 2,
    // none gives 0. The last two keep the flip and vary the target: another kind of drawable, or
    // an id that no element has, gives 0.
    const Case cases[] = {
        {"sprites", R"(flip-x="true")", 2},
        {"sprites", R"(tint-amount="0.5")", 2},
        {"sprites", "", 0},
        {"other", R"(flip-x="true")", 0},
        {"nothing", R"(flip-x="true")", 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives ids from mode-0 to mode-4, because keep_ still holds the references of
        // earlier rounds.
        auto reference = Reference("mode-" + std::to_string(n++), c.target,
                                   std::string(R"(map-spaces="true" detached="false" )") + c.extra);
        ASSERT_NE(reference, nullptr);
        EXPECT_EQ(reference->GetDrawMode(), c.mode) << c.target << " " << c.extra;
    }
}

TEST_F(ReferenceDrawableTest, MappedSpacesCarryTheTargetFromItsTransformSourceIntoTheReferences) {
    ReadRooms();
    // This rectangle differs from the one expected of the reference at the end of the test, so
    // taking the target's by mistake would show.
    auto target = Probe("statue", R"(rect="0.1;0.2;0.3;0.4")");
    // Adding the probe to layer-a ties it to room-a's transform, while both references go into
    // room-b. A drawable in no layer has no transform source to be carried from.
    Layer("layer-a")->AddChild(target);
    auto mapped = Reference("mapped", "statue", R"(map-spaces="true" detached="false")");
    auto unmapped = Reference("unmapped", "statue", R"(map-spaces="false" detached="false")");
    Layer("layer-b")->AddChild(mapped);
    Layer("layer-b")->AddChild(unmapped);

    ITransformSource& from = SceneContentElement::GetTransformSource(Room("room-a"));
    ITransformSource& to = SceneContentElement::GetTransformSource(Room("room-b"));
    // The matrices and bounds are passed source first, then destination: from the target's room
    // into the reference's.
    const Transform2D expected(from.GetMatrix(), to.GetMatrix(), from.GetBounds(), to.GetBounds(),
                               DocumentElement::ViewSizeVector, style_->GetOffset());
    ASSERT_TRUE(expected.IsValid());
    // Guards the data in kRooms. Rooms with equal transforms would make both directions the same,
    // and the check on seen below could not notice a mapping that runs backwards.
    const Transform2D swapped(to.GetMatrix(), from.GetMatrix(), to.GetBounds(), from.GetBounds(),
                              DocumentElement::ViewSizeVector, style_->GetOffset());
    ASSERT_FALSE(swapped.Matrix() == expected.Matrix()) << "the test must tell the directions apart";

    const Matrix4x4 m = Matrix4x4::TRS({10, 20, 0}, engine::Quaternion::identity(), {1, 1, 1});
    DrawableElement::Collect(*mapped, m, false, 0, 0, 0);
    // The order of the product matters: the mapping stands on the right, so it is applied to the
    // target before the caller's matrix.
    EXPECT_EQ(target->seen, m * expected.Matrix());
    EXPECT_FALSE(mapped->IsPlainReference()) << "the target is timed";
    target->timed = false;
    EXPECT_TRUE(mapped->IsPlainReference()) << "mapped, not detached, not timed";
    // Same target, same layer, and just the map-spaces flag differs. The probe overwrites seen on
    // each draw, so the result of the mapped draw had to be checked before this call.
    DrawableElement::Collect(*unmapped, m, false, 0, 0, 0);
    EXPECT_EQ(target->seen, m);

    // The rectangle is the reference's own while the target's layer follows
    // its state variable's flag (off here).
    EXPECT_EQ(mapped->GetRect(), Room("room-b")->GetReferenceRect());
}

TEST_F(ReferenceDrawableTest, ATargetInViewSpaceOrInAFlaggedLayerIsNotMapped) {
    ReadRooms();
    // The flag of layer-a is off, and the test above maps a probe from that layer, so view-space
    // is what stops the mapping here.
    auto inView = Probe("in-view", R"(view-space="true")");
    Layer("layer-a")->AddChild(inView);
    // A layer without a state variable counts as flagged.
    auto flagged = Probe("flagged", R"(rect="0.1;0.2;0.3;0.4")");
    Layer("layer-free")->AddChild(flagged);
    auto toView = Reference("to-view", "in-view", R"(map-spaces="true" detached="false")");
    auto toFlagged = Reference("to-flagged", "flagged", R"(map-spaces="true" detached="true")");
    Layer("layer-b")->AddChild(toView);
    Layer("layer-b")->AddChild(toFlagged);

    const Matrix4x4 m = Matrix4x4::TRS({10, 20, 0}, engine::Quaternion::identity(), {1, 1, 1});
    DrawableElement::Collect(*toView, m, false, 0, 0, 0);
    EXPECT_EQ(inView->seen, m);
    DrawableElement::Collect(*toFlagged, m, false, 0, 0, 0);
    EXPECT_EQ(flagged->seen, m);
    // In the test above the target's layer has its flag off and the reference answers with its own
    // room's rectangle. Here the layer counts as flagged, and the target's rectangle comes
    // through.
    EXPECT_EQ(toFlagged->GetRect(), RectD(0.1, 0.2, 0.3, 0.4)) << "the target's rectangle";
    EXPECT_FALSE(toFlagged->IsPlainReference()) << "detached";
}

TEST_F(ReferenceDrawableTest, ATargetThatCannotBeCarriedIsDrawnInPlaceAndLoggedOnce) {
    // The probe is never added to a layer, so no transform source can be found for it. The
    // reference then draws it with the caller's matrix unchanged instead of leaving it out.
    auto loose = Probe("loose");
    auto reference = Reference("to-loose", "loose", R"(map-spaces="true" detached="false")");
    const Matrix4x4 m = Matrix4x4::TRS({3, 4, 0}, engine::Quaternion::identity(), {1, 1, 1});
    LogCapture log;
    EXPECT_EQ(DrawableElement::Collect(*reference, m, false, 0, 0, 0)->size(), 1u);
    DrawableElement::Collect(*reference, m, false, 0, 0, 0);
    EXPECT_EQ(loose->seen, m);
    // Two draws and one message: the reference remembers that it has already complained.
    EXPECT_EQ(log.Count(), 1);
}

TEST_F(ReferenceDrawableTest, ASceneContentIsDrawnThroughTheLayerSlot) {
    ReadRooms();
    auto reference = Reference("window", "room-a");
    ASSERT_NE(reference, nullptr);
    SceneContentElement* room = Room("room-a");
    // The id names a scene content, so the element getter answers and the drawable getter gives
    // null; for a drawable target it is the other way round.
    EXPECT_EQ(reference->GetTargetElement(), room);
    EXPECT_EQ(reference->GetTargetDrawable(), nullptr);
    EXPECT_FALSE(reference->IsTimed());
    EXPECT_FALSE(reference->IsStatic());
    EXPECT_EQ(reference->GetRect(), RectD::Unit);

    const Matrix4x4 m = Matrix4x4::TRS({7, 8, 0}, engine::Quaternion::identity(), {1, 1, 1});
    // Without a slot the list is empty but not null, so callers can read it without a check.
    EXPECT_TRUE(DrawableElement::Collect(*reference, m, false, 0, 0, 0)->empty()) << "no slot bound yet";
    EXPECT_TRUE(reference->GetFrames().empty());

    FakeSlot slot;
    // The slot is a local passed by plain pointer, so the reference does not own it.
    reference->SetBinding(&slot);
    DrawRecordList* records = DrawableElement::Collect(*reference, m, false, 0, 0, 0);
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ((*records)[0]->m_label, "slot");
    EXPECT_EQ(slot.drawn, room);
    EXPECT_EQ(slot.seen, m);
    // This call is what sets asked, so it must come before the check on it.
    EXPECT_EQ(&reference->GetFrames(), &slot.frames);
    EXPECT_EQ(slot.asked, room);
}

TEST_F(ReferenceDrawableTest, AReferenceToItselfOrAroundACycleDrawsNothingAndEnds) {
    // The duration of 300 is there to be ignored: with no usable target the reference answers 0,
    // not its own value.
    auto self = Reference("self", "self", R"(map-spaces="true" detached="false" duration="300")");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->GetTargetDrawable(), nullptr);
    EXPECT_TRUE(self->IsStatic());
    EXPECT_FALSE(self->IsTimed());
    EXPECT_EQ(self->GetDuration(), 0);
    EXPECT_TRUE(self->GetFrames().empty());
    EXPECT_TRUE(DrawableElement::Collect(*self, Matrix4x4::identity(), false, 0, 0, 0)->empty());

    // Two references in a layer without a state variable, each showing the
    // other: every query reaches the first again and stops there.
    auto layer = std::make_shared<LayerElement>();
    // When this reference is read, no element with the id "pong" exists yet. The pair works
    // because the target id is looked up after reading.
    auto first = Reference("ping", "pong");
    auto second = Reference("pong", "ping");
    layer->AddChild(first);
    layer->AddChild(second);
    LogCapture log;
    // Drawing goes from ping to pong and back to ping, which is already being drawn, so the walk
    // stops there and ping logs the cycle.
    EXPECT_TRUE(DrawableElement::Collect(*first, Matrix4x4::identity(), false, 0, 0, 0)->empty());
    EXPECT_EQ(log.Count(), 1) << "the cycle is reported once";
    DrawableElement::Collect(*first, Matrix4x4::identity(), false, 0, 0, 0);
    EXPECT_FALSE(first->IsTimed());
    EXPECT_TRUE(first->IsStatic());
    EXPECT_EQ(first->GetDuration(), 0);
    EXPECT_TRUE(first->GetFrames().empty());
    EXPECT_EQ(first->GetRect(), RectD::Unit);
    EXPECT_EQ(log.Count(), 1) << "the cycle closes at the first reference every time";
    // Starting from pong, the walk closes at pong, which has not reported yet, so the count rises
    // from 1 to 2.
    EXPECT_FALSE(second->IsTimed());
    EXPECT_EQ(log.Count(), 2) << "once per reference that closes a cycle";

    // A longer chain that ends in a drawable is followed to its end.
    auto end = Probe("end");
    // Three references lead to the probe: first, second, third, end. None of them maps spaces, so
    // m must arrive unchanged, and a long chain must not be taken for a cycle.
    auto third = Reference("third", "end");
    auto second2 = Reference("second", "third");
    auto first2 = Reference("first", "second");
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 0}, engine::Quaternion::identity(), {1, 1, 1});
    EXPECT_EQ(DrawableElement::Collect(*first2, m, false, 0, 0, 0)->size(), 1u);
    EXPECT_EQ(end->seen, m);
    EXPECT_EQ(log.Count(), 2);
}

TEST_F(ReferenceDrawableTest, ReadingNeedsTheTargetAndBothFlags) {
    const char* cases[] = {
        R"(map-spaces="true" detached="false")",
        R"(detached="false")",
        R"(map-spaces="true")",
    };
    LogCapture log;
    // The control case. No element is called "x", yet reading succeeds: the target attribute must
    // be present, but it need not name anything at this point.
    EXPECT_NE(ReadDrawable(ReferenceXml("all", "x", cases[0])), nullptr);
    EXPECT_EQ(ReadDrawable(ReferenceXml("no-map", "x", cases[1])), nullptr);
    EXPECT_EQ(ReadDrawable(ReferenceXml("no-detached", "x", cases[2])), nullptr);
    EXPECT_EQ(ReadDrawable("<reference id=\"no-target\" " + std::string(testing::kDrawableBase) +
                           R"( map-spaces="true" detached="false"/>)"),
              nullptr);
}

}  // namespace
}  // namespace game
