// The logic tests' fixture: a fresh game with a recording message box, with
// the scripts that ask for exact questions at hand. Each area of the tests names its
// suite with an alias of it (`using ZeroQuestions = Game;`).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kinds.h"
#include "Messages.h"
#include "Rows.h"
#include "Scripts.h"

namespace testing_support {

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
