#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/BoardTranscript.h"
#include "app/GameSettings.h"
#include "app/HeadlessPlayer.h"
#include "app/PlayerScript.h"
#include "app/tests/SaveFolderFixture.h"
#include "content/ContentElement.h"
#include "content/tests/support/ReplicatedContent.h"
#include "engine/Debug.h"
#include "engine/Input.h"
#include "engine/Player.h"
#include "engine/Png.h"
#include "engine/Screen.h"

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
        "key escape\n"
        "load",
        "s.txt");
    ASSERT_TRUE(script.Ok()) << script.error;
    ASSERT_EQ(script.steps.size(), 9u);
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
    EXPECT_EQ(script.steps[7].kind, ScriptStepKind::Key);
    EXPECT_EQ(script.steps[7].key, static_cast<int>(engine::KeyCode::Escape));
    EXPECT_EQ(script.steps[8].line, 11);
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
        {"wait 86400001\n", 1, "from 0 to 86400000"},
        {"wait 2147483647\n", 1, "milliseconds"},
        {"wait 99999999999\n", 1, "milliseconds"},
        {"wait\n", 1, "milliseconds"},
        {"save ../escape\n", 1, "slot name"},
        {"load a b\n", 1, "slot name"},
        {"PRESS 1 2\n", 1, "unknown step"},
        {"wait 1\ndraw\n", 2, "draw PANEL"},
        {"draw box hall\n", 1, "draw PANEL"},
        {"key\n", 1, "key escape"},
        {"key enter\n", 1, "key escape"},
        {"key escape escape\n", 1, "key escape"},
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

TEST(PlayerScriptTest, ADrawStepNamesItsPanelAsWritten) {
    const PlayerScript script = ParsePlayerScript("draw box  # the crate\ndraw demo-level/hall\n", "s.txt");
    ASSERT_TRUE(script.Ok()) << script.error;
    ASSERT_EQ(script.steps.size(), 2u);
    EXPECT_EQ(script.steps[0].kind, ScriptStepKind::Draw);
    EXPECT_EQ(script.steps[0].panel, "box");
    EXPECT_EQ(script.steps[0].text, "draw box");
    EXPECT_EQ(script.steps[1].panel, "demo-level/hall");
    EXPECT_EQ(ScriptStepKeyword(ScriptStepKind::Draw), "draw");
}

class HeadlessPlayerTest : public SaveFolderFixture {
protected:
    void SetUp() override {
        SaveFolderFixture::SetUp();
        Fresh();
        options_.content = std::string(GAME_SOURCE_DIR) + "/data/resources";
        options_.data = folder_;
    }
    void TearDown() override {
        Fresh();
        SaveFolderFixture::TearDown();
    }

    // What a new process starts from: no objects, no content, default
    // settings.
    static void Fresh() {
        engine::Player::Reset();
        ContentElement::ClearRegistry();
        GameSettings::ResetForTesting();
    }

    std::filesystem::path WriteFile(const std::string& name, const std::string& text) {
        const std::filesystem::path path = folder_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    int Run() {
        Fresh();
        out_.str({});
        err_.str({});
        return RunHeadlessPlayer(options_, out_, err_);
    }
    int RunScript(const std::string& text) {
        options_.script = WriteFile("play.txt", text);
        return Run();
    }

    // The transcript as (heading, board) pairs: "start", then "step N: text".
    std::vector<std::pair<std::string, std::string>> Blocks() const {
        std::vector<std::pair<std::string, std::string>> blocks;
        std::istringstream in(out_.str());
        std::string line;
        while (std::getline(in, line)) {
            if (line == "start" || line.rfind("step ", 0) == 0) {
                blocks.emplace_back(line, "");
            } else if (!blocks.empty()) {
                blocks.back().second += line + "\n";
            }
        }
        return blocks;
    }
    // The board printed under the heading ("start", or "step N: text").
    std::string Board(const std::string& heading) const {
        for (const auto& [h, board] : Blocks()) {
            if (h == heading) return board;
        }
        return "(no \"" + heading + "\" in the transcript)";
    }
    // The board after the one step whose text this is, and the one before
    // it, wherever the step stands in the script.
    std::string BoardAfter(const std::string& text, int offset = 0) const {
        const auto blocks = Blocks();
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const std::string& h = blocks[i].first;
            const std::size_t colon = h.find(": ");
            if (colon == std::string::npos || h.substr(colon + 2) != text) continue;
            const std::size_t at = i + static_cast<std::size_t>(offset);
            return at < blocks.size() ? blocks[at].second : "(past the end)";
        }
        return "(no step \"" + text + "\" in the transcript)";
    }

    // The draw list printed under the heading: from its "draw " line on.
    std::string DrawList(const std::string& heading) const {
        const std::string block = Board(heading);
        const std::size_t at = block.rfind("\ndraw ");
        return at == std::string::npos ? "(no draw list under \"" + heading + "\")" : block.substr(at + 1);
    }

    HeadlessPlayerOptions options_;
    std::ostringstream out_;
    std::ostringstream err_;
};

// The prologue's board, before the light.
const std::string kDarkHall =
    "mode prologue\n"
    "cell 0,0: hall [content dark] {lamp=off, door=shut}\n"
    "cell 0,1: -\ncell 1,0: -\ncell 1,1: -\n"
    "variant ending: dark\nvariant chapter: chapter1\n";
// The board's first look: the lit hall in the top-left cell, in lamp light.
const std::string kLitHall =
    "mode board\n"
    "decor lamp\n"
    "cell 0,0: hall [content lit] {lamp=on, door=shut}\n"
    "cell 0,1: -\ncell 1,0: -\ncell 1,1: -\n"
    "variant ending: dark\nvariant chapter: chapter2\n";
// The hall moved right, the garden left behind with its gate open; the
// decor turns green.
const std::string kHallMoved =
    "mode board\n"
    "decor garden\n"
    "cell 0,0: garden [content day] {gate=open}\n"
    "cell 0,1: hall [content lit] {lamp=on, door=shut}\n"
    "cell 1,0: -\ncell 1,1: -\n"
    "variant ending: dark\nvariant chapter: chapter2\n";
// The same board loaded from a save: the variants are picked afresh over the
// loaded board, where the garden in its own cell makes chapter 3 (in play
// the picks follow the panels' content changes, and the garden's cell
// changes none).
const std::string kHallMovedLoaded = kHallMoved.substr(0, kHallMoved.size() - 9) + "chapter3\n";

// The prologue's switch, a drag of the hall one cell right.
const char* const kLightTheHall =
    "press 437 341\nrelease 437 341\nwait 3400\n";
const char* const kMoveTheHall =
    "press 175 175\nmove 215 175\nmove 350 175\nmove 525 175\nrelease 525 175\nwait 600\n";

TEST_F(HeadlessPlayerTest, PressesMovesAndReleasesReachTheSceneThroughTheGestureSource) {
    ASSERT_EQ(RunScript(std::string("wait 40\n# between\n") + kLightTheHall + kMoveTheHall), 0) << err_.str();
    EXPECT_EQ(Board("start"), kDarkHall);
    EXPECT_EQ(Board("step 1: wait 40"), kDarkHall);
    // The tap counts only once the double-tap window has passed.
    EXPECT_EQ(Board("step 4: release 437 341"), kDarkHall);
    EXPECT_EQ(Board("step 5: wait 3400"), kLitHall);
    // The drag starts beyond the tap tolerance: the hall is off the board
    // and follows the pointer; the garden it hid takes its cell.
    EXPECT_EQ(Board("step 7: move 215 175"),
              "mode board\ndecor lamp\ncell 0,0: garden [content day] {gate=closed}\n"
              "cell 0,1: -\ncell 1,0: -\ncell 1,1: -\n"
              "under way: hall dragged\nvariant ending: dark\nvariant chapter: chapter2\n");
    EXPECT_NE(Board("step 10: release 525 175").find("under way: hall to 0,1\n"), std::string::npos)
        << out_.str();
    EXPECT_EQ(Board("step 11: wait 600"), kHallMoved);
    EXPECT_EQ(err_.str().find("error"), std::string::npos) << err_.str();
}

TEST_F(HeadlessPlayerTest, EscapeOpensTheMenuWhichHoldsTheBoardWhereItWas) {
    // The hall let go over its new cell, then Escape: the menu pauses the
    // scene with the drop still under way, where without it the hall lands.
    const std::string drop = "press 175 175\nmove 215 175\nmove 350 175\nmove 525 175\nrelease 525 175\n";
    ASSERT_EQ(RunScript(std::string(kLightTheHall) + drop + "key escape\nwait 600\n"), 0) << err_.str();
    EXPECT_NE(Board("step 10: wait 600").find("under way: hall to 0,1\n"), std::string::npos) << out_.str();
    ASSERT_EQ(RunScript(std::string(kLightTheHall) + drop + "wait 20\nwait 600\n"), 0) << err_.str();
    EXPECT_EQ(Board("step 10: wait 600"), kHallMoved);
}

// The screen's bottom corners as board points from the grid's corner, on
// the 1280 x 720 screen (a pixel in from the edge): the right one dragged
// over to the left turns the book to the menu, the left one back.
const char* const kTurnToTheMenu =
    "press 1025 727\nmove 900 720\nmove 600 700\nmove 200 700\nmove -300 727\nwait 400\n"
    "release -300 727\nwait 600\n";
const char* const kTurnBackToTheBoard =
    "press -325 727\nmove -200 720\nmove 200 700\nmove 600 700\nmove 1000 727\nwait 400\n"
    "release 1000 727\nwait 1000\n";

TEST_F(HeadlessPlayerTest, TheBooksCornerTurnsToTheMenuWhichHoldsTheBoardUntilItTurnsBack) {
    // Without a display the screen keeps the size it was given last.
    engine::Screen::SetSize(1280, 720);
    ASSERT_EQ(RunScript(std::string(kLightTheHall) + kTurnToTheMenu + kMoveTheHall + kTurnBackToTheBoard +
                        kMoveTheHall),
              0)
        << err_.str();
    // The corner's drag reaches the book, not the board; with the menu open
    // the board takes no drag.
    EXPECT_EQ(BoardAfter("wait 3400"), kLitHall);
    EXPECT_EQ(BoardAfter("release -300 727", 1), kLitHall);
    EXPECT_EQ(BoardAfter("release 525 175", 1), kLitHall) << out_.str();
    // Turned back, the menu closed and the scene resumed: the same drag
    // moves the hall.
    EXPECT_EQ(BoardAfter("release 1000 727", 1), kLitHall);
    EXPECT_EQ(Blocks().back().second, kHallMoved) << out_.str();
    EXPECT_EQ(err_.str().find("error"), std::string::npos) << err_.str();
}

TEST_F(HeadlessPlayerTest, TheDemoScriptPlaysTheLevelFromThePrologueToTheEnding) {
    options_.script = std::string(GAME_SOURCE_DIR) + "/data/scripts/demo.txt";
    ASSERT_EQ(Run(), 0) << err_.str();
    EXPECT_EQ(err_.str().find("error"), std::string::npos) << err_.str();
    const std::string out = out_.str();
    EXPECT_EQ(Board("start"), kDarkHall);

    // The modes come in order, each once.
    std::vector<std::string> modes;
    for (std::size_t at = out.find("mode "); at != std::string::npos; at = out.find("\nmode ", at + 1)) {
        const std::size_t from = out.find("mode ", at) + 5;
        const std::string mode = out.substr(from, out.find('\n', from) - from);
        if (modes.empty() || modes.back() != mode) modes.push_back(mode);
    }
    EXPECT_EQ(modes, (std::vector<std::string>{"prologue", "board", "closeup", "ending"})) << out;

    // The light switch: the hotspot plays, then the lit hall flies to the
    // board's first cell.
    EXPECT_EQ(BoardAfter("wait 400"),
              "mode prologue\ncell 0,0: hall [content dark, playing switch] {lamp=off, door=shut}\n"
              "cell 0,1: -\ncell 1,0: -\ncell 1,1: -\nvariant ending: dark\nvariant chapter: chapter1\n");
    // The decor comes with the light, as the hall leaves the prologue.
    EXPECT_EQ(BoardAfter("wait 400").find("decor"), std::string::npos);
    EXPECT_EQ(BoardAfter("wait 800").substr(0, std::string("mode board\ndecor lamp\n").size()),
              "mode board\ndecor lamp\n");
    EXPECT_EQ(BoardAfter("wait 2200"), kLitHall);
    EXPECT_EQ(BoardAfter("save hall-moved"), kHallMoved);
    // The wrong turn takes the garden back in; the named save undoes it.
    EXPECT_EQ(BoardAfter("load hall-moved", -1),
              "mode board\n"
              "decor garden\n"
              "cell 0,0: hall [content lit] {lamp=on, door=shut} (inside: garden [content day] {gate=open})\n"
              "cell 0,1: -\ncell 1,0: -\ncell 1,1: -\n"
              "variant ending: dark\nvariant chapter: chapter2\n");
    EXPECT_EQ(BoardAfter("load hall-moved"), kHallMovedLoaded);
    // The box dropped onto the key takes it in, and the hall comes into
    // close-up.
    EXPECT_EQ(BoardAfter("wait 3000"),
              "mode closeup\n"
              "decor garden\n"
              "cell 0,0: hall [content lit] {lamp=on, door=shut}\n"
              "cell 0,1: -\n"
              "cell 1,0: garden [content day] {gate=open}\n"
              "cell 1,1: box [content open] {lid=full} (inside: key [content plain])\n"
              "variant ending: dark\nvariant chapter: chapter3\n");
    EXPECT_EQ(Blocks().back().second,
              "mode ending\n"
              "decor daylight\n"
              "cell 0,0: hall [content open] {lamp=on, door=open}\n"
              "cell 0,1: -\n"
              "cell 1,0: garden [content day] {gate=open}\n"
              "cell 1,1: box [content open] {lid=full} (inside: key [content plain])\n"
              "variant ending: light\nvariant chapter: finale\n");

    // The ending is never saved: the step says so and the run goes on.
    std::ifstream demo(options_.script, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(demo)), std::istreambuf_iterator<char>());
    std::filesystem::remove(folder_ / "autosave.xml");
    ASSERT_EQ(RunScript(text + "save late\n"), 0) << err_.str();
    EXPECT_NE(err_.str().find(": nothing was saved (the ending is never saved)\n"), std::string::npos) << err_.str();
    EXPECT_FALSE(std::filesystem::exists(folder_ / "late.xml"));
}

TEST_F(HeadlessPlayerTest, ADrawStepPrintsThePanelsRecordsAfterTheBoardAndTakesNoFrame) {
    ASSERT_EQ(RunScript(std::string("draw hall\n") + kLightTheHall +
                        "draw hall\ndraw box\npress 175 175\nmove 215 175\nmove 350 175\ndraw hall\n"),
              0)
        << err_.str();
    // The dark hall of the prologue: its door and its switch.
    EXPECT_EQ(Board("step 1: draw hall"),
              kDarkHall +
                  "draw hall: 2 records\n"
                  "  closed: sprite texture 0 at 0,0 scale 1,1 alpha 1\n"
                  "  off: sprite texture 0 at 0,0 scale 1,1 alpha 1\n");
    // Lit, with the key's hook and the lamp, drawn small off the corner.
    const std::string lit =
        "  closed: sprite texture 0 at 0,0 scale 1,1 alpha 1\n"
        "  hook: sprite texture 1 at 0,0 scale 1,1 alpha 1\n"
        "  on: sprite texture 0 at 210,210 scale 0.3,0.3 alpha 1\n";
    EXPECT_EQ(Board("step 5: draw hall"), kLitHall + "draw hall: 3 records\n" + lit);
    // The box is behind the garden, not on the board yet.
    EXPECT_EQ(Board("step 6: draw box"), kLitHall + "draw box: not on the board, draws nothing\n");
    // Lifted by the drag, the hall lies on its shadow: its own records
    // nested, moved down and right by twice the lift, fading as it rises.
    EXPECT_EQ(DrawList("step 9: move 350 175"), "(no draw list under \"step 9: move 350 175\")");
    EXPECT_EQ(DrawList("step 10: draw hall"),
              "draw hall: 4 records\n"
              "  demo-level/hall: nested view blur 2 at 4,4 scale 1,1 alpha 0.933 tint 0,0,0,1\n"
              "    nested:\n"
              "      closed: sprite texture 0 at 0,0 scale 1,1 alpha 1\n"
              "      hook: sprite texture 1 at 0,0 scale 1,1 alpha 1\n"
              "      on: sprite texture 0 at 210,210 scale 0.3,0.3 alpha 1\n" +
                  lit);
    // A draw step runs no frame: the board is the one the step before left.
    const std::string dragged = Board("step 9: move 350 175");
    EXPECT_EQ(Board("step 10: draw hall").substr(0, dragged.size()), dragged);
}

TEST_F(HeadlessPlayerTest, TheDemoDrawsTheBoxsNeedleTurningTowardTheKeyAndTheBoxLifted) {
    options_.script = std::string(GAME_SOURCE_DIR) + "/data/scripts/demo.txt";
    ASSERT_EQ(Run(), 0) << err_.str();
    std::vector<std::string> draws;
    for (const auto& [heading, board] : Blocks()) {
        if (heading.size() > 10 && heading.substr(heading.size() - 10) == ": draw box") draws.push_back(board);
    }
    ASSERT_EQ(draws.size(), 3u) << out_.str();
    auto needle = [](const std::string& block) {
        const std::size_t at = block.find("  needle: ");
        return at == std::string::npos ? std::string("(no needle)") : block.substr(at, block.find('\n', at) - at);
    };
    // Unturned while the key hangs on the hall's hook; turned once it lies
    // in a cell of its own.
    EXPECT_EQ(needle(draws[0]), "  needle: sprite texture 1 at 0,0 scale 1,1 alpha 1");
    EXPECT_NE(needle(draws[1]).find(" turn "), std::string::npos) << draws[1];
    EXPECT_NE(needle(draws[1]).find(" scale 1,1 "), std::string::npos) << draws[1];
    // Lifted, on its shadow.
    EXPECT_NE(draws[2].find("draw box: 4 records\n  demo-level/box: nested view blur "), std::string::npos)
        << draws[2];
    // The draw steps leave the story as it was: the demo still ends.
    EXPECT_EQ(Blocks().back().second.substr(0, 12), "mode ending\n");
}

TEST_F(HeadlessPlayerTest, ADrawOfAPanelTheLevelLacksFailsWithItsLineBeforePlayStarts) {
    EXPECT_EQ(RunScript("wait 20\ndraw hall\n\ndraw chest\n"), 1);
    EXPECT_EQ(out_.str(), "");
    EXPECT_NE(err_.str().find("play.txt:4: the level has no panel \"chest\""), std::string::npos) << err_.str();
    // Names are the transcript's, compared exactly.
    EXPECT_EQ(RunScript("draw Hall\n"), 1);
    EXPECT_NE(err_.str().find("play.txt:1: "), std::string::npos) << err_.str();
}

TEST_F(HeadlessPlayerTest, AFreshStartResumesFromTheAutosaveAndANamedSaveLoadsBack) {
    // The light is a hotspot's change, which asks for an autosave: written
    // once the hall has landed on the board.
    ASSERT_EQ(RunScript(kLightTheHall), 0) << err_.str();
    EXPECT_TRUE(std::filesystem::exists(folder_ / "autosave.xml")) << err_.str();

    // A new run without a script starts where the autosave left off.
    options_.script.clear();
    ASSERT_EQ(Run(), 0) << err_.str();
    EXPECT_EQ(out_.str(), "start\n" + kLitHall);
    EXPECT_NE(err_.str().find("resumes from the autosave"), std::string::npos) << err_.str();

    // Moves made after the autosave are not in it until a save says so;
    // a named save keeps its own board.
    ASSERT_EQ(RunScript(std::string(kMoveTheHall) + "save moved\nsave\n"), 0) << err_.str();
    EXPECT_EQ(Board("start"), kLitHall);
    EXPECT_EQ(Board("step 8: save"), kHallMoved);
    options_.script.clear();
    ASSERT_EQ(Run(), 0) << err_.str();
    EXPECT_EQ(out_.str(), "start\n" + kHallMovedLoaded);

    // Back to the lit hall by dropping the hall onto the garden, saved as
    // the autosave; a fresh start shows that, and the named save brings the
    // moved hall back.
    ASSERT_EQ(RunScript("press 525 175\nmove 485 175\nmove 175 175\nrelease 175 175\nwait 600\nsave\n"
                        "load moved\nload nowhere\n"),
              0)
        << err_.str();
    EXPECT_EQ(Board("step 7: load moved"), kHallMovedLoaded);
    EXPECT_EQ(Board("step 8: load nowhere"), kHallMovedLoaded);
    EXPECT_NE(err_.str().find("line 8: there is no save \"nowhere\""), std::string::npos) << err_.str();
    options_.script.clear();
    ASSERT_EQ(Run(), 0) << err_.str();
    EXPECT_NE(out_.str().find("(inside: garden"), std::string::npos) << out_.str();
}

TEST_F(HeadlessPlayerTest, TheSameScriptGivesTheSameTranscript) {
    options_.script = std::string(GAME_SOURCE_DIR) + "/data/scripts/demo.txt";
    ASSERT_EQ(Run(), 0) << err_.str();
    const std::string first = out_.str();
    std::filesystem::remove(folder_ / "autosave.xml");
    std::filesystem::remove(folder_ / "hall-moved.xml");
    ASSERT_EQ(Run(), 0) << err_.str();
    EXPECT_EQ(out_.str(), first);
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
    auto restore = [&](const char* path) {
        std::filesystem::copy_file(demo / path, content / path, std::filesystem::copy_options::overwrite_existing);
    };

    // A level cut short is malformed XML: the reason names the end of the text.
    std::ofstream(content / "content" / "main.xml", std::ios::trunc) << "<?xml version=\"1.0\"?>\n<level id=\"x\"\n";
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(out_.str(), "");
    EXPECT_NE(err_.str().find("main.xml, line 3: "), std::string::npos) << "why, and where: " << err_.str();
    restore("content/main.xml");

    // A manifest naming a sheet without an index.
    std::ofstream(content / "manifests" / "sprite-sheets.xml", std::ios::trunc)
        << "<Directory><Names><Name>gone</Name></Names></Directory>\n";
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(err_.str().find("\"gone\""), std::string::npos) << err_.str();
    restore("manifests/sprite-sheets.xml");

    // A sound-rule document the manifest lists but the folder lacks.
    std::filesystem::remove(content / "content" / "sounds" / "music.xml");
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(out_.str(), "");
    EXPECT_NE(err_.str().find("\"music\""), std::string::npos) << err_.str();
    restore("content/sounds/music.xml");

    // A sound rule of no kind stops the read of its document, with its line.
    std::ofstream(content / "content" / "sounds" / "board.xml", std::ios::trunc)
        << "<sound-rules>\n<sound id=\"s\" format=\"1\" kind=\"loud\" volume=\"1\" pan=\"0.5\"/>\n</sound-rules>\n";
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(out_.str(), "");
    EXPECT_NE(err_.str().find("board.xml"), std::string::npos) << err_.str();
    restore("content/sounds/board.xml");

    ASSERT_EQ(Run(), 0) << err_.str();

    options_.content = folder_ / "nowhere";
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(err_.str().find("nowhere"), std::string::npos) << err_.str();
}

// What a content author gets wrong must show: each mistake is reported with
// the file that names what is wrong, and the run fails, also when the fault
// only shows while playing (a page or an image loaded when first drawn).
TEST_F(HeadlessPlayerTest, ContentMistakesAreReportedWithTheNamingFileAndFailTheRun) {
    const std::filesystem::path demo = std::string(GAME_SOURCE_DIR) + "/data/resources";
    const std::filesystem::path content = folder_ / "content-copy";
    std::filesystem::copy(demo, content, std::filesystem::copy_options::recursive);
    options_.content = content;
    auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string level = read(content / "content" / "main.xml");
    const std::string boardSounds = read(content / "content" / "sounds" / "board.xml");
    // The line of a text in a document, as the reports count them.
    auto lineOf = [](const std::string& text, const std::string& what) {
        const std::size_t at = text.find(what);
        return std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    };
    const std::string referenceAt = "main.xml, line " + lineOf(level, "to=\"door-open\"") + ": ";
    const std::string clipAt = "board.xml, line " + lineOf(boardSounds, "clip=\"board/pick-1.wav\"") + ": ";
    const std::string imageAt = "main.xml, line " + lineOf(level, "<board-image id=\"decor-daylight\"") + ": ";
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::string fragment;
    };
    const std::filesystem::path mainXml = content / "content" / "main.xml";
    const Case cases[] = {
        {"a reference to nothing",
         [&] {
             std::string text = level;
             const std::string from = "to=\"door-open\"";
             text.replace(text.find(from), from.size(), "to=\"door-opef\"");
             std::ofstream(mainXml, std::ios::trunc) << text;
         },
         referenceAt + "the reference \"door-opef\" names no element"},
        {"a missing sound clip", [&] { std::filesystem::remove(content / "sounds" / "board" / "pick-1.wav"); },
         clipAt + "the sound clip \"board/pick-1.wav\" is missing"},
        {"a missing board image", [&] { std::filesystem::remove(content / "board" / "daylight-top.png"); },
         imageAt + "board image \"decor-daylight\": the image \"art/board/daylight-top.png\" is missing"},
        {"a missing sheet page", [&] { std::filesystem::remove(content / "sheets" / "demo" / "0.png"); },
         "sheets/demo/0 is missing or unreadable, named at "},
        {"a corrupt sheet page",
         [&] { std::ofstream(content / "sheets" / "demo" / "1.png", std::ios::trunc) << "not a picture"; },
         "sheets/demo/1 is missing or unreadable, named at "},
    };
    options_.script = std::string(GAME_SOURCE_DIR) + "/data/scripts/demo.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        engine::LogCapture log;
        EXPECT_EQ(Run(), 1) << err_.str();
        // Met while starting, the player reports it itself; met while
        // playing, the log has it.
        EXPECT_TRUE(log.Contains(c.fragment, engine::LogLevel::Error) || err_.str().find(c.fragment) != std::string::npos)
            << err_.str();
        std::filesystem::remove_all(content);
        std::filesystem::copy(demo, content, std::filesystem::copy_options::recursive);
        for (const char* save : {"autosave.xml", "autosave.xml.bak", "hall-moved.xml"}) std::filesystem::remove(folder_ / save);
    }
}

TEST_F(HeadlessPlayerTest, TheStartSaysWhatBecameOfTheAutosave) {
    options_.script.clear();
    ASSERT_EQ(Run(), 0) << err_.str();
    EXPECT_EQ(err_.str().find("autosave"), std::string::npos) << "no autosave, nothing said: " << err_.str();

    std::filesystem::create_directories(folder_ / "autosave.xml");
    ASSERT_EQ(Run(), 0) << err_.str();
    EXPECT_NE(err_.str().find("autosave.xml is not a file; play starts from the beginning"), std::string::npos)
        << err_.str();
    EXPECT_EQ(err_.str().find("resumes"), std::string::npos) << err_.str();
    std::filesystem::remove(folder_ / "autosave.xml");

    // A damaged autosave is an error of the start-up, reported with its
    // reason; nothing says play resumes from it.
    WriteFile("autosave.xml", "<?xml version=\"1.0\"?><snapshot/>");
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(err_.str().find("autosave.xml: the checksum does not match"), std::string::npos) << err_.str();
    EXPECT_EQ(err_.str().find("resumes"), std::string::npos) << err_.str();
}

TEST_F(HeadlessPlayerTest, TheScriptsOwnTextIsQuotedWithoutRawControlBytes) {
    EXPECT_EQ(RunScript("wait 10\ndraw h\x1b[2Jall\n"), 1);
    EXPECT_NE(err_.str().find("h\\x1b[2Jall"), std::string::npos) << err_.str();
    EXPECT_EQ(err_.str().find('\x1b'), std::string::npos);
    EXPECT_EQ(RunScript("jump\x07 1\n"), 1);
    EXPECT_EQ(err_.str().find('\x07'), std::string::npos);
    EXPECT_NE(err_.str().find("jump\\x07"), std::string::npos) << err_.str();
}

// A large game: the demo's panels, variants and board images copied with ids
// of their own to well over 2 MB. It loads through the same start-up, the
// worker reading while the frames wait, and plays the demo's opening as the
// small document does.
TEST_F(HeadlessPlayerTest, AMainDocumentOfSeveralMegabytesLoadsThroughTheStartUp) {
    const std::filesystem::path demo = std::string(GAME_SOURCE_DIR) + "/data/resources";
    const std::filesystem::path content = folder_ / "large-content";
    std::filesystem::copy(demo, content, std::filesystem::copy_options::recursive);
    std::ifstream in(demo / "content" / "main.xml", std::ios::binary);
    std::ostringstream small;
    small << in.rdbuf();
    const std::string large = game::testing::ReplicateContent(small.str(), 2'500'000);
    ASSERT_GT(large.size(), 2'500'000u);
    std::size_t panels = 0;
    for (std::size_t at = large.find("<panel "); at != std::string::npos; at = large.find("<panel ", at + 1)) ++panels;
    std::ofstream(content / "content" / "main.xml", std::ios::binary | std::ios::trunc) << large;
    options_.content = content;

    ASSERT_EQ(RunScript(kLightTheHall), 0) << err_.str();
    EXPECT_NE(err_.str().find(", " + std::to_string(panels) + " panel(s)"), std::string::npos)
        << panels << " panels expected: " << err_.str();
    // The board and the demo's own variant read as before; each copy's
    // variant is listed after them.
    auto original = [](const std::string& board) { return board.substr(0, board.find("variant ending-r1:")); };
    EXPECT_EQ(original(Board("start")), kDarkHall);
    EXPECT_EQ(original(BoardAfter("wait 3400")), kLitHall);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The whole game headless: the title, a chapter jump from the menu, a save
// and a load by name, the finale played to the ending, the credits, and the
// restart into the title and the prologue again.
TEST_F(HeadlessPlayerTest, FromTheTitleThroughAChapterJumpAndTheEndingToTheCreditsAndTheRestart) {
    ASSERT_EQ(RunScript("chapter 3\nwait 600\nsave mine\nchapter finale\nwait 600\nload mine\nwait 600\n"
                        "chapter finale\nwait 600\npress 350 385\nrelease 350 385\nwait 3000\n"
                        "wait 2000\nwait 12000\n"),
              0)
        << err_.str();
    EXPECT_NE(err_.str().find("ms of title"), std::string::npos) << err_.str();
    EXPECT_EQ(Board("start"), kDarkHall);
    EXPECT_EQ(Board("step 1: chapter 3").substr(0, 11), "mode board\n");
    EXPECT_NE(Board("step 1: chapter 3").find("variant chapter: chapter3\n"), std::string::npos);
    EXPECT_EQ(Board("step 4: chapter finale").substr(0, 13), "mode closeup\n");
    EXPECT_EQ(Board("step 6: load mine"), Board("step 3: save mine"));
    const std::string ending = Board("step 12: wait 3000");
    EXPECT_EQ(ending.substr(0, 12), "mode ending\n");
    EXPECT_NE(ending.find("variant chapter: finale\n"), std::string::npos);
    // The credits roll over the ending; closing them restarts the game: the
    // title plays again over the level's start.
    EXPECT_EQ(Board("step 13: wait 2000").substr(0, 12), "mode ending\n");
    EXPECT_EQ(Board("step 14: wait 12000"), kDarkHall);
}

// The screenshot step draws the frame through the real renderer, headless,
// and writes it where the screenshots go; the title's picture comes with it.
TEST_F(HeadlessPlayerTest, AScreenshotStepWritesTheFrameDrawnByTheRendererAsAPng) {
    options_.screenshots = folder_ / "shots";
    options_.width = 320;
    options_.height = 180;
    std::filesystem::create_directories(options_.screenshots);
    const int result = RunScript("wait 400\nwait 800\nwait 2200\nscreenshot board.png\n");
    if (result != 0 && err_.str().find("headless OpenGL") != std::string::npos) {
        GTEST_SKIP() << "no headless OpenGL: " << err_.str();
    }
    ASSERT_EQ(result, 0) << err_.str();
    EXPECT_NE(out_.str().find("step 4: screenshot board.png\n"), std::string::npos) << out_.str();
    for (const char* name : {"title.png", "board.png"}) {
        const auto image = engine::ReadPngFile(options_.screenshots / name);
        ASSERT_TRUE(image.has_value()) << name;
        EXPECT_EQ(image->width, 320) << name;
        EXPECT_EQ(image->height, 180) << name;
        // The play area fits the frame's height, centred: its middle is
        // drawn, not left the colour of the frame's corner.
        const auto at = [&](int x, int y) {
            const std::size_t i = (static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)) * 4;
            return std::vector<std::uint8_t>(image->rgba.begin() + static_cast<std::ptrdiff_t>(i),
                                             image->rgba.begin() + static_cast<std::ptrdiff_t>(i + 4));
        };
        EXPECT_NE(at(160, 90), at(2, 2)) << name;
    }
}

TEST(PlayerScriptScreenshot, TakesExactlyOneFileName) {
    const PlayerScript good = ParsePlayerScript("screenshot a.png\n", "s.txt");
    ASSERT_TRUE(good.Ok()) << good.error;
    ASSERT_EQ(good.steps.size(), 1u);
    EXPECT_EQ(good.steps[0].kind, ScriptStepKind::Screenshot);
    EXPECT_EQ(good.steps[0].file, "a.png");
    for (const char* bad : {"screenshot\n", "screenshot a.png b.png\n"}) {
        const PlayerScript script = ParsePlayerScript(bad, "s.txt");
        EXPECT_FALSE(script.Ok()) << bad;
        EXPECT_EQ(script.errorLine, 1) << bad;
    }
}

}  // namespace
}  // namespace game
