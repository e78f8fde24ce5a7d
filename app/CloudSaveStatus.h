// Every file the game writes (settings, autosave, named saves) goes through
// here, by a relative name in the cloud plug-in's file store. At start-up it
// also asks the cloud to bring the two files needed at once up to date.
// Main thread only.
#pragma once

#include <string>
#include <string_view>

namespace game {

class CloudSaveStatus {
public:
    // The file waited for at start-up besides the settings: the autosave,
    // whose name and extension the scene's autosave path must match.
    static constexpr std::string_view FirstSaveFileName = "autosave.xml";
    static constexpr std::string_view SettingsFileName = "settings.xml";
    static constexpr std::string_view CloudContainer = "documents.panel-game";

    // The prefix of every save-file name: the empty text.
    static std::string SaveFolder() { return std::string(); }

    static bool FileExists(std::string_view name);
    // When the store holds the file: its bytes, decoded as UTF-8 (a byte that
    // is no UTF-8 becomes U+FFFD), into text, and true. Otherwise false with
    // text as it was.
    static bool TryReadText(std::string_view name, std::string& text);
    // Replaces the named file with the text (UTF-8). A failed write is logged
    // by the store and leaves the previous file; the result says whether the
    // file was replaced.
    static bool WriteText(std::string_view name, std::string_view text);

    // Start-up checks, from the game manager's Awake: selects the cloud
    // database, synchronises the key-value store, asks for the credentials
    // (the answer is not used) and starts the downloads of both files.
    static void Init();
    // Whether both files are current locally: for each, in the cloud ?
    // downloaded : true. Every query is made, so each call also restarts any
    // download that is not complete.
    static bool AllSavesDownloaded();
    static void OnQuit() {}

    // Moves the store to the folder the DataFolder developer setting names,
    // when it names one; done by the first use of any operation above.
    static bool ApplyDataFolderSetting();
    // Where the named file lives, for messages.
    static std::string LocationOf(std::string_view name);
};

}  // namespace game
