/*
 * Checks how a SpriteSheet is found, read and drawn from, using small sheets that the tests write
 * themselves. WriteSheet puts an XML index and one page texture in place; Load or FromTextAsset
 * turns the index into a sheet, and GetFrameMatrix then yields a sprite, a label and an adjusted
 * matrix for a frame number. Frames are keyed by folder and number, so the folder a sheet was
 * found in decides which keys it looks up. The last test also runs the player loop to watch a page
 * being let go and loaded again.
 */
#include "content/SpriteSheet.h"

#include <gtest/gtest.h>

#include <string>

#include "content/tests/SheetTestSupport.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Matrix4x4.h"
#include "engine/Player.h"
#include "engine/Quaternion.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::Matrix4x4;

// A frame element of a flipbook sheet: "<folder>.<number>".
std::string Frame(const std::string& folder, int number, const std::string& numbers) {
    return "<frame name=\"" + folder + "." + std::to_string(number) + "\" " + numbers + "/>";
}

class SpriteSheetTest : public testing::SheetTest {
protected:
    // A two-frame sheet in the folder: frame 0 untrimmed 32 x 32 at (0, 0),
    // frame 1 a 50 x 40 cut from a 100 x 100 picture at (10, 20), on page 0.
    void WriteSheet(const std::string& folder, const std::string& name) {
        const std::string path = SpriteSheet::IndexPath(folder, name);
        WriteText(path, "<sheet><page number=\"0\">" +
                            Frame(folder, 0,
                                  R"(x="0" y="0" width="32" height="32" offset-x="0" offset-y="0" source-width="32" source-height="32")") +
                            Frame(folder, 1,
                                  R"(x="32" y="0" width="50" height="40" offset-x="10" offset-y="20" source-width="100" source-height="100")") +
                            "</page></sheet>");
        // The page texture lies under the index path with the page number as its name, matching
        // number="0" above. Its 128 x 64 pixels hold both cuts, since frame 1 ends at x = 32 + 50
        // = 82 and y = 40.
        WritePage(path + "/0", 128, 64);
    }

    testing::CacheHost* host_ = nullptr;
};

TEST_F(SpriteSheetTest, LoadFindsTheIndexInTheFolderOrElseTheFallback) {
    WriteSheet("flip/hall", "door");
    auto main = SpriteSheet::Load("flip/hall", "flip", "door");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetFolder(), "flip/hall");
    EXPECT_EQ(main->GetFrameCount(), 2);
    // Loading the same path again gives the asset that Load has already used, so its state shows
    // whether the text was released.
    auto* index = engine::Resources::Load<engine::TextAsset>(SpriteSheet::IndexPath("flip/hall", "door"));
    ASSERT_NE(index, nullptr);
    EXPECT_FALSE(index->isLoaded()) << "the index text is let go once read";

    // "lamp" is written in the fallback folder only, so the lookup in flip/hall has to miss first.
    WriteSheet("flip", "lamp");
    auto fallback = SpriteSheet::Load("flip/hall", "flip", "lamp");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetFolder(), "flip") << "the folder it was found in";
    ASSERT_NE(fallback->GetSprite(1), nullptr) << "frame keys use that folder";
    EXPECT_EQ(fallback->GetFrameTable()->Frames().At("flip.1")->GetTexturePath(), "sheets/flip/lamp/0")
        << "and so do the page textures";

    // The capture starts here so that only the failed load counts: two folders are tried, but one
    // error is logged.
    LogCapture log;
    EXPECT_EQ(SpriteSheet::Load("flip/hall", "flip", "none"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("none", engine::LogLevel::Error));
}

TEST_F(SpriteSheetTest, EachFrameGetsOneSpriteOfItsRectangle) {
    WriteSheet("flip", "door");
    auto sheet = SpriteSheet::Load("flip", "flip", "door");
    ASSERT_NE(sheet, nullptr);
    engine::Sprite* sprite = sheet->GetSprite(1);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect(), engine::Rect(32, 0, 50, 40));
    EXPECT_EQ(sprite->normalizedPivot(), engine::Vector2(0.5f, 0.5f));
    EXPECT_EQ(sprite->pixelsPerUnit(), 100.0f);
    EXPECT_EQ(sheet->GetSprite(1), sprite) << "later calls give the same sprite";

    Matrix4x4 m = Matrix4x4::identity();
    std::string label;
    // GetFrameMatrix hands out the same cached sprite as GetSprite, and writes the frame key into
    // the label.
    EXPECT_EQ(sheet->GetFrameMatrix(1, m, label, RectD(0, 0, 200, 200)), sprite);
    EXPECT_EQ(label, "flip.1");
}

TEST_F(SpriteSheetTest, TheFrameMatrixPlacesATrimmedFrameInItsBounds) {
    WriteSheet("flip", "door");
    auto sheet = SpriteSheet::Load("flip", "flip", "door");
    const Matrix4x4 start = Matrix4x4::Translate({5, 6, 0});

    Matrix4x4 untrimmed = start;
    std::string label;
    ASSERT_NE(sheet->GetFrameMatrix(0, untrimmed, label, RectD(0, 0, 200, 200)), nullptr);
    EXPECT_EQ(untrimmed, start) << "an untrimmed frame leaves the matrix as it was";

    Matrix4x4 trimmed = start;
    // The 200 x 200 bounds are twice the 100 x 100 source, so the offset 10 becomes x = 20. For y,
    // the 100 - 20 - 40 = 40 pixels below the cut become 80. The scale is the cut over the source:
    // 50 / 100 and 40 / 100. The bounds' own corner (7, 9) does not enter the result.
    sheet->GetFrameMatrix(1, trimmed, label, RectD(7, 9, 200, 200));
    const Matrix4x4 placement =
        Matrix4x4::TRS({20, 80, 0}, engine::Quaternion::identity(), {0.5f, 0.4f, 1});
    EXPECT_EQ(trimmed, start * placement) << "T = (20, 80, 0), S = (0.5, 0.4, 1), on the right";
}

TEST_F(SpriteSheetTest, NumbersOutsideTheFramesAndMissingFramesGiveNone) {
    WriteSheet("flip", "door");
    // This sheet has one frame, but its key starts with "other" rather than the folder "flip", so
    // number 0 is in range and still finds nothing. No page texture is written for it, and Load
    // succeeds all the same.
    WriteText(SpriteSheet::IndexPath("flip", "gap"),
              "<sheet><page number=\"0\"><frame name=\"other.0\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" "
              "offset-x=\"0\" offset-y=\"0\" source-width=\"1\" source-height=\"1\"/></page></sheet>");
    auto sheet = SpriteSheet::Load("flip", "flip", "door");
    auto gap = SpriteSheet::Load("flip", "flip", "gap");
    ASSERT_NE(gap, nullptr);
    const Matrix4x4 start = Matrix4x4::Translate({1, 2, 3});
    Matrix4x4 m = start;
    std::string label = "kept";

    LogCapture log;
    // Valid numbers are 0 and 1 here, so 2 is the first one past the end.
    EXPECT_EQ(sheet->GetFrameMatrix(2, m, label, RectD(0, 0, 10, 10)), nullptr) << "the frame count";
    EXPECT_EQ(sheet->GetFrameMatrix(-1, m, label, RectD(0, 0, 10, 10)), nullptr);
    EXPECT_EQ(log.Count(), 0) << "silently";

    EXPECT_EQ(gap->GetFrameMatrix(0, m, label, RectD(0, 0, 10, 10)), nullptr)
        << "frame 0 would be flip.0, which the sheet lacks";
    EXPECT_EQ(gap->GetFrameMatrix(0, m, label, RectD(0, 0, 10, 10)), nullptr);
    // A call that returns null must leave both outputs alone; the matrix and the label still hold
    // what they had before four failed calls.
    EXPECT_EQ(m, start);
    EXPECT_EQ(label, "kept");
    // The first call on the gap sheet logs two lines and the second only one, because the table
    // reports a missing key a single time.
    EXPECT_EQ(log.Count(), 3) << "the table's miss once, then one line per call";
}

TEST_F(SpriteSheetTest, AnAsynchronousLoadGivesTheIndexForFromTextAsset) {
    WriteSheet("flip", "door");
    auto request = SpriteSheet::LoadAsync("flip", "door");
    ASSERT_NE(request, nullptr);
    // The request completes only when the asynchronous operations are advanced; without this step
    // isDone would not be reached in the test.
    engine::AsyncOperation::AdvanceAll();
    ASSERT_TRUE(request->isDone());
    auto* index = request->assetAs<engine::TextAsset>();
    ASSERT_NE(index, nullptr);
    // Unlike Load, this path takes no fallback folder and does not release the text, so unloading
    // the index is left to the caller.
    auto sheet = SpriteSheet::FromTextAsset(*index, "flip", "door");
    EXPECT_EQ(sheet->GetFrameCount(), 2);
    EXPECT_TRUE(index->isLoaded()) << "FromTextAsset leaves the text loaded";
    EXPECT_NE(sheet->GetSprite(0), nullptr);
}

TEST_F(SpriteSheetTest, UsingAFrameKeepsItsPageLoaded) {
    WriteSheet("flip", "door");
    auto sheet = SpriteSheet::Load("flip", "flip", "door");
    host_ = engine::GameObject::Create("cache")->AddComponent<testing::CacheHost>();
    // The coroutine does the unloading and moves on only as the player runs frames, so it has to
    // be started before the loop.
    host_->StartCoroutine(SpriteFrame::UnloadUnused());
    Matrix4x4 m = Matrix4x4::identity();
    std::string label;
    for (int i = 0; i < 100; ++i) {
        m = Matrix4x4::identity();
        // Asking for the matrix counts as a use of the frame, and doing it before each RunFrame
        // keeps the page from growing idle.
        sheet->GetFrameMatrix(0, m, label, RectD(0, 0, 10, 10));
        engine::Player::RunFrame();
    }
    // The frame is taken from the table so that its texture can be inspected without using it:
    // GetLoadedTexture reports the current state and does not load the page.
    SpriteFrame::Ptr frame = sheet->GetFrameTable()->Frames().At("flip.0");
    EXPECT_NE(frame->GetLoadedTexture(), nullptr);
    // No use happens during these frames, and two more than IdleTicks are run so that the idle
    // limit is passed.
    engine::Player::RunFrames(SpriteFrame::IdleTicks + 2);
    EXPECT_EQ(frame->GetLoadedTexture(), nullptr) << "idle, the cache lets the page go";
    EXPECT_NE(sheet->GetFrameMatrix(0, m, label, RectD(0, 0, 10, 10)), nullptr) << "the sprite stays";
    EXPECT_NE(frame->GetLoadedTexture(), nullptr) << "and the next use loads the page again";
}

}  // namespace
}  // namespace game
