// Whole questions played with real clicks on the real window, every message
// box answered by a click on OK, and the window checked against the logic
// after every step.
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

#include "WindowCheck.h"
#include "board/Board.h"
#include "flow/Flow.h"
#include "window/Jeu.h"

#define SHOWS_STATE() QVERIFY2(Mismatches(window).isEmpty(), qPrintable(Mismatches(window)))

namespace {

using board::QuestionKind;
using testing_support::DigitQuestion;
using testing_support::OperationQuestion;

const QString &SecondChance = SecondChanceBox;
const QString &Bravo = BravoBox;
const QString &Answer = AnswerShownBox;

// Kind 1, 2 or 3 on the number 1 2 7 3 9 5: target digit 7 in cell 3, place
// "unités" (4), so the comma belongs in slot 3.
testing_support::QuestionScript OnTheDigits(QuestionKind kind) { return DigitQuestion(kind, "1 2 7 3 9 5", 3, 4); }

// Kind 7: 3,05 : 10, whose result 0,305 needs one zero on the left and the comma in slot 3.
const testing_support::QuestionScript Division = OperationQuestion(QuestionKind::Divide, "3,05", 1);

}  // namespace

class TestPlay : public QObject {
    Q_OBJECT

    Tfm *window = nullptr;
    std::unique_ptr<MessageAnswerer> boxes;

    template <class T = QWidget>
    T *Get(const QString &name)
    {
        return window->findChild<T *>(name);
    }

    QRadioButton *PlaceItem(int item) { return Get<QRadioButton>(QStringLiteral("RadioGroup1Item%1").arg(item)); }

    // The board and, while the place names are shown, the checked one ("-" for none).
    QString Screen()
    {
        QString screen = ShownBoard(window);
        if (Get("RadioGroup1")->isVisibleTo(window)) {
            QString checked = "-";
            for (int item = 0; item < 7; ++item)
                if (PlaceItem(item)->isChecked())
                    checked = PlaceItem(item)->text();
            screen += " | " + checked;
        }
        return screen;
    }

    // "slot k", "cell i" or "name n" (the n-th place name); "nothing" does nothing.
    void Do(const QString &action)
    {
        const QStringList words = action.split(' ');
        if (words[0] == "slot")
            Click(Slot(window, words[1].toInt()));
        else if (words[0] == "cell")
            Click(Cell(window, words[1].toInt()));
        else if (words[0] == "name")
            Click(PlaceItem(words[1].toInt()));
    }

private slots:
    void init()
    {
        window = FreshWindow();
        QVERIFY(window);
        boxes = std::make_unique<MessageAnswerer>(window);
    }

    void cleanup()
    {
        if (boxes)
            QVERIFY2(boxes->problems.isEmpty(), qPrintable(boxes->problems.join('\n')));
        boxes.reset();
        const QStringList left = CloseWindow(window);
        window = nullptr;
        QVERIFY2(left.isEmpty(), qPrintable(left.join(", ")));
    }

    void digitQuestions_data()
    {
        QTest::addColumn<QuestionKind>("kind");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("afterFirst");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("afterSecond");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("end");

        const QString comma = "Placez la virgule de façon à ce que le chiffre 7 soit le chiffre des unités.";
        const QString name = "Dans le nombre suivant, le chiffre 7 est le chiffre des...";
        const QString digit = "Dans le nombre suivant, indiquez le chiffre des unités :";
        QTest::newRow("kind 1, right at the second try")
            << QuestionKind::Comma << comma << "1 2 7 3 9 5 . . . ."
            << "slot 5"
            << "1 2 7 3 9,5 . . . ."
            << "slot 3"
            << "1 2 7,3 9 5 . . . ." << QStringList{SecondChance, Bravo} << "1 2 7,3 9 5 . . . .";
        QTest::newRow("kind 1, answer shown")
            << QuestionKind::Comma << comma << "1 2 7 3 9 5 . . . ."
            << "slot 5"
            << "1 2 7 3 9,5 . . . ."
            << "slot 1"
            << "1,2 7 3 9 5 . . . ." << QStringList{SecondChance, Answer} << "1 2 7,3 9 5 . . . .";
        QTest::newRow("kind 2, right at the second try")
            << QuestionKind::Name << name << "1 2 7,3 9 5 . . . . | -"
            << "name 3"
            << "1 2 7,3 9 5 . . . . | dizaines"
            << "name 6"
            << "1 2 7,3 9 5 . . . . | unités" << QStringList{SecondChance, Bravo} << "1 2 7,3 9 5 . . . . | unités";
        QTest::newRow("kind 2, nothing chosen, answer shown")
            << QuestionKind::Name << name << "1 2 7,3 9 5 . . . . | -"
            << "nothing"
            << "1 2 7,3 9 5 . . . . | -"
            << "name 0"
            << "1 2 7,3 9 5 . . . . | centaines"
            << QStringList{SecondChance, Answer, QString::fromStdString(testing_support::NameAnswer(7, "unités"))}
            << "1 2 7,3 9 5 . . . . | centaines";
        QTest::newRow("kind 3, right at the second try")
            << QuestionKind::Digit << digit << "1 2 7,3 9 5 . . . ."
            << "cell 1"
            << "[1] 2 7,3 9 5 . . . ."
            << "cell 3"
            << "1 2 [7],3 9 5 . . . ." << QStringList{SecondChance, Bravo} << "1 2 [7],3 9 5 . . . .";
        QTest::newRow("kind 3, answer shown")
            << QuestionKind::Digit << digit << "1 2 7,3 9 5 . . . ."
            << "cell 1"
            << "[1] 2 7,3 9 5 . . . ."
            << "cell 2"
            << "1 [2] 7,3 9 5 . . . ." << QStringList{SecondChance, Answer} << "1 2 [7],3 9 5 . . . .";
    }

    void digitQuestions()
    {
        QFETCH(QuestionKind, kind);
        QFETCH(QString, prompt);
        QFETCH(QString, setUp);
        QFETCH(QString, first);
        QFETCH(QString, afterFirst);
        QFETCH(QString, second);
        QFETCH(QString, afterSecond);
        QFETCH(QStringList, messages);
        QFETCH(QString, end);

        ScriptQuestion(window, OnTheDigits(kind));
        Click(Get("Button1"));
        QCOMPARE(board::ScriptedDrawsLeft(), 0u);
        QCOMPARE(board::Question.Kind, kind);
        SHOWS_STATE();
        QCOMPARE(Get<QLabel>("Label1")->text(), prompt);
        QCOMPARE(Screen(), setUp);
        QVERIFY(!Get("Button1")->isVisible() && Get("Button2")->isVisible());

        Do(first);
        SHOWS_STATE();
        QCOMPARE(Screen(), afterFirst);

        Click(Get("Button2"));
        SHOWS_STATE();
        QCOMPARE(boxes->texts, QStringList{SecondChance});
        QCOMPARE(Screen(), afterFirst);  // the pupil's answer stays for the retry
        QVERIFY(Get("Button2")->isVisible());

        Do(second);
        SHOWS_STATE();
        QCOMPARE(Screen(), afterSecond);

        Click(Get("Button2"));
        SHOWS_STATE();
        QCOMPARE(boxes->texts, messages);
        QCOMPARE(Screen(), end);
        QCOMPARE(board::Question.Kind, QuestionKind::None);
        QVERIFY(Get("Button1")->isVisible() && !Get("Button2")->isVisible());
        // The place names stay in view after a kind 2 question, greyed.
        QCOMPARE(Get("RadioGroup1")->isVisible(), kind == QuestionKind::Name);
        QVERIFY(!Get("RadioGroup1")->isEnabled() || kind != QuestionKind::Name);
    }

    // 3,05 : 10 with the zero buttons, "Rétablir", a right answer, then the
    // same question answered wrong twice, which shows the operation line.
    void operationQuestion()
    {
        ScriptQuestion(window, Division);
        Click(Get("Button1"));
        SHOWS_STATE();
        QCOMPARE(Get<QLabel>("Label1")->text(), "Donnez le résultat de la division de ce nombre par 10.");
        QCOMPARE(ShownBoard(window), ". . . 3,0 5 . . . .");
        QVERIFY(Get("Button5")->isVisible() && Get("Button6")->isVisible() && Get("Button7")->isVisible());

        Click(Get("Button7"));
        SHOWS_STATE();
        QCOMPARE(ShownBoard(window), ". . . 3,0 5 0 . . .");
        Click(Get("Button6"));
        SHOWS_STATE();
        QCOMPARE(ShownBoard(window), ". . 0 3,0 5 0 . . .");
        Click(Get("Button5"));
        SHOWS_STATE();
        QCOMPARE(ShownBoard(window), ". . . 3,0 5 . . . .");

        Click(Get("Button6"));
        Click(Slot(window, 3));
        SHOWS_STATE();
        QCOMPARE(ShownBoard(window), ". . 0,3 0 5 . . . .");
        Click(Get("Button2"));
        SHOWS_STATE();
        QCOMPARE(boxes->texts, QStringList{Bravo});
        QVERIFY(!Get("Button5")->isVisible() && !Get("Button6")->isVisible() && !Get("Button7")->isVisible());

        ScriptQuestion(window, Division);
        Click(Get("Button1"));
        Click(Get("Button2"));
        SHOWS_STATE();
        QCOMPARE(ShownBoard(window), ". . . 3,0 5 . . . .");
        Click(Get("Button2"));
        SHOWS_STATE();
        QCOMPARE(boxes->texts, QStringList({Bravo, SecondChance, Answer}));
        QCOMPARE(ShownBoard(window), ". . 0,3 0 5 . . . .");
        const auto *operation = Get<QLabel>("Label11");
        QCOMPARE(operation->text(), "3,05 : 10 =");
        QVERIFY(operation->width() >= QFontMetrics(operation->font()).horizontalAdvance(operation->text()));
    }

    // Factors of kind 6 are written the French way whatever the locale; its
    // own run (window_play_point_locale) has a locale that writes 0.1.
    void multiplierWrittenWithAComma_data()
    {
        QTest::addColumn<int>("exponent");
        QTest::addColumn<QString>("factor");
        QTest::newRow("0,1") << 1 << "0,1";
        QTest::newRow("0,01") << 2 << "0,01";
        QTest::newRow("0,001") << 3 << "0,001";
    }

    void multiplierWrittenWithAComma()
    {
        QFETCH(int, exponent);
        QFETCH(QString, factor);
        ScriptQuestion(window, OperationQuestion(QuestionKind::MultiplyDecimal, "3,05", exponent));
        Click(Get("Button1"));
        QCOMPARE(Get<QLabel>("Label1")->text(),
                 "Donnez le résultat de la multiplication de ce nombre par " + factor + ".");
        Click(Get("Button2"));
        Click(Get("Button2"));
        QCOMPARE(boxes->texts, QStringList({SecondChance, Answer}));
        QCOMPARE(Get<QLabel>("Label11")->text(), "3,05 x " + factor + " =");
    }

    // Each verdict's box keeps clear of the board (the message answerer checks
    // every box); also in a larger window, where slot 1 reaches down to the
    // bottom edge and the help panel stays where it was.
    void verdictBesideTheBoardInALargerWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("as designed") << QSize(685, 479);
        QTest::newRow("wider") << QSize(1000, 479);
        QTest::newRow("taller") << QSize(685, 700);
    }

    void verdictBesideTheBoardInALargerWindow()
    {
        QFETCH(QSize, size);
        window->resize(size);
        QTRY_COMPARE(window->size(), size);
        ScriptQuestion(window, OnTheDigits(QuestionKind::Comma));
        Click(Get("Button1"));
        Click(Get("Button2"));
        Click(Get("Button2"));
        QCOMPARE(boxes->texts, QStringList({SecondChance, Answer}));
    }

    void helpPanel()
    {
        Click(Get("Button4"));
        SHOWS_STATE();
        QVERIFY(Get("help")->isVisible());
        QCOMPARE(Get<QLabel>("aide")->text(), "Cliquez sur Nouvelle question après avoir choisi la variété des "
                                              "questions que vous désirez (en haut à droite).");
        ScriptQuestion(window, OnTheDigits(QuestionKind::Digit));
        Click(Get("Button1"));
        SHOWS_STATE();
        QVERIFY(!Get("help")->isVisible());
        Click(Get("Button4"));
        SHOWS_STATE();
        QVERIFY(Get("help")->isVisible());
        QCOMPARE(Get<QLabel>("aide")->text(), QString::fromStdString(flow::HelpText(QuestionKind::Digit)));
    }

    // Also while the place names, a sibling group, hold a checked button.
    void modesAreExclusive()
    {
        ScriptQuestion(window, OnTheDigits(QuestionKind::Name));
        Click(Get("Button1"));
        Do("name 3");
        auto *digits = Get<QRadioButton>("RadioButton1");
        auto *all = Get<QRadioButton>("RadioButton2");
        for (int round = 0; round < 2; ++round) {
            Click(all);
            SHOWS_STATE();
            QVERIFY(all->isChecked() && !digits->isChecked());
            QVERIFY(!board::Controls.RadioButton1.Checked);
            Click(digits);
            SHOWS_STATE();
            QVERIFY(digits->isChecked() && !all->isChecked());
            QVERIFY(board::Controls.RadioButton1.Checked);
        }
    }

    void placeNamesAreExclusive()
    {
        ScriptQuestion(window, OnTheDigits(QuestionKind::Name));
        Click(Get("Button1"));
        for (const int item : {1, 4, 1, 6, 0}) {
            Click(PlaceItem(item));
            SHOWS_STATE();
            QCOMPARE(board::Controls.RadioGroup1.ItemIndex, item);
            for (int other = 0; other < 7; ++other)
                QCOMPARE(PlaceItem(other)->isChecked(), other == item);
        }
        // A new question clears the choice: no name is checked at all.
        Click(Get("Button2"));
        Click(Get("Button2"));
        ScriptQuestion(window, OnTheDigits(QuestionKind::Name));
        Click(Get("Button1"));
        SHOWS_STATE();
        QVERIFY(Screen().endsWith("| -"));
    }

    // What a screen reader is told about the board.
    void accessibleBoard()
    {
        ScriptQuestion(window, OnTheDigits(QuestionKind::Digit));
        Click(Get("Button1"));
        Click(Cell(window, 2));
        QAccessibleInterface *red = QAccessible::queryAccessibleInterface(Cell(window, 2));
        QAccessibleInterface *plain = QAccessible::queryAccessibleInterface(Cell(window, 3));
        QAccessibleInterface *comma = QAccessible::queryAccessibleInterface(Slot(window, 3));
        QAccessibleInterface *empty = QAccessible::queryAccessibleInterface(Slot(window, 4));
        QVERIFY(red && plain && comma && empty);
        QCOMPARE(red->text(QAccessible::Name), "chiffre 2");
        QCOMPARE(red->text(QAccessible::Description), "en rouge");
        QCOMPARE(plain->text(QAccessible::Name), "chiffre 7");
        QCOMPARE(plain->text(QAccessible::Description), QString());
        QCOMPARE(comma->text(QAccessible::Name), "virgule entre 7 et 3");
        QCOMPARE(empty->text(QAccessible::Name), "pas de virgule entre 3 et 9");
    }

    void quitterClosesTheWindow()
    {
        ScriptQuestion(window, OnTheDigits(QuestionKind::Comma));
        Click(Get("Button1"));
        QVERIFY(window->isVisible());
        Click(Get("Button3"));
        QVERIFY(!window->isVisible());
        QVERIFY(board::Controls.Closing);
    }
};

QTEST_MAIN(TestPlay)
#include "PlayTest.moc"
