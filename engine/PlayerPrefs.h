// The engine's preference store: int, float and string values by key, kept
// in one text file that is read on first use and written by Save. The file
// is replaced atomically, so a crash while saving keeps the last good copy;
// a corrupt file is reported (file and line) and the store starts empty.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    // The stored value, or the default when the key is missing or holds
    // another type.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the store when it changed since it was read or last saved.
    // Returns false (with a log line) when the file could not be written;
    // the values stay in memory and a later Save tries again.
    static bool Save();

    // The file behind the store; by default "prefs.txt" in
    // Application::persistentDataPath(). Setting it drops unsaved values and
    // reads the new file on next use.
    static std::string filePath();
    static void SetFilePath(std::string path);
};

namespace detail {
// Tests: makes the next Save fail after writing this many bytes of the
// temporary file, as a full disk would; a negative count turns it off.
void FailNextPrefsWriteAfter(long bytes);
}  // namespace detail

}  // namespace engine
