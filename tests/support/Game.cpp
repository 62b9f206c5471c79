// The logic tests' fixture and question scripts.
#include "Game.h"

#include "Invariants.h"

#include "board/Board.h"
#include "flow/Flow.h"

using namespace board;

namespace testing_support {

namespace {

// The number's digits, and the slot after which its comma stands (0: none).
struct Number {
    std::vector<int> digits;
    int comma = 0;
};

Number ParseNumber(const std::string &text)
{
    Number number;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            number.digits.push_back(c - '0');
        else if (c == ',' || c == '|')
            number.comma = static_cast<int>(number.digits.size());
    }
    return number;
}

void SelectMode(int kind)
{
    if (kind <= 4)
        flow::RadioButton1Click();
    else
        flow::RadioButton2Click();
}

}  // namespace

void ScriptDigitQuestion(int kind, const std::string &digits, int p, int place)
{
    SelectMode(kind);
    const std::vector<int> d = ParseNumber(digits).digits;
    const int n = static_cast<int>(d.size());
    std::vector<int> draws{kind - 1, n - 4, p - 2, d[p - 1], d[0] - 1, d[n - 1] - 1};
    for (int i = 2; i <= n - 1; ++i)
        if (i != p)
            draws.push_back((d[i - 1] + 9) % 10);
    draws.push_back(place - (p < 4 ? 4 - p : 0) - 1);
    ScriptRandom(draws);
}

void ScriptZeroQuestion(const std::string &number)
{
    SelectMode(4);
    const Number parsed = ParseNumber(number);
    const int n = static_cast<int>(parsed.digits.size());
    std::vector<int> draws{3, n - 4};
    for (int i = 1; i <= n; ++i)
        if (parsed.digits[i - 1] == 0)
            draws.push_back(i - 1);
    for (int i = 1; i <= n; ++i)
        if (parsed.digits[i - 1] != 0)
            draws.push_back(parsed.digits[i - 1] - 1);
    draws.push_back(parsed.comma - 2);
    ScriptRandom(draws);
}

void ScriptOperationQuestion(int kind, const std::string &operand, int exponent)
{
    SelectMode(kind);
    const Number parsed = ParseNumber(operand);
    const int m = static_cast<int>(parsed.digits.size());
    const int units = parsed.comma ? parsed.comma : m;  // index of the units digit, 1..m
    const int p = units + 3;
    auto digit = [&](int cell) { return parsed.digits[cell - 4]; };
    std::vector<int> draws{kind - 1, m - 2, p - 4, p > 4 ? digit(p) : digit(p) - 1};
    for (int i = 4; i <= m + 3; ++i)
        if (i != p)
            draws.push_back(i == 4 || i == m + 3 ? digit(i) - 1 : digit(i));
    draws.push_back(exponent - 1);
    ScriptRandom(draws);
}

void Game::SetUp()
{
    ResetGame();
    SeedRandom(12345);
    messages.clear();
    SetMessageBox([this](const std::string &text) { messages.push_back(text); });
}

void Game::TearDown()
{
    SetMessageBox(nullptr);
    EXPECT_EQ(CheckInvariants(), "") << "the game the test leaves: " << Row();
}

void Game::NewScriptedQuestion()
{
    flow::Button1Click();
    ASSERT_EQ(ScriptedDrawsLeft(), 0u) << "the question drew fewer numbers than the script holds";
}

}  // namespace testing_support
