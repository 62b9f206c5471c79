// Draws the same with every standard library.
#include "Draws.h"

namespace testing_support {

int Draws::Below(int k)
{
    const auto range = static_cast<std::uint64_t>(k);
    // 2^64 mod k: taking the raw values below it too would favour the smallest results.
    const std::uint64_t skipped = (0 - range) % range;
    std::uint64_t raw;
    do
        raw = engine();
    while (raw < skipped);
    return static_cast<int>(raw % range);
}

}  // namespace testing_support
