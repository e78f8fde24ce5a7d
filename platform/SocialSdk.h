// The social network's SDK as the game and its developer console call it.
// This platform has no such SDK and no network: the only implementation is
// RecordingSocialSdk, which answers as a real SDK would (successes, errors,
// cancellations) and keeps a journal of the calls. Results come back through
// the callbacks on the main thread, never inside the call that asked.
//
// Access tokens are secrets: nothing that shows or logs a text that may hold
// one should do so without MaskSecrets (platform/SecretMask.h).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

namespace platform {

// How share dialogs are shown, in the SDK's own order.
enum class ShareDialogMode { Automatic, Native, Web, FeedBrowser, FeedWeb };
constexpr int kShareDialogModeCount = 5;
const char* ShareDialogModeName(ShareDialogMode mode);

// The kinds of app request that carry an object.
enum class RequestActionType { Send, AskFor, Turn };
constexpr int kRequestActionTypeCount = 3;
const char* RequestActionTypeName(RequestActionType type);

struct AccessToken {
    std::string tokenString;
    std::string userId;
    std::vector<std::string> permissions;
    // The text form, token included: mask it before it is shown or logged.
    std::string ToString() const;
};

// What every result callback receives.
struct SdkResult {
    std::string error;
    bool cancelled = false;
    std::string rawResult;
    // The text form: the raw text, or the error, or the cancellation.
    std::string text;
    // A graph request for a picture may carry it (owned by the engine).
    engine::Texture2D* texture = nullptr;
};

using SdkResultCallback = std::function<void(const SdkResult*)>;

// A form posted with a graph request: text fields and binary file parts.
struct WebForm {
    struct FilePart {
        std::string field;
        std::string fileName;
        std::string mimeType;
        std::vector<std::uint8_t> bytes;
    };
    std::map<std::string, std::string> fields;
    std::vector<FilePart> files;
};

enum class HttpMethod { Get, Post };

class ISocialSdk {
public:
    virtual ~ISocialSdk() = default;

    virtual void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual std::string AppId() const = 0;
    // Absent when nobody is logged in.
    virtual std::optional<AccessToken> CurrentAccessToken() const = 0;
    // Reports that the app became active (the game does this at start).
    virtual void ActivateApp() = 0;

    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions, SdkResultCallback done) = 0;
    virtual void LogInWithPublishPermissions(const std::vector<std::string>& permissions, SdkResultCallback done) = 0;
    virtual void LogOut() = 0;

    virtual void SetShareDialogMode(ShareDialogMode mode) = 0;
    // Empty texts and absent links are left out of the request.
    virtual void ShareLink(const std::string& link, const std::string& title, const std::string& description,
                           const std::optional<std::string>& photoLink, SdkResultCallback done) = 0;
    virtual void FeedShare(const std::string& to, const std::optional<std::string>& link, const std::string& linkName,
                           const std::string& caption, const std::string& description,
                           const std::optional<std::string>& picture, const std::string& mediaSource,
                           SdkResultCallback done) = 0;
    // The action-type form.
    virtual void AppRequest(const std::string& message, RequestActionType actionType, const std::string& objectId,
                            const std::optional<std::vector<std::string>>& to, const std::string& data,
                            const std::string& title, SdkResultCallback done) = 0;
    // The plain form.
    virtual void AppRequest(const std::string& message, const std::optional<std::vector<std::string>>& to,
                            const std::optional<std::vector<std::string>>& filters,
                            const std::optional<std::vector<std::string>>& excludeIds,
                            std::optional<int> maxRecipients, const std::string& data, const std::string& title,
                            SdkResultCallback done) = 0;
    virtual void GraphRequest(const std::string& path, HttpMethod method, SdkResultCallback done,
                              const WebForm* form = nullptr) = 0;
    virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                             const std::map<std::string, std::string>& parameters) = 0;
    virtual void GetAppLink(SdkResultCallback done) = 0;
    virtual void FetchDeferredAppLinkData(SdkResultCallback done) = 0;
    virtual void AppInvite(const std::string& appLink, const std::optional<std::string>& previewImage,
                           SdkResultCallback done) = 0;
    virtual void RefreshCurrentAccessToken(SdkResultCallback done) = 0;
    virtual void CanvasPayment(const std::string& product, const std::string& action, int quantity,
                               std::optional<int> quantityMin, std::optional<int> quantityMax,
                               const std::string& requestId, const std::string& pricePointId,
                               const std::string& testCurrency, SdkResultCallback done) = 0;

    // Platform queries: phones and tablets; web builds; the editor.
    virtual bool IsMobile() const = 0;
    virtual bool IsWeb() const = 0;
    virtual bool IsEditor() const = 0;
};

// The process's SDK: a RecordingSocialSdk made on first use unless one was
// installed. Installing null goes back to that default.
class SocialSdk {
public:
    static ISocialSdk& Get();
    static void Install(ISocialSdk* sdk);
};

}  // namespace platform
