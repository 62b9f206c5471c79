// The question flow: new question, check with one second chance, answer.
#include "flow/Flow.h"

#include "board/Board.h"
#include "questions/Digits.h"
#include "questions/Operations.h"
#include "questions/Zeros.h"

using namespace board;

namespace flow {

namespace {
bool InProgress() { return Question.Kind != 0; }
}  // namespace

void Button1Click() { NewQuestion(); }

void NewQuestion()
{
    // "Nouvelle question" is hidden while a question is in progress.
    if (InProgress())
        return;
    Question.Kind = static_cast<std::uint8_t>(Controls.RadioButton1.Checked ? Random(4) + 1 : Random(7) + 1);
    switch (Question.Kind) {
    case 1: questions::SetUpCommaQuestion(); break;
    case 2: questions::SetUpNameQuestion(); break;
    case 3: questions::SetUpDigitQuestion(); break;
    case 4: questions::SetUpZeroQuestion(); break;
    default: questions::SetUpOperationQuestion(); break;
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
        if (Question.Kind >= 4)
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
    Question.Kind = 0;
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
    const int kind = Question.Kind;
    if (kind == 1 || kind >= 5) {
        ClearSeparators();
        PutSeparator(slot);
    }
}

void Label2DblClick(int slot)
{
    if (slot < 1 || slot > 9)
        return;
    if (Question.Kind >= 4)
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
    case 3: questions::DigitCellClicked(cell); break;
    case 4: questions::ZeroCellClicked(cell); break;
    case 5:
    case 6:
    case 7: questions::OperationCellClicked(cell); break;
    default: break;
    }
}

bool CheckAnswer()
{
    switch (Question.Kind) {
    case 1: return questions::CheckCommaAnswer();
    case 2: return questions::CheckNameAnswer();
    case 3: return questions::CheckDigitAnswer();
    case 4: return questions::CheckZeroAnswer();
    case 5: return questions::CheckMultiplicationAnswer();
    case 6:
    case 7: return questions::CheckDivisionAnswer();
    default: return false;
    }
}

void ShowAnswer()
{
    switch (Question.Kind) {
    case 1: questions::ShowCommaAnswer(); break;
    case 2: questions::ShowNameAnswer(); break;
    case 3: questions::ShowDigitAnswer(); break;
    case 4: questions::ShowZeroAnswer(); break;
    case 5: questions::ShowMultiplicationAnswer(); break;
    case 6:
    case 7: questions::ShowDivisionAnswer(); break;
    default: break;
    }
}

void RestoreDisplay()
{
    switch (Question.Kind) {
    case 4: questions::RestoreZeroDisplay(); break;
    case 5:
    case 6:
    case 7: questions::RestoreOperationDisplay(); break;
    default: break;
    }
}

std::string HelpText(int kind)
{
    switch (kind) {
    case 0:
        return "Cliquez sur Nouvelle question après avoir choisi la variété des questions que vous "
               "désirez (en haut à droite).";
    case 1:
        return "Cliquez entre deux chiffres pour placer la virgule. Cliquez entre deux autres "
               "chiffres pour modifier sa position.";
    case 2:
        return "Cliquez sur le nom qui vous semble correct. Pour modifier votre réponse, cliquez "
               "sur un autre nom.";
    case 3:
        return "Cliquez sur le chiffre qui vous semble correct. Cela fera apparaître un fond "
               "rouge. Cliquez sur un autre chiffre pour modifier votre réponse.";
    case 4:
        return "Cliquez sur les zéros inutiles pour les faire disparaître. Double-cliquez sur la "
               "virgule pour la faire disparaître. Pour retrouver la consigne de départ, cliquez "
               "sur le bouton Rétablir.";
    default:
        return std::string{"Utilisez les boutons Ajouter des zéros pour ajouter des zéros à droite "
                           "ou à gauche. Cliquez sur les chiffres que vous voulez faire "
                           "disparaître. "} +
               "Cliquez entre les chiffres pour placer la virgule, double-cliquez sur la virgule "
               "pour la faire disparaître. Pour retrouver la consigne de départ, cliquez sur "
               "Rétablir.";
    }
}

}  // namespace flow
