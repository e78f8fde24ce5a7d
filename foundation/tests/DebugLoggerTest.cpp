/*
 * Checks that DebugLogger keeps one logger per type, silent until enabled, and hands out the same
 * one to threads that ask together. Loggers stay registered after a test ends, so each test uses
 * Tag numbers of its own.
 */
#include "foundation/DebugLogger.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/Debug.h"

namespace game {
namespace {

template <int N>
struct Tag {};

TEST(DebugLoggerTest, OneDisabledLoggerPerClass) {
    DebugLogger& a = DebugLogger::ForType<Tag<1>>();
    DebugLogger& b = DebugLogger::ForType<Tag<2>>();
    EXPECT_EQ(&a, &DebugLogger::ForType<Tag<1>>());
    EXPECT_EQ(&a, &DebugLogger::ForType(typeid(Tag<1>)));
    EXPECT_NE(&a, &b);
    EXPECT_FALSE(a.IsEnabled());
    a.SetEnabled(true);
    EXPECT_TRUE(DebugLogger::ForType<Tag<1>>().IsEnabled());
    EXPECT_FALSE(b.IsEnabled()) << "enabling one class leaves the others silent";
}

TEST(DebugLoggerTest, LogAndWarnWritePlainLines) {
    engine::LogCapture capture;
    DebugLogger& logger = DebugLogger::ForType<Tag<3>>();
    // Nothing has enabled this logger, yet both lines are written, and the warning too comes out
    // at Info level.
    logger.Log("verbose line");
    logger.Warn("warning line");
    ASSERT_EQ(capture.Count(), 2);
    EXPECT_TRUE(capture.Contains("verbose line", engine::LogLevel::Info));
    EXPECT_TRUE(capture.Contains("warning line", engine::LogLevel::Info));
}

// Loggers are first asked for from static initialisers on the content worker
// and the main thread at once: every thread must get the same logger per class.
TEST(DebugLoggerTest, ThreadsRacingForTheSameClassesShareLoggers) {
    const std::size_t before = DebugLogger::RegisteredCount();
    constexpr int kThreads = 8;
    // Sized before the threads start, so each one writes only its own slot and no lock is needed.
    std::vector<std::vector<DebugLogger*>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&seen, t] {
            seen[t] = {&DebugLogger::ForType<Tag<10>>(), &DebugLogger::ForType<Tag<11>>(),
                       &DebugLogger::ForType<Tag<12>>(), &DebugLogger::ForType<Tag<13>>()};
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[t], seen[0]);
    // Eight threads make 32 lookups but may add only four entries; the count holds only if these
    // tags were not registered earlier in the process.
    EXPECT_EQ(DebugLogger::RegisteredCount(), before + 4);
}

}  // namespace
}  // namespace game
