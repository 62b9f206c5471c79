// The messages of "Contrôler", as the pupil reads them.
#pragma once

#include <string>

namespace testing_support {

inline constexpr char Bravo[] = "Bravo !";
inline constexpr char SecondChance[] = "Non, vous avez droit à une seconde chance";
inline constexpr char AnswerShown[] = "Non, voici la réponse...";

// Kind 2's answer, the box after AnswerShown: "7 est le chiffre des unités."
inline std::string NameAnswer(int digit, const std::string &place)
{
    return std::to_string(digit) + " est le chiffre des " + place + ".";
}

}  // namespace testing_support
