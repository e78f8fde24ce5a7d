/*
 * Draws the console's pages and runs their buttons against the social SDK. SwitchPage pushes the
 * current page's name on a stack and loads the next page's scene; GoBack pops that name and loads
 * it. The page base draws the common frame around each page's own content. SDK answers return
 * through callbacks that set the status and add to the log. The stack, the share mode and the log
 * are static and outlast a page, while its status, scroll and cached styles go with it.
 */
#include "app/SdkConsole.h"

#include <cmath>
#include <ctime>

#include "app/SdkConsolePages.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "platform/SecretMask.h"

namespace game {

using engine::GUILayout;

int SdkConsolePage::s_shareMode = 0;
std::vector<std::string> SdkLogPage::s_entries;

// The page to return to is at the back. A static inside the function is built on first use, so it
// doesn't depend on the order in which other statics are set up.
std::vector<std::string>& SdkConsoleScreen::PageStack() {
    static std::vector<std::string> stack;
    return stack;
}

// 2.5 gives 2, 3.5 gives 4 and 2.6 gives 3. Taking the floor first keeps the fraction from 0 up to
// 1 for negatives too: -1.5 has floor -2 and fraction 0.5, and gives -2.
int SdkConsoleScreen::RoundHalfToEven(float value) {
    float floor = std::floor(value);
    float fraction = value - floor;
    int base = static_cast<int>(floor);
    if (fraction > 0.5f) return base + 1;
    if (fraction < 0.5f) return base;
    return base % 2 == 0 ? base : base + 1;
}

void SdkConsoleScreen::Awake() { engine::Application::set_targetFrameRate(60); }

// Read once and kept for the page's life. 320 dpi gives 2, and so a font size of 32.
float SdkConsoleScreen::DpiScale() {
    if (!m_dpiScale) m_dpiScale = engine::Screen::dpi() / 160.0f;
    return *m_dpiScale;
}

int SdkConsoleScreen::ScaledFontSize() { return RoundHalfToEven(DpiScale() * 16.0f); }
int SdkConsoleScreen::BaseButtonHeight() const { return Sdk().IsMobile() ? 60 : 24; }
// On mobile the width is read from the screen at each call, so the next pass follows a rotation;
// elsewhere it is fixed.
int SdkConsoleScreen::ContentWidth() const { return Sdk().IsMobile() ? engine::Screen::width() - 30 : 700; }
int SdkConsoleScreen::FullContentWidth() const { return Sdk().IsMobile() ? engine::Screen::width() : 760; }
int SdkConsoleScreen::SideMargin() const { return Sdk().IsMobile() ? 0 : 48; }

// Masks before storing, because DrawStatus prints the field as it is. A page that wrote m_status
// directly would skip the masking.
void SdkConsoleScreen::set_status(std::string status) { m_status = platform::SecretMask::Apply(status); }

const engine::GUIStyle& SdkConsoleScreen::BoxStyle() {
    // Built from a copy of the skin's style on first use, so the skin itself keeps its own
    // settings. The font size stays as computed then.
    if (!m_boxStyle) {
        engine::GUIStyle style = engine::GUI::skin().textArea;
        style.alignment = engine::TextAnchor::UpperLeft;
        style.wordWrap = true;
        style.padding = {10, 10, 10, 10};
        style.stretchHeight = true;
        style.stretchWidth = false;
        style.fontSize = ScaledFontSize();
        m_boxStyle = style;
    }
    return *m_boxStyle;
}

const engine::GUIStyle& SdkConsoleScreen::ButtonStyle() {
    if (!m_buttonStyle) {
        m_buttonStyle = engine::GUI::skin().button;
        m_buttonStyle->fontSize = ScaledFontSize();
    }
    return *m_buttonStyle;
}

const engine::GUIStyle& SdkConsoleScreen::InputStyle() {
    if (!m_inputStyle) {
        m_inputStyle = engine::GUI::skin().textField;
        m_inputStyle->fontSize = ScaledFontSize();
    }
    return *m_inputStyle;
}

const engine::GUIStyle& SdkConsoleScreen::LabelStyle() {
    if (!m_labelStyle) {
        m_labelStyle = engine::GUI::skin().label;
        m_labelStyle->fontSize = ScaledFontSize();
    }
    return *m_labelStyle;
}

bool SdkConsoleScreen::PageButton(const std::string& label) {
    // On mobile at 320 dpi this is 60 x 2 = 120 pixels.
    float height = static_cast<float>(BaseButtonHeight()) * DpiScale();
    return GUILayout::Button(label, ButtonStyle(),
                             {GUILayout::MinHeight(height), GUILayout::MaxWidth(static_cast<float>(ContentWidth()))});
}

void SdkConsoleScreen::LabelledField(const std::string& label, std::string& text) {
    GUILayout::BeginHorizontal();
    GUILayout::Label(label, LabelStyle(), {GUILayout::MaxWidth(200.0f * DpiScale())});
    // The field returns the text after this pass's input; writing it back is what keeps the user's
    // typing for the next pass.
    text = GUILayout::TextField(text, InputStyle(), {GUILayout::MaxWidth(static_cast<float>(ContentWidth() - 150))});
    GUILayout::EndHorizontal();
}

void SdkConsoleScreen::SwitchPage(const std::string& pageType) {
    // Pushes the page being left, not the one being opened, since this is the name GoBack will
    // load.
    PageStack().emplace_back(PageTypeName());
    engine::SceneManager::LoadScene(pageType);
}

void SdkConsoleScreen::GoBack() {
    auto& stack = PageStack();
    if (stack.empty()) return;
    // The name is moved out first because pop_back destroys the element it lives in.
    std::string previous = std::move(stack.back());
    stack.pop_back();
    engine::SceneManager::LoadScene(previous);
}

void SdkConsoleScreen::TouchScroll() {
    if (engine::Input::touchCount() < 1) return;
    engine::Touch touch = engine::Input::GetTouch(0);
    if (touch.phase == engine::TouchPhase::Moved) m_scroll.y += touch.deltaPosition.y;
}

// --- the page base ---

void SdkConsolePage::OnGUI() {
    // Landscape-left nests the page in two more groups; both are closed at
    // the end so every pass stays balanced.
    bool landscapeLeft = engine::Screen::orientation() == engine::ScreenOrientation::LandscapeLeft;
    // The orientation is read once for the pass, so the test that closes the groups can't disagree
    // with this one.
    if (landscapeLeft) {
        GUILayout::BeginHorizontal();
        GUILayout::BeginVertical();
    }
    GUILayout::Label(PageTypeName(), LabelStyle());
    DrawStatus();
    TouchScroll();
    // The view takes the old scroll position and returns the new one. TouchScroll has to run
    // before it for a finger's movement to show in the same pass.
    m_scroll = GUILayout::BeginScrollView(m_scroll, {GUILayout::MinWidth(static_cast<float>(FullContentWidth()))});
    GUILayout::BeginHorizontal();
    if (ShowsBackButton()) DrawBackButton();
    DrawLogButton();
    // An empty label serves as a spacer as wide as the side margin.
    if (ShowsBackButton()) GUILayout::Label("", {GUILayout::MinWidth(static_cast<float>(SideMargin()))});
    GUILayout::EndHorizontal();
    if (ShowsModeRow()) DrawModeRow();
    GUILayout::BeginVertical();
    DrawContent();
    GUILayout::Space(10);
    GUILayout::EndVertical();
    GUILayout::EndScrollView();
    if (landscapeLeft) {
        GUILayout::EndVertical();
        GUILayout::EndHorizontal();
    }
}

void SdkConsolePage::ShowResult(const platform::SdkResult* result) {
    if (result == nullptr) {
        SdkLogPage::Append("No response from the SDK.");
        return;
    }
    // The order decides: an error wins over a cancel, and a cancel over a raw result. When none
    // applies the status stays as it was, but the text is still logged.
    if (!result->error.empty()) set_status("Error response.");
    else if (result->cancelled) set_status("Cancelled.");
    else if (!result->rawResult.empty()) set_status("Success response.");
    SdkLogPage::Append(result->text);
}

platform::SdkResultCallback SdkConsolePage::ResultCallback() {
    // The page may be gone (another scene) when the answer arrives: the log
    // still gets it.
    return [page = engine::Ref<SdkConsolePage>(this)](const platform::SdkResult* result) {
        // A live page also handles a null result, logging that no response came; once the page is
        // gone a null result is dropped.
        if (SdkConsolePage* p = page.Get()) p->ShowResult(result);
        else if (result != nullptr) SdkLogPage::Append(result->text);
    };
}

void SdkConsolePage::DrawStatus() {
    GUILayout::Space(5);
    GUILayout::Box("Status: " + m_status, BoxStyle(), {GUILayout::MinWidth(static_cast<float>(ContentWidth()))});
}

void SdkConsolePage::DrawBackButton() {
    // The enabled flag belongs to the whole GUI, so it has to be set back after the button or the
    // controls that follow would be greyed as well.
    engine::GUI::set_enabled(!PageStack().empty());
    if (PageButton("Back")) GoBack();
    engine::GUI::set_enabled(true);
}

void SdkConsolePage::DrawLogButton() {
    if (PageButton("Log")) SwitchPage("SdkLogPage");
}

void SdkConsolePage::DrawModeRow() {
    GUILayout::BeginHorizontal();
    // The cast relies on the modes being numbered from 0 without gaps.
    for (int i = 0; i < platform::kShareDialogModeCount; ++i) DrawModeButton(static_cast<platform::ShareDialogMode>(i));
    GUILayout::EndHorizontal();
}

void SdkConsolePage::DrawModeButton(platform::ShareDialogMode mode) {
    bool enabled = engine::GUI::enabled();
    // Greys out the mode already chosen. The former flag is put back at the end, so the next
    // button in the row doesn't inherit this one's state.
    engine::GUI::set_enabled(enabled && static_cast<int>(mode) != s_shareMode);
    if (PageButton(platform::ShareDialogModeName(mode))) {
        // The console's own copy and the SDK are set together, so the greyed button matches the
        // mode last sent from here.
        s_shareMode = static_cast<int>(mode);
        Sdk().SetShareDialogMode(mode);
    }
    engine::GUI::set_enabled(enabled);
}

// --- the log page ---

void SdkLogPage::Append(const std::string& text) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The format yields 19 characters for a four-digit year, which fits with the terminator.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, s_timeFormat, &local);
    // Inserting at the front keeps the newest entry first, the order in which the log page prints
    // them.
    s_entries.insert(s_entries.begin(), std::string(stamp) + "  " + platform::SecretMask::Apply(text));
}

// This page derives from the screen class rather than the page base, so it lays out its own frame,
// without a status line or a log button.
void SdkLogPage::OnGUI() {
    GUILayout::BeginVertical();
    if (PageButton("Back")) GoBack();
    TouchScroll();
    m_scroll = GUILayout::BeginScrollView(m_scroll, {GUILayout::MinWidth(static_cast<float>(FullContentWidth()))});
    std::string all;
    for (std::size_t i = 0; i < s_entries.size(); ++i) {
        if (i > 0) all += "\n\n";
        all += s_entries[i];
    }
    // The returned text is dropped, so typing in the box doesn't change the log.
    GUILayout::TextArea(all, BoxStyle(), {GUILayout::ExpandHeight(true), GUILayout::MaxWidth(static_cast<float>(ContentWidth()))});
    GUILayout::EndScrollView();
    GUILayout::EndVertical();
}

// --- the main page ---

void SdkMainPage::DrawContent() {
    // Kept so that the conditions set below can be undone at the end.
    bool enabled = engine::GUI::enabled();
    platform::ISocialSdk& sdk = Sdk();
    GUILayout::BeginVertical();
    if (PageButton("Initialise the SDK")) {
        // The callbacks hold a reference they test before use, because the user may have left this
        // page when the SDK answers.
        engine::Ref<SdkMainPage> self(this);
        sdk.Init([self] { if (self != nullptr) self->OnInitialized(); },
                 [self](bool shown) { if (self != nullptr) self->OnHideGame(shown); });
        set_status("Initialising the SDK for app " + sdk.AppId());
    }
    GUILayout::BeginHorizontal();
    engine::GUI::set_enabled(enabled && sdk.IsInitialized());
    if (PageButton("Log in (read)")) {
        sdk.LogInWithReadPermissions({"public_profile", "email", "user_friends"}, ResultCallback());
        set_status("Logging in with read permissions.");
    }
    // Stays in force down to the log out button, so both publishing and logging out need a login.
    engine::GUI::set_enabled(sdk.IsLoggedIn());
    if (PageButton("Log in (publish)")) {
        sdk.LogInWithPublishPermissions({"publish_actions"}, ResultCallback());
        set_status("Logging in with publish permissions.");
    }
    GUILayout::Label("", {GUILayout::MinWidth(static_cast<float>(SideMargin()))});
    GUILayout::EndHorizontal();
    GUILayout::BeginHorizontal();
    GUILayout::Label("", {GUILayout::MinWidth(static_cast<float>(SideMargin()))});
    GUILayout::EndHorizontal();
    if (PageButton("Log out")) {
        sdk.LogOut();
        set_status("Logged out.");
    }
    // From here on the buttons need an initialised SDK; before that they are drawn but greyed.
    engine::GUI::set_enabled(enabled && sdk.IsInitialized());
    if (PageButton("Share")) SwitchPage("SdkSharePage");
    if (PageButton("App requests")) SwitchPage("SdkRequestPage");
    if (PageButton("Graph requests")) SwitchPage("SdkGraphPage");
    // The platform test comes first, so elsewhere the button isn't drawn at all rather than
    // greyed.
    if (sdk.IsWeb() && PageButton("Payments")) SwitchPage("SdkPaymentPage");
    if (PageButton("App events")) SwitchPage("SdkEventPage");
    if (PageButton("App links")) SwitchPage("SdkLinkPage");
    if (sdk.IsMobile() && PageButton("App invites")) SwitchPage("SdkInvitePage");
    if (sdk.IsMobile() && PageButton("Access token")) SwitchPage("SdkTokenPage");
    GUILayout::EndVertical();
    engine::GUI::set_enabled(enabled);
}

void SdkMainPage::OnInitialized() {
    set_status("Success response.");
    platform::ISocialSdk& sdk = Sdk();
    SdkLogPage::Append(std::string("Initialised: logged in ") + (sdk.IsLoggedIn() ? "yes" : "no") + ", initialised " +
                       (sdk.IsInitialized() ? "yes" : "no"));
    // The token is absent when nobody is logged in. Its text must go through Append, which masks
    // it before it is stored.
    if (auto token = sdk.CurrentAccessToken()) SdkLogPage::Append(token->ToString());
}

void SdkMainPage::OnHideGame(bool shown) {
    set_status("Success response.");
    SdkLogPage::Append(std::string("Game hidden: ") + (shown ? "true" : "false"));
}

// --- scenes ---

namespace {

// Each page's scene: a camera that clears the screen to a dark grey, under
// the GUI, and the page.
template <class Page>
void RegisterPage() {
    // The scene is registered under the same name PageTypeName returns, which GoBack depends on:
    // it loads scenes by the names SwitchPage pushed. The objects are made when the scene is
    // loaded, not here.
    engine::SceneManager::RegisterScene(Page::kPageType, [] {
        auto* camera = engine::GameObject::Create("Console camera")->AddComponent<engine::Camera>();
        camera->set_clearFlags(engine::CameraClearFlags::SolidColor);
        camera->set_backgroundColor(engine::Color(0.12f, 0.12f, 0.13f, 1.0f));
        // The "template" word is required because the expression depends on Page; without it the
        // '<' would be read as less-than.
        engine::GameObject::Create(Page::kPageType)->template AddComponent<Page>();
    });
}

}  // namespace

// Has to run before a page is opened. The main page's buttons name their targets as plain strings,
// so a page added there needs a line here with a matching type name.
void RegisterSdkConsoleScenes() {
    RegisterPage<SdkMainPage>();
    RegisterPage<SdkLogPage>();
    RegisterPage<SdkSharePage>();
    RegisterPage<SdkRequestPage>();
    RegisterPage<SdkGraphPage>();
    RegisterPage<SdkPaymentPage>();
    RegisterPage<SdkEventPage>();
    RegisterPage<SdkLinkPage>();
    RegisterPage<SdkInvitePage>();
    RegisterPage<SdkTokenPage>();
}

}  // namespace game
