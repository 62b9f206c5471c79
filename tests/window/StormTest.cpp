// A long storm of real mouse events over the real window: clicks, double-clicks
// and slips (pressed on a control, released off it) on whatever a pupil can
// point at, every message box answered with OK. After every single mouse event
// the window must show exactly what the logic holds, and the board must stay
// readable for a pupil. The window's resident memory must not grow over the storm.
//
// The storm is drawn from a seed and replays exactly. The defaults can be
// changed from the environment:
//   VIRGULON_STORM_SEED=<n>      another storm
//   VIRGULON_STORM_GESTURES=<n>  a longer or shorter one
// A failure names the seed, the gesture and the mouse event, and lists the
// last gestures.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Draws.h"
#include "Environment.h"
#include "Invariants.h"
#include "Kinds.h"
#include "WindowCheck.h"
#include "board/Board.h"
#include "window/Jeu.h"

namespace {

constexpr std::uint32_t DefaultSeed = 1789;
constexpr int DefaultGestures = 40000;
constexpr int WarmUp = 2000;        // gestures before the first memory window
constexpr int MemoryWindow = 1000;  // gestures in each of the two compared windows
constexpr long AllowedGrowthKiB = 1024;

using board::QuestionKind;
using testing_support::FromEnvironment;

// VmRSS of this process, in KiB.
long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

long Median(std::vector<long> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Warnings from Qt during the storm: each one is a fault, reported with the
// gesture that caused it. The offscreen platform warns on every message box
// that it cannot pass size hints to a window manager it does not have: that
// one is dropped.
QStringList warnings;
QtMessageHandler testHandler = nullptr;

void KeepWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains("does not support propagateSizeHints"))
        return;
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings << message;
    testHandler(type, context, message);
}

enum class Gesture { Click, DoubleClick, Slip };

}  // namespace

class TestStorm : public QObject {
    Q_OBJECT

    QWidget *window = nullptr;
    std::unique_ptr<MessageAnswerer> boxes;
    testing_support::Draws random{DefaultSeed};

    QList<QWidget *> cells, separators /* the comma slots */, buttons, modes, places;
    QList<QWidget *> controls;  // all of the above: what a press may land on

    // Where the storm stands, for the report of a failure.
    std::uint32_t seed = DefaultSeed;
    int gesture = 0;
    long mouseEvents = 0;
    std::deque<QString> lastGestures;

    // The question the pupil is in.
    QuestionKind kindBefore = QuestionKind::None;  // the question's kind after the previous mouse event
    bool secondChanceGiven = false;
    QStringList verdictProblems;

    // Tallies for the report.
    int questions[8] = {};  // by KindNumber
    int verdicts[3] = {};   // Bravo, second chance, answer

    int Between(int low, int high) { return random.Between(low, high); }

    template <class T = QWidget>
    T *Get(const QString &name)
    {
        return window->findChild<T *>(name);
    }

    // The control a press at this point of the window lands on, as the
    // platform finds it: the topmost widget there. Null when it is not one of
    // the controls (a label or the help panel lies on top, or nothing).
    QWidget *Under(QPoint inWindow) const
    {
        for (QWidget *w = window->childAt(inWindow); w && w != window; w = w->parentWidget())
            if (controls.contains(w))
                return w;
        return nullptr;
    }

    static bool CanTake(const QWidget *control) { return control->isVisible() && control->isEnabled(); }

    // One mouse event, then every check. Returns the problems found.
    QString Send(QTest::MouseAction action, QWidget *receiver, QPoint at)
    {
        switch (action) {
        case QTest::MousePress: QTest::mousePress(receiver, Qt::LeftButton, {}, at); break;
        case QTest::MouseRelease: QTest::mouseRelease(receiver, Qt::LeftButton, {}, at); break;
        case QTest::MouseDClick: QTest::mouseDClick(receiver, Qt::LeftButton, {}, at); break;
        default: break;
        }
        ++mouseEvents;
        return Problems();
    }

    // What must hold after any mouse event.
    QString Problems()
    {
        QStringList found;
        if (const QString stale = Mismatches(window); !stale.isEmpty())
            found << stale;
        if (!boxes->problems.isEmpty())
            found << boxes->problems;
        found << verdictProblems;
        if (!warnings.isEmpty())
            found << "Qt warned: " + warnings.join(" / ");
        if (!boxes->texts.isEmpty())
            found << "a message box without a click on Contrôler: " + boxes->texts.join(" / ");
        if (!window->isVisible())
            found << "the window is no longer shown";

        // The window shows the logic's state (above), which keeps the game's rules.
        if (const std::string broken = testing_support::CheckInvariants(); !broken.empty())
            found << QString::fromStdString(broken);

        // A question has begun: it is one of the kinds the chosen mode offers.
        const QuestionKind kind = board::Question.Kind;
        if (kind != QuestionKind::None && kindBefore == QuestionKind::None) {
            ++questions[board::KindNumber(kind)];
            secondChanceGiven = false;
            if (board::Controls.RadioButton1.Checked && !board::AsksAboutDigits(kind))
                found << QString::fromStdString(testing_support::KindText(kind)) +
                             " in the mode of questions on the digits";
        }
        kindBefore = kind;
        return found.join('\n');
    }

    // Runs right after each click on "Contrôler" has been handled: the boxes
    // it opened, and the state they leave, by the rules of every verdict.
    void JudgeVerdict()
    {
        std::vector<std::string> told;
        for (const QString &text : boxes->texts)
            told.push_back(text.toStdString());
        // Forgotten once judged: the storm's own memory stays flat too.
        boxes->texts.clear();
        testing_support::Verdict verdict{};
        if (const std::string broken = testing_support::CheckVerdict(kindBefore, secondChanceGiven, told, verdict);
            !broken.empty()) {
            verdictProblems << QString::fromStdString(broken);
            return;
        }
        ++verdicts[static_cast<int>(verdict)];
        if (verdict == testing_support::Verdict::SecondChance)
            secondChanceGiven = true;
    }

    // The controls a pupil can take now, drawn by family, then one of them.
    QWidget *DrawControl()
    {
        const QList<QWidget *> *families[] = {&cells, &separators, &buttons, &modes, &places};
        static const int weights[] = {25, 25, 22, 5, 18};
        for (;;) {
            int pick = Between(0, 94);
            int family = 0;
            while (pick >= weights[family])
                pick -= weights[family++];
            QList<QWidget *> open;
            for (QWidget *control : *families[family])
                if (CanTake(control))
                    open << control;
            if (!open.isEmpty())
                return open[Between(0, static_cast<int>(open.size()) - 1)];
        }
    }

    // A point inside the control: its middle, or anywhere in it.
    QPoint DrawPoint(const QWidget *control)
    {
        const QRect r = control->rect();
        if (Between(0, 1) == 0)
            return r.center();
        return {Between(r.left(), r.right()), Between(r.top(), r.bottom())};
    }

    // A point of the window outside the control, in the control's coordinates.
    QPoint DrawPointOff(const QWidget *control)
    {
        for (;;) {
            const QPoint inWindow(Between(0, window->width() - 1), Between(0, window->height() - 1));
            const QPoint there = control->mapFrom(window, inWindow);
            if (!control->rect().contains(there))
                return there;
        }
    }

    static QString Describe(Gesture g, const QWidget *control, QPoint at)
    {
        const char *name = g == Gesture::Click ? "click" : g == Gesture::DoubleClick ? "double-click" : "slip";
        return QStringLiteral("%1 on %2 at (%3, %4)").arg(name, control->objectName()).arg(at.x()).arg(at.y());
    }

    QString Failure(const QString &problems) const
    {
        QStringList report;
        report << QStringLiteral("seed %1, gesture %2, mouse event %3:").arg(seed).arg(gesture).arg(mouseEvents)
               << problems << QStringLiteral("board: %1").arg(ShownBoard(window))
               << QString::fromStdString("question " + testing_support::KindText(board::Question.Kind))
               << "last gestures:";
        for (const QString &g : lastGestures)
            report << "  " + g;
        report << QStringLiteral("replay with VIRGULON_STORM_SEED=%1").arg(seed);
        return report.join('\n');
    }

    // One gesture: its mouse events, each followed by every check. A second
    // press goes only where the pupil's pointer still finds the control (a
    // click may hide it); a release always goes to the control that took the press.
    QString Play()
    {
        QWidget *target = DrawControl();
        QPoint at = DrawPoint(target);
        QWidget *receiver = Under(target->mapTo(window, at));
        if (!receiver) {
            at = target->rect().center();
            receiver = Under(target->mapTo(window, at));
        }
        if (!receiver)
            return {};  // covered: the pupil cannot reach it
        at = receiver->mapFrom(window, target->mapTo(window, at));

        const bool onSlot = separators.contains(receiver);
        const int drawn = Between(0, 99);
        Gesture g = Gesture::Click;
        if (drawn < 5)
            g = Gesture::Slip;
        else if (drawn < 5 + (onSlot ? 40 : cells.contains(receiver) ? 15 : 8))
            g = Gesture::DoubleClick;

        lastGestures.push_back(QStringLiteral("%1: %2").arg(gesture).arg(Describe(g, receiver, at)));
        if (lastGestures.size() > 12)
            lastGestures.pop_front();

        const QuestionKind kind = board::Question.Kind;
        const QPoint inWindow = receiver->mapTo(window, at);
        const auto stillThere = [&] { return CanTake(receiver) && Under(inWindow) == receiver; };

        if (QString p = Send(QTest::MousePress, receiver, at); !p.isEmpty())
            return p;
        if (g == Gesture::Slip)
            return Send(QTest::MouseRelease, receiver, DrawPointOff(receiver));
        if (QString p = Send(QTest::MouseRelease, receiver, at); !p.isEmpty())
            return p;
        // The comma goes where the pupil clicked, and only there.
        if (onSlot && board::ClickPlacesComma(kind)) {
            const int slot = static_cast<int>(separators.indexOf(receiver)) + 1;
            for (int k = 1; k <= 9; ++k)
                if ((Slot(window, k)->text() == ",") != (k == slot))
                    return QStringLiteral("after a click on slot %1 in kind %2, slot %3 %4 a comma")
                        .arg(slot)
                        .arg(board::KindNumber(kind))
                        .arg(k)
                        .arg(k == slot ? "lacks" : "shows");
        }
        if (g == Gesture::DoubleClick && stillThere()) {
            if (QString p = Send(QTest::MouseDClick, receiver, at); !p.isEmpty())
                return p;
            return Send(QTest::MouseRelease, receiver, at);
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        testHandler = qInstallMessageHandler(KeepWarnings);
        seed = static_cast<std::uint32_t>(FromEnvironment("VIRGULON_STORM_SEED", DefaultSeed));
        random.seed(seed);
        window = FreshWindow();
        QVERIFY(window);
        // The window seeds the logic from the clock: the storm replays only from its own seed.
        board::SeedRandom(seed);
        boxes = std::make_unique<MessageAnswerer>(window);

        for (int i = 1; i <= 10; ++i)
            cells << Cell(window, i);
        for (int k = 1; k <= 9; ++k)
            separators << Slot(window, k);
        for (const int b : {1, 2, 4, 5, 6, 7})  // never "Quitter"
            buttons << Get(QStringLiteral("Button%1").arg(b));
        modes << Get("RadioButton1") << Get("RadioButton2");
        for (int item = 0; item < 7; ++item)
            places << Get(QStringLiteral("RadioGroup1Item%1").arg(item));
        controls << cells << separators << buttons << modes << places;
        QVERIFY(!controls.contains(nullptr));
        connect(Get<QAbstractButton>("Button2"), &QAbstractButton::clicked, this, &TestStorm::JudgeVerdict);
    }

    void cleanupTestCase()
    {
        boxes.reset();
        const QStringList left = CloseWindow(window);
        window = nullptr;
        qInstallMessageHandler(testHandler);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(", ")));
    }

    void storm()
    {
        const int gestures = static_cast<int>(FromEnvironment("VIRGULON_STORM_GESTURES", DefaultGestures));
        QVERIFY(gestures >= WarmUp + 2 * MemoryWindow);
        // Filled now, so that its pages are resident before the first sample.
        std::vector<long> resident(static_cast<std::size_t>(gestures), -1);

        QElapsedTimer clock;
        clock.start();
        for (gesture = 0; gesture < gestures; ++gesture) {
            if (const QString problems = Play(); !problems.isEmpty())
                QFAIL(qPrintable(Failure(problems)));
            QCoreApplication::processEvents();  // the window repaints between two gestures
            resident[static_cast<std::size_t>(gesture)] = ResidentKiB();
        }
        const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;

        qInfo("seed %u: %d gestures, %ld mouse events in %.1f s (%.0f events/s)", seed, gestures, mouseEvents, seconds,
              static_cast<double>(mouseEvents) / seconds);
        qInfo("questions of kinds 1 to 7: %d %d %d %d %d %d %d; verdicts: %d bravo, %d second chances, %d answers",
              questions[1], questions[2], questions[3], questions[4], questions[5], questions[6], questions[7],
              verdicts[0], verdicts[1], verdicts[2]);

        // The storm reached every kind of question and every verdict.
        for (QuestionKind kind : board::QuestionKinds)
            QVERIFY2(questions[board::KindNumber(kind)] > 0,
                     qPrintable(QString::fromStdString("no question of " + testing_support::KindText(kind))));
        QVERIFY(verdicts[0] > 0 && verdicts[1] > 0 && verdicts[2] > 0);

        // Resident memory: the gestures just after the warm-up against the last ones.
        const auto from = resident.begin() + WarmUp;
        const long first = Median({from, from + MemoryWindow});
        const long last = Median({resident.end() - MemoryWindow, resident.end()});
        QStringList tenths;
        for (int tenth = 0; tenth < 10; ++tenth) {
            const auto begin = resident.begin() + static_cast<long>(gestures) * tenth / 10;
            tenths << QString::number(Median({begin, begin + gestures / 10}));
        }
        qInfo("resident memory by tenth of the storm (KiB): %s", qPrintable(tenths.join(' ')));
        qInfo("resident memory: %ld KiB after the warm-up, %ld KiB at the end, %+ld KiB", first, last, last - first);
        QVERIFY(first > 0);
#if !defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer holds freed memory back and keeps every allocation's
        // stack, so resident memory grows there by design; LeakSanitizer checks
        // for leaks in that build instead.
        QVERIFY2(last - first <= AllowedGrowthKiB,
                 qPrintable(QStringLiteral("the window's memory grew by %1 KiB over %2 gestures (seed %3)")
                                .arg(last - first)
                                .arg(gestures - WarmUp)
                                .arg(seed)));
#endif
    }

    // The one click on "Quitter", after the storm: it closes the window.
    void quitterAtTheEnd()
    {
        auto *quit = Get("Button3");
        QVERIFY(CanTake(quit));
        Click(quit);
        QVERIFY(!window->isVisible());
        QVERIFY(board::Controls.Closing);
        QVERIFY(boxes->problems.isEmpty());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

QTEST_MAIN(TestStorm)
#include "StormTest.moc"
