#include "content/ContentMessages.h"

#include <mutex>
#include <set>

#include "engine/Debug.h"
#include "engine/NumberText.h"

namespace game {

namespace {
constexpr std::string_view kUnexpected1 = "Unexpected node in ";
constexpr std::string_view kUnexpected2 = ": ";
}  // namespace

std::string ContentPlace(std::string_view sourceName, int line) {
    std::string place = sourceName.empty() ? std::string() : std::string(sourceName) + ", ";
    return place + "line " + engine::FormatInt(line) + ": ";
}

std::string ContentLineSuffix(int line) { return " (line " + engine::FormatInt(line) + ")"; }

void LogContentError(std::string_view sourceName, int line, std::string_view message) {
    engine::Debug::LogError(ContentPlace(sourceName, line) + std::string(message));
}

void LogContentWarning(std::string_view sourceName, int line, std::string_view message) {
    engine::Debug::LogWarning(ContentPlace(sourceName, line) + std::string(message));
}

void LogContentError(const engine::XmlReader& reader, std::string_view message) {
    LogContentError(reader.SourceName(), reader.LineNumber(), message);
}

void LogContentWarning(const engine::XmlReader& reader, std::string_view message) {
    LogContentWarning(reader.SourceName(), reader.LineNumber(), message);
}

void LogAttributeError(std::string_view message) {
    LogContentError(XmlContentReader::CurrentSourceName(), XmlContentReader::CurrentLine(), message);
}

void LogAttributeWarning(std::string_view message) {
    LogContentWarning(XmlContentReader::CurrentSourceName(), XmlContentReader::CurrentLine(), message);
}

namespace {

// One copy of each document name for the process: what keeps a place
// outlives the reader whose name it was read under.
const std::string* Intern(std::string_view sourceName) {
    // The names of one thread's document repeat: the last one is kept at hand.
    thread_local const std::string* lastCopy = nullptr;
    if (lastCopy != nullptr && *lastCopy == sourceName) return lastCopy;
    static std::mutex mutex;
    static auto* names = new std::set<std::string, std::less<>>;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = names->find(sourceName);
    if (found == names->end()) found = names->emplace(sourceName).first;
    lastCopy = &*found;
    return lastCopy;
}

}  // namespace

SourcePlace SourcePlace::Current() {
    const int line = XmlContentReader::CurrentLine();
    if (line <= 0) return {};
    return SourcePlace{Intern(XmlContentReader::CurrentSourceName()), line};
}

void SourcePlace::LogError(std::string_view message) const {
    if (!IsKnown()) return;
    LogContentError(sourceName != nullptr ? std::string_view(*sourceName) : std::string_view(), line, message);
}

void SourcePlace::ReportUnresolved(std::string_view id, bool otherKind) const {
    LogError("the reference \"" + std::string(id) + "\" " +
             (otherKind ? "names an element of another kind than the reference needs" : "names no element"));
}

void LogUnexpectedNode(const ContentElement& element, const engine::XmlReader& reader) {
    LogContentError(reader, std::string(kUnexpected1) + std::string(element.GetElementName()) +
                                std::string(kUnexpected2) + engine::XmlNodeTypeName(reader.NodeType()) + " \"" +
                                reader.Name() + "\"");
}

}  // namespace game
