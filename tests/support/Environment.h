// The settings the storms take from the environment.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace testing_support {

// The whole number in the environment variable, or the fallback when it is unset or empty.
inline std::uint64_t FromEnvironment(const char *name, std::uint64_t fallback)
{
    const char *value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

}  // namespace testing_support
