// What must hold after any event of a game.
#include "Invariants.h"

#include "board/Board.h"

using namespace board;

namespace testing_support {

namespace {

std::string Shown(bool shown) { return shown ? "shown" : "hidden"; }

std::string In(int kind) { return " in kind " + std::to_string(kind); }

// The buttons and the list that the question kind offers; none of them between questions.
std::string CheckControls(int kind)
{
    if (Controls.Button1.Visible != (kind == 0) || Controls.Button2.Visible != (kind != 0))
        return "Nouvelle question " + Shown(Controls.Button1.Visible) + " and Contrôler " +
               Shown(Controls.Button2.Visible) + In(kind);
    if (Controls.Button5.Visible != (kind >= 4))
        return "Rétablir " + Shown(Controls.Button5.Visible) + In(kind);
    if (Controls.Button6.Visible != (kind >= 5) || Controls.Button7.Visible != (kind >= 5))
        return "Ajouter des zéros " + Shown(Controls.Button6.Visible) + "/" + Shown(Controls.Button7.Visible) +
               In(kind);
    if ((Controls.RadioGroup1.Visible && Controls.RadioGroup1.Enabled) != (kind == 2))
        return "the place names can" + std::string(kind == 2 ? "not" : "") + " be chosen" + In(kind);
    if (kind != 0 && !Controls.Label11.Text.empty())
        return "the operation line shows \"" + Controls.Label11.Text + "\" during a question";
    return {};
}

std::string CheckCells(int kind)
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
    if (red > 1 || (red == 1 && kind != 0 && kind != 3))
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
    const int kind = Question.Kind;
    if (kind > 7)
        return "Kind is " + std::to_string(kind);
    if (Question.ZerosLeft > 3 || Question.ZerosRight > 3)
        return "zero counters " + std::to_string(Question.ZerosLeft) + " and " + std::to_string(Question.ZerosRight);
    std::string broken = CheckControls(kind);
    if (broken.empty())
        broken = CheckCells(kind);
    if (broken.empty())
        broken = CheckSlots();
    return broken;
}

}  // namespace testing_support
