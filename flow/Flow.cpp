// The question flow: new question, check with one second chance, answer.
#include "flow/Flow.h"

#include <array>

#include "board/Board.h"
#include "questions/Digits.h"
#include "questions/Operations.h"
#include "questions/Zeros.h"

using namespace board;

namespace flow {

namespace {
bool InProgress() { return Question.Kind != QuestionKind::None; }

// The one place a draw becomes a kind: the mode draws among all kinds or
// among the questions on digits, which come first; a choice of kinds, among
// those chosen, in the same order.
QuestionKind DrawKind()
{
    std::array<QuestionKind, QuestionKinds.size()> chosen{};
    int count = 0;
    for (const QuestionKind kind : QuestionKinds)
        if (Controls.Choice.Kinds & (1u << (KindNumber(kind) - 1)))
            chosen[static_cast<std::size_t>(count++)] = kind;
    if (count > 0)
        return chosen[static_cast<std::size_t>(Random(count))];
    count = Controls.RadioButton1.Checked ? DigitKindCount : static_cast<int>(QuestionKinds.size());
    return QuestionKinds[static_cast<std::size_t>(Random(count))];
}
}  // namespace

void Button1Click() { NewQuestion(); }

void NewQuestion()
{
    // "Nouvelle question" is hidden while a question is in progress.
    if (InProgress())
        return;
    Question.Kind = DrawKind();
    switch (Question.Kind) {
    case QuestionKind::None: break;
    case QuestionKind::Comma: questions::SetUpCommaQuestion(); break;
    case QuestionKind::Name: questions::SetUpNameQuestion(); break;
    case QuestionKind::Digit: questions::SetUpDigitQuestion(); break;
    case QuestionKind::Zeros: questions::SetUpZeroQuestion(); break;
    case QuestionKind::Multiply:
    case QuestionKind::MultiplyDecimal:
    case QuestionKind::Divide: questions::SetUpOperationQuestion(); break;
    }
    Controls.Button1.Visible = false;
    Controls.Button2.Visible = true;
    Controls.Label11.Text.clear();
    Controls.help.Visible = false;
}

void Button2Click()
{
    // "Contrôler" is only shown while a question is in progress.
    if (!InProgress())
        return;
    if (CheckAnswer()) {
        ShowMessage("Bravo !");
        EndQuestion();
    } else if (Question.SecondChance) {
        ShowMessage("Non, vous avez droit à une seconde chance");
        Question.SecondChance = false;
        RestoreDisplay();
    } else {
        ShowMessage("Non, voici la réponse...");
        ShowAnswer();
        EndQuestion();
    }
}

void EndQuestion()
{
    Controls.Button1.Visible = true;
    Controls.Button2.Visible = false;
    Controls.Button5.Visible = false;
    Controls.Button6.Visible = false;
    Controls.Button7.Visible = false;
    Controls.help.Visible = false;
    Controls.RadioGroup1.Enabled = false;  // stays in view, greyed, with the pupil's choice
    Question.Kind = QuestionKind::None;
}

void Button3Click() { Controls.Closing = true; }

void Button4Click()
{
    Controls.help.Visible = true;
    Controls.aide.Text = HelpText(Question.Kind);
}

void Button5Click() { RestoreDisplay(); }

void Button6Click() { questions::AddZeroLeft(); }

void Button7Click() { questions::AddZeroRight(); }

void Edit1Click(int cell)
{
    // A hidden cell is not drawn and takes no click.
    if (cell < 1 || cell > 10 || !Board.Cells[cell].Visible)
        return;
    CellClicked(cell);
}

void Label2Click(int slot)
{
    if (slot < 1 || slot > 9)
        return;
    if (ClickPlacesComma(Question.Kind)) {
        ClearSeparators();
        PutSeparator(slot);
    }
}

void Label2DblClick(int slot)
{
    if (slot < 1 || slot > 9)
        return;
    if (DoubleClickEmptiesSlot(Question.Kind))
        Board.Separators[slot].clear();
}

void RadioButton1Click() { Controls.RadioButton1.Checked = true; }

void RadioButton2Click() { Controls.RadioButton1.Checked = false; }

void RadioGroup1Click(int item)
{
    RadioGroup &group = Controls.RadioGroup1;
    if (item < 0 || item >= static_cast<int>(group.Items.size()) || !group.Visible || !group.Enabled)
        return;
    group.ItemIndex = item;
}

void CellClicked(int cell)
{
    switch (Question.Kind) {
    case QuestionKind::None:
    case QuestionKind::Comma:
    case QuestionKind::Name: break;
    case QuestionKind::Digit: questions::DigitCellClicked(cell); break;
    case QuestionKind::Zeros: questions::ZeroCellClicked(cell); break;
    case QuestionKind::Multiply:
    case QuestionKind::MultiplyDecimal:
    case QuestionKind::Divide: questions::OperationCellClicked(cell); break;
    }
}

bool CheckAnswer()
{
    switch (Question.Kind) {
    case QuestionKind::None: return false;
    case QuestionKind::Comma: return questions::CheckCommaAnswer();
    case QuestionKind::Name: return questions::CheckNameAnswer();
    case QuestionKind::Digit: return questions::CheckDigitAnswer();
    case QuestionKind::Zeros: return questions::CheckZeroAnswer();
    case QuestionKind::Multiply: return questions::CheckMultiplicationAnswer();
    case QuestionKind::MultiplyDecimal:
    case QuestionKind::Divide: return questions::CheckDivisionAnswer();
    }
    return false;
}

void ShowAnswer()
{
    switch (Question.Kind) {
    case QuestionKind::None: break;
    case QuestionKind::Comma: questions::ShowCommaAnswer(); break;
    case QuestionKind::Name: questions::ShowNameAnswer(); break;
    case QuestionKind::Digit: questions::ShowDigitAnswer(); break;
    case QuestionKind::Zeros: questions::ShowZeroAnswer(); break;
    case QuestionKind::Multiply: questions::ShowMultiplicationAnswer(); break;
    case QuestionKind::MultiplyDecimal:
    case QuestionKind::Divide: questions::ShowDivisionAnswer(); break;
    }
}

void RestoreDisplay()
{
    switch (Question.Kind) {
    case QuestionKind::None:
    case QuestionKind::Comma:
    case QuestionKind::Name:
    case QuestionKind::Digit: break;
    case QuestionKind::Zeros: questions::RestoreZeroDisplay(); break;
    case QuestionKind::Multiply:
    case QuestionKind::MultiplyDecimal:
    case QuestionKind::Divide: questions::RestoreOperationDisplay(); break;
    }
}

std::string HelpText(QuestionKind kind)
{
    switch (kind) {
    case QuestionKind::None:
        return "Cliquez sur Nouvelle question après avoir choisi la variété des questions que vous "
               "désirez (en haut à droite).";
    case QuestionKind::Comma:
        return "Cliquez entre deux chiffres pour placer la virgule. Cliquez entre deux autres "
               "chiffres pour modifier sa position.";
    case QuestionKind::Name:
        return "Cliquez sur le nom qui vous semble correct. Pour modifier votre réponse, cliquez "
               "sur un autre nom.";
    case QuestionKind::Digit:
        return "Cliquez sur le chiffre qui vous semble correct. Cela fera apparaître un fond "
               "rouge. Cliquez sur un autre chiffre pour modifier votre réponse.";
    case QuestionKind::Zeros:
        return "Cliquez sur les zéros inutiles pour les faire disparaître. Double-cliquez sur la "
               "virgule pour la faire disparaître. Pour retrouver la consigne de départ, cliquez "
               "sur le bouton Rétablir.";
    case QuestionKind::Multiply:
    case QuestionKind::MultiplyDecimal:
    case QuestionKind::Divide:
        return std::string{"Utilisez les boutons Ajouter des zéros pour ajouter des zéros à droite "
                           "ou à gauche. Cliquez sur les chiffres que vous voulez faire "
                           "disparaître. "} +
               "Cliquez entre les chiffres pour placer la virgule, double-cliquez sur la virgule "
               "pour la faire disparaître. Pour retrouver la consigne de départ, cliquez sur "
               "Rétablir.";
    }
    return {};
}

}  // namespace flow
