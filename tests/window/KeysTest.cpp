// Whole questions of every kind played with the keyboard alone: real key
// presses on the widget that has the focus, from "Nouvelle question" on, the
// message boxes answered with Enter; where the focus stands after each step;
// the focus ring and the red cell's frame as they are drawn; the board as a
// screen reader is given it.
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QtMath>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>

#include "WindowCheck.h"
#include "board/Board.h"
#include "window/Jeu.h"

#define SHOWS_STATE() QVERIFY2(Mismatches(window).isEmpty(), qPrintable(Mismatches(window)))

namespace {

using board::QuestionKind;
using testing_support::DigitQuestion;
using testing_support::OperationQuestion;
using testing_support::QuestionScript;
using testing_support::ZeroQuestion;

QString FocusName()
{
    const QWidget *focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QStringLiteral("(nothing)");
}

// While it lives, answers each message box with Enter, as soon as it shows,
// and keeps the box's text.
class KeyAnswerer : public QObject {
public:
    KeyAnswerer() { qApp->installEventFilter(this); }
    ~KeyAnswerer() override { qApp->removeEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous())
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                QMetaObject::invokeMethod(
                    this,
                    [this, box = QPointer<QMessageBox>(box)] {
                        if (!box)
                            return;
                        texts << box->text();
                        QWidget *focused = QApplication::focusWidget();
                        QTest::keyClick(focused && focused->window() == box ? focused : box.data(), Qt::Key_Return);
                    },
                    Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }
};

// Relative luminance and contrast ratio, as WCAG 2 defines them.
double Luminance(QColor colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double Contrast(QColor a, QColor b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Play {
    const char *name;
    QuestionScript question;
    const char *keys;   // see Keys()
    QStringList boxes;  // the message boxes, in order
    const char *end;    // the board at the end, as ShownBoard writes it
};

}  // namespace

class TestKeys : public QObject {
    Q_OBJECT

    Tfm *window = nullptr;
    std::unique_ptr<KeyAnswerer> boxes;

    template <class T = QWidget>
    T *Get(const QString &name)
    {
        return window->findChild<T *>(name);
    }

    // Presses a key on the widget that has the focus, as the keyboard does.
    void Press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : window, static_cast<Qt::Key>(key), modifiers);
        // What the key set off and left for later (a message box gone, the
        // window active again) is done before the next key, as between two
        // presses of a pupil's.
        QCoreApplication::processEvents();
    }

    // Tab (or Shift+Tab) until the focus is on the named control; false when
    // a whole round of the window's controls never reaches it.
    bool TabTo(const QString &name, bool backwards = false)
    {
        for (int press = 0; press < 30 && FocusName() != name; ++press)
            Press(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        return FocusName() == name;
    }

    // Space-separated steps: "right", "right*3", "left", "home", "end",
    // "space", "enter", "del", "bksp", "down", "up"; "to:NAME" tabs forwards
    // to the control named, "back:NAME" backwards; "focus:NAME" checks where
    // the focus is. Returns what went wrong, empty when nothing did.
    QString Keys(const QString &script)
    {
        const QHash<QString, int> keys = {
            {"right", Qt::Key_Right}, {"left", Qt::Key_Left},    {"home", Qt::Key_Home},  {"end", Qt::Key_End},
            {"space", Qt::Key_Space}, {"enter", Qt::Key_Return}, {"del", Qt::Key_Delete}, {"bksp", Qt::Key_Backspace},
            {"down", Qt::Key_Down},   {"up", Qt::Key_Up},
        };
        for (const QString &step : script.split(' ', Qt::SkipEmptyParts)) {
            const QString word = step.section(':', 0, 0), target = step.section(':', 1);
            if (word == "to" || word == "back") {
                if (!TabTo(target, word == "back"))
                    return "Tab never reaches " + target + " (focus on " + FocusName() + ")";
            } else if (word == "focus") {
                if (FocusName() != target)
                    return "the focus is on " + FocusName() + ", not on " + target;
            } else {
                const QString name = step.section('*', 0, 0);
                const int times = step.contains('*') ? step.section('*', 1).toInt() : 1;
                if (!keys.contains(name))
                    return "no key " + name;
                for (int i = 0; i < times; ++i)
                    Press(keys[name]);
            }
        }
        return QString();
    }

    // The mode that allows the kind, chosen with the arrows on the mode
    // buttons, back on "Nouvelle question" with Shift+Tab; the next question is
    // the script's.
    QString ChooseWithKeys(const QuestionScript &script)
    {
        const bool digits = board::AsksAboutDigits(script.kind);
        if (Get<QRadioButton>("RadioButton1")->isChecked() != digits) {
            const QString mode = digits ? "RadioButton2" : "RadioButton1";
            if (const QString wrong = Keys("to:" + mode + (digits ? " up" : " down") + " back:Button1");
                !wrong.isEmpty())
                return wrong;
        }
        if (Get<QRadioButton>("RadioButton1")->isChecked() != digits)
            return "the arrow did not switch the mode";
        board::ScriptRandom(script.draws);
        return QString();
    }

    QImage Picture() { return window->grab().toImage(); }

    QColor PixelAt(const QImage &image, QPoint point)
    {
        const qreal scale = image.devicePixelRatio();
        return image.pixelColor(qFloor(point.x() * scale), qFloor(point.y() * scale));
    }

    // The place's rectangle in the window.
    QRect Area(QWidget *place) { return QRect(place->mapTo(window, QPoint(0, 0)), place->size()); }

private slots:
    void init()
    {
        window = FreshWindow();
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        boxes = std::make_unique<KeyAnswerer>();
        Get("Button1")->setFocus(Qt::TabFocusReason);
        QCOMPARE(FocusName(), "Button1");
    }

    void cleanup()
    {
        boxes.reset();
        const QStringList left = CloseWindow(window);
        window = nullptr;
        QVERIFY2(left.isEmpty(), qPrintable(left.join(", ")));
    }

    // Each question starts with Space on "Nouvelle question" and ends with
    // Enter or Space on "Contrôler"; the steps check the focus on the way.
    void everyKindWithKeysAlone_data()
    {
        QTest::addColumn<int>("row");
        const QString &Bravo = BravoBox, &Second = SecondChanceBox, &Answer = AnswerShownBox;
        // 1 2 7 3 9 5 with the target 7 in cell 3 and the place "unités": the
        // comma belongs in slot 3 (place 6), the 7 is cell 3 (place 5).
        const QuestionScript comma = DigitQuestion(QuestionKind::Comma, "1 2 7 3 9 5", 3, 4);
        static const Play plays[] = {
            {"kind 1, right at once",
             comma,
             "focus:board right*5 space to:Button2 enter",
             {Bravo},
             "1 2 7,3 9 5 . . . ."},
            {"kind 1, second chance",
             comma,
             "focus:board end left*5 space to:Button2 space focus:Button2 back:board left*4 space to:Button2 enter",
             {Second, Bravo},
             "1 2 7,3 9 5 . . . ."},
            {"kind 1, answer shown",
             comma,
             "right space to:Button2 enter focus:Button2 back:board home space to:Button2 enter",
             {Second, Answer},
             "1 2 7,3 9 5 . . . ."},
            {"kind 2, right at the second try",
             DigitQuestion(QuestionKind::Name, "1 2 7 3 9 5", 3, 4),
             "focus:RadioGroup1Item0 down*3 space to:Button2 enter focus:Button2 to:RadioGroup1Item3 down*3 "
             "to:Button2 enter",
             {Second, Bravo},
             "1 2 7,3 9 5 . . . ."},
            {"kind 2, answer shown",
             DigitQuestion(QuestionKind::Name, "1 2 7 3 9 5", 3, 4),
             "space to:Button2 enter to:Button2 enter",
             {Second, Answer, "7 est le chiffre des unités."},
             "1 2 7,3 9 5 . . . ."},
            {"kind 3, right at the second try",
             DigitQuestion(QuestionKind::Digit, "1 2 7 3 9 5", 3, 4),
             "focus:board space to:Button2 enter back:board right*4 enter to:Button2 enter",
             {Second, Bravo},
             "1 2 [7],3 9 5 . . . ."},
            {"kind 3, answer shown",
             DigitQuestion(QuestionKind::Digit, "1 2 7 3 9 5", 3, 4),
             "end space to:Button2 enter back:board home right*2 space to:Button2 enter",
             {Second, Answer},
             "1 2 [7],3 9 5 . . . ."},
            // The zeros of cells 3 and 4 go, then the comma of slot 2 (place 4)
            // with Delete; a cell that goes leaves the focus on the slot after it.
            {"kind 4, zeros and comma",
             ZeroQuestion("5 8 | 0 0"),
             "focus:board right*4 space right space home right*3 del to:Button2 enter",
             {Bravo},
             "5 8 . . . . . . . ."},
            {"kind 4, a zero missed, then found",
             ZeroQuestion("0 7 2 | 3 0 0"),
             "space to:Button2 enter back:board home space right*7 space right space to:Button2 enter",
             {Second, Bravo},
             ". 7 2,3 . . . . . ."},
            // 3,52 x 10 = 35,2: the comma to slot 5 (two places to the right).
            {"kind 5, comma moved",
             OperationQuestion(QuestionKind::Multiply, "3,52", 1),
             "focus:board right*3 space to:Button2 enter",
             {Bravo},
             ". . . 3 5,2 . . . ."},
            {"kind 5, Delete leaves no comma, answer shown",
             OperationQuestion(QuestionKind::Multiply, "3,52", 1),
             "right del to:Button2 enter to:Button2 enter",
             {Second, Answer},
             ". . . 3 5,2 . . . ."},
            // 3,5 x 0,1 = 0,35: a zero on the left, then the comma in slot 3.
            {"kind 6, a zero added",
             OperationQuestion(QuestionKind::MultiplyDecimal, "3,5", 1),
             "to:Button6 space focus:Button6 to:board left space to:Button2 enter",
             {Bravo},
             ". . 0,3 5 . . . . ."},
            // 3,05 : 10 = 0,305, wrong once with the comma left alone.
            {"kind 7, second chance",
             OperationQuestion(QuestionKind::Divide, "3,05", 1),
             "to:Button2 enter focus:Button2 to:Button6 enter to:board left space to:Button2 enter",
             {Second, Bravo},
             ". . 0,3 0 5 . . . ."},
            {"kind 7, answer shown",
             OperationQuestion(QuestionKind::Divide, "3,05", 1),
             "to:Button7 enter to:Button2 enter to:Button2 space",
             {Second, Answer},
             ". . 0,3 0 5 . . . ."},
        };
        for (int row = 0; row < static_cast<int>(std::size(plays)); ++row)
            QTest::newRow(plays[row].name) << row;
        playsTable = plays;
    }

    void everyKindWithKeysAlone()
    {
        QFETCH(int, row);
        const Play &play = playsTable[row];
        const QString chosen = ChooseWithKeys(play.question);
        QVERIFY2(chosen.isEmpty(), qPrintable(chosen));
        QCOMPARE(FocusName(), "Button1");
        Press(Qt::Key_Space);
        QCOMPARE(board::Question.Kind, play.question.kind);
        QCOMPARE(board::ScriptedDrawsLeft(), 0u);
        SHOWS_STATE();
        // The pupil's next step: the place names in kind 2, the board otherwise.
        QCOMPARE(FocusName(), play.question.kind == QuestionKind::Name ? "RadioGroup1Item0" : "board");

        const QString wrong = Keys(QString::fromLatin1(play.keys));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        SHOWS_STATE();
        QCOMPARE(ShownBoard(window), QString::fromLatin1(play.end));
        QCOMPARE(boxes->texts, play.boxes);
        QCOMPARE(board::Question.Kind, QuestionKind::None);
        // Over: the focus waits on "Nouvelle question", and Space starts the next one.
        QCOMPARE(FocusName(), "Button1");
        board::ScriptRandom(play.question.draws);
        Press(Qt::Key_Space);
        QCOMPARE(board::Question.Kind, play.question.kind);
    }

    // Seeded questions of every kind, each met with random keys on the board:
    // after every key the window shows the logic's state, the focus stays on
    // the board, on a place that shows; from Home, Right goes through every
    // shown cell and every slot in reading order, and no other place. Each
    // question ends with Enter on "Contrôler" twice.
    void randomKeysOnSeededQuestions()
    {
        const int keys[] = {Qt::Key_Left,  Qt::Key_Right,  Qt::Key_Home,   Qt::Key_End,
                            Qt::Key_Space, Qt::Key_Return, Qt::Key_Delete, Qt::Key_Backspace};
        std::uint32_t state = 2027;  // the keys' own sequence, the same on every library
        const auto draw = [&state](std::uint32_t k) {
            state = state * 1664525u + 1013904223u;
            return (state >> 16) % k;
        };
        QAccessibleInterface *board = QAccessible::queryAccessibleInterface(Get("board"));
        QSet<QuestionKind> kinds;
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            if (seed == 31)
                QVERIFY(Keys("to:RadioButton1 down back:Button1").isEmpty());  // "Questions diverses"
            board::SeedRandom(seed);
            QCOMPARE(FocusName(), "Button1");
            Press(Qt::Key_Space);
            kinds << board::Question.Kind;
            if (board::Question.Kind == QuestionKind::Name) {
                QVERIFY(Keys("to:board").isEmpty());
            }
            QCOMPARE(FocusName(), "board");
            for (int step = 0; step < 40; ++step) {
                Press(keys[draw(std::size(keys))]);
                SHOWS_STATE();
                QCOMPARE(FocusName(), "board");
                QVERIFY(board->focusChild() && !board->focusChild()->state().invisible);
            }
            QList<int> visited, shown;
            for (int place = 1; place <= 19; ++place)
                if (place % 2 == 0 || board::Board.Cells[(place + 1) / 2].Visible)
                    shown << place;
            Press(Qt::Key_Home);
            for (int press = 0; press < 20; ++press) {
                const int place = board->indexOfChild(board->focusChild()) + 1;
                if (visited.isEmpty() || visited.last() != place)
                    visited << place;
                Press(Qt::Key_Right);
            }
            QCOMPARE(visited, shown);
            Press(Qt::Key_End);
            QCOMPARE(board->indexOfChild(board->focusChild()) + 1, shown.last());
            QVERIFY(Keys("to:Button2 enter").isEmpty());
            if (board::Question.Kind != QuestionKind::None)
                QVERIFY(Keys("focus:Button2 enter").isEmpty());
            QCOMPARE(board::Question.Kind, QuestionKind::None);
        }
        QCOMPARE(kinds.size(), 7);
    }

    // During a question the board is one stop between "Nouvelle question"
    // (hidden now) and "Contrôler"; the other controls keep their order.
    void boardIsOneTabStop()
    {
        QVERIFY(ChooseWithKeys(OperationQuestion(QuestionKind::Divide, "3,05", 1)).isEmpty());
        Press(Qt::Key_Space);
        QCOMPARE(FocusName(), "board");
        QStringList visited;
        for (int press = 0; press < 9; ++press) {
            Press(Qt::Key_Tab);
            visited << FocusName();
        }
        QCOMPARE(visited, QStringList({"Button2", "RadioButton2", "Button3", "Button4", "Button5", "Button6", "Button7",
                                       "board", "Button2"}));
        for (int press = 0; press < 2; ++press)
            Press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(FocusName(), "Button7");
        for (int i = 1; i <= 10; ++i)
            QVERIFY(!(Cell(window, i)->focusPolicy() & Qt::TabFocus));
    }

    // The arrows go through the shown places in reading order and stop at
    // either end; Home and End go to the first and the last place.
    void arrowsFollowTheReadingOrder()
    {
        QVERIFY(ChooseWithKeys(OperationQuestion(QuestionKind::Divide, "3,05", 1)).isEmpty());
        Press(Qt::Key_Space);
        auto *board = window->findChild<QWidget *>("board");
        const auto here = [&] {
            const QAccessibleInterface *place = QAccessible::queryAccessibleInterface(board)->focusChild();
            return place ? place->text(QAccessible::Name) : QStringLiteral("(none)");
        };
        // Cells 4 to 6 show 3 0 5: the first shown cell comes first.
        QCOMPARE(here(), "chiffre 3");
        const QStringList rightwards = {"virgule entre 3 et 0",
                                        "chiffre 0",
                                        "pas de virgule entre 0 et 5",
                                        "chiffre 5",
                                        "pas de virgule après 5",
                                        "pas de virgule",
                                        "pas de virgule",
                                        "pas de virgule",
                                        "pas de virgule"};
        for (const QString &name : rightwards) {
            Press(Qt::Key_Right);
            QCOMPARE(here(), name);
        }
        Press(Qt::Key_Right);
        QCOMPARE(here(), "pas de virgule");  // slot 9 is the last place: cell 10 is hidden
        Press(Qt::Key_Home);
        QCOMPARE(here(), "pas de virgule");  // slot 1: cells 1 to 3 are hidden
        Press(Qt::Key_Left);
        QCOMPARE(here(), "pas de virgule");
        Press(Qt::Key_Right);
        Press(Qt::Key_Right);
        QCOMPARE(here(), "pas de virgule avant 3");  // slot 3, past the hidden cell 3
        // Keys never written into a cell, and Up and Down leave the mode alone.
        for (const int key : {int(Qt::Key_Up), int(Qt::Key_Down), int(Qt::Key_7), int(Qt::Key_Left)})
            Press(key);
        QCOMPARE(FocusName(), "board");
        QVERIFY(!board::Controls.RadioButton1.Checked);
        SHOWS_STATE();
    }

    // After "Nouvelle question" the arrows act on the board, never on the
    // mode; on the mode itself they switch it.
    void arrowsSwitchTheModeOnlyOnIt()
    {
        board::ScriptRandom(DigitQuestion(QuestionKind::Comma, "1 2 7 3 9 5", 3, 4).draws);
        Press(Qt::Key_Space);
        for (const int key : {int(Qt::Key_Down), int(Qt::Key_Up), int(Qt::Key_Right), int(Qt::Key_Left)})
            Press(key);
        QVERIFY(board::Controls.RadioButton1.Checked);
        QVERIFY(Get<QRadioButton>("RadioButton1")->isChecked());
        QVERIFY(TabTo("RadioButton1"));
        Press(Qt::Key_Down);
        QCOMPARE(FocusName(), "RadioButton2");
        QVERIFY(!board::Controls.RadioButton1.Checked);
        SHOWS_STATE();
    }

    // The ring around the place with the focus, drawn once keys are in use:
    // at least 2 px wide all round, and a contrast of 3:1 at least with what
    // lies just outside it. A click of the mouse takes it away.
    void focusRingIsPlain()
    {
        board::ScriptRandom(DigitQuestion(QuestionKind::Digit, "1 2 7 3 9 5", 3, 4).draws);
        Press(Qt::Key_Space);
        Press(Qt::Key_Right);  // slot 1
        Press(Qt::Key_Right);  // cell 2
        Press(Qt::Key_Space);  // cell 2 turns red
        QCOMPARE(ShownBoard(window), "1 [2] 7,3 9 5 . . . .");
        const auto ring = [&](QWidget *place, int out) {
            const QImage image = Picture();
            const QRect area = Area(place).adjusted(-out, -out, out, out);
            QStringList faults;
            const QList<QPair<QPoint, QPoint>> sides = {
                // a point in the ring's band, 2 px of it, and the point just outside
                {{area.center().x(), area.top()}, {0, 1}},
                {{area.center().x(), area.bottom()}, {0, -1}},
                {{area.left(), area.center().y()}, {1, 0}},
                {{area.right(), area.center().y()}, {-1, 0}},
            };
            for (const auto &[edge, inwards] : sides) {
                const QColor first = PixelAt(image, edge), second = PixelAt(image, edge + inwards);
                const QColor outside = PixelAt(image, edge - inwards);
                if (first != second || Contrast(first, outside) < 3.0)
                    faults << QStringLiteral("at %1,%2: %3 %4 against %5")
                                  .arg(edge.x())
                                  .arg(edge.y())
                                  .arg(first.name(), second.name(), outside.name());
            }
            return faults.join("; ");
        };
        QCOMPARE(ring(Cell(window, 2), 3), QString());
        Press(Qt::Key_Right);  // slot 2, between cell 2 (red) and cell 3
        QCOMPARE(ring(Slot(window, 2), 2), QString());
        const QColor ringColour = PixelAt(Picture(), Area(Slot(window, 2)).adjusted(-2, -2, 2, 2).topLeft());
        QVERIFY(Contrast(ringColour, QColor(255, 0, 0)) >= 3.0);
        QVERIFY(Contrast(ringColour, window->palette().color(QPalette::Window)) >= 3.0);
        QVERIFY(Contrast(ringColour, window->palette().color(QPalette::Base)) >= 3.0);

        // The pointer in use: no ring; a key again: the ring is back.
        Click(Get("Label1"));
        QCOMPARE(FocusName(), "board");
        QVERIFY(!ring(Slot(window, 2), 2).isEmpty());
        Press(Qt::Key_Left);
        QCOMPARE(ring(Cell(window, 2), 3), QString());
    }

    // The red cell has a dark frame inside its edge, thicker than a cell's
    // own; a cell that is not red has none.
    void redCellIsFramed()
    {
        board::ScriptRandom(DigitQuestion(QuestionKind::Digit, "1 2 7 3 9 5", 3, 4).draws);
        Click(Get("Button1"));
        Click(Cell(window, 4));
        const QImage image = Picture();
        const QRect red = Area(Cell(window, 4)), plain = Area(Cell(window, 5));
        const QColor Red(255, 0, 0);
        for (int inside = 0; inside < 3; ++inside)
            for (const QPoint point :
                 {QPoint(red.center().x(), red.top() + inside), QPoint(red.center().x(), red.bottom() - inside),
                  QPoint(red.left() + inside, red.center().y()), QPoint(red.right() - inside, red.center().y())})
                QVERIFY2(Contrast(PixelAt(image, point), Red) >= 3.0, qPrintable(PixelAt(image, point).name()));
        QCOMPARE(PixelAt(image, {red.right() - 4, red.center().y()}), Red);
        const QColor plainEdge = PixelAt(image, {plain.right() - 2, plain.center().y()});
        QVERIFY2(Contrast(plainEdge, window->palette().color(QPalette::Base)) < 3.0, qPrintable(plainEdge.name()));
    }

    // The board for a screen reader: one group named for what it holds, its
    // places in reading order with their digits and what the slots hold; the
    // window lists the board where the cells stood, and the cells no more.
    void readInOrder()
    {
        board::ScriptRandom(DigitQuestion(QuestionKind::Digit, "1 2 7 3 9 5", 3, 4).draws);
        Press(Qt::Key_Space);
        Press(Qt::Key_End);
        Press(Qt::Key_Home);
        Press(Qt::Key_Right);
        Press(Qt::Key_Right);
        Press(Qt::Key_Enter);  // cell 2 turns red
        QAccessibleInterface *board = QAccessible::queryAccessibleInterface(Get("board"));
        QVERIFY(board);
        QCOMPARE(board->role(), QAccessible::Grouping);
        QCOMPARE(board->text(QAccessible::Name), "Le nombre");
        QCOMPARE(board->text(QAccessible::Description), "Dans le nombre suivant, indiquez le chiffre des unités :");
        QStringList read;
        for (int i = 0; i < board->childCount(); ++i) {
            QAccessibleInterface *place = board->child(i);
            QCOMPARE(place->parent(), board);
            QCOMPARE(board->indexOfChild(place), i);
            if (place->state().invisible)
                continue;
            const QString description = place->text(QAccessible::Description);
            read << place->text(QAccessible::Name) + (description.isEmpty() ? "" : " (" + description + ")");
        }
        QCOMPARE(read,
                 QStringList({"chiffre 1", "pas de virgule entre 1 et 2", "chiffre 2 (en rouge)",
                              "pas de virgule entre 2 et 7", "chiffre 7", "virgule entre 7 et 3", "chiffre 3",
                              "pas de virgule entre 3 et 9", "chiffre 9", "pas de virgule entre 9 et 5", "chiffre 5",
                              "pas de virgule après 5", "pas de virgule", "pas de virgule", "pas de virgule"}));
        QAccessibleInterface *focused = board->focusChild();
        QVERIFY(focused && focused->state().focused);
        QCOMPARE(focused->text(QAccessible::Name), "chiffre 2");

        QAccessibleInterface *fm = QAccessible::queryAccessibleInterface(window);
        QStringList children;
        for (int i = 0; i < fm->childCount(); ++i)
            children << fm->child(i)->object()->objectName();
        QVERIFY2(!children.contains("Edit1") && !children.contains("Label2"), qPrintable(children.join(' ')));
        QCOMPARE(children.indexOf("board"), children.indexOf("Label11") + 1);
        QCOMPARE(children.indexOf("Button2"), children.indexOf("board") + 1);
        QCOMPARE(QAccessible::queryAccessibleInterface(Get("Button6"))->text(QAccessible::Name),
                 "Ajouter des zéros à gauche");
        QCOMPARE(QAccessible::queryAccessibleInterface(Get("Button7"))->text(QAccessible::Name),
                 "Ajouter des zéros à droite");
        QCOMPARE(Get<QPushButton>("Button6")->text(), "Ajouter des zéros");
    }

    // After a key the focused place says what it has become, and the focus
    // a screen reader follows moves with the arrows. (The toolkit tells a
    // screen reader of each change of name; offscreen, no reader listens.)
    void changesAreTold()
    {
        board::ScriptRandom(DigitQuestion(QuestionKind::Comma, "1 2 7 3 9 5", 3, 4).draws);
        Press(Qt::Key_Space);
        QAccessibleInterface *board = QAccessible::queryAccessibleInterface(Get("board"));
        Press(Qt::Key_Right);  // slot 1
        QCOMPARE(board->focusChild()->text(QAccessible::Name), "pas de virgule entre 1 et 2");
        Press(Qt::Key_Space);
        QCOMPARE(board->focusChild()->text(QAccessible::Name), "virgule entre 1 et 2");
        Press(Qt::Key_End);
        Press(Qt::Key_Delete);  // kind 1, as a double-click: its click moves the comma, and it stays
        QCOMPARE(ShownBoard(window), "1 2 7 3 9 5 . . .,.");
        Press(Qt::Key_Home);
        Press(Qt::Key_Right);
        Press(Qt::Key_Backspace);
        QCOMPARE(board->focusChild()->text(QAccessible::Name), "virgule entre 1 et 2");
        Press(Qt::Key_Right);
        QCOMPARE(board->focusChild()->text(QAccessible::Name), "chiffre 2");
        QVERIFY(board->focusChild()->state().focused);
    }

private:
    const Play *playsTable = nullptr;
};

QTEST_MAIN(TestKeys)
#include "KeysTest.moc"
