// What must hold after any event of a game, whatever the event and the
// question: the storms check it after each one, the window's storm too.
#pragma once

#include <string>

namespace testing_support {

// The first rule the game's state breaks, empty when it keeps them all: the
// buttons the question kind shows, cells that show one digit or nothing, at
// most one comma, at most one red cell and only in kind 3, the zero counters.
std::string CheckInvariants();

}  // namespace testing_support
