// The cycle of a question and the entry of every click: one routine per
// handler of the main window, and the four routines that route to the kinds.
#pragma once

#include <string>

#include "board/Board.h"

namespace flow {

// Handlers, named after the window's controls and events.
void Button1Click();  // "Nouvelle question"
void NewQuestion();
void Button2Click();  // "Contrôler"
void EndQuestion();
void Button3Click();              // "Quitter"
void Button4Click();              // "Aide technique"
void Button5Click();              // "Rétablir"
void Button6Click();              // "Ajouter des zéros" on the left
void Button7Click();              // "Ajouter des zéros" on the right
void Edit1Click(int cell);        // a click on cell 1..10
void Label2Click(int slot);       // a click on slot 1..9
void Label2DblClick(int slot);    // a double-click on slot 1..9 (after its click)
void RadioButton1Click();         // mode "Uniquement des questions sur les chiffres"
void RadioButton2Click();         // mode "Questions diverses"
void RadioGroup1Click(int item);  // a place name chosen, 0..6

// Routing to the branch of the current kind.
void CellClicked(int cell);
bool CheckAnswer();
void ShowAnswer();
void RestoreDisplay();

// The help text for a kind; between questions, how to begin.
std::string HelpText(board::QuestionKind kind);

}  // namespace flow
