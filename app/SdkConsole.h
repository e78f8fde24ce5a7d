// The developer console for trying out the social SDK: pages drawn with the
// immediate-mode GUI, each the component of a scene of its own named after
// the page's type, with a back button over a class-wide page stack, a status
// line and a class-wide log that the log page shows. No code of the game
// opens it: it runs only when its main page's scene is loaded (see
// RegisterSdkConsoleScenes).
//
// Every text that reaches the status line, the log page or the engine log
// goes through platform::SecretMask first, so access tokens never show.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Gui.h"
#include "engine/MonoBehaviour.h"
#include "engine/Vector2.h"
#include "platform/SocialSdk.h"

namespace game {

class SdkConsoleScreen : public engine::MonoBehaviour {
public:
    // The page type's name, which is also its scene's name.
    virtual const char* PageTypeName() const = 0;

    float DpiScale();
    int ScaledFontSize();
    int BaseButtonHeight() const;
    int ContentWidth() const;
    int FullContentWidth() const;
    int SideMargin() const;

    bool PageButton(const std::string& label);
    void LabelledField(const std::string& label, std::string& text);
    void SwitchPage(const std::string& pageType);
    static void GoBack();

    const std::string& status() const { return m_status; }
    void set_status(std::string status);
    engine::Vector2 scroll() const { return m_scroll; }
    void set_scroll(engine::Vector2 value) { m_scroll = value; }

    static std::vector<std::string>& PageStack();
    static platform::ISocialSdk& Sdk() { return platform::SocialSdk::Get(); }
    // Rounds halves to the even neighbour.
    static int RoundHalfToEven(float value);

protected:
    void Awake() override;
    const engine::GUIStyle& BoxStyle();
    const engine::GUIStyle& ButtonStyle();
    const engine::GUIStyle& InputStyle();
    const engine::GUIStyle& LabelStyle();
    // Applies to touch 0's vertical movement, as on a phone.
    void TouchScroll();

    std::string m_status = "Ready.";
    engine::Vector2 m_scroll;
    std::optional<float> m_dpiScale;
    std::optional<engine::GUIStyle> m_boxStyle;
    std::optional<engine::GUIStyle> m_buttonStyle;
    std::optional<engine::GUIStyle> m_inputStyle;
    std::optional<engine::GUIStyle> m_labelStyle;
};

class SdkConsolePage : public SdkConsoleScreen {
public:
    virtual void DrawContent() = 0;
    virtual bool ShowsModeRow() const { return false; }
    virtual bool ShowsBackButton() const { return true; }

    // Where every SDK result of the pages ends: the status line by the
    // result's kind, and the result's text (masked) in the log.
    void ShowResult(const platform::SdkResult* result);
    platform::SdkResultCallback ResultCallback();

    static int ShareMode() { return s_shareMode; }
    static void ResetShareModeForTesting() { s_shareMode = 0; }

protected:
    void OnGUI() override;
    void DrawStatus();
    void DrawBackButton();
    void DrawLogButton();
    void DrawModeRow();
    void DrawModeButton(platform::ShareDialogMode mode);

    static int s_shareMode;
};

class SdkLogPage final : public SdkConsoleScreen {
public:
    static constexpr const char* kPageType = "SdkLogPage";
    const char* PageTypeName() const override { return kPageType; }
    // Adds a line at the front, stamped with the local time; the text is
    // masked first.
    static void Append(const std::string& text);
    static const std::vector<std::string>& Entries() { return s_entries; }
    static void ClearForTesting() { s_entries.clear(); }

protected:
    void OnGUI() override;

private:
    static constexpr const char* s_timeFormat = "%Y-%m-%d %H:%M:%S";
    static std::vector<std::string> s_entries;
};

class SdkMainPage final : public SdkConsolePage {
public:
    static constexpr const char* kPageType = "SdkMainPage";
    const char* PageTypeName() const override { return kPageType; }
    void DrawContent() override;
    bool ShowsBackButton() const override { return false; }
    void OnInitialized();
    void OnHideGame(bool shown);
};

// Registers one scene per console page under its type's name.
void RegisterSdkConsoleScenes();

}  // namespace game
