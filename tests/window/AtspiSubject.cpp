// The window that atspi-board.py reads over the accessibility bus: a question
// of kind 3 on 1 2 7 3 9 5 started with Space on "Nouvelle question", then
// real keys on the focused control, one for each line "key NAME" read on the
// standard input ("key Right", "key space"), each answered by "ok" once done.
// It says "ready" when the question is on view; "quit" (or the end of the
// input) closes it.
#include <QApplication>
#include <QKeySequence>
#include <QSocketNotifier>
#include <QTest>

#include <cstdio>
#include <iostream>
#include <string>

#include "WindowCheck.h"
#include "board/Board.h"
#include "window/Jeu.h"

namespace {

void Say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void PressKey(const QString &name)
{
    const QKeySequence sequence = QKeySequence::fromString(name);
    QWidget *focused = QApplication::focusWidget();
    if (!sequence.isEmpty() && focused)
        QTest::keyClick(focused, sequence[0].key(), sequence[0].keyboardModifiers());
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Tfm *window = FreshWindow();
    if (!window)
        return 1;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        std::fprintf(stderr, "the window is not active: keys go nowhere\n");
    ScriptQuestion(window, testing_support::DigitQuestion(board::QuestionKind::Digit, "1 2 7 3 9 5", 3, 4));
    window->findChild<QWidget *>("Button1")->setFocus(Qt::TabFocusReason);
    PressKey(QStringLiteral("Space"));

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "quit") {
            input.setEnabled(false);
            app.quit();
            return;
        }
        if (line.rfind("key ", 0) == 0)
            PressKey(QString::fromStdString(line.substr(4)));
        QCoreApplication::processEvents();
        Say("ok");
    });
    Say("ready");
    const int status = app.exec();
    CloseWindow(window);
    return status;
}
