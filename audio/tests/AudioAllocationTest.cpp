// The scene tick's audio work allocates nothing in a steady state: playing,
// fading and waiting sounds on the channels, their voices and their sources.
// Counted through the sanitizer's allocation hooks, so the check runs in the
// sanitized test build only.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "audio/AudioChannelManager.h"
#include "audio/tests/AudioFixture.h"
#include "engine/tests/AllocationCounter.h"

namespace game {
namespace {

using AudioAllocationTest = testing::AudioTest;

TEST_F(AudioAllocationTest, ASteadySceneTickAllocatesNothing) {
    using engine::testing::AllocationCounter;
    if (!AllocationCounter::Sanitized()) GTEST_SKIP() << "allocations are counted in the sanitized build only";
    ASSERT_TRUE(AllocationCounter::Available());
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
    AllocationCounter::Start();
    Frames(100);
    const long allocations = AllocationCounter::Stop();

    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(channels->GetFirstPlayer().GetVoiceCount(), 10);
    EXPECT_TRUE(channels->IsQueued(AudioChannelManager::ChannelTable[13], "waiting"));
    EXPECT_FALSE(channels->HasSound(AudioChannelManager::ChannelTable[17]));
}

}  // namespace
}  // namespace game
