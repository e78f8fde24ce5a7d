/*
 * Builds and logs the lines that XmlKeyframeReader::ReadChild writes before it returns false for a
 * node. They are plain functions outside the template, so its instantiations share one copy. Each
 * takes the name or type from the reader, so it must run while the reader still stands on the
 * rejected node.
 */
#include "content/XmlKeyframeReader.h"

#include <string>

#include "content/ContentMessages.h"

namespace game::detail {
namespace {

constexpr std::string_view kMissingPart = "A keyframe needs both a time and a value: ";
constexpr std::string_view kNotAKeyframe = "Not a keyframe: ";
constexpr std::string_view kUnexpected1 = "Unexpected node in a keyframe list: ";
constexpr std::string_view kUnexpected2 = " \"";
constexpr std::string_view kUnexpected3 = "\"";

}  // namespace

void LogKeyframeMissingPart(const engine::XmlReader& reader) {
    LogContentError(reader, std::string(kMissingPart) + reader.Name());
}

void LogNotAKeyframe(const engine::XmlReader& reader) {
    LogContentError(reader, std::string(kNotAKeyframe) + reader.Name());
}

void LogKeyframeUnexpectedNode(const engine::XmlReader& reader) {
    LogContentError(reader, std::string(kUnexpected1) + engine::XmlNodeTypeName(reader.NodeType()) +
                                std::string(kUnexpected2) + reader.Name() + std::string(kUnexpected3));
}

}  // namespace game::detail
