// The events of the window and the rules of the game, checked after every
// event: the shape of the state, what each event may change, and every
// verdict against an independent reading of the board.
#include "Session.h"

#include <sstream>

#include "Oracle.h"
#include "board/Board.h"
#include "flow/Flow.h"

using namespace board;

namespace storm {

namespace {

const std::string Bravo = "Bravo !";
const std::string SecondChanceMessage = "Non, vous avez droit à une seconde chance";
const std::string AnswerMessage = "Non, voici la réponse...";

struct Place {
    const char *name;
    int offset;  // from the units digit, leftwards positive
};
constexpr Place Places[] = {{"millièmes", -3}, {"centièmes", -2}, {"dixièmes", -1}, {"unités", 0},
                            {"dizaines", 1},   {"centaines", 2},  {"milliers", 3}};

const std::array<std::string, 7> ListedNames = {"centaines", "centièmes", "dixièmes", "dizaines",
                                                "millièmes", "milliers",  "unités"};

bool ShowsDigit(const std::string &text)
{
    return text.size() == 2 && text[0] == ' ' && text[1] >= '0' && text[1] <= '9';
}

std::string Digit(int digit) { return std::string(1, static_cast<char>('0' + digit)); }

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

// The operation line of kinds 5 to 7: "<operand> x <factor> =" or "<operand> : <factor> =".
struct Operation {
    bool valid = false;
    std::string operand;
    std::string digits;    // the operand's digits
    int whole = 0;         // how many of them stand before its comma
    char sign = 0;         // 'x' or ':'
    std::string factor;    // 10, 100, 1000 or 0,1, 0,01, 0,001
    int exponent = 0;      // e
    bool divides = false;  // the comma moves e places left
};

Operation ParseOperation(const std::string &line)
{
    Operation op;
    std::istringstream in(line);
    std::string sign, equals, rest;
    if (!(in >> op.operand >> sign >> op.factor >> equals) || (in >> rest) || equals != "=")
        return op;
    if (sign != "x" && sign != ":")
        return op;
    op.sign = sign[0];
    bool comma = false;
    for (char c : op.operand) {
        if (c == ',' && !comma)
            comma = true;
        else if (c >= '0' && c <= '9') {
            op.digits += c;
            op.whole += !comma;
        } else
            return op;
    }
    for (int e = 1; e <= 3; ++e) {
        const auto zeros = static_cast<std::size_t>(e);
        if (op.factor == "1" + std::string(zeros, '0')) {
            op.exponent = e;
            op.divides = op.sign == ':';
        } else if (op.sign == 'x' && op.factor == "0," + std::string(zeros - 1, '0') + "1") {
            op.exponent = e;
            op.divides = true;
        }
    }
    op.valid = op.exponent != 0 && op.whole > 0 && op.operand.back() != ',';
    return op;
}

// The cell of the result's units digit.
int ResultUnits(const Operation &op) { return 3 + op.whole + (op.divides ? -op.exponent : op.exponent); }

// n / 2 rounded to the nearest, halves to even: the zeros of a kind 4 number.
int ZerosOfZeroQuestion(int n)
{
    constexpr int zeros[11] = {0, 0, 0, 0, 2, 2, 3, 4, 4, 4, 5};
    return n >= 0 && n <= 10 ? zeros[n] : -1;
}

std::uint32_t QuestionSeed(std::uint32_t seed, std::uint64_t number, std::uint8_t byte)
{
    std::uint64_t x = (std::uint64_t{seed} << 32) ^ (number << 8) ^ byte;
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((x ^ (x >> 31)) >> 32);
}

std::string Shown(bool shown) { return shown ? "shown" : "hidden"; }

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
    case Action::Name: return "name " + i + " " + ListedNames[static_cast<std::size_t>(event.index % 7)];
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

View See()
{
    View view;
    for (int i = 1; i <= 10; ++i) {
        const Cell &cell = Board.Cells[i];
        view.cells[static_cast<std::size_t>(i)] = !cell.Visible ? '_' : ShowsDigit(cell.Text) ? cell.Text[1] : '?';
        if (i <= 9)
            view.commas[static_cast<std::size_t>(i)] = Board.Separators[i] == ",";
    }
    return view;
}

std::string View::Text() const
{
    std::string row;
    for (std::size_t i = 1; i <= 10; ++i) {
        row += cells[i];
        if (i < 10)
            row += commas[i] ? " | " : " ";
    }
    return row;
}

std::string Row() { return See().Text(); }

// --- Reading ----------------------------------------------------------------

namespace reading {

int CommaSlot()
{
    int slot = -1;
    for (int k = 1; k <= 9; ++k)
        if (Board.Separators[k] == ",") {
            if (slot != -1)
                return -1;
            slot = k;
        }
    return slot;
}

int CellShowing(int digit)
{
    if (digit < 0 || digit > 9)
        return -1;
    int found = -1;
    for (int i = 1; i <= 10; ++i)
        if (Board.Cells[i].Visible && Board.Cells[i].Text == CellText(digit)) {
            if (found != -1)
                return -1;
            found = i;
        }
    return found;
}

int PromptDigit()
{
    const std::string &prompt = Controls.Label1.Text;
    const std::string words = "le chiffre ";
    for (auto at = prompt.find(words); at != std::string::npos; at = prompt.find(words, at + 1)) {
        const auto next = at + words.size();
        if (next < prompt.size() && prompt[next] >= '0' && prompt[next] <= '9')
            return prompt[next] - '0';
    }
    return -1;
}

std::string PromptPlace()
{
    const std::string &prompt = Controls.Label1.Text;
    const std::string words = "chiffre des ";
    const auto at = prompt.find(words);
    if (at == std::string::npos)
        return {};
    const auto from = at + words.size();
    return prompt.substr(from, prompt.find_first_of(" .", from) - from);
}

int PlaceOffset(const std::string &name)
{
    for (const Place &place : Places)
        if (name == place.name)
            return place.offset;
    return 99;
}

std::string PlaceAt(int offset)
{
    for (const Place &place : Places)
        if (offset == place.offset)
            return place.name;
    return {};
}

}  // namespace reading

bool BoardAnswers(int kind)
{
    using namespace reading;
    if (kind >= 4 && kind <= 7) {
        // The oracle takes the kind from the question; after its end, lend it back.
        const std::uint8_t saved = Question.Kind;
        Question.Kind = static_cast<std::uint8_t>(kind);
        const bool right = oracle::BoardIsRight();
        Question.Kind = saved;
        return right;
    }
    const int slot = CommaSlot();
    if (slot < 0)
        return false;
    switch (kind) {
    case 1: {
        // The comma gives the named digit the named place.
        const int cell = CellShowing(PromptDigit());
        return cell > 0 && PlaceAt(slot - cell) == PromptPlace();
    }
    case 2: {
        // The chosen name is the place of the named digit.
        const int cell = CellShowing(PromptDigit());
        const RadioGroup &names = Controls.RadioGroup1;
        return cell > 0 && names.ItemIndex >= 0 && names.ItemIndex < 7 && !PlaceAt(slot - cell).empty() &&
               names.Items[static_cast<std::size_t>(names.ItemIndex)] == PlaceAt(slot - cell);
    }
    case 3: {
        // The one red cell has the named place.
        const int offset = PlaceOffset(PromptPlace());
        int red = 0, at = 0;
        for (int i = 1; i <= 10; ++i)
            if (Board.Cells[i].Colour == CellColour::Red) {
                ++red;
                at = i;
            }
        return offset != 99 && red == 1 && at == slot - offset;
    }
    default: return false;
    }
}

// --- Session ----------------------------------------------------------------

struct Session::Before {
    BoardState board;
    int kind;
    int zerosLeft, zerosRight;
    int item;
    bool digitsMode;
    View view;
    bool judged;  // the independent verdict on the board, taken before "Contrôler"
};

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
    Before before{Board, Question.Kind, Question.ZerosLeft, Question.ZerosRight, Controls.RadioGroup1.ItemIndex,
                  Controls.RadioButton1.Checked, See(), false};
    if (event.action == Action::Check)
        before.judged = BoardAnswers(before.kind);

    const int i = event.index;
    switch (event.action) {
    case Action::ModeDigits: flow::RadioButton1Click(); break;
    case Action::ModeAll: flow::RadioButton2Click(); break;
    case Action::NewQuestion:
        SeedRandom(QuestionSeed(seed, tally.questions, questionByte));
        flow::Button1Click();
        ++tally.questions;
        questionKind = Question.Kind;
        setUpView = See();
        setUpComma = reading::CommaSlot();
        if (Question.Kind >= 5)
            resultUnits = ResultUnits(ParseOperation(Question.NumberText));
        for (int j = 1; j <= 10; ++j) {
            setUpTexts[j] = Board.Cells[j].Text;
            setUpDigits[j] = Board.Digits[j];
        }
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

    std::string failure = CheckRules();
    if (failure.empty())
        failure = CheckEffect(event, before);
    if (!failure.empty())
        failure += "\n  row before: " + before.view.Text() + "\n  row after:  " + Row() + "\n  question: kind " +
                   std::to_string(questionKind) + ", " + Controls.Label1.Text +
                   (questionKind >= 5 ? " " + Question.NumberText : "");
    return failure;
}

// What holds after every event, whatever it was.
std::string Session::CheckRules() const
{
    const int kind = Question.Kind;
    if (kind > 7)
        return "Kind is " + std::to_string(kind);
    if (Controls.Button1.Visible != (kind == 0) || Controls.Button2.Visible != (kind != 0))
        return "kind " + std::to_string(kind) + " with Nouvelle question " + Shown(Controls.Button1.Visible) +
               " and Contrôler " + Shown(Controls.Button2.Visible);
    if (Controls.Button5.Visible != (kind >= 4))
        return "Rétablir " + Shown(Controls.Button5.Visible) + " in kind " + std::to_string(kind);
    if (Controls.Button6.Visible != (kind >= 5) || Controls.Button7.Visible != (kind >= 5))
        return "Ajouter des zéros " + Shown(Controls.Button6.Visible) + "/" + Shown(Controls.Button7.Visible) +
               " in kind " + std::to_string(kind);
    if ((Controls.RadioGroup1.Visible && Controls.RadioGroup1.Enabled) != (kind == 2))
        return "the place names can" + std::string(kind == 2 ? "not" : "") + " be chosen in kind " +
               std::to_string(kind);
    if (kind != 0 && !Controls.Label11.Text.empty())
        return "the operation line shows \"" + Controls.Label11.Text + "\" during a question";
    if (Question.ZerosLeft > 3 || Question.ZerosRight > 3)
        return "zero counters " + std::to_string(Question.ZerosLeft) + " and " + std::to_string(Question.ZerosRight);

    int red = 0;
    for (int i = 1; i <= 10; ++i) {
        const Cell &cell = Board.Cells[i];
        auto at = [i] { return "cell " + std::to_string(i); };
        if (!cell.Text.empty() && !ShowsDigit(cell.Text))
            return at() + " holds the text \"" + cell.Text + "\"";
        if (cell.Visible && cell.Text.empty())
            return at() + " is shown empty";
        if (cell.Tag != 0 && cell.Tag != 1)
            return at() + " has Tag " + std::to_string(cell.Tag);
        red += cell.Colour == CellColour::Red;
    }
    for (int k = 1; k <= 9; ++k)
        if (!Board.Separators[k].empty() && Board.Separators[k] != ",")
            return "slot " + std::to_string(k) + " shows \"" + Board.Separators[k] + "\"";
    if (Commas() > 1)
        return std::to_string(Commas()) + " commas on the board";
    // Red is only ever kind 3's, and stays with its answer until the next question.
    if (red > 1 || (red == 1 && questionKind != 3))
        return std::to_string(red) + " red cells in kind " + std::to_string(kind);

    if (kind >= 1 && kind <= 4) {
        // Nothing in these kinds changes a digit.
        for (int i = 1; i <= 10; ++i) {
            if (Board.Cells[i].Text != setUpTexts[i])
                return "cell " + std::to_string(i) + " changed from \"" + setUpTexts[i] + "\" to \"" +
                       Board.Cells[i].Text + "\"";
            if (Board.Digits[i] != setUpDigits[i])
                return "Digits[" + std::to_string(i) + "] changed";
        }
        if (kind <= 3) {
            // Nor does anything hide a digit; in kinds 2 and 3 the comma stays too.
            for (int i = 1; i <= 10; ++i)
                if (Board.Cells[i].Visible != !setUpTexts[i].empty())
                    return "cell " + std::to_string(i) + " is " + Shown(Board.Cells[i].Visible) + " in kind " +
                           std::to_string(kind);
            if (kind >= 2 && See() != setUpView)
                return "the row changed from " + setUpView.Text() + " in kind " + std::to_string(kind);
        } else {
            // Kind 4: only its own comma, which a double-click may remove.
            if (Commas() == 1 && reading::CommaSlot() != setUpComma)
                return "a comma in slot " + std::to_string(reading::CommaSlot()) + " that the question did not show";
        }
    }
    if (kind >= 5) {
        // The operand's own digits, or zeros added around it as far as the presses allow.
        const int m = Question.DigitCount;
        for (int i = 1; i <= 10; ++i) {
            const Cell &cell = Board.Cells[i];
            auto at = [i] { return "cell " + std::to_string(i); };
            if (Board.Digits[i] != setUpDigits[i])
                return "Digits[" + std::to_string(i) + "] changed";
            if (i >= 4 && i <= m + 3) {
                if (cell.Text != CellText(setUpDigits[i]) && !(cell.Text.empty() && !cell.Visible))
                    return at() + " of the operand shows \"" + cell.Text + "\"";
            } else {
                if (!cell.Text.empty() && cell.Text != " 0")
                    return at() + " outside the operand shows \"" + cell.Text + "\"";
                const bool reached = i <= 3 ? i >= 4 - Question.ZerosLeft : i < m + 4 + Question.ZerosRight;
                if (cell.Visible && !reached)
                    return at() + " is shown with " + std::to_string(Question.ZerosLeft) + " zeros added left and " +
                           std::to_string(Question.ZerosRight) + " right";
            }
        }
    }
    return {};
}

// What a new question shows, read from the window.
std::string Session::CheckSetUp() const
{
    using namespace reading;
    const int kind = Question.Kind;
    if (kind < 1 || kind > 7)
        return "Nouvelle question set up kind " + std::to_string(kind);
    if (Controls.help.Visible)
        return "the help stays in view on a new question";
    if (!messages.empty())
        return "a new question showed \"" + messages.front() + "\"";
    for (int i = 1; i <= 10; ++i)
        if (Board.Cells[i].Colour != CellColour::Window)
            return "cell " + std::to_string(i) + " is red in a new question";

    if (kind <= 4) {
        // n digits in cells 1..n.
        int n = 0;
        while (n < 10 && Board.Cells[n + 1].Visible)
            ++n;
        for (int i = n + 1; i <= 10; ++i)
            if (Board.Cells[i].Visible)
                return "cell " + std::to_string(i) + " is shown after a hidden cell";
        if (n < 4)
            return "a number of " + std::to_string(n) + " digits";
        const int slot = CommaSlot();
        if (kind <= 3) {
            if (Board.Cells[1].Text == " 0" || Board.Cells[n].Text == " 0")
                return "the number starts or ends with 0";
            const int digit = PromptDigit();
            const int offset = PlaceOffset(PromptPlace());
            if (kind != 2 && offset == 99)
                return "the prompt names no place";
            if (kind != 3 && CellShowing(digit) < 0)
                return "the prompt's digit " + std::to_string(digit) + " is not shown exactly once";
            if (kind == 1) {
                if (Commas() != 0)
                    return "kind 1 starts with a comma";
                const int answer = CellShowing(digit) + offset;
                if (answer < 1 || answer > n - 1)
                    return "no comma between two digits gives the asked place";
            } else {
                if (slot < 1 || slot > n - 1)
                    return "the comma does not stand between two digits";
                if (kind == 2) {
                    if (PlaceAt(slot - CellShowing(digit)).empty())
                        return "the digit's place has no name";
                    if (Controls.RadioGroup1.Items != ListedNames || Controls.RadioGroup1.ItemIndex != -1)
                        return "the list of names is not the seven names, none chosen";
                } else if (slot - offset < 1 || slot - offset > n) {
                    return "no digit has the asked place";
                }
            }
        } else {
            int zeros = 0;
            for (int i = 1; i <= n; ++i)
                zeros += Board.Cells[i].Text == " 0";
            if (zeros != ZerosOfZeroQuestion(n))
                return std::to_string(zeros) + " zeros in a number of " + std::to_string(n) + " digits";
            if (slot < 2 || slot > n - 2)
                return "the comma stands in slot " + std::to_string(slot);
        }
        return {};
    }

    const Operation op = ParseOperation(Question.NumberText);
    if (!op.valid)
        return "the operation line reads \"" + Question.NumberText + "\"";
    if ((kind == 7) != (op.sign == ':') || (kind == 6) != (op.factor.find(',') != std::string::npos))
        return "kind " + std::to_string(kind) + " asks \"" + Question.NumberText + "\"";
    const std::string prompt = "Donnez le résultat de la " +
                               std::string(op.sign == ':' ? "division" : "multiplication") +
                               " de ce nombre par " + op.factor + ".";
    if (Controls.Label1.Text != prompt)
        return "the prompt \"" + Controls.Label1.Text + "\" for \"" + Question.NumberText + "\"";
    const int m = static_cast<int>(op.digits.size());
    if (m < 2 || m > 4)
        return "an operand of " + std::to_string(m) + " digits";
    if (oracle::ReadBoard() != op.operand)
        return "the board does not show the operand " + op.operand;
    for (int i = 1; i <= 10; ++i)
        if (Board.Cells[i].Visible != (i >= 4 && i <= m + 3))
            return "the operand does not stand in cells 4 to " + std::to_string(m + 3);
    if (op.digits.front() == '0' || (op.whole < m && op.digits.back() == '0'))
        return "the operand " + op.operand + " starts or ends its decimals with 0";
    return {};
}

// What the event itself may change.
std::string Session::CheckEffect(Event event, const Before &before)
{
    const int i = event.index;
    const int kind = before.kind;
    const bool unchanged = SameBoard(before.board, Board) && Question.Kind == kind &&
                           Question.ZerosLeft == before.zerosLeft && Question.ZerosRight == before.zerosRight &&
                           Controls.RadioGroup1.ItemIndex == before.item;
    switch (event.action) {
    case Action::ModeDigits:
    case Action::ModeAll:
        if (Controls.RadioButton1.Checked != (event.action == Action::ModeDigits))
            return "the mode did not change";
        return unchanged ? "" : "changing the mode changed the game";
    case Action::Help:
        if (!Controls.help.Visible || Controls.aide.Text.empty())
            return "Aide technique shows no help";
        return unchanged ? "" : "Aide technique changed the game";
    case Action::NewQuestion:
        if (before.digitsMode && Question.Kind > 4)
            return "kind " + std::to_string(Question.Kind) + " in the mode of questions on digits";
        return CheckSetUp();
    case Action::Check: return CheckVerdict(before);
    case Action::Restore:
        if (See() != setUpView || Question.ZerosLeft != 0 || Question.ZerosRight != 0)
            return "Rétablir does not bring back " + setUpView.Text();
        return {};
    case Action::ZeroLeft:
    case Action::ZeroRight: {
        const bool left = event.action == Action::ZeroLeft;
        const int pressed = left ? before.zerosLeft : before.zerosRight;
        const int now = left ? Question.ZerosLeft : Question.ZerosRight;
        if (pressed == 3)
            return unchanged ? "" : "a fourth press on Ajouter des zéros changed the game";
        const int cell = left ? 3 - pressed : Question.DigitCount + 4 + pressed;
        if (now != pressed + 1 || !Board.Cells[cell].Visible || Board.Cells[cell].Text != " 0")
            return "Ajouter des zéros did not show a zero in cell " + std::to_string(cell);
        for (int j = 1; j <= 10; ++j)
            if (j != cell && Board.Cells[j].Visible != before.board.Cells[j].Visible)
                return "Ajouter des zéros changed cell " + std::to_string(j);
        return {};
    }
    case Action::Cell:
        if (kind == 3) {
            for (int j = 1; j <= 10; ++j)
                if ((Board.Cells[j].Colour == CellColour::Red) != (j == i))
                    return "a click on cell " + std::to_string(i) + " leaves cell " + std::to_string(j) +
                           (j == i ? " not red" : " red");
            return {};
        }
        if (kind >= 4) {
            for (int j = 1; j <= 10; ++j)
                if (j != i && (Board.Cells[j].Visible != before.board.Cells[j].Visible ||
                               Board.Cells[j].Text != before.board.Cells[j].Text))
                    return "a click on cell " + std::to_string(i) + " changed cell " + std::to_string(j);
            if (Board.Separators != before.board.Separators)
                return "a click on a cell moved the comma";
        }
        if (kind == 4)
            return Board.Cells[i].Visible ? "a click did not hide the cell" : "";
        if (kind >= 5) {
            if (Board.Cells[i].Visible)
                return Board.Cells[i].Text == before.board.Cells[i].Text ? "" : "a click changed the cell";
            // Only a zero goes, never the result's units digit, and only with
            // nothing but zeros beyond it, away from the units, up to a gap.
            const int units = resultUnits;
            if (before.board.Cells[i].Text != " 0")
                return "a click removed the digit of cell " + std::to_string(i);
            if (i == units)
                return "a click removed the result's units digit, cell " + std::to_string(i);
            const int step = i > units ? 1 : -1;
            for (int j = i; j >= 1 && j <= 10 && before.board.Cells[j].Visible; j += step)
                if (before.board.Cells[j].Text != " 0")
                    return "a click removed the zero of cell " + std::to_string(i) + " before the digit of cell " +
                           std::to_string(j);
            return {};
        }
        return unchanged ? "" : "a click on a cell changed the game in kind " + std::to_string(kind);
    case Action::Slot:
    case Action::DoubleClick: {
        const bool moves = kind == 1 || kind >= 5;
        const bool twice = event.action == Action::DoubleClick;
        if (moves && !SameCells(before.board, Board))
            return "a click on a slot changed a cell";
        if (moves && !(twice && kind >= 5))
            return reading::CommaSlot() == i && Commas() == 1 ? "" : "the comma did not move to the slot";
        if (twice && kind >= 5)
            return Commas() == 0 ? "" : "a double-click left a comma";
        if (twice && kind == 4) {
            for (int k = 1; k <= 9; ++k)
                if (Board.Separators[k] != (k == i ? "" : before.board.Separators[k]))
                    return "a double-click changed slot " + std::to_string(k);
            return SameCells(before.board, Board) ? "" : "a double-click changed a cell";
        }
        return unchanged ? "" : "a click on a slot changed the game in kind " + std::to_string(kind);
    }
    case Action::Name:
        if (Controls.RadioGroup1.ItemIndex != i)
            return "the chosen name is not the one clicked";
        return SameBoard(before.board, Board) ? "" : "choosing a name changed the board";
    }
    return {};
}

// "Contrôler": the verdict against the independent reading, the second chance,
// and the answer shown at the end.
std::string Session::CheckVerdict(const Before &before)
{
    const int kind = before.kind;
    if (messages.empty())
        return "Contrôler showed no message";
    const std::string &first = messages.front();
    if (first != Bravo && first != SecondChanceMessage && first != AnswerMessage)
        return "Contrôler showed \"" + first + "\"";
    const bool bravo = first == Bravo;
    if (bravo != before.judged)
        return "kind " + std::to_string(kind) + " verdict \"" + first + "\" on a board that reads " +
               (before.judged ? "right" : "wrong");
    if (Question.Kind == 0 && Controls.help.Visible)
        return "the help stays in view after the question";
    const std::size_t expectedMessages = !bravo && wrongChecks == 1 && kind == 2 ? 2 : 1;
    if (messages.size() != expectedMessages)
        return std::to_string(messages.size()) + " messages, the last \"" + messages.back() + "\"";

    if (bravo) {
        ++tally.bravo[static_cast<std::size_t>(kind)];
        if (Question.Kind != 0)
            return "the question goes on after Bravo";
        if (See() != before.view)
            return "Bravo changed the board";
        return {};
    }
    if (wrongChecks == 0) {
        ++tally.secondChance[static_cast<std::size_t>(kind)];
        wrongChecks = 1;
        if (first != SecondChanceMessage)
            return "the first wrong answer got \"" + first + "\"";
        if (Question.Kind != kind)
            return "the question ended at its first wrong answer";
        if (kind >= 4) {
            if (See() != setUpView || Question.ZerosLeft != 0 || Question.ZerosRight != 0)
                return "the second chance does not start again from " + setUpView.Text();
        } else if (See() != before.view || !SameCells(before.board, Board) ||
                   Controls.RadioGroup1.ItemIndex != before.item) {
            return "the second chance changed the pupil's answer";
        }
        return {};
    }
    ++tally.shown[static_cast<std::size_t>(kind)];
    if (first != AnswerMessage)
        return "the second wrong answer got \"" + first + "\"";
    if (Question.Kind != 0)
        return "the question goes on after its second wrong answer";
    if (kind == 2) {
        using namespace reading;
        const int digit = PromptDigit();
        const std::string answer =
            Digit(digit) + " est le chiffre des " + PlaceAt(CommaSlot() - CellShowing(digit)) + ".";
        return messages[1] == answer ? "" : "the answer reads \"" + messages[1] + "\", not \"" + answer + "\"";
    }
    return BoardAnswers(kind) ? "" : "the answer shown does not read right";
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
