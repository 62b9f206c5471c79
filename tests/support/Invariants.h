// What must hold after any event of a game, whatever the event and the
// question: the storms check it after each one, the window's storm too.
#pragma once

#include <string>
#include <vector>

#include "board/Board.h"

namespace testing_support {

// The first rule the game's state breaks, empty when it keeps them all: the
// buttons and place names the question kind shows, cells that show one digit
// or nothing, at most one comma, at most one red cell and only in kind 3, the
// zero counters.
std::string CheckInvariants();

enum class Verdict { Bravo, SecondChance, AnswerShown };

// The rules of one "Contrôler" on a question of `kind`, from the messages it
// showed (`told`) and the game it leaves: one box (two for kind 2's answer),
// the second chance first and once, the answer after it, the question over
// after Bravo or the answer and going on after the second chance, the help
// gone with the question. `chanceUsed`: the question had had its second
// chance. Sets `verdict` from the first message; returns the first broken
// rule, empty when none is.
std::string CheckVerdict(board::QuestionKind kind, bool chanceUsed, const std::vector<std::string> &told,
                         Verdict &verdict);

}  // namespace testing_support
