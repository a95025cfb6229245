/*
 * Shapes raw 64-bit draws from one shared generator into ints and floats. Every draw advances it,
 * so the order of calls decides later results; an empty int range draws nothing.
 */
#include "platform/core/random.h"

namespace garrison {

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // rejection keeps every value equally likely
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do
        r = engine_();
    while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

double Random::unit() {
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

float Random::range(float min, float max) {
    // Dividing 24 bits by their largest value lets t reach exactly 1, unlike unit().
    double t = static_cast<double>(engine_() >> 40) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(min + (static_cast<double>(max) - min) * t);
}

} // namespace garrison
