// Kind 4: remove the superfluous zeros, and the comma if need be.
#pragma once

namespace questions {

void MakeZeroNumber();
void MarkSuperfluousZeros();
void SetUpZeroQuestion();
void ZeroCellClicked(int cell);
void RestoreZeroDisplay();
bool CheckZeroAnswer();
void ShowZeroAnswer();

}  // namespace questions
