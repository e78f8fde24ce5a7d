// The scene tick's audio work allocates nothing in a steady state: playing,
// fading and waiting sounds on the channels, their voices and their sources.
// Counted through the sanitizer's allocation hooks, so the check runs in the
// sanitized test build only.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <string>

#include "audio/AudioChannelManager.h"
#include "audio/tests/AudioFixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define GAME_COUNT_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAME_COUNT_ALLOCATIONS 1
#endif
#endif

#ifdef GAME_COUNT_ALLOCATIONS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace game {
namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

[[maybe_unused]] void OnMalloc(const volatile void*, std::size_t) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
}
[[maybe_unused]] void OnFree(const volatile void*) {}

using AudioAllocationTest = testing::AudioTest;

TEST_F(AudioAllocationTest, ASteadySceneTickAllocatesNothing) {
#ifndef GAME_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are counted in the sanitized build only";
#else
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    ASSERT_TRUE(installed);
    IntervalTicker ticker(20);
    auto channels = AudioChannelManager::CreateWithChannelTable(ticker, "Scene");
    channels->ActivateAll();
    ticker.Start();
    Drive([&ticker] { ticker.Update(); });
    auto holder = Holder(Clip("loop", 0.3));
    for (std::size_t i = 2; i < 12; ++i) {
        SoundSpec spec("sound" + std::to_string(i), holder, true, 0.5f, 0.5f);
        spec.SetFadeMs(i % 2 == 0 ? 100000 : 0);  // half of them fading in throughout
        channels->Play(AudioChannelManager::ChannelTable[i], spec);
    }
    SoundSpec waiting("waiting", holder, true, 0.5f, 0.5f);
    waiting.SetDelayMs(100000);
    channels->Play(AudioChannelManager::ChannelTable[13], waiting);
    SoundSpec once("once", holder, false, 0.5f, 0.5f);
    channels->Play(AudioChannelManager::ChannelTable[17], once);

    Frames(40);  // the one-shot sound has ended and its channel is idle again
    g_allocations = 0;
    g_counting = true;
    Frames(100);
    g_counting = false;

    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(channels->GetFirstPlayer().GetVoiceCount(), 10);
    EXPECT_TRUE(channels->IsQueued(AudioChannelManager::ChannelTable[13], "waiting"));
    EXPECT_FALSE(channels->HasSound(AudioChannelManager::ChannelTable[17]));
#endif
}

}  // namespace
}  // namespace game
