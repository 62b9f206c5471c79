// The zero tests and their marks, ClearBoard, and the random source.
#include <gtest/gtest.h>

#include <array>

#include "Game.h"
#include "board/Board.h"

using namespace board;
using namespace testing_support;

namespace {

using BoardOperations = Game;
using RandomSource = Game;
using RandomSourceDeathTest = Game;

// One call of a zero test on a given row. In row, "_" is a hidden cell; in tags, character i is
// the Tag expected on cell i, counted from 1.
struct ZeroCase {
    const char *row;
    bool trailing;  // TrailingZeros, or else LeadingZeros
    int from;
    bool result;
    const char *tags;  // after the call, from a board with every Tag 0
};

class ZeroTests : public Game, public ::testing::WithParamInterface<ZeroCase> {};

// "TrailingFrom5_11110h3000": the test, where it starts, and the row, "h" for a hidden cell.
std::string ZeroCaseName(const ::testing::TestParamInfo<ZeroCase> &info)
{
    // GoogleTest wants unique parameter names made of letters, digits and underscores, so the
    // spaces go. The direction, the start and the row together tell the cases apart.
    std::string row;
    for (char c : std::string(info.param.row))
        if (c != ' ')
            row += c == '_' ? 'h' : c;
    const std::string test = info.param.trailing ? "TrailingFrom" : "LeadingFrom";
    return test + std::to_string(info.param.from) + "_" + row;
}

TEST_P(ZeroTests, ResultAndMarks)
{
    const ZeroCase &c = GetParam();
    SetRow(c.row);
    // The call must come before Tags() is read, since the marks are its side effect.
    EXPECT_EQ(c.trailing ? TrailingZeros(c.from) : LeadingZeros(c.from), c.result);
    EXPECT_EQ(Tags(), c.tags);
    EXPECT_EQ(Row(), c.row) << "a zero test changes nothing but the marks";
}

// A zero is marked only when all cells beyond it, up to the end of the number, are zeros too. In
// "1 1 1 1 0 3 _ _ _ _" from cell 5, the hidden cell 7 is marked, the 3 in cell 6 stops the run,
// and the zero in cell 5 stays unmarked.
INSTANTIATE_TEST_SUITE_P(Board, ZeroTests,
                         ::testing::Values(
                             // Past the ends of the row: true, nothing marked.
                             ZeroCase{"0 0 0 0 0 0 0 0 0 0", true, 11, true, "0000000000"},
                             ZeroCase{"0 0 0 0 0 0 0 0 0 0", false, 0, true, "0000000000"},
                             // The end of the row ends the number.
                             ZeroCase{"1 2 3 4 5 6 7 8 0 0", true, 9, true, "0000000011"},
                             ZeroCase{"0 0 3 4 5 6 7 8 9 1", false, 2, true, "1100000000"},
                             // The first hidden cell ends the number and is marked; cells past it are not examined.
                             ZeroCase{"1 1 1 1 0 _ 3 0 0 0", true, 5, true, "0000110000"},
                             ZeroCase{"1 1 1 0 0 _ 0 0 0 0", true, 4, true, "0001110000"},
                             ZeroCase{"0 0 _ 0 0 3 1 1 1 1", false, 5, true, "0011100000"},
                             // A false result still marks further along the row.
                             ZeroCase{"1 1 1 1 0 3 _ _ _ _", true, 5, false, "0000001000"},
                             ZeroCase{"1 1 1 3 0 0 _ _ _ _", true, 4, false, "0000111000"},
                             ZeroCase{"_ 0 0 3 0 1 1 1 1 1", false, 5, false, "1110000000"},
                             ZeroCase{"0 0 3 0 1 1 1 1 1 1", false, 4, false, "1100000000"}),
                         ZeroCaseName);

TEST_F(BoardOperations, ClearBoardEmptiesADirtyBoard)
{
    // Every value set here differs from the one expected after ClearBoard, so a reset left out
    // shows up as a failure.
    SetRow("0 7 | 2 3 _ 0 | 5 _ 1 9");
    Board.Cells[2].Colour = CellColour::Red;
    Board.Cells[4].Tag = 1;
    Question.SecondChance = false;
    Question.ZerosLeft = 3;
    Question.ZerosRight = 2;
    Controls.RadioGroup1.Visible = true;
    Controls.RadioGroup1.ItemIndex = 4;
    Controls.Button5.Visible = Controls.Button6.Visible = Controls.Button7.Visible = true;

    ClearBoard();

    EXPECT_EQ(Row(), "_ _ _ _ _ _ _ _ _ _");
    EXPECT_EQ(Tags(), "0000000000");
    // Row() shows a hidden cell as "_" without its text, so texts and colours are compared cell by
    // cell.
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(Board.Cells[i].Text, "");
        EXPECT_EQ(Board.Cells[i].Colour, CellColour::Window);
    }
    EXPECT_TRUE(Question.SecondChance);
    EXPECT_EQ(Question.ZerosLeft, 0);
    EXPECT_EQ(Question.ZerosRight, 0);
    EXPECT_FALSE(Controls.RadioGroup1.Visible);
    EXPECT_EQ(Controls.RadioGroup1.ItemIndex, -1);
    EXPECT_FALSE(Controls.Button5.Visible || Controls.Button6.Visible || Controls.Button7.Visible);
}

TEST_F(RandomSource, IsUniformAndRepeatable)
{
    for (int k = 1; k <= 10; ++k) {
        SeedRandom(7);
        std::array<int, 10> counts{};
        const int draws = 20000;
        std::vector<int> first;
        for (int i = 0; i < draws; ++i) {
            const int v = Random(k);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, k);
            ++counts[static_cast<std::size_t>(v)];
            if (i < 20)
                first.push_back(v);
        }
        // Each value may stray from its expected count by a tenth: for k = 10 that is 2000 give or
        // take 200. The seed is fixed, so the outcome doesn't change from run to run.
        for (int v = 0; v < k; ++v)
            EXPECT_NEAR(counts[static_cast<std::size_t>(v)], draws / k, draws / k / 10) << "k=" << k;
        SeedRandom(7);
        for (int v : first)
            EXPECT_EQ(Random(k), v) << "the same seed gives the same draws";
    }
}

TEST_F(RandomSource, ScriptedDrawsComeFirstThenTheEngine)
{
    SeedRandom(99);
    // The engine's first draw after the seed is kept for the last check. If scripted draws also
    // used up engine draws, the fourth call would return a later number of the sequence.
    const int unscripted = Random(10);
    SeedRandom(99);
    ScriptRandom({3, 0, 9});
    EXPECT_EQ(Random(4), 3);
    EXPECT_EQ(Random(1), 0);
    EXPECT_EQ(Random(10), 9);
    EXPECT_EQ(ScriptedDrawsLeft(), 0u);
    EXPECT_EQ(Random(10), unscripted);
}

// Random(4) allows 0..3, so a scripted 4 is just past the end. EXPECT_DEATH runs the draw in a
// child process, so the test program itself goes on, and the empty pattern accepts any error
// output.
TEST_F(RandomSourceDeathTest, ScriptedDrawOutOfRangeStopsTheTest)
{
    ScriptRandom({4});
    EXPECT_DEATH(Random(4), "");
}

}  // namespace
