// Draws the pictures of the README and of the teachers' guide: the real window
// on Qt's offscreen platform, with a question in progress as a pupil leaves it.
// Usage: window_screenshot SCENE FILE.png, SCENE being "readme" or "kind-1" to
// "kind-7" (one question of each kind, its help shown).
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <vector>

#include "WindowCheck.h"
#include "board/Board.h"
#include "window/Jeu.h"

namespace {

struct Scene {
    const char *name;
    bool allKinds;            // "Questions diverses" rather than "Uniquement des questions sur les chiffres"
    std::vector<int> draws;   // the random draws that set up the question
    const char *actions;      // the pupil's clicks, in order (see Act)
    const char *board;        // what the board then shows (ShownBoard)
};

const Scene Scenes[] = {
    // "Dans le nombre suivant, le chiffre 7 est le chiffre des..." on 1 2 7,3 9 5;
    // the pupil has picked "dizaines" and opened the help.
    {"readme", false, {1, 2, 1, 7, 0, 4, 1, 2, 8, 2}, "name:3 help", "1 2 7,3 9 5 . . . ."},
    // The digit 9 of 5 2 9 4 1 8 3 6 must be the hundreds digit: comma after the 1.
    {"kind-1", false, {0, 4, 1, 9, 4, 5, 1, 3, 0, 7, 2, 4}, "slot:5 help", "5 2 9 4 1,8 3 6 . ."},
    // The digit 7 of 1 2 7,3 9 5 is the units digit: the pupil picks "unités".
    {"kind-2", false, {1, 2, 1, 7, 0, 4, 1, 2, 8, 2}, "name:6 help", "1 2 7,3 9 5 . . . ."},
    // The hundredths digit of 4 0,8 6 2 1 3: the pupil has clicked the 6, now red.
    {"kind-3", false, {2, 3, 2, 6, 3, 2, 9, 7, 1, 0, 1}, "cell:4 help", "4 0,8 [6] 2 1 3 . . ."},
    // 0 7 2,3 0 0: the pupil has removed the first zero and the last one; the
    // zero after the 3 is still to go.
    {"kind-4", false, {3, 2, 0, 4, 5, 6, 1, 2, 1}, "cell:1 cell:6 help", ". 7 2,3 0 . . . . ."},
    // 3,5 x 100: one zero added on the right, the comma double-clicked away: 350.
    {"kind-5", true, {4, 0, 0, 2, 4, 1}, "right dslot:4 help", ". . . 3 5 0 . . . ."},
    // 4,5 x 0,01: two zeros added on the left, the comma moved: 0,045.
    {"kind-6", true, {5, 0, 0, 3, 4, 1}, "left left slot:2 help", ". 0,0 4 5 . . . . ."},
    // 350 : 100: the zero clicked away, the comma placed: 3,5.
    {"kind-7", true, {6, 1, 2, 0, 2, 5, 1}, "cell:6 slot:4 help", ". . . 3,5 . . . . ."},
};

// One click of the pupil: "slot:k" (click), "dslot:k" (double-click), "cell:i",
// "name:n" (the n-th place name), "left" and "right" ("Ajouter des zéros"),
// "help" ("Aide technique"). False for an action it does not know.
bool Act(QWidget &fm, const QString &action)
{
    const QString what = action.section(':', 0, 0);
    const int index = action.section(':', 1, 1).toInt();
    if (what == "slot")
        Click(Slot(&fm, index));
    else if (what == "dslot")
        DoubleClick(Slot(&fm, index));
    else if (what == "cell")
        Click(Cell(&fm, index));
    else if (what == "name")
        Click(fm.findChild<QRadioButton *>(QStringLiteral("RadioGroup1Item%1").arg(index)));
    else if (what == "left")
        Click(fm.findChild<QPushButton *>("Button6"));
    else if (what == "right")
        Click(fm.findChild<QPushButton *>("Button7"));
    else if (what == "help")
        Click(fm.findChild<QPushButton *>("Button4"));
    else
        return false;
    return true;
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const Scene *scene = nullptr;
    for (const Scene &candidate : Scenes)
        if (argc == 3 && std::strcmp(argv[1], candidate.name) == 0)
            scene = &candidate;
    if (scene == nullptr) {
        std::fprintf(stderr, "usage: %s readme|kind-1|...|kind-7 FILE.png\n", argv[0]);
        return 2;
    }
    Tfm fm;
    fm.show();
    if (!QTest::qWaitForWindowExposed(&fm))
        return 1;

    Click(fm.findChild<QRadioButton *>(scene->allKinds ? "RadioButton2" : "RadioButton1"));
    board::ScriptRandom(scene->draws);
    Click(fm.findChild<QPushButton *>("Button1"));
    for (const QString &action : QString::fromLatin1(scene->actions).split(' ', Qt::SkipEmptyParts)) {
        if (!Act(fm, action)) {
            std::fprintf(stderr, "%s: no such action \"%s\"\n", scene->name, qPrintable(action));
            return 1;
        }
    }

    // The draws are written by hand: a question that drew otherwise, or a
    // board that reads otherwise, would make a picture the guide does not describe.
    if (board::ScriptedDrawsLeft() != 0 || ShownBoard(&fm) != scene->board) {
        std::fprintf(stderr, "%s: the board shows \"%s\" (%zu draws left), not \"%s\"\n", scene->name,
                     qPrintable(ShownBoard(&fm)), board::ScriptedDrawsLeft(), scene->board);
        return 1;
    }
    if (!fm.grab().save(QString::fromLocal8Bit(argv[2])))
        return 1;
    return 0;
}
