/*
 * Keeps typed values in a map behind one mutex and mirrors them to a text file with one entry per
 * line. Public calls take the lock, and those that touch values first go through EnsureLoaded,
 * which reads and parses the file once. Setters and deletes change only the map and raise dirty;
 * Save then serializes the whole map and has ReplaceFile swap it in. Helpers that take a Store& do
 * not lock, so their callers must already hold the mutex.
 */
#include "engine/PlayerPrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>
#include <variant>

#include "engine/Application.h"
#include "engine/Debug.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

// The mutex guards every field and is not recursive, so code that runs under it, logging included,
// must not call PlayerPrefs.
struct Store {
    std::mutex mutex;
    std::optional<std::string> path;
    bool loaded = false;
    // Raised by a set even when the new value equals the old one.
    bool dirty = false;
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, Value, std::less<>> values;
    long failWriteAfter = -1;
};

Store& TheStore() {
    static Store* s = new Store();  // usable from static destructors
    return *s;
}

// The first line of every file; it also lets a future format be told apart.
constexpr std::string_view kHeader = "# player preferences 1";

// The default path is worked out once and kept, so a later change of persistentDataPath does not
// move the store.
std::string PathOf(Store& s) {
    if (!s.path) s.path = Application::persistentDataPath() + "/prefs.txt";
    return *s.path;
}

// Keys and strings may hold any byte: tab, newline, carriage return and the
// backslash are escaped so that one entry is always one line of three
// tab-separated fields.
void AppendEscaped(std::string& out, std::string_view text) {
    // A key of a, tab, b becomes the four characters a, backslash, t, b.
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
}

// Reverses AppendEscaped and refuses what that function cannot write: an unknown escape or a lone
// backslash at the end. On false, out holds only the part decoded so far.
bool Unescape(std::string_view text, std::string& out, std::string& error) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // Steps onto the character after the backslash; the loop's own increment then passes it,
        // so the second of two backslashes does not start another escape.
        if (++i == text.size()) {
            error = "a backslash ends the field";
            return false;
        }
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default:
                error = std::string("unknown escape \\") + text[i];
                return false;
        }
    }
    return true;
}

// The map is sorted, so equal contents give equal text whatever the order of the calls.
std::string Serialize(const std::map<std::string, Value, std::less<>>& values) {
    std::string out(kHeader);
    out += '\n';
    // Ample for either number type (an int takes at most 11 characters), so the conversion results
    // are not checked for overflow.
    char buffer[64];
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value)) {
            out += "int\t";
            AppendEscaped(out, key);
            auto r = std::to_chars(buffer, buffer + sizeof buffer, *i);
            out += '\t';
            // to_chars writes no terminator; r.ptr marks the end of the text.
            out.append(buffer, r.ptr);
        } else if (const float* f = std::get_if<float>(&value)) {
            out += "float\t";
            AppendEscaped(out, key);
            // Shortest text that reads back to the same float.
            auto r = std::to_chars(buffer, buffer + sizeof buffer, *f);
            out += '\t';
            out.append(buffer, r.ptr);
        } else {
            out += "string\t";
            AppendEscaped(out, key);
            out += '\t';
            AppendEscaped(out, std::get<std::string>(value));
        }
        out += '\n';
    }
    return out;
}

// Parses the whole text; on the first bad line reports it and leaves `out` empty.
bool Parse(std::string_view text, const std::string& file,
           std::map<std::string, Value, std::less<>>& out) {
    out.clear();
    int lineNumber = 0;
    std::size_t pos = 0;
    std::string key, value, error;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // A last line without a newline still counts; pos then passes the end and stops the loop.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // Accepts CRLF line ends. A carriage return inside a value is stored escaped, so this
        // cannot cut data.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The header is skipped as a comment and not checked. Entries begin with their type, so a
        // key that starts with # is not lost here.
        if (line.empty() || line.front() == '#') continue;

        auto fail = [&](const std::string& why) {
            Debug::LogError(file + ":" + std::to_string(lineNumber) + ": " + why +
                            "; the player preferences start empty");
            out.clear();
            return false;
        };
        std::size_t t1 = line.find('\t');
        // Exactly two tabs are required. In int, tab, score, tab, 7 they sit at 3 and 9, giving
        // the key at 4 to 8 and the value from 10. With no tab, t2 takes over npos from t1.
        std::size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
        if (t2 == std::string_view::npos || line.find('\t', t2 + 1) != std::string_view::npos)
            return fail("not three tab-separated fields (type, key, value)");
        std::string_view type = line.substr(0, t1);
        if (!Unescape(line.substr(t1 + 1, t2 - t1 - 1), key, error)) return fail(error);
        std::string_view raw = line.substr(t2 + 1);
        if (type == "int") {
            int v = 0;
            // from_chars stops at the first character it cannot use, so the end pointer is tested
            // too: 12x yields 12 but is refused. 2147483648 fails with a range error.
            auto r = std::from_chars(raw.data(), raw.data() + raw.size(), v);
            if (r.ec != std::errc() || r.ptr != raw.data() + raw.size() || raw.empty())
                return fail("not a 32-bit integer: \"" + std::string(raw) + "\"");
            out[key] = v;
        } else if (type == "float") {
            float v = 0.0f;
            // Like to_chars in Serialize, this ignores the locale, so the decimal point is a dot
            // everywhere.
            auto r = std::from_chars(raw.data(), raw.data() + raw.size(), v);
            if (r.ec != std::errc() || r.ptr != raw.data() + raw.size() || raw.empty())
                return fail("not a number: \"" + std::string(raw) + "\"");
            out[key] = v;
        } else if (type == "string") {
            if (!Unescape(raw, value, error)) return fail(error);
            // If a key appears on several lines, the last one wins, whatever their types.
            out[key] = value;
        } else {
            return fail("unknown type \"" + std::string(type) + "\"");
        }
    }
    return true;
}

void EnsureLoaded(Store& s) {
    if (s.loaded) return;
    // Set before the read, so a missing or corrupt file is tried once and then counts as empty
    // until SetFilePath. The file on disk stays as it is until a change is saved.
    s.loaded = true;
    s.dirty = false;
    s.values.clear();
    const std::string path = PathOf(s);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;  // a first run: nothing saved yet
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::LogError(path + ": cannot read the player preferences; they start empty");
        return;
    }
    std::ostringstream text;
    // An empty file sets the failbit of text, but str() still gives an empty string, which Parse
    // accepts.
    text << in.rdbuf();
    Parse(text.str(), path, s.values);
}

// Loops because write may take fewer bytes than asked. On false, errno holds the cause for
// ReplaceFile.
bool WriteAll(int fd, const char* data, std::size_t size, long failAfter) {
    std::size_t limit = size;
    // With size 100 and failAfter 40 the limit is 40; from 100 up the whole text is written and no
    // failure is simulated.
    if (failAfter >= 0 && static_cast<std::size_t>(failAfter) < size) limit = static_cast<std::size_t>(failAfter);
    std::size_t done = 0;
    while (done < limit) {
        ssize_t n = ::write(fd, data + done, limit - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (limit < size) {
        // Set by hand, since the writes so far succeeded and left no error code.
        errno = ENOSPC;
        return false;
    }
    return true;
}

// Writes a temporary file next to the target, flushes it to disk and renames
// it over the target: at every moment the target is either the old file or
// the complete new one.
bool ReplaceFile(const std::string& path, const std::string& text, long failAfter, std::string& error) {
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path folder = target.parent_path();
    std::error_code ec;
    // The error is not looked at: if the folder is missing, open fails next and supplies the
    // message.
    if (!folder.empty()) fs::create_directories(folder, ec);
    // Being in the same folder keeps both names on one file system, which rename needs to replace
    // the target in one step.
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    bool ok = WriteAll(fd, text.data(), text.size(), failAfter) && ::fsync(fd) == 0;
    // Saved at once because close and unlink may overwrite errno.
    int savedErrno = errno;
    // Closed even after a failed write so that the descriptor does not leak; its own error counts
    // only if nothing failed before.
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        error = std::strerror(savedErrno);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself is only durable once the folder is flushed.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open or flush the folder does not fail the save, since the new file is already in
    // place.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Replaces the value whatever its former type: after SetFloat on an int key, GetInt returns its
// default.
template <class T>
void Set(std::string_view key, T value) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        s.values.emplace(std::string(key), Value(std::move(value)));
    } else {
        it->second = Value(std::move(value));
    }
    s.dirty = true;
}

// Null means a missing key or another type, since get_if returns null on a mismatch. The pointer
// leads into the map, so it may be used only while the caller holds the lock.
template <class T>
const T* Find(Store& s, std::string_view key) {
    EnsureLoaded(s);
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) { Set(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Set(key, value); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    const int* v = Find<int>(s, key);
    return v ? *v : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    const float* v = Find<float>(s, key);
    return v ? *v : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    const std::string* v = Find<std::string>(s, key);
    // The result is copied before the lock is released, so it does not depend on later changes.
    return v ? *v : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    EnsureLoaded(s);
    // True for any type, so a getter may still return its default for this key.
    return s.values.find(key) != s.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    EnsureLoaded(s);
    s.values.clear();
    // Raised even if the map was already empty; the next Save then writes a file with only the
    // header.
    s.dirty = true;
}

bool PlayerPrefs::Save() {
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    EnsureLoaded(s);
    if (!s.dirty) return true;
    const std::string path = PathOf(s);
    const long failAfter = s.failWriteAfter;
    // Cleared before the attempt so that only this one fails; a Save that returned early above
    // leaves it armed.
    s.failWriteAfter = -1;
    std::string error;
    if (!ReplaceFile(path, Serialize(s.values), failAfter, error)) {
        Debug::LogError(path + ": cannot save the player preferences (" + error +
                        "); the previous file is kept");
        return false;
    }
    // Lowered only after success, which is what makes a later Save try again.
    s.dirty = false;
    return true;
}

std::string PlayerPrefs::filePath() {
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    return PathOf(s);
}

void PlayerPrefs::SetFilePath(std::string path) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.path = std::move(path);
    // Forces a fresh read on next use, even when the path is the same as before.
    s.loaded = false;
    s.dirty = false;
    s.values.clear();
}

void detail::FailNextPrefsWriteAfter(long bytes) {
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.failWriteAfter = bytes;
}

}  // namespace engine
