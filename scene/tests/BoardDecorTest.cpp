// The board decor: the level's board images, the first whose condition holds
// giving the board graphic's four edge sprites.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content/ImageSourceElement.h"
#include "engine/Png.h"
#include "engine/Resources.h"
#include "engine/tests/TempFolder.h"
#include "scene/BoardGraphic.h"
#include "scene/tests/PlayTestSupport.h"

namespace game {
namespace {

using testing::PlayTest;

// Two board images: "done" while panel a is done, "ready" while it is
// ready (which it is once on the board); one without a condition, never
// chosen, comes first.
std::string LevelWithDecor() {
    std::string level = testing::LevelText();
    const std::string images =
        "<board-images>"
        "<board-image id=\"plain\" format=\"1\" image-1=\"art/board/wide.png\" image-2=\"art/board/tall.png\"/>"
        "<board-image id=\"done\" format=\"1\" image-1=\"art/board/tall.png\" image-2=\"art/board/wide.png\""
        " image-3=\"art/board/square.png\"><when>"
        "<condition id=\"decor-done\" format=\"1\" target=\"a-done-yes\" negated=\"false\" hovered=\"false\""
        " placement=\"Always\"/></when></board-image>"
        "<board-image id=\"ready\" format=\"1\" image-1=\"art/board/wide.png\" image-2=\"art/board/tall.png\""
        " image-3=\"art/board/missing.png\"><when>"
        "<condition id=\"decor-ready\" format=\"1\" target=\"a-ready-yes\" negated=\"false\" hovered=\"false\""
        " placement=\"Always\"/></when></board-image>"
        "</board-images>";
    level.insert(level.rfind("</level>"), images);
    return level;
}

class BoardDecorTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        level_.reset();
        ContentElement::ClearRegistry();
        engine::XmlReader reader = engine::XmlReader::FromString(LevelWithDecor(), "decor.xml");
        reader.MoveToContent();
        level_ = DocumentElement::ReadRoot(reader);
        ASSERT_NE(level_, nullptr);
        ASSERT_EQ(level_->GetListE().size(), 3u);
        WriteTexture("board/wide", 32, 8);
        WriteTexture("board/tall", 8, 32);
        WriteTexture("board/square", 16, 16);
        ASSERT_TRUE(engine::Resources::SetRoot(temp_.path()));
    }
    void TearDown() override {
        PlayTest::TearDown();
        engine::Resources::SetRoot(engine::testing::DemoResources());
    }

    void WriteTexture(const std::string& path, int width, int height) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4), 255);
        std::filesystem::path file = temp_.path() / (path + ".png");
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(engine::WritePngFile(file, width, height, rgba));
    }

    // The widths of the edge sprites 0 to 3 (0 for none).
    std::vector<float> EdgeWidths() const {
        std::vector<float> widths;
        const BoardGraphic& graphic = *controller_->GetBoardGraphic();
        for (const SpriteHandle* sprite : {graphic.GetEdgeSprite0(), graphic.GetEdgeSprite1(),
                                           graphic.GetEdgeSprite2(), graphic.GetEdgeSprite3()}) {
            widths.push_back(sprite != nullptr ? sprite->Width() : 0.0f);
        }
        return widths;
    }

    engine::testing::TempFolder temp_;
};

TEST_F(BoardDecorTest, TheFirstImageWhoseConditionHoldsGivesTheEdgeSpritesOneZeroTwoAndThree) {
    StartAndSettle();
    ASSERT_EQ(ValueOf("a", "a-ready"), "a-ready-yes");
    BoardGraphic& graphic = *controller_->GetBoardGraphic();
    // "ready": image 1 (wide) on edge 1, image 2 (tall) on edge 0, image 3
    // does not load, image 4 has no name.
    EXPECT_EQ(EdgeWidths(), (std::vector<float>{8, 32, 0, 0}));
    RunFrames(150);
    EXPECT_EQ(graphic.GetEdgeAlpha(), 1.0f) << "the first decor fades in";

    // An earlier image now holding replaces it at once, at full alpha.
    node("a").ApplyState(Find<StyleElement>("a-done"), Find<RuleList>("a-done-yes"));
    controller_->UpdateDecor(true);
    EXPECT_EQ(EdgeWidths(), (std::vector<float>{32, 8, 16, 0}));
    EXPECT_EQ(graphic.GetEdgeAlpha(), 1.0f);
    EXPECT_EQ(controller_->GetDecorTween(), nullptr) << "no fade between two decors";

    // With the rules off nothing qualifies: the decor goes.
    board().SetEnabled(false);
    controller_->UpdateDecor(false);
    EXPECT_EQ(graphic.GetEdgeAlpha(), 0.0f);
}

}  // namespace
}  // namespace game
