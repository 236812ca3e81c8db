#pragma once

#include <cstdint>
#include <random>

namespace steppe {

// The one seeded generator of a run; its own arithmetic keeps draws the same on every standard library.
class Random {
public:
    explicit Random(uint32_t seed = 1) : engine_(seed) {}
    void seed(uint32_t seed) { engine_.seed(seed); }
    // In [0, 1).
    float value() { return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f); }
    // Integers in [min, maxExclusive); min when the range is empty.
    int range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
        return min + static_cast<int>(engine_() % span);
    }
    // Floats in [min, max].
    float range(float min, float max) { return min + (max - min) * value(); }

private:
    std::mt19937 engine_;
};

} // namespace steppe
