// Kind 4: the set-up marks the superfluous cells with Tag 1; judging and the
// answer compare the cells' visibility with those marks.
#include "questions/Zeros.h"

#include "board/Board.h"
#include "questions/Digits.h"

using namespace board;

namespace questions {

namespace {
// n / 2 rounded to the nearest whole number, halves to the even neighbour.
int HalfRoundedToEven(int n)
{
    const int half = n / 2;
    return (n % 2 == 1 && half % 2 == 1) ? half + 1 : half;
}

// All decimals are superfluous zeros, so the comma must go too.
bool CommaIsSuperfluous() { return Board.Cells[Question.Position + 1].Tag == 1; }
}  // namespace

void MakeZeroNumber()
{
    const int n = Random(7) + 4;
    Question.DigitCount = static_cast<std::uint8_t>(n);
    const int zeros = HalfRoundedToEven(n);
    for (int z = 0; z < zeros; ++z) {
        int j;
        do
            j = Random(n) + 1;
        while (!Board.Cells[j].Text.empty());
        Board.Cells[j].Text = " 0";
        Board.Digits[j] = 0;
    }
    // Not `= "0"`: GCC 12 at -O3 warns of a false overlap there (-Wrestrict, GCC bug 105329).
    Question.TargetDigit.assign(1, '0');
    FillAndShowDigits();
    Question.Position = static_cast<std::uint8_t>(Random(n - 3) + 2);
}

// Marks the zeros in front of the units digit and the zeros ending the decimals.
void MarkSuperfluousZeros()
{
    LeadingZeros(Question.Position - 1);
    TrailingZeros(Question.Position + 1);
}

void SetUpZeroQuestion()
{
    ClearBoard();
    MakeZeroNumber();
    PutSeparator(Question.Position);
    MarkSuperfluousZeros();
    Controls.Button5.Visible = true;
    Controls.Label1.Text = "Supprimez les zéros superflus et la virgule si besoin.";
}

void ZeroCellClicked(int cell) { Board.Cells[cell].Visible = false; }

void RestoreZeroDisplay()
{
    for (int i = 1; i <= Question.DigitCount; ++i)
        Board.Cells[i].Visible = true;
    PutSeparator(Question.Position);
}

bool CheckZeroAnswer()
{
    bool ok = true;
    for (int i = 1; i <= Question.DigitCount; ++i) {
        const Cell &cell = Board.Cells[i];
        if (cell.Visible != (cell.Tag == 0))
            ok = false;
    }
    const std::string &comma = Board.Separators[Question.Position];
    return ok && (CommaIsSuperfluous() ? comma.empty() : comma == ",");
}

void ShowZeroAnswer()
{
    if (CommaIsSuperfluous())
        Board.Separators[Question.Position].clear();
    else
        PutSeparator(Question.Position);
    for (int i = 1; i <= Question.DigitCount; ++i)
        Board.Cells[i].Visible = Board.Cells[i].Tag == 0;
}

}  // namespace questions
