// The logic tests' fixture.
#include "Game.h"

#include "Invariants.h"

#include "board/Board.h"
#include "flow/Flow.h"

using namespace board;

namespace testing_support {

// Gives each logic test a reset game with a fixed random seed and a message box that records into
// `messages`, then checks the game's invariants when the test ends.
void Game::SetUp()
{
    ResetGame();
    SeedRandom(12345);
    messages.clear();
    SetMessageBox([this](const std::string &text) { messages.push_back(text); });
}

void Game::TearDown()
{
    // The recorder captures this fixture, so it must be detached before the fixture is destroyed.
    SetMessageBox(nullptr);
    EXPECT_EQ(CheckInvariants(), "") << "the game the test leaves: " << Row();
}

void Game::NewScriptedQuestion()
{
    flow::Button1Click();
    ASSERT_EQ(ScriptedDrawsLeft(), 0u) << "the question drew fewer numbers than the script holds";
}

}  // namespace testing_support
