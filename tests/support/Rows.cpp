// The board and the operation line as text.
#include "Rows.h"

#include <sstream>
#include <vector>

using namespace board;

namespace testing_support {

namespace {

// Turns the board and the operation line into text and back. Row prints the notation that SetRow
// reads, while Reading gives the number without its hidden cells. ParseOperationLine splits a line
// into the fields from which OperationPrompt and ResultUnitsCell then work, so those two expect a
// line that parsed as valid.
bool ShowsDigit(const std::string &text)
{
    return text.size() == 2 && text[0] == ' ' && text[1] >= '0' && text[1] <= '9';
}

std::vector<std::string> Tokens(const std::string &text)
{
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string token; in >> token;)
        tokens.push_back(token);
    return tokens;
}

}  // namespace

std::string Row(const BoardState &board)
{
    std::string row;
    for (int i = 1; i <= 10; ++i) {
        const Cell &cell = board.Cells[i];
        row += !cell.Visible ? '_' : ShowsDigit(cell.Text) ? cell.Text[1] : '?';
        if (i < 10)
            row += board.Separators[i] == "," ? " | " : " ";
    }
    return row;
}

void SetRow(const std::string &row)
{
    // Counts the cells written so far, so a "|" lands in the slot after the last one. A row needs
    // ten cell tokens: with fewer, the remaining cells keep their old contents.
    int cell = 0;
    // The tokens only set commas, so old ones must be cleared first.
    for (int k = 1; k <= 9; ++k)
        Board.Separators[k].clear();
    for (const std::string &token : Tokens(row)) {
        if (token == "|") {
            Board.Separators[cell] = ",";
            continue;
        }
        Cell &c = Board.Cells[++cell];
        c.Visible = token != "_";
        c.Text = c.Visible ? " " + token : "";
        c.Tag = 0;
    }
}

std::string Tags()
{
    std::string tags;
    for (int i = 1; i <= 10; ++i)
        tags += static_cast<char>('0' + Board.Cells[i].Tag);
    return tags;
}

Span ShownCells(const BoardState &board)
{
    Span span;
    for (int i = 1; i <= 10; ++i)
        if (board.Cells[i].Visible) {
            // 0 means no shown cell yet, so `first` is set once while `last` moves on.
            span.first = span.first ? span.first : i;
            span.last = i;
        }
    return span;
}

std::string Reading()
{
    const Span shown = ShownCells();
    std::string reading;
    for (int i = 1; i <= 10; ++i) {
        const Cell &cell = Board.Cells[i];
        if (cell.Visible)
            reading += cell.Text.substr(1);
        else if (i > shown.first && i < shown.last)
            reading += "_";
        if (i < 10 && Board.Separators[i] == ",")
            reading += ",";
    }
    return reading;
}

OperationLine ParseOperationLine(const std::string &line)
{
    OperationLine op;
    std::istringstream in(line);
    std::string sign, equals, rest;
    // Accepts exactly four words; a fifth one makes the line invalid. Early returns leave `valid`
    // false, though some fields may be filled.
    if (!(in >> op.operand >> sign >> op.factor >> equals) || (in >> rest) || equals != "=")
        return op;
    if (sign != "x" && sign != ":")
        return op;
    op.sign = sign[0];
    bool comma = false;
    for (char c : op.operand) {
        if (c == ',' && !comma)
            comma = true;
        else if (c >= '0' && c <= '9') {
            op.digits += c;
            // Adds 1 until the comma is met: "35,07" gives digits "3507" and whole 2.
            op.whole += !comma;
        } else
            return op;
    }
    for (int e = 1; e <= 3; ++e) {
        const auto zeros = static_cast<std::size_t>(e);
        // For e = 2 the factors tried are "100" and "0,01". Multiplying by 0,01 moves the comma
        // like dividing by 100, so it sets `divides` although the sign is 'x'.
        if (op.factor == "1" + std::string(zeros, '0')) {
            op.exponent = e;
            op.divides = op.sign == ':';
        } else if (op.sign == 'x' && op.factor == "0," + std::string(zeros - 1, '0') + "1") {
            op.exponent = e;
            op.divides = true;
        }
    }
    // An exponent of 0 means no factor matched. Operands such as ",35" and "35," are refused.
    op.valid = op.exponent != 0 && op.whole > 0 && op.operand.back() != ',';
    return op;
}

std::string OperationPrompt(const OperationLine &op)
{
    return std::string("Donnez le résultat de la ") + (op.sign == ':' ? "division" : "multiplication") +
           " de ce nombre par " + op.factor + ".";
}

// The operand's units digit stands in cell 3 + whole, and the result's lies e cells further.
// "35,07 x 100" gives 3 + 2 + 2 = 7, and "35,07 : 100" gives 3.
int ResultUnitsCell(const OperationLine &op) { return 3 + op.whole + (op.divides ? -op.exponent : op.exponent); }

}  // namespace testing_support
