/*
 * Checks how sheet index text becomes a table of named frames, and how a lookup in that table
 * behaves. Parsing adds to what the table already holds, so several sheets can share one table as
 * long as no frame name repeats. Stray or incomplete content is logged and parsing goes on,
 * whereas bad numbers, repeated names and broken XML end it with an exception. A lookup through
 * Get loads the frame's texture and marks its use, while reading through Frames does neither.
 */
#include "content/FrameTable.h"

#include <gtest/gtest.h>

#include <string>

#include "content/ContentError.h"
#include "content/tests/SheetTestSupport.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "engine/XmlReader.h"

namespace game {
namespace {

using engine::LogCapture;

// Adds nothing of its own; it gives the tests their suite name and helpers such as WritePage.
class FrameTableTest : public testing::SheetTest {};

TEST_F(FrameTableTest, PagesNameTheirTexturesAndEveryFrameIsRead) {
    FrameTable table;
    LogCapture log;
    table.Parse(R"(<?xml version="1.0"?>
<sheet>
  <page number="0"><frame name="a" x="1" y="2" width="3" height="4" offset-x="5" offset-y="6"
      source-width="7" source-height="8"/><frame name="b" x="10" y="0" width="1" height="1"
      offset-x="0" offset-y="0" source-width="1" source-height="1"></frame>
  </page>
  <page/>
  <page>
    <frame name="c\short" x="0" y="0" width="1" height="1" offset-x="0" offset-y="0"
           source-width="1" source-height="1">
    </frame>
  </page>
</sheet>
)",
                "sheets/doors");
    EXPECT_EQ(log.Count(), 0);
    ASSERT_EQ(table.Count(), 3) << "frames without white space between them, a self-closing page "
                                   "and the page after it";
    // The texture path is the sheet path given to Parse, a slash and the page number, so it is
    // fixed at parse time without the texture having to exist.
    EXPECT_EQ(table.Frames().At("a")->GetTexturePath(), "sheets/doors/0");
    EXPECT_EQ(table.Frames().At("a")->GetSourceHeight(), 8);
    EXPECT_EQ(table.Frames().At("b")->GetX(), 10);
    // The number does not carry over from an earlier page, or this path would end in 0.
    EXPECT_EQ(table.Frames().At("c\\short")->GetTexturePath(), "sheets/doors/-1")
        << "a page without a number is page -1";
    // The short name is the part after the backslash.
    EXPECT_EQ(table.Frames().At("c\\short")->GetShortName(), "short");
}

TEST_F(FrameTableTest, StrayElementsNodesAndNamelessFramesAreLoggedAndSkipped) {
    FrameTable table;
    LogCapture log;
    table.Parse(R"(<sheet>
  <page number="1">
    <frame x="0"/>
    <picture name="p"/>
    <frame name="kept" x="0" y="0" width="1" height="1" offset-x="0" offset-y="0"
           source-width="1" source-height="1"/>
  </page>
  <!-- a remark -->
  <page number="2"><frame name="partial" x="3"/></page>
</sheet>)",
                "sheets/stray");
    // A frame lacking numbers is kept with those it has, but one without a name has no key to be
    // stored under.
    EXPECT_EQ(table.Count(), 2);
    EXPECT_TRUE(table.Contains("kept"));
    EXPECT_EQ(table.Frames().At("partial")->GetX(), 3);
    // The count is per item and not per missing attribute: the partial frame lacks seven numbers
    // and still adds a single entry.
    EXPECT_EQ(log.Count(), 4) << "nameless frame, stray element, the comment, the partial frame";
    EXPECT_TRUE(log.Contains("sheets/stray, line 3")) << "the nameless frame, with its place";
    EXPECT_TRUE(log.Contains("picture"));
}

TEST_F(FrameTableTest, BadNumbersAndRepeatedNamesEndTheParseWithThePlace) {
    LogCapture log;
    FrameTable table;
    // Puts a frame named a into the table first, so that the next sheet collides with it.
    table.Parse(R"(<sheet><page number="0"><frame name="a"/></page></sheet>)", "sheets/one");

    try {
        table.Parse("<sheet>\n<page number=\"0\">\n<frame name=\"b\"/>\n<frame name=\"a\"/>\n</page></sheet>",
                    "sheets/two");
        FAIL() << "a repeated frame name must end the parse";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.sourceName(), "sheets/two");
        // The line counts from 1 within the text: the sheet tag is on 1, the page on 2, b on 3 and
        // the repeated a on 4.
        EXPECT_EQ(error.line(), 4);
    }
    // A failed parse is not rolled back, so a caller that catches the error goes on with a partly
    // extended table.
    EXPECT_TRUE(table.Contains("b")) << "what was read before stays";
    EXPECT_EQ(table.Frames().At("a")->GetTexturePath(), "sheets/one/0") << "the first is kept";

    // In the second text the page has no number, which is allowed, so the error can come only from
    // the width.
    for (const char* text : {"<sheet>\n<page number=\"first\"/></sheet>",
                             "<sheet><page>\n<frame name=\"w\" width=\"wide\"/></page></sheet>"}) {
        try {
            table.Parse(text, "sheets/bad");
            FAIL() << text;
        } catch (const ContentError& error) {
            EXPECT_EQ(error.sourceName(), "sheets/bad") << text;
            EXPECT_EQ(error.line(), 2) << text;
        }
    }
    // Malformed XML surfaces as the reader's own exception type, so callers have to expect two
    // kinds.
    EXPECT_THROW(table.Parse("<sheet><page>", "sheets/broken"), engine::XmlException);
}

TEST_F(FrameTableTest, GetTouchesTheFrameAndMissesAreLoggedOnce) {
    WritePage("sheets/doors/0", 4, 4);
    FrameTable table;
    table.Parse(R"(<sheet><page number="0"><frame name="a" x="0" y="0" width="4" height="4"
        offset-x="0" offset-y="0" source-width="4" source-height="4"/></page></sheet>)",
                "sheets/doors");
    // Moves the clock away from frame 0; otherwise the use marked by Get could not be told from
    // the initial value.
    engine::Player::RunFrames(5);
    SpriteFrame::Ptr frame = table.Frames().At("a");
    // Still 0 after At, which shows that reaching a frame through the table's map does not count
    // as use.
    ASSERT_EQ(frame->GetLastUse(), 0) << "made in frame 0";

    LogCapture log;
    EXPECT_EQ(table.Get("a"), frame);
    EXPECT_NE(frame->GetLoadedTexture(), nullptr) << "the lookup loads the texture";
    EXPECT_EQ(frame->GetLastUse(), SpriteFrame::Tick());

    // Without a default sprite the first miss gives none as well; either way
    // it is the only one logged.
    EXPECT_EQ(table.Get("missing"), FrameTable::DefaultFrame());
    EXPECT_EQ(table.Get("missing"), nullptr);
    EXPECT_EQ(table.Get("missing"), nullptr);
    // Three lookups of the same missing name leave one entry.
    EXPECT_EQ(log.Count(), 1);
    EXPECT_TRUE(log.Contains("missing"));
}

TEST_F(FrameTableTest, ANameMissedEarlierCanStillComeWithALaterSheet) {
    LogCapture log;
    FrameTable table;
    // The miss is remembered so that it is logged once, but this must not block a frame that a
    // later sheet brings under the same name.
    table.Get("late");
    table.Parse(R"(<sheet><page number="3"><frame name="late" x="0" y="0" width="1" height="1"
        offset-x="0" offset-y="0" source-width="1" source-height="1"/></page></sheet>)",
                "sheets/late");
    SpriteFrame::Ptr frame = table.Get("late");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTexturePath(), "sheets/late/3");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(FrameTableTest, TheDemoSheetsOfTheManifestReadAndEveryFrameLiesOnItsPage) {
    // Points the resources at the demo content in place of the folder the other tests write to.
    ASSERT_TRUE(engine::Resources::SetRoot(engine::testing::DemoResources()));
    auto* manifest = engine::Resources::Load<engine::TextAsset>("manifests/sprite-sheets");
    ASSERT_NE(manifest, nullptr);
    const std::string listing(manifest->text());

    FrameTable table;
    LogCapture log;
    const std::string prefix = "<Name>";
    // The manifest is searched as plain text: each name runs from behind its tag to the next angle
    // bracket.
    for (std::size_t at = listing.find(prefix); at != std::string::npos; at = listing.find(prefix, at + 1)) {
        const std::size_t start = at + prefix.size();
        const std::string name = listing.substr(start, listing.find('<', start) - start);
        auto* index = engine::Resources::Load<engine::TextAsset>("sheets/" + name);
        ASSERT_NE(index, nullptr) << name;
        // All sheets go into one table, so a frame name used in two of them would end this parse
        // with an exception.
        table.Parse(std::string(index->text()), "sheets/" + name);
    }
    EXPECT_EQ(log.Count(), 0);
    // Guards against a manifest that lists nothing, with which the loop below would pass without
    // checking a frame.
    ASSERT_GE(table.Count(), 4);
    for (const auto& [name, frame] : table.Frames()) {
        SCOPED_TRACE(name);
        // Get has to come first, since it loads the texture that the next line reads.
        ASSERT_EQ(table.Get(name), frame);
        const engine::Texture2D* page = frame->GetLoadedTexture();
        ASSERT_NE(page, nullptr);
        EXPECT_GE(frame->GetX(), 0);
        EXPECT_GE(frame->GetY(), 0);
        // The cut must end within the page, and below, offset plus size must end within the source
        // picture, as the placement of trimmed frames relies on both.
        EXPECT_LE(frame->GetX() + frame->GetWidth(), page->width());
        EXPECT_LE(frame->GetY() + frame->GetHeight(), page->height());
        EXPECT_LE(frame->GetOffsetX() + frame->GetWidth(), frame->GetSourceWidth());
        EXPECT_LE(frame->GetOffsetY() + frame->GetHeight(), frame->GetSourceHeight());
    }
    SpriteFrame::Ptr lamp = table.Get("lamp\\on");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->GetShortName(), "on");
    // The trimmed frame's own pixels are the lamp's, its corners the glow.
    EXPECT_EQ(lamp->GetLoadedTexture()->GetPixel32(lamp->GetX() + 12, lamp->GetY() + 16).b, 80);
    EXPECT_EQ(lamp->GetLoadedTexture()->GetPixel32(lamp->GetX(), lamp->GetY() + lamp->GetHeight() - 1).a, 96);
    // Covers the lookups as well, so neither a miss nor a failed page load went unnoticed.
    EXPECT_EQ(log.Count(), 0);
}

}  // namespace
}  // namespace game
