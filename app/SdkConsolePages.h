// The console's feature pages: each calls one group of the social SDK's
// operations with fixed sample values or with what the tester typed. Links
// typed into fields must be absolute URIs and numbers decimal integers: a
// bad one raises a format error when its button is pressed, nothing is sent
// and the GUI pass ends (the engine logs it). A typed graph path is checked
// before it is sent, and the screenshot upload asks first.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/SdkConsole.h"
#include "engine/Coroutine.h"
#include "engine/Object.h"
#include "engine/Texture2D.h"

namespace game {

namespace sdk_samples {
inline constexpr const char* kLink = "https://example.com/";
inline constexpr const char* kLinkName = "Example link";
inline constexpr const char* kPhotoLink = "https://example.com/photo.png";
inline constexpr const char* kPicture = "https://example.com/picture.png";
inline constexpr const char* kFeedDescription = "A sample feed description.";
inline constexpr const char* kInviteStatus = "Sent an app invite.";
}  // namespace sdk_samples

// The field parsed as an absolute URI (scheme, ':', and for hierarchical
// schemes a host after "//"); throws engine::FormatException otherwise.
std::string ParseAbsoluteUri(const std::string& text);
// A graph path typed by hand: relative, without spaces, control characters,
// "..", a scheme or a host; at most 256 characters.
bool IsSafeGraphPath(const std::string& path);
// A field split at commas; absent when the field is empty.
std::optional<std::vector<std::string>> SplitList(const std::string& field);

class SdkSharePage final : public SdkConsolePage {
public:
    static constexpr const char* kPageType = "SdkSharePage";
    const char* PageTypeName() const override { return kPageType; }
    bool ShowsModeRow() const override { return true; }
    void DrawContent() override;

    std::string m_linkUrl = sdk_samples::kLink;
    std::string m_linkTitle = "A sample title";
    std::string m_linkDescription = "A sample description.";
    std::string m_linkPhotoUrl = sdk_samples::kPhotoLink;
    std::string m_feedTo;
    std::string m_feedLink = sdk_samples::kLink;
    std::string m_feedName = sdk_samples::kLinkName;
    std::string m_feedCaption = "A sample caption";
    std::string m_feedDescription = sdk_samples::kFeedDescription;
    std::string m_feedPicture = sdk_samples::kPicture;
    std::string m_feedSource;
};

class SdkRequestPage final : public SdkConsolePage {
public:
    static constexpr const char* kPageType = "SdkRequestPage";
    const char* PageTypeName() const override { return kPageType; }
    void DrawContent() override;
    std::optional<platform::RequestActionType> SelectedActionType() const;

    std::string m_message;
    std::string m_recipients;
    std::string m_filter;
    std::string m_excludedIds;
    std::string m_maxRecipients;
    std::string m_data;
    std::string m_title;
    std::string m_objectId;
    int m_actionIndex = 0;
    std::array<std::string, 4> m_actionNames = {"None", platform::RequestActionTypeName(platform::RequestActionType::Send),
                                                platform::RequestActionTypeName(platform::RequestActionType::AskFor),
                                                platform::RequestActionTypeName(platform::RequestActionType::Turn)};
};

class SdkGraphPage final : public SdkConsolePage {
public:
    static constexpr const char* kPageType = "SdkGraphPage";
    const char* PageTypeName() const override { return kPageType; }
    void DrawContent() override;
    void OnProfilePhoto(const platform::SdkResult* result);
    // Asks for confirmation first; the upload starts once it is given.
    void UploadScreenshot();
    bool AwaitingUploadConfirmation() const { return m_confirmUpload; }

    std::string m_query;
    engine::Ref<engine::Texture2D> m_profileTexture;

private:
    friend engine::IEnumerator SdkScreenshotRoutine(SdkGraphPage* page);
    void StartUpload();
    bool m_confirmUpload = false;
};

// Takes the whole screen at the end of the frame and posts it as a PNG.
engine::IEnumerator SdkScreenshotRoutine(SdkGraphPage* page);

class SdkPaymentPage final : public SdkConsolePage {
public:
    static constexpr const char* kPageType = "SdkPaymentPage";
    const char* PageTypeName() const override { return kPageType; }
    void DrawContent() override;
    std::string m_product;
};

class SdkEventPage final : public SdkConsolePage {
public:
    static constexpr const char* kPageType = "SdkEventPage";
    const char* PageTypeName() const override { return kPageType; }
    void DrawContent() override;
};

class SdkLinkPage final : public SdkConsolePage {
public:
    static constexpr const char* kPageType = "SdkLinkPage";
    const char* PageTypeName() const override { return kPageType; }
    void DrawContent() override;
};

class SdkInvitePage final : public SdkConsolePage {
public:
    static constexpr const char* kPageType = "SdkInvitePage";
    const char* PageTypeName() const override { return kPageType; }
    void DrawContent() override;
};

class SdkTokenPage final : public SdkConsolePage {
public:
    static constexpr const char* kPageType = "SdkTokenPage";
    const char* PageTypeName() const override { return kPageType; }
    void DrawContent() override;
};

}  // namespace game
