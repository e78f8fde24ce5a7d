/*
 * Drives the console's pages the way a user would. A test loads a page's scene, presses controls
 * found by their drawn text, then reads the recording SDK's journal, the page's fields, the log
 * page or the draw list. The text metrics and the SDK are fixture members handed to global
 * registries, so they go in before a scene loads and come out before the fixture dies. The page
 * stack, log, share mode and remembered secrets are also shared between tests, so they are cleared
 * before each one. The last test calls the URI, path and list parsers directly.
 */
#include "app/SdkConsole.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SdkConsolePages.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Gui.h"
#include "engine/Input.h"
#include "engine/NumberText.h"
#include "engine/Player.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "platform/RecordingSocialSdk.h"
#include "platform/SecretMask.h"

namespace game {
namespace {

using engine::GuiDrawItem;
using engine::GuiSystem;
using engine::Player;

// Ten pixels a character, twenty a line: layouts independent of fonts.
class TenPixelMetrics final : public engine::IGuiTextMetrics {
public:
    // Counts bytes, so text outside ASCII would measure wider than its characters.
    float LineWidth(std::string_view text, int) const override { return 10.0f * static_cast<float>(text.size()); }
    float LineHeight(int) const override { return 20.0f; }
};

class SdkConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Player::Reset();
        engine::SceneManager::Reset();
        GuiSystem::set_textMetrics(&metrics_);
        // Press clicks at the place where a label was drawn and does not scroll, so a control must
        // lie within the view; the great height leaves room for long pages.
        engine::Screen::SetSize(800, 4000);
        engine::Screen::set_dpi(160);
        engine::Screen::set_orientation(engine::ScreenOrientation::Portrait);
        platform::SecretMask::ForgetAllForTesting();
        platform::SocialSdk::Install(&sdk_);
        // A page left here by an earlier test would give the first Back button somewhere to go.
        SdkConsoleScreen::PageStack().clear();
        SdkLogPage::ClearForTesting();
        SdkConsolePage::ResetShareModeForTesting();
        RegisterSdkConsoleScenes();
    }
    void TearDown() override {
        // The player is reset while the SDK and the metrics are still installed, so whatever runs
        // during the reset can still reach them.
        Player::Reset();
        platform::SocialSdk::Install(nullptr);
        GuiSystem::set_textMetrics(nullptr);
        engine::SceneManager::Reset();
        platform::SecretMask::ForgetAllForTesting();
    }

    // The frames after the load fill the draw list from the new page, which Press depends on. A
    // failed assertion here ends this helper only, and the calling test carries on.
    void Open(const char* page) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(page));
        Player::RunFrames(2);
    }

    template <class T>
    static T* Current() {
        // Looks at components on root objects only, so a page placed on a child object would not
        // be found. The result is null when another page is open.
        for (engine::Transform* root : engine::Transform::Roots()) {
            if (T* page = root->gameObject()->GetComponent<T>()) return page;
        }
        return nullptr;
    }

    static std::string CurrentPageName() {
        const std::string& scene = engine::SceneManager::activeSceneName();
        return scene;
    }

    // Clicks the control whose text is label; false when none shows it.
    bool Press(const std::string& label) {
        // Takes the first text item that matches exactly, from the list drawn last. A disabled
        // button still draws its label, so true means that the label was found and clicked, not
        // that the click did anything; tests use this to show that a button is inert.
        for (const GuiDrawItem& d : GuiSystem::drawList()) {
            if (d.kind != GuiDrawItem::Kind::Text || d.text != label) continue;
            engine::Vector2 at(d.rect.x + d.rect.width / 2, d.rect.y + d.rect.height / 2);
            // Draw rectangles count y from the top and the mouse counts it from the bottom. A
            // label at (10,249,254,18) on a screen 400 high has its centre at (137,258), so the
            // mouse goes to (137,142).
            engine::Input::SetMousePosition(engine::Vector2(at.x, static_cast<float>(engine::Screen::height()) - at.y));
            // Button down and button up fall in separate frames, so the GUI sees both halves of
            // the click.
            engine::Input::SetMouseButton(0, true);
            Player::RunFrame();
            engine::Input::SetMouseButton(0, false);
            // The extra frames let a page change finish and the new page draw. They may also
            // rebuild the list this loop is walking, so neither the item nor the loop may be used
            // afterwards, and the method returns at once.
            Player::RunFrames(3);
            return true;
        }
        return false;
    }

    // Counts since the journal was last cleared, so tests compare with an earlier count or clear
    // it first.
    int Calls(const std::string& operation) const {
        int n = 0;
        for (const platform::SdkCall& c : sdk_.Journal()) n += c.operation == operation ? 1 : 0;
        return n;
    }

    const platform::SdkCall* Last(const std::string& operation) const {
        // Searches from the newest call backwards. The pointer leads into the journal itself, so
        // read it before more calls are recorded; it is null when the operation was never called.
        for (auto it = sdk_.Journal().rbegin(); it != sdk_.Journal().rend(); ++it) {
            if (it->operation == operation) return &*it;
        }
        return nullptr;
    }

    // Leaves the main page open, so a test of another page must open that page afterwards.
    void InitialiseAndLogIn() {
        Open("SdkMainPage");
        ASSERT_TRUE(Press("Initialise the SDK"));
        ASSERT_TRUE(sdk_.IsInitialized());
        ASSERT_TRUE(Press("Log in (read)"));
        ASSERT_TRUE(sdk_.IsLoggedIn());
    }

    // Both members are registered by address in SetUp, so TearDown has to unregister them before
    // they are destroyed.
    TenPixelMetrics metrics_;
    platform::RecordingSocialSdk sdk_;
};

// The scale is dpi / 160 and the font is 16 times the scale, rounded. At 326 dpi 32.6 becomes 33;
// 165 dpi gives exactly 16.5, which goes down to the even 16, and 175 dpi gives 17.5, which goes
// up to the even 18.
TEST_F(SdkConsoleTest, MetricsFollowTheScreenDensityWithHalvesToEven) {
    struct Case { float dpi; float scale; int font; };
    const Case cases[] = {{326, 2.0375f, 33}, {160, 1.0f, 16}, {165, 1.03125f, 16}, {175, 1.09375f, 18}};
    sdk_.set_mobile(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        engine::Screen::set_dpi(c.dpi);
        Open("SdkMainPage");  // a new page instance measures afresh
        SdkMainPage* page = Current<SdkMainPage>();
        ASSERT_NE(page, nullptr);
        EXPECT_FLOAT_EQ(page->DpiScale(), c.scale);
        EXPECT_EQ(page->ScaledFontSize(), c.font);
        EXPECT_EQ(page->BaseButtonHeight(), 60);
        EXPECT_EQ(page->ContentWidth(), 770);
    }
    // The initialise button on the 326 dpi phone is at least 60 x 2.0375 high.
    engine::Screen::set_dpi(326);
    Open("SdkMainPage");
    const auto& draws = GuiSystem::drawList();
    // Starts at 1 because the body reads the item before the label.
    for (std::size_t i = 1; i < draws.size(); ++i) {
        // The button's background comes just before its label.
        if (draws[i].kind == GuiDrawItem::Kind::Text && draws[i].text == "Initialise the SDK") {
            EXPECT_NEAR(draws[i - 1].rect.height, 122.25f, 0.01f);
        }
    }
    // Off mobile the same 800 pixel screen gives a content width of 700 instead of 770.
    sdk_.set_mobile(false);
    Open("SdkMainPage");
    EXPECT_EQ(Current<SdkMainPage>()->ContentWidth(), 700);
    EXPECT_EQ(Current<SdkMainPage>()->SideMargin(), 48);
}

// Two steps forward are undone by two Back presses in reverse order, and the stack must end empty,
// so no page is left behind on it.
TEST_F(SdkConsoleTest, PagesGoForwardAndBackThroughTheStack) {
    Open("SdkMainPage");
    ASSERT_TRUE(Press("Share"));
    EXPECT_EQ(CurrentPageName(), "SdkMainPage") << "page buttons wait for the SDK";
    ASSERT_TRUE(Press("Initialise the SDK"));
    ASSERT_TRUE(Press("Share"));
    EXPECT_EQ(CurrentPageName(), "SdkSharePage");
    ASSERT_TRUE(Press("Log"));
    EXPECT_EQ(CurrentPageName(), "SdkLogPage");
    ASSERT_TRUE(Press("Back"));
    EXPECT_EQ(CurrentPageName(), "SdkSharePage");
    ASSERT_TRUE(Press("Back"));
    EXPECT_EQ(CurrentPageName(), "SdkMainPage");
    EXPECT_TRUE(SdkConsoleScreen::PageStack().empty());
    // Reached with an empty stack, a page's back button does nothing.
    Open("SdkSharePage");
    // Open loads the scene without going through the stack, so Back has nowhere to lead. The press
    // still returns true because the disabled button's label is drawn.
    ASSERT_TRUE(Press("Back"));
    EXPECT_EQ(CurrentPageName(), "SdkSharePage");
    Open("SdkLogPage");
    ASSERT_TRUE(Press("Back"));
    EXPECT_EQ(CurrentPageName(), "SdkLogPage");
}

TEST_F(SdkConsoleTest, AResultSetsTheStatusByItsKindAndLogsItsTextMasked) {
    Open("SdkSharePage");
    SdkSharePage* page = Current<SdkSharePage>();
    // The secret has to be known before the results are shown, because the log lines checked below
    // must already be masked.
    platform::SecretMask::Remember("EAATabcdef123456");
    struct Case { const char* error; bool cancelled; const char* raw; const char* status; };
    const Case cases[] = {
        {"boom", true, "{}", "Error response."},
        {"", true, "{}", "Cancelled."},
        {"", false, "{\"access_token\":\"EAATabcdef123456\"}", "Success response."},
        {"", false, "", "Success response."},  // nothing to say: unchanged
    };
    // An error outranks a cancellation, and a cancellation outranks a raw result: the first case
    // carries all three and reads as an error. The last case carries nothing and keeps the status
    // of the case before it, so the order of the cases matters.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        platform::SdkResult r;
        r.error = c.error;
        r.cancelled = c.cancelled;
        r.rawResult = c.raw;
        r.text = c.raw;
        page->ShowResult(&r);
        EXPECT_EQ(page->status(), c.status);
    }
    page->ShowResult(nullptr);
    const auto& log = SdkLogPage::Entries();
    // Four results and the null one make five entries, so even a result with nothing to say is
    // logged.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_NE(log[0].find("No response"), std::string::npos) << "newest first";
    for (const std::string& line : log) EXPECT_EQ(line.find("EAATabcdef123456"), std::string::npos) << line;
}

TEST_F(SdkConsoleTest, TokensFromLogInAndRefreshNeverShow) {
    sdk_.set_mobile(true);
    InitialiseAndLogIn();
    ASSERT_TRUE(Press("Access token"));
    ASSERT_TRUE(Press("Refresh the access token"));
    // Read after the refresh, so this is the token now in force, which the draw list is searched
    // for below.
    std::string token = sdk_.CurrentAccessToken()->tokenString;
    Open("SdkMainPage");
    ASSERT_TRUE(Press("Initialise the SDK"));  // logs the current token's text form
    // Guards against an empty success: without a line that mentions the token's field, finding no
    // token in the log would prove nothing.
    bool sawToken = false;
    for (const std::string& line : SdkLogPage::Entries()) {
        EXPECT_EQ(line.find("EAAT"), std::string::npos) << line;
        sawToken = sawToken || line.find("token_string") != std::string::npos;
    }
    EXPECT_TRUE(sawToken);
    for (const GuiDrawItem& d : GuiSystem::drawList()) EXPECT_EQ(d.text.find(token), std::string::npos);
}

TEST_F(SdkConsoleTest, ShareLinksAreParsedAndEmptyFeedLinksLeftOut) {
    Open("SdkSharePage");
    SdkSharePage* page = Current<SdkSharePage>();
    // The photo link is parsed when the button is pressed, and an empty one fails there, so the
    // error is logged and the SDK is never called.
    page->m_linkPhotoUrl = "";
    engine::LogCapture log;
    ASSERT_TRUE(Press("Share the link above"));
    EXPECT_EQ(Calls("ShareLink"), 0) << "an empty photo link is not an absolute URI";
    EXPECT_TRUE(log.Contains("Invalid URI", engine::LogLevel::Error));
    page->m_feedLink = "";
    page->m_feedPicture = "";
    ASSERT_TRUE(Press("Share the feed entry above"));
    ASSERT_EQ(Calls("FeedShare"), 1);
    EXPECT_EQ(Last("FeedShare")->Argument("link"), "<none>");
    EXPECT_EQ(Last("FeedShare")->Argument("picture"), "<none>");
    ASSERT_TRUE(Press("Share a link"));
    EXPECT_EQ(Last("ShareLink")->Argument("photo"), "<none>");
    // The mode row: the chosen mode's button is disabled, the SDK told.
    ASSERT_TRUE(Press("Web"));
    EXPECT_EQ(SdkConsolePage::ShareMode(), static_cast<int>(platform::ShareDialogMode::Web));
    EXPECT_EQ(Last("SetShareDialogMode")->Argument("mode"), "Web");
    // With the journal emptied, the count below covers the second press alone. That press finds
    // the label, but the button is disabled because its mode is already chosen.
    sdk_.ClearJournal();
    ASSERT_TRUE(Press("Web"));
    EXPECT_EQ(Calls("SetShareDialogMode"), 0);
}

TEST_F(SdkConsoleTest, TheToolbarChoosesTheRequestForm) {
    Open("SdkRequestPage");
    SdkRequestPage* page = Current<SdkRequestPage>();
    ASSERT_TRUE(Press("Request: everyone"));
    EXPECT_EQ(Last("AppRequest")->Argument("max"), "<none>");
    ASSERT_TRUE(Press("Request: app users"));
    EXPECT_EQ(Last("AppRequest")->Argument("max"), "0");
    EXPECT_EQ(Last("AppRequest")->Argument("filters"), "[app_users]");
    page->m_message = "hi";
    page->m_recipients = "1,2";
    page->m_filter = "app_users";
    ASSERT_TRUE(Press("Send the request above"));
    EXPECT_EQ(Last("AppRequest")->Describe(),
              "AppRequest message=hi to=[1,2] filters=[app_users] exclude=<none> max=0 data= title=");
    // Choosing an action type switches to another form of the request: the action and the object
    // replace the filters, exclusions and maximum. The filter set above is still in its field, yet
    // it is not sent.
    ASSERT_TRUE(Press("AskFor"));
    EXPECT_EQ(page->SelectedActionType(), platform::RequestActionType::AskFor);
    page->m_objectId = "42";
    ASSERT_TRUE(Press("Send the request above"));
    EXPECT_EQ(Last("AppRequest")->Describe(), "AppRequest message=hi action=AskFor object=42 to=[1,2] data= title=");
    // A maximum that is no number sends nothing.
    ASSERT_TRUE(Press("None"));
    page->m_maxRecipients = "ten";
    int before = Calls("AppRequest");
    engine::LogCapture log;
    ASSERT_TRUE(Press("Send the request above"));
    EXPECT_EQ(Calls("AppRequest"), before);
}

TEST_F(SdkConsoleTest, GraphRequestsWaitForALogInAndTypedPathsAreChecked) {
    Open("SdkGraphPage");
    // Nobody is logged in yet, so the press finds its label but sends nothing.
    ASSERT_TRUE(Press("Basic profile"));
    EXPECT_EQ(Calls("GraphRequest"), 0);
    InitialiseAndLogIn();
    Open("SdkGraphPage");
    ASSERT_TRUE(Press("Basic profile"));
    EXPECT_EQ(Last("GraphRequest")->Argument("path"), "/me");
    ASSERT_TRUE(Press("Profile picture"));
    EXPECT_NE(Current<SdkGraphPage>()->m_profileTexture, nullptr);
    // The refused queries are a full address, a path that climbs with "..", a path with a space
    // and an empty one. Each must leave the call count alone and say so in the status.
    for (const char* bad : {"https://elsewhere.invalid/x", "/me/../../admin", "/me friends", ""}) {
        SCOPED_TRACE(bad);
        Current<SdkGraphPage>()->m_query = bad;
        int before = Calls("GraphRequest");
        ASSERT_TRUE(Press("Send the query"));
        EXPECT_EQ(Calls("GraphRequest"), before);
        EXPECT_NE(Current<SdkGraphPage>()->status().find("Not sent"), std::string::npos);
    }
    // A query string after the path is accepted and reaches the SDK unchanged.
    Current<SdkGraphPage>()->m_query = "/me/friends?limit=5";
    ASSERT_TRUE(Press("Send the query"));
    EXPECT_EQ(Last("GraphRequest")->Argument("path"), "/me/friends?limit=5");
}

TEST_F(SdkConsoleTest, TheScreenshotUploadAsksFirstAndSendsTheWholeScreen) {
    // Set before the capture, because the upload below must report these same dimensions.
    engine::Screen::SetSize(800, 1600);
    InitialiseAndLogIn();
    Open("SdkGraphPage");
    // The first press only brings up the question. Cancel sends nothing and returns to the page,
    // where the same button can be pressed again.
    ASSERT_TRUE(Press("Take and upload a screenshot"));
    EXPECT_EQ(Calls("GraphRequest"), 0);
    ASSERT_TRUE(Press("Cancel"));
    EXPECT_EQ(Calls("GraphRequest"), 0);
    ASSERT_TRUE(Press("Take and upload a screenshot"));
    engine::LogCapture log;
    ASSERT_TRUE(Press("Upload"));
    // Asserted rather than expected, because the upload pointer below is null if no request was
    // made.
    ASSERT_EQ(Calls("GraphRequest"), 1);
    // Headless there is no screen to read: one line, and a blank picture.
    EXPECT_LE(log.Count(engine::LogLevel::Error), 1);
    const platform::SdkCall* upload = Last("GraphRequest");
    EXPECT_EQ(upload->Argument("method"), "POST");
    EXPECT_NE(upload->Argument("file:image").find("png 800x1600"), std::string::npos) << upload->Describe();
}

TEST_F(SdkConsoleTest, PlatformButtonsAndLandscapeLeftStayBalanced) {
    // Captures from before the first page opens, so a layout group left open by either page or
    // orientation is noticed at the end.
    engine::LogCapture log;
    Open("SdkMainPage");
    ASSERT_TRUE(Press("Initialise the SDK"));
    auto shows = [](const char* label) {
        for (const GuiDrawItem& d : GuiSystem::drawList()) {
            if (d.kind == GuiDrawItem::Kind::Text && d.text == label) return true;
        }
        return false;
    };
    EXPECT_FALSE(shows("Payments"));
    EXPECT_FALSE(shows("App invites"));
    sdk_.set_web(true);
    sdk_.set_mobile(true);
    // One frame is enough, with no reload: the page asks the SDK about its platform as it draws.
    Player::RunFrame();
    EXPECT_TRUE(shows("Payments"));
    EXPECT_TRUE(shows("App invites"));
    EXPECT_TRUE(shows("Access token"));
    // Turned before the page is opened, so the page is drawn in landscape from its first frame.
    engine::Screen::set_orientation(engine::ScreenOrientation::LandscapeLeft);
    Open("SdkSharePage");
    EXPECT_TRUE(shows("SdkSharePage"));
    EXPECT_FALSE(log.Contains("layout groups open"));
}

TEST_F(SdkConsoleTest, ThePageLayoutAsRectangles) {
    // Text lies inside its background by a fixed inset: 10 on each side in the status box, so 700
    // x 199 leaves 680 x 179, and 6 by 3 in a button, so 266 x 24 leaves 254 x 18.
    engine::Screen::SetSize(800, 400);
    Open("SdkTokenPage");
    // Title, a space of 5, the status box and the scroll view sharing the
    // height left; in the scroll view the back button (disabled: the stack
    // is empty) and the log button sharing the row with the side margin,
    // then the page's own button at most the content width.
    EXPECT_EQ(GuiSystem::DescribeDrawList(),
              "text (6,5,788,20) \"SdkTokenPage\"\n"
              "fill (4,39,700,199)\n"
              "text (14,49,680,179) \"Status: Ready.\"\n"
              "clip (0,242,800,159)\n"
              "fill (4,246,266,24)\n"
              "text (10,249,254,18) \"Back\"\n"
              "fill (274,246,256,24)\n"
              "text (280,249,244,18) \"Log\"\n"
              "fill (4,278,700,24)\n"
              "text (10,281,688,18) \"Refresh the access token\"\n"
              "endclip (0,242,800,159)\n");
}

TEST(SdkConsoleFieldsTest, UrisAndGraphPaths) {
    struct Uri { const char* text; bool ok; };
    // The bad ones are empty, lack a scheme, lack a host, begin the scheme with a digit, or
    // contain a space. A scheme without slashes, as in mailto, is still absolute.
    for (Uri c : {Uri{"https://example.com/a", true}, Uri{"mailto:a@b", true}, Uri{"", false}, Uri{"example.com", false},
                  Uri{"https://", false}, Uri{"1http://x", false}, Uri{"https://a b", false}}) {
        SCOPED_TRACE(c.text);
        if (c.ok) {
            EXPECT_EQ(ParseAbsoluteUri(c.text), c.text);
        } else {
            EXPECT_THROW(ParseAbsoluteUri(c.text), engine::FormatException);
        }
    }
    EXPECT_TRUE(IsSafeGraphPath("/me/friends"));
    // The leading slash is not enough: two of them would name a host instead of a path.
    EXPECT_FALSE(IsSafeGraphPath("//host/x"));
    EXPECT_FALSE(IsSafeGraphPath(std::string(300, 'a')));
    // Empty text means no list at all, not a list holding one empty entry, while an empty entry
    // between commas is kept.
    EXPECT_EQ(SplitList(""), std::nullopt);
    EXPECT_EQ(SplitList("a,,b"), (std::vector<std::string>{"a", "", "b"}));
}

}  // namespace
}  // namespace game
