// Test support: a fixture that starts a fresh game with a recording message
// box, boards written as short strings, and scripts that ask for exact questions.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support {

// A row written as ten cell tokens from the left, a digit for a shown cell and
// "_" for a hidden one, with "|" between two cells for a comma in that slot:
// "_ _ 0 | 3 0 5 _ _ _ _".
std::string Row();
void SetRow(const std::string &row);
// The ten Tags as one string of 0s and 1s, cell 1 first.
std::string Tags();
// The row as a pupil reads it: shown digits and the comma, hidden cells
// skipped, "_" kept only for a gap between shown cells ("3 5 _ 0" reads "35_0").
std::string Reading();

// Draws that make the next "Nouvelle question" set up exactly this question.
// The mode is switched to the one that allows the kind.
// Kinds 1-3: digits of the number ("3 1 4 1 5"), target cell p, and place 1..7.
void ScriptDigitQuestion(int kind, const std::string &digits, int p, int place);
// Kind 4: the number with its comma, "0 7 2 | 3 0 0".
void ScriptZeroQuestion(const std::string &number);
// Kinds 5-7: the operand as written ("3,05", "350") and the exponent 1..3.
void ScriptOperationQuestion(int kind, const std::string &operand, int exponent);

class Game : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Asks for the next question and checks that it used exactly the script.
    void NewScriptedQuestion();

    std::vector<std::string> messages;
};

}  // namespace testing_support
