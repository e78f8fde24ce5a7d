// The engine log: information, warning and error lines, written to standard
// error unless a test or tool installs its own sink.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

class Debug {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Replaces the sink (an empty function restores standard error) and
    // returns the previous one. Lines may come from any thread; the sink is
    // called under a lock, one line at a time.
    static Sink SetSink(Sink sink);
};

// Collects every log line while it lives (tests count them by level), and
// passes nothing to the previous sink unless asked to.
class LogCapture {
public:
    explicit LogCapture(bool forward = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    int Count(LogLevel level) const;
    int Count() const;
    // True when some line of that level contains the fragment.
    bool Contains(std::string_view fragment, LogLevel level) const;
    bool Contains(std::string_view fragment) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    Debug::Sink previous_;
    bool forward_;
};

}  // namespace engine
