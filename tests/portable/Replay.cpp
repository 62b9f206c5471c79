// Plays many seeded questions through the handlers and prints one digest of
// every board shown. Built with each standard library, the same seeds must give
// the same digest: the questions a pupil gets do not depend on the library.
#include <cstdint>
#include <cstdio>
#include <string>

#include "board/Board.h"
#include "flow/Flow.h"

using namespace board;

namespace {

std::uint64_t digest = 1469598103934665603ull;

void Mix(const std::string &text)
{
    for (unsigned char c : text)
        digest = (digest ^ c) * 1099511628211ull;
}

void MixBoard()
{
    for (int i = 1; i <= 10; ++i)
        Mix(Board.Cells[i].Text + (Board.Cells[i].Visible ? "v" : "h") + std::to_string(Board.Cells[i].Tag));
    for (int k = 1; k <= 9; ++k)
        Mix(Board.Separators[k]);
    Mix(Controls.Label1.Text + Controls.Label11.Text + Question.NumberText);
}

}  // namespace

int main()
{
    SetMessageBox([](const std::string &text) { Mix(text); });
    SeedRandom(2026);
    for (int question = 0; question < 20000; ++question) {
        if (question % 2)
            flow::RadioButton2Click();
        else
            flow::RadioButton1Click();
        flow::Button1Click();
        MixBoard();
        // A few clicks drawn from the same source, then checks until the question ends.
        for (int click = 0; click < 4; ++click) {
            flow::Edit1Click(Random(10) + 1);
            flow::Label2Click(Random(9) + 1);
            if (Controls.Button6.Visible)
                flow::Button6Click();
            MixBoard();
        }
        while (Question.Kind != QuestionKind::None) {
            flow::Button2Click();
            MixBoard();
        }
    }
    std::printf("%016llx\n", static_cast<unsigned long long>(digest));
    return 0;
}
