// An independent judge: reads the prompt and the board the way a person
// reads them, and compares kinds 4 to 7 with the exact result written the
// usual French way. It uses nothing of the program's own checks or marks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "board/Board.h"

namespace oracle {

// The shown digits and commas from left to right ("0,045"), or nothing when a
// hidden cell lies between two shown ones or no cell is shown. A comma outside
// the shown digits is read where it stands (",35" or "35,").
std::optional<std::string> ReadBoard();

// The number written the usual French way: no zero in front but a lone units
// 0, no zero ending the decimals, no comma for a whole number. `digits` holds
// the digits only; `decimals` says how many of them stand after the comma and
// may be negative (zeros to append) or exceed the digits (zeros in front).
std::string Written(const std::string &digits, int decimals);

// The exact result of the operation of the question in progress (kinds 5-7),
// from the operation line as the question shows it in NumberText.
std::string ExpectedOperationResult();
// The number of the kind 4 question in progress without its superfluous zeros.
std::string ExpectedZeroResult();

// Kind 4: how many of the n digits of the number are zeros, n / 2 rounded to
// the nearest whole number, halves to the even neighbour.
int ZerosInZeroQuestion(int n);
// Kind 4: what a right answer removes from the number as the question set it
// up: the zeros in front of the units digit (from the left), the zeros ending
// the decimals (from the right), and the comma when no decimal is left.
struct ZeroAnswer {
    std::vector<int> cells;  // the cells to hide
    int comma = 0;           // the comma's slot
    bool commaGoes = false;
};
ZeroAnswer SuperfluousZeros(const board::BoardState &setUp);

// Whether the window answers the question in progress: Answers(Question.Kind).
bool BoardIsRight();

// Whether the window answers a question of this kind: kinds 1 to 3 from the
// prompt and the shown row, kinds 4 to 7 as BoardIsRight. The question may
// still be in progress or just have ended.
bool Answers(board::QuestionKind kind);

// The prompt and the row of kinds 1 to 3, read as a pupil reads them.
int CommaSlot();                           // the one slot showing ",", -1 when none or several
int CellShowing(int digit);                // the one shown cell with that digit, -1 when none or several
int PromptDigit();                         // the digit "le chiffre D" of the prompt, -1 when none
std::string PromptPlace();                 // the place "chiffre des NAME" of the prompt
int PlaceOffset(const std::string &name);  // milliers 3 .. unités 0 .. millièmes -3; 99 when unknown
std::string PlaceAt(int offset);           // the inverse; "" out of range

}  // namespace oracle
