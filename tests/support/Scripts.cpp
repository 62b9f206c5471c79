// The draws of each kind's set-up, in the order the logic makes them.
#include "Scripts.h"

#include <algorithm>

#include "flow/Flow.h"

using namespace board;

namespace testing_support {

namespace {

// The number's digits, and the slot after which its comma stands (0: none).
struct Number {
    std::vector<int> digits;
    int comma = 0;
};

// Skips every other character, so "0 7 2 | 3 0 0" and "3,05" are both read; the latter gives
// digits 3, 0, 5 and comma 1.
Number ParseNumber(const std::string &text)
{
    Number number;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            number.digits.push_back(c - '0');
        else if (c == ',' || c == '|')
            number.comma = static_cast<int>(number.digits.size());
    }
    return number;
}

// The draw that picks the kind: its place among the kinds.
int KindDraw(QuestionKind kind)
{
    return static_cast<int>(std::find(QuestionKinds.begin(), QuestionKinds.end(), kind) - QuestionKinds.begin());
}

}  // namespace

QuestionScript DigitQuestion(QuestionKind kind, const std::string &digits, int p, int place)
{
    const std::vector<int> d = ParseNumber(digits).digits;
    const int n = static_cast<int>(d.size());
    // Each draw is the wanted value less the lowest one it can give. "3 1 4 1 5" with p = 3 gives
    // 1, 1, 4, 2, 4 after the kind. The first and last digits lose 1, so neither may be 0.
    std::vector<int> draws{KindDraw(kind), n - 4, p - 2, d[p - 1], d[0] - 1, d[n - 1] - 1};
    for (int i = 2; i <= n - 1; ++i)
        if (i != p)
            draws.push_back((d[i - 1] + 9) % 10);
    // For p below 4 the draw counts from a later place: p = 3 and place 4 give 4 - 1 - 1 = 2. The
    // place must exceed 4 - p there, or the draw is negative.
    draws.push_back(place - (p < 4 ? 4 - p : 0) - 1);
    return {kind, draws};
}

QuestionScript ZeroQuestion(const std::string &number)
{
    const Number parsed = ParseNumber(number);
    const int n = static_cast<int>(parsed.digits.size());
    // The positions of the zeros come first, counted from 0, then the other digits less 1, then
    // the comma. "0 7 2 | 3 0 0" gives 2, then 0, 4, 5, then 6, 1, 2, then 1.
    std::vector<int> draws{KindDraw(QuestionKind::Zeros), n - 4};
    for (int i = 1; i <= n; ++i)
        if (parsed.digits[i - 1] == 0)
            draws.push_back(i - 1);
    for (int i = 1; i <= n; ++i)
        if (parsed.digits[i - 1] != 0)
            draws.push_back(parsed.digits[i - 1] - 1);
    draws.push_back(parsed.comma - 2);
    return {QuestionKind::Zeros, draws};
}

QuestionScript OperationQuestion(QuestionKind kind, const std::string &operand, int exponent)
{
    const Number parsed = ParseNumber(operand);
    const int m = static_cast<int>(parsed.digits.size());
    // Without a comma the last digit is the units digit, so "350" has units 3 and p = 6.
    const int units = parsed.comma ? parsed.comma : m;  // index of the units digit, 1..m
    const int p = units + 3;
    auto digit = [&](int cell) { return parsed.digits[cell - 4]; };
    // The units digit is drawn ahead of the others. In cell 4 it is also the leading digit, which
    // cannot be 0, so its draw is one less.
    std::vector<int> draws{KindDraw(kind), m - 2, p - 4, p > 4 ? digit(p) : digit(p) - 1};
    for (int i = 4; i <= m + 3; ++i)
        if (i != p)
            draws.push_back(i == 4 || i == m + 3 ? digit(i) - 1 : digit(i));
    draws.push_back(exponent - 1);
    return {kind, draws};
}

void Script(const QuestionScript &script)
{
    if (AsksAboutDigits(script.kind))
        flow::RadioButton1Click();
    else
        flow::RadioButton2Click();
    // Set after the mode click, so the script's first number is still there for the next question.
    ScriptRandom(script.draws);
}

}  // namespace testing_support
