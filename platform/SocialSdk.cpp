/*
 * Gives the process one SDK to call, either an installed one or a recording default, and turns the
 * SDK's enums and access token into text.
 */
#include "platform/SocialSdk.h"

#include <memory>

#include "platform/RecordingSocialSdk.h"

namespace platform {

const char* ShareDialogModeName(ShareDialogMode mode) {
    switch (mode) {
        case ShareDialogMode::Automatic: return "Automatic";
        case ShareDialogMode::Native: return "Native";
        case ShareDialogMode::Web: return "Web";
        case ShareDialogMode::FeedBrowser: return "FeedBrowser";
        case ShareDialogMode::FeedWeb: return "FeedWeb";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "?";
}

const char* RequestActionTypeName(RequestActionType type) {
    switch (type) {
        case RequestActionType::Send: return "Send";
        case RequestActionType::AskFor: return "AskFor";
        case RequestActionType::Turn: return "Turn";
    }
    return "?";
}

std::string AccessToken::ToString() const {
    // The name "token_string" is one that SecretMask recognizes, so Apply masks this value even if
    // the token was never remembered.
    std::string text = "{\"token_string\":\"" + tokenString + "\",\"user_id\":\"" + userId + "\",\"permissions\":[";
    for (std::size_t i = 0; i < permissions.size(); ++i) {
        if (i > 0) text += ',';
        text += '"' + permissions[i] + '"';
    }
    return text + "]}";
}

namespace {
ISocialSdk* g_installed = nullptr;
}

ISocialSdk& SocialSdk::Get() {
    if (g_installed != nullptr) return *g_installed;
    static RecordingSocialSdk fallback;
    return fallback;
}

// Only the pointer is kept: the caller owns the object and must install something else, or null,
// before destroying it.
void SocialSdk::Install(ISocialSdk* sdk) { g_installed = sdk; }

}  // namespace platform
