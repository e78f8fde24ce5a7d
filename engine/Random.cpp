#include "engine/Random.h"

#include <algorithm>
#include <random>

namespace engine {
namespace {

// xorshift128: small, fast and good enough for game draws. A state of all
// zeros would repeat zeros forever, so seeding never produces one.
struct Generator {
    Random::State s{};
    bool seeded = false;
};

Generator& TheGenerator() {
    static Generator g;
    return g;
}

// Spreads one 32-bit seed over the four words (splitmix-style mixing), so
// that neighbouring seeds give unrelated sequences.
std::uint32_t Mix(std::uint32_t& x) {
    x += 0x9E3779B9u;
    std::uint32_t z = x;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

void Seed(Generator& g, std::uint32_t seed) {
    std::uint32_t x = seed;
    g.s = {Mix(x), Mix(x), Mix(x), Mix(x)};
    if (g.s.s0 == 0 && g.s.s1 == 0 && g.s.s2 == 0 && g.s.s3 == 0) g.s.s0 = 1;
    g.seeded = true;
}

std::uint32_t Next() {
    Generator& g = TheGenerator();
    if (!g.seeded) Seed(g, std::random_device{}());
    std::uint32_t t = g.s.s0 ^ (g.s.s0 << 11);
    g.s.s0 = g.s.s1;
    g.s.s1 = g.s.s2;
    g.s.s2 = g.s.s3;
    g.s.s3 = g.s.s3 ^ (g.s.s3 >> 19) ^ t ^ (t >> 8);
    return g.s.s3;
}

}  // namespace

void Random::InitState(int seed) { Seed(TheGenerator(), static_cast<std::uint32_t>(seed)); }

Random::State Random::state() {
    Generator& g = TheGenerator();
    if (!g.seeded) Seed(g, std::random_device{}());
    return g.s;
}

void Random::set_state(const State& state) {
    Generator& g = TheGenerator();
    g.s = state;
    if (g.s.s0 == 0 && g.s.s1 == 0 && g.s.s2 == 0 && g.s.s3 == 0) g.s.s0 = 1;
    g.seeded = true;
}

float Random::value() {
    // 23 bits over 2^23 - 1 steps: 0 and 1 are both reachable and every
    // step is exactly representable.
    return static_cast<float>(Next() >> 9) / 8388607.0f;
}

float Random::Range(float min, float max) {
    float t = value();
    float r = min + (max - min) * t;
    // Rounding must never carry the result past either end.
    return std::clamp(r, std::min(min, max), std::max(min, max));
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely (a plain modulo would not).
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

}  // namespace engine
