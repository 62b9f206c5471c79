// How a question spends its random draws: the draws that make the next
// "Nouvelle question" set up exactly the question a test asks for.
#pragma once

#include <string>
#include <vector>

#include "board/Board.h"

namespace testing_support {

struct QuestionScript {
    board::QuestionKind kind;
    std::vector<int> draws;  // for board::ScriptRandom, the kind's own draw first
};

// Kinds 1-3: digits of the number ("3 1 4 1 5"), target cell p, and place 1..7.
QuestionScript DigitQuestion(board::QuestionKind kind, const std::string &digits, int p, int place);
// Kind 4: the number with its comma, "0 7 2 | 3 0 0".
QuestionScript ZeroQuestion(const std::string &number);
// Kinds 5-7: the operand as written ("3,05", "350") and the exponent 1..3.
QuestionScript OperationQuestion(board::QuestionKind kind, const std::string &operand, int exponent);

// Switches the logic to the mode that allows the kind and scripts the draws.
void Script(const QuestionScript &script);
inline void ScriptDigitQuestion(board::QuestionKind kind, const std::string &digits, int p, int place)
{
    Script(DigitQuestion(kind, digits, p, place));
}
inline void ScriptZeroQuestion(const std::string &number) { Script(ZeroQuestion(number)); }
inline void ScriptOperationQuestion(board::QuestionKind kind, const std::string &operand, int exponent)
{
    Script(OperationQuestion(kind, operand, exponent));
}

}  // namespace testing_support
