/*
 * Follows a flipbook drawable from its XML attributes to the records it draws, using sheets that
 * the tests write themselves. A panel is read first and keeps its drawables alive; validating it
 * on the main thread loads the sheet at once, while on another thread the drawable joins a static
 * queue. Queued drawables come out in validation order and are loaded by a coroutine that tries
 * the folder of the panel and scene before the shared one. The queue and the element registry
 * outlive a single test, so the fixture empties both at its end.
 */
#include "content/FlipbookDrawable.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "content/ContentElement.h"
#include "content/ContentLoadJob.h"
#include "content/ContentUtil.h"
#include "content/DocumentElement.h"
#include "content/LayerElement.h"
#include "content/NodeDefinition.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/DrawableProbe.h"
#include "content/tests/SheetTestSupport.h"
#include "drawing/DrawRecord.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Sprite.h"
#include "foundation/PlatformInfo.h"

namespace game {
namespace {

using engine::Matrix4x4;
using engine::Vector3;
using testing::ExpectPoint;
using testing::ReaderOn;

// A flipbook element; the five own attributes are given.
std::string FlipbookXml(const std::string& id, const std::string& sheet, const std::string& extra = "") {
    // The id doubles as the name, which ends the path reported by a draw record. Whatever extra
    // holds is pasted in as further attributes, such as the rect of the placement test.
    return "<flipbook id=\"" + id + "\" name=\"" + id + "\" " + testing::kDrawableBase +
           " visible=\"true\" sheet=\"" + sheet +
           "\" frame-rate=\"12\" looped=\"true\" budget=\"2048\" blur=\"0.3\" " + extra + "/>";
}

// A panel named panel whose scene named scene holds the drawables in one
// layer of one content.
std::string PanelXml(const std::string& panel, const std::string& scene, const std::string& drawables) {
    // Ids and names derive from the panel argument: hall gives hall, hall-s, hall-c and hall-l,
    // which a draw record joins with slashes. The scene argument lands only in the resource
    // attribute, and that is where the scene folder comes from.
    return "<panel id=\"" + panel + "\" name=\"" + panel +
           "\" format=\"1\" content=\"" + panel + "-c\" animated=\"true\" flag-b=\"true\">"
           "<scenes><scene id=\"" + panel + "-s\" name=\"" + panel + "-s\" format=\"1\" resource=\"" + scene + "\"><contents>"
           "<content id=\"" + panel + "-c\" name=\"" + panel + "-c\" format=\"1\" linked=\"\" linked-layers=\"\"><layers>"
           "<layer id=\"" + panel + "-l\" name=\"" + panel + "-l\" format=\"1\"><drawables>" + drawables +
           "</drawables></layer></layers></content></contents></scene></scenes></panel>";
}

class FlipbookDrawableTest : public testing::SheetTest {
protected:
    // Dropping the panels destroys the drawables they own, and those leave the queue by
    // themselves. The loop then takes out whatever is still queued until null reports it empty,
    // since an entry left in this static queue would be counted by the next test's PendingCount.
    void TearDown() override {
        DrawRecord::ReleaseAll();
        panels_.clear();
        ContentElement::ClearRegistry();
        while (FlipbookDrawable::DequeuePending() != nullptr) {
        }
        testing::SheetTest::TearDown();
    }

    // A sheet of count frames in the folder: frame i an untrimmed 8 x 8
    // square at (8 i, 0), except that frame 1 is a 50 x 40 cut at (10, 20)
    // from a 100 x 100 picture when trimmed is set. One page.
    void WriteSheet(const std::string& folder, const std::string& name, int count, bool trimmed = false) {
        // The index text lies at the path the sheet class computes, and the page picture beneath
        // it under its page number. Squares 8 wide on a page 512 wide leave room for 64 frames,
        // and the trimmed cut spans x 8 to 58 and y 0 to 40, inside the height of 64.
        const std::string path = SpriteSheet::IndexPath(folder, name);
        std::string frames;
        for (int i = 0; i < count; ++i) {
            std::string numbers = "x=\"" + std::to_string(8 * i) +
                                  "\" y=\"0\" width=\"8\" height=\"8\" offset-x=\"0\" offset-y=\"0\" "
                                  "source-width=\"8\" source-height=\"8\"";
            if (trimmed && i == 1) {
                numbers = R"(x="8" y="0" width="50" height="40" offset-x="10" offset-y="20" )"
                          R"(source-width="100" source-height="100")";
            }
            // Frame names are the folder, a dot and the index, so frame 2 of flipbooks/gate is
            // flipbooks/gate.2. The label of a draw record is compared with this form.
            frames += "<frame name=\"" + folder + "." + std::to_string(i) + "\" " + numbers + "/>";
        }
        WriteText(path, "<sheet><page number=\"0\">" + frames + "</page></sheet>");
        WritePage(path + "/0", 512, 64);
    }

    // Reads a panel and hands back its drawables, not validated.
    std::vector<std::shared_ptr<DrawableElement>> ReadPanel(const std::string& text) {
        // Storing the panel in the fixture is what keeps the drawables valid after this returns.
        // Only the first layer is looked at, which is enough because PanelXml writes just one.
        auto panel = std::make_shared<NodeDefinition>();
        auto reader = ReaderOn(text);
        EXPECT_TRUE(panel->ReadElement(reader));
        panels_.push_back(panel);
        std::vector<LayerElement*> layers = ContentUtil::CreateAndPass<LayerElement>(panel.get());
        return layers.empty() ? std::vector<std::shared_ptr<DrawableElement>>{} : layers.front()->GetDrawables();
    }

    // The pointer is borrowed: the shared pointers in the local list end here, and the panel in
    // panels_ stays the owner. Erasing that panel leaves the pointer dangling. The result is null
    // when nothing was read or the drawable is of another type.
    FlipbookDrawable* ReadOne(const std::string& panel, const std::string& scene, const std::string& sheet,
                              const std::string& extra = "") {
        auto drawables = ReadPanel(PanelXml(panel, scene, FlipbookXml(panel + "-f", sheet, extra)));
        EXPECT_EQ(drawables.size(), 1u);
        return drawables.empty() ? nullptr : dynamic_cast<FlipbookDrawable*>(drawables.front().get());
    }

    // Validates on a thread of its own, as the content worker does.
    static bool ValidateOffMainThread(ContentElement& element) {
        // The join comes before the result is read, so the plain bool needs no lock, and several
        // calls in a row validate strictly one after another.
        bool valid = false;
        std::thread worker([&] { valid = element.Validate(); });
        worker.join();
        return valid;
    }

    // Owns the panels in the order they were read; tests validate through it, and erase or clear
    // it to make drawables go away.
    std::vector<std::shared_ptr<NodeDefinition>> panels_;
};

// The index is the eased progress times the count, cut down to a whole number and held between 0
// and count - 1. With 4 frames 0.74 gives 2.96 and so 2; with 10 frames 1.0 gives 10, which is
// held at 9. No frames and a progress that is not a number both yield 0, so the index is never
// negative.
TEST_F(FlipbookDrawableTest, TheFrameIsTheProgressShareOfTheFrames) {
    struct Case {
        int count;
        float eased;
        int frame;
    };
    const Case cases[] = {
        {10, 0.0f, 0},  {10, 0.25f, 2}, {10, 0.999f, 9}, {10, 1.0f, 9}, {10, 1.5f, 9}, {10, -0.5f, 0},
        {0, 0.7f, 0},   {1, 0.0f, 0},   {1, 1.0f, 0},    {4, 0.5f, 2},  {4, 0.74f, 2},
        {10, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FlipbookDrawable::FrameIndex(c.count, c.eased), c.frame)
            << c.count << " frames at " << c.eased;
    }
}

TEST_F(FlipbookDrawableTest, TheFoldersFollowThePanelAndTheScene) {
    FlipbookDrawable* apart = ReadOne("hall", "kitchen", "door");
    ASSERT_NE(apart, nullptr);
    EXPECT_EQ(apart->ResourcePath(), "flipbooks/hall/kitchen/door");
    EXPECT_EQ(apart->FallbackPath(), "flipbooks/door");
    EXPECT_EQ(apart->GetNodeFolder(), "hall");
    EXPECT_EQ(apart->GetSceneFolder(), "kitchen");

    // The scene's name begins with the panel's: the bare prefix, both ways.
    FlipbookDrawable* prefixed = ReadOne("yard", "yard-night", "gate");
    ASSERT_NE(prefixed, nullptr);
    EXPECT_EQ(prefixed->ResourcePath(), "flipbooks");
    EXPECT_EQ(prefixed->FallbackPath(), "flipbooks");

    // Outside a panel there is no folder to look in.
    auto loose = std::make_shared<FlipbookDrawable>();
    // Reading works without a panel around the element; it is only the request for the path that
    // throws.
    auto reader = ReaderOn(FlipbookXml("loose", "door"));
    ASSERT_TRUE(loose->ReadElement(reader));
    EXPECT_THROW(loose->ResourcePath(), std::logic_error);
}

TEST_F(FlipbookDrawableTest, EveryOwnAttributeIsRequiredAndTheFrameRateMustBePositive) {
    engine::LogCapture log;
    // Flipbook a has no frame rate and b has one of zero. ReadPanel still expects the panel itself
    // to read successfully, so a rejected drawable is left out without taking its neighbours or
    // its panel along.
    auto drawables = ReadPanel(PanelXml(
        "hall", "kitchen",
        "<flipbook id=\"a\" " + std::string(testing::kDrawableBase) +
            " sheet=\"door\" looped=\"true\" budget=\"2048\" blur=\"0.3\"/>" +
            "<flipbook id=\"b\" " + std::string(testing::kDrawableBase) +
            " sheet=\"door\" frame-rate=\"0\" looped=\"true\" budget=\"2048\" blur=\"0.3\"/>" +
            FlipbookXml("c", "door")));
    ASSERT_EQ(drawables.size(), 1u) << "only the complete one is read";
    EXPECT_EQ(drawables.front()->GetId(), "c");
    EXPECT_TRUE(log.Contains("frame rate"));
    auto* c = dynamic_cast<FlipbookDrawable*>(drawables.front().get());
    // The values come from frame-rate, looped, budget and blur in turn, so a getter wired to the
    // wrong attribute shows up here. IsStatic is different: it takes its value from flag-b on the
    // panel.
    EXPECT_EQ(c->GetFrameRate(), 12.0f);
    EXPECT_TRUE(c->GetFlag());
    EXPECT_EQ(c->GetIntSetting(), 2048);
    EXPECT_EQ(c->GetFloatSetting(), 0.3f);
    EXPECT_TRUE(c->IsTimed());
    EXPECT_TRUE(c->IsStatic()) << "the panel's second flag";
}

TEST_F(FlipbookDrawableTest, OnTheMainThreadTheSheetLoadsAtOnceAndTheFramesAdvanceWithTheProgress) {
    // Validation compares the running thread with the one captured here, so the load happens
    // inside Validate and nothing is left pending. The sheet has to be on disk before that call.
    PlatformInfo::CaptureMainThread();
    WriteSheet("flipbooks/hall/kitchen/door", "door", 4);
    FlipbookDrawable* flipbook = ReadOne("hall", "kitchen", "door");
    ASSERT_NE(flipbook, nullptr);
    ASSERT_TRUE(panels_.front()->Validate());
    EXPECT_EQ(FlipbookDrawable::PendingCount(), 0u);
    ASSERT_NE(flipbook->GetSheet(), nullptr);
    EXPECT_EQ(flipbook->GetFrameCount(), 4);

    // With 4 frames, 0.3 gives 1.2 and so frame 1, 0.6 gives 2.4 and so frame 2, and 0.99 gives
    // 3.96 and so frame 3. At 1.0 the last frame stays.
    const float progress[] = {0.0f, 0.3f, 0.6f, 0.99f, 1.0f};
    const int frames[] = {0, 1, 2, 3, 3};
    for (int i = 0; i < 5; ++i) {
        DrawRecordList* records =
            DrawableElement::Collect(*flipbook, Matrix4x4::identity(), false, progress[i], 0, 0);
        ASSERT_EQ(records->size(), 1u);
        const DrawRecord& record = *records->front();
        EXPECT_EQ(record.m_sprite.Get(), flipbook->GetSheet()->GetSprite(frames[i])) << "at " << progress[i];
        EXPECT_EQ(record.m_label, "flipbooks/hall/kitchen/door." + std::to_string(frames[i]));
        EXPECT_EQ(record.m_name, "hall/hall-s/hall-c/hall-l/hall-f");
        EXPECT_EQ(record.m_alpha, 1.0f);
        EXPECT_EQ(record.m_aspect, 1.0f);
    }

    // The duration follows the frames only once the panel's final state
    // invalidated the drawable.
    EXPECT_EQ(flipbook->GetDuration(), 0);
    // The order of calls matters: the drawable's own final state keeps the old duration unless the
    // panel's final state came before it. After that 4 / 12 of a second becomes 333 whole
    // milliseconds.
    flipbook->OnFinalState();
    EXPECT_EQ(flipbook->GetDuration(), 0) << "not invalidated yet";
    panels_.front()->OnFinalState();
    flipbook->OnFinalState();
    EXPECT_EQ(flipbook->GetDuration(), 333) << "4 frames at 12 per second";
}

TEST_F(FlipbookDrawableTest, TheFrameIsPlacedInTheDrawablesRectangle) {
    PlatformInfo::CaptureMainThread();
    WriteSheet("flipbooks/hall/kitchen/door", "door", 2, true);
    // Both drawables share one sheet name and differ only in the rectangle, so one panel covers
    // the placement within the view and the placement of a trimmed cut.
    auto drawables = ReadPanel(PanelXml("hall", "kitchen",
                                        FlipbookXml("whole", "door") +
                                            FlipbookXml("quarter", "door", R"(rect="0.5;0.5;0.5;0.5")")));
    ASSERT_EQ(drawables.size(), 2u);
    ASSERT_TRUE(panels_.front()->Validate());
    auto& whole = *drawables[0];
    auto& quarter = *drawables[1];

    // Frame 0, untrimmed: the quarter rectangle halves the picture and
    // moves it to (175, 175) along the outer axes.
    const Matrix4x4 outer = Matrix4x4::Translate({10, 20, 0}) * Matrix4x4::Scale({2, 2, 1});
    DrawRecordList* records = DrawableElement::Collect(quarter, outer, false, 0.0f, 0, 0);
    ASSERT_EQ(records->size(), 1u);
    // The view is 350 wide, so half of it is 175; the outer scale doubles that to 350 and the
    // outer shift adds 10 and 20. For the second point the drawable halves 100 and 50, and the
    // outer scale restores them.
    ExpectPoint(records->front()->m_transform, {0, 0, 0}, {10 + 350, 20 + 350, 0}, 1e-3f);
    ExpectPoint(records->front()->m_transform, {100, 50, 0}, {10 + 350 + 100, 20 + 350 + 50, 0}, 1e-3f);

    // Frame 1, a 50 x 40 cut at (10, 20) of a 100 x 100 picture: over the
    // whole view it sits 35 in and 350 * 40 / 100 = 140 up, scaled 0.5 x 0.4.
    records = DrawableElement::Collect(whole, Matrix4x4::identity(), false, 0.75f, 0, 0);
    ASSERT_EQ(records->size(), 1u);
    // The y offset counts from the top of the picture while drawing counts upwards, so the height
    // below the cut is 100 - 20 - 40 = 40. A progress of 0.75 over 2 frames gives 1.5, hence frame
    // 1.
    ExpectPoint(records->front()->m_transform, {0, 0, 0}, {35, 140, 0}, 1e-3f);
    // The far corner is the origin plus the scaled view: 35 + 350 * 0.5 = 210 and 140 + 350 * 0.4
    // = 280.
    ExpectPoint(records->front()->m_transform, {350, 350, 0}, {210, 280, 0}, 1e-3f);
    // The aspect is height over width of the cut, 40 / 50, and not that of the square source
    // picture.
    EXPECT_FLOAT_EQ(records->front()->m_aspect, 0.8f);
}

TEST_F(FlipbookDrawableTest, OffTheMainThreadValidationQueuesAndADrawableThatGoesLeavesTheQueue) {
    FlipbookDrawable* first = ReadOne("hall", "kitchen", "door");
    // This pointer is not kept, because its panel is erased further down and would take the
    // drawable with it.
    ASSERT_NE(ReadOne("yard", "garden", "gate"), nullptr);
    FlipbookDrawable* third = ReadOne("cellar", "dark", "stairs");
    ASSERT_NE(third, nullptr);
    for (auto& panel : panels_) EXPECT_TRUE(ValidateOffMainThread(*panel));
    EXPECT_EQ(FlipbookDrawable::PendingCount(), 3u);
    EXPECT_EQ(first->GetSheet(), nullptr) << "nothing loads on the worker";

    panels_.erase(panels_.begin() + 1);  // the yard goes before the drain
    EXPECT_EQ(FlipbookDrawable::PendingCount(), 2u);
    // First in, first out: removing the middle entry leaves the order of the others as it was, and
    // an empty queue answers null.
    EXPECT_EQ(FlipbookDrawable::DequeuePending(), first);
    EXPECT_EQ(FlipbookDrawable::DequeuePending(), third);
    EXPECT_EQ(FlipbookDrawable::DequeuePending(), nullptr);

    // A drawable without a sheet name has nothing to load.
    auto drawables = ReadPanel(PanelXml("attic", "attic-s", FlipbookXml("none", "")));
    ASSERT_EQ(drawables.size(), 1u);
    EXPECT_TRUE(ValidateOffMainThread(*panels_.back()));
    EXPECT_EQ(FlipbookDrawable::PendingCount(), 0u);
    EXPECT_FALSE(drawables.front()->IsTimed());
}

TEST_F(FlipbookDrawableTest, TheLoadRoutineFallsBackAndEndsQuietlyWhenNeitherFolderHasTheSheet) {
    // Just the shared folder gets the sheet, so the load from flipbooks/yard/garden/gate has to
    // fail before flipbooks/gate is tried.
    WriteSheet("flipbooks/gate", "gate", 3);
    FlipbookDrawable* fallback = ReadOne("yard", "garden", "gate");
    FlipbookDrawable* missing = ReadOne("hall", "kitchen", "nothing");
    ASSERT_NE(missing, nullptr);

    engine::GameObject* host = engine::GameObject::Create("loader");
    auto* job = host->AddComponent<ContentLoadJob>();
    engine::LogCapture log;
    // The routine is started directly on the drawable, without validation or the queue. The frame
    // limit in the loop below turns a routine that never ends into a failed assertion instead of a
    // hang.
    engine::Coroutine routine = job->StartCoroutine(fallback->CreateLoadRoutine());
    int frames = 0;
    while (routine.IsRunning() && frames++ < 100) engine::Player::RunFrame();
    ASSERT_FALSE(routine.IsRunning());
    EXPECT_GE(frames, 2) << "two loads, each on a later frame";
    ASSERT_NE(fallback->GetSheet(), nullptr);
    EXPECT_EQ(fallback->GetSheet()->GetFolder(), "flipbooks/gate");
    EXPECT_EQ(fallback->GetFrameCount(), 3);

    routine = job->StartCoroutine(missing->CreateLoadRoutine());
    frames = 0;
    while (routine.IsRunning() && frames++ < 100) engine::Player::RunFrame();
    EXPECT_FALSE(routine.IsRunning());
    EXPECT_EQ(missing->GetSheet(), nullptr);
    // A sheet found in neither folder leaves the drawable without one and is not reported as an
    // error.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    // A drawable that goes while its load runs is not written to.
    routine = job->StartCoroutine(fallback->CreateLoadRoutine());
    // Clearing the panels destroys both drawables, so fallback and missing must not be used from
    // here on. The routine still has to run to its end.
    panels_.clear();
    while (routine.IsRunning() && frames++ < 200) engine::Player::RunFrame();
    EXPECT_FALSE(routine.IsRunning());
}

// The whole road: the document read on the content worker, the flipbooks
// queued there, and their sheets loaded by the job on the main thread one
// after another, in validation order.
TEST_F(FlipbookDrawableTest, TheContentLoadJobDrainsTheQueueOnTheMainThread) {
    WriteSheet("flipbooks/hall/kitchen/door", "door", 4);
    // The gate sheet exists only in the shared folder, so both gate drawables reach it through the
    // fallback, while the door is found at the first try.
    WriteSheet("flipbooks/gate", "gate", 2);
    const std::string level =
        "<level id=\"level\" name=\"level\" format=\"1\" text-a=\"T\" text-b=\"S\" start=\"hall\" "
        "prologue-goal=\"g0\" board-goal=\"g1\"><panels>" +
        PanelXml("hall", "kitchen", FlipbookXml("door-f", "door")) +
        PanelXml("yard", "garden", FlipbookXml("gate-f", "gate") + FlipbookXml("gate-g", "gate")) +
        "</panels></level>";

    engine::GameObject* host = engine::GameObject::Create("GameManager");
    auto* job = host->AddComponent<ContentLoadJob>();
    engine::LogCapture log;
    engine::Coroutine routine = job->StartCoroutine(job->LoadRoutine(level, "level.xml"));
    // The frame in which each drawable got its sheet: one load after another.
    int frames = 0;
    int loadedAt[3] = {-1, -1, -1};
    const char* ids[3] = {"door-f", "gate-f", "gate-g"};
    // The worker runs in real time while frames here pass as fast as they can, which is why the
    // limit is so high.
    while (routine.IsRunning() && frames++ < 100000) {
        engine::Player::RunFrame();
        // Drawables are looked up only once the job is no longer busy. Sheets that had arrived
        // before then would all be noted in the same frame and break the strict order checked
        // below.
        if (job->IsBusy()) continue;
        for (int i = 0; i < 3; ++i) {
            auto* flipbook = dynamic_cast<FlipbookDrawable*>(ContentElement::FindById(ids[i]));
            if (loadedAt[i] < 0 && flipbook != nullptr && flipbook->GetSheet() != nullptr) loadedAt[i] = frames;
        }
    }
    ASSERT_FALSE(routine.IsRunning());
    // Strictly smaller means that no two sheets arrive in the same frame.
    EXPECT_LT(loadedAt[0], loadedAt[1]);
    EXPECT_LT(loadedAt[1], loadedAt[2]);
    // Needed besides the two comparisons, because a door that never loaded would keep -1 and still
    // count as smaller.
    EXPECT_GE(loadedAt[0], 0);
    std::shared_ptr<DocumentElement> root = job->GetResult();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(FlipbookDrawable::PendingCount(), 0u);

    auto* door = dynamic_cast<FlipbookDrawable*>(ContentElement::FindById("door-f"));
    auto* gate = dynamic_cast<FlipbookDrawable*>(ContentElement::FindById("gate-f"));
    auto* gate2 = dynamic_cast<FlipbookDrawable*>(ContentElement::FindById("gate-g"));
    ASSERT_NE(door, nullptr);
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(gate2, nullptr);
    EXPECT_EQ(door->GetFrameCount(), 4);
    EXPECT_EQ(gate->GetFrameCount(), 2) << "from the fallback folder";
    EXPECT_EQ(gate2->GetFrameCount(), 2);
    EXPECT_NE(gate->GetSheet(), gate2->GetSheet()) << "one sheet per drawable";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace game
