/*
 * Holds the process-wide application settings in one static state that Application's static
 * methods read and write. The language and the data path stay empty until first asked for, are
 * then worked out from the environment and kept, unless a setter filled them before. A quit
 * request stays marked until CancelQuit, ClearQuitRequest or Reset removes it. No lock guards the
 * state, so calls from several threads need their own ordering.
 */
#include "engine/Application.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <utility>

namespace engine {
namespace {

// The initialisers are the start-up values, and Reset assigns a fresh AppState, so a new field
// with an initialiser is reset without further code.
struct AppState {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    // Empty means not yet asked for or set. Unknown is an answer like the others and is kept too.
    std::optional<SystemLanguage> language;
    bool playing = true;
    int targetFrameRate = -1;
    std::optional<std::string> dataPath;
    bool quitRequested = false;
    int quitExitCode = 0;
    Application::QuitHook quitHook;
};

// Built on first use, so a call made during static initialisation elsewhere finds it ready.
AppState& TheApp() {
    static AppState s;
    return s;
}

struct LanguageCode {
    std::string_view code;
    SystemLanguage language;
};

// Compared with an already lowercased code, so entries must be lowercase. Several codes may share
// a language: "he" and "iw" both give Hebrew.
constexpr LanguageCode kLanguageCodes[] = {
    {"af", SystemLanguage::Afrikaans},  {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},     {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},    {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},     {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},    {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},     {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},  {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},    {"lt", SystemLanguage::Lithuanian},
    {"nb", SystemLanguage::Norwegian},  {"nn", SystemLanguage::Norwegian},
    {"no", SystemLanguage::Norwegian},  {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},    {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},     {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},    {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},       {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values other than EOF, so bytes above 127 go through
    // unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The first variable with a usable entry decides, even if that entry maps to Unknown:
// LANGUAGE="de:en" gives "de" and so German, and LANG is not looked at.
SystemLanguage LanguageFromEnvironment() {
    // LANGUAGE is a colon-separated preference list; its first entry wins.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        std::string_view v(value);
        v = v.substr(0, v.find(':'));
        // A list that starts with a colon has an empty first entry; the next variable is tried.
        if (v.empty()) continue;
        return SystemLanguageFromLocale(v);
    }
    return SystemLanguage::Unknown;
}

// Relative paths in the environment are passed over. When neither variable holds an absolute one,
// the result is relative itself and follows the working directory.
std::string DefaultDataPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && *xdg == '/') return std::string(xdg) + "/panelgame";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/') return std::string(home) + "/.local/share/panelgame";
    return "userdata";
}

}  // namespace

// "pt_BR.UTF-8" is cut to "pt_BR", then split into "pt" and "br", which gives Portuguese. The
// territory matters only for Chinese.
SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    std::string_view main = locale.substr(0, locale.find_first_of(".@"));
    // Compared before lowercasing, so only these exact spellings count; "C.UTF-8" has already lost
    // its codeset.
    if (main == "C" || main == "POSIX") return SystemLanguage::English;
    std::size_t sep = main.find_first_of("_-");
    std::string language = Lower(main.substr(0, sep));
    // Without a separator sep + 1 would wrap to 0 and the language would be taken as its own
    // territory.
    std::string territory = sep == std::string_view::npos ? "" : Lower(main.substr(sep + 1));
    if (language == "zh") {
        if (territory == "tw" || territory == "hk" || territory == "mo" || territory == "hant")
            return SystemLanguage::ChineseTraditional;
        if (territory == "cn" || territory == "sg" || territory == "hans")
            return SystemLanguage::ChineseSimplified;
        return SystemLanguage::Chinese;
    }
    if (language == "vi") return SystemLanguage::Vietnamese;
    for (const auto& entry : kLanguageCodes) {
        if (entry.code == language) return entry.language;
    }
    return SystemLanguage::Unknown;
}

RuntimePlatform Application::platform() { return TheApp().platform; }
void Application::set_platform(RuntimePlatform platform) { TheApp().platform = platform; }

SystemLanguage Application::systemLanguage() {
    AppState& s = TheApp();
    if (!s.language) s.language = LanguageFromEnvironment();
    return *s.language;
}

void Application::set_systemLanguage(SystemLanguage language) { TheApp().language = language; }

bool Application::isPlaying() { return TheApp().playing; }
void Application::set_isPlaying(bool playing) { TheApp().playing = playing; }

int Application::targetFrameRate() { return TheApp().targetFrameRate; }
// Zero and negative rates are all stored as -1, so readers have one value to test for the default.
void Application::set_targetFrameRate(int fps) { TheApp().targetFrameRate = fps <= 0 ? -1 : fps; }

std::string Application::persistentDataPath() {
    AppState& s = TheApp();
    if (!s.dataPath) s.dataPath = DefaultDataPath();
    return *s.dataPath;
}

void Application::set_persistentDataPath(std::string path) { TheApp().dataPath = std::move(path); }

void Application::Quit(int exitCode) {
    AppState& s = TheApp();
    // Recorded before the hook runs, so a hook can read the exit code or withdraw the request with
    // CancelQuit.
    s.quitRequested = true;
    s.quitExitCode = exitCode;
    // Copied: the hook may replace itself.
    QuitHook hook = s.quitHook;
    if (hook) hook(exitCode);
}

// The exit code stays as it was; ClearQuitRequest resets both.
void Application::CancelQuit() { TheApp().quitRequested = false; }
bool Application::isQuitRequested() { return TheApp().quitRequested; }
int Application::quitExitCode() { return TheApp().quitExitCode; }

void Application::ClearQuitRequest() {
    TheApp().quitRequested = false;
    TheApp().quitExitCode = 0;
}

Application::QuitHook Application::SetQuitHook(QuitHook hook) {
    QuitHook previous = std::move(TheApp().quitHook);
    TheApp().quitHook = std::move(hook);
    return previous;
}

// The cached language and data path go too, so the next call reads the environment again.
void Application::Reset() { TheApp() = AppState{}; }

}  // namespace engine
