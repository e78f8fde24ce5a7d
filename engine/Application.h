// The running application: platform, system language, play state, target
// frame rate, the folder for the player's files, and quitting. Quitting goes
// through a hook (the frame loop stops; tests record the call).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The engine's platform values; the game compares against the ones it names.
enum class RuntimePlatform {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
    Switch = 32,
};

enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown,
};

// The language a POSIX locale name ("de_DE.UTF-8", "pt_BR", "zh_TW", "C")
// stands for; Unknown when it names none.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

class Application {
public:
    static RuntimePlatform platform();
    static void set_platform(RuntimePlatform platform);

    // From the process locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) unless set.
    static SystemLanguage systemLanguage();
    static void set_systemLanguage(SystemLanguage language);

    static bool isPlaying();
    static void set_isPlaying(bool playing);

    // Frames per second the loop aims at; -1 means the platform default.
    static int targetFrameRate();
    static void set_targetFrameRate(int fps);

    // Where the player's own files live: $XDG_DATA_HOME/panelgame, else
    // ~/.local/share/panelgame. Settable (tests point it at a temporary folder).
    static std::string persistentDataPath();
    static void set_persistentDataPath(std::string path);

    // Asks the application to quit: marks the request and calls the quit
    // hook. The frame loop then sends its quit message; a CancelQuit during
    // that message keeps the application running.
    static void Quit(int exitCode = 0);
    static void CancelQuit();
    static bool isQuitRequested();
    static int quitExitCode();
    static void ClearQuitRequest();

    using QuitHook = std::function<void(int exitCode)>;
    // Installs the hook Quit calls (empty: none) and returns the previous one.
    static QuitHook SetQuitHook(QuitHook hook);

    // Back to the start-up values, hook included (tests).
    static void Reset();
};

}  // namespace engine
