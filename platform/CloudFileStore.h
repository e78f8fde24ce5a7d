// The cloud plug-in's file store as this platform has it: every save file is a
// relative name under one local data folder, written as UTF-8 and replaced
// atomically. There is no cloud here: the in-cloud and download queries answer
// "not in the cloud" unless a test simulates cloud files.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The steps of replacing a file; tests make one of them fail.
enum class WriteStep { CreateTemporary, WriteData, SyncData, Replace, SyncFolder };

class CloudFileStore {
public:
    // The store, created when first used.
    static CloudFileStore& Shared();

    // The folder every name lives under. Unless one was set, the first use
    // picks the user's data folder for the game: $XDG_DATA_HOME/panel-game,
    // else ~/.local/share/panel-game. It is created when a file is written.
    // The first use of a folder (the store opening it) removes the
    // temporary files a replacement left behind when its process died
    // (".NAME.tmp-PID-N" of a process that no longer runs), in the folder
    // and below; nothing else is touched.
    const std::filesystem::path& BaseFolder();
    void SetBaseFolder(std::filesystem::path folder);
    static std::filesystem::path DefaultBaseFolder();

    // A name the store accepts: relative, made of non-empty parts separated by
    // '/', none of them "." or "..", without backslashes or control characters.
    // Any other name is refused with an error line, so nothing can reach a file
    // outside the base folder.
    static bool IsValidName(std::string_view name);

    bool Exists(std::string_view name);
    // Whether something other than a file (a folder, say) stands under the
    // name: no save can be read from it or written to it.
    bool IsNonFile(std::string_view name);
    // Whether a file name is one of the store's temporary files, and the
    // process id it carries.
    static bool IsTemporaryName(std::string_view fileName, long& processId);
    // The file's bytes; nothing when it does not exist or cannot be read.
    std::optional<std::string> Read(std::string_view name);
    // Replaces the file with the text: a temporary file in the same folder is
    // written and synced, then renamed over the old one, and the folder is
    // synced, so a failure at any point leaves the previous file as it was.
    // Answers false (with an error line) when the file was not replaced.
    bool WriteText(std::string_view name, std::string_view text);

    // Whether the file is a cloud item. False unless simulated.
    bool IsInCloud(std::string_view name);
    // Whether a cloud item's local copy is current; when it is not, the query
    // starts (or advances) its download. False for a file that is no cloud item.
    bool IsDownloaded(std::string_view name);

    // Test mode: the name becomes a cloud item whose local copy arrives after
    // `pendingQueries` download queries have answered false (0: at the first
    // query). On arrival the text is written under the name. A write of the
    // name before that makes the local copy the current one.
    void SimulateCloudFile(std::string name, std::string text, int pendingQueries);
    void ClearCloudSimulation();
    struct QueryCounts {
        int inCloud = 0;
        int downloaded = 0;
    };
    QueryCounts Queries(std::string_view name) const;

    // Test hook: called before each step of a file replacement; answering true
    // makes that step fail (a data write fails after half the bytes).
    using WriteFault = std::function<bool(WriteStep)>;
    void SetWriteFault(WriteFault fault);

private:
    struct CloudFile {
        std::string text;
        int pendingQueries = 0;
        bool local = false;
    };

    bool Accept(std::string_view name, const char* action);
    // Removes the stale temporary files under the folder.
    static void RemoveStaleTemporaries(const std::filesystem::path& folder);
    bool Fails(WriteStep step) const;

    std::optional<std::filesystem::path> base_;
    // Whether base_ has been opened (its stale temporaries removed).
    bool opened_ = false;
    std::map<std::string, CloudFile, std::less<>> cloud_;
    std::map<std::string, QueryCounts, std::less<>> queries_;
    WriteFault fault_;
    unsigned temporaryCounter_ = 0;
};

// The cloud account services the game touches at start-up. None exists on this
// platform: each call is recorded for tests and returns at once.
class CloudAccount {
public:
    struct Record {
        int databaseSelections = 0;
        std::string container;
        bool privateDatabase = false;
        int keyValueSyncs = 0;
        int credentialQueries = 0;
    };

    static void SelectDatabase(std::string_view container, bool privateDatabase);
    static void SynchronizeKeyValueStore();
    // Never blocks; there are no credentials here.
    static bool AreCredentialsValid();

    static Record Recorded();
    static void ClearRecord();
};

}  // namespace platform
