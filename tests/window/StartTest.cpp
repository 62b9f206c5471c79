// The program as started from the menu: one window per user, however often
// it is started, also after a crash; and a clear word where there is no
// display. The program itself runs here, in processes of its own.
#include <QApplication>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "WindowCheck.h"
#include "window/Jeu.h"
#include "window/Start.h"

namespace {

// Where each start of the program listens for the later ones, in a runtime
// folder of the test's own.
QString NameIn(const QTemporaryDir &runtime) { return runtime.filePath("org.virgulon.virgulon"); }

bool Answers(const QString &name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    return socket.waitForConnected(1000);
}

}  // namespace

class TestStart : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> runtime;
    QList<QProcess *> started;

    // The program started as from the menu, on the offscreen platform.
    QProcess *Start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime->path());
        auto *program = new QProcess(this);
        program->setProcessEnvironment(environment);
        program->start(VIRGULON_PROGRAM, {});
        started << program;
        return program;
    }

private slots:
    void init()
    {
        runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(runtime->isValid());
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
        QTRY_VERIFY_WITH_TIMEOUT(Answers(NameIn(*runtime)), 20000);

        for (int again = 0; again < 2; ++again) {
            QProcess *later = Start();
            QVERIFY(later->waitForFinished(20000));
            QCOMPARE(later->exitStatus(), QProcess::NormalExit);
            QCOMPARE(later->exitCode(), 0);
        }
        QCOMPARE(first->state(), QProcess::Running);
    }

    // A program killed leaves its name behind, with no one listening there.
    void nameLeftByACrashDoesNotBlock()
    {
        QProcess *crashed = Start();
        QTRY_VERIFY_WITH_TIMEOUT(Answers(NameIn(*runtime)), 20000);
        crashed->kill();
        QVERIFY(crashed->waitForFinished());
        QVERIFY(QFile::exists(NameIn(*runtime)));
        QVERIFY(!Answers(NameIn(*runtime)));

        QProcess *next = Start();
        QTRY_VERIFY_WITH_TIMEOUT(Answers(NameIn(*runtime)), 20000);
        QProcess *later = Start();
        QVERIFY(later->waitForFinished(20000));
        QCOMPARE(later->exitCode(), 0);
        QCOMPARE(next->state(), QProcess::Running);
    }

    // The running window, minimised behind another one, comes back in front
    // when the program is started again.
    void laterStartBringsTheWindowToTheFront()
    {
        qputenv("XDG_RUNTIME_DIR", runtime->path().toLocal8Bit());
        Tfm *window = FreshWindow();
        QVERIFY(window);
        QVERIFY(TheOneWindow(window));
        window->showMinimized();
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        QVERIFY(window->isMinimized());

        Tfm later;
        QVERIFY(!TheOneWindow(&later));
        QTRY_VERIFY(!window->isMinimized());
        QTRY_VERIFY(window->isActiveWindow());
        QVERIFY(window->isVisible());
        qunsetenv("XDG_RUNTIME_DIR");
        other.close();
        delete window;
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
