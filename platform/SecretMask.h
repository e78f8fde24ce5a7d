// One place that keeps secrets out of what is shown and logged. Every text
// that may carry an access token (SDK results, token text forms, error
// texts) goes through Apply before it reaches a screen, a log page or the
// engine log: each secret remembered so far is replaced by the mask, and so
// is the value of any token-like field ("access_token", "token_string" and
// their spellings, after ':' or '='), so a token the game never saw issued
// does not slip through either.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class SecretMask {
public:
    static constexpr std::string_view kMask = "********";

    // Remembers a secret for the rest of the run (texts shorter than four
    // characters are ignored: masking them would garble ordinary words).
    static void Remember(std::string_view secret);
    static std::string Apply(std::string_view text);
    static void ForgetAllForTesting();
};

}  // namespace platform
