#pragma once
// The run's one random generator. Seeded once (the `--seed` flag), so a session replays exactly.
#include <cstdint>
#include <random>

namespace garrison {

class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed), seed_(seed) {}
    void reseed(uint64_t seed) {
        engine_.seed(seed);
        seed_ = seed;
    }
    uint64_t seed() const { return seed_; }
    // an int from minInclusive to maxExclusive; minInclusive when the range is empty
    int range(int minInclusive, int maxExclusive);
    // a float from min to max, both inclusive
    float range(float min, float max);
    double unit(); // [0, 1)

private:
    std::mt19937_64 engine_;
    uint64_t seed_;
};

} // namespace garrison
