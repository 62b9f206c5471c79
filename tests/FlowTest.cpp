// The question flow: modes, help texts, clicks per kind, one question at a time.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "Game.h"
#include "board/Board.h"
#include "flow/Flow.h"

using namespace board;
using namespace testing_support;

namespace {

using QuestionFlow = Game;

// Ends the question in progress by asking for checks until it is over.
void FinishQuestion()
{
    for (int tries = 0; tries < 2 && Question.Kind != QuestionKind::None; ++tries)
        flow::Button2Click();
}

std::set<QuestionKind> KindsDrawn(bool digitsOnly)
{
    std::set<QuestionKind> kinds;
    if (digitsOnly)
        flow::RadioButton1Click();
    else
        flow::RadioButton2Click();
    for (int i = 0; i < 3000; ++i) {
        flow::Button1Click();
        kinds.insert(Question.Kind);
        FinishQuestion();
        if (Question.Kind != QuestionKind::None)
            ADD_FAILURE() << "a question did not end after two checks";
    }
    return kinds;
}

TEST_F(QuestionFlow, ModeChoosesTheKinds)
{
    const std::set<QuestionKind> digits = {QuestionKind::Comma, QuestionKind::Name, QuestionKind::Digit,
                                           QuestionKind::Zeros};
    const std::set<QuestionKind> all = {QuestionKind::Comma, QuestionKind::Name,     QuestionKind::Digit,
                                        QuestionKind::Zeros, QuestionKind::Multiply, QuestionKind::MultiplyDecimal,
                                        QuestionKind::Divide};
    EXPECT_EQ(KindsDrawn(true), digits);
    EXPECT_EQ(KindsDrawn(false), all);
    EXPECT_EQ(KindsDrawn(true), digits) << "switching back takes effect";
}

TEST_F(QuestionFlow, StartsBetweenQuestions)
{
    EXPECT_EQ(Question.Kind, QuestionKind::None);
    EXPECT_TRUE(Controls.Button1.Visible);
    EXPECT_FALSE(Controls.Button2.Visible || Controls.Button5.Visible || Controls.Button6.Visible ||
                 Controls.Button7.Visible || Controls.help.Visible || Controls.RadioGroup1.Visible);
    EXPECT_TRUE(Controls.RadioButton1.Checked);
    EXPECT_EQ(Row(), "_ _ _ _ _ _ _ _ _ _");
    flow::Button2Click();
    EXPECT_TRUE(messages.empty()) << "nothing to check between questions";
}

const std::string operationHelp =
    "Utilisez les boutons Ajouter des zéros pour ajouter des zéros à droite ou à gauche. Cliquez sur les "
    "chiffres que vous voulez faire disparaître. Cliquez entre les chiffres pour placer la virgule, "
    "double-cliquez sur la virgule pour la faire disparaître. Pour retrouver la consigne de départ, "
    "cliquez sur Rétablir.";

struct HelpCase {
    QuestionKind kind;
    std::function<void()> script;  // nothing: between questions
    std::string text;
};

TEST_F(QuestionFlow, HelpTextFollowsTheKind)
{
    const std::vector<HelpCase> cases = {
        {QuestionKind::None, nullptr,
         "Cliquez sur Nouvelle question après avoir choisi la variété des questions que vous désirez "
         "(en haut à droite)."},
        {QuestionKind::Comma, [] { ScriptDigitQuestion(QuestionKind::Comma, "5 2 7 3 8 6", 3, 5); },
         "Cliquez entre deux chiffres pour placer la virgule. Cliquez entre deux autres chiffres pour modifier "
         "sa position."},
        {QuestionKind::Name, [] { ScriptDigitQuestion(QuestionKind::Name, "5 2 7 3 8 6", 3, 5); },
         "Cliquez sur le nom qui vous semble correct. Pour modifier votre réponse, cliquez sur un autre nom."},
        {QuestionKind::Digit, [] { ScriptDigitQuestion(QuestionKind::Digit, "5 2 7 3 8 6", 3, 5); },
         "Cliquez sur le chiffre qui vous semble correct. Cela fera apparaître un fond rouge. Cliquez sur un "
         "autre chiffre pour modifier votre réponse."},
        {QuestionKind::Zeros, [] { ScriptZeroQuestion("0 7 2 | 3 0 0"); },
         "Cliquez sur les zéros inutiles pour les faire disparaître. Double-cliquez sur la virgule pour la "
         "faire disparaître. Pour retrouver la consigne de départ, cliquez sur le bouton Rétablir."},
        {QuestionKind::Multiply, [] { ScriptOperationQuestion(QuestionKind::Multiply, "3,5", 1); }, operationHelp},
        {QuestionKind::MultiplyDecimal, [] { ScriptOperationQuestion(QuestionKind::MultiplyDecimal, "3,5", 1); },
         operationHelp},
        {QuestionKind::Divide, [] { ScriptOperationQuestion(QuestionKind::Divide, "3,5", 1); }, operationHelp},
    };
    for (const HelpCase &c : cases) {
        SCOPED_TRACE(KindText(c.kind));
        FinishQuestion();
        if (c.script) {
            c.script();
            NewScriptedQuestion();
        }
        ASSERT_EQ(Question.Kind, c.kind);
        flow::Button4Click();
        EXPECT_TRUE(Controls.help.Visible);
        EXPECT_EQ(Controls.aide.Text, c.text);
    }
    FinishQuestion();
    EXPECT_FALSE(Controls.help.Visible) << "the end of a question hides the help";
    flow::Button4Click();
    flow::Button1Click();
    EXPECT_FALSE(Controls.help.Visible) << "a new question hides the help";
}

// Slot clicks, per kind: "c3" clicks slot 3, "d3" double-clicks it (its click, then the double-click).
struct SlotCase {
    std::function<void()> script;
    std::vector<std::string> actions;
    std::string row;  // after the actions
};

TEST_F(QuestionFlow, SlotClicksFollowTheKind)
{
    const std::vector<SlotCase> cases = {
        // Kind 1 keeps one comma; a double-click moves it through its click and removes nothing.
        {[] { ScriptDigitQuestion(QuestionKind::Comma, "5 2 7 3 8 6", 3, 5); }, {"c2", "c5"}, "5 2 7 3 8 | 6 _ _ _ _"},
        {[] { ScriptDigitQuestion(QuestionKind::Comma, "5 2 7 3 8 6", 3, 5); }, {"c2", "d4"}, "5 2 7 3 | 8 6 _ _ _ _"},
        // Kinds 2 and 3 ignore slots.
        {[] { ScriptDigitQuestion(QuestionKind::Name, "5 2 7 3 8 6", 3, 5); },
         {"c1", "d4", "d2"},
         "5 2 7 3 | 8 6 _ _ _ _"},
        {[] { ScriptDigitQuestion(QuestionKind::Digit, "5 2 7 3 8 6", 3, 5); },
         {"c1", "d4", "d2"},
         "5 2 7 3 | 8 6 _ _ _ _"},
        // Kind 4: a click does nothing; a double-click empties its own slot only.
        {[] { ScriptZeroQuestion("0 7 2 | 3 0 0"); }, {"c1", "d1"}, "0 7 2 | 3 0 0 _ _ _ _"},
        {[] { ScriptZeroQuestion("0 7 2 | 3 0 0"); }, {"d3"}, "0 7 2 3 0 0 _ _ _ _"},
        // Kinds 5 to 7: a click moves the one comma, a double-click leaves none.
        {[] { ScriptOperationQuestion(QuestionKind::Multiply, "3,52", 1); }, {"c2"}, "_ _ | _ 3 5 2 _ _ _ _"},
        {[] { ScriptOperationQuestion(QuestionKind::Multiply, "3,52", 1); }, {"c5"}, "_ _ _ 3 5 | 2 _ _ _ _"},
        {[] { ScriptOperationQuestion(QuestionKind::MultiplyDecimal, "3,52", 1); },
         {"c8", "d5"},
         "_ _ _ 3 5 2 _ _ _ _"},
        {[] { ScriptOperationQuestion(QuestionKind::Divide, "352", 1); }, {"c5"}, "_ _ _ 3 5 | 2 _ _ _ _"},
    };
    for (const SlotCase &c : cases) {
        FinishQuestion();
        c.script();
        NewScriptedQuestion();
        SCOPED_TRACE(KindText(Question.Kind) + " from " + Row());
        for (const std::string &action : c.actions) {
            const int slot = action[1] - '0';
            flow::Label2Click(slot);
            if (action[0] == 'd')
                flow::Label2DblClick(slot);
        }
        EXPECT_EQ(Row(), c.row);
    }
}

TEST_F(QuestionFlow, CellClicksDoNothingInKindsOneAndTwo)
{
    for (QuestionKind kind : {QuestionKind::Comma, QuestionKind::Name}) {
        FinishQuestion();
        ScriptDigitQuestion(kind, "5 2 7 3 8 6", 3, 5);
        NewScriptedQuestion();
        const std::string row = Row();
        for (int i = 1; i <= 10; ++i)
            flow::Edit1Click(i);
        EXPECT_EQ(Row(), row);
        for (int i = 1; i <= 10; ++i)
            EXPECT_EQ(Board.Cells[i].Colour, CellColour::Window);
    }
}

TEST_F(QuestionFlow, NewQuestionIsRefusedWhileOneIsInProgress)
{
    ScriptDigitQuestion(QuestionKind::Comma, "5 2 7 3 8 6", 3, 5);
    NewScriptedQuestion();
    flow::Label2Click(2);
    const std::string row = Row();
    flow::Button1Click();
    EXPECT_EQ(Row(), row);
    EXPECT_EQ(Question.Kind, QuestionKind::Comma);
}

}  // namespace

// The page's choice of questions: over many seeded questions, only the kinds
// chosen and, in kinds 5 to 7, only the factors allowed, each kind about as
// often as the others; the mode no longer counts.
struct ChoiceCase {
    const char *name;
    std::uint8_t kinds, factors;
    std::set<int> expectedKinds, expectedExponents;  // exponents seen in kinds 5-7
};

TEST_F(QuestionFlow, ChoiceDrawsOnlyWhatItAllows)
{
    const std::vector<ChoiceCase> cases = {
        {"x and : 10 only", 0b1010000, 0b001, {5, 7}, {1}},
        {"the three operations by 10 and 100", 0b1110000, 0b011, {5, 6, 7}, {1, 2}},
        {"x 1000 only", 0b0010000, 0b100, {5}, {3}},
        {"the digits but the zeros, every factor", 0b0000111, 0, {1, 2, 3}, {}},
        {"one kind", 0b0001000, 0, {4}, {}},
        {"the factors alone: every kind, by 10", 0, 0b001, {1, 2, 3, 4, 5, 6, 7}, {1}},
    };
    for (const ChoiceCase &c : cases) {
        SCOPED_TRACE(c.name);
        ResetGame();
        SeedRandom(2027);
        Controls.Choice = {c.kinds, c.factors};
        flow::RadioButton2Click();  // the mode would allow every kind
        std::map<int, int> kinds;
        std::set<int> exponents;
        const int questions = 2100;
        for (int i = 0; i < questions; ++i) {
            flow::Button1Click();
            ++kinds[KindNumber(Question.Kind)];
            if (IsOperation(Question.Kind))
                exponents.insert(Question.Exponent);
            FinishQuestion();
        }
        std::set<int> seen;
        for (const auto &[kind, count] : kinds) {
            seen.insert(kind);
            const double share = static_cast<double>(count) / questions;
            const double fair = 1.0 / static_cast<double>(c.expectedKinds.size());
            EXPECT_NEAR(share, fair, 0.25 * fair) << "kind " << kind << " drawn " << count << " times";
        }
        EXPECT_EQ(seen, c.expectedKinds);
        if (c.expectedKinds.count(5) + c.expectedKinds.count(6) + c.expectedKinds.count(7) > 0)
            EXPECT_EQ(exponents, c.expectedExponents);
        else
            EXPECT_TRUE(exponents.empty());
    }
}

TEST_F(QuestionFlow, NoChoiceLetsTheModeDraw)
{
    // Factors allowed but no kind chosen: the mode still draws the kinds.
    Controls.Choice = {0, 0b010};
    EXPECT_EQ(KindsDrawn(true).count(QuestionKind::Multiply), 0u);
    Controls.Choice = {};
    ResetGame();
    EXPECT_EQ(Controls.Choice.Kinds, 0) << "the start state has no choice";
}
