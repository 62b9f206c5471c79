// Questions on digits and places (kinds 1 to 3) and the digit drawing that
// kind 4 shares with them.
#pragma once

#include <string>

namespace questions {

// A space and a digit: 0..9 when limit is 10, 1..9 when it is 9; outside
// kind 3 never the target digit.
std::string RandomDigitText(int limit);
void FillAndShowDigits();
void MakeNumber();
void ChoosePlace();
void SetPlaceName();
// The slot where the comma gives the target digit its place.
int AnswerSlot();

void SetUpCommaQuestion();  // kind 1
void SetUpNameQuestion();   // kind 2
void SetUpDigitQuestion();  // kind 3

void DigitCellClicked(int cell);

bool CheckCommaAnswer();
bool CheckNameAnswer();
bool CheckDigitAnswer();

void ShowCommaAnswer();
void ShowNameAnswer();
void ShowDigitAnswer();

}  // namespace questions
