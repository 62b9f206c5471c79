// Seeded draws for the tests' simulated pupils that replay the same with every
// standard library: the engine's output is fully specified, the distributions
// of <random> are not, so the draws map the engine's output themselves, as the
// program's own random source does.
#pragma once

#include <cstdint>
#include <random>

namespace testing_support {

class Draws {
public:
    explicit Draws(std::uint64_t seed) : engine(seed) {}
    void seed(std::uint64_t value) { engine.seed(value); }  // starts again, as the engines of <random> do
    int Below(int k);                                       // 0..k-1, each equally likely; 1 <= k
    int Between(int low, int high) { return low + Below(high - low + 1); }  // low..high
    bool Chance(int times, int outOf) { return Below(outOf) < times; }      // true `times` in `outOf`

private:
    std::mt19937_64 engine;
};

}  // namespace testing_support
