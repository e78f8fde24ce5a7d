/*
 * Checks the path from a sheet to draw records: a frame table parsed from kSheet is given to the
 * game manager, sprite references look their frames up there, and a sprite list turns its
 * references into records. The first test works out the arithmetic, following a trimmed or partly
 * shown frame into a square view of 350 by 350. The later ones cover the drawable's placement,
 * frames or tables that are missing, sprites destroyed by the engine, and which faults in the XML
 * drop a sprite, a frame list or the whole drawable.
 */
#include "content/SpriteListDrawable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/GameManager.h"
#include "content/ContentElement.h"
#include "content/FrameTable.h"
#include "content/SpriteFrameList.h"
#include "content/SpriteFrameRef.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/DrawableProbe.h"
#include "content/tests/SheetTestSupport.h"
#include "drawing/DrawRecord.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/Vector3.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::Matrix4x4;
using engine::Vector3;
using testing::ExpectPoint;
using testing::ReaderOn;

// One page of 512 x 256 with an untrimmed 200 x 100 frame and a 50 x 40
// frame trimmed from a 100 x 100 picture at (10, 20).
constexpr const char* kSheet = R"(<sheet><page number="0">
  <frame name="hall/door" x="0" y="0" width="200" height="100" offset-x="0" offset-y="0"
         source-width="200" source-height="100"/>
  <frame name="hall/trim" x="200" y="0" width="50" height="40" offset-x="10" offset-y="20"
         source-width="100" source-height="100"/>
</page></sheet>)";

// The table knows the frame as hall/door, while the reference names it art/sprites/hall/door.png;
// the look-up has to strip the folder and the extension.
std::string SpriteXml(const std::string& frame, const std::string& extra = "") {
    return "<sprite frame=\"art/sprites/" + frame + ".png\" " + extra + "/>";
}

// The size of 350;350 is the view that the records are laid out in, so expected positions come out
// as fractions of 350.
std::string SpriteListXml(const std::string& id, const std::string& sprites, const std::string& extra = "") {
    return "<sprite-list id=\"" + id + "\" name=\"" + id + "\" " + testing::kDrawableBase +
           " visible=\"true\" batched=\"true\" " + extra +
           "><frames><frame-list revision=\"1\" size=\"350;350\"><sprites>" + sprites +
           "</sprites></frame-list></frames></sprite-list>";
}

class SpriteListDrawableTest : public testing::SheetTest {
protected:
    void SetUp() override {
        // The base sets the resources root, so it has to run before WritePage puts a page there
        // and refreshes.
        testing::SheetTest::SetUp();
        ContentElement::ClearRegistry();
        WritePage("sheets/test/0", 512, 256);
        // Sprites find their frames in the game manager's table, as in the
        // game once its start-up read the sheets.
        auto table = std::make_unique<FrameTable>();
        // The base path and the page number 0 together name the page written above, sheets/test/0.
        table->Parse(kSheet, "sheets/test");
        manager_ = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        manager_->SetFrameTable(std::move(table));
    }
    void TearDown() override {
        DrawRecord::ReleaseAll();
        ContentElement::ClearRegistry();
        testing::SheetTest::TearDown();
    }

    static std::shared_ptr<SpriteFrameRef> ReadSprite(const std::string& text) {
        auto sprite = std::make_shared<SpriteFrameRef>();
        auto reader = ReaderOn(text);
        if (!sprite->ReadElement(reader)) return nullptr;
        return sprite;
    }

    static std::shared_ptr<SpriteListDrawable> ReadList(const std::string& text) {
        auto reader = ReaderOn(text);
        return std::dynamic_pointer_cast<SpriteListDrawable>(DrawableElement::Create(reader));
    }

    static void ExpectRect(engine::Rect got, engine::Rect expected, const std::string& what) {
        EXPECT_FLOAT_EQ(got.x, expected.x) << what;
        EXPECT_FLOAT_EQ(got.y, expected.y) << what;
        EXPECT_FLOAT_EQ(got.width, expected.width) << what;
        EXPECT_FLOAT_EQ(got.height, expected.height) << what;
    }

    // Not owned; a test that destroys the manager sets this back to null.
    GameManager* manager_ = nullptr;
};

TEST_F(SpriteListDrawableTest, ARecordPlacesTheTrimmedFrameSoThatTheShownPartFillsTheView) {
    struct Case {
        const char* what;
        std::string sprite;
        // The part 100;10;100;50, counted from the bottom of a frame 100 high, starts 100 - 10 -
        // 50 = 40 from the top. The normalised 0.25 and 0.5 are taken of the width of 200, giving
        // 50 and 100.
        engine::Rect spriteRect;    // the shown part, counted from the top
        engine::Rect wholeFrame;    // what the engine sprite covers
        // In view units, upwards from the bottom: the frame's distance from the shown part's edge,
        // over the part's size, times 350. The trimmed frame lies 10 from the left and 100 - 20 -
        // 40 = 40 from the bottom of its 100 x 100 picture, so it moves by 35 and 140.
        Vector3 translation;        // of the local transform
        // Frame size over shown size: 50 / 100 = 0.5 and 40 / 100 = 0.4 for the trimmed frame, 200
        // / 100 = 2 across for half of the door.
        Vector3 scale;
        // Height over width of the trimmed frame, whatever part is shown: 40 / 50 = 0.8, and 100 /
        // 200 = 0.5 for the door, even where the part is square.
        float aspect;
    };
    // A negative translation pushes the hidden part out of the view: -50 / 100 * 350 = -175 in the
    // second case, and in the third -100 / 100 * 350 = -350 across and -10 / 50 * 350 = -70 down.
    const Case cases[] = {
        {"a trimmed frame, shown whole", SpriteXml("hall/trim", R"(normalized="false")"), {0, 0, 100, 100},
         {200, 0, 50, 40}, {35, 140, 0}, {0.5f, 0.4f, 1}, 0.8f},
        {"a normalised part", SpriteXml("hall/door", R"(normalized="true" source-rect="0.25;0;0.5;1")"),
         {50, 0, 100, 100}, {0, 0, 200, 100}, {-175, 0, 0}, {2, 1, 1}, 0.5f},
        {"a part in frame pixels, counted from the bottom",
         SpriteXml("hall/door", R"(normalized="false" source-rect="100;10;100;50")"), {100, 40, 100, 50},
         {0, 0, 200, 100}, {-350, -70, 0}, {2, 2, 1}, 0.5f},
    };
    // Moves and scales, so that mixing it into the inner transform would show; the record keeps
    // the two apart.
    const Matrix4x4 m = Matrix4x4::TRS({5, 6, 0}, engine::Quaternion::identity(), {2, 2, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto sprite = ReadSprite(c.sprite);
        ASSERT_NE(sprite, nullptr);
        DrawRecord* record = sprite->BuildRecord(m);
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->m_sprite.Get(), nullptr);
        ExpectRect(sprite->GetSpriteRect(), c.spriteRect, "sprite rect");
        ExpectRect(record->m_sprite->rect(), c.wholeFrame, "the sprite covers the whole trimmed frame");
        EXPECT_EQ(record->m_transform, m);
        EXPECT_FLOAT_EQ(record->m_aspect, c.aspect);
        EXPECT_EQ(record->m_alpha, 1.0f);
        EXPECT_EQ(record->m_label, sprite->GetFrame()->GetShortName());
        ExpectPoint(record->m_innerTransform, {0, 0, 0}, c.translation, 1e-3f);
        ExpectPoint(record->m_innerTransform, {350, 350, 0},
                    {c.translation.x + 350 * c.scale.x, c.translation.y + 350 * c.scale.y, 0}, 1e-3f);
    }
}

TEST_F(SpriteListDrawableTest, TheListDrawsItsSpritesInTheDrawablesRectangleWithTheListSize) {
    // The rectangle starts at 0.5 * 350 = 175 across and is 175 wide and high, which the corner
    // checks below expect.
    auto list = ReadList(SpriteListXml(
        "door", SpriteXml("hall/door", R"(normalized="false" name="leaf")") + SpriteXml("hall/trim", R"(normalized="false")"),
        R"(rect="0.5;0;0.5;0.5")"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetFrameList(), nullptr);
    EXPECT_TRUE(list->IsBatched());
    EXPECT_EQ(list->GetDrawMode(), 1);
    EXPECT_FALSE(list->IsStatic());
    EXPECT_FALSE(list->IsTimed()) << "frames to show";
    ASSERT_EQ(list->GetFrames().size(), 2u);
    EXPECT_EQ(list->GetFrames()[1]->GetName(), "hall/trim");

    DrawRecordList* records = DrawableElement::Collect(*list, Matrix4x4::identity(), false, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ(records->size(), 2u);
    for (const DrawRecord* record : *records) {
        EXPECT_EQ(record->m_size, engine::Vector2(350, 350)) << "the list's size is the reference size";
        // The view square lands in the drawable's rectangle: the right half of the top half.
        ExpectPoint(record->m_transform, {0, 0, 0}, {175, 0, 0});
        ExpectPoint(record->m_transform, {350, 350, 0}, {350, 175, 0});
    }
    // The label is the frame's short name even though this reference is called leaf. Short names
    // are cut at backslashes, and this one has none, so it stays whole.
    EXPECT_EQ((*records)[0]->m_label, "hall/door");

    SpriteFrameList& frames = *list->GetFrameList();
    EXPECT_EQ(frames.MaxSize(), engine::Vector2(200, 100));
    ASSERT_EQ(frames.ItemsNamed("leaf").size(), 1u);
    EXPECT_TRUE(frames.ItemsNamed("Leaf").empty());
    EXPECT_EQ(frames.ItemsNamed("leaf")[0]->Describe(), "sprite leaf = art/sprites/hall/door.png");
    EXPECT_EQ(frames.GetItems()[1]->Describe(), "art/sprites/hall/trim.png");
}

TEST_F(SpriteListDrawableTest, AMissingFrameStillGivesARecordAndMakesTheListBlank) {
    LogCapture log;
    auto list = ReadList(SpriteListXml("gone", SpriteXml("hall/nothing", R"(normalized="false" name="ghost")")));
    ASSERT_NE(list, nullptr);
    SpriteFrameRef& sprite = *list->GetFrameList()->GetItems()[0];
    EXPECT_TRUE(sprite.IsMissing());
    EXPECT_EQ(sprite.GetSprite(), nullptr);
    EXPECT_TRUE(sprite.GetBounds().IsEmpty());
    // A reference without a frame still gives a record, so the number of records follows the
    // references and not the frames found.
    DrawRecord* record = sprite.BuildRecord(Matrix4x4::identity());
    EXPECT_EQ(record->m_sprite.Get(), nullptr);
    EXPECT_EQ(record->m_label, "ghost") << "labelled with the reference's own name";
    EXPECT_EQ(record->m_aspect, 1.0f);
    EXPECT_EQ(record->m_innerTransform, Matrix4x4::identity());

    EXPECT_TRUE(list->GetFrameList()->HasNoFrames());
    EXPECT_TRUE(list->GetFrameList()->IsBlank());
    EXPECT_TRUE(list->GetFrames().empty());
    EXPECT_TRUE(list->IsTimed()) << "nothing to show";
    // The frame is missing here too; the tint alone turns IsTimed to false, as it gives the list
    // something to show.
    auto tinted = ReadList(SpriteListXml("tinted", SpriteXml("hall/nothing", R"(normalized="false")"),
                                         R"(tint="-65536" tint-amount="0.5")"));
    ASSERT_NE(tinted, nullptr);
    EXPECT_FALSE(tinted->IsTimed()) << "a tinted list is never empty";

    // A part of no width leaves nothing to show either.
    auto thin = ReadList(SpriteListXml("thin", SpriteXml("hall/door", R"(normalized="false" source-rect="0;0;0;10")")));
    ASSERT_NE(thin, nullptr);
    // The frame itself is found; it is the shown part of 0 x 10 that makes the list blank.
    EXPECT_FALSE(thin->GetFrameList()->HasNoFrames());
    EXPECT_TRUE(thin->GetFrameList()->IsBlank());
}

TEST_F(SpriteListDrawableTest, FramesComeFromTheGameManagersTableAlone) {
    auto sprite = ReadSprite(SpriteXml("hall/door", R"(normalized="false")"));
    ASSERT_NE(sprite, nullptr);
    const SpriteFrame::Ptr inTable = manager_->GetFrameTable()->Frames().At("hall/door");
    EXPECT_EQ(sprite->GetFrame(), inTable);

    // The texture cache still knows the frame by name, but without the
    // manager's table, or without a manager, a sprite finds nothing.
    manager_->SetFrameTable(nullptr);
    ASSERT_NE(SpriteFrame::FindByName("hall/door"), nullptr);
    // The same reference found its frame a moment ago, so the answer follows the manager's present
    // table and not an earlier result.
    EXPECT_TRUE(sprite->IsMissing());
    EXPECT_TRUE(sprite->GetBounds().IsEmpty());

    auto table = std::make_unique<FrameTable>();
    table->Parse(kSheet, "sheets/test");
    manager_->SetFrameTable(std::move(table));
    EXPECT_FALSE(sprite->IsMissing());
    // Takes the component and its table along; the pointer is cleared afterwards since it would
    // dangle.
    engine::Object::DestroyImmediate(manager_->gameObject());
    manager_ = nullptr;
    ASSERT_EQ(GameManager::Instance(), nullptr);
    EXPECT_TRUE(sprite->IsMissing());
    EXPECT_EQ(GameManager::FindFrame("hall/door"), nullptr);
}

TEST_F(SpriteListDrawableTest, TheSpriteIsMadeOnceAndMadeAgainOnceTheEngineDestroyedIt) {
    auto sprite = ReadSprite(SpriteXml("hall/door", R"(normalized="false")"));
    ASSERT_NE(sprite, nullptr);
    engine::Sprite* first = sprite->GetSprite();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sprite->GetSprite(), first);
    EXPECT_EQ(sprite->BuildRecord(Matrix4x4::identity())->m_sprite.Get(), first);
    // Destroys the engine object behind the reference's back; GetSprite has to notice this instead
    // of returning the stale pointer.
    engine::Object::DestroyImmediate(first);
    engine::Sprite* second = sprite->GetSprite();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->rect(), engine::Rect(0, 0, 200, 100));
}

TEST_F(SpriteListDrawableTest, ASpriteListWithoutFramesDrawsNothing) {
    auto list = ReadList("<sprite-list id=\"bare\" " + std::string(testing::kDrawableBase) +
                         " visible=\"true\" batched=\"false\"/>");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetFrameList(), nullptr);
    EXPECT_FALSE(list->IsBatched());
    EXPECT_TRUE(list->GetFrames().empty());
    EXPECT_TRUE(list->IsTimed());
    EXPECT_TRUE(DrawableElement::Collect(*list, Matrix4x4::identity(), false, 0, 0, 0)->empty());
}

TEST_F(SpriteListDrawableTest, ReadingNeedsTheRequiredAttributesAndRefusesStrayChildren) {
    struct Case {
        const char* what;
        std::string text;
        // Says whether the drawable itself reads. A faulty sprite is dropped from its list, which
        // then counts 0, while the drawable survives; a missing flag on the drawable fails it.
        bool reads;
        std::size_t sprites;
    };
    const Case cases[] = {
        {"everything", SpriteListXml("a", SpriteXml("hall/door", R"(normalized="false")")), true, 1},
        {"no batched flag",
         "<sprite-list id=\"b\" " + std::string(testing::kDrawableBase) + "/>", false, 0},
        {"a sprite without normalized", SpriteListXml("c", SpriteXml("hall/door")), true, 0},
        {"a sprite without frame", SpriteListXml("d", R"(<sprite normalized="true"/>)"), true, 0},
        {"a preview inside a sprite",
         SpriteListXml("e", R"(<sprite frame="art/sprites/hall/door.png" normalized="false"><preview><x/></preview></sprite>)"),
         true, 1},
        {"another child of a sprite",
         SpriteListXml("f", R"(<sprite frame="art/sprites/hall/door.png" normalized="false"><other/></sprite>)"), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        auto list = ReadList(c.text);
        EXPECT_EQ(list != nullptr, c.reads);
        if (list == nullptr) continue;
        ASSERT_NE(list->GetFrameList(), nullptr);
        EXPECT_EQ(list->GetFrameList()->GetItems().size(), c.sprites);
    }

    LogCapture log;
    // The fault stays at its level: a frame list without a size is dropped, and the drawable
    // around it still reads.
    auto sizeless = ReadList("<sprite-list id=\"h\" " + std::string(testing::kDrawableBase) +
                             " batched=\"true\"><frames><frame-list revision=\"1\"/></frames></sprite-list>");
    ASSERT_NE(sizeless, nullptr);
    EXPECT_EQ(sizeless->GetFrameList(), nullptr) << "a frame list needs its size";
    EXPECT_EQ(ReadList("<sprite-list id=\"i\" " + std::string(testing::kDrawableBase) +
                       " batched=\"true\"><pictures/></sprite-list>"),
              nullptr);
    EXPECT_EQ(ReadList("<sprite-list id=\"j\" " + std::string(testing::kDrawableBase) +
                       " batched=\"true\">text</sprite-list>"),
              nullptr);
    EXPECT_TRUE(log.Contains("Unexpected node"));
}

TEST_F(SpriteListDrawableTest, ATransformThatMovesInDepthIsLoggedForEachRecord) {
    auto sprite = ReadSprite(SpriteXml("hall/door", R"(normalized="false")"));
    ASSERT_NE(sprite, nullptr);
    LogCapture log;
    sprite->BuildRecord(Matrix4x4::identity());
    EXPECT_EQ(log.Count(), 0);
    Matrix4x4 deep = Matrix4x4::identity();
    // m23 is the depth part of the translation. The two builds after this give two lines: the
    // message isn't held back after the first time, unlike the one for a missing texture.
    deep.m23 = 1.0f;
    sprite->BuildRecord(deep);
    sprite->BuildRecord(deep);
    EXPECT_EQ(log.Count(), 2);
}

}  // namespace
}  // namespace game
