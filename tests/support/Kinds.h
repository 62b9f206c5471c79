// How the tests write a kind: "kind 4", by the number the page shows.
#pragma once

#include <ostream>
#include <string>

#include "board/Board.h"

namespace board {

// Found by argument-dependent lookup: googletest and the tests' messages print kinds so.
inline std::ostream &operator<<(std::ostream &out, QuestionKind kind) { return out << "kind " << KindNumber(kind); }

}  // namespace board

namespace testing_support {

inline std::string KindText(board::QuestionKind kind) { return "kind " + std::to_string(board::KindNumber(kind)); }

}  // namespace testing_support
