/*
 * Routes log lines through Write, which under one mutex hands each to the installed sink or,
 * without one, prints it to standard error. The sink runs with that mutex held, so it must not log
 * or call SetSink itself: std::mutex is not recursive. LogCapture installs a sink for its
 * lifetime, stores lines under a mutex of its own and puts the earlier sink back when destroyed,
 * so nested captures have to end in reverse order.
 */
#include "engine/Debug.h"

#include <cstdio>

namespace engine {
namespace {

std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}

Debug::Sink& CurrentSink() {
    static Debug::Sink sink;
    return sink;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "?";
}

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }

void Debug::Write(LogLevel level, std::string_view text) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    if (CurrentSink()) {
        CurrentSink()(level, text);
        return;
    }
    // The precision limits the output to text.size() bytes, since a string_view need not end in a
    // null.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()),
                 text.data());
}

Debug::Sink Debug::SetSink(Sink sink) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

LogCapture::LogCapture(bool forward) : forward_(forward) {
    previous_ = Debug::SetSink([this](LogLevel level, std::string_view text) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back({level, std::string(text)});
        }
        // Runs after mutex_ is released and calls previous_ directly: going back through
        // Debug::Write would lock the sink mutex this thread already holds.
        if (forward_) {
            if (previous_) {
                previous_(level, text);
            } else {
                std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level),
                             static_cast<int>(text.size()), text.data());
            }
        }
    });
}

LogCapture::~LogCapture() { Debug::SetSink(std::move(previous_)); }

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const auto& line : lines_) n += line.level == level ? 1 : 0;
    return n;
}

int LogCapture::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(lines_.size());
}

bool LogCapture::Contains(std::string_view fragment, LogLevel level) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& line : lines_) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& line : lines_) {
        if (line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

}  // namespace engine
