// Every board a pupil can reach, judged twice: by the program's check and by
// the independent oracle. They must agree on every one, and every answer the
// program shows must read right and be judged right.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <unordered_set>

#include "Game.h"
#include "Invariants.h"
#include "Oracle.h"
#include "board/Board.h"
#include "flow/Flow.h"

using namespace board;
using namespace testing_support;

namespace {

using ReachableBoards = Game;

// What the pupil's actions on the board change; the rest of the question stays.
struct Snapshot {
    BoardState board;
    std::uint8_t zerosLeft, zerosRight;
};

Snapshot Save() { return {Board, Question.ZerosLeft, Question.ZerosRight}; }

void Load(const Snapshot &s)
{
    Board = s.board;
    Question.ZerosLeft = s.zerosLeft;
    Question.ZerosRight = s.zerosRight;
}

// What tells one reachable state from another: the cells, the slots, the counters.
using StateKey = std::pair<std::uint64_t, std::uint64_t>;

struct StateKeyHash {
    std::size_t operator()(const StateKey &k) const { return std::hash<std::uint64_t>{}(k.first * 31 + k.second); }
};

StateKey Key()
{
    std::uint64_t cells = 0, rest = 0;
    for (int i = 1; i <= 10; ++i) {
        const Cell &c = Board.Cells[i];
        const std::uint64_t digit = c.Text.empty() ? 10 : static_cast<std::uint64_t>(c.Text[1] - '0');
        cells =
            cells << 6 | digit << 2 | static_cast<std::uint64_t>(c.Visible) << 1 | static_cast<std::uint64_t>(c.Tag);
    }
    for (int k = 1; k <= 9; ++k)
        rest = rest << 1 | !Board.Separators[k].empty();
    rest = rest << 4 | static_cast<std::uint64_t>(Question.ZerosLeft) << 2 | Question.ZerosRight;
    return {cells, rest};
}

// Everything a pupil can do to the board during a question (checks aside).
std::vector<std::function<void()>> BoardActions()
{
    std::vector<std::function<void()>> actions = {flow::Button5Click, flow::Button6Click, flow::Button7Click};
    for (int k = 1; k <= 9; ++k) {
        actions.push_back([k] { flow::Label2Click(k); });
        actions.push_back([k] { flow::Label2Click(k), flow::Label2DblClick(k); });
    }
    for (int i = 1; i <= 10; ++i)
        actions.push_back([i] { flow::Edit1Click(i); });
    return actions;
}

struct SearchResult {
    std::size_t boards = 0, right = 0, disagreements = 0;
    std::string example;  // the first disagreement
    std::string broken;   // the first board that breaks a rule of any game state
};

// Breadth-first over the boards reachable from the question in progress.
SearchResult SearchFromHere()
{
    static const auto actions = BoardActions();
    SearchResult result;
    std::unordered_set<StateKey, StateKeyHash> seen{Key()};
    std::deque<Snapshot> queue{Save()};
    while (!queue.empty()) {
        const Snapshot state = std::move(queue.front());
        queue.pop_front();
        Load(state);
        ++result.boards;
        if (const std::string rule = CheckInvariants(); !rule.empty() && result.broken.empty())
            result.broken = Question.NumberText + " board " + Row() + ": " + rule;
        const bool truth = oracle::BoardIsRight();
        const bool verdict = flow::CheckAnswer();
        result.right += truth;
        if (truth != verdict && result.disagreements++ == 0) {
            Load(state);
            result.example = Question.NumberText + " board " + Row() + (verdict ? " accepted" : " rejected");
        }
        for (const auto &act : actions) {
            Load(state);
            act();
            if (seen.insert(Key()).second)
                queue.push_back(Save());
        }
    }
    return result;
}

// The answer shown after two wrong checks reads right and is judged right.
void ExpectShownAnswerIsRight(QuestionKind kind)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        flow::Button6Click();
        flow::Button6Click();
        flow::Button6Click();
        flow::Button2Click();
    }
    ASSERT_EQ(Question.Kind, QuestionKind::None);
    EXPECT_TRUE(oracle::Answers(kind)) << Question.NumberText << " shown as " << Reading();
    Question.Kind = kind;
    EXPECT_TRUE(flow::CheckAnswer()) << Question.NumberText << " shown as " << Reading();
    Question.Kind = QuestionKind::None;
}

SearchResult SearchOperation(QuestionKind kind, const std::string &operand, int e)
{
    ResetGame();
    ScriptOperationQuestion(kind, operand, e);
    flow::Button1Click();
    const Snapshot start = Save();
    SearchResult result = SearchFromHere();
    Load(start);
    ExpectShownAnswerIsRight(kind);
    return result;
}

struct Operation {
    QuestionKind kind;
    std::string operand;
    int e;
};

void SearchOperations(const std::vector<Operation> &operations)
{
    SearchResult total;
    for (const Operation &o : operations) {
        const SearchResult r = SearchOperation(o.kind, o.operand, o.e);
        total.boards += r.boards;
        total.right += r.right;
        total.disagreements += r.disagreements;
        EXPECT_EQ(r.disagreements, 0u) << r.example;
        EXPECT_EQ(r.broken, "");
        EXPECT_GT(r.right, 0u) << o.operand << " " << o.kind << " e " << o.e << ": no right board is reachable";
    }
    std::cout << "[ searched ] " << operations.size() << " operations, " << total.boards << " boards, " << total.right
              << " right, " << total.disagreements << " disagreements\n";
}

const QuestionKind OperationKinds[] = {QuestionKind::Multiply, QuestionKind::MultiplyDecimal, QuestionKind::Divide};

// Each operand with every kind and every factor.
std::vector<Operation> EveryOperation(const std::vector<std::string> &operands)
{
    std::vector<Operation> operations;
    for (const std::string &operand : operands)
        for (QuestionKind kind : OperationKinds)
            for (int e = 1; e <= 3; ++e)
                operations.push_back({kind, operand, e});
    return operations;
}

const std::vector<std::string> telling = {"305",   "350",   "300",  "3000",  "3500", "560",  "567",
                                          "4,5",   "3,05",  "3,52", "35",    "3,5",  "30,5", "3,052",
                                          "30,52", "305,2", "1000", "20,01", "10"};

// A quick sample: each telling operand once, kinds and factors taken in turn.
TEST_F(ReachableBoards, OperationChecksAgreeWithTheOracleOnEveryReachableBoard)
{
    std::vector<Operation> operations;
    for (std::size_t j = 0; j < telling.size(); ++j)
        operations.push_back({OperationKinds[j % 3], telling[j], 1 + static_cast<int>(j / 3 % 3)});
    SearchOperations(operations);
}

// Every operand shape: m digits, comma slot p, and each digit zero or not
// where the operand may have a zero (only that matters to a check).
std::vector<std::string> EveryOperandShape()
{
    std::vector<std::string> operands;
    for (int m = 2; m <= 4; ++m)
        for (int units = 1; units <= m; ++units) {
            const bool whole = units == m;
            for (int zeros = 0; zeros < (1 << m); ++zeros) {
                std::string text;
                bool allowed = true;
                for (int i = 0; i < m; ++i) {
                    const bool zero = zeros >> i & 1;
                    if (zero && (i == 0 || (i == m - 1 && !whole)))
                        allowed = false;
                    text += zero ? '0' : static_cast<char>('1' + 2 * i);
                    if (i + 1 == units && !whole)
                        text += ',';
                }
                if (allowed)
                    operands.push_back(text);
            }
        }
    return operands;
}

// The whole search, a few minutes: every telling operand and every operand
// shape, with every kind and every factor.
TEST_F(ReachableBoards, LONG_OperationChecksAgreeWithTheOracleForEveryOperation)
{
    SearchOperations(EveryOperation(telling));
    SearchOperations(EveryOperation(EveryOperandShape()));
}

TEST_F(ReachableBoards, ZeroChecksAgreeWithTheOracleOnEveryReachableBoard)
{
    std::size_t boards = 0;
    for (const char *number :
         {"0 7 2 | 3 0 0", "5 8 | 0 0", "0 0 | 7 4", "3 0 | 0 5", "0 0 | 0 5 3 6", "1 0 | 0 2 0", "0 0 0 4 | 0 0 2",
          "0 0 4 3 | 0 2 0 5 1 0", "9 0 0 0 | 1 0 0 0 0 0", "0 2 0 3 | 0 0", "7 0 | 0 6"}) {
        ResetGame();
        ScriptZeroQuestion(number);
        flow::Button1Click();
        ASSERT_EQ(Question.Kind, QuestionKind::Zeros) << number;
        const SearchResult r = SearchFromHere();
        boards += r.boards;
        EXPECT_EQ(r.disagreements, 0u) << number << ": " << r.example;
        EXPECT_EQ(r.broken, "");
        EXPECT_EQ(r.right, 1u) << number << ": exactly one board reads right";
    }
    std::cout << "[ searched ] " << boards << " kind 4 boards\n";
}

}  // namespace
