// Draws the README's screenshot: the real window on Qt's offscreen platform,
// with a question in progress as a pupil leaves it. Usage: window_screenshot FILE.png
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdio>

#include "WindowCheck.h"
#include "board/Board.h"
#include "window/Jeu.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    Tfm fm;
    fm.show();
    if (!QTest::qWaitForWindowExposed(&fm))
        return 1;

    // "Dans le nombre suivant, le chiffre 7 est le chiffre des..." on 1 2 7,3 9 5;
    // the pupil has picked "dizaines" and opened the help.
    board::ScriptRandom({1, 2, 1, 7, 0, 4, 1, 2, 8, 2});
    Click(fm.findChild<QPushButton *>("Button1"));
    Click(fm.findChild<QRadioButton *>("RadioGroup1Item3"));
    Click(fm.findChild<QPushButton *>("Button4"));

    if (!fm.grab().save(QString::fromLocal8Bit(argv[1])))
        return 1;
    return 0;
}
