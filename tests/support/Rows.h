// The board and the operation line as text: how every test writes a row,
// finds the shown digits, and reads "35,07 x 100 =".
#pragma once

#include <string>

#include "board/Board.h"

namespace testing_support {

// A row written as ten cell tokens from the left, a digit for a shown cell and
// "_" for a hidden one ("?" for a shown cell without a digit), with "|" between
// two cells for a comma in that slot: "_ _ 0 | 3 0 5 _ _ _ _".
std::string Row(const board::BoardState &board = board::Board);
// Writes a row to the board, every Tag 0; the digits behind hidden cells are gone.
void SetRow(const std::string &row);
// The ten Tags as one string of 0s and 1s, cell 1 first.
std::string Tags();

// The first and the last shown cell, 1..10; both 0 when no cell is shown.
struct Span {
    int first = 0, last = 0;
};
Span ShownCells(const board::BoardState &board = board::Board);

// The row as a pupil reads it: shown digits and the comma, hidden cells
// skipped, "_" kept only for a gap between shown cells ("3 5 _ 0" reads "35_0").
std::string Reading();

// The operation line of kinds 5 to 7: "<operand> x <factor> =" or "<operand> : <factor> =".
struct OperationLine {
    bool valid = false;    // the line reads exactly so, with a factor of 10, 100, 1000, 0,1, 0,01 or 0,001
    std::string operand;   // as written: "35,07"
    std::string digits;    // the operand's digits: "3507"
    int whole = 0;         // how many of them stand before its comma
    char sign = 0;         // 'x' or ':'
    std::string factor;    // as written: "100", "0,01"
    int exponent = 0;      // e, 1..3
    bool divides = false;  // the comma moves e places left (": 10^e" or "x 0,0..1")
};
OperationLine ParseOperationLine(const std::string &line);

// The prompt of kinds 5 to 7 for the operation: "Donnez le résultat de la
// division de ce nombre par 100."
std::string OperationPrompt(const OperationLine &operation);

// The cell where the result's units digit stands, the operand standing from cell 4.
int ResultUnitsCell(const OperationLine &operation);

}  // namespace testing_support
