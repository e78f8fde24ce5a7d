/*
 * Checks the process-wide state that Application and Screen keep in static members: the quit
 * request with its hook, the system language and the screen's size. That state outlives a test, so
 * the tests reset it before relying on it and once more at their end. The language is checked
 * twice, first by mapping locale strings directly and then through environment variables, with a
 * reset after each change to them.
 */
#include "engine/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/Screen.h"

namespace engine {
namespace {

TEST(ApplicationTest, QuitGoesThroughTheHookAndCanBeCancelled) {
    Application::Reset();
    std::vector<int> calls;
    Application::SetQuitHook([&calls](int code) { calls.push_back(code); });
    EXPECT_FALSE(Application::isQuitRequested());
    Application::Quit();
    Application::Quit(3);
    // Quit without an argument hands the hook 0. The second request is passed on too, although one
    // is already pending, and its code 3 is the one kept.
    EXPECT_EQ(calls, (std::vector<int>{0, 3}));
    EXPECT_TRUE(Application::isQuitRequested());
    EXPECT_EQ(Application::quitExitCode(), 3);
    Application::CancelQuit();
    EXPECT_FALSE(Application::isQuitRequested());
    // The hook refers to the local calls vector, so it must not outlive this test.
    Application::SetQuitHook({});
    Application::Quit();  // no hook: only the request is recorded
    EXPECT_TRUE(Application::isQuitRequested());
    Application::Reset();
}

TEST(ApplicationTest, SystemLanguageComesFromTheLocale) {
    struct Case {
        const char* locale;
        SystemLanguage language;
    };
    // The region decides between the Chinese variants, and zh alone stays neutral. Encodings after
    // the dot and modifiers after the @ change nothing, and neither does the letter case or a
    // hyphen as separator.
    const Case cases[] = {
        {"de_DE.UTF-8", SystemLanguage::German},
        {"pt_BR", SystemLanguage::Portuguese},
        {"ar_EG.UTF-8", SystemLanguage::Arabic},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_CN.GB2312", SystemLanguage::ChineseSimplified},
        {"zh", SystemLanguage::Chinese},
        {"nb_NO", SystemLanguage::Norwegian},
        {"sr_RS@latin", SystemLanguage::SerboCroatian},
        {"vi", SystemLanguage::Vietnamese},
        {"EN-us", SystemLanguage::English},
        {"C", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},
        {"POSIX", SystemLanguage::English},
        {"", SystemLanguage::Unknown},
        {"xx_YY", SystemLanguage::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(SystemLanguageFromLocale(c.locale), c.language) << c.locale;

    // LANGUAGE is a preference list and wins over LANG.
    setenv("LANGUAGE", "fr_CA:en", 1);
    setenv("LANG", "de_DE.UTF-8", 1);
    // The reset follows the change of environment, so that the language is worked out from the new
    // values.
    Application::Reset();
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::French);
    unsetenv("LANGUAGE");
    Application::Reset();
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::German);
    Application::set_systemLanguage(SystemLanguage::Japanese);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Japanese);
    Application::Reset();
}

TEST(ScreenTest, SizeIsNeverZero) {
    Screen::Reset();
    EXPECT_GE(Screen::width(), 1);
    EXPECT_GE(Screen::height(), 1);
    // Zero and negative sizes are both raised to 1, so code that divides by the width or height
    // never divides by zero.
    Screen::SetSize(0, -5);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
    Screen::SetResolution(800, 600, true);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);
    EXPECT_TRUE(Screen::fullScreen());
    Screen::SetCurrentResolution({0, 0, 60});
    EXPECT_EQ(Screen::currentResolution().width, 1);
    Screen::set_dpi(0.0f);
    EXPECT_GT(Screen::dpi(), 0.0f);
    Screen::Reset();
}

}  // namespace
}  // namespace engine
