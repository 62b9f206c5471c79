// The right answer to a question as the page tests read it, from the tests'
// judge (tests/support/Oracle.cpp) alone: the board and the prompt go in, the
// board that answers comes out. Built with emscripten beside the page, for
// node (web/tests/harness.js). It calls nothing of the logic: the judge reads
// the board's data as a person reads the board. With it, the facts the page
// tests share with the logic's tests, written once in tests/support: the
// verdict messages, the kinds and their traits, and what holds after any
// event (CheckInvariants), asked of a state of the page.
#include <cstdio>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>

#include "Invariants.h"
#include "Messages.h"
#include "Oracle.h"
#include "Rows.h"
#include "board/Board.h"

using namespace board;

namespace {

std::string reply;

struct Answer {
    QuestionKind kind = QuestionKind::None;
    std::string name;  // kind 2: the place name to choose
    std::string line;  // kinds 5-7: the operation line the question stands for
};

std::string Quoted(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// The board as the page tests write it: ten cells from the left, "." for a
// hidden one, "[d]" for a red one, and between two cells "," for a comma in
// that slot or " ". False when the text is not such a board.
bool SetBoard(const std::string &text)
{
    std::size_t at = 0;
    for (int i = 1; i <= 10; ++i) {
        Cell &cell = Board.Cells[i];
        const bool red = at < text.size() && text[at] == '[';
        at += red;
        if (at >= text.size())
            return false;
        cell.Visible = text[at] != '.';
        if (cell.Visible && (text[at] < '0' || text[at] > '9'))
            return false;
        cell.Text = cell.Visible ? CellText(text[at] - '0') : "";
        cell.Colour = red ? CellColour::Red : CellColour::Window;
        at += 1 + red;
        if (i < 10) {
            if (at >= text.size() || (text[at] != ',' && text[at] != ' '))
                return false;
            Board.Separators[i] = text[at++] == ',' ? "," : "";
        }
    }
    return at == text.size();
}

std::string BoardText()
{
    std::string text;
    for (int i = 1; i <= 10; ++i) {
        const Cell &cell = Board.Cells[i];
        const std::string digit = cell.Visible ? cell.Text.substr(1) : ".";
        text += cell.Colour == CellColour::Red ? "[" + digit + "]" : digit;
        if (i < 10)
            text += Board.Separators[i] == "," ? ',' : ' ';
    }
    return text;
}

void PutCommaAlone(int slot)
{
    for (int k = 1; k <= 9; ++k)
        Board.Separators[k] = k == slot ? "," : "";
}

// Kinds 1 to 3: the one comma, name or red cell that the judge finds right,
// each tried in turn on the board as set up.
std::string ChooseAnswer(Answer &answer)
{
    const BoardState setUp = Board;
    std::vector<BoardState> right;
    std::vector<std::string> names;
    for (int choice = 1; choice <= 10; ++choice) {
        Board = setUp;
        if (answer.kind == QuestionKind::Comma && choice <= 9)
            PutCommaAlone(choice);
        else if (answer.kind == QuestionKind::Name && choice <= 7)
            Controls.RadioGroup1.ItemIndex = choice - 1;
        else if (answer.kind == QuestionKind::Digit && Board.Cells[choice].Visible)
            Board.Cells[choice].Colour = CellColour::Red;
        else
            continue;
        if (oracle::Answers(answer.kind)) {
            right.push_back(Board);
            if (answer.kind == QuestionKind::Name)
                names.push_back(Controls.RadioGroup1.Items[static_cast<std::size_t>(choice - 1)]);
        }
    }
    Controls.RadioGroup1.ItemIndex = -1;
    if (right.size() != 1)
        return std::to_string(right.size()) + " right answers";
    Board = right[0];
    if (answer.kind == QuestionKind::Name)
        answer.name = names[0];
    return {};
}

// Kinds 4 to 7: the board that reads `result`, its units digit in cell
// `units`, the digits staying where they stand (the pupil adds zeros at the
// ends, takes digits away and places the comma; no digit moves).
std::string PlaceResult(const std::string &result, int units)
{
    const auto comma = result.find(',');
    const int whole = static_cast<int>(comma == std::string::npos ? result.size() : comma);
    const std::string digits = comma == std::string::npos ? result : result.substr(0, comma) + result.substr(comma + 1);
    const int first = units - whole + 1, last = first + static_cast<int>(digits.size()) - 1;
    if (first < 1 || last > 10)
        return "the answer " + result + " does not fit on the board";
    for (int i = 1; i <= 10; ++i) {
        Cell &cell = Board.Cells[i];
        const bool shown = i >= first && i <= last;
        const std::string text = shown ? CellText(digits[static_cast<std::size_t>(i - first)] - '0') : "";
        if (shown && cell.Visible && cell.Text != text)
            return "the answer " + result + " changes the digit in cell " + std::to_string(i);
        cell.Visible = shown;
        cell.Text = text;
    }
    PutCommaAlone(whole < static_cast<int>(digits.size()) ? units : 0);
    const auto reading = oracle::ReadBoard();
    if (!reading || *reading != result)
        return "the board placed reads " + reading.value_or("nothing") + ", not " + result;
    return {};
}

int UnitsCell()
{
    const int comma = oracle::CommaSlot();
    return comma > 0 ? comma : testing_support::ShownCells().last;
}

// The kind of the question from its prompt; kinds 5 to 7 also set the
// operation line, written from the number on the board and the prompt's factor.
QuestionKind KindOf(const std::string &prompt, std::string &line)
{
    if (prompt.starts_with("Placez la virgule de façon à ce que le chiffre "))
        return QuestionKind::Comma;
    if (prompt.starts_with("Dans le nombre suivant, le chiffre "))
        return QuestionKind::Name;
    if (prompt.starts_with("Dans le nombre suivant, indiquez le chiffre des "))
        return QuestionKind::Digit;
    if (prompt == "Supprimez les zéros superflus et la virgule si besoin.")
        return QuestionKind::Zeros;
    for (const std::string operation : {"multiplication", "division"}) {
        const std::string start = "Donnez le résultat de la " + operation + " de ce nombre par ";
        if (!prompt.starts_with(start) || !prompt.ends_with("."))
            continue;
        const std::string factor = prompt.substr(start.size(), prompt.size() - start.size() - 1);
        const auto number = oracle::ReadBoard();
        if (!number)
            return QuestionKind::None;
        const bool division = operation == "division";
        line = *number + (division ? " : " : " x ") + factor + " =";
        return division                   ? QuestionKind::Divide
               : factor.starts_with("0,") ? QuestionKind::MultiplyDecimal
                                          : QuestionKind::Multiply;
    }
    return QuestionKind::None;
}

std::string Solve(const std::string &boardText, const std::string &prompt)
{
    Board = {};
    Controls = {};
    Question = {};
    if (!SetBoard(boardText))
        return "not a board";
    Controls.Label1.Text = prompt;
    Answer answer;
    answer.kind = KindOf(prompt, answer.line);
    std::string failure;
    switch (answer.kind) {
    case QuestionKind::None: return "no question on view";
    case QuestionKind::Comma:
    case QuestionKind::Name:
    case QuestionKind::Digit: failure = ChooseAnswer(answer); break;
    case QuestionKind::Zeros: {
        const auto number = oracle::ReadBoard();
        if (!number)
            return "no number on the board";
        const auto comma = number->find(',');
        const int decimals = comma == std::string::npos ? 0 : static_cast<int>(number->size() - comma - 1);
        std::string digits = *number;
        std::erase(digits, ',');
        const int units = UnitsCell();
        failure = PlaceResult(oracle::Written(digits, decimals), units);
        break;
    }
    case QuestionKind::Multiply:
    case QuestionKind::MultiplyDecimal:
    case QuestionKind::Divide: {
        Question.NumberText = answer.line;
        const std::string result = oracle::ExpectedOperationResult();
        const auto operation = testing_support::ParseOperationLine(answer.line);
        if (!operation.valid)
            return result;
        failure = PlaceResult(result, UnitsCell() + (operation.divides ? -operation.exponent : operation.exponent));
        break;
    }
    }
    if (!failure.empty())
        return failure;

    std::string cells;
    int red = 0;
    for (int i = 1; i <= 10; ++i) {
        cells += std::string(i > 1 ? "," : "") + Quoted(Board.Cells[i].Visible ? Board.Cells[i].Text.substr(1) : "");
        if (Board.Cells[i].Colour == CellColour::Red)
            red = i;
    }
    const int digit = oracle::PromptDigit();
    return "{\"kind\":" + std::to_string(KindNumber(answer.kind)) + ",\"board\":" + Quoted(BoardText()) +
           ",\"cells\":[" + cells + "],\"comma\":" + std::to_string(std::max(oracle::CommaSlot(), 0)) +
           ",\"red\":" + std::to_string(red) + ",\"name\":" + Quoted(answer.name) +
           ",\"digit\":" + std::to_string(digit) + ",\"line\":" + Quoted(answer.line) +
           ",\"answerLine\":" + Quoted(answer.name.empty() ? "" : testing_support::NameAnswer(digit, answer.name)) +
           "}";
}

// The kind's name in the tests, as the enum names it.
std::string KindName(QuestionKind kind)
{
    switch (kind) {
    case QuestionKind::None: return "None";
    case QuestionKind::Comma: return "Comma";
    case QuestionKind::Name: return "Name";
    case QuestionKind::Digit: return "Digit";
    case QuestionKind::Zeros: return "Zeros";
    case QuestionKind::Multiply: return "Multiply";
    case QuestionKind::MultiplyDecimal: return "MultiplyDecimal";
    case QuestionKind::Divide: return "Divide";
    }
    return {};
}

std::string Bool(bool value) { return value ? "true" : "false"; }

std::string FactsJson()
{
    using namespace testing_support;
    std::string kinds;
    for (const QuestionKind kind : QuestionKinds)
        kinds += std::string(kinds.empty() ? "" : ",") + "{\"number\":" + std::to_string(KindNumber(kind)) +
                 ",\"name\":" + Quoted(KindName(kind)) + ",\"asksAboutDigits\":" + Bool(AsksAboutDigits(kind)) +
                 ",\"isOperation\":" + Bool(IsOperation(kind)) +
                 ",\"editsNumber\":" + Bool(DoubleClickEmptiesSlot(kind)) +
                 ",\"clickPlacesComma\":" + Bool(ClickPlacesComma(kind)) + "}";
    std::string places, nameAnswers;
    for (int offset = -3; offset <= 3; ++offset) {
        places += std::string(places.empty() ? "" : ",") + Quoted(oracle::PlaceAt(offset));
        for (int digit = 0; digit <= 9; ++digit)
            nameAnswers +=
                std::string(nameAnswers.empty() ? "" : ",") + Quoted(NameAnswer(digit, oracle::PlaceAt(offset)));
    }
    return "{\"messages\":{\"bravo\":" + Quoted(Bravo) + ",\"secondChance\":" + Quoted(SecondChance) +
           ",\"answerShown\":" + Quoted(AnswerShown) + ",\"nameAnswers\":[" + nameAnswers + "]},\"kinds\":[" + kinds +
           "],\"places\":[" + places + "]}";
}

// The texts of a list joined by the unit separator, as harness.js sends them.
std::vector<std::string> Split(const std::string &text)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == '\x1f')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

}  // namespace

extern "C" {

// The right answer as JSON: {"kind", "board" (as read), "cells" (ten digits,
// "" hidden), "comma" (its slot, 0 for none), "red" (its cell, 0 for none),
// "name" (kind 2), "digit" (the prompt's, -1 for none), "line" (kinds 5-7)},
// or {"error"} when the question cannot be answered. The text stays valid
// until the next call.
EMSCRIPTEN_KEEPALIVE const char *RightAnswer(const char *board, const char *prompt)
{
    reply = Solve(board, prompt);
    if (reply.empty() || reply[0] != '{')
        reply = "{\"error\":" + Quoted(reply) + "}";
    return reply.c_str();
}

// The facts as JSON: {"messages": {"bravo", "secondChance", "answerShown",
// "nameAnswers" (kind 2's answer for every digit and place)}, "kinds" (each
// kind's "number", "name" and traits: "asksAboutDigits", "isOperation",
// "editsNumber", "clickPlacesComma"), "places" (millièmes to milliers)}.
EMSCRIPTEN_KEEPALIVE const char *Facts()
{
    reply = FactsJson();
    return reply.c_str();
}

// The first rule that a state of the page breaks, "" when it keeps them all
// (CheckInvariants). The state as the page shows it: its kind; ten cells'
// texts and ten slots' texts (the first slot unused), each list joined by
// the unit separator U+001F; then one character a flag, '1' or '0': each
// cell shown (10), each cell red (10), Button1, Button2, Button5, Button6,
// Button7, the place names shown and enabled; the place chosen; the
// operation line.
EMSCRIPTEN_KEEPALIVE const char *CheckState(int kind, const char *cellTexts, const char *slotTexts, const char *flags,
                                            int itemIndex, const char *operationLine)
{
    Board = {};
    Controls = {};
    Question = {};
    const std::vector<std::string> cells = Split(cellTexts), slots = Split(slotTexts);
    const std::string bits = flags;
    if (cells.size() != 10 || slots.size() != 10 || bits.size() != 27) {
        reply = "not a state of the page";
        return reply.c_str();
    }
    auto bit = [&bits](std::size_t at) { return bits[at] == '1'; };
    Question.Kind = static_cast<QuestionKind>(kind);
    for (int i = 1; i <= 10; ++i) {
        Cell &cell = Board.Cells[i];
        cell.Text = cells[static_cast<std::size_t>(i - 1)];
        cell.Visible = bit(static_cast<std::size_t>(i - 1));
        cell.Colour = bit(static_cast<std::size_t>(i + 9)) ? CellColour::Red : CellColour::Window;
        if (i < 10)
            Board.Separators[i] = slots[static_cast<std::size_t>(i)];
    }
    Controls.Button1.Visible = bit(20);
    Controls.Button2.Visible = bit(21);
    Controls.Button5.Visible = bit(22);
    Controls.Button6.Visible = bit(23);
    Controls.Button7.Visible = bit(24);
    Controls.RadioGroup1.Visible = bit(25);
    Controls.RadioGroup1.Enabled = bit(26);
    Controls.RadioGroup1.ItemIndex = itemIndex;
    Controls.Label11.Text = operationLine;
    reply = testing_support::CheckInvariants();
    return reply.c_str();
}

}  // extern "C"
