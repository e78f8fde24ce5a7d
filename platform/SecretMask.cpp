/*
 * Masks secrets in two passes: Apply first replaces each remembered text wherever it occurs, then
 * MaskFields scans for token-like field names and masks the values after them. The remembered list
 * is shared by the whole process and guarded by one mutex; the second pass needs no lock because
 * it works on a local copy.
 */
#include "platform/SecretMask.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// A local static is built on first use, so Remember also works while other files' globals are
// still being initialized.
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

std::vector<std::string>& Secrets() {
    static std::vector<std::string> secrets;
    return secrets;
}

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Field names compared without case, '_' and '-'.
bool IsTokenFieldName(std::string_view name) {
    // The whole folded name has to match: "Access-Token" becomes "accesstoken" and counts, while
    // "token_type" becomes "tokentype" and is left alone.
    std::string folded;
    for (char c : name) {
        if (c != '_' && c != '-') folded += Lower(c);
    }
    return folded == "accesstoken" || folded == "tokenstring" || folded == "refreshtoken" || folded == "token";
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-'; }

bool EndsValue(char c, char quote) {
    // Inside quotes only the same quote ends the value, so spaces and commas are masked along with
    // it.
    if (quote != 0) return c == quote;
    return c == '&' || c == ',' || c == '}' || c == ']' || c == ';' || c == '"' || c == '\'' ||
           std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Masks the values of token-like fields: name, optional closing quote,
// ':' or '=', optional spaces, optional opening quote, value.
std::string MaskFields(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IsNameChar(text[i]) || (i > 0 && IsNameChar(text[i - 1]))) {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && IsNameChar(text[end])) ++end;
        std::string_view name = text.substr(i, end - i);
        out.append(name);
        i = end;
        if (!IsTokenFieldName(name)) continue;
        std::size_t j = i;
        if (j < text.size() && (text[j] == '"' || text[j] == '\'')) ++j;
        while (j < text.size() && text[j] == ' ') ++j;
        // Only j has moved so far. Without a separator the loop resumes at i and copies the
        // skipped quote and spaces unchanged.
        if (j >= text.size() || (text[j] != ':' && text[j] != '=')) continue;
        ++j;
        while (j < text.size() && text[j] == ' ') ++j;
        char quote = 0;
        if (j < text.size() && (text[j] == '"' || text[j] == '\'')) quote = text[j++];
        std::size_t valueEnd = j;
        while (valueEnd < text.size() && !EndsValue(text[valueEnd], quote)) ++valueEnd;
        // Separators and the opening quote are copied as they stand, and the closing quote is left
        // to the main loop: "token": "abc" becomes "token": "********".
        out.append(text.substr(i, j - i));
        if (valueEnd > j) out.append(SecretMask::kMask);
        i = valueEnd;
    }
    return out;
}

}  // namespace

void SecretMask::Remember(std::string_view secret) {
    // Also keeps out the empty text, which Apply would find at every position without end.
    if (secret.size() < 4) return;
    std::lock_guard<std::mutex> hold(Lock());
    auto& secrets = Secrets();
    if (std::find(secrets.begin(), secrets.end(), secret) == secrets.end()) secrets.emplace_back(secret);
    // Longer first, so a secret that contains another is masked whole.
    std::sort(secrets.begin(), secrets.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

std::string SecretMask::Apply(std::string_view text) {
    std::string out(text);
    {
        std::lock_guard<std::mutex> hold(Lock());
        for (const std::string& secret : Secrets()) {
            std::size_t at = 0;
            while ((at = out.find(secret, at)) != std::string::npos) {
                out.replace(at, secret.size(), kMask);
                // Stepping over the mask stops a secret made of asterisks from matching its own
                // replacement forever.
                at += kMask.size();
            }
        }
    }
    return MaskFields(out);
}

void SecretMask::ForgetAllForTesting() {
    std::lock_guard<std::mutex> hold(Lock());
    Secrets().clear();
}

}  // namespace platform
