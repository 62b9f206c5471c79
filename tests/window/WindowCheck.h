// What the window tests share: a fresh window and the check that nothing is
// left of it, the controls by name, clicks as a pupil makes them, message
// boxes answered with a click on OK, and the check that every control shows
// what the logic holds.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "Messages.h"
#include "Scripts.h"

class QMessageBox;
class Tfm;

// The messages of "Contrôler" as the message boxes show them.
inline const QString BravoBox = QString::fromUtf8(testing_support::Bravo);
inline const QString SecondChanceBox = QString::fromUtf8(testing_support::SecondChance);
inline const QString AnswerShownBox = QString::fromUtf8(testing_support::AnswerShown);

// A new window on a game back at its start, shown and exposed: where each
// window test begins. Null when it never shows.
Tfm *FreshWindow();
// Deletes the window; returns the top-level widgets that outlived it (empty
// when none did, as it should be).
QStringList CloseWindow(QWidget *window);

QLineEdit *Cell(QWidget *window, int i);  // Edit1 .. Edit10
QLabel *Slot(QWidget *window, int k);     // the slot after cell k: Label2 .. Label10

// One left click in the middle of the widget: press and release.
void Click(QWidget *widget);

// Clicks the mode that allows the question's kind and scripts its draws: the
// next click on "Nouvelle question" sets up exactly that question.
void ScriptQuestion(QWidget *window, const testing_support::QuestionScript &script);
// A double-click as the platform delivers it: press, release, double-click, release.
void DoubleClick(QWidget *widget);

// The board as the pupil sees it, cells 1 to 10 with the slots between them:
// a digit, "." for a hidden cell, a red cell in brackets, "," for a comma.
// For example "1 2 7,3 9 5 . . . ." or "1 [2] 7,3 9 5 . . . .".
QString ShownBoard(QWidget *window);

// Every control that does not show what the logic holds, one line each;
// empty when the window and the logic agree.
QString Mismatches(QWidget *window);

// While it lives, answers each message box of the window's as soon as it has
// shown, by clicking its OK button; keeps what the boxes said and what was
// wrong with them.
class MessageAnswerer : public QObject {
public:
    explicit MessageAnswerer(QWidget *window);
    ~MessageAnswerer() override;
    QStringList texts;     // each box's text, in order
    QStringList problems;  // a wrong caption or buttons, a board not shown behind a box, a box over the board

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window;
    void Answer(QMessageBox *box);
};
