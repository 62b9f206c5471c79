// Kind 4: the drawn numbers and their marks, and whole questions.
#include <gtest/gtest.h>

#include <algorithm>

#include "Game.h"
#include "Oracle.h"
#include "board/Board.h"
#include "flow/Flow.h"

using namespace board;
using namespace testing_support;

namespace {

using ZeroQuestions = Game;

TEST_F(ZeroQuestions, DrawnNumbersMarkExactlyTheSuperfluousZeros)
{
    flow::RadioButton1Click();
    int questions = 0;
    // A fresh game and its own seed for each round, so a number that fails is drawn again from the
    // seed in its trace alone.
    for (std::uint32_t seed = 1; seed <= 8000; ++seed) {
        ResetGame();
        SeedRandom(seed);
        flow::Button1Click();
        if (Question.Kind != QuestionKind::Zeros)
            continue;
        ++questions;
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + Row());
        const int n = Question.DigitCount, p = Question.Position;
        int zeros = 0;
        for (int i = 1; i <= n; ++i)
            zeros += Board.Cells[i].Text == " 0";
        EXPECT_EQ(zeros, oracle::ZerosInZeroQuestion(n));
        // Slot p stands after cell p, which leaves p digits before the comma and n - p after it:
        // at least two on each side.
        EXPECT_GE(p, 2);
        EXPECT_LE(p, n - 2);
        for (int k = 1; k <= 9; ++k)
            EXPECT_EQ(Board.Separators[k], k == p ? "," : "");
        // Comparing Tag with the oracle's list cell by cell catches both a superfluous zero left
        // unmarked and a mark on a digit that must stay.
        const std::vector<int> superfluous = oracle::SuperfluousZeros(Board).cells;
        for (int i = 1; i <= n; ++i) {
            const bool marked = std::find(superfluous.begin(), superfluous.end(), i) != superfluous.end();
            EXPECT_EQ(Board.Cells[i].Tag, marked) << "cell " << i;
        }
        EXPECT_TRUE(Controls.Button5.Visible);
        EXPECT_EQ(Controls.Label1.Text, "Supprimez les zéros superflus et la virgule si besoin.");
    }
    // Other kinds are skipped above, so without this floor the test would pass even if hardly any
    // kind 4 question were drawn.
    EXPECT_GT(questions, 1500);
}

// In `number` the bar is the comma and takes no cell: in "0 7 2 | 3 0 0" the last two zeros are
// cells 5 and 6. In `answer` each "_" is a hidden or unused cell, ten cells in all.
struct ZeroCase {
    const char *number;
    std::vector<int> superfluous;  // cells a right answer hides
    bool commaGoes;
    const char *answer;  // the row of the right answer
};

class ZeroQuestion : public Game, public ::testing::WithParamInterface<ZeroCase> {
protected:
    void Start()
    {
        ScriptZeroQuestion(GetParam().number);
        NewScriptedQuestion();
        start = Row();
    }
    // Clicks the listed cells, then the comma's slot if it must go, with the click before the
    // double-click as Session::Play does. It expects the board as the question shows it.
    void AnswerRight()
    {
        for (int cell : GetParam().superfluous)
            flow::Edit1Click(cell);
        if (GetParam().commaGoes) {
            flow::Label2Click(Question.Position);
            flow::Label2DblClick(Question.Position);
        }
    }
    std::string start;
};

TEST_P(ZeroQuestion, RightAnswerIsCongratulated)
{
    Start();
    AnswerRight();
    EXPECT_EQ(Row(), GetParam().answer);
    EXPECT_TRUE(oracle::BoardIsRight());
    flow::Button2Click();
    EXPECT_EQ(messages, std::vector<std::string>{Bravo});
    EXPECT_EQ(Question.Kind, QuestionKind::None);
}

TEST_P(ZeroQuestion, HidingADigitIsWrongAndRetablirBringsItBack)
{
    Start();
    AnswerRight();
    // The first digit other than 0 that the right answer keeps: cell 2 in "0 7 2 | 3 0 0", cell 3
    // in "0 0 | 7 4". Hiding it makes any answer wrong.
    int digit = 1;
    while (Board.Cells[digit].Text == " 0" || !Board.Cells[digit].Visible)
        ++digit;
    flow::Edit1Click(digit);
    // Empties the comma's slot even where the answer keeps it, so Rétablir has both a digit and a
    // comma to bring back.
    flow::Label2DblClick(Question.Position);
    flow::Button5Click();
    EXPECT_EQ(Row(), start) << "Rétablir shows every digit and the comma again";
    AnswerRight();
    flow::Edit1Click(digit);
    flow::Button2Click();
    EXPECT_EQ(messages, std::vector<std::string>{SecondChance});
    EXPECT_EQ(Row(), start) << "the second chance starts from the question";
    flow::Edit1Click(digit);
    flow::Button2Click();
    EXPECT_EQ(messages.back(), AnswerShown);
    EXPECT_EQ(Row(), GetParam().answer);
    EXPECT_EQ(Question.Kind, QuestionKind::None);
}

TEST_P(ZeroQuestion, TheCommaMustGoExactlyWhenEveryDecimalIsSuperfluous)
{
    Start();
    // The right zeros hidden, and the comma in the wrong state: kept when it
    // must go, removed when a decimal remains.
    for (int cell : GetParam().superfluous)
        flow::Edit1Click(cell);
    // Where the comma must go, nothing is done here and it simply stays.
    if (!GetParam().commaGoes) {
        flow::Label2Click(Question.Position);
        flow::Label2DblClick(Question.Position);
    }
    EXPECT_FALSE(oracle::BoardIsRight());
    flow::Button2Click();
    EXPECT_EQ(messages, std::vector<std::string>{SecondChance});
}

// "072_300": the number's digits, "_" for its comma.
std::string ZeroCaseName(const ::testing::TestParamInfo<ZeroCase> &info)
{
    // GoogleTest takes letters, digits and underscores in a case name, so the spaces are dropped
    // and the bar replaced: "5 8 | 0 0" gives "58_00".
    std::string name;
    for (char c : std::string(info.param.number))
        if (c != ' ')
            name += c == '|' ? '_' : c;
    return name;
}

// In "0 0 | 7 4" the units zero stays, in "0 0 4 3 | 0 2 0 5 1 0" the inner zeros of cells 5 and 7
// stay, and "3 0 0 | 1 0 4" is already right as it is shown.
INSTANTIATE_TEST_SUITE_P(Kind4, ZeroQuestion,
                         ::testing::Values(ZeroCase{"0 7 2 | 3 0 0", {1, 5, 6}, false, "_ 7 2 | 3 _ _ _ _ _ _"},
                                           ZeroCase{"5 8 | 0 0", {3, 4}, true, "5 8 _ _ _ _ _ _ _ _"},
                                           ZeroCase{"0 0 | 7 4", {1}, false, "_ 0 | 7 4 _ _ _ _ _ _"},
                                           ZeroCase{
                                               "0 0 4 3 | 0 2 0 5 1 0", {1, 2, 10}, false, "_ _ 4 3 | 0 2 0 5 1 _"},
                                           ZeroCase{"3 0 0 | 1 0 4", {}, false, "3 0 0 | 1 0 4 _ _ _ _"}),
                         ZeroCaseName);

// The 7 in cell 2 is no superfluous zero, yet the click hides it like the 0 in cell 5: the judging
// is left to the check.
TEST_F(ZeroQuestions, CellClickHidesAnyDigitAndKeepsItsMark)
{
    ScriptZeroQuestion("0 7 2 | 3 0 0");
    NewScriptedQuestion();
    const std::string tags = Tags();
    flow::Edit1Click(2);
    flow::Edit1Click(5);
    EXPECT_EQ(Row(), "0 _ 2 | 3 _ 0 _ _ _ _");
    EXPECT_EQ(Tags(), tags);
}

}  // namespace
