// Kinds 5 to 7: multiply by 10, 100 or 1000, by 0,1, 0,01 or 0,001, or divide
// by 10, 100 or 1000, answered by moving the comma and adding or removing zeros.
#pragma once

namespace questions {

void AppendDigit(int cell);
void MakeOperand();
void MakeOperation();
void SetUpOperationQuestion();
void RestoreOperationDisplay();

void AddZeroLeft();   // "Ajouter des zéros" on the left
void AddZeroRight();  // "Ajouter des zéros" on the right
void OperationCellClicked(int cell);

// The slot where the result's comma belongs: p + e in kind 5, p - e in kinds 6 and 7.
int ResultSlot();

void HideMargins();
bool CheckMultiplicationAnswer();  // kind 5
bool CheckDivisionAnswer();        // kinds 6 and 7
void ShowMultiplicationAnswer();
void ShowDivisionAnswer();

}  // namespace questions
