// The simulated pupil of the storms: does anything the window offers, and
// for half the questions plays the right answer or a near miss. Its choices
// come from one seed and replay the same with every standard library.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "Draws.h"
#include "Session.h"

namespace storm {

// The events that answer the question in progress right, from what the
// window shows, ending with "Contrôler".
std::vector<Event> RightAnswer(const Session &session);

// Between questions mostly asks for the next one; during a question does
// anything the window offers, checks now and then (about once in `patience`
// events), and for half the questions, after a few random events, plays the
// right answer or a near miss, again after a second chance.
class Pupil {
public:
    struct Choice {
        Event event;
        std::uint8_t questionByte = 0;
        bool answers = false;  // the check that ends a right answer
    };

    Pupil(std::uint32_t seed, int patience) : draws(seed), patience(patience) {}
    Choice Next(const Session &session);

private:
    void Spoil();
    Choice Anything(bool between, bool planning);  // between: no question in progress

    testing_support::Draws draws;
    int patience;
    std::deque<Event> plan;
    bool exact = true;  // the plan is the right answer, not a near miss
    int waiting = -1;   // random events left before the right answer; -1: none planned
    std::uint64_t questionsSeen = 0, chancesSeen = 0;
};

}  // namespace storm
