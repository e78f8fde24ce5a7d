/*
 * Forwards each reading of game time to the installed IGameClock and falls back to engine values,
 * or to zero play time, when there is none. The source is looked up again on every call, so
 * installing or clearing one takes effect at the next reading.
 */
#include "foundation/GameClock.h"

#include "engine/FloatConvert.h"
#include "engine/Time.h"
#include "foundation/ShellServices.h"

namespace game {

float GameClock::GameTime() {
    const IGameClock* source = GetSource();
    return source != nullptr ? source->GameTime() : engine::Time::time();
}

std::int64_t GameClock::ToMs(float seconds) {
    // The product stays a float: past 2^24 ms, about 4.7 hours, it can't hold every whole
    // millisecond, so results advance in steps of 2 or more.
    const float ms = seconds * 1000.0f;
    return engine::TruncToInt64(ms);
}

std::int64_t GameClock::GameTimeMs() { return ToMs(GameTime()); }

bool GameClock::IsPausedFrame() {
    const IGameClock* source = GetSource();
    return source != nullptr && source->IsPausedFrame();
}

float GameClock::FrameDeltaTime() {
    const IGameClock* source = GetSource();
    return source != nullptr ? source->FrameDeltaTime() : engine::Time::deltaTime();
}

int GameClock::UnpausedFrameCount() {
    const IGameClock* source = GetSource();
    return source != nullptr ? source->UnpausedFrameCount() : engine::Time::frameCount();
}

float GameClock::GetPlayTime() {
    const IGameClock* source = GetSource();
    return source != nullptr ? source->GetPlayTime() : 0.0f;
}

void GameClock::SetPlayTime(float seconds) {
    if (IGameClock* source = GetSource()) source->SetPlayTime(seconds);
}

void GameClock::SetSource(IGameClock* source) { ShellService<IGameClock>::Install(source); }

IGameClock* GameClock::GetSource() { return ShellService<IGameClock>::Get(); }

}  // namespace game
