/*
 * Plays a social network's SDK without leaving the process. An operation writes its name and
 * arguments to journal_, and those that take a result callback then go through Answer, which
 * settles success, cancellation or error from the scripts and parks a closure in pending_.
 * DeliverPending runs the closures, either from the frame callback set up by the constructor or
 * when called directly, and only then do a log-in, a refresh or Init change the visible state.
 * Record, Answer and ScriptOutcome are tied together by the operation name alone, so the strings
 * must match exactly. Nothing here locks, so the members must not be used from several threads at
 * once.
 */
#include "platform/RecordingSocialSdk.h"

#include <algorithm>
#include <cstdio>

#include "engine/NumberText.h"
#include "engine/Object.h"
#include "engine/Player.h"
#include "engine/Texture2D.h"
#include "platform/SecretMask.h"

namespace platform {

namespace {

constexpr const char* kNone = "<none>";

// Items are not escaped: {"a", "b"} gives "a,b", and so does the single item "a,b". An empty list
// gives an empty text.
std::string Join(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += ',';
        text += items[i];
    }
    return text;
}

std::string OptionalList(const std::optional<std::vector<std::string>>& list) {
    return list ? "[" + Join(*list) + "]" : kNone;
}

std::string OptionalText(const std::optional<std::string>& text) { return text ? *text : kNone; }

std::string OptionalInt(std::optional<int> value) { return value ? std::to_string(*value) : kNone; }

// FNV-1a: enough to tell two uploads apart in a test without keeping them.
std::string HashHex(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 1469598103934665603ull;
    for (std::uint8_t b : bytes) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    // Sixteen hex digits for 64 bits plus the terminating zero. The zero padding in the format
    // keeps the width fixed, so hashes line up and compare as text.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// A PNG's size from its header, "WxH", or empty for anything else.
std::string PngSize(const std::vector<std::uint8_t>& bytes) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length test must come first, because the comparison and both reads below index without
    // checks. 24 bytes cover the signature (8), the first chunk's length and type (4 + 4), then
    // width and height (4 + 4). Only the signature is compared, not the chunk type.
    if (bytes.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin())) return {};
    // PNG stores numbers with the high byte first: 00 00 02 80 reads as 2 * 256 + 128 = 640. Each
    // byte is widened to 32 unsigned bits before the shift, since a plain byte would be promoted
    // to signed int and one of 0x80 or more shifted by 24 would reach the sign bit.
    auto be32 = [&bytes](std::size_t at) {
        return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
               std::uint32_t{bytes[at + 3]};
    };
    return std::to_string(be32(16)) + "x" + std::to_string(be32(20));
}

// An error outranks a cancellation, and both outrank the raw text. A cancelled result therefore
// reads "cancelled" here, although its rawResult holds JSON.
std::string ResultText(const SdkResult& result) {
    if (!result.error.empty()) return "error: " + result.error;
    if (result.cancelled) return "cancelled";
    return result.rawResult;
}

}  // namespace

std::string SdkCall::Describe() const {
    std::string text = operation;
    for (const auto& [name, value] : arguments) {
        text += ' ' + name + '=';
        // Only a space brings quotes, and quotes inside the value are left as they are, so this is
        // a form to read rather than to parse back.
        text += value.find(' ') == std::string::npos ? value : '"' + value + '"';
    }
    return text;
}

// The first match wins. An argument recorded with an empty value cannot be told from a missing
// one; look in arguments when that matters.
std::string SdkCall::Argument(std::string_view name) const {
    for (const auto& [key, value] : arguments) {
        if (key == name) return value;
    }
    return {};
}

// The callback captures this, which is why the destructor has to remove it.
RecordingSocialSdk::RecordingSocialSdk() : random_(std::random_device{}()) {
    frameCallback_ = engine::Player::AddFrameCallback(engine::Player::Phase::CanvasUpdate, [this] { DeliverPending(); }, -1000);
}

// Answers still waiting in pending_ are destroyed with the object, and their callbacks never run.
RecordingSocialSdk::~RecordingSocialSdk() { engine::Player::RemoveFrameCallback(frameCallback_); }

// Scripts queue up per operation and each Answer uses one: two errors scripted for "ShareLink" hit
// the next two ShareLink calls, and the third succeeds again. Operations that never reach Answer,
// such as Init or LogAppEvent, leave theirs unused.
void RecordingSocialSdk::ScriptOutcome(const std::string& operation, SdkOutcome outcome, std::string text) {
    scripted_[operation].push_back({outcome, std::move(text)});
}

void RecordingSocialSdk::DeliverPending() {
    // Callbacks may call the SDK again; those answers wait for the next round.
    std::vector<std::function<void()>> now;
    // Swapping into a local also keeps the loop valid: a callback that queues another answer grows
    // pending_, which could reallocate it in the middle of an iteration.
    now.swap(pending_);
    for (auto& deliver : now) deliver();
}

// The reference points into a vector, so it holds only until the next Record or ClearJournal.
// Callers fill in the arguments straight away.
SdkCall& RecordingSocialSdk::Record(std::string operation) {
    journal_.push_back({std::move(operation), {}});
    return journal_.back();
}

// The outcome is settled here, at call time, and not at delivery. A script added after the call
// applies to the next call of that operation, even if this answer is still pending.
void RecordingSocialSdk::Answer(const std::string& operation, std::string successRaw, SdkResultCallback done,
                                std::function<void(SdkResult&)> onSuccess) {
    SdkResult result;
    auto script = scripted_.find(operation);
    SdkOutcome outcome = SdkOutcome::Success;
    std::string text;
    // Using up the last script leaves an empty queue under its key, so finding the key is not
    // enough.
    if (script != scripted_.end() && !script->second.empty()) {
        outcome = script->second.front().outcome;
        // Moved out before pop_front destroys the entry that holds it.
        text = std::move(script->second.front().text);
        script->second.pop_front();
    }
    bool succeeded = outcome == SdkOutcome::Success;
    switch (outcome) {
        case SdkOutcome::Success:
            // A scripted text replaces only what the callback reads. onSuccess still runs, so a
            // log-in scripted with its own raw text stores the token that LogIn generated.
            result.rawResult = text.empty() ? std::move(successRaw) : std::move(text);
            break;
        case SdkOutcome::Cancelled:
            result.cancelled = true;
            result.rawResult = "{\"cancelled\":true}";
            break;
        case SdkOutcome::Error:
            result.error = text.empty() ? "The request could not be completed." : std::move(text);
            break;
    }
    // Must follow the switch, which fills the fields it reads, and come before result is moved
    // into the closure.
    result.text = ResultText(result);
    // The SDK's own state changes when the answer arrives, as a real one's would.
    pending_.push_back([done = std::move(done), onSuccess = std::move(onSuccess), result = std::move(result), succeeded]() mutable {
        if (succeeded && onSuccess) onSuccess(result);
        if (done) done(&result);
    });
}

// Four fixed characters and 36 random hex digits make 40. The token is remembered before it is
// returned, so SecretMask knows it before any result text contains it.
std::string RecordingSocialSdk::NewTokenString() {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string token = "EAAT";
    for (int i = 0; i < 36; ++i) token += kDigits[random_() % 16];
    SecretMask::Remember(token);
    return token;
}

// Queues its closure directly instead of using Answer, so Init cannot be scripted to fail.
// IsInitialized stays false until delivery and is already true when onInitComplete runs.
void RecordingSocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) {
    Record("Init");
    (void)onHideGame;  // the game is never hidden on this platform
    pending_.push_back([this, onInitComplete = std::move(onInitComplete)] {
        initialized_ = true;
        if (onInitComplete) onInitComplete();
    });
}

void RecordingSocialSdk::ActivateApp() { Record("ActivateApp"); }

// Both kinds of log-in end here and differ only in the operation name, which also selects the
// script. A token is generated whatever the outcome, but token_ is set only when a success is
// delivered.
void RecordingSocialSdk::LogIn(const char* operation, const std::vector<std::string>& permissions,
                               SdkResultCallback done) {
    Record(operation).arguments = {{"permissions", Join(permissions)}};
    std::string token = NewTokenString();
    AccessToken issued{token, "1000001", permissions};
    std::string raw = "{\"access_token\":\"" + token + "\",\"user_id\":\"" + issued.userId + "\",\"granted_permissions\":\"" +
                      Join(permissions) + "\"}";
    // The closure outlives this call, so it holds its own copy of the token. The assignment
    // replaces the previous token whole: logging in with "a" and later with "b" leaves only "b" in
    // permissions.
    Answer(operation, std::move(raw), std::move(done), [this, issued](SdkResult&) { token_ = issued; });
}

void RecordingSocialSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions, SdkResultCallback done) {
    LogIn("LogInWithReadPermissions", permissions, std::move(done));
}

void RecordingSocialSdk::LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                                     SdkResultCallback done) {
    LogIn("LogInWithPublishPermissions", permissions, std::move(done));
}

// Takes effect at once, unlike a log-in. A log-in or refresh still pending at this point sets
// token_ when it is delivered.
void RecordingSocialSdk::LogOut() {
    Record("LogOut");
    token_.reset();
}

void RecordingSocialSdk::SetShareDialogMode(ShareDialogMode mode) {
    Record("SetShareDialogMode").arguments = {{"mode", ShareDialogModeName(mode)}};
    shareMode_ = mode;
}

void RecordingSocialSdk::ShareLink(const std::string& link, const std::string& title, const std::string& description,
                                   const std::optional<std::string>& photoLink, SdkResultCallback done) {
    Record("ShareLink").arguments = {
        {"link", link}, {"title", title}, {"description", description}, {"photo", OptionalText(photoLink)}};
    Answer("ShareLink", "{\"postId\":\"1000001_2001\"}", std::move(done));
}

// The journal uses shorter names than the parameters: linkName is found under "name" and
// mediaSource under "source".
void RecordingSocialSdk::FeedShare(const std::string& to, const std::optional<std::string>& link,
                                   const std::string& linkName, const std::string& caption,
                                   const std::string& description, const std::optional<std::string>& picture,
                                   const std::string& mediaSource, SdkResultCallback done) {
    Record("FeedShare").arguments = {{"to", to},           {"link", OptionalText(link)},
                                     {"name", linkName},   {"caption", caption},
                                     {"description", description}, {"picture", OptionalText(picture)},
                                     {"source", mediaSource}};
    Answer("FeedShare", "{\"postId\":\"1000001_2002\"}", std::move(done));
}

// Shares its journal name, and so its script queue, with the other overload. Only this one records
// "action" and "object", which tells the two apart in the journal.
void RecordingSocialSdk::AppRequest(const std::string& message, RequestActionType actionType,
                                    const std::string& objectId, const std::optional<std::vector<std::string>>& to,
                                    const std::string& data, const std::string& title, SdkResultCallback done) {
    Record("AppRequest").arguments = {{"message", message}, {"action", RequestActionTypeName(actionType)},
                                      {"object", objectId}, {"to", OptionalList(to)},
                                      {"data", data},       {"title", title}};
    Answer("AppRequest", "{\"request\":\"3001\",\"to\":[]}", std::move(done));
}

void RecordingSocialSdk::AppRequest(const std::string& message, const std::optional<std::vector<std::string>>& to,
                                    const std::optional<std::vector<std::string>>& filters,
                                    const std::optional<std::vector<std::string>>& excludeIds,
                                    std::optional<int> maxRecipients, const std::string& data,
                                    const std::string& title, SdkResultCallback done) {
    Record("AppRequest").arguments = {{"message", message},        {"to", OptionalList(to)},
                                      {"filters", OptionalList(filters)}, {"exclude", OptionalList(excludeIds)},
                                      {"max", OptionalInt(maxRecipients)}, {"data", data},
                                      {"title", title}};
    Answer("AppRequest", "{\"request\":\"3002\",\"to\":[]}", std::move(done));
}

void RecordingSocialSdk::GraphRequest(const std::string& path, HttpMethod method, SdkResultCallback done,
                                      const WebForm* form) {
    // This reference stays good through the loops below because nothing records another call in
    // between.
    SdkCall& call = Record("GraphRequest");
    call.arguments = {{"path", path}, {"method", method == HttpMethod::Get ? "GET" : "POST"}};
    // The form is read completely during the call and the pointer is not kept, so the caller may
    // destroy it afterwards. The "field:" and "file:" prefixes keep form names from clashing with
    // "path" and "method".
    if (form != nullptr) {
        for (const auto& [name, value] : form->fields) call.arguments.emplace_back("field:" + name, value);
        for (const WebForm::FilePart& part : form->files) {
            std::string png = PngSize(part.bytes);
            // Reads like "shot.png 2048 bytes png 640x480 fnv1a " and 16 hex digits; the png piece
            // is dropped when PngSize returns nothing.
            call.arguments.emplace_back("file:" + part.field, part.fileName + " " + std::to_string(part.bytes.size()) +
                                                                  " bytes " + (png.empty() ? "" : "png " + png + " ") +
                                                                  "fnv1a " + HashHex(part.bytes));
        }
    }
    // Matches the word anywhere in the path, including a query string, and is case-sensitive.
    bool picture = path.find("picture") != std::string::npos;
    Answer("GraphRequest", picture ? "{\"data\":{\"is_silhouette\":false}}" : "{\"id\":\"1000001\",\"name\":\"Test User\"}",
           std::move(done), [picture](SdkResult& result) {
               if (!picture) return;
               // Created at delivery and only on success, so a cancelled or failed picture request
               // carries a null texture.
               auto* texture = engine::Object::New<engine::Texture2D>(8, 8);
               texture->set_name("profile-picture");
               result.texture = texture;
           });
}

void RecordingSocialSdk::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                                     const std::map<std::string, std::string>& parameters) {
    SdkCall& call = Record("LogAppEvent");
    call.arguments = {{"name", name}, {"value", valueToSum ? engine::FormatFloat(*valueToSum) : kNone}};
    // The map hands out its keys in sorted order, so the journal order does not depend on how the
    // caller filled it.
    for (const auto& [key, value] : parameters) call.arguments.emplace_back("param:" + key, value);
}

void RecordingSocialSdk::GetAppLink(SdkResultCallback done) {
    Record("GetAppLink");
    Answer("GetAppLink", "{\"url\":\"https://example.invalid/applink\"}", std::move(done));
}

void RecordingSocialSdk::FetchDeferredAppLinkData(SdkResultCallback done) {
    Record("FetchDeferredAppLinkData");
    Answer("FetchDeferredAppLinkData", "{\"target_url\":\"\"}", std::move(done));
}

void RecordingSocialSdk::AppInvite(const std::string& appLink, const std::optional<std::string>& previewImage,
                                   SdkResultCallback done) {
    Record("AppInvite").arguments = {{"link", appLink}, {"preview", OptionalText(previewImage)}};
    Answer("AppInvite", "{\"didComplete\":true}", std::move(done));
}

void RecordingSocialSdk::RefreshCurrentAccessToken(SdkResultCallback done) {
    Record("RefreshCurrentAccessToken");
    // Everything below dereferences token_, so this case has to leave early. The caller still gets
    // its callback through pending_ and not inside this call.
    if (!token_) {
        ScriptOutcome("RefreshCurrentAccessToken", SdkOutcome::Error, "No user is logged in.");
        Answer("RefreshCurrentAccessToken", {}, std::move(done));
        return;
    }
    // User and permissions carry over and only the token text changes. The old token stays current
    // until the answer is delivered.
    AccessToken refreshed = *token_;
    refreshed.tokenString = NewTokenString();
    std::string raw = "{\"access_token\":\"" + refreshed.tokenString + "\",\"user_id\":\"" + refreshed.userId + "\"}";
    Answer("RefreshCurrentAccessToken", std::move(raw), std::move(done),
           [this, refreshed](SdkResult&) { token_ = refreshed; });
}

void RecordingSocialSdk::CanvasPayment(const std::string& product, const std::string& action, int quantity,
                                       std::optional<int> quantityMin, std::optional<int> quantityMax,
                                       const std::string& requestId, const std::string& pricePointId,
                                       const std::string& testCurrency, SdkResultCallback done) {
    Record("CanvasPayment").arguments = {{"product", product},       {"action", action},
                                         {"quantity", std::to_string(quantity)},
                                         {"min", OptionalInt(quantityMin)}, {"max", OptionalInt(quantityMax)},
                                         {"request", requestId},     {"pricePoint", pricePointId},
                                         {"currency", testCurrency}};
    Answer("CanvasPayment", "{\"payment_id\":\"4001\",\"status\":\"completed\"}", std::move(done));
}

}  // namespace platform
