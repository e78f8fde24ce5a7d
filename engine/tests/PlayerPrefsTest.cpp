/*
 * Checks that stored preferences survive a save and reload, and that broken, missing or unwritable
 * files are handled without mixing in partial data. PlayerPrefs is static, so the fixture points
 * it at a file in its own temporary folder before each test. Setting the path again discards the
 * values in memory, which is how the tests imitate a fresh start; anything not saved by then is
 * lost.
 */
#include "engine/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Debug.h"
#include "engine/tests/TempFolder.h"

namespace engine {
namespace {

using engine::testing::ReadFile;
using engine::testing::TempFolder;

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = (temp_.path() / "sub" / "prefs.txt").string();
        PlayerPrefs::SetFilePath(file_);
    }
    // Drops what is in memory and reads the file again, as a new run would.
    void Reopen() { PlayerPrefs::SetFilePath(file_); }

    TempFolder temp_;
    std::string file_;
};

TEST_F(PlayerPrefsTest, ValuesSurviveSaveAndReload) {
    // Holds the characters that would break a line-based, tab-separated file unless escaped. The
    // zero byte is appended as a char because a literal converted to a string would end at it.
    const std::string awkwardKey = std::string("tab\tnew\nline\\back\rslash = ") + '\0' + "end";
    const std::string awkwardValue = "ünïcödé\t\\n not an escape\n";
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would not be
    // an int expression.
    PlayerPrefs::SetInt("int", -2147483647 - 1);
    PlayerPrefs::SetFloat("tenth", 0.1f);
    PlayerPrefs::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    PlayerPrefs::SetFloat("inf", std::numeric_limits<float>::infinity());
    PlayerPrefs::SetString(awkwardKey, awkwardValue);
    PlayerPrefs::SetString("", "");
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::DeleteKey("gone");
    ASSERT_TRUE(PlayerPrefs::Save()) << "the missing folder is made";

    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("int"), -2147483647 - 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("tenth"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(std::isinf(PlayerPrefs::GetFloat("inf")));
    EXPECT_EQ(PlayerPrefs::GetString(awkwardKey), awkwardValue);
    EXPECT_TRUE(PlayerPrefs::HasKey(""));
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));

    // Another type under the key, or no key, gives the default.
    EXPECT_EQ(PlayerPrefs::GetInt("tenth", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetString("int", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetFloat("nothing", 2.5f), 2.5f);
    // Setting a key replaces its type too: the old integer is gone, and GetInt falls back to its
    // default.
    PlayerPrefs::SetString("int", "now text");
    EXPECT_EQ(PlayerPrefs::GetInt("int", 4), 4);
}

TEST_F(PlayerPrefsTest, CorruptFileIsReportedByLineAndStartsEmpty) {
    struct Case {
        const char* line;
        const char* says;
    };
    const Case cases[] = {
        {"int\tkey", "not three tab-separated fields"},
        {"int\tkey\t1\textra", "not three tab-separated fields"},
        {"long\tkey\t1", "unknown type"},
        {"int\tkey\t12x", "not a 32-bit integer"},
        {"int\tkey\t99999999999", "not a 32-bit integer"},
        {"int\tkey\t", "not a 32-bit integer"},
        {"float\tkey\tabc", "not a number"},
        {"string\tkey\tbad \\q escape", "unknown escape"},
        {"string\tkey\\\tvalue", "a backslash ends the field"},
        {"string\tkey\tends in \\", "a backslash ends the field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        temp_.Write("sub/prefs.txt", std::string("# player preferences 1\nint\tgood\t5\n\n") + c.line + "\n");
        Reopen();
        // The capture starts after Reopen, so the error counted below has to come from the first
        // lookup, not from setting the path.
        LogCapture log;
        EXPECT_FALSE(PlayerPrefs::HasKey("good")) << "nothing of a corrupt file is used";
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(file_ + ":4: " + c.says, LogLevel::Error));
    }
}

TEST_F(PlayerPrefsTest, FailedSaveKeepsThePreviousFile) {
    PlayerPrefs::SetInt("score", 10);
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string good = ReadFile(file_);

    PlayerPrefs::SetInt("score", 20);
    // Makes the next write fail partway. It works once: the save at the end of this test succeeds
    // without any reset.
    detail::FailNextPrefsWriteAfter(5);
    {
        LogCapture log;
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_TRUE(log.Contains(file_, LogLevel::Error));
    }
    EXPECT_EQ(ReadFile(file_), good);
    EXPECT_FALSE(std::filesystem::exists(file_ + ".tmp")) << "no half-written file is left behind";
    EXPECT_EQ(PlayerPrefs::GetInt("score"), 20) << "the value stays in memory";

    // A failed save must leave the change marked as unsaved, or this call would return true
    // without writing and the reload would still give 10.
    ASSERT_TRUE(PlayerPrefs::Save()) << "the next save tries again";
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("score"), 20);
}

TEST_F(PlayerPrefsTest, MissingFileStartsEmptyWithoutComplaint) {
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::HasKey("anything"));
    // Saving with no changes counts as success even though no file exists.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(std::filesystem::exists(file_)) << "nothing changed, nothing written";
    EXPECT_EQ(log.Count(), 0);
}

}  // namespace
}  // namespace engine
