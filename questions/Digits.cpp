// Kinds 1 to 3: place the comma, name a digit's place, point at a place's digit.
#include "questions/Digits.h"

#include "board/Board.h"

using namespace board;

namespace questions {

namespace {

// Names by Place, 1..7.
const char *const PlaceNames[8] = {"",       "millièmes", "centièmes", "dixièmes",
                                   "unités", "dizaines",  "centaines", "milliers"};

void PaintAllCellsWindow(int last)
{
    for (int i = 1; i <= last; ++i)
        Board.Cells[i].Colour = CellColour::Window;
}

void SetUpNumberWithComma()
{
    // Clearing comes first because FillAndShowDigits keeps the texts it finds. ChoosePlace then
    // needs the count and position drawn by MakeNumber, and AnswerSlot needs the chosen Place.
    ClearBoard();
    MakeNumber();
    ChoosePlace();
    PutSeparator(AnswerSlot());
    SetPlaceName();
}

}  // namespace

// The draw 1..limit is taken modulo 10, so with limit 10 a drawn 10 becomes 0, while limit 9 can't
// give a 0. Question.Kind and Question.TargetDigit must be set before the call, as the loop
// decides on them whether to draw again.
std::string RandomDigitText(int limit)
{
    int digit;
    do
        digit = (Random(limit) + 1) % 10;
    while (Question.Kind != QuestionKind::Digit && std::to_string(digit) == Question.TargetDigit);
    return CellText(digit);
}

void FillAndShowDigits()
{
    for (int i = 1; i <= Question.DigitCount; ++i) {
        Cell &cell = Board.Cells[i];
        if (cell.Text.empty())
            cell.Text = RandomDigitText(10);
        cell.Visible = true;
        Board.Digits[i] = DigitOf(i);
    }
}

void MakeNumber()
{
    // n is 4..10 and p is 2..n-2, so the target never falls on cell 1 or n, whose digits are drawn
    // non-zero below. The target is drawn before the other digits so that RandomDigitText can
    // avoid it.
    const int n = Random(7) + 4;
    Question.DigitCount = static_cast<std::uint8_t>(n);
    const int p = Random(n - 3) + 2;
    Question.Position = static_cast<std::uint8_t>(p);
    Question.TargetDigit = std::to_string(Random(10));
    Board.Cells[p].Text = " " + Question.TargetDigit;
    Board.Cells[1].Text = RandomDigitText(9);
    Board.Cells[n].Text = RandomDigitText(9);
    FillAndShowDigits();
}

// The ranges keep the answer slot p + Place - 4 between two digits of the number.
void ChoosePlace()
{
    const int n = Question.DigitCount;
    const int p = Question.Position;
    int place;
    if (n == 4)
        place = Random(3) + 1;
    else if (n == 5)
        place = Random(4) + 1;
    else if (n == 6 || p == 2 || n - p == 2)
        place = Random(5) + 1;
    else if (p == 3 || n - p == 3)
        place = Random(6) + 1;
    else
        place = Random(7) + 1;
    // A target near the left end has no room for the smallest places, so the range moves up. With
    // n = 6 and p = 3 the draw 1..5 becomes 2..6, which puts the slot at 1..5.
    if (p < 4)
        place += 4 - p;
    Question.Place = static_cast<std::uint8_t>(place);
}

void SetPlaceName() { Question.PlaceName = PlaceNames[Question.Place]; }

// Slot k follows cell k, so Place 4, the units, gives slot p, and Place 5, the tens, gives p + 1.
int AnswerSlot() { return Question.Position + Question.Place - 4; }

void SetUpCommaQuestion()
{
    ClearBoard();
    MakeNumber();
    ChoosePlace();
    SetPlaceName();
    Controls.Label1.Text = "Placez la virgule de façon à ce que le chiffre " + Question.TargetDigit +
                           " soit le chiffre des " + Question.PlaceName + ".";
}

void SetUpNameQuestion()
{
    SetUpNumberWithComma();
    Controls.Label1.Text = "Dans le nombre suivant, le chiffre " + Question.TargetDigit + " est le chiffre des...";
    Controls.RadioGroup1.Visible = true;
    Controls.RadioGroup1.Enabled = true;
}

void SetUpDigitQuestion()
{
    SetUpNumberWithComma();
    Controls.Label1.Text = "Dans le nombre suivant, indiquez le chiffre des " + Question.PlaceName + " :";
}

void DigitCellClicked(int cell)
{
    PaintAllCellsWindow(10);
    Board.Cells[cell].Colour = CellColour::Red;
}

bool CheckCommaAnswer() { return Board.Separators[AnswerSlot()] == ","; }

bool CheckNameAnswer()
{
    const RadioGroup &group = Controls.RadioGroup1;
    // With no name chosen the index is -1, which must not reach the list below.
    if (group.ItemIndex < 0)
        return false;
    return group.Items[group.ItemIndex] == Question.PlaceName;
}

// Judges the cell, not its digit: in kind 3 the target digit may occur again elsewhere, and a
// click there is wrong.
bool CheckDigitAnswer() { return Board.Cells[Question.Position].Colour == CellColour::Red; }

void ShowCommaAnswer()
{
    ClearSeparators();
    PutSeparator(AnswerSlot());
}

void ShowNameAnswer() { ShowMessage(Question.TargetDigit + " est le chiffre des " + Question.PlaceName + "."); }

void ShowDigitAnswer()
{
    PaintAllCellsWindow(Question.DigitCount);
    Board.Cells[Question.Position].Colour = CellColour::Red;
}

}  // namespace questions
