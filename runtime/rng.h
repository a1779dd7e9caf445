/*
 * Expands a 64-bit seed into four state words and steps them once per number drawn; both ranges
 * are built on next(). Runs with one seed match only while they draw in the same order.
 */
#pragma once
// The run's one generator (xoshiro256**), seeded once; the same seed gives the same run.
#include <cstdint>

namespace engine {

class Rng {
public:
    explicit Rng(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed) {
        for (auto& s : s_) {  // splitmix64 to spread the seed
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            s = z ^ (z >> 31);
        }
    }
    uint64_t next() {
        const uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }
    // [lo, hi)
    int range(int lo, int hi) {
        // An empty or reversed range gives lo without a draw, so the state does not advance.
        if (hi <= lo) return lo;
        // Subtracting in 64 bits keeps very wide ranges from overflowing int.
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
        return static_cast<int>(lo + static_cast<int64_t>(next() % span));
    }
    // [lo, hi]
    float range(float lo, float hi) {
        // The top 53 bits fit a double exactly, and dividing by 2^53 - 1 lets u reach 1.
        const double u = static_cast<double>(next() >> 11) / static_cast<double>((1ull << 53) - 1);
        return static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
    }

private:
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t s_[4];
};

}  // namespace engine
