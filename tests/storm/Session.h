// What a pupil can do through the window, one event at a time, and the rules
// that must hold after each event. The storm and the fuzz target both play
// their events through a Session, so a failing storm is also a fuzz input.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/Board.h"

namespace storm {

enum class Action : std::uint8_t {
    ModeDigits,   // "Uniquement des questions sur les chiffres"
    ModeAll,      // "Questions diverses"
    NewQuestion,  // "Nouvelle question"
    Check,        // "Contrôler"
    Help,         // "Aide technique"
    Restore,      // "Rétablir"
    ZeroLeft,     // the left "Ajouter des zéros"
    ZeroRight,    // the right "Ajouter des zéros"
    Cell,         // a click on cell index, 1..10
    Slot,         // a click on slot index, 1..9
    DoubleClick,  // a double-click on slot index (its click, then the double-click)
    Name,         // place name index chosen in the list, 0..6
};

struct Event {
    Action action;
    int index = 0;
};

// One byte per event: 8 single actions, 10 cells, 9 slots, 9 double-clicks,
// 7 names. Any byte decodes (modulo EventCodes).
inline constexpr int EventCodes = 43;
Event Decode(std::uint8_t code);
std::uint8_t Encode(Event event);
std::string Describe(Event event);

// Whether the window offers the event now: a shown button, a shown cell, an
// enabled list of names; the mode buttons, the help and the slots always.
bool Allowed(Event event);
std::vector<Event> AllowedEvents();

struct Tally {
    std::uint64_t events = 0;                                       // events played (those the window offered)
    std::uint64_t questions = 0;                                    // questions set up
    std::array<std::uint64_t, 8> bravo{}, secondChance{}, shown{};  // by KindNumber
};

// What an event's checks compare with: the game just before it (Session.cpp).
struct Before;

// A fresh game with a recording message box. Every "Nouvelle question" first
// reseeds the drawing from the session seed, the question's number and a
// byte that comes with the event, so one event list always replays the same.
class Session {
public:
    explicit Session(std::uint32_t seed);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Plays the event when the window offers it (otherwise nothing happens)
    // and returns the first broken rule, empty when every rule holds.
    std::string Play(Event event, std::uint8_t questionByte = 0);

    const Tally &Counts() const { return tally; }
    const board::BoardState &SetUp() const { return setUp; }  // the board as the question set it up

private:
    std::string CheckKept() const;
    std::string CheckEffect(Event event, const Before &before);
    std::string CheckVerdict(const Before &before);

    std::uint32_t seed;
    Tally tally;
    std::vector<std::string> messages;
    // The question in progress (or the last one) as it was set up.
    board::QuestionKind questionKind = board::QuestionKind::None;
    board::BoardState setUp;
    int resultUnits = 0;  // kinds 5 to 7: the cell of the result's units digit
    int wrongChecks = 0;
};

// The fuzz input format: four bytes of session seed (little-endian), then
// one byte per event, "Nouvelle question" followed by its question byte.
void AppendEvent(std::vector<std::uint8_t> &input, Event event, std::uint8_t questionByte);
std::vector<std::uint8_t> SeedBytes(std::uint32_t seed);
// Plays a whole input in a fresh session. Returns the first broken rule with
// the event's number, empty when every rule held.
std::string RunInput(const std::uint8_t *data, std::size_t size, Tally *tally = nullptr);

}  // namespace storm
