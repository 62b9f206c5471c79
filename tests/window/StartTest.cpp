// The program as started from the menu: one window per user, however often
// it is started, also after a crash or many times at once; without the rule
// where there is no session bus; and a clear word where there is no display.
// The program itself runs here, in processes of its own, on the session bus
// the test runs on (ctest gives it one of its own, dbus-run-session).
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "WindowCheck.h"
#include "window/Jeu.h"
#include "window/Start.h"

namespace {

// The window's name on the session bus.
const QString busName = QStringLiteral("org.virgulon.virgulon");

// The process that owns the window's name, 0 when no one does.
uint Owner()
{
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(busName);
    return pid.isValid() ? pid.value() : 0;
}

// A private X server (Xvfb) of the test's own, without a window manager, and
// the program's windows shown on it.
class XServer {
    QProcess server;
    xcb_connection_t *connection = nullptr;

public:
    QString name;  // ":N", empty until it runs

    bool Start()
    {
        server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
        QByteArray number;
        while (!number.contains('\n') && server.waitForReadyRead(30000))
            number += server.readAllStandardOutput();
        if (!number.contains('\n'))
            return false;
        connection = xcb_connect((":" + number.trimmed()).constData(), nullptr);
        if (xcb_connection_has_error(connection))
            return false;
        name = ":" + QString::fromLatin1(number.trimmed());
        return true;
    }

    // The windows shown: the root's children that are mapped.
    int Windows()
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
        int shown = 0;
        for (int i = 0; tree != nullptr && i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, xcb_query_tree_children(tree)[i]), nullptr);
            shown += attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
        }
        free(tree);
        return shown;
    }

    ~XServer()
    {
        if (connection != nullptr)
            xcb_disconnect(connection);
        server.kill();
        server.waitForFinished();
    }
};

}  // namespace

class TestStart : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> runtime;  // the session's runtime folder
    std::unique_ptr<XServer> display;        // null where Xvfb does not start
    QList<QProcess *> started;

    // The program started as from the menu, on the offscreen platform.
    QProcess *Start() { return Start(Environment()); }
    QProcess *Start(const QProcessEnvironment &environment)
    {
        auto *program = new QProcess(this);
        program->setProcessEnvironment(environment);
        program->start(VIRGULON_PROGRAM, {});
        started << program;
        return program;
    }
    QProcessEnvironment Environment()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime->path());
        return environment;
    }
    // ... on the test's X server instead, where its window is seen shown.
    QProcessEnvironment OnDisplay()
    {
        QProcessEnvironment environment = Environment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", display->name);
        environment.remove("WAYLAND_DISPLAY");
        return environment;
    }
    int Ended() const
    {
        return int(std::count_if(started.begin(), started.end(),
                                 [](QProcess *program) { return program->state() == QProcess::NotRunning; }));
    }
    static uint Pid(const QProcess *program) { return uint(program->processId()); }

private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 "no session bus: run the test under dbus-run-session, as ctest does");
        QVERIFY2(Owner() == 0, "the window's name is taken on this bus: run the test on a bus of its own");
#ifdef VIRGULON_SANITIZED
        return;  // no display: see tests/window/CMakeLists.txt
#endif
        display = std::make_unique<XServer>();
        if (!display->Start())
            display.reset();
    }
    void cleanupTestCase() { display.reset(); }

    void init()
    {
        runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(runtime->isValid());
        // None left of the test before.
        QTRY_COMPARE_WITH_TIMEOUT(Owner(), 0u, 60000);
        if (display)
            QTRY_COMPARE_WITH_TIMEOUT(display->Windows(), 0, 60000);
    }

    void cleanup()
    {
        for (QProcess *program : std::as_const(started)) {
            program->kill();
            program->waitForFinished();
        }
        qDeleteAll(started);
        started.clear();
        runtime.reset();
    }

    void secondStartEndsAndLeavesTheFirst()
    {
        QProcess *first = Start();
        QTRY_COMPARE_WITH_TIMEOUT(Owner(), Pid(first), 60000);

        for (int again = 0; again < 2; ++again) {
            QProcess *later = Start();
            QVERIFY(later->waitForFinished(120000));
            QCOMPARE(later->exitStatus(), QProcess::NormalExit);
            QCOMPARE(later->exitCode(), 0);
        }
        QCOMPARE(first->state(), QProcess::Running);
        QCOMPARE(Owner(), Pid(first));
    }

    // Started many times at once: one window, the other starts end.
    void manyStartsAtOnceOneWindow()
    {
        if (!display)
            QSKIP("no display to count the windows on: Xvfb does not start, or the build is sanitized");
        for (int start = 0; start < 8; ++start)
            Start(OnDisplay());
        QTRY_COMPARE_WITH_TIMEOUT(Ended(), 7, 400000);
        QTRY_COMPARE_WITH_TIMEOUT(display->Windows(), 1, 60000);
        for (QProcess *program : std::as_const(started))
            if (program->state() == QProcess::NotRunning) {
                QCOMPARE(program->exitStatus(), QProcess::NormalExit);
                QCOMPARE(program->exitCode(), 0);
            } else {
                QCOMPARE(Owner(), Pid(program));
            }
        // and each later start still ends
        QProcess *later = Start(OnDisplay());
        QVERIFY(later->waitForFinished(120000));
        QCOMPARE(later->exitCode(), 0);
        QCOMPARE(display->Windows(), 1);
    }

    // A window killed gives its name back with its process: the next start
    // owns it, and the starts after that end.
    void startAfterACrashOwnsTheName()
    {
        QProcess *crashed = Start();
        QTRY_COMPARE_WITH_TIMEOUT(Owner(), Pid(crashed), 60000);
        crashed->kill();
        QVERIFY(crashed->waitForFinished(60000));

        QProcess *next = Start();
        QTRY_COMPARE_WITH_TIMEOUT(Owner(), Pid(next), 60000);
        QProcess *later = Start();
        QVERIFY(later->waitForFinished(120000));
        QCOMPARE(later->exitCode(), 0);
        QCOMPARE(next->state(), QProcess::Running);
    }

    // Where the session has no bus, each start makes a window of its own,
    // and says nothing of the bus.
    void noBusEachStartAWindowSilently()
    {
        if (!display)
            QSKIP("no display to count the windows on: Xvfb does not start, or the build is sanitized");
        QProcessEnvironment environment = OnDisplay();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime->filePath("bus"));
        QProcess *first = Start(environment);
        QProcess *second = Start(environment);
        QTRY_COMPARE_WITH_TIMEOUT(display->Windows(), 2, 120000);
        for (QProcess *program : {first, second}) {
            QCOMPARE(program->state(), QProcess::Running);
            QCOMPARE(QString::fromLocal8Bit(program->readAllStandardError()), QString());
            QCOMPARE(program->readAllStandardOutput(), QByteArray());
        }
        QCOMPARE(Owner(), 0u);
    }

    // The running window, minimised behind another one, comes back in front
    // when the program is started again; once it is gone, its name is free.
    void laterStartBringsTheWindowToTheFront()
    {
        std::unique_ptr<Tfm> window(FreshWindow());
        QVERIFY(window);
        QVERIFY(TheOneWindow(window.get()));
        QCOMPARE(Owner(), uint(QCoreApplication::applicationPid()));
        window->showMinimized();
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        QVERIFY(window->isMinimized());

        // The program started again, while this window's events go on.
        QProcess *later = Start();
        QTRY_COMPARE_WITH_TIMEOUT(later->state(), QProcess::NotRunning, 120000);
        QCOMPARE(later->exitStatus(), QProcess::NormalExit);
        QCOMPARE(later->exitCode(), 0);
        QTRY_VERIFY(!window->isMinimized());
        QTRY_VERIFY(window->isActiveWindow());
        QVERIFY(window->isVisible());

        window.reset();
        QTRY_COMPARE_WITH_TIMEOUT(Owner(), 0u, 60000);
    }

    // Instead of Qt's abort, which asks to reinstall the program.
    void noDisplayOneFrenchLine()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("XDG_RUNTIME_DIR", runtime->path());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(VIRGULON_PROGRAM, {});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
                 "Virgulon ne peut pas démarrer : il a besoin d'un affichage graphique "
                 "(lancez-le depuis une session de bureau).\n");
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
    }
};

QTEST_MAIN(TestStart)
#include "StartTest.moc"
