// What the program's start adds to the plain Qt start: a clear word where
// there is no display, and one window per user.
#include "window/Start.h"

#include <QByteArray>
#include <QList>
#include <QSocketNotifier>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

// A message of Qt's held back while QApplication looks for its display.
struct Held {
    QtMsgType type;
    QByteArray file, function, category;  // null where Qt gave none
    int line;
    QString text;
};
QList<Held> held;
QtMessageHandler passOn = nullptr;  // the handler before WatchForNoDisplay

// Qt's one fatal message while it makes the QApplication is that it found no
// platform to show a window on: no display, or none that lets it connect.
void HoldBack(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fputs("Virgulon ne peut pas démarrer : il a besoin d'un affichage graphique "
                   "(lancez-le depuis une session de bureau).\n",
                   stderr);
        std::_Exit(1);
    }
    held.append({type, context.file, context.function, context.category, context.line, text});
}

const char *OrNull(const QByteArray &text) { return text.isNull() ? nullptr : text.constData(); }

// One name per user: in the user's own runtime folder where the session has
// one, otherwise in /tmp with the user's number in it. Empty when too long
// for a socket's address.
std::string WindowName()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const std::string name = runtime.isEmpty() ? "/tmp/org.virgulon.virgulon-" + std::to_string(getuid())
                                               : runtime.toStdString() + "/org.virgulon.virgulon";
    return name.size() < sizeof(sockaddr_un::sun_path) ? name : std::string();
}

sockaddr_un Address(const std::string &name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    return address;
}

// True when a program listens under the name: it has been asked to bring its
// window to the front, and has had a second to answer by hanging up.
bool AskToFront(const std::string &name)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return false;
    const sockaddr_un address = Address(name);
    // EAGAIN: it listens, but has more callers waiting than it takes at once.
    const bool connected = connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    bool listens = connected || errno == EAGAIN;
    // In /tmp another user could listen under the name: only a window of the
    // same user ends this start.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (connected && getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid != getuid())
        listens = false;
    if (listens) {
        pollfd hangUp{socket, POLLIN, 0};
        poll(&hangUp, 1, 1000);
    }
    close(socket);
    return listens;
}

// A socket listening under the name, or -1 where the name is taken.
int Listen(const std::string &name)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_un address = Address(name);
    if (socket >= 0 && bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 &&
        listen(socket, 8) == 0)
        return socket;
    if (socket >= 0)
        close(socket);
    return -1;
}

void BringToFront(QWidget *window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

void WatchForNoDisplay() { passOn = qInstallMessageHandler(HoldBack); }

void DisplayFound()
{
    qInstallMessageHandler(passOn);
    for (const Held &message : std::exchange(held, {}))
        passOn(
            message.type,
            QMessageLogContext(OrNull(message.file), message.line, OrNull(message.function), OrNull(message.category)),
            message.text);
}

// Qt's QLocalServer would do the same, but loading QtNetwork and the Kerberos
// and proxy libraries behind it costs every start some 6 ms of processor
// time, a tenth of an empty Qt window's start: plain sockets suffice.
bool TheOneWindow(QWidget *window)
{
    const std::string name = WindowName();
    if (name.empty())
        return true;  // nowhere to listen: this window goes without hearing of later starts
    if (AskToFront(name))
        return false;
    int socket = Listen(name);
    if (socket < 0) {
        // Taken: by a start at this very moment, or left behind by a crash.
        if (AskToFront(name))
            return false;
        unlink(name.c_str());
        socket = Listen(name);
    }
    if (socket < 0)
        return true;

    auto *calls = new QSocketNotifier(socket, QSocketNotifier::Read, window);
    QObject::connect(calls, &QSocketNotifier::activated, window, [socket, window] {
        for (int later; (later = accept4(socket, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            BringToFront(window);
            close(later);  // hangs up: the later start may end
        }
    });
    // The name goes with the window, for the next start to take.
    QObject::connect(calls, &QObject::destroyed, [socket, name] {
        unlink(name.c_str());
        close(socket);
    });
    return true;
}
