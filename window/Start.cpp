// What the program's start adds to the plain Qt start: a clear word where
// there is no display, and one window per user.
#include "window/Start.h"

#include <QByteArray>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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
// one, otherwise in the temporary folder with the user's number in it.
QString WindowName()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return runtime + QStringLiteral("/org.virgulon.Virgulon");
    return QStringLiteral("org.virgulon.Virgulon-%1").arg(getuid());
}

// True when a program listens under the name: it has been asked to bring its
// window to the front, and has had a second to answer by hanging up.
bool AskToFront(const QString &name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(1000))
        return false;
    socket.waitForDisconnected(1000);
    return true;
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
        passOn(message.type,
               QMessageLogContext(OrNull(message.file), message.line, OrNull(message.function),
                                  OrNull(message.category)),
               message.text);
}

bool TheOneWindow(QWidget *window)
{
    const QString name = WindowName();
    auto *server = new QLocalServer(window);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    for (int attempt = 1;; ++attempt) {
        if (AskToFront(name)) {
            delete server;
            return false;
        }
        if (server->listen(name))
            break;
        if (server->serverError() != QAbstractSocket::AddressInUseError || attempt == 2) {
            // Nowhere to listen: this window goes without hearing of later starts.
            delete server;
            return true;
        }
        // The name is taken and nobody answers under it: left behind.
        QLocalServer::removeServer(name);
    }
    QObject::connect(server, &QLocalServer::newConnection, window, [server, window] {
        while (QLocalSocket *later = server->nextPendingConnection()) {
            BringToFront(window);
            delete later;  // hangs up: the later start may end
        }
    });
    return true;
}
