// The engine's seedable random number source: floats with both ends
// included, integers with the upper end excluded. Main thread only.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    // The whole generator state; saving and restoring it replays the same draws.
    struct State {
        std::uint32_t s0, s1, s2, s3;
        friend bool operator==(const State&, const State&) = default;
    };

    // Reseeds: the same seed always gives the same sequence.
    static void InitState(int seed);
    static State state();
    static void set_state(const State& state);

    // A float in [0, 1], both ends included.
    static float value();
    // A float between min and max, both included (either order).
    static float Range(float min, float max);
    // An integer in [min, max), uniform; min when max <= min.
    static int Range(int min, int max);
};

}  // namespace engine
