// What must hold after any event of a game.
#include "Invariants.h"

#include "Kinds.h"
#include "Messages.h"
#include "Oracle.h"
#include "board/Board.h"

using namespace board;

namespace testing_support {

namespace {

std::string Shown(bool shown) { return shown ? "shown" : "hidden"; }

std::string In(QuestionKind kind) { return " in " + KindText(kind); }

// The buttons and the list that the question kind offers; none of them between questions.
std::string CheckControls(QuestionKind kind)
{
    const bool between = kind == QuestionKind::None;
    if (Controls.Button1.Visible != between || Controls.Button2.Visible != !between)
        return "Nouvelle question " + Shown(Controls.Button1.Visible) + " and Contrôler " +
               Shown(Controls.Button2.Visible) + In(kind);
    if (Controls.Button5.Visible != DoubleClickEmptiesSlot(kind))
        return "Rétablir " + Shown(Controls.Button5.Visible) + In(kind);
    if (Controls.Button6.Visible != IsOperation(kind) || Controls.Button7.Visible != IsOperation(kind))
        return "Ajouter des zéros " + Shown(Controls.Button6.Visible) + "/" + Shown(Controls.Button7.Visible) +
               In(kind);
    const bool names = kind == QuestionKind::Name;
    if ((Controls.RadioGroup1.Visible && Controls.RadioGroup1.Enabled) != names)
        return "the place names can" + std::string(names ? "not" : "") + " be chosen" + In(kind);
    // Between questions they may stay in view, greyed, with kind 2's answer.
    if (!between && !names && Controls.RadioGroup1.Visible)
        return "the place names shown" + In(kind);
    if (!between && !Controls.Label11.Text.empty())
        return "the operation line shows \"" + Controls.Label11.Text + "\" during a question";
    return {};
}

std::string CheckCells(QuestionKind kind)
{
    int red = 0;
    for (int i = 1; i <= 10; ++i) {
        const Cell &cell = Board.Cells[i];
        auto at = [i] { return "cell " + std::to_string(i); };
        const bool digit = cell.Text.size() == 2 && cell.Text[0] == ' ' && cell.Text[1] >= '0' && cell.Text[1] <= '9';
        if (!cell.Text.empty() && !digit)
            return at() + " holds the text \"" + cell.Text + "\"";
        if (cell.Visible && cell.Text.empty())
            return at() + " is shown empty";
        if (cell.Tag != 0 && cell.Tag != 1)
            return at() + " has Tag " + std::to_string(cell.Tag);
        red += cell.Colour == CellColour::Red;
    }
    // Red is kind 3's answer, which stays in view after the question too.
    if (red > 1 || (red == 1 && kind != QuestionKind::None && kind != QuestionKind::Digit))
        return std::to_string(red) + " red cells" + In(kind);
    return {};
}

std::string CheckSlots()
{
    int commas = 0;
    for (int k = 1; k <= 9; ++k) {
        if (!Board.Separators[k].empty() && Board.Separators[k] != ",")
            return "slot " + std::to_string(k) + " shows \"" + Board.Separators[k] + "\"";
        commas += Board.Separators[k] == ",";
    }
    return commas > 1 ? std::to_string(commas) + " commas on the board" : "";
}

}  // namespace

std::string CheckInvariants()
{
    const QuestionKind kind = Question.Kind;
    if (Question.ZerosLeft > 3 || Question.ZerosRight > 3)
        return "zero counters " + std::to_string(Question.ZerosLeft) + " and " + std::to_string(Question.ZerosRight);
    std::string broken = CheckControls(kind);
    if (broken.empty())
        broken = CheckCells(kind);
    if (broken.empty())
        broken = CheckSlots();
    return broken;
}

std::string CheckVerdict(QuestionKind kind, bool chanceUsed, const std::vector<std::string> &told, Verdict &verdict)
{
    if (told.empty())
        return "Contrôler showed no message";
    const std::string &first = told.front();
    if (first == Bravo)
        verdict = Verdict::Bravo;
    else if (first == SecondChance)
        verdict = Verdict::SecondChance;
    else if (first == AnswerShown)
        verdict = Verdict::AnswerShown;
    else
        return "Contrôler showed \"" + first + "\"";
    // Kind 2 shows its answer in a box of its own.
    const std::size_t boxes = verdict == Verdict::AnswerShown && kind == QuestionKind::Name ? 2 : 1;
    if (told.size() != boxes)
        return std::to_string(told.size()) + " messages, the last \"" + told.back() + "\"";
    const bool over = Question.Kind == QuestionKind::None;
    if (over && Controls.help.Visible)
        return "the help stays in view after the question";
    switch (verdict) {
    case Verdict::Bravo: return over ? "" : "the question goes on after Bravo";
    case Verdict::SecondChance:
        if (chanceUsed)
            return "a second \"seconde chance\" in the same question";
        return Question.Kind == kind ? "" : "the question ended at its first wrong answer";
    case Verdict::AnswerShown:
        if (!chanceUsed)
            return "the answer is shown before the second chance";
        if (!over)
            return "the question goes on after its second wrong answer";
        if (kind == QuestionKind::Name) {
            using namespace oracle;
            const int digit = PromptDigit();
            const std::string answer = NameAnswer(digit, PlaceAt(CommaSlot() - CellShowing(digit)));
            return told[1] == answer ? "" : "the answer reads \"" + told[1] + "\", not \"" + answer + "\"";
        }
        return {};
    }
    return {};
}

}  // namespace testing_support
