// Draws the pictures of the README and of the teachers' guide: the real window
// on Qt's offscreen platform, with a question in progress as a pupil leaves it.
// Usage: window_screenshot FOLDER [SCENE...]: each scene (all of them when none
// is named) drawn to its file in FOLDER, the docs folder when the pictures are
// redrawn (tools/screenshot). The scenes are listed here and nowhere else.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdio>

#include "WindowCheck.h"
#include "board/Board.h"
#include "window/Jeu.h"

namespace {

using board::QuestionKind;
using testing_support::DigitQuestion;
using testing_support::OperationQuestion;
using testing_support::QuestionScript;
using testing_support::ZeroQuestion;

struct Scene {
    const char *name;
    const char *file;         // in the docs folder
    QuestionScript question;  // the draws that set up the question, and its mode
    const char *actions;      // the pupil's clicks, in order (see Act)
    const char *board;        // what the board then shows (ShownBoard)
};

const Scene Scenes[] = {
    // "Dans le nombre suivant, le chiffre 7 est le chiffre des..." on 1 2 7,3 9 5;
    // the pupil has picked "dizaines" and opened the help.
    {"readme", "screenshot.png", DigitQuestion(QuestionKind::Name, "1 2 7 3 9 5", 3, 4), "name:3 help",
     "1 2 7,3 9 5 . . . ."},
    // The digit 9 of 5 2 9 4 1 8 3 6 must be the hundreds digit: comma after the 1.
    {"kind-1", "guide/kind-1.png", DigitQuestion(QuestionKind::Comma, "5 2 9 4 1 8 3 6", 3, 6), "slot:5 help",
     "5 2 9 4 1,8 3 6 . ."},
    // The digit 7 of 1 2 7,3 9 5 is the units digit: the pupil picks "unités".
    {"kind-2", "guide/kind-2.png", DigitQuestion(QuestionKind::Name, "1 2 7 3 9 5", 3, 4), "name:6 help",
     "1 2 7,3 9 5 . . . ."},
    // The hundredths digit of 4 0,8 6 2 1 3: the pupil has clicked the 6, now red.
    {"kind-3", "guide/kind-3.png", DigitQuestion(QuestionKind::Digit, "4 0 8 6 2 1 3", 4, 2), "cell:4 help",
     "4 0,8 [6] 2 1 3 . . ."},
    // 0 7 2,3 0 0: the pupil has removed the first zero and the last one; the
    // zero after the 3 is still to go.
    {"kind-4", "guide/kind-4.png", ZeroQuestion("0 7 2 | 3 0 0"), "cell:1 cell:6 help", ". 7 2,3 0 . . . . ."},
    // 3,5 x 100: one zero added on the right, the comma double-clicked away: 350.
    {"kind-5", "guide/kind-5.png", OperationQuestion(QuestionKind::Multiply, "3,5", 2), "right dslot:4 help",
     ". . . 3 5 0 . . . ."},
    // 4,5 x 0,01: two zeros added on the left, the comma moved: 0,045.
    {"kind-6", "guide/kind-6.png", OperationQuestion(QuestionKind::MultiplyDecimal, "4,5", 2), "left left slot:2 help",
     ". 0,0 4 5 . . . . ."},
    // 350 : 100: the zero clicked away, the comma placed: 3,5.
    {"kind-7", "guide/kind-7.png", OperationQuestion(QuestionKind::Divide, "350", 2), "cell:6 slot:4 help",
     ". . . 3,5 . . . . ."},
    // With the keyboard: the 6 of 4 0,8 6 2 1 3 made red with Space, then the
    // focus moved on to the slot after it (the ring shows, the red cell's frame too).
    {"keys", "guide/clavier.png", DigitQuestion(QuestionKind::Digit, "4 0 8 6 2 1 3", 4, 2),
     "key:right key:right key:right key:right key:right key:right key:space key:right", "4 0,8 [6] 2 1 3 . . ."},
};

// One click of the pupil: "slot:k" (click), "dslot:k" (double-click), "cell:i",
// "name:n" (the n-th place name), "left" and "right" ("Ajouter des zéros"),
// "help" ("Aide technique"); or a key on the control that has the focus:
// "key:right", "key:left", "key:space". False for an action it does not know.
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
    else if (const int key = action == "key:right"   ? Qt::Key_Right
                             : action == "key:left"  ? Qt::Key_Left
                             : action == "key:space" ? Qt::Key_Space
                                                     : 0;
             key != 0 && QApplication::focusWidget())
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
    else
        return false;
    return true;
}

// Plays the scene in a fresh window and saves the picture; false, with the
// reason on the standard error, when the board is not the one the scene describes.
bool Draw(const Scene &scene, const QDir &folder)
{
    Tfm *fm = FreshWindow();
    if (fm == nullptr)
        return false;
    // Keys go to the active window (a display without a window manager
    // activates none by itself).
    fm->activateWindow();
    if (!QTest::qWaitForWindowActive(fm))
        std::fprintf(stderr, "%s: the window is not active, keys go nowhere\n", scene.name);
    ScriptQuestion(fm, scene.question);
    Click(fm->findChild<QPushButton *>("Button1"));
    bool ok = true;
    for (const QString &action : QString::fromLatin1(scene.actions).split(' ', Qt::SkipEmptyParts)) {
        if (!Act(*fm, action)) {
            std::fprintf(stderr, "%s: no such action \"%s\"\n", scene.name, qPrintable(action));
            ok = false;
        }
    }
    // The draws are written by hand: a question that drew otherwise, or a
    // board that reads otherwise, would make a picture the guide does not describe.
    if (ok && (board::ScriptedDrawsLeft() != 0 || ShownBoard(fm) != scene.board)) {
        std::fprintf(stderr, "%s: the board shows \"%s\" (%zu draws left), not \"%s\"\n", scene.name,
                     qPrintable(ShownBoard(fm)), board::ScriptedDrawsLeft(), scene.board);
        ok = false;
    }
    const QString file = folder.filePath(QString::fromLatin1(scene.file));
    if (ok && !(QDir().mkpath(QFileInfo(file).path()) && fm->grab().save(file))) {
        std::fprintf(stderr, "%s: cannot write %s\n", scene.name, qPrintable(file));
        ok = false;
    }
    if (ok)
        std::printf("Wrote %s\n", qPrintable(file));
    CloseWindow(fm);
    return ok;
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [SCENE...]\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QStringList wanted;
    for (int i = 2; i < argc; ++i)
        wanted << QString::fromLocal8Bit(argv[i]);
    bool ok = true;
    for (const Scene &scene : Scenes)
        if (wanted.isEmpty() || wanted.removeAll(QString::fromLatin1(scene.name)) > 0)
            ok = Draw(scene, folder) && ok;
    for (const QString &name : wanted) {
        std::fprintf(stderr, "no scene \"%s\"\n", qPrintable(name));
        ok = false;
    }
    return ok ? 0 : 1;
}
