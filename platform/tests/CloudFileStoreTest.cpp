/*
 * Drives the shared CloudFileStore against real files in a scratch folder: reads and replaces,
 * removal of stale temporaries, name checks and simulated cloud downloads. The store outlives a
 * test, so the fixture gives it a new base folder and clears its cloud simulation and write fault
 * beforehand, and clears those two again afterwards. Write failures are injected through a
 * callback that is given the write step, and log captures count the messages left behind. The last
 * two tests do without the fixture: one reads the CloudAccount call record, the other sets
 * environment variables to check the default folder.
 */
#include "platform/CloudFileStore.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Debug.h"

namespace platform {
namespace {
namespace fs = std::filesystem;

// Each test gets an empty base folder inside its own scratch folder, so a
// name that escaped the base folder would show up next to it.
class CloudFileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "store-test-XXXXXX").string();
        // mkdtemp needs a writable string: it creates the folder and replaces the six X characters
        // in place, so pattern holds the real path afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        scratch_ = pattern;
        // The fixture only names this folder. Tests that place files in it by hand create it
        // themselves.
        base_ = scratch_ / "data";
        store().SetBaseFolder(base_);
        store().ClearCloudSimulation();
        store().SetWriteFault({});
    }
    void TearDown() override {
        // Some tests end with a fault still set, which would otherwise reach later writes through
        // the shared store.
        store().SetWriteFault({});
        store().ClearCloudSimulation();
        fs::remove_all(scratch_);
    }

    static CloudFileStore& store() { return CloudFileStore::Shared(); }

    // Reads straight from disk, past the store, so a test can check the stored bytes apart from
    // what Read returns. A file that cannot be opened gives an empty string.
    static std::string Slurp(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Every file under the scratch folder, relative to it.
    std::vector<std::string> FilesInScratch() const {
        std::vector<std::string> files;
        // The iteration order is unspecified, so a test that expects several files compares only
        // their number.
        for (const auto& entry : fs::recursive_directory_iterator(scratch_)) {
            if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), scratch_));
        }
        return files;
    }

    fs::path scratch_;
    fs::path base_;
};

TEST_F(CloudFileStoreTest, WritesReadsAndReportsMissingFiles) {
    EXPECT_FALSE(store().Exists("settings.xml"));
    EXPECT_FALSE(store().Read("settings.xml").has_value());

    // In UTF-8 the accented letter takes two bytes and the euro sign three, so a conversion on the
    // way to disk or back would change the text.
    const std::string text = "<a>caf\xc3\xa9 \xe2\x82\xac</a>\n";
    ASSERT_TRUE(store().WriteText("settings.xml", text));
    ASSERT_TRUE(store().WriteText("saves/slot 3.sav", "slot"));
    EXPECT_TRUE(store().Exists("settings.xml"));
    EXPECT_EQ(store().Read("settings.xml"), text);
    EXPECT_EQ(Slurp(base_ / "settings.xml"), text) << "stored as the UTF-8 bytes given";
    EXPECT_EQ(store().Read("saves/slot 3.sav"), "slot");
    EXPECT_FALSE(store().Exists("saves")) << "a folder is not a file";

    // Replaces a longer text with nothing, so a leftover tail of the old bytes would show.
    ASSERT_TRUE(store().WriteText("settings.xml", ""));
    EXPECT_EQ(store().Read("settings.xml"), "") << "an empty file exists and reads empty";
    EXPECT_EQ(FilesInScratch().size(), 2u) << "no temporary file is left behind";
}

TEST_F(CloudFileStoreTest, OpeningTheFolderRemovesOnlyStaleTemporaries) {
    // A process id that ran and ended: no process has it now.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit ends the child at once, without running exit handlers or flushing the buffers it
    // inherited from the test process.
    if (child == 0) ::_exit(0);
    // Until it is waited for, an ended child still occupies its process id.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    // A running process other than this one, so sparing only the store's own process id would not
    // be enough to pass.
    const std::string alive = std::to_string(::getppid());

    auto write = [](const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    };
    // The full pattern is a dot, the file name, ".tmp-", a process id, a dash and a counter. The
    // second name lies in a subfolder, so the clean-up has to look below the top level.
    const std::vector<std::string> stale = {"." + std::string("autosave.xml.tmp-") + dead + "-1",
                                            "saves/.slot 3.sav.tmp-" + dead + "-12"};
    const std::vector<std::string> kept = {
        "autosave.xml",
        ".autosave.xml.tmp-" + alive + "-2",      // another copy of the game is writing it
        ".autosave.xml.tmp-" + dead,              // no counter
        "autosave.xml.tmp-" + dead + "-1",        // no leading dot
        ".autosave.xml.tmp-" + dead + "-1x",      // not a counter
        ".tmp-" + dead + "-1",                    // no name
        ".notes.tmp-abc-1",
    };
    for (const std::string& name : stale) write(base_ / name);
    for (const std::string& name : kept) write(base_ / name);
    write(scratch_ / (".outside.tmp-" + dead + "-1"));
    fs::create_directories(base_ / (".folder.tmp-" + dead + "-3"));
    // The link's own name fits the stale pattern as well, so only its being a link spares it.
    fs::create_symlink(scratch_ / (".outside.tmp-" + dead + "-1"), base_ / (".link.tmp-" + dead + "-4"));

    // Setting the folder again starts the clean-up, even though the path is the same; the files
    // above were made after SetUp had set it.
    store().SetBaseFolder(base_);
    EXPECT_TRUE(store().Exists("autosave.xml"));
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(base_ / name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(base_ / name)) << name;
    EXPECT_TRUE(fs::exists(scratch_ / (".outside.tmp-" + dead + "-1"))) << "outside the store's folder";
    EXPECT_TRUE(fs::is_directory(base_ / (".folder.tmp-" + dead + "-3"))) << "a folder is no temporary file";
    EXPECT_TRUE(fs::is_symlink(base_ / (".link.tmp-" + dead + "-4"))) << "a link is neither followed nor removed";

    long pid = 0;
    // The process id comes back through the second argument: here 42, the number before the
    // counter 7. An id of 0 is refused below.
    EXPECT_TRUE(CloudFileStore::IsTemporaryName(".a.tmp-42-7", pid));
    EXPECT_EQ(pid, 42);
    EXPECT_FALSE(CloudFileStore::IsTemporaryName(".a.tmp-0-7", pid));
}

TEST_F(CloudFileStoreTest, AFolderUnderASaveNameIsNoFile) {
    fs::create_directories(base_ / "autosave.xml");
    EXPECT_FALSE(store().Exists("autosave.xml"));
    // Exists is false both for a folder and for nothing at all; IsNonFile tells the two apart,
    // being true only for the folder here.
    EXPECT_TRUE(store().IsNonFile("autosave.xml"));
    EXPECT_FALSE(store().IsNonFile("settings.xml")) << "nothing there at all";
    ASSERT_TRUE(store().WriteText("settings.xml", "s"));
    EXPECT_FALSE(store().IsNonFile("settings.xml"));
}

TEST_F(CloudFileStoreTest, RefusesNamesThatWouldLeaveTheFolder) {
    // Names are judged by their segments, not by where they lead: "a/../b" would stay inside the
    // folder and is refused all the same. Absolute paths, empty segments, backslashes and control
    // characters are refused too.
    const char* refused[] = {
        "",        "/etc/passwd", "../outside.txt", "a/../../outside.txt", "a/../b", "./a",
        "a//b",    "a/",          ".",              "..",                  "a\\..\\b", "line\nbreak",
        "tab\tx",  "del\x7f"};
    engine::LogCapture log;
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(CloudFileStore::IsValidName(name));
        EXPECT_FALSE(store().WriteText(name, "x"));
        EXPECT_FALSE(store().Exists(name));
        EXPECT_FALSE(store().Read(name).has_value());
    }
    // For the 14 names this is 42 errors, one for each call of WriteText, Exists and Read.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3 * static_cast<int>(std::size(refused)));
    EXPECT_TRUE(FilesInScratch().empty());

    // Dots are refused only when they make up a whole segment, and bytes above 0x7F pass, so UTF-8
    // names are allowed.
    for (const char* name : {"settings.xml", "..hidden", "a.b/c..d", "\xc3\xa9t\xc3\xa9.sav"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(CloudFileStore::IsValidName(name));
    }
}

TEST_F(CloudFileStoreTest, FailedReplaceLeavesThePreviousFile) {
    ASSERT_TRUE(store().WriteText("settings.xml", "old good text"));
    // The steps up to and including the rename. A failure at one of them must leave the old file
    // as it was.
    for (WriteStep failing : {WriteStep::CreateTemporary, WriteStep::WriteData,
                              WriteStep::SyncData, WriteStep::Replace}) {
        SCOPED_TRACE(static_cast<int>(failing));
        store().SetWriteFault([failing](WriteStep step) { return step == failing; });
        // Declared inside the loop, so each pass counts only its own messages.
        engine::LogCapture log;
        EXPECT_FALSE(store().WriteText("settings.xml", "new text that never lands"));
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("settings.xml"));
        EXPECT_EQ(store().Read("settings.xml"), "old good text");
        // Paths are relative to the scratch folder, hence "data/". A temporary file left by the
        // failed write would be a second entry.
        EXPECT_EQ(FilesInScratch(), std::vector<std::string>{"data/settings.xml"});
    }

    // Once renamed, the new file stands even when the folder cannot be synced.
    store().SetWriteFault([](WriteStep step) { return step == WriteStep::SyncFolder; });
    engine::LogCapture log;
    EXPECT_TRUE(store().WriteText("settings.xml", "new"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(store().Read("settings.xml"), "new");
}

TEST_F(CloudFileStoreTest, WriteFailsCleanlyWhenTheFolderCannotBeMade) {
    // A regular file at the folder's path makes its creation fail whatever rights the user running
    // the tests has.
    std::ofstream(scratch_ / "blocker") << "a file where the folder should be";
    store().SetBaseFolder(scratch_ / "blocker");
    engine::LogCapture log;
    EXPECT_FALSE(store().WriteText("settings.xml", "x"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(CloudFileStoreTest, FilesAreNotInTheCloudByDefault) {
    ASSERT_TRUE(store().WriteText("settings.xml", "x"));
    EXPECT_FALSE(store().IsInCloud("settings.xml"));
    EXPECT_FALSE(store().IsDownloaded("settings.xml"));
    // Each kind of query has its own counter, and a query is counted even when its answer is
    // false.
    EXPECT_EQ(store().Queries("settings.xml").inCloud, 1);
    EXPECT_EQ(store().Queries("settings.xml").downloaded, 1);
}

TEST_F(CloudFileStoreTest, SimulatedCloudFileArrivesAfterItsQueries) {
    // The last argument is the number of IsDownloaded queries answered false. With 2, the second
    // of them puts the file in place though it still answers false, and the third answers true.
    // Exists and IsInCloud do not move the download on.
    store().SimulateCloudFile("autosave.xml", "from the cloud", 2);
    EXPECT_TRUE(store().IsInCloud("autosave.xml"));
    EXPECT_FALSE(store().Exists("autosave.xml"));
    EXPECT_FALSE(store().IsDownloaded("autosave.xml"));
    EXPECT_FALSE(store().Exists("autosave.xml"));
    EXPECT_FALSE(store().IsDownloaded("autosave.xml")) << "the query that completes it";
    EXPECT_EQ(store().Read("autosave.xml"), "from the cloud");
    EXPECT_TRUE(store().IsDownloaded("autosave.xml"));
    EXPECT_TRUE(store().IsInCloud("autosave.xml"));
    EXPECT_EQ(store().Queries("autosave.xml").downloaded, 3);

    // With 0 the first query already answers true.
    store().SimulateCloudFile("instant.xml", "now", 0);
    EXPECT_TRUE(store().IsDownloaded("instant.xml"));
    EXPECT_EQ(store().Read("instant.xml"), "now");
}

TEST_F(CloudFileStoreTest, LocalWriteWinsOverAPendingDownload) {
    // Left alone, this download would answer false once and then bring in the cloud text. The
    // local write completes it at once and keeps its own text.
    store().SimulateCloudFile("settings.xml", "stale cloud copy", 1);
    ASSERT_TRUE(store().WriteText("settings.xml", "local"));
    EXPECT_TRUE(store().IsDownloaded("settings.xml"));
    EXPECT_EQ(store().Read("settings.xml"), "local");
}

TEST(CloudAccountTest, RecordsCallsAndNeverBlocks) {
    // The record is static, so it is cleared for the counts below to start from zero.
    CloudAccount::ClearRecord();
    CloudAccount::SelectDatabase("container.id", true);
    CloudAccount::SynchronizeKeyValueStore();
    EXPECT_FALSE(CloudAccount::AreCredentialsValid());
    auto record = CloudAccount::Recorded();
    EXPECT_EQ(record.databaseSelections, 1);
    EXPECT_EQ(record.container, "container.id");
    EXPECT_TRUE(record.privateDatabase);
    EXPECT_EQ(record.keyValueSyncs, 1);
    EXPECT_EQ(record.credentialQueries, 1);
}

// Sets an environment variable for the life of the guard.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        // Copied before setenv runs, since that call may overwrite or free the text getenv points
        // to.
        if (old != nullptr) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // An empty optional means the variable was not set, which differs from set to an empty
        // string, so it is removed again.
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the guard, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(CloudFileStoreDefaultTest, DefaultFolderFollowsTheDataHome) {
    {
        // The block ends this guard before the next one saves the same variable.
        ScopedEnv dataHome("XDG_DATA_HOME", "/tmp/data-home");
        EXPECT_EQ(CloudFileStore::DefaultBaseFolder(), fs::path("/tmp/data-home/panel-game"));
    }
    // A relative path counts as no data home, so the folder is built from HOME, which is set as
    // well to keep the machine's own value out of the result.
    ScopedEnv dataHome("XDG_DATA_HOME", "relative/is/ignored");
    ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(CloudFileStore::DefaultBaseFolder(),
              fs::path("/home/player/.local/share/panel-game"));
}

}  // namespace
}  // namespace platform
