// The board of ten digit cells and nine comma slots, the question in progress,
// the controls the logic drives, and the board operations shared by the kinds.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace board {

enum class CellColour : std::uint8_t { Window, Red };  // system window colour or RGB 255,0,0

struct Cell {
    std::string Text;                        // "" or a space and one digit (" 0" .. " 9")
    bool Visible = false;                    // hidden cells keep their place and take no clicks
    CellColour Colour = CellColour::Window;  // Red: kind 3's chosen digit
    int Tag = 0;                             // 1: the answer must hide this cell; 0: it belongs to the answer
};

struct BoardState {
    std::array<Cell, 11> Cells{};              // [1..10], numbered from the left; [0] unused
    std::array<std::string, 10> Separators{};  // [1..9], "" or ","; slot k lies after cell k
    std::array<std::uint8_t, 11> Digits{};     // [1..10], the digits shown at set-up
};

// The kinds of question. The numbers are the kinds' own, as the page's state
// shows them and as the help and the tests name them.
enum class QuestionKind : std::uint8_t {
    None = 0,             // between questions
    Comma = 1,            // place the comma so that a digit has the named place
    Name = 2,             // name the place of a digit
    Digit = 3,            // point at the digit of the named place
    Zeros = 4,            // remove the superfluous zeros, and the comma if need be
    Multiply = 5,         // multiply by 10, 100 or 1000
    MultiplyDecimal = 6,  // multiply by 0,1, 0,01 or 0,001
    Divide = 7,           // divide by 10, 100 or 1000
};

// Every kind of question (a new kind joins it), in the order the draw numbers
// them from 0; the questions on digits, that the mode "Uniquement des
// questions sur les chiffres" draws among, come first.
inline constexpr std::array<QuestionKind, 7> QuestionKinds = {
    QuestionKind::Comma,  QuestionKind::Name,     QuestionKind::Digit,
    QuestionKind::Zeros,  QuestionKind::Multiply, QuestionKind::MultiplyDecimal,
    QuestionKind::Divide,
};
inline constexpr int DigitKindCount = 4;

// The traits where the kinds part ways, each a switch with every kind, so that
// the compiler names each one a new kind must answer.

// Kinds 1 to 4: a question on the digits of a number.
constexpr bool AsksAboutDigits(QuestionKind kind)
{
    switch (kind) {
    case QuestionKind::Comma:
    case QuestionKind::Name:
    case QuestionKind::Digit:
    case QuestionKind::Zeros: return true;
    case QuestionKind::None:
    case QuestionKind::Multiply:
    case QuestionKind::MultiplyDecimal:
    case QuestionKind::Divide: return false;
    }
    return false;
}

// Kinds 5 to 7: an operation, answered by moving the comma and adding or removing zeros.
constexpr bool IsOperation(QuestionKind kind)
{
    switch (kind) {
    case QuestionKind::Multiply:
    case QuestionKind::MultiplyDecimal:
    case QuestionKind::Divide: return true;
    case QuestionKind::None:
    case QuestionKind::Comma:
    case QuestionKind::Name:
    case QuestionKind::Digit:
    case QuestionKind::Zeros: return false;
    }
    return false;
}

// Kinds 4 to 7, where the pupil edits the number itself: a double-click on
// a slot empties it, and "Rétablir" brings the number back, as the second
// chance does.
constexpr bool DoubleClickEmptiesSlot(QuestionKind kind)
{
    switch (kind) {
    case QuestionKind::Zeros:
    case QuestionKind::Multiply:
    case QuestionKind::MultiplyDecimal:
    case QuestionKind::Divide: return true;
    case QuestionKind::None:
    case QuestionKind::Comma:
    case QuestionKind::Name:
    case QuestionKind::Digit: return false;
    }
    return false;
}

// Kinds 1 and 5 to 7: a click on a slot puts the one comma there.
constexpr bool ClickPlacesComma(QuestionKind kind)
{
    switch (kind) {
    case QuestionKind::Comma:
    case QuestionKind::Multiply:
    case QuestionKind::MultiplyDecimal:
    case QuestionKind::Divide: return true;
    case QuestionKind::None:
    case QuestionKind::Name:
    case QuestionKind::Digit:
    case QuestionKind::Zeros: return false;
    }
    return false;
}

// The kind's number, 0..7, as the page's state shows it.
constexpr int KindNumber(QuestionKind kind) { return static_cast<int>(kind); }

constexpr bool DigitKindsComeFirst()
{
    for (std::size_t i = 0; i < QuestionKinds.size(); ++i)
        if (AsksAboutDigits(QuestionKinds[i]) != (static_cast<int>(i) < DigitKindCount))
            return false;
    return true;
}
static_assert(DigitKindsComeFirst(), "the mode of questions on digits draws among the first kinds");

struct QuestionState {
    QuestionKind Kind = QuestionKind::None;  // the question in progress, None between questions
    std::uint8_t DigitCount = 0;             // kinds 1-4: n (4..10); kinds 5-7: m (2..4)
    std::uint8_t Position = 0;               // kinds 1-3: cell of the target digit; 4-7: slot of the comma
    std::uint8_t Place = 0;                  // kinds 1-3: 1 (millièmes) .. 7 (milliers)
    std::uint8_t ZerosLeft = 0;              // kinds 5-7: presses on the left "Ajouter des zéros", 0..3
    std::uint8_t ZerosRight = 0;             // kinds 5-7: presses on the right one, 0..3
    std::uint8_t DroppedZeros = 0;           // kinds 6-7: trailing zeros the division drops, 0..Exponent
    std::int8_t Exponent = 0;                // kinds 5-7: e, 1..3
    std::uint16_t PowerOfTen = 0;            // 10^e
    bool SecondChance = false;               // one retry is still allowed
    std::string TargetDigit;                 // "0".."9"
    std::string PlaceName;                   // French name of Place
    std::string OperationName;               // "multiplication" or "division"
    std::string FactorText;                  // the factor as the prompt writes it
    std::string NumberText;                  // the operation line, e.g. "35,07 x 100 ="
};

struct Button {
    bool Visible = false;
};

struct Label {
    std::string Text;
};

inline const std::array<std::string, 7> PlaceNameItems = {"centaines", "centièmes", "dixièmes", "dizaines",
                                                          "millièmes", "milliers",  "unités"};

struct RadioGroup {
    bool Visible = false;
    bool Enabled = true;
    int ItemIndex = -1;  // selected item, -1 for none
    std::array<std::string, 7> Items = PlaceNameItems;
};

// The page's choice of questions, from its address (the window has none):
// the kinds drawn and the factors of kinds 5 to 7. Empty, the mode decides.
struct QuestionChoice {
    std::uint8_t Kinds = 0;    // bit k - 1 for kind k drawn; 0: no choice, the mode draws
    std::uint8_t Factors = 0;  // bit e - 1 for 10^e in kinds 5-7 (10, 0,1 and : 10 for e = 1); 0: all three
};

struct ControlState {
    Label Label1;            // the prompt
    Label Label11;           // the operation line of kinds 5-7
    Button Button1{true};    // "Nouvelle question"
    Button Button2;          // "Contrôler"
    Button Button5;          // "Rétablir"
    Button Button6;          // "Ajouter des zéros" on the left
    Button Button7;          // "Ajouter des zéros" on the right
    RadioGroup RadioGroup1;  // the place names
    struct {
        bool Checked = true;
    } RadioButton1;  // "Uniquement des questions sur les chiffres"
    struct {
        bool Visible = false;
    } help;                 // the help panel
    Label aide;             // the help text inside it
    bool Closing = false;   // "Quitter" asked the main window to close
    QuestionChoice Choice;  // the page's choice of questions; none in the window
};

// The one game. Implicitly used by every routine of the logic.
extern BoardState Board;
extern QuestionState Question;
extern ControlState Controls;

// Puts the whole game back to its start-up state (the seams stay installed).
void ResetGame();

// --- Seams to the outside ---------------------------------------------------

// Shows one line to the pupil in a modal box and returns once it is closed.
using MessageBoxFn = std::function<void(const std::string &)>;
void SetMessageBox(MessageBoxFn fn);
void ShowMessage(const std::string &text);

// Random(k): uniform integer in 0..k-1, 1 <= k <= 10. Draws come from the
// scripted queue while it has any, otherwise from the seeded engine.
int Random(int k);
void SeedRandom(std::uint32_t seed);
void ScriptRandom(std::vector<int> draws);
std::size_t ScriptedDrawsLeft();

// --- Board operations -------------------------------------------------------

void ClearBoard();
void PutSeparator(int k);
// Empties all nine slots.
void ClearSeparators();

// TrailingZeros(i), 1 <= i <= 11: true when every cell from i rightwards, up to
// the first hidden cell or the end of the row, shows " 0". Marks with Tag 1 the
// first hidden cell it meets and the run of " 0" cells just before it (as far as
// it lies at or right of i). It never clears a mark.
bool TrailingZeros(int i);
// LeadingZeros(i), 0 <= i <= 10: the same test and marking towards the left.
bool LeadingZeros(int i);

// The digit value of a cell that shows one.
std::uint8_t DigitOf(int cell);
// " d" for a digit value.
std::string CellText(int digit);

}  // namespace board
