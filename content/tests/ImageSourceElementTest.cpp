/*
 * Checks an element that holds up to four image names and an optional condition, and makes sprites
 * from those names. Reading stores only the names; a texture is looked for when an image is asked
 * for, under the board folder and by the bare file name. Each request returns a new handle owned
 * by the caller, or null when there is no name or no texture. The fixture supplies texture pages
 * written by the tests and keeps the element registry empty between them.
 */
#include "content/ImageSourceElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/ConditionElement.h"
#include "content/ContentElement.h"
#include "content/DocumentElement.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/SheetTestSupport.h"
#include "engine/Debug.h"
#include "engine/Sprite.h"

namespace game {
namespace {

using engine::LogCapture;
using testing::ReaderOn;

class ImageSourceElementTest : public testing::SheetTest {
protected:
    // The base fixture is set up first and torn down last, so the registry is cleared while the
    // sheet support is still in place.
    void SetUp() override {
        testing::SheetTest::SetUp();
        ContentElement::ClearRegistry();
    }
    void TearDown() override {
        ContentElement::ClearRegistry();
        testing::SheetTest::TearDown();
    }

    // A refused document comes back as null, so one pointer carries both the result of the read
    // and the element. The half-read element is dropped on failure.
    static std::shared_ptr<ImageSourceElement> Read(const std::string& text) {
        auto image = std::make_shared<ImageSourceElement>();
        auto reader = ReaderOn(text);
        if (!image->ReadElement(reader)) return nullptr;
        return image;
    }
};

TEST_F(ImageSourceElementTest, ReadsFourNamesOfWhichTwoAreRequiredAndTheFirstCondition) {
    auto image = Read(R"(<board-image id="night" format="1" image-1="a.png" image-2="b.png" image-4="d.png">
        <!-- shown at night -->
        <when><condition id="dark" format="1" negated="false" hovered="false" placement="Always"/>
              <condition id="later" format="1" negated="false" hovered="false" placement="Always"/></when>
      </board-image>)");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetImageName1(), "a.png");
    EXPECT_EQ(image->GetImageName2(), "b.png");
    // An optional name that is left out reads as an empty string, and the gap does not shift the
    // fourth name into third place.
    EXPECT_EQ(image->GetImageName3(), "");
    EXPECT_EQ(image->GetImageName4(), "d.png");
    ASSERT_NE(image->GetCondition(), nullptr);
    EXPECT_EQ(image->GetCondition()->GetId(), "dark") << "only the first item counts";
    EXPECT_EQ(image->GetCondition()->GetParent(), image.get());
    EXPECT_EQ(image->FindOwner(), nullptr) << "in no level";

    // An empty condition list is accepted and means the same as no list at all: the element has no
    // condition.
    auto plain = Read(R"(<board-image id="day" format="1" image-1="a.png" image-2="b.png"><when/></board-image>)");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetCondition(), nullptr);

    struct Case {
        const char* text;
        const char* why;
    };
    const Case refused[] = {
        {R"(<board-image id="x1" format="1" image-2="b.png"/>)", "no first image"},
        {R"(<board-image id="x2" format="1" image-1="a.png"/>)", "no second image"},
        {R"(<board-image id="x3" format="1" image-1="a.png" image-2="b.png"><picture/></board-image>)", "another child"},
        {R"(<board-image id="x4" format="1" image-1="a.png" image-2="b.png">text</board-image>)", "text"},
    };
    for (const Case& c : refused) {
        LogCapture log;
        EXPECT_EQ(Read(c.text), nullptr) << c.why;
        // A refusal must also leave a message. Only a minimum is asked for, because one fault may
        // be reported at more than one level of the read.
        EXPECT_GE(log.Count(), 1) << c.why;
    }
}

TEST_F(ImageSourceElementTest, ASpriteCoversTheWholeTextureOfTheNamesFileInTheBoardFolder) {
    WritePage("board/night-top", 64, 32);
    // The folder part goes up to the last slash and only the last extension is cut. The dot in
    // "a.b/" therefore does no harm, "night-top.x.png" keeps its ".x", and a name without a slash
    // or dot is used whole.
    EXPECT_EQ(ImageSourceElement::ResourcePath("art/edges/night-top.png"), "board/night-top");
    EXPECT_EQ(ImageSourceElement::ResourcePath("night-top"), "board/night-top");
    EXPECT_EQ(ImageSourceElement::ResourcePath("a.b/night-top.x.png"), "board/night-top.x");

    std::unique_ptr<SpriteHandle> handle = ImageSourceElement::CreateSprite("art/edges/night-top.png");
    ASSERT_NE(handle, nullptr);
    engine::Sprite* sprite = handle->GetSprite().Get();
    ASSERT_NE(sprite, nullptr);
    // The rect takes in all 64 x 32 pixels of the page and the pivot is its (0, 0) corner, so the
    // sprite is placed from that corner and not from its centre.
    EXPECT_EQ(sprite->rect(), engine::Rect(0, 0, 64, 32));
    EXPECT_EQ(sprite->normalizedPivot(), engine::Vector2(0, 0));
    EXPECT_EQ(handle->Width(), 64.0f);

    LogCapture log;
    EXPECT_EQ(ImageSourceElement::CreateSprite(""), nullptr);
    EXPECT_EQ(ImageSourceElement::CreateSprite("art/edges/missing.png"), nullptr);
    EXPECT_EQ(log.Count(), 0) << "a missing texture is not reported";
}

TEST_F(ImageSourceElementTest, EachImageIsMadeAfreshFromItsName) {
    WritePage("board/top", 16, 8);
    WritePage("board/left", 8, 16);
    auto image = Read(R"(<board-image id="edges" format="1" image-1="top.png" image-2="left.png" image-3="gone.png"/>)");
    ASSERT_NE(image, nullptr);
    std::unique_ptr<SpriteHandle> top = image->GetImage1();
    ASSERT_NE(top, nullptr);
    // The two pages have opposite shapes, 16 x 8 and 8 x 16, so swapped names would show as a size
    // of 8.
    EXPECT_EQ(top->Width(), 16.0f);
    EXPECT_EQ(image->GetImage2()->Height(), 16.0f);
    EXPECT_EQ(image->GetImage3(), nullptr) << "a texture that does not load";
    EXPECT_EQ(image->GetImage4(), nullptr) << "no name";

    // A sprite the engine destroyed is made again on the next call.
    engine::Object::DestroyImmediate(top->GetSprite().Get());
    EXPECT_EQ(top->Width(), 0.0f);
    std::unique_ptr<SpriteHandle> again = image->GetImage1();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Width(), 16.0f);
    // Preloading has only to return here, although the third image has no texture and the fourth
    // no name.
    image->PreloadAll();
}

}  // namespace
}  // namespace game
