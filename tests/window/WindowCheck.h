// What the window tests share: the controls by name, clicks as a pupil makes
// them, message boxes answered with a click on OK, and the check that every
// control shows what the logic holds.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

QLineEdit *Cell(QWidget *window, int i);  // Edit1 .. Edit10
QLabel *Slot(QWidget *window, int k);     // the slot after cell k: Label2 .. Label10

// One left click in the middle of the widget: press and release.
void Click(QWidget *widget);
// A double-click as the platform delivers it: press, release, double-click, release.
void DoubleClick(QWidget *widget);

// The board as the pupil sees it, cells 1 to 10 with the slots between them:
// a digit, "." for a hidden cell, a red cell in brackets, "," for a comma.
// For example "1 2 7,3 9 5 . . . ." or "1 [2] 7,3 9 5 . . . .".
QString ShownBoard(QWidget *window);

// Every control that does not show what the logic holds, one line each;
// empty when the window and the logic agree.
QString Mismatches(QWidget *window);

// While it lives, answers each modal message box by clicking its OK button,
// and keeps what the boxes said.
class MessageAnswerer
{
public:
    explicit MessageAnswerer(QWidget *window);
    QStringList texts;     // each box's text, in order
    QStringList problems;  // a wrong caption or buttons, or a board not shown behind a box

private:
    QWidget *window;
    QTimer timer;
    void AnswerOpenBox();
};
