#include "foundation/GameClock.h"

#include <atomic>

#include "engine/FloatConvert.h"
#include "engine/Time.h"

namespace game {
namespace {

// Written on the main thread only; atomic so that a stray read from another
// thread is not a data race.
std::atomic<GameClock::Source> g_source{nullptr};

}  // namespace

float GameClock::GameTime() {
    const Source source = g_source.load(std::memory_order_relaxed);
    return source != nullptr ? source() : engine::Time::time();
}

std::int64_t GameClock::ToMs(float seconds) {
    const float ms = seconds * 1000.0f;
    return engine::TruncToInt64(ms);
}

std::int64_t GameClock::GameTimeMs() { return ToMs(GameTime()); }

void GameClock::SetSource(Source source) { g_source.store(source, std::memory_order_relaxed); }

GameClock::Source GameClock::GetSource() { return g_source.load(std::memory_order_relaxed); }

}  // namespace game
