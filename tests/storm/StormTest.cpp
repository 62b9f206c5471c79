// Storms of seeded events from a pupil who does anything the window offers,
// and half the time answers the question right on purpose. Every rule of the
// Session is checked after every event. A failure prints the seed and the
// event's number, and saves the storm as a fuzz input that replays it.
//
// VIRGULON_STORM_SEED, VIRGULON_STORM_EVENTS and VIRGULON_STORM_QUESTIONS
// change the seed and the sizes; VIRGULON_STORM_SAVE names a file to save
// the storm's input to even when it passes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include "Environment.h"
#include "Kinds.h"
#include "Oracle.h"
#include "Pupil.h"
#include "Rows.h"
#include "board/Board.h"

using namespace storm;

namespace {

using testing_support::FromEnvironment;

std::uint64_t Of(const std::array<std::uint64_t, 8> &byKind, board::QuestionKind kind)
{
    return byKind[static_cast<std::size_t>(board::KindNumber(kind))];
}

std::string Counts(const std::array<std::uint64_t, 8> &byKind)
{
    std::string text;
    for (board::QuestionKind kind : board::QuestionKinds)
        text += (text.empty() ? "" : " ") + std::to_string(Of(byKind, kind));
    return text;
}

std::filesystem::path Save(const std::vector<std::uint8_t> &input, const std::string &name)
{
    const std::filesystem::path path = std::filesystem::absolute(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(input.data()), static_cast<std::streamsize>(input.size()));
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
        else if (choice.answers && !oracle::Answers(board::Question.Kind))
            failure = "the right answer played through the window does not read right: " + testing_support::Row() +
                      " for " + board::Controls.Label1.Text + " " + board::Question.NumberText;
        else
            failure = session.Play(choice.event, choice.questionByte);
        if (!failure.empty()) {
            std::string last;
            for (const std::string &event : recent)
                last += "\n    " + event;
            const auto saved = Save(input, name + "-" + std::to_string(seed) + ".input");
            ADD_FAILURE() << name << " seed " << seed << ", event " << number << " (" << recent.back()
                          << "): " << failure << "\n  last events:" << last
                          << "\n  replay: VIRGULON_STORM_SEED=" << seed << ", or storm_fuzz " << saved.string();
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

std::uint32_t StormSeed() { return static_cast<std::uint32_t>(FromEnvironment("VIRGULON_STORM_SEED", 20250611)); }

// A million events, about forty to a question.
TEST(Storm, EveryEventKeepsEveryRule)
{
    const std::uint64_t events = FromEnvironment("VIRGULON_STORM_EVENTS", 1'000'000);
    const Tally tally = RunStorm("storm", StormSeed(), 40, [events](const Tally &t) { return t.events >= events; });
    if (events >= 100'000 && !HasFailure())
        for (board::QuestionKind kind : board::QuestionKinds) {
            EXPECT_GT(Of(tally.bravo, kind), 0u) << "no right answer in " << kind;
            EXPECT_GT(Of(tally.shown, kind), 0u) << "no answer shown in " << kind;
        }
}

// A hundred thousand short questions: what a long session of a quick pupil
// does to the memory is LeakSanitizer's to judge in the sanitizer build.
TEST(Storm, HundredThousandQuestions)
{
    const std::uint64_t questions = FromEnvironment("VIRGULON_STORM_QUESTIONS", 100'000);
    const Tally tally = RunStorm("questions", StormSeed() + 1, 4, [questions](const Tally &t) {
        return t.questions >= questions && board::Question.Kind == board::QuestionKind::None;
    });
    // Every question set up ended, with "Bravo !" or with its answer shown.
    std::uint64_t ended = 0;
    for (board::QuestionKind kind : board::QuestionKinds)
        ended += Of(tally.bravo, kind) + Of(tally.shown, kind);
    if (!HasFailure()) {
        EXPECT_EQ(ended, tally.questions) << "questions that ended with no verdict, or with two";
    }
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
