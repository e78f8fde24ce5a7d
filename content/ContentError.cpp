#include "content/ContentError.h"

#include <exception>
#include <utility>

namespace game {

ContentError::ContentError(std::string message)
    : std::runtime_error(message), message_(std::move(message)), text_(message_) {}

void ContentError::SetPlace(std::string sourceName, int line) {
    sourceName_ = std::move(sourceName);
    line_ = line;
    text_.clear();
    if (!sourceName_.empty()) text_ += sourceName_ + ", ";
    if (line_ > 0) text_ += "line " + std::to_string(line_) + ": ";
    text_ += message_;
}

void ContentError::Throw(std::string message) {
    if (std::current_exception()) std::throw_with_nested(ContentError(std::move(message)));
    throw ContentError(std::move(message));
}

}  // namespace game
