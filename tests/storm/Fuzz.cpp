// libFuzzer target: the input is a session seed and a list of pupil events
// (see Session.h); a broken rule aborts with its description.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string failure = storm::RunInput(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "broken rule at %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
