// Clicks and double-clicks on the cells and slots reach the logic in the
// platform's order and number: counted at the logic's door (the window's
// handlers for the board pass through recorders), and seen on the board.
#include <QApplication>
#include <QTest>

#include "WindowCheck.h"
#include "board/Board.h"
#include "flow/Flow.h"
#include "window/Jeu.h"

namespace {

QStringList calls;  // each handler call that reached the logic, in order

void RecordEdit1Click(int cell)
{
    calls << QStringLiteral("Edit1Click %1").arg(cell);
    flow::Edit1Click(cell);
}

void RecordLabel2Click(int slot)
{
    calls << QStringLiteral("Label2Click %1").arg(slot);
    flow::Label2Click(slot);
}

void RecordLabel2DblClick(int slot)
{
    calls << QStringLiteral("Label2DblClick %1").arg(slot);
    flow::Label2DblClick(slot);
}

}  // namespace

class TestEvents : public QObject {
    Q_OBJECT

    Tfm *window = nullptr;

private slots:
    // A question of kind 7 with "Questions diverses": 3,05 : 10 in cells 4 to 6,
    // comma in slot 4. Here a click on a slot moves the comma and a
    // double-click removes it, so the order of the two shows on the board.
    void init()
    {
        window = FreshWindow();
        QVERIFY(window);
        window->boardClicks = {RecordEdit1Click, RecordLabel2Click, RecordLabel2DblClick};
        ScriptQuestion(window, testing_support::OperationQuestion(board::QuestionKind::Divide, "3,05", 1));
        Click(window->findChild<QWidget *>("Button1"));
        QCOMPARE(ShownBoard(window), ". . . 3,0 5 . . . .");
        calls.clear();
    }

    void cleanup()
    {
        const QStringList left = CloseWindow(window);
        window = nullptr;
        QVERIFY2(left.isEmpty(), qPrintable(left.join(", ")));
    }

    void mouseOnTheBoard_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QStringList>("reached");
        QTest::addColumn<QString>("board");

        QTest::newRow("click on a slot") << "click slot 2" << QStringList{"Label2Click 2"} << ". .,. 3 0 5 . . . .";
        QTest::newRow("double-click on a slot: its click, then the double-click")
            << "double slot 2" << QStringList{"Label2Click 2", "Label2DblClick 2"} << ". . . 3 0 5 . . . .";
        QTest::newRow("press on a slot, release off it") << "drag slot 2" << QStringList{} << ". . . 3,0 5 . . . .";
        QTest::newRow("right click on a slot") << "right slot 2" << QStringList{} << ". . . 3,0 5 . . . .";
        QTest::newRow("click on a cell") << "click cell 5" << QStringList{"Edit1Click 5"} << ". . . 3,0 5 . . . .";
        QTest::newRow("double-click on a cell is one click")
            << "double cell 6" << QStringList{"Edit1Click 6"} << ". . . 3,0 5 . . . .";
        QTest::newRow("press on a cell, release off it") << "drag cell 5" << QStringList{} << ". . . 3,0 5 . . . .";
    }

    void mouseOnTheBoard()
    {
        QFETCH(QString, gesture);
        QFETCH(QStringList, reached);
        QFETCH(QString, board);

        const QStringList words = gesture.split(' ');
        QWidget *target = words[1] == "slot" ? static_cast<QWidget *>(Slot(window, words[2].toInt()))
                                             : Cell(window, words[2].toInt());
        const QPoint middle = target->rect().center();
        if (words[0] == "click") {
            Click(target);
        } else if (words[0] == "double") {
            DoubleClick(target);
        } else if (words[0] == "drag") {
            QTest::mousePress(target, Qt::LeftButton, {}, middle);
            QTest::mouseRelease(target, Qt::LeftButton, {}, middle + QPoint(target->width(), 0));
        } else if (words[0] == "right") {
            QTest::mouseClick(target, Qt::RightButton, {}, middle);
        }
        QCOMPARE(calls, reached);
        QCOMPARE(ShownBoard(window), board);
        QVERIFY2(Mismatches(window).isEmpty(), qPrintable(Mismatches(window)));
    }

    // Keys on the board reach the same handlers as the mouse, in the same
    // order: Space and Enter a click, Delete and Backspace on a slot the
    // click then the double-click, nothing on a cell. The focus starts on
    // cell 4, the first shown.
    void keysOnTheBoard_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("reached");
        QTest::addColumn<QString>("board");

        const int left = Qt::Key_Left, right = Qt::Key_Right, home = Qt::Key_Home, end = Qt::Key_End;
        QTest::newRow("Space on a cell") << QList<int>{Qt::Key_Space} << QStringList{"Edit1Click 4"}
                                         << ". . . 3,0 5 . . . .";
        QTest::newRow("Enter on a slot") << QList<int>{left, left, Qt::Key_Return} << QStringList{"Label2Click 2"}
                                         << ". .,. 3 0 5 . . . .";
        QTest::newRow("keypad Enter on the last slot")
            << QList<int>{end, Qt::Key_Enter} << QStringList{"Label2Click 9"} << ". . . 3 0 5 . . .,.";
        QTest::newRow("Delete on a slot: its click, then the double-click")
            << QList<int>{home, right, Qt::Key_Delete} << QStringList{"Label2Click 2", "Label2DblClick 2"}
            << ". . . 3 0 5 . . . .";
        QTest::newRow("Backspace on the comma's slot")
            << QList<int>{right, Qt::Key_Backspace} << QStringList{"Label2Click 4", "Label2DblClick 4"}
            << ". . . 3 0 5 . . . .";
        QTest::newRow("Delete on a cell does nothing")
            << QList<int>{Qt::Key_Delete, Qt::Key_Backspace} << QStringList{} << ". . . 3,0 5 . . . .";
        QTest::newRow("arrows alone do nothing")
            << QList<int>{left, right, home, end, Qt::Key_Up, Qt::Key_Down} << QStringList{} << ". . . 3,0 5 . . . .";
    }

    void keysOnTheBoard()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QStringList, reached);
        QFETCH(QString, board);

        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(QApplication::focusWidget(), window->findChild<QWidget *>("board"));
        for (const int key : keys)
            QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
        QCOMPARE(calls, reached);
        QCOMPARE(ShownBoard(window), board);
        QVERIFY2(Mismatches(window).isEmpty(), qPrintable(Mismatches(window)));
    }
};

QTEST_MAIN(TestEvents)
#include "EventsTest.moc"
