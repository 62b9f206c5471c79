// The independent judge of the tests.
#include "Oracle.h"

#include "Rows.h"
#include "board/Board.h"

using namespace board;
using testing_support::OperationLine;

namespace oracle {

namespace {

// Works out from the prompt, the board and the question's data whether the window shows a right
// answer. BoardIsRight hands the current kind to Answers, which picks the test: kinds 1 to 3
// compare a digit, a place and the comma, the others compare ReadBoard with a result that Written
// has put in its usual form. Place tests share one measure, the comma's slot minus the cell.
// SuperfluousZeros stands apart: it reads the board state it is given, not the current one.
struct Place {
    const char *name;
    int offset;  // from the units digit, leftwards positive
};
constexpr Place Places[] = {{"millièmes", -3}, {"centièmes", -2}, {"dixièmes", -1}, {"unités", 0},
                            {"dizaines", 1},   {"centaines", 2},  {"milliers", 3}};

bool ReadsAs(const std::string &expected)
{
    const auto reading = ReadBoard();
    return reading && *reading == expected;
}

// Kind 1: the comma gives the named digit the named place.
bool CommaPlacesTheDigit()
{
    const int cell = CellShowing(PromptDigit());
    // Slot k lies just after cell k, so the units digit has offset 0. A digit in cell 6 with the
    // comma in slot 4 has 4 - 6 = -2, "centièmes".
    return cell > 0 && CommaSlot() > 0 && PlaceAt(CommaSlot() - cell) == PromptPlace();
}

// Kind 2: the chosen name is the place of the named digit.
bool NameIsTheDigitsPlace()
{
    const int cell = CellShowing(PromptDigit());
    const RadioGroup &names = Controls.RadioGroup1;
    // The index is checked here because it is used on Items below; with no name chosen or no
    // single matching cell the answer is wrong.
    if (cell < 1 || CommaSlot() < 0 || names.ItemIndex < 0 || names.ItemIndex >= 7)
        return false;
    const std::string place = PlaceAt(CommaSlot() - cell);
    return !place.empty() && names.Items[static_cast<std::size_t>(names.ItemIndex)] == place;
}

// Kind 3: the one red cell has the named place.
bool RedCellHasThePlace()
{
    const int offset = PlaceOffset(PromptPlace());
    int red = 0, at = 0;
    for (int i = 1; i <= 10; ++i)
        if (Board.Cells[i].Colour == CellColour::Red) {
            ++red;
            at = i;
        }
    // The offset rule turned round: "dizaines" is 1, so with the comma in slot 5 the red cell must
    // be 5 - 1 = 4. The 99 stands for a place name not in the table.
    return offset != 99 && CommaSlot() > 0 && red == 1 && at == CommaSlot() - offset;
}

}  // namespace

std::optional<std::string> ReadBoard()
{
    const testing_support::Span shown = testing_support::ShownCells();
    if (!shown.first)
        return std::nullopt;
    std::string text;
    for (int i = 1; i <= 10; ++i) {
        const Cell &cell = Board.Cells[i];
        if (i >= shown.first && i <= shown.last) {
            // A hidden cell between two shown ones makes the row unreadable, so there is no
            // reading at all, not a shorter number.
            if (!cell.Visible || cell.Text.size() != 2)
                return std::nullopt;
            text += cell.Text[1];
        }
        if (i <= 9 && Board.Separators[i] == ",")
            text += ',';
    }
    return text;
}

std::string Written(const std::string &digits, int decimals)
{
    std::string all = digits;
    // Fewer than zero decimals means the whole number grows: "35" with -2 becomes "3500" with 0.
    if (decimals < 0) {
        all.append(static_cast<std::size_t>(-decimals), '0');
        decimals = 0;
    }
    // Pads until one digit is left before the comma, which also keeps the substr below in range.
    // "45" with 3 decimals becomes "0045", split into "0" and "045", and reads "0,045".
    while (static_cast<int>(all.size()) < decimals + 1)
        all.insert(all.begin(), '0');
    std::string whole = all.substr(0, all.size() - static_cast<std::size_t>(decimals));
    std::string fraction = all.substr(whole.size());
    // Stops at one digit so that a lone units 0 survives.
    while (whole.size() > 1 && whole[0] == '0')
        whole.erase(whole.begin());
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return fraction.empty() ? whole : whole + "," + fraction;
}

std::string ExpectedOperationResult()
{
    const OperationLine op = testing_support::ParseOperationLine(Question.NumberText);
    if (!op.valid)
        return "no operation in \"" + Question.NumberText + "\"";
    const int decimals = static_cast<int>(op.digits.size()) - op.whole;
    // Dividing adds e decimals, multiplying takes e away. "3,05 : 10" has digits "305" and 2
    // decimals, so 3 and "0,305"; "3,05 x 100" has 0 and gives "305".
    return Written(op.digits, op.divides ? decimals + op.exponent : decimals - op.exponent);
}

std::string ExpectedZeroResult()
{
    std::string digits;
    for (int i = 1; i <= Question.DigitCount; ++i)
        digits += std::to_string(Board.Digits[i]);
    // Position digits stand before the comma. Digits 072300 with Position 3 leave 3 decimals, and
    // Written turns them into "72,3".
    return Written(digits, Question.DigitCount - Question.Position);
}

int ZerosInZeroQuestion(int n)
{
    // Halves go to the even neighbour: 5 gives 2, 7 gives 4, 9 gives 4. Sizes below 4 hold 0 here,
    // not their rounded half.
    constexpr int zeros[11] = {0, 0, 0, 0, 2, 2, 3, 4, 4, 4, 5};
    return n >= 0 && n <= 10 ? zeros[n] : -1;
}

ZeroAnswer SuperfluousZeros(const BoardState &setUp)
{
    const int n = testing_support::ShownCells(setUp).last;
    int comma = 0;
    for (int k = 1; k <= 9; ++k)
        if (setUp.Separators[k] == ",")
            comma = k;
    auto zero = [&](int i) { return setUp.Cells[i].Text == " 0"; };
    ZeroAnswer answer;
    answer.comma = comma;
    // Stops before the cell at the comma, so the units digit is kept even when it is 0.
    for (int i = 1; i < comma && zero(i); ++i)
        answer.cells.push_back(i);
    int i = n;
    for (; i > comma && zero(i); --i)
        answer.cells.push_back(i);
    // True when the loop ran through every decimal. "0 7 2 | 3 0 0" gives cells 1, 6, 5 and stops
    // at cell 4, so the comma stays; "7 2 0 | 0 0" reaches cell 3, the comma's slot, and it goes.
    answer.commaGoes = i == comma;
    return answer;
}

bool BoardIsRight() { return Answers(Question.Kind); }

// The kind is a parameter because Question.Kind is already None once the question has ended.
bool Answers(QuestionKind kind)
{
    switch (kind) {
    case QuestionKind::None: return false;
    case QuestionKind::Comma: return CommaPlacesTheDigit();
    case QuestionKind::Name: return NameIsTheDigitsPlace();
    case QuestionKind::Digit: return RedCellHasThePlace();
    case QuestionKind::Zeros: return ReadsAs(ExpectedZeroResult());
    case QuestionKind::Multiply:
    case QuestionKind::MultiplyDecimal:
    case QuestionKind::Divide: return ReadsAs(ExpectedOperationResult());
    }
    return false;
}

int CommaSlot()
{
    int slot = -1;
    for (int k = 1; k <= 9; ++k)
        if (Board.Separators[k] == ",") {
            if (slot != -1)
                return -1;
            slot = k;
        }
    return slot;
}

int CellShowing(int digit)
{
    if (digit < 0 || digit > 9)
        return -1;
    int found = -1;
    for (int i = 1; i <= 10; ++i)
        if (Board.Cells[i].Visible && Board.Cells[i].Text == CellText(digit)) {
            // A second cell with the same digit makes the question ambiguous, so neither is
            // returned.
            if (found != -1)
                return -1;
            found = i;
        }
    return found;
}

int PromptDigit()
{
    const std::string &prompt = Controls.Label1.Text;
    const std::string words = "le chiffre ";
    // Goes on past a "le chiffre " with no digit behind it, as in "le chiffre des", to a later one
    // that has it.
    for (auto at = prompt.find(words); at != std::string::npos; at = prompt.find(words, at + 1)) {
        const auto next = at + words.size();
        if (next < prompt.size() && prompt[next] >= '0' && prompt[next] <= '9')
            return prompt[next] - '0';
    }
    return -1;
}

std::string PromptPlace()
{
    const std::string &prompt = Controls.Label1.Text;
    const std::string words = "chiffre des ";
    const auto at = prompt.find(words);
    if (at == std::string::npos)
        return {};
    const auto from = at + words.size();
    // The name ends at the next space or full stop; with neither, the substr runs to the end of
    // the prompt.
    return prompt.substr(from, prompt.find_first_of(" .", from) - from);
}

int PlaceOffset(const std::string &name)
{
    for (const Place &place : Places)
        if (name == place.name)
            return place.offset;
    return 99;
}

std::string PlaceAt(int offset)
{
    for (const Place &place : Places)
        if (offset == place.offset)
            return place.name;
    return {};
}

}  // namespace oracle
