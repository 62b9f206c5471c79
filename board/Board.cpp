// The board, the question state, the two seams and the shared board operations.
#include "board/Board.h"

#include <cstdlib>
#include <deque>
#include <random>
#include <utility>

namespace board {

BoardState Board;
QuestionState Question;
ControlState Controls;

namespace {
MessageBoxFn messageBox;
std::mt19937 engine{5489u};
std::deque<int> script;
}  // namespace

void ResetGame()
{
    Board = {};
    Question = {};
    Controls = {};
}

void SetMessageBox(MessageBoxFn fn) { messageBox = std::move(fn); }

void ShowMessage(const std::string &text)
{
    if (messageBox)
        messageBox(text);
}

void SeedRandom(std::uint32_t seed)
{
    engine.seed(seed);
    script.clear();
}

void ScriptRandom(std::vector<int> draws) { script.assign(draws.begin(), draws.end()); }

std::size_t ScriptedDrawsLeft() { return script.size(); }

int Random(int k)
{
    if (!script.empty()) {
        const int draw = script.front();
        script.pop_front();
        // A script that asks for an impossible draw is a broken test, not a pupil's doing.
        if (draw < 0 || draw >= k)
            std::abort();
        return draw;
    }
    // Rejection keeps every value equally likely and the sequence the same on
    // every standard library (the engine is fully specified; distributions are not).
    const std::uint64_t range = std::uint64_t{engine.max()} + 1;
    const std::uint64_t limit = range - range % static_cast<std::uint64_t>(k);
    std::uint64_t raw;
    do
        raw = engine();
    while (raw >= limit);
    return static_cast<int>(raw % static_cast<std::uint64_t>(k));
}

void ClearBoard()
{
    for (int i = 1; i <= 10; ++i)
        Board.Cells[i] = Cell{};
    ClearSeparators();
    Question.SecondChance = true;
    Controls.RadioGroup1.Visible = false;
    Controls.Button5.Visible = false;
    Controls.Button6.Visible = false;
    Controls.Button7.Visible = false;
    Controls.RadioGroup1.ItemIndex = -1;
    Question.ZerosLeft = 0;
    Question.ZerosRight = 0;
}

// Not `= ","`: GCC 12 at -O2 and above warns of a false overlap there (-Wrestrict, GCC bug 105329).
void PutSeparator(int k) { Board.Separators[k].assign(1, ','); }

void ClearSeparators()
{
    for (int k = 1; k <= 9; ++k)
        Board.Separators[k].clear();
}

// Both tests evaluate the neighbour first, so the run of zeros next to the end
// of the number is marked even when a non-zero digit nearer i makes the result false.
bool TrailingZeros(int i)
{
    if (i > 10)
        return true;
    Cell &cell = Board.Cells[i];
    if (!cell.Visible) {
        cell.Tag = 1;
        return true;
    }
    const bool result = TrailingZeros(i + 1) && cell.Text == " 0";
    if (result)
        cell.Tag = 1;
    return result;
}

bool LeadingZeros(int i)
{
    if (i < 1)
        return true;
    Cell &cell = Board.Cells[i];
    if (!cell.Visible) {
        cell.Tag = 1;
        return true;
    }
    const bool result = LeadingZeros(i - 1) && cell.Text == " 0";
    if (result)
        cell.Tag = 1;
    return result;
}

std::uint8_t DigitOf(int cell)
{
    const std::string &text = Board.Cells[cell].Text;
    return text.size() == 2 ? static_cast<std::uint8_t>(text[1] - '0') : 0;
}

std::string CellText(int digit) { return std::string{' ', static_cast<char>('0' + digit)}; }

}  // namespace board
