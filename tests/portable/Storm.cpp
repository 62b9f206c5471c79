// Plays a seeded storm of the simulated pupil, every rule checked after every
// event, and prints one digest of the events played. Built with each standard
// library, the same seed must give the same digest: a storm that breaks a rule
// with one library replays event for event with the other.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Pupil.h"
#include "Session.h"

int main()
{
    const std::uint32_t seed = 20250611;
    storm::Session session(seed);
    storm::Pupil pupil(seed, 40);
    std::vector<std::uint8_t> input = storm::SeedBytes(seed);
    for (int event = 0; event < 200000; ++event) {
        const storm::Pupil::Choice choice = pupil.Next(session);
        storm::AppendEvent(input, choice.event, choice.questionByte);
        if (const std::string failure = session.Play(choice.event, choice.questionByte); !failure.empty()) {
            std::fprintf(stderr, "event %d (%s): %s\n", event, storm::Describe(choice.event).c_str(), failure.c_str());
            return 1;
        }
    }
    std::uint64_t digest = 1469598103934665603ull;
    for (std::uint8_t byte : input)
        digest = (digest ^ byte) * 1099511628211ull;
    std::printf("%016llx\n", static_cast<unsigned long long>(digest));
}
