// The logic tests' fixture: a fresh game with a recording message box, and
// scripts that ask for exact questions. Each area of the tests names its
// suite with an alias of it (`using ZeroQuestions = Game;`).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Rows.h"

namespace testing_support {

// Draws that make the next "Nouvelle question" set up exactly this question.
// The mode is switched to the one that allows the kind.
// Kinds 1-3: digits of the number ("3 1 4 1 5"), target cell p, and place 1..7.
void ScriptDigitQuestion(int kind, const std::string &digits, int p, int place);
// Kind 4: the number with its comma, "0 7 2 | 3 0 0".
void ScriptZeroQuestion(const std::string &number);
// Kinds 5-7: the operand as written ("3,05", "350") and the exponent 1..3.
void ScriptOperationQuestion(int kind, const std::string &operand, int exponent);

// Every test ends with a game that keeps the rules of any game state (CheckInvariants).
class Game : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Asks for the next question and checks that it used exactly the script.
    void NewScriptedQuestion();

    std::vector<std::string> messages;
};

}  // namespace testing_support
