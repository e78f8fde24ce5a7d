/*
 * Exercises the static CloudSaveStatus functions on the fixture's file store: reading and writing
 * text, repairing bad bytes, waiting for cloud downloads and moving the data folder. The store can
 * pretend that a file is still in the cloud, and it counts the queries made for each name, so the
 * tests check what was asked as well as what came back.
 */
#include "app/CloudSaveStatus.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/tests/SaveFolderFixture.h"
#include "foundation/EnvSetting.h"
#include "platform/CloudFileStore.h"

namespace game {
namespace {

using CloudSaveStatusTest = SaveFolderFixture;

// The two files that AllSavesDownloaded asks about.
const std::string kFirst = std::string(CloudSaveStatus::FirstSaveFileName);
const std::string kSettings = std::string(CloudSaveStatus::SettingsFileName);

TEST_F(CloudSaveStatusTest, MissingFileLeavesTheCallersText) {
    std::string text = "caller's text";
    EXPECT_FALSE(CloudSaveStatus::FileExists("slot0.xml"));
    // A failed read must leave the argument untouched, so a caller can fill in a default
    // beforehand.
    EXPECT_FALSE(CloudSaveStatus::TryReadText("slot0.xml", text));
    EXPECT_EQ(text, "caller's text");
    EXPECT_EQ(CloudSaveStatus::SaveFolder(), "");
}

TEST_F(CloudSaveStatusTest, TextRoundTripsAsUtf8) {
    // The escapes cover UTF-8 sequences of two, three and four bytes.
    const std::string text = "<s>\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80</s>";
    ASSERT_TRUE(CloudSaveStatus::WriteText("slot0.xml", text));
    EXPECT_TRUE(CloudSaveStatus::FileExists("slot0.xml"));
    std::string read;
    ASSERT_TRUE(CloudSaveStatus::TryReadText("slot0.xml", read));
    EXPECT_EQ(read, text);
}

TEST_F(CloudSaveStatusTest, BytesThatAreNoUtf8BecomeReplacementCharacters) {
    // U+FFFD in UTF-8. The number of marks matters: a sequence that starts well but is cut short
    // gives one for all its bytes (E2 82), while bytes that can never form a valid start give one
    // each (C0 80 gives two, ED A0 80 three).
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"a\x80z", "a" + r + "z"},                     // lone continuation byte
        {"a\xC0\x80z", "a" + r + r + "z"},             // overlong form
        {"a\xE2\x82z", "a" + r + "z"},                 // truncated sequence
        {"a\xED\xA0\x80z", "a" + r + r + r + "z"},     // encoded surrogate
        {"a\xF5z", "a" + r + "z"},                     // beyond the code space
        {"\xF0\x9F\x98\x80\xE2\x82", "\xF0\x9F\x98\x80" + r},  // truncated at the end
        {"\xEF\xBB\xBF<a/>", "\xEF\xBB\xBF<a/>"},      // a byte-order mark stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Written through the store so that the raw bytes reach the file as they are; the repair
        // is expected on reading.
        ASSERT_TRUE(store().WriteText("bytes.txt", c.bytes));
        std::string read;
        ASSERT_TRUE(CloudSaveStatus::TryReadText("bytes.txt", read));
        EXPECT_EQ(read, c.text);
    }
}

TEST_F(CloudSaveStatusTest, LocalFilesNeedNoDownload) {
    ASSERT_TRUE(CloudSaveStatus::WriteText(kSettings, "x"));
    // The first save is never written in this test: a file that is neither on disk nor in the
    // cloud does not hold up the wait.
    EXPECT_TRUE(CloudSaveStatus::AllSavesDownloaded());
    EXPECT_EQ(store().Queries(kFirst).inCloud, 1);
    EXPECT_EQ(store().Queries(kSettings).inCloud, 1);
    EXPECT_EQ(store().Queries(kSettings).downloaded, 0) << "no cloud item, no download query";
}

TEST_F(CloudSaveStatusTest, InitStartsTheDownloadsAndTouchesTheAccount) {
    // The record is static, so calls made by earlier tests would otherwise be counted below.
    platform::CloudAccount::ClearRecord();
    store().SimulateCloudFile(kSettings, "<settings/>", 2);
    CloudSaveStatus::Init();
    auto record = platform::CloudAccount::Recorded();
    EXPECT_EQ(record.databaseSelections, 1);
    EXPECT_EQ(record.container, CloudSaveStatus::CloudContainer);
    EXPECT_TRUE(record.privateDatabase);
    EXPECT_EQ(record.keyValueSyncs, 1);
    EXPECT_EQ(record.credentialQueries, 1);
    EXPECT_EQ(store().Queries(kSettings).downloaded, 1) << "the download was started";
    // The first save has no cloud item here, so its download state is not asked for.
    EXPECT_EQ(store().Queries(kFirst).downloaded, 0);
}

// The start-up sequence polls once per frame until both files are current.
TEST_F(CloudSaveStatusTest, WaitEndsWhenBothCloudFilesHaveArrived) {
    // The last argument is how many polls find the file still missing, so the slower file, with 4,
    // sets the length of the wait.
    store().SimulateCloudFile(kFirst, "<autosave/>", 4);
    store().SimulateCloudFile(kSettings, "<settings/>", 1);
    int polls = 0;
    while (!CloudSaveStatus::AllSavesDownloaded()) {
        ++polls;
        // The bound turns a wait that never ends into a failure instead of a hang.
        ASSERT_LT(polls, 100) << "the wait never ended";
        // Every poll asks about both files, even once the first is known to
        // be missing, so both downloads keep going.
        EXPECT_EQ(store().Queries(kFirst).downloaded, polls);
        EXPECT_EQ(store().Queries(kSettings).downloaded, polls);
    }
    // Four polls answer false; the fifth answers true and ends the loop without being counted.
    EXPECT_EQ(polls, 4);
    std::string text;
    EXPECT_TRUE(CloudSaveStatus::TryReadText(kFirst, text));
    EXPECT_EQ(text, "<autosave/>");
    EXPECT_TRUE(CloudSaveStatus::TryReadText(kSettings, text));
    EXPECT_EQ(text, "<settings/>");
}

TEST_F(CloudSaveStatusTest, DeveloperSettingMovesTheDataFolder) {
    const std::string key = EnvSetting::DataFolder().key();
    const std::filesystem::path moved = folder_ / "moved";
    ::setenv(key.c_str(), moved.c_str(), 1);
    EXPECT_TRUE(CloudSaveStatus::ApplyDataFolderSetting());
    ::unsetenv(key.c_str());
    // With the variable gone the call reports false but does not move the folder back: the write
    // below still lands in the moved one.
    EXPECT_FALSE(CloudSaveStatus::ApplyDataFolderSetting()) << "unset: the folder stays";
    ASSERT_TRUE(CloudSaveStatus::WriteText("slot1.xml", "x"));
    EXPECT_TRUE(std::filesystem::is_regular_file(moved / "slot1.xml"));
}

}  // namespace
}  // namespace game
