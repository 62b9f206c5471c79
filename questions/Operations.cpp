// Kinds 5 to 7. The operand's m digits stand in cells 4..m+3 with its comma in
// slot p (none when p = m + 3); cells 1..3 and m+4..10 take the zeros that the
// pupil adds. The result's units digit is cell q = ResultSlot().
#include "questions/Operations.h"

#include <array>
#include <string>

#include "board/Board.h"

using namespace board;

namespace questions {

namespace {

int m() { return Question.DigitCount; }
int p() { return Question.Position; }
int e() { return Question.Exponent; }
int d() { return Question.DroppedZeros; }
bool IsWhole() { return p() == m() + 3; }

// e, 1..3, drawn among the factors the page's choice allows (all three without one).
int DrawExponent()
{
    std::array<int, 3> allowed{};
    int count = 0;
    for (int exponent = 1; exponent <= 3; ++exponent)
        if (Controls.Choice.Factors == 0 || (Controls.Choice.Factors & (1u << (exponent - 1))))
            allowed[static_cast<std::size_t>(count++)] = exponent;
    if (count == 0)
        return Random(3) + 1;
    return allowed[static_cast<std::size_t>(Random(count))];
}

// Kind 5 moves the comma e places right, kinds 6 and 7 e places left.
bool CommaMovesRight()
{
    switch (Question.Kind) {
    case QuestionKind::Multiply: return true;
    case QuestionKind::MultiplyDecimal:
    case QuestionKind::Divide:
    case QuestionKind::None:
    case QuestionKind::Comma:
    case QuestionKind::Name:
    case QuestionKind::Digit:
    case QuestionKind::Zeros: return false;
    }
    return false;
}

// The cell shows a new zero that belongs to the pupil's answer.
void ShowZero(int cell)
{
    Board.Cells[cell].Text = " 0";
    Board.Cells[cell].Visible = true;
    Board.Cells[cell].Tag = 0;
}

void Show(int cell)
{
    Board.Cells[cell].Visible = true;
    Board.Cells[cell].Tag = 0;
}

bool AllVisible(int from, int to)
{
    for (int i = from; i <= to; ++i)
        if (!Board.Cells[i].Visible)
            return false;
    return true;
}

bool AllHidden(int from, int to)
{
    for (int i = from; i <= to; ++i)
        if (Board.Cells[i].Visible)
            return false;
    return true;
}

bool AllSlotsEmpty()
{
    for (int k = 1; k <= 9; ++k)
        if (!Board.Separators[k].empty())
            return false;
    return true;
}

// Every cell marked superfluous by the zero tests has been removed.
bool MarkedCellsHidden()
{
    for (int i = 1; i <= 10; ++i)
        if (Board.Cells[i].Tag == 1 && Board.Cells[i].Visible)
            return false;
    return true;
}

// No hidden cell lies between two visible ones.
bool VisibleCellsUnbroken()
{
    int first = 0, last = 0;
    for (int i = 1; i <= 10; ++i)
        if (Board.Cells[i].Visible) {
            if (first == 0)
                first = i;
            last = i;
        }
    return first == 0 || AllVisible(first, last);
}

}  // namespace

void AppendDigit(int cell) { Question.NumberText += Board.Cells[cell].Text.substr(1, 1); }

void MakeOperand()
{
    const int digits = Random(3) + 2;
    Question.DigitCount = static_cast<std::uint8_t>(digits);
    Question.Position = static_cast<std::uint8_t>(Random(digits) + 4);
    if (!IsWhole())
        PutSeparator(p());
    // The units digit first: a leading units digit is never 0.
    Board.Cells[p()].Text = CellText(p() > 4 ? Random(10) : Random(9) + 1);
    Board.Digits[p()] = DigitOf(p());
    // The first digit is never 0, nor is the last one of an operand with decimals.
    for (int i = 4; i <= m() + 3; ++i) {
        Cell &cell = Board.Cells[i];
        cell.Visible = true;
        if (cell.Text.empty())
            cell.Text = CellText(i == 4 || i == m() + 3 ? Random(9) + 1 : Random(10));
        Board.Digits[i] = DigitOf(i);
    }
    for (int i = 1; i <= 10; ++i)
        Board.Cells[i].Tag = (i < 4 || i > m() + 3) ? 1 : 0;
    Question.NumberText.clear();
    for (int i = 4; i <= p(); ++i)
        AppendDigit(i);
    if (!IsWhole()) {
        Question.NumberText += ",";
        for (int i = p() + 1; i <= m() + 3; ++i)
            AppendDigit(i);
    }
}

void MakeOperation()
{
    Question.Exponent = static_cast<std::int8_t>(DrawExponent());
    Question.PowerOfTen = 1;
    for (int i = 0; i < e(); ++i)
        Question.PowerOfTen = static_cast<std::uint16_t>(Question.PowerOfTen * 10);
    const std::string power = std::to_string(Question.PowerOfTen);
    // The factor of kind 6 is written the French way, with a comma, whatever
    // the computer's language settings.
    const std::string tenths = "0," + std::string(static_cast<std::size_t>(e() - 1), '0') + "1";
    const char *sign = " x ";
    Question.OperationName = "multiplication";
    switch (Question.Kind) {
    case QuestionKind::Multiply: Question.FactorText = power; break;
    case QuestionKind::MultiplyDecimal: Question.FactorText = tenths; break;
    case QuestionKind::Divide:
        Question.OperationName = "division";
        Question.FactorText = power;
        sign = " : ";
        break;
    case QuestionKind::None:
    case QuestionKind::Comma:
    case QuestionKind::Name:
    case QuestionKind::Digit:
    case QuestionKind::Zeros: break;
    }
    Question.NumberText += sign + Question.FactorText + " =";
}

void SetUpOperationQuestion()
{
    ClearBoard();
    MakeOperand();
    MakeOperation();
    // The trailing zeros of a whole operand that the division drops.
    int dropped = 0;
    if (!CommaMovesRight())
        while (dropped < e() && Board.Cells[m() + 3 - dropped].Text == " 0")
            ++dropped;
    Question.DroppedZeros = static_cast<std::uint8_t>(dropped);
    Controls.Label1.Text =
        "Donnez le résultat de la " + Question.OperationName + " de ce nombre par " + Question.FactorText + ".";
    Controls.Button5.Visible = true;
    Controls.Button6.Visible = true;
    Controls.Button7.Visible = true;
    RestoreOperationDisplay();
}

// Brings back exactly the operand; the texts of hidden cells stay as they are.
void RestoreOperationDisplay()
{
    for (int i = 1; i <= 10; ++i) {
        Cell &cell = Board.Cells[i];
        if (i < 4 || i > m() + 3) {
            cell.Visible = false;
            cell.Tag = 1;
        } else {
            cell.Text = CellText(Board.Digits[i]);
            cell.Visible = true;
            cell.Tag = 0;
        }
    }
    ClearSeparators();
    if (!IsWhole())
        PutSeparator(p());
    Question.ZerosLeft = 0;
    Question.ZerosRight = 0;
}

// Counters count presses: a zero added and removed still uses one of the three.
// The buttons show in kinds 5 to 7 only, but a caller may press them anyway:
// elsewhere the zero would land on another question's digits or on the answer shown.
void AddZeroLeft()
{
    if (!IsOperation(Question.Kind) || Question.ZerosLeft >= 3)
        return;
    ShowZero(3 - Question.ZerosLeft);
    ++Question.ZerosLeft;
}

void AddZeroRight()
{
    if (!IsOperation(Question.Kind) || Question.ZerosRight >= 3)
        return;
    ShowZero(m() + 4 + Question.ZerosRight);
    ++Question.ZerosRight;
}

int ResultSlot() { return CommaMovesRight() ? p() + e() : p() - e(); }

// A zero goes only when every cell from it away from the result's units digit,
// up to the first hidden cell, is a zero. The zero test leaves its marks on the
// rest of that run, which a right answer must then remove as well.
void OperationCellClicked(int cell)
{
    if (Board.Cells[cell].Text != " 0")
        return;
    const int q = ResultSlot();
    if ((q < cell && TrailingZeros(cell)) || (q > cell && LeadingZeros(cell))) {
        Board.Cells[cell].Visible = false;
        Board.Cells[cell].Text.clear();
        Board.Cells[cell].Tag = 1;
    }
}

void HideMargins()
{
    for (int i = 1; i <= 10; ++i)
        if (i < 4 || i > m() + 3)
            Board.Cells[i].Visible = false;
    ClearSeparators();
}

// The board reads as the product, written the usual French way.
bool CheckMultiplicationAnswer()
{
    const int q = ResultSlot();
    if (!AllVisible(p() + 1, p() + e()))
        return false;
    if (!AllHidden(1, 3))
        return false;
    if (q >= m() + 3 ? !AllSlotsEmpty() : Board.Separators[q] != ",")
        return false;
    if (q < 10 && Board.Cells[q + 1].Visible && TrailingZeros(q + 1))
        return false;
    // Stricter than reading the digits, on purpose: digits with a gap, or a zero marked
    // superfluous still showing, are not the result written properly.
    return MarkedCellsHidden() && VisibleCellsUnbroken();
}

// The board reads as the quotient, written the usual French way. The zero
// tests run before the Tag test, which reads their marks.
bool CheckDivisionAnswer()
{
    const int q = ResultSlot();
    if (d() == e() ? !AllSlotsEmpty() : Board.Separators[q] != ",")
        return false;
    if (!AllHidden(m() + 4, 10))
        return false;
    const int firstDropped = m() + 4 - d();
    if (!AllHidden(firstDropped, m() + 3))
        return false;
    for (int i = q; i <= p() - 1; ++i)
        if (i < firstDropped && !Board.Cells[i].Visible)
            return false;
    if (q > 1 && Board.Cells[q - 1].Visible && LeadingZeros(q - 1))
        return false;
    if (Board.Cells[q + 1].Visible && TrailingZeros(q + 1))
        return false;
    // Stricter than reading the digits, on purpose, as for the product.
    return MarkedCellsHidden() && VisibleCellsUnbroken();
}

void ShowMultiplicationAnswer()
{
    const int q = ResultSlot();
    Controls.Label11.Text = Question.NumberText;
    RestoreOperationDisplay();
    HideMargins();
    for (int i = p() + 1; i <= p() + e(); ++i)
        Show(i);
    for (int i = m() + 4; i <= 10; ++i)
        if (Board.Cells[i].Visible)
            Board.Cells[i].Text = " 0";
    if (q < m() + 3)
        PutSeparator(q);
}

void ShowDivisionAnswer()
{
    const int q = ResultSlot();
    Controls.Label11.Text = Question.NumberText;
    RestoreOperationDisplay();
    HideMargins();
    for (int i = p() - 1; i >= p() - e(); --i)
        Show(i);
    for (int i = 1; i <= 3; ++i)
        if (Board.Cells[i].Visible)
            Board.Cells[i].Text = " 0";
    if (d() != e())
        PutSeparator(q);
    for (int i = m() + 3; i >= m() + 4 - d(); --i)
        Board.Cells[i].Visible = false;
}

}  // namespace questions
