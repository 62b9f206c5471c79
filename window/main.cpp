// The program's entry: the application, its one window, and the event loop
// that runs until the window is closed.
#include <QApplication>

#include "window/Jeu.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.virgulon.Virgulon"));
    Tfm fm;
    fm.show();
    return app.exec();
}
