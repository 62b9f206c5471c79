// What the program's start adds to the plain Qt start: a clear word where
// there is no display, and one window per user.
#include "window/Start.h"

#include <QByteArray>
#include <QList>
#include <QSocketNotifier>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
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

// True when the folder is the user's alone: a real folder (lstat does not
// follow a link), owned by the user, closed to everyone else.
bool Private(const std::string &folder)
{
    struct stat status = {};
    return lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// Where the window's names go: a folder only its user can enter, so that no
// one else can put anything under them. The session's runtime folder where it
// is the user's alone (as it should be); otherwise a folder of the user's own
// in $TMPDIR or /tmp, made with mode 0700. In a shared /tmp anyone may make
// something under that folder's name first: then it is not used, and the
// window goes without hearing of later starts (a second start makes a second
// window), rather than trust or remove what another user made. Once checked
// the folder stays: the sticky bit of /tmp lets no one else rename or remove
// it. (The abstract socket namespace needs no folder, but has no owners:
// anyone could take the window's name there first.) Empty when there is no
// such folder.
std::string Folder()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && Private(runtime))
        return runtime;
    const char *temporary = std::getenv("TMPDIR");
    const std::string folder = std::string(temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp") +
                               "/org.virgulon.virgulon-" + std::to_string(geteuid());
    mkdir(folder.c_str(), 0700);  // or there already, which Private tells
    return Private(folder) ? folder : std::string();
}

sockaddr_un Address(const std::string &name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    return address;
}

// What the running window answers each later start before it hangs up.
constexpr char answer[] = "virgulon";

// A call to the user's own window listening under the name, or -1 where
// nothing of the user's listens there (nothing, a name left by a crash,
// another user's socket, or one whose queue is full and takes no call).
int Call(const std::string &name)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return -1;
    const sockaddr_un address = Address(name);
    ucred peer{};
    socklen_t size = sizeof peer;
    if (connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 &&
        getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid())
        return socket;
    close(socket);
    return -1;
}

// True when the window called answers within a minute (it comes to the
// front as it does). It answers once its event loop runs: a slow machine,
// started several times at once by a double-click too many, may take many
// seconds to get there. A window that does not answer in a minute is taken as
// hung, and this start makes a window of its own. Closes the call.
bool Answered(int call)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::string got;
    while (got.size() <= sizeof answer) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd reply{call, POLLIN, 0};
        if (left.count() <= 0)
            break;
        if (poll(&reply, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)
            break;
        char part[sizeof answer];
        const ssize_t size = read(call, part, sizeof part);
        if (size > 0)
            got.append(part, static_cast<std::size_t>(size));
        else if (size == 0 || (errno != EAGAIN && errno != EINTR))
            break;  // hung up, or failed
    }
    close(call);
    return got == answer;
}

// Holds the lock file while this start looks for a window and takes the name,
// so that two starts at once cannot both find no window and both take it.
// Only starts hold it, for a few system calls (which a loaded machine may
// stretch to seconds); a start that waited 30 s (for one stopped in between)
// goes without. Returns the lock's descriptor, or -1.
int Lock(const std::string &path)
{
    const int lock = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (lock < 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (flock(lock, LOCK_EX | LOCK_NB) == 0)
            return lock;
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(lock);
    return -1;
}

// A socket listening under the name, or -1. It is bound and set listening
// under a name of this process's own, then renamed into place: the name never
// leads to a socket not yet listening, and rename replaces what it finds
// there (a name left by a crash, a stray file or link) in one step, never
// following a link. A folder there stays, and the window goes without.
int Listen(const std::string &name)
{
    const std::string own = name + "." + std::to_string(getpid());
    if (own.size() >= sizeof(sockaddr_un::sun_path))
        return -1;
    unlink(own.c_str());  // left by a crash of an earlier process of this number
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return -1;
    const sockaddr_un address = Address(own);
    if (bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        if (listen(socket, SOMAXCONN) == 0 && rename(own.c_str(), name.c_str()) == 0)
            return socket;
        unlink(own.c_str());
    }
    close(socket);
    return -1;
}

// The file a name leads to, to tell later whether it is still this window's.
struct Identity {
    dev_t device;
    ino_t inode;
    bool operator==(const Identity &) const = default;
};
Identity IdentityOf(const std::string &name)
{
    struct stat status = {};
    return lstat(name.c_str(), &status) == 0 ? Identity{status.st_dev, status.st_ino} : Identity{};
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
//
// A start ends only when the user's own window answered it. Whatever else it
// finds, it makes a window: at worst a second one, never none.
bool TheOneWindow(QWidget *window)
{
    const std::string folder = Folder();
    const std::string name = folder + "/org.virgulon.virgulon";
    if (folder.empty() || name.size() >= sizeof(sockaddr_un::sun_path))
        return true;  // nowhere to listen: this window goes without hearing of later starts
    // Most often the window runs already: it is asked without waiting for the lock.
    if (const int call = Call(name); call >= 0)
        return !Answered(call);
    const int lock = Lock(name + ".lock");
    if (lock < 0)
        return true;
    if (const int call = Call(name); call >= 0) {  // taken by a start just before
        close(lock);
        return !Answered(call);
    }
    const int socket = Listen(name);
    const Identity taken = IdentityOf(name);
    close(lock);
    if (socket < 0)
        return true;

    auto *calls = new QSocketNotifier(socket, QSocketNotifier::Read, window);
    QObject::connect(calls, &QSocketNotifier::activated, window, [socket, window] {
        for (int later; (later = accept4(socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;) {
            BringToFront(window);
            send(later, answer, sizeof answer - 1, MSG_NOSIGNAL);
            close(later);  // hangs up: the later start may end
        }
    });
    // The name goes with the window, unless a later start has taken it since
    // (one that found this window hung).
    QObject::connect(calls, &QObject::destroyed, [socket, name, taken] {
        close(socket);
        const int lock = Lock(name + ".lock");
        if (IdentityOf(name) == taken)
            unlink(name.c_str());
        if (lock >= 0)
            close(lock);
    });
    return true;
}
