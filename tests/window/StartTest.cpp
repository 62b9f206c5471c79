// The program as started from the menu: one window per user, however often
// it is started, also after a crash or many times at once, and whatever
// another user put under its names; and a clear word where there is no
// display. The program itself runs here, in processes of its own.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

// What can be in the way under a name of the program's.
enum class Thing { FullListener, File, Folder, Link };

// Something made under a path, by another user (nobody) or by the pupil, in
// a process of its own that keeps it (a listener's socket) until destroyed.
class Squatter {
    pid_t pid = -1;
    int hold = -1;  // closed: the process ends

public:
    // True when it is made. A link leads to target; a folder is open to all.
    bool Make(Thing thing, const QByteArray &path, const QByteArray &target, bool other)
    {
        int ready[2], keep[2];
        if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(keep, O_CLOEXEC) != 0)
            return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(),
                    std::min<std::size_t>(path.size() + 1, sizeof address.sun_path));
        pid = fork();
        if (pid == 0) {  // only system calls from here: the test's threads are not here
            close(ready[0]);
            close(keep[1]);
            char made = !other ||
                        (syscall(SYS_setgroups, 0, nullptr) == 0 && syscall(SYS_setresgid, 65534, 65534, 65534) == 0 &&
                         syscall(SYS_setresuid, 65534, 65534, 65534) == 0);
            const sockaddr *to = reinterpret_cast<const sockaddr *>(&address);
            if (made)
                switch (thing) {
                case Thing::FullListener: {
                    // Listening with room for no call: once one waits, the next finds it full.
                    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
                    made = bind(listener, to, sizeof address) == 0 && listen(listener, 0) == 0;
                    bool full = false;
                    for (int calls = 0; made && !full && calls < 16; ++calls) {
                        const int call = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
                        full = connect(call, to, sizeof address) != 0 && errno == EAGAIN;
                    }
                    made = made && full;
                    break;
                }
                case Thing::File: made = open(path.constData(), O_CREAT | O_EXCL | O_WRONLY, 0644) >= 0; break;
                case Thing::Folder:
                    made = mkdir(path.constData(), 0700) == 0 && chmod(path.constData(), 0777) == 0;
                    break;
                case Thing::Link: made = symlink(target.constData(), path.constData()) == 0; break;
                }
            (void)!write(ready[1], &made, 1);
            (void)!read(keep[0], &made, 1);
            _exit(0);
        }
        close(ready[1]);
        close(keep[0]);
        hold = keep[1];
        char made = 0;
        const bool told = pid > 0 && read(ready[0], &made, 1) == 1;
        close(ready[0]);
        return told && made;
    }

    ~Squatter()
    {
        if (hold >= 0)
            close(hold);
        if (pid > 0)
            waitpid(pid, nullptr, 0);
    }
};

// What a path is: its file, and the file's kind and mode; all zero where there
// is nothing.
struct Found {
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    bool operator==(const Found &) const = default;
};
Found Lstat(const QString &path)
{
    struct stat status = {};
    if (lstat(path.toLocal8Bit().constData(), &status) != 0)
        return {};
    return {status.st_dev, status.st_ino, status.st_mode};
}

}  // namespace

Q_DECLARE_METATYPE(Thing)

class TestStart : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> runtime;  // the session's runtime folder
    std::unique_ptr<QTemporaryDir> shared;   // a folder shared by all, like /tmp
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
        environment.insert("TMPDIR", shared->path());
        return environment;
    }
    // ... on the test's X server instead, where its window is seen shown; and
    // without a runtime folder, where the session has none.
    QProcessEnvironment OnDisplay(bool runtimeFolder)
    {
        QProcessEnvironment environment = Environment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", display->name);
        environment.remove("WAYLAND_DISPLAY");
        if (!runtimeFolder)
            environment.remove("XDG_RUNTIME_DIR");
        return environment;
    }
    // The folder of the pupil's own in the shared folder, where there is no
    // runtime folder.
    QString OwnFolder() const { return shared->filePath(QString("org.virgulon.virgulon-%1").arg(geteuid())); }
    int Ended() const
    {
        return int(std::count_if(started.begin(), started.end(),
                                 [](QProcess *program) { return program->state() == QProcess::NotRunning; }));
    }

private slots:
    void initTestCase()
    {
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
        // Sticky and open to all, as /tmp is.
        shared = std::make_unique<QTemporaryDir>();
        QVERIFY(shared->isValid());
        QVERIFY(chmod(shared->path().toLocal8Bit().constData(), 01777) == 0);
        if (display)  // none left of the test before
            QTRY_COMPARE_WITH_TIMEOUT(display->Windows(), 0, 20000);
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
        shared.reset();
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

    // Started many times at once: one window, the other starts end.
    void manyStartsAtOnceOneWindow_data()
    {
        QTest::addColumn<bool>("runtimeFolder");
        QTest::newRow("in the runtime folder") << true;
        QTest::newRow("in a folder of the pupil's own in /tmp") << false;
    }
    void manyStartsAtOnceOneWindow()
    {
        QFETCH(bool, runtimeFolder);
        if (!display)
            QSKIP("no display to count the windows on: Xvfb does not start, or the build is sanitized");
        for (int start = 0; start < 8; ++start)
            Start(OnDisplay(runtimeFolder));
        QTRY_COMPARE_WITH_TIMEOUT(Ended(), 7, 400000);
        QTRY_COMPARE_WITH_TIMEOUT(display->Windows(), 1, 60000);
        for (QProcess *program : std::as_const(started))
            if (program->state() == QProcess::NotRunning) {
                QCOMPARE(program->exitStatus(), QProcess::NormalExit);
                QCOMPARE(program->exitCode(), 0);
            }
        // and each later start still ends
        QProcess *later = Start(OnDisplay(runtimeFolder));
        QVERIFY(later->waitForFinished(60000));
        QCOMPARE(later->exitCode(), 0);
        QCOMPARE(display->Windows(), 1);
    }

    // Whatever is in the way under the program's names, made by another user
    // in /tmp or by the pupil in the runtime folder, the pupil gets a window,
    // silently; at worst each start makes a window of its own. What another
    // user made is neither followed nor removed.
    void nothingUnderTheNameKeepsThePupilFromAWindow_data()
    {
        QTest::addColumn<bool>("runtimeFolder");  // else: in the shared folder, where the pupil's folder goes
        QTest::addColumn<Thing>("thing");
        QTest::addColumn<bool>("other");      // made by another user, nobody
        QTest::addColumn<bool>("takenOver");  // the window takes the name: later starts end
        QTest::newRow("/tmp: another user's socket, its queue full") << false << Thing::FullListener << true << false;
        QTest::newRow("/tmp: another user's file") << false << Thing::File << true << false;
        QTest::newRow("/tmp: another user's folder, open to all") << false << Thing::Folder << true << false;
        QTest::newRow("/tmp: another user's link to a folder of the pupil's") << false << Thing::Link << true << false;
        QTest::newRow("/tmp: a folder of the pupil's, open to all") << false << Thing::Folder << false << false;
        QTest::newRow("runtime: another user's socket, its queue full") << true << Thing::FullListener << true << true;
        QTest::newRow("runtime: a socket of the pupil's, its queue full")
            << true << Thing::FullListener << false << true;
        QTest::newRow("runtime: a file") << true << Thing::File << false << true;
        QTest::newRow("runtime: a folder") << true << Thing::Folder << false << false;
        QTest::newRow("runtime: a link to a file") << true << Thing::Link << false << true;
    }
    void nothingUnderTheNameKeepsThePupilFromAWindow()
    {
        QFETCH(bool, runtimeFolder);
        QFETCH(Thing, thing);
        QFETCH(bool, other);
        QFETCH(bool, takenOver);
        if (!display)
            QSKIP("no display to count the windows on: Xvfb does not start, or the build is sanitized");
        if (other && geteuid() != 0)
            QSKIP("only root can act as another user (nobody, 65534) here");
        // What a link leads to: a folder of the pupil's alone, or a file.
        QTemporaryDir target;
        QVERIFY(target.isValid());
        const QString targetFile = target.filePath("notes");
        QFile notes(targetFile);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("de la part de l'élève\n");
        notes.close();
        const QString path = runtimeFolder ? NameIn(*runtime) : OwnFolder();
        // Another user can reach only the shared folder: what goes in the
        // runtime folder is made there first, then moved in.
        const QString made = runtimeFolder ? shared->filePath("made") : path;
        Squatter squatter;
        QVERIFY(squatter.Make(thing, made.toLocal8Bit(), (runtimeFolder ? targetFile : target.path()).toLocal8Bit(),
                              other));
        if (made != path)
            QVERIFY(rename(made.toLocal8Bit().constData(), path.toLocal8Bit().constData()) == 0);
        const Found before = Lstat(path);

        QProcess *first = Start(OnDisplay(runtimeFolder));
        QTRY_COMPARE_WITH_TIMEOUT(display->Windows(), 1, 60000);
        QCOMPARE(first->state(), QProcess::Running);
        QProcess *second = Start(OnDisplay(runtimeFolder));
        if (takenOver) {
            QVERIFY(S_ISSOCK(Lstat(path).mode));
            QVERIFY(second->waitForFinished(60000));
            QCOMPARE(second->exitCode(), 0);
            QCOMPARE(display->Windows(), 1);
        } else {
            QCOMPARE(Lstat(path), before);
            QTRY_COMPARE_WITH_TIMEOUT(display->Windows(), 2, 60000);
        }
        QCOMPARE(first->state(), QProcess::Running);
        // Nothing but what Qt itself says of a session without a runtime folder.
        QCOMPARE(QString::fromLocal8Bit(first->readAllStandardError())
                     .remove(QRegularExpression("^QStandardPaths: XDG_RUNTIME_DIR not set, [^\n]*\n")),
                 QString());
        QCOMPARE(first->readAllStandardOutput(), QByteArray());
        // What a link led to is as it was.
        QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"notes"});
        QVERIFY(notes.open(QIODevice::ReadOnly));
        QCOMPARE(notes.readAll(), QByteArray("de la part de l'élève\n"));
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

        // The program started again, while this window's events go on.
        QProcess *later = Start();
        QTRY_COMPARE_WITH_TIMEOUT(later->state(), QProcess::NotRunning, 20000);
        QCOMPARE(later->exitStatus(), QProcess::NormalExit);
        QCOMPARE(later->exitCode(), 0);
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
