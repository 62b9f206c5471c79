// The independent judge of the tests.
#include "Oracle.h"

#include <sstream>

#include "board/Board.h"

using namespace board;

namespace oracle {

// Returns the row as text, or nothing when no cell is shown, a hidden cell lies between shown
// ones, or a text is not two characters long.
std::optional<std::string> ReadBoard()
{
    // Cells are numbered from 1, so 0 can stand for "none found".
    int first = 0, last = 0;
    for (int i = 1; i <= 10; ++i)
        if (Board.Cells[i].Visible) {
            if (!first)
                first = i;
            last = i;
        }
    if (!first)
        return std::nullopt;
    std::string text;
    for (int i = 1; i <= 10; ++i) {
        const Cell &cell = Board.Cells[i];
        if (i >= first && i <= last) {
            if (!cell.Visible || cell.Text.size() != 2)
                return std::nullopt;
            text += cell.Text[1];
        }
        // Commas are taken outside the shown digits too: one in slot 2 before 352 reads ",352",
        // which matches no written result.
        if (i <= 9 && Board.Separators[i] == ",")
            text += ',';
    }
    return text;
}

// Puts the comma before the last "decimals" digits and drops useless zeros: ("45", 3) is padded to
// 0045, split into 0 and 045, and gives "0,045".
std::string Written(const std::string &digits, int decimals)
{
    std::string all = digits;
    // A negative count means further zeros on the right: ("35", -2) gives "3500".
    if (decimals < 0) {
        all.append(static_cast<std::size_t>(-decimals), '0');
        decimals = 0;
    }
    while (static_cast<int>(all.size()) < decimals + 1)
        all.insert(all.begin(), '0');
    std::string whole = all.substr(0, all.size() - static_cast<std::size_t>(decimals));
    std::string fraction = all.substr(whole.size());
    // The last digit stays, so a number below 1 keeps its 0 before the comma.
    while (whole.size() > 1 && whole[0] == '0')
        whole.erase(whole.begin());
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return fraction.empty() ? whole : whole + "," + fraction;
}

// Works from the operation line alone, so it does not depend on the pupil's changes to the board.
std::string ExpectedOperationResult()
{
    // NumberText reads "<operand> x <factor> =" or "<operand> : <factor> =".
    std::istringstream line(Question.NumberText);
    std::string operand, sign, factor;
    line >> operand >> sign >> factor;
    std::string digits;
    int decimals = 0;
    bool afterComma = false;
    for (char c : operand) {
        if (c == ',')
            afterComma = true;
        else {
            digits += c;
            decimals += afterComma;
        }
    }
    // 10, 100, 1000, or 0,1, 0,01, 0,001.
    const bool fraction = factor.find(',') != std::string::npos;
    // "100" has three characters and "0,01" has four; both give e = 2.
    const int e = fraction ? static_cast<int>(factor.size()) - 2 : static_cast<int>(factor.size()) - 1;
    const bool divides = sign == ":" || fraction;
    // 4,5 : 100 has 1 + 2 = 3 decimals, while 3,5 x 1000 has 1 - 3 = -2, two added zeros.
    return Written(digits, divides ? decimals + e : decimals - e);
}

std::string ExpectedZeroResult()
{
    // Uses the drawn digits, not the cells: 072300 with Position 3 has three decimals and gives
    // "72,3".
    std::string digits;
    for (int i = 1; i <= Question.DigitCount; ++i)
        digits += std::to_string(Board.Digits[i]);
    return Written(digits, Question.DigitCount - Question.Position);
}

bool BoardIsRight()
{
    const auto reading = ReadBoard();
    if (!reading)
        return false;
    // Kinds other than 4 are read as operations, so NumberText must hold an operation line.
    const std::string expected = Question.Kind == 4 ? ExpectedZeroResult() : ExpectedOperationResult();
    return *reading == expected;
}

}  // namespace oracle
