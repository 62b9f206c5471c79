// What the program's start adds to the plain Qt start: a clear word where
// there is no display, and one window per user.
#include "window/Start.h"

#include <QByteArray>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <QtGlobal>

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

// The window's name on the session bus, and where it answers there: the
// application's id, as the desktop file is named.
const QString busName = QStringLiteral("org.virgulon.virgulon");
const QString objectPath = QStringLiteral("/org/virgulon/virgulon");
const QString applicationInterface = QStringLiteral("org.freedesktop.Application");

void BringToFront(QWidget *window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

// What the window answers on the bus: the desktop's call to activate an
// application, which each later start makes.
class Application : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    Application(QWidget *window, QDBusConnection bus) : QDBusAbstractAdaptor(window), window(window), bus(bus) {}
    // The name goes with the window. Nothing waits for the bus's answer.
    ~Application() override
    {
        bus.send(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                "ReleaseName")
                 << busName);
    }

public slots:
    void Activate([[maybe_unused]] const QVariantMap &platform_data) { BringToFront(window); }

private:
    QWidget *window;
    QDBusConnection bus;
};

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

// The bus gives the name to one connection at a time, whatever the number of
// starts asking at once, and takes it back when its process ends, however it
// ends. A start that finds the name taken asks its owner to activate; the
// owner answers once its event loop runs, which on a slow machine started
// several times at once may take many seconds: a minute is allowed, after
// which the window is taken as hung. An owner that ended meanwhile leaves the
// name free: the start tries again. A start ends only when the user's own
// window answered; whatever else it finds, it makes a window: at worst a
// second one, never none.
bool TheOneWindow(QWidget *window)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return true;  // no session bus: the window goes without hearing of later starts
    // Ready to answer before the name leads here.
    new Application(window, bus);
    if (!bus.registerObject(objectPath, window, QDBusConnection::ExportAdaptors))
        return true;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> owned = bus.interface()->registerService(
            busName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
        if (!owned.isValid() || owned.value() == QDBusConnectionInterface::ServiceRegistered)
            return true;
        QDBusMessage activate = QDBusMessage::createMethodCall(busName, objectPath, applicationInterface, "Activate");
        activate << QVariantMap();
        const QDBusMessage answer = bus.call(activate, QDBus::Block, 60000);
        if (answer.type() == QDBusMessage::ReplyMessage)
            return false;
        if (bus.interface()->isServiceRegistered(busName))
            break;  // hung, or not a window of the program's
    }
    return true;
}

#include "Start.moc"
