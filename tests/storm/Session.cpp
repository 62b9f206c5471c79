// The events of the window and the rules of the game, checked after every
// event: the rules that always hold, what the question keeps from its set-up,
// what the event itself may change, and every verdict against the oracle.
#include "Session.h"

#include <algorithm>

#include "Invariants.h"
#include "Kinds.h"
#include "Messages.h"
#include "Oracle.h"
#include "Rows.h"
#include "flow/Flow.h"

using namespace board;
using namespace testing_support;

namespace storm {

struct Before {
    BoardState board;
    QuestionKind kind;
    int zerosLeft, zerosRight;
    int item;
    bool digitsMode;
    bool judged;  // the oracle's verdict on the board, taken before "Contrôler"
};

namespace {

std::string CellName(int i) { return "cell " + std::to_string(i); }
std::string InKind(QuestionKind kind) { return " in " + KindText(kind); }

int Commas()
{
    int commas = 0;
    for (int k = 1; k <= 9; ++k)
        commas += !Board.Separators[k].empty();
    return commas;
}

bool SameCells(const BoardState &a, const BoardState &b)
{
    for (int i = 1; i <= 10; ++i) {
        const Cell &x = a.Cells[i], &y = b.Cells[i];
        if (x.Text != y.Text || x.Visible != y.Visible || x.Colour != y.Colour || x.Tag != y.Tag)
            return false;
    }
    return true;
}

bool SameBoard(const BoardState &a, const BoardState &b)
{
    return SameCells(a, b) && a.Separators == b.Separators && a.Digits == b.Digits;
}

// Nothing changed: the board, the question, its zero counters, the chosen name.
bool Unchanged(const Before &before)
{
    return SameBoard(before.board, Board) && Question.Kind == before.kind && Question.ZerosLeft == before.zerosLeft &&
           Question.ZerosRight == before.zerosRight && Controls.RadioGroup1.ItemIndex == before.item;
}

std::uint32_t QuestionSeed(std::uint32_t seed, std::uint64_t number, std::uint8_t byte)
{
    std::uint64_t x = (std::uint64_t{seed} << 32) ^ (number << 8) ^ byte;
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((x ^ (x >> 31)) >> 32);
}

// --- What the question keeps from its set-up --------------------------------

// Kinds 1 to 4 change no digit; 1 to 3 hide none, 2 and 3 keep the comma, and
// kind 4 shows no comma but its own.
std::string CheckDigitsKept(QuestionKind kind, const BoardState &setUp)
{
    for (int i = 1; i <= 10; ++i) {
        const std::string &was = setUp.Cells[i].Text, &is = Board.Cells[i].Text;
        if (is != was)
            return CellName(i) + " changed from \"" + was + "\" to \"" + is + "\"";
        if (Board.Digits[i] != setUp.Digits[i])
            return "Digits[" + std::to_string(i) + "] changed";
        if (kind != QuestionKind::Zeros && Board.Cells[i].Visible != !was.empty())
            return CellName(i) + (Board.Cells[i].Visible ? " is shown" : " is hidden") + InKind(kind);
    }
    if ((kind == QuestionKind::Name || kind == QuestionKind::Digit) && Board.Separators != setUp.Separators)
        return "the comma moved from " + Row(setUp) + InKind(kind);
    const int slot = oracle::CommaSlot();
    if (kind == QuestionKind::Zeros && slot > 0 && setUp.Separators[slot] != ",")
        return "a comma in slot " + std::to_string(slot) + " that the question did not show";
    return {};
}

// Kinds 5 to 7: the operand's own digits, or zeros added around it as far as the presses allow.
std::string CheckOperandKept(const BoardState &setUp)
{
    const int m = Question.DigitCount;
    for (int i = 1; i <= 10; ++i) {
        const Cell &cell = Board.Cells[i];
        if (Board.Digits[i] != setUp.Digits[i])
            return "Digits[" + std::to_string(i) + "] changed";
        if (i >= 4 && i <= m + 3) {
            if (cell.Text != CellText(setUp.Digits[i]) && !(cell.Text.empty() && !cell.Visible))
                return CellName(i) + " of the operand shows \"" + cell.Text + "\"";
            continue;
        }
        if (!cell.Text.empty() && cell.Text != " 0")
            return CellName(i) + " outside the operand shows \"" + cell.Text + "\"";
        const bool reached = i <= 3 ? i >= 4 - Question.ZerosLeft : i < m + 4 + Question.ZerosRight;
        if (cell.Visible && !reached)
            return CellName(i) + " is shown with " + std::to_string(Question.ZerosLeft) + " zeros added left and " +
                   std::to_string(Question.ZerosRight) + " right";
    }
    return {};
}

// --- What a new question shows, read from the window ------------------------

// Kinds 1 to 3: a number of n digits with no 0 at either end, and a prompt
// whose digit and place make a question with one answer.
std::string CheckDigitSetUp(QuestionKind kind, int n)
{
    using namespace oracle;
    if (Board.Cells[1].Text == " 0" || Board.Cells[n].Text == " 0")
        return "the number starts or ends with 0";
    const int digit = PromptDigit(), offset = PlaceOffset(PromptPlace()), slot = CommaSlot();
    if (kind != QuestionKind::Name && offset == 99)
        return "the prompt names no place";
    if (kind != QuestionKind::Digit && CellShowing(digit) < 0)
        return "the prompt's digit " + std::to_string(digit) + " is not shown exactly once";
    if (kind == QuestionKind::Comma) {
        const int answer = CellShowing(digit) + offset;
        if (Commas() != 0)
            return "kind 1 starts with a comma";
        return answer < 1 || answer > n - 1 ? "no comma between two digits gives the asked place" : "";
    }
    if (slot < 1 || slot > n - 1)
        return "the comma does not stand between two digits";
    if (kind == QuestionKind::Digit)
        return slot - offset < 1 || slot - offset > n ? "no digit has the asked place" : "";
    if (PlaceAt(slot - CellShowing(digit)).empty())
        return "the digit's place has no name";
    const auto &items = Controls.RadioGroup1.Items;
    for (std::size_t item = 0; item < items.size(); ++item)
        if (PlaceOffset(items[item]) == 99 ||
            std::find(items.begin(), items.begin() + item, items[item]) != items.begin() + item)
            return "the list of names is not the seven names of places";
    if (Controls.RadioGroup1.ItemIndex != -1)
        return "a name is chosen in a new question";
    return {};
}

// Kind 4: n digits, about half of them zeros, the comma with two digits each side at least.
std::string CheckZeroSetUp(int n)
{
    int zeros = 0;
    for (int i = 1; i <= n; ++i)
        zeros += Board.Cells[i].Text == " 0";
    if (zeros != oracle::ZerosInZeroQuestion(n))
        return std::to_string(zeros) + " zeros in a number of " + std::to_string(n) + " digits";
    const int slot = oracle::CommaSlot();
    return slot < 2 || slot > n - 2 ? "the comma stands in slot " + std::to_string(slot) : "";
}

// Kinds 5 to 7: the operation line, its prompt, and the operand from cell 4.
std::string CheckOperationSetUp(QuestionKind kind)
{
    const OperationLine op = ParseOperationLine(Question.NumberText);
    if (!op.valid)
        return "the operation line reads \"" + Question.NumberText + "\"";
    if ((kind == QuestionKind::Divide) != (op.sign == ':') ||
        (kind == QuestionKind::MultiplyDecimal) != (op.factor.find(',') != std::string::npos))
        return KindText(kind) + " asks \"" + Question.NumberText + "\"";
    if (Controls.Label1.Text != OperationPrompt(op))
        return "the prompt \"" + Controls.Label1.Text + "\" for \"" + Question.NumberText + "\"";
    const int m = static_cast<int>(op.digits.size());
    if (m < 2 || m > 4)
        return "an operand of " + std::to_string(m) + " digits";
    if (oracle::ReadBoard() != op.operand)
        return "the board does not show the operand " + op.operand;
    const Span shown = ShownCells();
    if (shown.first != 4 || shown.last != m + 3)
        return "the operand does not stand in cells 4 to " + std::to_string(m + 3);
    if (op.digits.front() == '0' || (op.whole < m && op.digits.back() == '0'))
        return "the operand " + op.operand + " starts or ends its decimals with 0";
    return {};
}

std::string CheckSetUp(const std::vector<std::string> &messages)
{
    const QuestionKind kind = Question.Kind;
    if (std::find(QuestionKinds.begin(), QuestionKinds.end(), kind) == QuestionKinds.end())
        return "Nouvelle question set up " + KindText(kind);
    if (Controls.help.Visible)
        return "the help stays in view on a new question";
    if (!messages.empty())
        return "a new question showed \"" + messages.front() + "\"";
    for (int i = 1; i <= 10; ++i)
        if (Board.Cells[i].Colour != CellColour::Window)
            return CellName(i) + " is red in a new question";
    if (IsOperation(kind))
        return CheckOperationSetUp(kind);
    // n digits in cells 1..n.
    const Span shown = ShownCells();
    if (shown.first != 1 || !oracle::ReadBoard())
        return "the number does not stand unbroken from cell 1";
    if (shown.last < 4)
        return "a number of " + std::to_string(shown.last) + " digits";
    return kind == QuestionKind::Zeros ? CheckZeroSetUp(shown.last) : CheckDigitSetUp(kind, shown.last);
}

// --- What each event may change ---------------------------------------------

std::string CheckMode(Event event, const Before &before)
{
    if (Controls.RadioButton1.Checked != (event.action == Action::ModeDigits))
        return "the mode did not change";
    return Unchanged(before) ? "" : "changing the mode changed the game";
}

std::string CheckHelp(const Before &before)
{
    if (!Controls.help.Visible || Controls.aide.Text.empty())
        return "Aide technique shows no help";
    return Unchanged(before) ? "" : "Aide technique changed the game";
}

std::string CheckNewQuestion(const Before &before, const std::vector<std::string> &messages)
{
    if (before.digitsMode && !AsksAboutDigits(Question.Kind))
        return KindText(Question.Kind) + " in the mode of questions on digits";
    return CheckSetUp(messages);
}

std::string CheckRestore(const BoardState &setUp)
{
    if (Row() != Row(setUp) || Question.ZerosLeft != 0 || Question.ZerosRight != 0)
        return "Rétablir does not bring back " + Row(setUp);
    return {};
}

// A press shows one more zero next to the last one on its side; the fourth does nothing.
std::string CheckAddedZero(Event event, const Before &before)
{
    const bool left = event.action == Action::ZeroLeft;
    const int pressed = left ? before.zerosLeft : before.zerosRight;
    const int now = left ? Question.ZerosLeft : Question.ZerosRight;
    if (pressed == 3)
        return Unchanged(before) ? "" : "a fourth press on Ajouter des zéros changed the game";
    const int cell = left ? 3 - pressed : Question.DigitCount + 4 + pressed;
    if (now != pressed + 1 || !Board.Cells[cell].Visible || Board.Cells[cell].Text != " 0")
        return "Ajouter des zéros did not show a zero in " + CellName(cell);
    for (int j = 1; j <= 10; ++j)
        if (j != cell && Board.Cells[j].Visible != before.board.Cells[j].Visible)
            return "Ajouter des zéros changed " + CellName(j);
    return {};
}

// Kind 3: the clicked cell, and no other, is red.
std::string CheckChosenCell(int i)
{
    for (int j = 1; j <= 10; ++j)
        if ((Board.Cells[j].Colour == CellColour::Red) != (j == i))
            return "a click on " + CellName(i) + " leaves " + CellName(j) + (j == i ? " not red" : " red");
    return {};
}

// Kinds 4 to 7: a click changes its own cell at most, and never the comma.
std::string CheckOnlyTheCellChanged(int i, const Before &before)
{
    for (int j = 1; j <= 10; ++j) {
        const Cell &was = before.board.Cells[j], &is = Board.Cells[j];
        if (j != i && (is.Visible != was.Visible || is.Text != was.Text))
            return "a click on " + CellName(i) + " changed " + CellName(j);
    }
    return Board.Separators == before.board.Separators ? "" : "a click on a cell moved the comma";
}

// Kinds 5 to 7: only a zero goes, never the result's units digit, and only
// with nothing but zeros beyond it, away from the units, up to a gap.
std::string CheckRemovedZero(int i, const Before &before, int units)
{
    const std::string &was = before.board.Cells[i].Text;
    if (Board.Cells[i].Visible)
        return Board.Cells[i].Text == was ? "" : "a click changed the cell";
    if (was != " 0")
        return "a click removed the digit of " + CellName(i);
    if (i == units)
        return "a click removed the result's units digit, " + CellName(i);
    const int step = i > units ? 1 : -1;
    for (int j = i; j >= 1 && j <= 10 && before.board.Cells[j].Visible; j += step)
        if (before.board.Cells[j].Text != " 0")
            return "a click removed the zero of " + CellName(i) + " before the digit of " + CellName(j);
    return {};
}

std::string CheckCellClick(int i, const Before &before, int units)
{
    const QuestionKind kind = before.kind;
    if (kind == QuestionKind::Digit)
        return CheckChosenCell(i);
    if (!DoubleClickEmptiesSlot(kind))
        return Unchanged(before) ? "" : "a click on a cell changed the game" + InKind(kind);
    if (const std::string changed = CheckOnlyTheCellChanged(i, before); !changed.empty())
        return changed;
    if (kind == QuestionKind::Zeros)
        return Board.Cells[i].Visible ? "a click did not hide the cell" : "";
    return CheckRemovedZero(i, before, units);
}

// Kind 4: a double-click empties its own slot and changes nothing else.
std::string CheckCommaEmptied(int i, const Before &before)
{
    for (int k = 1; k <= 9; ++k)
        if (Board.Separators[k] != (k == i ? "" : before.board.Separators[k]))
            return "a double-click changed slot " + std::to_string(k);
    return SameCells(before.board, Board) ? "" : "a double-click changed a cell";
}

// Kinds 1 and 5 to 7: a click moves the one comma there, a double-click of
// 5 to 7 leaves none; kind 4 takes double-clicks only; the others, nothing.
std::string CheckSlotClick(Event event, const Before &before)
{
    const int i = event.index;
    const QuestionKind kind = before.kind;
    const bool twice = event.action == Action::DoubleClick;
    if (kind == QuestionKind::Comma || IsOperation(kind)) {
        if (!SameCells(before.board, Board))
            return "a click on a slot changed a cell";
        if (twice && IsOperation(kind))
            return Commas() == 0 ? "" : "a double-click left a comma";
        return oracle::CommaSlot() == i && Commas() == 1 ? "" : "the comma did not move to the slot";
    }
    if (twice && kind == QuestionKind::Zeros)
        return CheckCommaEmptied(i, before);
    return Unchanged(before) ? "" : "a click on a slot changed the game" + InKind(kind);
}

std::string CheckName(int i, const Before &before)
{
    if (Controls.RadioGroup1.ItemIndex != i)
        return "the chosen name is not the one clicked";
    return SameBoard(before.board, Board) ? "" : "choosing a name changed the board";
}

}  // namespace

// --- Events -----------------------------------------------------------------

Event Decode(std::uint8_t code)
{
    const int c = code % EventCodes;
    if (c < 8)
        return {static_cast<Action>(c), 0};
    if (c < 18)
        return {Action::Cell, c - 7};
    if (c < 27)
        return {Action::Slot, c - 17};
    if (c < 36)
        return {Action::DoubleClick, c - 26};
    return {Action::Name, c - 36};
}

std::uint8_t Encode(Event event)
{
    switch (event.action) {
    case Action::Cell: return static_cast<std::uint8_t>(7 + event.index);
    case Action::Slot: return static_cast<std::uint8_t>(17 + event.index);
    case Action::DoubleClick: return static_cast<std::uint8_t>(26 + event.index);
    case Action::Name: return static_cast<std::uint8_t>(36 + event.index);
    default: return static_cast<std::uint8_t>(event.action);
    }
}

std::string Describe(Event event)
{
    const std::string i = std::to_string(event.index);
    switch (event.action) {
    case Action::ModeDigits: return "mode chiffres";
    case Action::ModeAll: return "mode diverses";
    case Action::NewQuestion: return "Nouvelle question";
    case Action::Check: return "Contrôler";
    case Action::Help: return "Aide technique";
    case Action::Restore: return "Rétablir";
    case Action::ZeroLeft: return "zéro à gauche";
    case Action::ZeroRight: return "zéro à droite";
    case Action::Cell: return "cell " + i;
    case Action::Slot: return "slot " + i;
    case Action::DoubleClick: return "double-click slot " + i;
    case Action::Name: return "name " + i + " " + PlaceNameItems[static_cast<std::size_t>(event.index % 7)];
    }
    return "?";
}

bool Allowed(Event event)
{
    const int i = event.index;
    switch (event.action) {
    case Action::ModeDigits:
    case Action::ModeAll:
    case Action::Help: return true;
    case Action::NewQuestion: return Controls.Button1.Visible;
    case Action::Check: return Controls.Button2.Visible;
    case Action::Restore: return Controls.Button5.Visible;
    case Action::ZeroLeft: return Controls.Button6.Visible;
    case Action::ZeroRight: return Controls.Button7.Visible;
    case Action::Cell: return i >= 1 && i <= 10 && Board.Cells[i].Visible;
    case Action::Slot:
    case Action::DoubleClick: return i >= 1 && i <= 9;
    case Action::Name: return i >= 0 && i <= 6 && Controls.RadioGroup1.Visible && Controls.RadioGroup1.Enabled;
    }
    return false;
}

std::vector<Event> AllowedEvents()
{
    std::vector<Event> events;
    for (int code = 0; code < EventCodes; ++code) {
        const Event event = Decode(static_cast<std::uint8_t>(code));
        if (Allowed(event))
            events.push_back(event);
    }
    return events;
}

// --- Session ----------------------------------------------------------------

Session::Session(std::uint32_t sessionSeed) : seed(sessionSeed)
{
    ResetGame();
    SeedRandom(seed);
    SetMessageBox([this](const std::string &text) { messages.push_back(text); });
}

Session::~Session() { SetMessageBox(nullptr); }

std::string Session::Play(Event event, std::uint8_t questionByte)
{
    if (!Allowed(event))
        return {};
    ++tally.events;
    messages.clear();
    Before before{Board,
                  Question.Kind,
                  Question.ZerosLeft,
                  Question.ZerosRight,
                  Controls.RadioGroup1.ItemIndex,
                  Controls.RadioButton1.Checked,
                  event.action == Action::Check && oracle::Answers(Question.Kind)};

    const int i = event.index;
    switch (event.action) {
    case Action::ModeDigits: flow::RadioButton1Click(); break;
    case Action::ModeAll: flow::RadioButton2Click(); break;
    case Action::NewQuestion:
        SeedRandom(QuestionSeed(seed, tally.questions, questionByte));
        flow::Button1Click();
        ++tally.questions;
        questionKind = Question.Kind;
        setUp = Board;
        if (IsOperation(Question.Kind))
            resultUnits = ResultUnitsCell(ParseOperationLine(Question.NumberText));
        wrongChecks = 0;
        break;
    case Action::Check: flow::Button2Click(); break;
    case Action::Help: flow::Button4Click(); break;
    case Action::Restore: flow::Button5Click(); break;
    case Action::ZeroLeft: flow::Button6Click(); break;
    case Action::ZeroRight: flow::Button7Click(); break;
    case Action::Cell: flow::Edit1Click(i); break;
    case Action::Slot: flow::Label2Click(i); break;
    case Action::DoubleClick:
        flow::Label2Click(i);
        flow::Label2DblClick(i);
        break;
    case Action::Name: flow::RadioGroup1Click(i); break;
    }

    std::string failure = CheckInvariants();
    if (failure.empty())
        failure = CheckKept();
    if (failure.empty())
        failure = CheckEffect(event, before);
    if (!failure.empty())
        failure += "\n  row before: " + Row(before.board) + "\n  row after:  " + Row() +
                   "\n  question: " + KindText(questionKind) + ", " + Controls.Label1.Text +
                   (IsOperation(questionKind) ? " " + Question.NumberText : "");
    return failure;
}

// What the question in progress keeps from its set-up; after it, only kind 3 leaves a red cell.
std::string Session::CheckKept() const
{
    const QuestionKind kind = Question.Kind;
    if (kind == QuestionKind::None) {
        for (int i = 1; i <= 10; ++i)
            if (Board.Cells[i].Colour == CellColour::Red && questionKind != QuestionKind::Digit)
                return CellName(i) + " is red after a question of " + KindText(questionKind);
        return {};
    }
    return IsOperation(kind) ? CheckOperandKept(setUp) : CheckDigitsKept(kind, setUp);
}

// What the event itself may change.
std::string Session::CheckEffect(Event event, const Before &before)
{
    switch (event.action) {
    case Action::ModeDigits:
    case Action::ModeAll: return CheckMode(event, before);
    case Action::Help: return CheckHelp(before);
    case Action::NewQuestion: return CheckNewQuestion(before, messages);
    case Action::Check: return CheckVerdict(before);
    case Action::Restore: return CheckRestore(setUp);
    case Action::ZeroLeft:
    case Action::ZeroRight: return CheckAddedZero(event, before);
    case Action::Cell: return CheckCellClick(event.index, before, resultUnits);
    case Action::Slot:
    case Action::DoubleClick: return CheckSlotClick(event, before);
    case Action::Name: return CheckName(event.index, before);
    }
    return {};
}

// "Contrôler": the rules of every verdict, the verdict against the independent
// reading, what the second chance leaves, and the answer shown at the end.
std::string Session::CheckVerdict(const Before &before)
{
    const QuestionKind kind = before.kind;
    Verdict verdict{};
    if (const std::string broken = testing_support::CheckVerdict(kind, wrongChecks > 0, messages, verdict);
        !broken.empty())
        return broken;
    const auto byKind = static_cast<std::size_t>(KindNumber(kind));
    if ((verdict == Verdict::Bravo) != before.judged)
        return KindText(kind) + " verdict \"" + messages.front() + "\" on a board that reads " +
               (before.judged ? "right" : "wrong");
    switch (verdict) {
    case Verdict::Bravo: ++tally.bravo[byKind]; return Row() == Row(before.board) ? "" : "Bravo changed the board";
    case Verdict::SecondChance:
        ++tally.secondChance[byKind];
        wrongChecks = 1;
        if (DoubleClickEmptiesSlot(kind)) {
            if (Row() != Row(setUp) || Question.ZerosLeft != 0 || Question.ZerosRight != 0)
                return "the second chance does not start again from " + Row(setUp);
        } else if (!SameBoard(before.board, Board) || Controls.RadioGroup1.ItemIndex != before.item) {
            return "the second chance changed the pupil's answer";
        }
        return {};
    case Verdict::AnswerShown:
        ++tally.shown[byKind];
        // Kind 2 shows its answer in a message (CheckVerdict), the others on the board.
        if (kind == QuestionKind::Name)
            return {};
        return oracle::Answers(kind) ? "" : "the answer shown does not read right";
    }
    return {};
}

// --- Inputs -----------------------------------------------------------------

void AppendEvent(std::vector<std::uint8_t> &input, Event event, std::uint8_t questionByte)
{
    input.push_back(Encode(event));
    if (event.action == Action::NewQuestion)
        input.push_back(questionByte);
}

std::vector<std::uint8_t> SeedBytes(std::uint32_t seed)
{
    return {static_cast<std::uint8_t>(seed), static_cast<std::uint8_t>(seed >> 8),
            static_cast<std::uint8_t>(seed >> 16), static_cast<std::uint8_t>(seed >> 24)};
}

std::string RunInput(const std::uint8_t *data, std::size_t size, Tally *tally)
{
    std::uint32_t seed = 0;
    for (std::size_t i = 0; i < 4 && i < size; ++i)
        seed |= std::uint32_t{data[i]} << (8 * i);
    Session session(seed);
    std::string failure;
    for (std::size_t at = 4, number = 0; at < size && failure.empty(); ++number) {
        const Event event = Decode(data[at++]);
        std::uint8_t questionByte = 0;
        if (event.action == Action::NewQuestion && at < size)
            questionByte = data[at++];
        failure = session.Play(event, questionByte);
        if (!failure.empty())
            failure = "event " + std::to_string(number) + " (" + Describe(event) + "): " + failure;
    }
    if (tally)
        *tally = session.Counts();
    return failure;
}

}  // namespace storm
