#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/BoardTranscript.h"
#include "app/HeadlessPlayer.h"
#include "app/PlayerScript.h"
#include "app/tests/SaveFolderFixture.h"
#include "content/ContentElement.h"
#include "engine/Player.h"

namespace game {
namespace {

TEST(PlayerScriptTest, ReadsEveryStepKindWithItsLineAndSkipsCommentsAndBlanks) {
    const PlayerScript script = ParsePlayerScript(
        "# a comment\n"
        "\n"
        "press 10 20.5\n"
        "  move\t-3 4   # trailing comment\n"
        "release 1e2 0\r\n"
        "wait 40\n"
        "save slot_1\n"
        "load slot_1\n"
        "save\n"
        "load",
        "s.txt");
    ASSERT_TRUE(script.Ok()) << script.error;
    ASSERT_EQ(script.steps.size(), 8u);
    EXPECT_EQ(script.steps[0].kind, ScriptStepKind::Press);
    EXPECT_EQ(script.steps[0].line, 3);
    EXPECT_FLOAT_EQ(script.steps[0].y, 20.5f);
    EXPECT_EQ(script.steps[1].kind, ScriptStepKind::Move);
    EXPECT_FLOAT_EQ(script.steps[1].x, -3.0f);
    EXPECT_EQ(script.steps[1].text, "move -3 4");
    EXPECT_FLOAT_EQ(script.steps[2].x, 100.0f);
    EXPECT_EQ(script.steps[3].milliseconds, 40);
    EXPECT_EQ(script.steps[4].slot, "slot_1");
    EXPECT_EQ(script.steps[5].kind, ScriptStepKind::Load);
    EXPECT_EQ(script.steps[6].slot, "");
    EXPECT_EQ(script.steps[7].line, 10);
}

TEST(PlayerScriptTest, AMalformedLineIsNamedWithTheScriptAndEndsTheRead) {
    struct Case {
        const char* text;
        int line;
        const char* fragment;
    };
    const Case cases[] = {
        {"wait 1\njump 1 2\n", 2, "unknown step \"jump\""},
        {"press 1\n", 1, "press X Y"},
        {"press 1 2 3\n", 1, "press X Y"},
        {"move 1 nan\n", 1, "move X Y"},
        {"release 1 2x\n", 1, "release X Y"},
        {"\n\nwait -5\n", 3, "milliseconds"},
        {"wait 1.5\n", 1, "milliseconds"},
        {"wait\n", 1, "milliseconds"},
        {"save ../escape\n", 1, "slot name"},
        {"load a b\n", 1, "slot name"},
        {"PRESS 1 2\n", 1, "unknown step"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PlayerScript script = ParsePlayerScript(c.text, "play.txt");
        EXPECT_FALSE(script.Ok());
        EXPECT_EQ(script.errorLine, c.line);
        EXPECT_NE(script.error.find("play.txt:" + std::to_string(c.line) + ": "), std::string::npos) << script.error;
        EXPECT_NE(script.error.find(c.fragment), std::string::npos) << script.error;
        EXPECT_TRUE(script.steps.empty());
    }
}

class HeadlessPlayerTest : public SaveFolderFixture {
protected:
    void SetUp() override {
        SaveFolderFixture::SetUp();
        engine::Player::Reset();
        ContentElement::ClearRegistry();
        options_.content = std::string(GAME_SOURCE_DIR) + "/data/resources";
        options_.data = folder_;
    }
    void TearDown() override {
        engine::Player::Reset();
        ContentElement::ClearRegistry();
        SaveFolderFixture::TearDown();
    }

    std::filesystem::path WriteFile(const std::string& name, const std::string& text) {
        const std::filesystem::path path = folder_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    int Run() {
        out_.str({});
        err_.str({});
        return RunHeadlessPlayer(options_, out_, err_);
    }

    HeadlessPlayerOptions options_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(HeadlessPlayerTest, TheDemoBootsAndPrintsTheBoardAfterEveryStep) {
    options_.script = WriteFile("play.txt", "wait 40\n# between\npress 100 100\nsave first\n");
    ASSERT_EQ(Run(), 0) << err_.str();
    // Play starts with the prologue: the start panel alone, in its first
    // content and initial states.
    const std::string board =
        "mode prologue\ncell 0,0: hall [content dark] {lamp=off}\ncell 0,1: -\ncell 1,0: -\ncell 1,1: -\n";
    EXPECT_EQ(out_.str(), "start\n" + board + "step 1: wait 40\n" + board + "step 3: press 100 100\n" + board +
                              "step 4: save first\n" + board);
    EXPECT_EQ(err_.str().find("error"), std::string::npos) << err_.str();
}

TEST_F(HeadlessPlayerTest, TheBundledDemoScriptIsWellFormedAndPlaysThrough) {
    options_.script = std::string(GAME_SOURCE_DIR) + "/data/scripts/demo.txt";
    ASSERT_EQ(Run(), 0) << err_.str();
    EXPECT_NE(out_.str().find("step 11: move 300 525\n"), std::string::npos) << out_.str();
}

TEST_F(HeadlessPlayerTest, AMalformedScriptFailsWithItsLineBeforeAnythingIsPrinted) {
    options_.script = WriteFile("bad.txt", "wait 10\npress here\n");
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(out_.str(), "");
    EXPECT_NE(err_.str().find("bad.txt:2: "), std::string::npos) << err_.str();

    options_.script = folder_ / "missing.txt";
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(err_.str().find("missing.txt"), std::string::npos) << err_.str();
}

TEST_F(HeadlessPlayerTest, ContentThatFailsToLoadEndsTheRunWithTheFileNamed) {
    const std::filesystem::path demo = std::string(GAME_SOURCE_DIR) + "/data/resources";
    const std::filesystem::path content = folder_ / "content-copy";
    std::filesystem::copy(demo, content, std::filesystem::copy_options::recursive);
    options_.content = content;

    // A level cut short is malformed XML.
    std::ofstream(content / "content" / "main.xml", std::ios::trunc) << "<?xml version=\"1.0\"?>\n<level id=\"x\"\n";
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(out_.str(), "");
    EXPECT_NE(err_.str().find("main.xml"), std::string::npos) << err_.str();

    // A manifest naming a sheet without an index.
    std::filesystem::copy_file(demo / "content" / "main.xml", content / "content" / "main.xml",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(content / "manifests" / "sprite-sheets.xml", std::ios::trunc)
        << "<Directory><Names><Name>gone</Name></Names></Directory>\n";
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(err_.str().find("\"gone\""), std::string::npos) << err_.str();

    options_.content = folder_ / "nowhere";
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(err_.str().find("nowhere"), std::string::npos) << err_.str();
}

}  // namespace
}  // namespace game
