// Kinds 1 to 3: the drawn numbers over many seeds, and whole questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "Game.h"
#include "Oracle.h"
#include "board/Board.h"
#include "flow/Flow.h"

using namespace board;
using namespace testing_support;

namespace {

using DigitQuestions = Game;

// Compares whole texts, so it relies on cells holding a space and then the digit. Only the first n
// cells count.
int CountDigit(int n, const std::string &digit)
{
    int count = 0;
    for (int i = 1; i <= n; ++i)
        count += Board.Cells[i].Text == " " + digit;
    return count;
}

// Plays the opening of a question for 20000 seeds, checks each number of kinds 1 to 3 against the
// rules of the draw, and records which places came up for each n and p. The last part then proves
// that the ranges are not only kept but fully used.
TEST_F(DigitQuestions, DrawnDigitQuestionsKeepTheirRules)
{
    std::map<std::pair<int, int>, std::set<int>> placesSeen;  // (n, p) -> places
    int questions = 0;
    for (std::uint32_t seed = 1; seed <= 20000; ++seed) {
        // Resetting before seeding makes each seed stand alone, so a failure can be repeated from
        // the seed in the trace.
        ResetGame();
        SeedRandom(seed);
        flow::Button1Click();
        const QuestionKind kind = Question.Kind;
        if (kind != QuestionKind::Comma && kind != QuestionKind::Name && kind != QuestionKind::Digit)
            continue;
        ++questions;
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + KindText(kind) + ": " + Row());
        const int n = Question.DigitCount, p = Question.Position, place = Question.Place;
        ASSERT_GE(n, 4);
        ASSERT_LE(n, 10);
        for (int i = 1; i <= 10; ++i) {
            ASSERT_EQ(Board.Cells[i].Visible, i <= n);
            if (i <= n) {
                // The size is asserted first because the next line reads the second character.
                ASSERT_EQ(Board.Cells[i].Text.size(), 2u);
                ASSERT_EQ(Board.Digits[i], Board.Cells[i].Text[1] - '0');
            }
        }
        EXPECT_NE(Board.Cells[1].Text, " 0");
        EXPECT_NE(Board.Cells[n].Text, " 0");
        EXPECT_GE(p, 2);
        EXPECT_LE(p, n - 2);
        EXPECT_EQ(Board.Cells[p].Text, " " + Question.TargetDigit);
        // Kinds 1 and 2 name the digit in their prompt, so it must occur once; kind 3 names only
        // the place and may repeat it.
        if (kind != QuestionKind::Digit) {
            EXPECT_EQ(CountDigit(n, Question.TargetDigit), 1);
        }
        // These bounds follow from a slot p + place - 4 within 1..n-1 and from the seven place
        // names. For n = 6 and p = 3 they give 2..6.
        EXPECT_GE(place, std::max(1, 5 - p));
        EXPECT_LE(place, std::min(7, n + 3 - p));
        const int slot = p + place - 4;
        EXPECT_GE(slot, 1);
        EXPECT_LE(slot, n - 1) << "the comma lies between two digits";
        // In kind 1 the comma is what the pupil must place, so no slot may hold one yet; in kinds
        // 2 and 3 only the answer slot does.
        for (int k = 1; k <= 9; ++k)
            EXPECT_EQ(Board.Separators[k], kind != QuestionKind::Comma && k == slot ? "," : "");
        placesSeen[{n, p}].insert(place);
    }
    // Guards against a loop that skips nearly every seed and so passes without checking much.
    EXPECT_GT(questions, 10000);
    for (const auto &[np, places] : placesSeen) {
        const auto [n, p] = np;
        for (int place = std::max(1, 5 - p); place <= std::min(7, n + 3 - p); ++place)
            EXPECT_TRUE(places.count(place)) << "n=" << n << " p=" << p << " never asked place " << place;
    }
    // n allows n - 3 positions, so the pairs number 1 + 2 + ... + 7 = 28.
    EXPECT_EQ(placesSeen.size(), 28u) << "every n from 4 to 10 with every p from 2 to n-2";
}

TEST_F(DigitQuestions, KindThreeMayRepeatTheTargetDigit)
{
    bool repeated = false;
    // One example is enough, so the search stops at the first seed whose kind 3 number holds the
    // target digit twice.
    for (std::uint32_t seed = 1; seed <= 5000 && !repeated; ++seed) {
        ResetGame();
        SeedRandom(seed);
        flow::Button1Click();
        repeated = Question.Kind == QuestionKind::Digit && CountDigit(Question.DigitCount, Question.TargetDigit) > 1;
    }
    EXPECT_TRUE(repeated);
}

TEST_F(DigitQuestions, TargetZeroKeepsEveryOtherDigitNonZero)
{
    ScriptDigitQuestion(QuestionKind::Comma, "5 2 0 3 8 6", 3, 4);
    NewScriptedQuestion();
    EXPECT_EQ(Row(), "5 2 0 3 8 6 _ _ _ _");
    EXPECT_EQ(Controls.Label1.Text, "Placez la virgule de façon à ce que le chiffre 0 soit le chiffre des unités.");
    // Unscripted, a drawn 0 would be drawn again.
    for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
        ResetGame();
        SeedRandom(seed);
        flow::Button1Click();
        // Kind 3 is left out because its other digits may be 0 as well.
        const bool onePlace = Question.Kind == QuestionKind::Comma || Question.Kind == QuestionKind::Name;
        if (onePlace && Question.TargetDigit == "0") {
            ASSERT_EQ(CountDigit(Question.DigitCount, "0"), 1) << Row();
        }
    }
}

// One question of each kind, on the number 5 2 7 3 8 6 with the target 7 in
// cell 3 asked as the tens digit: the comma belongs in slot 4.
struct DigitCase {
    QuestionKind kind;
    const char *prompt;
    // Stored as functions because the table is built before the question exists; they must act on
    // the board only when a test calls them.
    std::function<void()> answerRight, answerWrong;
    std::function<void()> expectAnswerShown;
    std::vector<std::string> answerMessages;  // after "Non, voici la réponse..."
};

const int dizaines = 3;  // item index of "dizaines"

// The right answers follow from the target in cell 3 and place 5: slot 3 + 5 - 4 = 4, list item 3,
// and cell 3. Only kind 2 gives its answer in a further message; the other two show it on the
// board.
std::vector<DigitCase> DigitCases()
{
    return {
        {QuestionKind::Comma,
         "Placez la virgule de façon à ce que le chiffre 7 soit le chiffre des dizaines.",
         [] { flow::Label2Click(4); },
         [] { flow::Label2Click(2); },
         [] { EXPECT_EQ(Row(), "5 2 7 3 | 8 6 _ _ _ _"); },
         {}},
        {QuestionKind::Name,
         "Dans le nombre suivant, le chiffre 7 est le chiffre des...",
         [] { flow::RadioGroup1Click(dizaines); },
         [] { flow::RadioGroup1Click(0); },
         [] { EXPECT_EQ(Row(), "5 2 7 3 | 8 6 _ _ _ _"); },
         {NameAnswer(7, "dizaines")}},
        {QuestionKind::Digit,
         "Dans le nombre suivant, indiquez le chiffre des dizaines :",
         [] { flow::Edit1Click(3); },
         [] { flow::Edit1Click(2); },
         [] {
             // Checks all ten cells, so the red left on cell 2 by the wrong click must be gone.
             for (int i = 1; i <= 10; ++i)
                 EXPECT_EQ(Board.Cells[i].Colour, i == 3 ? CellColour::Red : CellColour::Window) << i;
         },
         {}},
    };
}

class DigitQuestion : public Game, public ::testing::WithParamInterface<int> {
protected:
    DigitCase c = DigitCases()[static_cast<std::size_t>(GetParam())];
    // A failed ASSERT leaves only this helper, not the calling test, which then carries on.
    void Start()
    {
        ScriptDigitQuestion(c.kind, "5 2 7 3 8 6", 3, 5);
        NewScriptedQuestion();
        ASSERT_EQ(Question.Kind, c.kind);
        EXPECT_EQ(Controls.Label1.Text, c.prompt);
        EXPECT_FALSE(Controls.Button1.Visible);
        EXPECT_TRUE(Controls.Button2.Visible);
    }
    void ExpectBetweenQuestions()
    {
        EXPECT_EQ(Question.Kind, QuestionKind::None);
        EXPECT_TRUE(Controls.Button1.Visible);
        EXPECT_FALSE(Controls.Button2.Visible);
        EXPECT_FALSE(Controls.help.Visible);
    }
};

TEST_P(DigitQuestion, RightAnswerIsCongratulated)
{
    Start();
    c.answerRight();
    flow::Button2Click();
    EXPECT_EQ(messages, std::vector<std::string>{Bravo});
    ExpectBetweenQuestions();
}

// Checks the same wrong answer twice: the first time it must stay untouched, the second time the
// right one replaces it and the question ends.
TEST_P(DigitQuestion, SecondChanceKeepsTheAnswerThenTheAnswerIsShown)
{
    Start();
    c.answerWrong();
    // Each kind keeps its answer elsewhere: kind 1 in the row's comma, kind 2 in the chosen item,
    // kind 3 in the colour of cell 2, which the wrong click paints. Comparing all three lets one
    // test serve every kind.
    const std::string row = Row();
    const auto selection = Controls.RadioGroup1.ItemIndex;
    const auto red = Board.Cells[2].Colour;
    flow::Button2Click();
    EXPECT_EQ(messages, std::vector<std::string>{SecondChance});
    EXPECT_EQ(Question.Kind, c.kind) << "the question goes on";
    EXPECT_FALSE(Question.SecondChance);
    EXPECT_EQ(Row(), row) << "the pupil's answer stays on the board";
    EXPECT_EQ(Controls.RadioGroup1.ItemIndex, selection);
    EXPECT_EQ(Board.Cells[2].Colour, red);

    flow::Button2Click();
    // The messages pile up over both checks, so the list starts with the one from the first.
    std::vector<std::string> expected{SecondChance, AnswerShown};
    expected.insert(expected.end(), c.answerMessages.begin(), c.answerMessages.end());
    EXPECT_EQ(messages, expected);
    c.expectAnswerShown();
    ExpectBetweenQuestions();
}

TEST_P(DigitQuestion, SecondChanceCanBeWon)
{
    Start();
    c.answerWrong();
    flow::Button2Click();
    // The right answer is given on top of the wrong one, so the new click has to replace the old
    // comma, choice or red cell.
    c.answerRight();
    flow::Button2Click();
    EXPECT_EQ(messages.back(), Bravo);
    ExpectBetweenQuestions();
}

// The parameters are indices into DigitCases(), so a case added to that table runs only if its
// index is added here too.
INSTANTIATE_TEST_SUITE_P(Kinds, DigitQuestion, ::testing::Values(0, 1, 2), [](const auto &info) {
    const QuestionKind kind = DigitCases()[static_cast<std::size_t>(info.param)].kind;
    return "Kind" + std::to_string(KindNumber(kind));
});

TEST_F(DigitQuestions, NameQuestionWithNoNameChosenIsWrong)
{
    ScriptDigitQuestion(QuestionKind::Name, "5 2 7 3 8 6", 3, 5);
    NewScriptedQuestion();
    EXPECT_TRUE(Controls.RadioGroup1.Visible);
    EXPECT_TRUE(Controls.RadioGroup1.Enabled);
    EXPECT_EQ(Controls.RadioGroup1.ItemIndex, -1);
    // CheckNameAnswer returns false for index -1, so checking without a choice uses up the first
    // chance like any wrong answer.
    flow::Button2Click();
    EXPECT_EQ(messages, std::vector<std::string>{SecondChance});
}

TEST_F(DigitQuestions, NameListStaysGreyedAfterTheQuestionUntilTheNext)
{
    ScriptDigitQuestion(QuestionKind::Name, "5 2 7 3 8 6", 3, 5);
    NewScriptedQuestion();
    flow::RadioGroup1Click(dizaines);
    flow::Button2Click();
    EXPECT_TRUE(Controls.RadioGroup1.Visible);
    EXPECT_FALSE(Controls.RadioGroup1.Enabled);
    EXPECT_EQ(Controls.RadioGroup1.ItemIndex, dizaines);
    flow::RadioGroup1Click(0);
    EXPECT_EQ(Controls.RadioGroup1.ItemIndex, dizaines) << "a greyed list takes no choice";

    // A question of another kind follows, as kind 2 would show the list again; ClearBoard hides it
    // and drops the old choice.
    ScriptDigitQuestion(QuestionKind::Comma, "5 2 7 3 8 6", 3, 5);
    NewScriptedQuestion();
    EXPECT_FALSE(Controls.RadioGroup1.Visible);
    EXPECT_EQ(Controls.RadioGroup1.ItemIndex, -1);
}

TEST_F(DigitQuestions, PlaceNamesMatchTheListExactly)
{
    // Every place, asked in kind 2, is answered right by the list item of the same name.
    for (int place = 1; place <= 7; ++place) {
        const std::string name = oracle::PlaceAt(place - 4);
        // The target in cell 5 of ten digits has room for every place: places 1..7 put the comma
        // in slots 2..8.
        ScriptDigitQuestion(QuestionKind::Name, "5 2 4 7 3 8 6 9 1 2", 5, place);
        NewScriptedQuestion();
        EXPECT_EQ(Question.PlaceName, name);
        const auto &items = Controls.RadioGroup1.Items;
        // The item is looked up by its text because CheckNameAnswer compares texts: a spelling
        // that differs between PlaceNames and the list would make the right choice count as wrong.
        const auto item = std::find(items.begin(), items.end(), Question.PlaceName) - items.begin();
        flow::RadioGroup1Click(static_cast<int>(item));
        flow::Button2Click();
        EXPECT_EQ(messages.back(), Bravo) << name;
    }
}

}  // namespace
