/*
 * Checks how Resources turns paths without extensions into objects read from files below a root,
 * and what callers get when the path, the file or the root is bad. The fixture writes a small tree
 * to disk and points Resources at it; the tests then compare object identity, contents and log
 * lines. The root is set through a static call and outlives a test, so each test sets its own.
 * Files and links added after SetRoot are followed by Refresh before they are looked up.
 * Asynchronous requests move on when AsyncOperation::AdvanceAll runs, which stands for a frame.
 */
#include "engine/Resources.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Debug.h"
#include "engine/tests/TempFolder.h"

namespace engine {
namespace {

using engine::testing::DemoResources;
using engine::testing::ReadFile;
using engine::testing::TempFolder;

// A resources root inside a temporary folder, with a file beside the root
// that a path leaving the root would reach.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        temp_.Write("outside.txt", "secret");
        temp_.Write("root/inside.txt", "inside");
        temp_.Write("root/deep/er/leaf.xml", "<leaf/>");
        temp_.Write("root/dots..name.txt", "dots");
        // These two files share the resource path "both", so only the requested type can tell them
        // apart.
        temp_.Write("root/both.xml", "<both/>");
        temp_.Write("root/both.png", ReadFile(DemoResources() / "demo" / "rows.png"));
        // Set after the writes, so the tree is complete and tests using just these files need no
        // Refresh. A fatal failure here keeps the test body from running against a root left by an
        // earlier test.
        ASSERT_TRUE(Resources::SetRoot(temp_.path() / "root"));
    }

    TempFolder temp_;
};

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheRoot) {
    // Shows first that the root works, so the nulls below come from refusal and not from an empty
    // root.
    ASSERT_NE(Resources::Load<TextAsset>("inside"), nullptr);
    // The climbing paths name the existing outside.txt without its extension, so following one
    // would find a real file. "deep/er/../../../outside" goes two folders down and three up,
    // ending one above the root. The explicit lengths keep the embedded NUL: "inside", NUL and
    // ".txt" make 11 bytes, which must not be cut down to the valid "inside".
    const std::string cases[] = {
        "../outside",
        "..",
        "deep/../../outside",
        "deep/er/../../../outside",
        "/etc/hostname",
        (temp_.path() / "outside").string(),
        std::string("inside\0.txt", 11),
        std::string("\0", 1),
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_EQ(Resources::Load(path), nullptr);
        EXPECT_EQ(Resources::Load<TextAsset>(path), nullptr);
        EXPECT_TRUE(Resources::LoadAll(path).empty());
        auto request = Resources::LoadAsync<TextAsset>(path);
        AsyncOperation::AdvanceAll();
        EXPECT_TRUE(request->isDone());
        EXPECT_EQ(request->asset(), nullptr);
        // One error for each of the four calls above: a refused path is reported every time it is
        // asked for, unlike a corrupt file, which is reported once.
        EXPECT_EQ(log.Count(LogLevel::Error), 4);
        EXPECT_TRUE(log.Contains("refused", LogLevel::Error));
    }
    // Two dots inside a name do not climb anywhere.
    LogCapture log;
    auto* dots = Resources::Load<TextAsset>("dots..name");
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->text(), "dots");
    EXPECT_EQ(log.Count(), 0);
}

TEST_F(ResourcesTest, LinksOutOfTheRootAreNotFollowed) {
    std::filesystem::create_symlink(temp_.path() / "outside.txt", temp_.path() / "root" / "link.txt");
    // This link points at the parent of the root, so following it would also lead back into the
    // root and round again without end.
    std::filesystem::create_directory_symlink(temp_.path(), temp_.path() / "root" / "up");
    // The links were made after the root was set. Without a refresh, the nulls below could merely
    // mean that the links had not been noticed.
    Resources::Refresh();
    EXPECT_EQ(Resources::Load("link"), nullptr);
    EXPECT_EQ(Resources::Load("up/outside"), nullptr);
    EXPECT_EQ(Resources::LoadAll("up").size(), 0u);
}

TEST_F(ResourcesTest, MissingResourcesAndFoldersGiveNullQuietly) {
    // Counts every level: a path that is well formed but finds nothing must log no line at all,
    // not even a warning.
    LogCapture log;
    EXPECT_EQ(Resources::Load("nothing"), nullptr);
    EXPECT_EQ(Resources::Load("deep"), nullptr) << "a folder is not a resource";
    EXPECT_EQ(Resources::Load("deep/er"), nullptr);
    EXPECT_EQ(Resources::Load(""), nullptr);
    EXPECT_EQ(Resources::Load("inside.txt"), nullptr) << "paths carry no extension";
    EXPECT_EQ(Resources::Load<Texture2D>("inside"), nullptr) << "a text file is no texture";
    EXPECT_EQ(log.Count(), 0);
}

TEST_F(ResourcesTest, SamePathGivesSameObjectAndTypePicksTheFile) {
    TextAsset* a = Resources::Load<TextAsset>("deep/er/leaf");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("deep/er/leaf"), a);
    EXPECT_EQ(Resources::Load("deep/er/leaf"), a);
    EXPECT_EQ(a->name(), "leaf");
    EXPECT_EQ(Resources::PathOf(a), "deep/er/leaf");

    // One path, two files: the type decides; untyped takes text first.
    TextAsset* text = Resources::Load<TextAsset>("both");
    Texture2D* picture = Resources::Load<Texture2D>("both");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(text->text(), "<both/>");
    EXPECT_EQ(picture->width(), 3);
    EXPECT_EQ(Resources::Load("both"), text);
    // One object per file, so both.xml and both.png give 2; the picture is not counted a second
    // time as a sprite.
    EXPECT_EQ(Resources::LoadAll("both").size(), 2u);

    // A destroyed asset is loaded afresh as a new object.
    Ref<TextAsset> old(a);
    Object::DestroyImmediate(a);
    EXPECT_TRUE(old == nullptr);
    TextAsset* again = Resources::Load<TextAsset>("deep/er/leaf");
    // The new pointer is not compared with the old one, because a freed address may be handed out
    // again. The cleared Ref above is what shows that the first object is gone.
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsAlive());
    EXPECT_EQ(again->text(), "<leaf/>");
}

TEST_F(ResourcesTest, UnloadedAssetsStayValidAndReadTheirFileOnNextUse) {
    TextAsset* text = Resources::Load<TextAsset>("inside");
    Texture2D* picture = Resources::Load<Texture2D>("both");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(picture, nullptr);
    Ref<TextAsset> textRef(text);
    Ref<Texture2D> pictureRef(picture);

    Resources::UnloadAsset(text);
    Resources::UnloadAsset(picture);
    // isLoaded() has to be checked before text() or width(), since those read the file again and
    // would make it true.
    EXPECT_FALSE(text->isLoaded());
    EXPECT_FALSE(picture->isLoaded());
    EXPECT_TRUE(textRef != nullptr) << "unloading is not destroying";
    EXPECT_TRUE(pictureRef != nullptr);
    // This runs before the file is rewritten, yet text() below gives the new content, so Load
    // hands back the unloaded object without reading its data.
    EXPECT_EQ(Resources::Load<TextAsset>("inside"), text) << "still the same object";

    // The file is read again, so a change made meanwhile shows.
    temp_.Write("root/inside.txt", "changed");
    EXPECT_EQ(text->text(), "changed");
    EXPECT_TRUE(text->isLoaded());
    EXPECT_EQ(picture->width(), 3);
    EXPECT_EQ(picture->height(), 2);
    // Three by two pixels at four bytes each, 24 bytes.
    EXPECT_EQ(picture->GetRawTextureData().size(), 3u * 2u * 4u);
    EXPECT_TRUE(picture->isLoaded());

    // Objects made in code have no file to come back from: they keep their data.
    LogCapture log;
    auto* made = Object::New<TextAsset>("made in code");
    // Refused with a warning, since dropping the text would lose it for good.
    Resources::UnloadAsset(made);
    EXPECT_EQ(made->text(), "made in code");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    Object::DestroyImmediate(made);
}

TEST_F(ResourcesTest, AsyncLoadCompletesOnALaterFrame) {
    auto request = Resources::LoadAsync<TextAsset>("inside");
    auto missing = Resources::LoadAsync<TextAsset>("nothing");
    // Even a path that finds nothing stays pending until the next advance, so callers can wait for
    // both outcomes in the same way.
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->asset(), nullptr);
    EXPECT_FALSE(missing->isDone());

    AsyncOperation::AdvanceAll();  // the next frame
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->asset(), Resources::Load<TextAsset>("inside"));
    EXPECT_EQ(request->assetAs<TextAsset>()->text(), "inside");
    EXPECT_TRUE(missing->isDone());
    EXPECT_EQ(missing->asset(), nullptr);

    // A synchronous load of the same resource finishes a pending request at once.
    auto pending = Resources::LoadAsync<TextAsset>("deep/er/leaf");
    TextAsset* now = Resources::Load<TextAsset>("deep/er/leaf");
    // Done without another AdvanceAll, and with the very object the synchronous call returned, so
    // the file does not end up as two objects.
    EXPECT_TRUE(pending->isDone());
    EXPECT_EQ(pending->asset(), now);
}

TEST_F(ResourcesTest, RequestStartedDuringAFrameWaitsForTheNextOne) {
    // An operation that starts a load while the frame advances operations,
    // as a coroutine step would.
    struct Starter : AsyncOperation {
        std::shared_ptr<ResourceRequest> started;
        bool Advance() override {
            started = Resources::LoadAsync<TextAsset>("inside");
            // Returning true ends this operation, so the second AdvanceAll does not start another
            // load and replace the request under test.
            return true;
        }
    };
    auto starter = StartAsyncOperation<Starter>();
    AsyncOperation::AdvanceAll();
    ASSERT_NE(starter->started, nullptr);
    // If the pass also took in operations added while it runs, the request would already be done
    // here.
    EXPECT_FALSE(starter->started->isDone());
    AsyncOperation::AdvanceAll();
    EXPECT_TRUE(starter->started->isDone());
    EXPECT_NE(starter->started->asset(), nullptr);
}

TEST_F(ResourcesTest, LoadAllTakesAFolderAndEverythingBelowItInPathOrder) {
    temp_.Write("root/deep/a.txt", "a");
    temp_.Write("root/deeper.txt", "not in deep");
    Resources::Refresh();
    // The trailing slash is accepted. "deeper.txt" shares the leading letters but lies outside the
    // folder, so the result is 2 and not 3.
    std::vector<TextAsset*> deep = Resources::LoadAll<TextAsset>("deep/");
    ASSERT_EQ(deep.size(), 2u);
    EXPECT_EQ(Resources::PathOf(deep[0]), "deep/a");
    EXPECT_EQ(Resources::PathOf(deep[1]), "deep/er/leaf");
    EXPECT_EQ(Resources::LoadAll<Texture2D>("").size(), 1u);
    // The empty path means the whole root: inside, leaf, dots..name, both.xml and the two files
    // added above make 6. The file beside the root is not among them.
    EXPECT_EQ(Resources::LoadAll<TextAsset>("").size(), 6u);
    EXPECT_TRUE(Resources::LoadAll("dee").empty()) << "a folder name is matched whole";
}

TEST_F(ResourcesTest, CorruptPictureGivesNullAndOneLogLineNamingTheFile) {
    // The signature is right and the rest is not, so the file is taken for a PNG and fails only
    // when its contents are decoded.
    temp_.Write("root/broken.png", "\x89PNG\r\n\x1a\n but nothing after the signature");
    Resources::Refresh();
    LogCapture log;
    EXPECT_EQ(Resources::Load<Texture2D>("broken"), nullptr);
    EXPECT_EQ(Resources::Load<Texture2D>("broken"), nullptr);
    // The broken file is left out and the intact both.png still comes back, so one bad file does
    // not spoil a whole folder.
    EXPECT_EQ(Resources::LoadAll<Texture2D>("").size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "asking again stays quiet";
    EXPECT_TRUE(log.Contains("broken.png", LogLevel::Error));
}

TEST(ResourcesRootTest, MissingRootIsReportedAndLoadsNothing) {
    TempFolder temp;
    LogCapture log;
    EXPECT_FALSE(Resources::SetRoot(temp.path() / "absent"));
    EXPECT_TRUE(log.Contains("absent", LogLevel::Error));
    EXPECT_EQ(Resources::Load("anything"), nullptr);
    // After a failed SetRoot even the query for the whole root is empty.
    EXPECT_TRUE(Resources::LoadAll("").empty());
}

TEST(ResourcesDemoTest, BundledContentLoads) {
    ASSERT_TRUE(Resources::SetRoot(DemoResources()));
    TextAsset* greeting = Resources::Load<TextAsset>("demo/greeting");
    ASSERT_NE(greeting, nullptr);
    EXPECT_NE(greeting->text().find("<greeting"), std::string_view::npos);
    Texture2D* rows = Resources::Load<Texture2D>("demo/rows");
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->width(), 3);
    EXPECT_EQ(rows->height(), 2);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(ResourcesTest, PicturesLoadAsWholeTextureSprites) {
    Sprite* s = Resources::Load<Sprite>("both");
    ASSERT_NE(s, nullptr);
    Texture2D* picture = Resources::Load<Texture2D>("both");
    // The sprite refers to the same texture object that a direct load returns, so unloading
    // through either one affects both.
    EXPECT_EQ(s->texture(), picture);
    EXPECT_EQ(s->rect(), Rect(0.0f, 0.0f, 3.0f, 2.0f));
    EXPECT_EQ(s->normalizedPivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(s->pixelsPerUnit(), 100.0f);
    EXPECT_EQ(Resources::Load<Sprite>("both"), s) << "one sprite per texture";
    EXPECT_EQ(Resources::PathOf(s), "both");
    EXPECT_EQ(Resources::Load<Sprite>("inside"), nullptr) << "text is no sprite";
    EXPECT_EQ(Resources::LoadAll<Sprite>("").size(), 1u);

    // Unloading the sprite unloads its texture, which comes back on use.
    Resources::UnloadAsset(s);
    EXPECT_FALSE(picture->isLoaded());
    // Asking for the width makes the texture read its file again; the sprite itself stayed valid
    // throughout.
    EXPECT_EQ(s->texture()->width(), 3);
}

}  // namespace
}  // namespace engine
