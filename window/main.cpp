// The program's entry: the application, its one window, and the event loop
// that runs until the window is closed.
#include <QApplication>

#include "window/Jeu.h"
#include "window/Start.h"

int main(int argc, char *argv[])
{
    WatchForNoDisplay();
    QApplication app(argc, argv);
    DisplayFound();
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.virgulon.virgulon"));
    Tfm fm;
    if (!TheOneWindow(&fm))
        return 0;
    fm.show();
    return app.exec();
}
