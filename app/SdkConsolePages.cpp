/*
 * Draws the console's pages in immediate mode: each DrawContent call both lays out a page and acts
 * on the button pressed in that same pass. Typed text lives in the page's members, so it survives
 * from one pass to the next, and it is parsed or checked only inside the branch of the button that
 * sends it. Most requests hand the SDK a ResultCallback. The profile picture goes through
 * OnProfilePhoto first, and the screenshot upload runs from a confirmation flag through a
 * coroutine. The GUI's enabled flag is shared state, so pages that change it save it first and put
 * it back at the end.
 */
#include "app/SdkConsolePages.h"

#include <cctype>

#include "engine/NumberText.h"
#include "engine/Screen.h"
#include "app/SdkConsole.h"

namespace game {

using engine::GUILayout;

// --- field parsing ---

std::string ParseAbsoluteUri(const std::string& text) {
    // Builds the one exception that every check below throws, quoting the whole input so the log
    // shows what was typed.
    auto bad = [&text] { return engine::FormatException("Invalid URI: '" + text + "' is not an absolute URI"); };
    std::size_t colon = text.find(':');
    // An empty text has no colon, so the first test throws before text[0] is read. A scheme has to
    // start with a letter: "1a:b" fails here.
    if (colon == std::string::npos || colon == 0 || std::isalpha(static_cast<unsigned char>(text[0])) == 0) throw bad();
    for (std::size_t i = 0; i < colon; ++i) {
        char c = text[i];
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '+' && c != '-' && c != '.') throw bad();
    }
    // Covers the whole text, not just the scheme. The cast to unsigned char matters: where char is
    // signed, the bytes of a non-ASCII character are negative and would otherwise count as below
    // 0x20.
    for (char c : text) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) throw bad();
    }
    std::string_view rest = std::string_view(text).substr(colon + 1);
    if (rest.empty()) throw bad();
    if (rest.starts_with("//")) {
        std::string_view authority = rest.substr(2);
        authority = authority.substr(0, authority.find_first_of("/?#"));
        if (authority.empty()) throw bad();
    }
    return text;
}

bool IsSafeGraphPath(const std::string& path) {
    if (path.empty() || path.size() > 256) return false;
    // A single leading slash is fine, two are not, since "//name" would read as a host.
    if (path.find("..") != std::string::npos || path.find("://") != std::string::npos || path.starts_with("//")) return false;
    for (char c : path) {
        // A list of what is allowed, so anything not named is refused, including '%', ':' and '#'.
        // "/me/friends?limit=5" passes, while "/me/a%20b" does not. An escape therefore cannot
        // stand in for a character refused above.
        bool ok = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '/' || c == '_' || c == '-' || c == '.' ||
                  c == '?' || c == '=' || c == '&' || c == ',';
        if (!ok) return false;
    }
    return true;
}

// Items are neither trimmed nor dropped when empty: "a,,b" gives "a", "" and "b", and "a, b" keeps
// the space before b. The empty field gives nullopt rather than a list holding one empty item.
std::optional<std::vector<std::string>> SplitList(const std::string& field) {
    if (field.empty()) return std::nullopt;
    std::vector<std::string> items;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = field.find(',', start);
        items.push_back(field.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        // After a trailing comma, start equals the field's length; substr accepts that and yields
        // a last empty item, so "a," gives "a" and "".
        start = comma + 1;
    }
    return items;
}

// --- share ---

void SdkSharePage::DrawContent() {
    bool enabled = engine::GUI::enabled();
    platform::ISocialSdk& sdk = Sdk();
    if (PageButton("Share a link")) sdk.ShareLink(sdk_samples::kLink, "", "", std::nullopt, ResultCallback());
    if (PageButton("Share a link with a photo")) {
        sdk.ShareLink(sdk_samples::kLink, "A link to share", "A link shared from the console.",
                      std::string(sdk_samples::kPhotoLink), ResultCallback());
    }
    LabelledField("Link", m_linkUrl);
    LabelledField("Title", m_linkTitle);
    LabelledField("Description", m_linkDescription);
    LabelledField("Photo link", m_linkPhotoUrl);
    // Both texts are parsed before the SDK is called, so a bad photo link also stops a good link
    // from being sent. The photo is required here: an empty field throws.
    if (PageButton("Share the link above")) {
        std::string link = ParseAbsoluteUri(m_linkUrl);
        std::string photo = ParseAbsoluteUri(m_linkPhotoUrl);
        sdk.ShareLink(link, m_linkTitle, m_linkDescription, photo, ResultCallback());
    }
    // In the editor the feed controls need a login; elsewhere they simply keep the state the page
    // was entered with.
    engine::GUI::set_enabled(enabled && (!sdk.IsEditor() || sdk.IsLoggedIn()));
    if (PageButton("Share to the feed")) {
        sdk.FeedShare("", std::string(sdk_samples::kLink), sdk_samples::kLinkName, "A feed caption",
                      sdk_samples::kFeedDescription, std::string(sdk_samples::kPicture), "", ResultCallback());
    }
    LabelledField("To", m_feedTo);
    LabelledField("Link", m_feedLink);
    LabelledField("Link name", m_feedName);
    LabelledField("Caption", m_feedCaption);
    LabelledField("Description", m_feedDescription);
    LabelledField("Picture", m_feedPicture);
    LabelledField("Media source", m_feedSource);
    if (PageButton("Share the feed entry above")) {
        // Unlike the link share above, an empty link or picture is left out as nullopt instead of
        // being parsed, which would throw.
        std::optional<std::string> link;
        std::optional<std::string> picture;
        if (!m_feedLink.empty()) link = ParseAbsoluteUri(m_feedLink);
        if (!m_feedPicture.empty()) picture = ParseAbsoluteUri(m_feedPicture);
        sdk.FeedShare(m_feedTo, link, m_feedName, m_feedCaption, m_feedDescription, picture, m_feedSource,
                      ResultCallback());
    }
    engine::GUI::set_enabled(enabled);
}

// --- app requests ---

std::optional<platform::RequestActionType> SdkRequestPage::SelectedActionType() const {
    if (m_actionIndex < 0 || m_actionIndex >= static_cast<int>(m_actionNames.size())) return std::nullopt;
    const std::string& name = m_actionNames[static_cast<std::size_t>(m_actionIndex)];
    for (int i = 0; i < platform::kRequestActionTypeCount; ++i) {
        auto type = static_cast<platform::RequestActionType>(i);
        if (name == platform::RequestActionTypeName(type)) return type;
    }
    return std::nullopt;
}

void SdkRequestPage::DrawContent() {
    platform::ISocialSdk& sdk = Sdk();
    static const std::string kMessage = "Come and play with me!";
    if (PageButton("Request: everyone")) {
        sdk.AppRequest(kMessage, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "", "", ResultCallback());
    }
    if (PageButton("Request: app users")) {
        sdk.AppRequest(kMessage, std::nullopt, std::vector<std::string>{"app_users"}, std::nullopt, 0, "", "",
                       ResultCallback());
    }
    if (PageButton("Request: non-users")) {
        sdk.AppRequest(kMessage, std::nullopt, std::vector<std::string>{"app_non_users"}, std::nullopt, 0, "", "",
                       ResultCallback());
    }
    LabelledField("Message", m_message);
    LabelledField("To (comma separated)", m_recipients);
    LabelledField("Filters", m_filter);
    LabelledField("Excluded ids", m_excludedIds);
    LabelledField("Excluded ids (again)", m_excludedIds);
    LabelledField("Most recipients", m_maxRecipients);
    LabelledField("Data", m_data);
    LabelledField("Title", m_title);
    GUILayout::BeginHorizontal();
    GUILayout::Label("Action type", LabelStyle(), {GUILayout::MaxWidth(200.0f * DpiScale())});
    // Toolbar takes the current index and returns the selected one, so storing it carries the
    // choice into the next pass.
    m_actionIndex = GUILayout::Toolbar(
        m_actionIndex, m_actionNames, ButtonStyle(),
        {GUILayout::MinHeight(static_cast<float>(BaseButtonHeight()) * DpiScale()),
         GUILayout::MaxWidth(static_cast<float>(ContentWidth() - 150))});
    GUILayout::EndHorizontal();
    LabelledField("Object id", m_objectId);
    if (PageButton("Send the request above")) {
        auto recipients = SplitList(m_recipients);
        // The choice of action picks the overload. With one, the object id is sent and the
        // filters, excluded ids and recipient limit are not read, so a bad number there raises
        // nothing; without one it is the other way round.
        if (auto type = SelectedActionType()) {
            sdk.AppRequest(m_message, *type, m_objectId, recipients, m_data, m_title, ResultCallback());
        } else {
            // An empty field means 0 and skips the parser.
            int most = m_maxRecipients.empty() ? 0 : engine::ParseInt32(m_maxRecipients);
            sdk.AppRequest(m_message, recipients, SplitList(m_filter), SplitList(m_excludedIds), most, m_data, m_title,
                           ResultCallback());
        }
    }
}

// --- graph ---

void SdkGraphPage::DrawContent() {
    bool enabled = engine::GUI::enabled();
    platform::ISocialSdk& sdk = Sdk();
    // The whole page below needs a login, whatever the platform, until the flag is restored at the
    // end.
    engine::GUI::set_enabled(enabled && sdk.IsLoggedIn());
    if (PageButton("Basic profile")) sdk.GraphRequest("/me", platform::HttpMethod::Get, ResultCallback());
    if (PageButton("Profile picture")) {
        // The reply may arrive in a later frame, so the callback holds a Ref and tests it instead
        // of capturing this; if the page is gone, the reply is dropped.
        engine::Ref<SdkGraphPage> self(this);
        sdk.GraphRequest("/me/picture", platform::HttpMethod::Get, [self](const platform::SdkResult* result) {
            if (SdkGraphPage* page = self.Get()) page->OnProfilePhoto(result);
        });
    }
    // While the flag is set the question replaces the screenshot button, so a second upload cannot
    // be asked for until this one is answered.
    if (m_confirmUpload) {
        GUILayout::Label("Upload a picture of the whole screen to the graph?", LabelStyle());
        GUILayout::BeginHorizontal();
        if (PageButton("Upload")) {
            // Cleared before the upload starts, so one confirmation starts one upload.
            m_confirmUpload = false;
            StartUpload();
        }
        if (PageButton("Cancel")) {
            m_confirmUpload = false;
            set_status("Upload cancelled.");
        }
        GUILayout::EndHorizontal();
    } else if (PageButton("Take and upload a screenshot")) {
        UploadScreenshot();
    }
    LabelledField("Query", m_query);
    if (PageButton("Send the query")) {
        // An empty query is refused too, and a refusal leaves both a status and a log entry.
        if (IsSafeGraphPath(m_query)) {
            sdk.GraphRequest(m_query, platform::HttpMethod::Get, ResultCallback());
        } else {
            set_status("Not sent: the query must be a graph path such as /me/friends.");
            SdkLogPage::Append("Refused a query that is not a plain graph path.");
        }
    }
    if (m_profileTexture != nullptr) GUILayout::Box(m_profileTexture.Get());
    engine::GUI::set_enabled(enabled);
}

// A failed reply, or one without a texture, keeps the picture already shown. ShowResult runs in
// either case, also with a null result.
void SdkGraphPage::OnProfilePhoto(const platform::SdkResult* result) {
    if (result != nullptr && result->error.empty() && result->texture != nullptr) m_profileTexture = result->texture;
    ShowResult(result);
}

void SdkGraphPage::UploadScreenshot() { m_confirmUpload = true; }

void SdkGraphPage::StartUpload() { StartCoroutine(SdkScreenshotRoutine(this)); }

// Runs in two parts around the wait. The page can go away in between, which is why it is held by a
// Ref from the start and tested again afterwards, before anything is captured.
engine::IEnumerator SdkScreenshotRoutine(SdkGraphPage* page) {
    engine::Ref<SdkGraphPage> self(page);
    co_yield engine::WaitForEndOfFrame();
    if (self == nullptr) co_return;
    // Read after the wait, so the size belongs to the frame being captured.
    int w = engine::Screen::width();
    int h = engine::Screen::height();
    auto* shot = engine::Object::New<engine::Texture2D>(w, h);
    shot->ReadPixels(engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 0, 0);
    shot->Apply();
    platform::WebForm form;
    // The PNG bytes are made here, while the texture still exists; it is destroyed just below,
    // before the request goes out.
    form.files.push_back({"image", "screenshot.png", "image/png", shot->EncodeToPNG()});
    form.fields["message"] = "A screenshot from the console.";
    engine::Object::Destroy(shot);
    platform::SocialSdk::Get().GraphRequest("/me/photos", platform::HttpMethod::Post, self->ResultCallback(), &form);
}

// --- the smaller pages ---

void SdkPaymentPage::DrawContent() {
    LabelledField("Product", m_product);
    if (PageButton("Pay")) {
        Sdk().CanvasPayment(m_product, "purchaseitem", 1, std::nullopt, std::nullopt, "", "", "", ResultCallback());
    }
    GUILayout::Space(10);
}

void SdkEventPage::DrawContent() {
    if (PageButton("Log an app event")) {
        set_status(sdk_samples::kInviteStatus);
        Sdk().LogAppEvent("console_tapped", std::nullopt, {{"source", "console"}});
        // LogAppEvent is given no callback, so the page writes its own log entry.
        SdkLogPage::Append("Logged an app event for app " + Sdk().AppId());
    }
}

void SdkLinkPage::DrawContent() {
    if (PageButton("Get the app link")) Sdk().GetAppLink(ResultCallback());
    // The platform is tested first, so off mobile the button is not drawn at all.
    if (Sdk().IsMobile() && PageButton("Fetch deferred app link data")) Sdk().FetchDeferredAppLinkData(ResultCallback());
}

void SdkInvitePage::DrawContent() {
    static const std::string kFirst = "https://example.com/invite-a";
    static const std::string kSecond = "https://example.com/invite-b";
    // The status is set before the SDK is called, so it shows without waiting for the reply, which
    // goes to ResultCallback. A preview of nullopt sends the invite without a picture.
    auto invite = [this](const std::string& link, std::optional<std::string> preview) {
        set_status(sdk_samples::kInviteStatus);
        Sdk().AppInvite(link, preview, ResultCallback());
    };
    if (PageButton("Invite (first link)")) invite(kFirst, std::nullopt);
    if (PageButton("Invite (first link, picture)")) invite(kFirst, std::string(sdk_samples::kPicture));
    if (PageButton("Invite (second link)")) invite(kSecond, std::nullopt);
    if (PageButton("Invite (second link, picture)")) invite(kSecond, std::string(sdk_samples::kPicture));
}

void SdkTokenPage::DrawContent() {
    if (PageButton("Refresh the access token")) Sdk().RefreshCurrentAccessToken(ResultCallback());
}

}  // namespace game
