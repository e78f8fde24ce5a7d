// A content error: attribute text that cannot be converted (a malformed or
// out-of-range number, an enumeration name of no member, too few parts).
// Nothing in the reader catches it; it ends the read of the document. The
// reader stamps it with the document's name (the XML reader's source name) and
// the line of the element being read, so the loader can report both.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace game {

class ContentError : public std::runtime_error {
public:
    explicit ContentError(std::string message);

    // The line of the element whose attribute failed, and the document's
    // name; 0 and empty until the reader has stamped them.
    int line() const { return line_; }
    const std::string& sourceName() const { return sourceName_; }
    void SetPlace(std::string sourceName, int line);
    // The message without the place.
    const std::string& message() const { return message_; }
    // "<document>, line N: message" once the place is known.
    const char* what() const noexcept override { return text_.c_str(); }

    // Raised inside a catch block, the original error (a number parser's
    // format or overflow error, say) stays reachable through
    // std::rethrow_if_nested.
    [[noreturn]] static void Throw(std::string message);

private:
    std::string message_;
    std::string sourceName_;
    std::string text_;
    int line_ = 0;
};

// Runs a conversion of one attribute's text; an error it raises becomes a
// content error that names the attribute and its text and nests the original.
template <class Convert>
auto ConvertAttribute(std::string_view attribute, std::string_view text, Convert&& convert)
    -> decltype(convert()) {
    try {
        return convert();
    } catch (const std::exception& error) {
        ContentError::Throw("attribute \"" + std::string(attribute) + "\" = \"" +
                            std::string(text) + "\": " + error.what());
    }
}

}  // namespace game
