// Storms of seeded events from a pupil who does anything the window offers,
// and half the time answers the question right on purpose. Every rule of the
// Session is checked after every event. A failure prints the seed and the
// event's number, and saves the storm as a fuzz input that replays it.
//
// VIRGULON_STORM_SEED, VIRGULON_STORM_EVENTS and VIRGULON_STORM_QUESTIONS
// change the seed and the sizes; VIRGULON_STORM_SAVE names a file to save
// the storm's input to even when it passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numeric>
#include <random>
#include <sstream>

#include "Oracle.h"
#include "Session.h"
#include "board/Board.h"

using namespace storm;

namespace {

std::uint64_t Setting(const char *name, std::uint64_t fallback)
{
    const char *value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

// The events that answer the question in progress right, from what the
// window shows, ending with "Contrôler".
std::vector<Event> RightAnswer(const Session &session)
{
    using namespace reading;
    std::vector<Event> events;
    const int kind = board::Question.Kind;
    const View &setUp = session.SetUpView();
    auto cell = [&](int i) { return i >= 1 && i <= 10 ? setUp.cells[static_cast<std::size_t>(i)] : '_'; };
    int comma = 0;  // the slot of the comma as set up
    for (int k = 1; k <= 9; ++k)
        if (setUp.commas[static_cast<std::size_t>(k)])
            comma = k;
    switch (kind) {
    case 1: events.push_back({Action::Slot, CellShowing(PromptDigit()) + PlaceOffset(PromptPlace())}); break;
    case 2: {
        const std::string name = PlaceAt(CommaSlot() - CellShowing(PromptDigit()));
        const auto &items = board::Controls.RadioGroup1.Items;
        const auto at = std::find(items.begin(), items.end(), name);
        events.push_back({Action::Name, static_cast<int>(at - items.begin())});
        break;
    }
    case 3: events.push_back({Action::Cell, CommaSlot() - PlaceOffset(PromptPlace())}); break;
    case 4: {
        // Zeros in front of the units digit, zeros ending the decimals, and
        // the comma when no decimal is left.
        int n = 0;
        while (n < 10 && cell(n + 1) != '_')
            ++n;
        events.push_back({Action::Restore});
        for (int i = 1; i < comma && cell(i) == '0'; ++i)
            events.push_back({Action::Cell, i});
        int i = n;
        for (; i > comma && cell(i) == '0'; --i)
            events.push_back({Action::Cell, i});
        if (i == comma)
            events.push_back({Action::DoubleClick, comma});
        break;
    }
    default: {
        // The result's units digit stays where the comma's move takes it; the
        // expected result then tells how far the digits must reach each way.
        int last = 10;
        while (last > 1 && cell(last) == '_')
            --last;
        const int units = comma ? comma : last;
        std::istringstream line(board::Question.NumberText);
        std::string operand, sign, factor;
        line >> operand >> sign >> factor;
        const int e = static_cast<int>(std::count(factor.begin(), factor.end(), '0'));
        const bool divides = sign == ":" || factor.find(',') != std::string::npos;
        const int q = divides ? units - e : units + e;
        const std::string result = oracle::ExpectedOperationResult();
        const auto point = result.find(',');
        const int whole = static_cast<int>(point == std::string::npos ? result.size() : point);
        const int decimals = point == std::string::npos ? 0 : static_cast<int>(result.size() - point - 1);
        const int left = q - whole + 1, right = q + decimals;
        events.push_back({Action::Restore});
        for (int j = 3; j >= left; --j)
            events.push_back({Action::ZeroLeft});
        for (int j = last + 1; j <= right; ++j)
            events.push_back({Action::ZeroRight});
        for (int j = last; j > right; --j)
            events.push_back({Action::Cell, j});
        for (int j = 4; j < left; ++j)
            events.push_back({Action::Cell, j});
        events.push_back(decimals ? Event{Action::Slot, q} : Event{Action::DoubleClick, std::clamp(q, 1, 9)});
        break;
    }
    }
    events.push_back({Action::Check});
    return events;
}

// The pupil. Between questions mostly asks for the next one; during a
// question does anything the window offers, checks now and then (about once
// in `patience` events), and for half the questions, after a few random
// events, plays the right answer or a near miss, again after a second chance.
class Pupil {
public:
    struct Choice {
        Event event;
        std::uint8_t questionByte = 0;
        bool answers = false;  // the check that ends a right answer
    };

    Pupil(std::uint32_t seed, int patience) : random(seed), patience(patience) {}

    Choice Next(const Session &session)
    {
        const Tally &tally = session.Counts();
        const int kind = board::Question.Kind;
        const std::uint64_t chances = std::accumulate(tally.secondChance.begin(), tally.secondChance.end(), 0ull);
        if (tally.questions != questionsSeen || chances != chancesSeen) {
            questionsSeen = tally.questions;
            chancesSeen = chances;
            plan.clear();
            waiting = kind != 0 && Chance(0.5) ? Below(patience / 2 + 1) : -1;
        }
        if (kind == 0) {
            plan.clear();
            waiting = -1;
        }
        if (waiting == 0) {
            const std::vector<Event> answer = RightAnswer(session);
            plan.assign(answer.begin(), answer.end());
            exact = !Chance(0.4);
            if (!exact)
                Spoil();
            waiting = -1;
        }
        while (!plan.empty()) {
            const Event event = plan.front();
            plan.pop_front();
            if (exact || Allowed(event))
                return {event, 0, exact && plan.empty()};
        }
        const bool planning = waiting > 0;
        if (planning)
            --waiting;
        return Anything(kind, planning);
    }

private:
    // Turns the right answer into a near miss: one step left out, or one
    // more step taken, just before the check.
    void Spoil()
    {
        const int steps = static_cast<int>(plan.size()) - 1;
        if (steps > 1 && Chance(0.5)) {
            plan.erase(plan.begin() + 1 + Below(steps - 1));
            return;
        }
        static const Event extras[] = {{Action::ZeroLeft}, {Action::ZeroRight}, {Action::Cell, 0},
                                       {Action::Slot, 0},  {Action::DoubleClick, 0}};
        Event extra = extras[Below(5)];
        if (extra.action == Action::Cell)
            extra.index = 1 + Below(10);
        else if (extra.action != Action::ZeroLeft && extra.action != Action::ZeroRight)
            extra.index = 1 + Below(9);
        plan.insert(plan.end() - 1, extra);
    }

    Choice Anything(int kind, bool planning)
    {
        if (Chance(0.01))
            return {{Chance(0.75) ? Action::ModeAll : Action::ModeDigits}};
        if (kind == 0 && Chance(0.8))
            return {{Action::NewQuestion}, static_cast<std::uint8_t>(Below(256))};
        if (kind != 0 && !planning && Chance(1.0 / patience))
            return {{Action::Check}};
        std::vector<Event> events = AllowedEvents();
        std::erase_if(events, [](Event e) {
            return e.action == Action::ModeDigits || e.action == Action::ModeAll || e.action == Action::NewQuestion ||
                   e.action == Action::Check;
        });
        return {events[static_cast<std::size_t>(Below(static_cast<int>(events.size())))]};
    }

    int Below(int k) { return std::uniform_int_distribution<int>(0, k - 1)(random); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random); }

    std::mt19937_64 random;
    int patience;
    std::deque<Event> plan;
    bool exact = true;  // the plan is the right answer, not a near miss
    int waiting = -1;  // random events left before the right answer; -1: none planned
    std::uint64_t questionsSeen = 0, chancesSeen = 0;
};

std::string Counts(const std::array<std::uint64_t, 8> &byKind)
{
    std::string text;
    for (int kind = 1; kind <= 7; ++kind)
        text += (kind > 1 ? " " : "") + std::to_string(byKind[static_cast<std::size_t>(kind)]);
    return text;
}

std::filesystem::path Save(const std::vector<std::uint8_t> &input, const std::string &name)
{
    const std::filesystem::path path = std::filesystem::absolute(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(input.data()),
                                                static_cast<std::streamsize>(input.size()));
    return path;
}

// Plays the pupil until `done`; fails on the first broken rule.
Tally RunStorm(const std::string &name, std::uint32_t seed, int patience,
               const std::function<bool(const Tally &)> &done)
{
    Session session(seed);
    Pupil pupil(seed, patience);
    std::vector<std::uint8_t> input = SeedBytes(seed);
    std::deque<std::string> recent;
    const auto start = std::chrono::steady_clock::now();
    for (std::uint64_t number = 0; !done(session.Counts()); ++number) {
        const Pupil::Choice choice = pupil.Next(session);
        AppendEvent(input, choice.event, choice.questionByte);
        recent.push_back(Describe(choice.event));
        if (recent.size() > 16)
            recent.pop_front();
        std::string failure;
        if (!Allowed(choice.event))
            failure = "the right answer needs an event the window does not offer";
        else if (choice.answers && !BoardAnswers(board::Question.Kind))
            failure = "the right answer played through the window does not read right: " + Row() + " for " +
                      board::Controls.Label1.Text + " " + board::Question.NumberText;
        else
            failure = session.Play(choice.event, choice.questionByte);
        if (!failure.empty()) {
            std::string last;
            for (const std::string &event : recent)
                last += "\n    " + event;
            const auto saved = Save(input, name + "-" + std::to_string(seed) + ".input");
            ADD_FAILURE() << name << " seed " << seed << ", event " << number << " (" << recent.back()
                          << "): " << failure << "\n  last events:" << last << "\n  replay: VIRGULON_STORM_SEED="
                          << seed << ", or storm_fuzz " << saved.string();
            return session.Counts();
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const Tally &tally = session.Counts();
    std::cout << "[ " << name << " ] seed " << seed << ": " << tally.events << " events, " << tally.questions
              << " questions in " << took.count() << " s\n"
              << "[ " << name << " ] by kind 1..7: Bravo " << Counts(tally.bravo) << "; second chance "
              << Counts(tally.secondChance) << "; answer shown " << Counts(tally.shown) << "\n";
    if (const char *file = std::getenv("VIRGULON_STORM_SAVE"); file && *file)
        std::cout << "[ " << name << " ] saved " << Save(input, file).string() << "\n";
    return tally;
}

std::uint32_t StormSeed() { return static_cast<std::uint32_t>(Setting("VIRGULON_STORM_SEED", 20250611)); }

// A million events, about forty to a question.
TEST(Storm, EveryEventKeepsEveryRule)
{
    const std::uint64_t events = Setting("VIRGULON_STORM_EVENTS", 1'000'000);
    const Tally tally =
        RunStorm("storm", StormSeed(), 40, [events](const Tally &t) { return t.events >= events; });
    if (events >= 100'000 && !HasFailure())
        for (int kind = 1; kind <= 7; ++kind) {
            EXPECT_GT(tally.bravo[static_cast<std::size_t>(kind)], 0u) << "no right answer in kind " << kind;
            EXPECT_GT(tally.shown[static_cast<std::size_t>(kind)], 0u) << "no answer shown in kind " << kind;
        }
}

// A hundred thousand short questions: what a long session of a quick pupil
// does to the memory is LeakSanitizer's to judge in the sanitizer build.
TEST(Storm, HundredThousandQuestions)
{
    const std::uint64_t questions = Setting("VIRGULON_STORM_QUESTIONS", 100'000);
    const Tally tally = RunStorm("questions", StormSeed() + 1, 4, [questions](const Tally &t) {
        return t.questions >= questions && board::Question.Kind == 0;
    });
    EXPECT_GE(tally.questions, questions);
}

// The committed fuzz corpus and every input that once broke a rule.
TEST(Storm, SavedInputsKeepEveryRule)
{
    const std::filesystem::path folder = STORM_INPUTS;
    ASSERT_TRUE(std::filesystem::is_directory(folder / "corpus"));
    for (const char *kind : {"corpus", "regressions"}) {
        if (!std::filesystem::is_directory(folder / kind))
            continue;
        for (const auto &entry : std::filesystem::directory_iterator(folder / kind)) {
            std::ifstream file(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> input{std::istreambuf_iterator<char>(file), {}};
            const std::string failure = RunInput(input.data(), input.size());
            EXPECT_TRUE(failure.empty()) << entry.path().string() << ": " << failure;
        }
    }
}

}  // namespace
