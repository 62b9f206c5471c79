// Kinds 5 to 7: the drawn operands, the pupil's editing, and the judging of
// the examples that matter, each also read by the independent oracle.
#include <gtest/gtest.h>

#include <sstream>

#include "Game.h"
#include "Oracle.h"
#include "board/Board.h"
#include "flow/Flow.h"

using namespace board;
using namespace testing_support;

namespace {

using OperationQuestions = Game;

// Pupil's actions: "L"/"R" add a zero on the left/right, "c3" clicks slot 3,
// "d3" double-clicks it, "x6" clicks cell 6, "B" presses "Rétablir".
void Play(const std::string &actions)
{
    // Actions are split at blanks and played in order on the current board, so successive calls
    // add up. An empty string plays nothing.
    std::istringstream in(actions);
    for (std::string a; in >> a;) {
        // "L", "R" and "B" carry no number and get index 0, which their cases do not use.
        const int index = a.size() > 1 ? std::stoi(a.substr(1)) : 0;
        switch (a[0]) {
        case 'L': flow::Button6Click(); break;
        case 'R': flow::Button7Click(); break;
        case 'c': flow::Label2Click(index); break;
        case 'd': flow::Label2Click(index), flow::Label2DblClick(index); break;
        case 'x': flow::Edit1Click(index); break;
        case 'B': flow::Button5Click(); break;
        // FAIL returns from Play alone, so the calling test goes on with the failure recorded.
        default: FAIL() << "unknown action " << a;
        }
    }
}

TEST_F(OperationQuestions, DrawnOperandsKeepTheirRules)
{
    flow::RadioButton2Click();
    int questions = 0;
    // One seed gives one question in a fresh game, so a failing seed from the trace can be
    // replayed without the ones before it.
    for (std::uint32_t seed = 1; seed <= 8000; ++seed) {
        ResetGame();
        SeedRandom(seed);
        flow::RadioButton2Click();
        flow::Button1Click();
        const QuestionKind kind = Question.Kind;
        // The mode also draws kinds 1 to 4, which have other rules and are skipped here.
        if (kind != QuestionKind::Multiply && kind != QuestionKind::MultiplyDecimal && kind != QuestionKind::Divide)
            continue;
        ++questions;
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + Question.NumberText);
        // The m digits fill cells 4 to m + 3, and p is the cell of the units digit. For 3,52 m is
        // 3 and p is 4, with the comma in slot 4; for 350 p is 6, the last digit, and there is no
        // comma.
        const int m = Question.DigitCount, p = Question.Position, e = Question.Exponent;
        // The ranges are fatal checks because m and p serve below as cell and slot numbers.
        ASSERT_GE(m, 2);
        ASSERT_LE(m, 4);
        ASSERT_GE(p, 4);
        ASSERT_LE(p, m + 3);
        ASSERT_GE(e, 1);
        ASSERT_LE(e, 3);
        EXPECT_EQ(Question.PowerOfTen, e == 1 ? 10 : e == 2 ? 100 : 1000);
        // A cell's text is a blank followed by its digit, so zero reads " 0".
        EXPECT_NE(Board.Cells[4].Text, " 0");
        // A whole operand may end in zero, as 350 does, so the rule holds only when a comma stands
        // before the last digit.
        if (p < m + 3) {
            EXPECT_NE(Board.Cells[m + 3].Text, " 0") << "an operand with decimals does not end with 0";
        }
        // Visibility and Tag must agree: 0 for the operand's cells and 1 for the hidden ones
        // around it.
        for (int i = 1; i <= 10; ++i) {
            const bool operand = i >= 4 && i <= m + 3;
            EXPECT_EQ(Board.Cells[i].Visible, operand);
            EXPECT_EQ(Board.Cells[i].Tag, operand ? 0 : 1);
        }
        // All nine slots are checked, so a comma left in another slot fails too. When p is m + 3,
        // all of them must be empty.
        for (int k = 1; k <= 9; ++k)
            EXPECT_EQ(Board.Separators[k], k == p && p < m + 3 ? "," : "");
        const std::string reading = *oracle::ReadBoard();
        // Kind 6 multiplies by a decimal factor: with e = 2, Written("1", 2) gives "0,01" and the
        // line reads like "3,52 x 0,01 =".
        const std::string factor =
            kind == QuestionKind::MultiplyDecimal ? oracle::Written("1", e) : std::to_string(Question.PowerOfTen);
        EXPECT_EQ(Question.NumberText, reading + (kind == QuestionKind::Divide ? " : " : " x ") + factor + " =");
        EXPECT_EQ(Controls.Label1.Text, OperationPrompt(ParseOperationLine(Question.NumberText)));
        EXPECT_TRUE(Controls.Button5.Visible && Controls.Button6.Visible && Controls.Button7.Visible);
        EXPECT_EQ(Controls.Label11.Text, "") << "the operation line waits for the answer";
    }
    // Without this count the test would pass even if the loop skipped every seed. Seven equally
    // likely kinds would give about 8000 * 3 / 7, or 3428 operations.
    EXPECT_GT(questions, 3000);
}

TEST_F(OperationQuestions, DroppedZerosStopAtTheFirstOtherDigitOrAfterE)
{
    struct Case {
        QuestionKind kind;
        const char *operand;
        int e, dropped;
    };
    // Zeros are counted from the operand's right end, up to e of them: 3000 gives 1 for e = 1 and
    // 3 for e = 3, while 300 runs into the 3 after two. 30,5 and 305 end in 5 and give 0, and a
    // multiplication by 10, 100 or 1000 drops none.
    const Case cases[] = {{QuestionKind::Divide, "350", 2, 1},  {QuestionKind::MultiplyDecimal, "350", 2, 1},
                          {QuestionKind::Divide, "300", 3, 2},  {QuestionKind::Divide, "3000", 1, 1},
                          {QuestionKind::Divide, "3000", 3, 3}, {QuestionKind::Multiply, "3500", 2, 0},
                          {QuestionKind::Divide, "30,5", 3, 0}, {QuestionKind::MultiplyDecimal, "305", 3, 0}};
    for (const Case &c : cases) {
        // The last question is still open, and the reset clears it so that the next one can start.
        ResetGame();
        ScriptOperationQuestion(c.kind, c.operand, c.e);
        NewScriptedQuestion();
        EXPECT_EQ(Question.DroppedZeros, c.dropped) << c.operand << " " << c.kind << " e " << c.e;
    }
}

TEST_F(OperationQuestions, PromptAndOperationLine)
{
    // The units digit of 35,07 is the 5 in cell 5, so the comma goes into slot 5. The zero after
    // it is part of the operand.
    ScriptOperationQuestion(QuestionKind::Divide, "35,07", 2);
    NewScriptedQuestion();
    EXPECT_EQ(Controls.Label1.Text, "Donnez le résultat de la division de ce nombre par 100.");
    EXPECT_EQ(Question.NumberText, "35,07 : 100 =");
    EXPECT_EQ(Row(), "_ _ _ 3 5 | 0 7 _ _ _");
}

TEST_F(OperationQuestions, AddedZerosFillOutwardsThreeAtMostOnEachSide)
{
    ScriptOperationQuestion(QuestionKind::Multiply, "3,52", 1);
    NewScriptedQuestion();
    // The steps build on each other, each starting from the row before it. On the left, zeros go
    // into cells 3, 2, 1; on the right of 3,52 into cells 7, 8, 9, so the fourth "R" leaves cell
    // 10 hidden.
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"L", "_ _ 0 3 | 5 2 _ _ _ _"},       {"L L", "0 0 0 3 | 5 2 _ _ _ _"},
        {"L", "0 0 0 3 | 5 2 _ _ _ _"},  // a fourth press does nothing
        {"R R R R", "0 0 0 3 | 5 2 0 0 0 _"}, {"B", "_ _ _ 3 | 5 2 _ _ _ _"},
        {"R", "_ _ _ 3 | 5 2 0 _ _ _"},
    };
    for (const auto &[actions, row] : steps) {
        Play(actions);
        EXPECT_EQ(Row(), row) << "after " << actions;
    }
    // The counts cover the presses since "Rétablir", which cleared the earlier ones.
    EXPECT_EQ(Question.ZerosLeft, 0);
    EXPECT_EQ(Question.ZerosRight, 1);
}

TEST_F(OperationQuestions, ARemovedZeroStillUsesItsPress)
{
    ScriptOperationQuestion(QuestionKind::Multiply, "3,5", 1);  // q = 5: zeros after cell 5 may go
    NewScriptedQuestion();
    // The zero goes into cell 6 and is taken away at once, but the press still counts.
    Play("R x6");
    EXPECT_EQ(Row(), "_ _ _ 3 | 5 _ _ _ _ _");
    // The place depends on the number of presses, not on the first hidden cell: the second press
    // fills cell 7 although cell 6 is free.
    Play("R");
    EXPECT_EQ(Row(), "_ _ _ 3 | 5 _ 0 _ _ _") << "the next zero leaves an empty place";
    // The first of these is the third press and fills cell 8; the other is over the limit and does
    // nothing.
    Play("R R");
    EXPECT_EQ(Row(), "_ _ _ 3 | 5 _ 0 0 _ _") << "three presses in all";
}

// Each case plays its actions on a newly set-up operand and compares the whole row.
struct RemovalCase {
    QuestionKind kind;
    const char *operand;
    int e;
    const char *actions;
    const char *row;  // after the actions
};

TEST_F(OperationQuestions, OnlyZerosBeyondTheResultsUnitsDigitCanBeRemoved)
{
    // The result's units digit lies e cells from the operand's: to the left for kinds 6 and 7, to
    // the right for kind 5. For 3,5 x 100 that is cell 4 + 2 = 6, so the zero in cell 6 stays and
    // the one in cell 7 may go.
    const std::vector<RemovalCase> cases = {
        // 4,5 : 100 = 0,045: the zero in cell 2 is the units digit and stays; one in cell 1 goes.
        {QuestionKind::Divide, "4,5", 2, "L L x2 x3", "_ 0 0 4 | 5 _ _ _ _ _"},
        {QuestionKind::Divide, "4,5", 2, "L L L x1", "_ 0 0 4 | 5 _ _ _ _ _"},
        {QuestionKind::MultiplyDecimal, "4,5", 2, "L L L x2", "0 0 0 4 | 5 _ _ _ _ _"},
        // A middle zero never goes, in any kind.
        {QuestionKind::Multiply, "305", 1, "x5", "_ _ _ 3 0 5 _ _ _ _"},
        {QuestionKind::MultiplyDecimal, "305", 2, "x5", "_ _ _ 3 0 5 _ _ _ _"},
        {QuestionKind::Divide, "305", 3, "L x5", "_ _ 0 3 0 5 _ _ _ _"},
        // Nor a non-zero digit, nor a zero with a digit beyond it.
        {QuestionKind::Divide, "350", 1, "x4 x5", "_ _ _ 3 5 0 _ _ _ _"},
        {QuestionKind::Divide, "300", 1, "x5", "_ _ _ 3 0 0 _ _ _ _"},
        {QuestionKind::Divide, "300", 1, "x6 x5", "_ _ _ 3 0 _ _ _ _ _"},
        // Kind 5 removes zeros after the result's units digit only.
        {QuestionKind::Multiply, "3,5", 2, "R R x6", "_ _ _ 3 | 5 0 0 _ _ _"},
        {QuestionKind::Multiply, "3,5", 2, "R R x7", "_ _ _ 3 | 5 0 _ _ _ _"},
    };
    for (const RemovalCase &c : cases) {
        // Each case leaves its question open, so the next one needs a fresh game to start.
        ResetGame();
        ScriptOperationQuestion(c.kind, c.operand, c.e);
        NewScriptedQuestion();
        Play(c.actions);
        EXPECT_EQ(Row(), c.row) << c.operand << " " << c.kind << " e " << c.e << ": " << c.actions;
    }
}

TEST_F(OperationQuestions, RetablirAndTheSecondChanceBringBackExactlyTheOperand)
{
    ScriptOperationQuestion(QuestionKind::Divide, "30,5", 3);
    NewScriptedQuestion();
    // The tags are kept along with the row, because a cell can look right and still have the wrong
    // Tag.
    const std::string start = Row(), tags = Tags();
    // Zeros are added on both sides, some are removed again and the comma is moved, so the restore
    // has to undo each kind of change.
    Play("L L L R R x7 x1 c2");
    // Fatal, since on an unchanged board the comparison after "B" would prove nothing.
    ASSERT_NE(Row(), start);
    Play("B");
    EXPECT_EQ(Row(), start);
    EXPECT_EQ(Tags(), tags);
    EXPECT_EQ(Question.ZerosLeft + Question.ZerosRight, 0);

    // The comma is gone and the result should be 0,0305, so this check is a wrong answer and
    // brings the second chance.
    Play("L L R x7 d5");
    flow::Button2Click();
    EXPECT_EQ(messages, std::vector<std::string>{SecondChance});
    EXPECT_EQ(Row(), start);
    EXPECT_EQ(Tags(), tags);
    EXPECT_EQ(Question.ZerosLeft + Question.ZerosRight, 0);
    // A left count kept from before would put this zero into cell 1; from zero it goes into cell
    // 3.
    Play("L");
    EXPECT_EQ(Row(), "_ _ 0 3 0 | 5 _ _ _ _") << "the counters start again";
}

// The examples that matter: the pupil's actions from the set-up, and the verdict.
struct Verdict {
    // The kind, operand and exponent fix the question, the actions make the answer, and the
    // reading is compared before the verdict, so a slip in the actions shows up as such.
    QuestionKind kind;
    const char *operand;
    int e;
    const char *actions;
    const char *reading;  // what the board shows, "_" for a gap
    bool right;
};

class OperationVerdict : public Game, public ::testing::WithParamInterface<Verdict> {};

// "Kind5_3p52x10": the kind and the operation, "p" for the operand's comma,
// "div" for ":"; the factor 0,01 reads "0p01".
std::string OperationName(QuestionKind kind, const std::string &operand, int e)
{
    // Test names may hold only letters, digits and underscores, which is why the comma and the
    // signs are spelled out.
    std::string name = "Kind" + std::to_string(KindNumber(kind)) + "_";
    for (char c : operand)
        name += c == ',' ? 'p' : c;
    // For e = 2 the zeros are "00": the decimal factor takes one of them and becomes "0p01", while
    // the whole factor takes both and becomes "100".
    const std::string zeros(static_cast<std::size_t>(e), '0');
    if (kind == QuestionKind::MultiplyDecimal)
        return name + "x0p" + zeros.substr(1) + "1";
    return name + (kind == QuestionKind::Divide ? "div1" : "x1") + zeros;
}

// "Kind7_3500div100_x7_x6_Right": the operation, the pupil's actions, the verdict.
std::string VerdictName(const ::testing::TestParamInfo<Verdict> &info)
{
    const Verdict &v = info.param;
    // The same operation occurs several times with different actions, so the actions have to be in
    // the name to keep it unique.
    std::string actions;
    for (char c : std::string(v.actions))
        actions += c == ' ' ? '_' : c;
    return OperationName(v.kind, v.operand, v.e) + "_" + actions + (v.right ? "_Right" : "_Wrong");
}

TEST_P(OperationVerdict, CheckAgreesWithTheExample)
{
    const Verdict &v = GetParam();
    ScriptOperationQuestion(v.kind, v.operand, v.e);
    NewScriptedQuestion();
    Play(v.actions);
    // The board is read before the check, because a wrong answer puts the operand back.
    EXPECT_EQ(Reading(), v.reading);
    EXPECT_EQ(oracle::BoardIsRight(), v.right) << "the independent reading";
    flow::Button2Click();
    // One check on a new question gives either the praise or the second chance, so the first
    // message is the verdict.
    EXPECT_EQ(messages.front(), v.right ? Bravo : SecondChance);
}

// Right means written in its shortest form, not just equal in value: 35,20 has the value of 35,2
// and is wrong. In 3500 : 100 the zero in cell 6 can go while cell 7 still shows one; this gives
// "35_0", a gap that counts as wrong until cell 7 is emptied too.
INSTANTIATE_TEST_SUITE_P(Examples, OperationVerdict,
                         ::testing::Values(Verdict{QuestionKind::Multiply, "3,52", 1, "c5", "35,2", true},
                                           Verdict{QuestionKind::Multiply, "3,5", 3, "R R d4", "3500", true},
                                           Verdict{QuestionKind::Multiply, "35", 2, "R R", "3500", true},
                                           Verdict{QuestionKind::Divide, "4,5", 2, "L L c2", "0,045", true},
                                           Verdict{QuestionKind::MultiplyDecimal, "4,5", 2, "L L c2", "0,045", true},
                                           Verdict{QuestionKind::Divide, "4,5", 2, "L L L c2", "00,045", false},
                                           Verdict{QuestionKind::Divide, "350", 1, "x6", "35", true},
                                           Verdict{QuestionKind::Divide, "567", 1, "L c5", "056,7", false},
                                           Verdict{QuestionKind::Divide, "350", 2, "x6 c4", "3,5", true},
                                           Verdict{QuestionKind::Divide, "3500", 2, "x7 x6", "35", true},
                                           Verdict{QuestionKind::Divide, "3500", 2, "x6", "35_0", false},
                                           Verdict{QuestionKind::Divide, "300", 3, "L c3 x6 x5", "0,3", true},
                                           Verdict{QuestionKind::Divide, "3,05", 1, "L c3", "0,305", true},
                                           Verdict{QuestionKind::Multiply, "3,5", 1, "d4 R", "350", false},
                                           Verdict{QuestionKind::Divide, "3,5", 1, "L L L x2 c3", "0_0,35", false},
                                           // Boards that only read right through a gap or a stray zero are wrong.
                                           Verdict{QuestionKind::Multiply, "3,52", 1, "c5 R", "35,20", false},
                                           Verdict{QuestionKind::Divide, "560", 1, "L x6", "056", false},
                                           Verdict{QuestionKind::Multiply, "3,5", 1, "d4 R R x6", "35_0", false},
                                           Verdict{QuestionKind::Divide, "3,5", 1, "L L x2 L c3", "0_0,35", false},
                                           Verdict{QuestionKind::Multiply, "35", 1, "R R R x7", "350_0", false},
                                           Verdict{QuestionKind::Multiply, "3,57", 1, "c5 R", "35,70", false},
                                           Verdict{QuestionKind::Multiply, "3,57", 1, "c5 R R x7", "35,7_0", false},
                                           Verdict{QuestionKind::Divide, "350", 1, "L x6", "035", false},
                                           Verdict{QuestionKind::Divide, "30", 1, "L L x3 x5", "0_3", false}),
                         VerdictName);

// The row is the answer the program puts on the board after two wrong checks.
struct ShownAnswer {
    QuestionKind kind;
    const char *operand;
    int e;
    const char *row;
};

class OperationAnswer : public Game, public ::testing::WithParamInterface<ShownAnswer> {};

TEST_P(OperationAnswer, IsShownUnderTheOperationLineAndJudgedRight)
{
    const ShownAnswer &a = GetParam();
    ScriptOperationQuestion(a.kind, a.operand, a.e);
    NewScriptedQuestion();
    // Kept now for the comparison with Label11, which shows the line once the question is over.
    const std::string line = Question.NumberText;
    Play("L L L");  // never right: a zero stays in front, or the comma where it was
    flow::Button2Click();
    // The second chance has removed the added zeros, so they are pressed again for a second wrong
    // answer.
    Play("L L L");
    flow::Button2Click();
    EXPECT_EQ(messages, (std::vector<std::string>{SecondChance, AnswerShown}));
    EXPECT_EQ(Row(), a.row);
    EXPECT_EQ(Controls.Label11.Text, line);
    EXPECT_EQ(Question.Kind, QuestionKind::None);
    EXPECT_FALSE(Controls.Button5.Visible || Controls.Button6.Visible || Controls.Button7.Visible);
    // The answer on the board is one the program itself accepts.
    EXPECT_TRUE(oracle::Answers(a.kind)) << Reading();
    // The question is over and its kind is None, so the kind is put back for CheckAnswer to judge
    // the shown board, then cleared again.
    Question.Kind = a.kind;
    EXPECT_TRUE(flow::CheckAnswer());
    Question.Kind = QuestionKind::None;
}

// The digits stay in their cells, and the answer comes from the comma and the zeros. For 4,5 : 100
// the units place moves from cell 4 to cell 2, so zeros fill cells 2 and 3; for 300 : 1000 the
// zeros in cells 5 and 6 are hidden.
INSTANTIATE_TEST_SUITE_P(
    Examples, OperationAnswer,
    ::testing::Values(ShownAnswer{QuestionKind::Multiply, "3,52", 1, "_ _ _ 3 5 | 2 _ _ _ _"},
                      ShownAnswer{QuestionKind::Multiply, "3,5", 3, "_ _ _ 3 5 0 0 _ _ _"},
                      ShownAnswer{QuestionKind::Multiply, "35", 2, "_ _ _ 3 5 0 0 _ _ _"},
                      ShownAnswer{QuestionKind::Divide, "4,5", 2, "_ 0 | 0 4 5 _ _ _ _ _"},
                      ShownAnswer{QuestionKind::MultiplyDecimal, "4,5", 2, "_ 0 | 0 4 5 _ _ _ _ _"},
                      ShownAnswer{QuestionKind::Divide, "350", 1, "_ _ _ 3 5 _ _ _ _ _"},
                      ShownAnswer{QuestionKind::Divide, "350", 2, "_ _ _ 3 | 5 _ _ _ _ _"},
                      ShownAnswer{QuestionKind::Divide, "3500", 2, "_ _ _ 3 5 _ _ _ _ _"},
                      ShownAnswer{QuestionKind::Divide, "300", 3, "_ _ 0 | 3 _ _ _ _ _ _"},
                      ShownAnswer{QuestionKind::Divide, "3000", 1, "_ _ _ 3 0 0 _ _ _ _"},
                      ShownAnswer{QuestionKind::MultiplyDecimal, "3,05", 1, "_ _ 0 | 3 0 5 _ _ _ _"}),
    [](const ::testing::TestParamInfo<ShownAnswer> &info) {
        // The names leave out the actions, so an operation may appear only once in this list.
        return OperationName(info.param.kind, info.param.operand, info.param.e);
    });

}  // namespace
