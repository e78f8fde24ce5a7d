// The social SDK of this platform: no network, ever. Every call is written to
// a journal with its arguments (binary form parts by size and hash only, so
// no picture of the player's screen is kept), and answered the way a real SDK
// answers: a success with a plausible raw text unless a test scripted a
// cancellation or an error for that operation. A PNG part is journaled with
// its width and height as well. Results are delivered on the
// main thread in the canvas-update phase of the next frame (or by
// DeliverPending), never inside the call.
//
// Log-ins and token refreshes issue random synthetic access tokens; each is
// remembered by SecretMask so that it is masked wherever it is shown.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/SocialSdk.h"

namespace platform {

enum class SdkOutcome { Success, Cancelled, Error };

struct SdkCall {
    std::string operation;
    // Argument name and value, in call order; absent values read "<none>".
    std::vector<std::pair<std::string, std::string>> arguments;

    // "Operation name=value name=value" (values quoted when they hold spaces).
    std::string Describe() const;
    // The value of one argument, or empty when the call has none of that name.
    std::string Argument(std::string_view name) const;
};

class RecordingSocialSdk final : public ISocialSdk {
public:
    RecordingSocialSdk();
    ~RecordingSocialSdk() override;
    RecordingSocialSdk(const RecordingSocialSdk&) = delete;
    RecordingSocialSdk& operator=(const RecordingSocialSdk&) = delete;

    // --- test controls ---
    const std::vector<SdkCall>& Journal() const { return journal_; }
    void ClearJournal() { journal_.clear(); }
    // The next call of operation (its journal name) ends this way; text is
    // the error text for an error, else the raw text (empty: a default).
    void ScriptOutcome(const std::string& operation, SdkOutcome outcome, std::string text = {});
    void set_mobile(bool value) { mobile_ = value; }
    void set_web(bool value) { web_ = value; }
    void set_editor(bool value) { editor_ = value; }
    // Runs the callbacks of every result waiting for the next frame.
    void DeliverPending();
    int PendingCount() const { return static_cast<int>(pending_.size()); }

    // --- the SDK ---
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) override;
    bool IsInitialized() const override { return initialized_; }
    bool IsLoggedIn() const override { return token_.has_value(); }
    std::string AppId() const override { return "demo-app-0001"; }
    std::optional<AccessToken> CurrentAccessToken() const override { return token_; }
    void ActivateApp() override;

    void LogInWithReadPermissions(const std::vector<std::string>& permissions, SdkResultCallback done) override;
    void LogInWithPublishPermissions(const std::vector<std::string>& permissions, SdkResultCallback done) override;
    void LogOut() override;

    void SetShareDialogMode(ShareDialogMode mode) override;
    void ShareLink(const std::string& link, const std::string& title, const std::string& description,
                   const std::optional<std::string>& photoLink, SdkResultCallback done) override;
    void FeedShare(const std::string& to, const std::optional<std::string>& link, const std::string& linkName,
                   const std::string& caption, const std::string& description,
                   const std::optional<std::string>& picture, const std::string& mediaSource,
                   SdkResultCallback done) override;
    void AppRequest(const std::string& message, RequestActionType actionType, const std::string& objectId,
                    const std::optional<std::vector<std::string>>& to, const std::string& data,
                    const std::string& title, SdkResultCallback done) override;
    void AppRequest(const std::string& message, const std::optional<std::vector<std::string>>& to,
                    const std::optional<std::vector<std::string>>& filters,
                    const std::optional<std::vector<std::string>>& excludeIds, std::optional<int> maxRecipients,
                    const std::string& data, const std::string& title, SdkResultCallback done) override;
    void GraphRequest(const std::string& path, HttpMethod method, SdkResultCallback done,
                      const WebForm* form = nullptr) override;
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const std::map<std::string, std::string>& parameters) override;
    void GetAppLink(SdkResultCallback done) override;
    void FetchDeferredAppLinkData(SdkResultCallback done) override;
    void AppInvite(const std::string& appLink, const std::optional<std::string>& previewImage,
                   SdkResultCallback done) override;
    void RefreshCurrentAccessToken(SdkResultCallback done) override;
    void CanvasPayment(const std::string& product, const std::string& action, int quantity,
                       std::optional<int> quantityMin, std::optional<int> quantityMax, const std::string& requestId,
                       const std::string& pricePointId, const std::string& testCurrency,
                       SdkResultCallback done) override;

    bool IsMobile() const override { return mobile_; }
    bool IsWeb() const override { return web_; }
    bool IsEditor() const override { return editor_; }

private:
    struct Scripted {
        SdkOutcome outcome;
        std::string text;
    };

    SdkCall& Record(std::string operation);
    // Queues the answer to the call just recorded; success gives
    // successRaw unless the script says otherwise. onSuccess runs before
    // the callback when the call succeeded (log-in state and the like).
    void Answer(const std::string& operation, std::string successRaw, SdkResultCallback done,
                std::function<void(SdkResult&)> onSuccess = {});
    void LogIn(const char* operation, const std::vector<std::string>& permissions, SdkResultCallback done);
    std::string NewTokenString();

    std::vector<SdkCall> journal_;
    std::map<std::string, std::deque<Scripted>> scripted_;
    std::vector<std::function<void()>> pending_;
    std::optional<AccessToken> token_;
    bool initialized_ = false;
    bool mobile_ = false;
    bool web_ = false;
    bool editor_ = false;
    ShareDialogMode shareMode_ = ShareDialogMode::Automatic;
    std::mt19937_64 random_;
    int frameCallback_ = -1;
};

}  // namespace platform
