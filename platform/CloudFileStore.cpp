/*
 * Keeps save files under one base folder and imitates cloud downloads for tests. The file
 * operations first check the name with Accept, then take the path from BaseFolder, whose first use
 * of a folder also clears out temporaries of dead processes. WriteText is the single way data
 * reaches the disk: direct saves and simulated downloads both go through it, and it marks a
 * simulated item as local once its file is replaced. The cloud queries work from maps in memory
 * and count every call. CloudAccount is separate and only updates one process-wide record.
 */
#include "platform/CloudFileStore.h"

#include <fcntl.h>
#include <signal.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "engine/Debug.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

constexpr const char* kGameFolder = "panel-game";

std::string ErrorText(int error) { return std::system_category().message(error); }

// The error number is passed in, not read from errno here, because clean-up calls made before
// logging may change errno.
void LogFailure(const fs::path& path, const char* what, int error) {
    engine::Debug::LogError("save-file store: cannot " + std::string(what) + " " + path.string() +
                            ": " + ErrorText(error));
}

// Writes every byte, resuming after interruptions and short writes.
bool WriteAll(int fd, const char* data, std::size_t size, int& error) {
    // A short write advances data and shrinks size, so the next pass sends only the rest. An empty
    // text skips the loop and succeeds, which leaves an empty file.
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

CloudFileStore& CloudFileStore::Shared() {
    static CloudFileStore store;
    return store;
}

fs::path CloudFileStore::DefaultBaseFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG convention asks; otherwise the save folder
    // would depend on the working directory.
    if (dataHome != nullptr && dataHome[0] == '/') return fs::path(dataHome) / kGameFolder;
    const char* home = std::getenv("HOME");
    // Without a usable HOME the user database supplies the home folder. getpwuid may find no
    // entry, and then home stays null and the working directory is the last resort.
    if (home == nullptr || home[0] != '/') {
        const passwd* entry = ::getpwuid(::getuid());
        home = entry != nullptr ? entry->pw_dir : nullptr;
    }
    if (home != nullptr && home[0] == '/') {
        return fs::path(home) / ".local" / "share" / kGameFolder;
    }
    std::error_code ec;
    return fs::current_path(ec) / kGameFolder;
}

// The folder is chosen and swept lazily, so a test can call SetBaseFolder first and the user's
// real data folder is never touched.
const fs::path& CloudFileStore::BaseFolder() {
    if (!base_) base_ = DefaultBaseFolder();
    if (!opened_) {
        opened_ = true;
        RemoveStaleTemporaries(*base_);
    }
    return *base_;
}

// Clearing opened_ makes the next BaseFolder call sweep the new folder. Cloud items, query counts
// and the write fault carry over.
void CloudFileStore::SetBaseFolder(fs::path folder) {
    base_ = std::move(folder);
    opened_ = false;
}

// For ".save.xml.tmp-123-4" the marker is found at 9, leaving "123-4", so the process id is 123
// and the counter 4. This must stay in step with the name built in WriteText, or leftovers would
// no longer be recognised.
bool CloudFileStore::IsTemporaryName(std::string_view fileName, long& processId) {
    // "." NAME ".tmp-" PID "-" N, as WriteText makes them.
    constexpr std::string_view marker = ".tmp-";
    if (fileName.size() < 2 || fileName[0] != '.') return false;
    // The last marker counts, since the save's own name may contain ".tmp-" too. A position below
    // 2 would mean that no name stands between the dot and the marker.
    const std::size_t at = fileName.rfind(marker);
    if (at == std::string_view::npos || at < 2) return false;
    std::string_view rest = fileName.substr(at + marker.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos) return false;
    const std::string_view pid = rest.substr(0, dash);
    const std::string_view counter = rest.substr(dash + 1);
    auto digits = [](std::string_view text) {
        // Eighteen digits fit a 64-bit long, so strtol cannot overflow there. Signs and spaces,
        // which strtol would accept, are refused by the digit check.
        if (text.empty() || text.size() > 18) return false;
        for (char c : text) {
            if (c < '0' || c > '9') return false;
        }
        return true;
    };
    if (!digits(pid) || !digits(counter)) return false;
    processId = std::strtol(std::string(pid).c_str(), nullptr, 10);
    return processId > 0;
}

void CloudFileStore::RemoveStaleTemporaries(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    // Symbolic links are neither followed nor removed: only files this
    // store made inside its own folder go.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    // A folder that cannot be listed sets ec and ends the sweep quietly; leftovers then wait for
    // the next time a folder is opened.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::error_code kind;
        if (!entry.is_regular_file(kind) || entry.is_symlink(kind)) continue;
        long processId = 0;
        if (!IsTemporaryName(entry.path().filename().string(), processId)) continue;
        // A replacement another running copy of the game is making now is
        // not stale; a process id of no process is.
        const bool running = processId == static_cast<long>(::getpid()) ||
                             ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
        if (running) continue;
        std::error_code removed;
        if (fs::remove(entry.path(), removed)) {
            engine::Debug::Log("save-file store: removed " + entry.path().string() +
                               ", left by an interrupted save");
        } else if (removed) {
            LogFailure(entry.path(), "remove", removed.value());
        }
    }
}

bool CloudFileStore::IsValidName(std::string_view name) {
    if (name.empty()) return false;
    std::size_t start = 0;
    while (true) {
        std::size_t end = name.find('/', start);
        std::string_view part =
            name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // An empty part covers a leading slash, a trailing slash and a doubled one: "/a", "a/" and
        // "a//b" are all refused, as is the absolute path that would replace the base folder when
        // joined to it.
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            // Without the cast, bytes of 0x80 and above could be negative where char is signed,
            // and UTF-8 names would be refused as control characters.
            auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7f || c == '\\') return false;
        }
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

bool CloudFileStore::Accept(std::string_view name, const char* action) {
    if (IsValidName(name)) return true;
    engine::Debug::LogError("save-file store: refused to " + std::string(action) + " \"" +
                            std::string(name) + "\": not a relative name inside the save folder");
    return false;
}

// An empty fault_ must be tested first, because calling an empty std::function throws.
bool CloudFileStore::Fails(WriteStep step) const { return fault_ && fault_(step); }

bool CloudFileStore::Exists(std::string_view name) {
    if (!Accept(name, "look up")) return false;
    std::error_code ec;
    return fs::is_regular_file(BaseFolder() / fs::path(std::string(name)), ec);
}

bool CloudFileStore::IsNonFile(std::string_view name) {
    if (!Accept(name, "look up")) return false;
    std::error_code ec;
    const fs::file_status status = fs::status(BaseFolder() / fs::path(std::string(name)), ec);
    // A missing entry or a failed status query answers false, so true means that something is
    // known to stand in the way.
    return !ec && fs::exists(status) && !fs::is_regular_file(status);
}

std::optional<std::string> CloudFileStore::Read(std::string_view name) {
    if (!Accept(name, "read")) return std::nullopt;
    fs::path path = BaseFolder() / fs::path(std::string(name));
    std::error_code ec;
    // A missing file is an ordinary answer and logs nothing, unlike a file that exists but cannot
    // be opened.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogFailure(path, "open", errno);
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        LogFailure(path, "read", errno);
        return std::nullopt;
    }
    return bytes;
}

// The order is write, sync, close, rename, sync folder. Syncing the data before the rename
// matters: otherwise a power loss could leave the new name pointing at incomplete contents.
bool CloudFileStore::WriteText(std::string_view name, std::string_view text) {
    if (!Accept(name, "write")) return false;
    const fs::path target = BaseFolder() / fs::path(std::string(name));
    const fs::path folder = target.parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        LogFailure(folder, "create the folder", ec.value());
        return false;
    }

    std::ostringstream temporaryName;
    // The process id keeps two running copies apart and the counter separates attempts within one.
    // The file shares the target's folder because rename cannot cross file systems.
    temporaryName << '.' << target.filename().string() << ".tmp-" << ::getpid() << '-'
                  << ++temporaryCounter_;
    const fs::path temporary = folder / temporaryName.str();

    int fd = -1;
    if (Fails(WriteStep::CreateTemporary)) {
        errno = EIO;
    } else {
        // O_EXCL refuses an existing file or link of that name instead of writing into it.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        LogFailure(temporary, "create", errno);
        return false;
    }
    // Until the rename, the old file is untouched: any failure only has to
    // remove the temporary file.
    auto abandon = [&](const char* what, int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        LogFailure(target, what, error);
        return false;
    };

    int error = 0;
    if (Fails(WriteStep::WriteData)) {
        WriteAll(fd, text.data(), text.size() / 2, error);
        return abandon("write", EIO);
    }
    if (!WriteAll(fd, text.data(), text.size(), error)) return abandon("write", error);
    if (Fails(WriteStep::SyncData)) return abandon("sync", EIO);
    if (::fsync(fd) != 0) return abandon("sync", errno);
    int closed = ::close(fd);
    // abandon sees fd by reference; -1 tells it the descriptor is already closed, so a later
    // failure does not close it a second time.
    fd = -1;
    if (closed != 0) return abandon("close", errno);
    if (Fails(WriteStep::Replace)) return abandon("replace", EIO);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return abandon("replace", errno);

    // The new file is in place; syncing the folder makes the rename itself
    // survive a power loss.
    int folderFd = -1;
    if (Fails(WriteStep::SyncFolder)) {
        errno = EIO;
    } else {
        folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    // A failure here only warns and the method still answers true, because the target already
    // holds the new text.
    if (folderFd < 0 || ::fsync(folderFd) != 0) {
        engine::Debug::LogWarning("save-file store: " + target.string() +
                                  " was replaced but its folder could not be synced: " +
                                  ErrorText(errno));
    }
    if (folderFd >= 0) ::close(folderFd);

    // The local copy is now the current one; a simulated download must not
    // overwrite it later.
    if (auto it = cloud_.find(name); it != cloud_.end()) it->second.local = true;
    return true;
}

bool CloudFileStore::IsInCloud(std::string_view name) {
    // Counting comes before the lookup, so names that are no cloud item are counted as well.
    auto& counts = queries_[std::string(name)];
    ++counts.inCloud;
    return cloud_.find(name) != cloud_.end();
}

bool CloudFileStore::IsDownloaded(std::string_view name) {
    auto& counts = queries_[std::string(name)];
    ++counts.downloaded;
    auto it = cloud_.find(name);
    if (it == cloud_.end()) return false;
    CloudFile& file = it->second;
    if (file.local) return true;
    // With pendingQueries 2, the first query lowers it to 1 and answers false, the second lowers
    // it to 0, writes the file and still answers false, and the third finds local set and answers
    // true.
    if (file.pendingQueries > 0) {
        if (--file.pendingQueries > 0) return false;
        file.local = WriteText(name, file.text);
        return false;
    }
    // Reached when the item started at 0 or an earlier write failed. A failure leaves local false,
    // so the next query tries again.
    file.local = WriteText(name, file.text);
    return file.local;
}

// Simulating a name again replaces its item and restarts the download. A negative count is taken
// as 0.
void CloudFileStore::SimulateCloudFile(std::string name, std::string text, int pendingQueries) {
    cloud_[std::move(name)] = CloudFile{std::move(text), pendingQueries < 0 ? 0 : pendingQueries,
                                        false};
}

// Files that simulated downloads have already written stay on disk.
void CloudFileStore::ClearCloudSimulation() {
    cloud_.clear();
    queries_.clear();
}

// Uses find rather than operator[], so asking about a name never queried gives zeros without
// adding an entry.
CloudFileStore::QueryCounts CloudFileStore::Queries(std::string_view name) const {
    auto it = queries_.find(name);
    return it == queries_.end() ? QueryCounts{} : it->second;
}

void CloudFileStore::SetWriteFault(WriteFault fault) { fault_ = std::move(fault); }

namespace {
CloudAccount::Record& AccountRecord() {
    static CloudAccount::Record record;
    return record;
}
}  // namespace

void CloudAccount::SelectDatabase(std::string_view container, bool privateDatabase) {
    auto& record = AccountRecord();
    ++record.databaseSelections;
    record.container = std::string(container);
    record.privateDatabase = privateDatabase;
}

void CloudAccount::SynchronizeKeyValueStore() { ++AccountRecord().keyValueSyncs; }

bool CloudAccount::AreCredentialsValid() {
    ++AccountRecord().credentialQueries;
    return false;
}

CloudAccount::Record CloudAccount::Recorded() { return AccountRecord(); }

void CloudAccount::ClearRecord() { AccountRecord() = Record{}; }

}  // namespace platform
