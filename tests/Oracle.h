// An independent judge: reads the board the way a person reads a number and
// compares it with the exact result written the usual French way. It uses
// nothing of the program's own checks or marks.
#pragma once

#include <optional>
#include <string>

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
// from the operand as the question shows it in NumberText.
std::string ExpectedOperationResult();
// The number of the kind 4 question in progress without its superfluous zeros.
std::string ExpectedZeroResult();

// Whether the board reads as the expected answer of the question in progress (kinds 4-7).
bool BoardIsRight();

}  // namespace oracle
