// The program's entry: the application, its one window, and the event loop
// that runs until the window is closed.
#include <QApplication>

#include <dlfcn.h>
#include <malloc.h>

#include <clocale>
#include <system_error>
#include <thread>

#include "window/Jeu.h"

namespace {

// Reading the system's font configuration (fontconfig's XML files and font
// caches, some 10 ms) is one of the longest steps before the window can be
// drawn, and it needs nothing from Qt. So it starts on a thread of its own
// while QApplication connects to the display; Qt, asking for its first font,
// finds it done. Fontconfig is already loaded with Qt; where Qt goes without
// it, or no thread can be started, Qt reads the configuration itself, as it
// would.
std::thread ReadFontConfiguration()
{
    using Init = int (*)();
    const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (init == nullptr)
        return {};
    try {
        return std::thread(init);
    } catch (const std::system_error &) {
        return {};
    }
}

}  // namespace

int main(int argc, char *argv[])
{
    // Every thread allocates from the one heap: the reader's allocations then
    // cost no arena of their own (about 0.1 MiB of peak memory).
    mallopt(M_ARENA_MAX, 1);
    // The user's locale, as QApplication sets it first thing: fontconfig reads
    // numbers in it, and so finds it already set rather than changing under it.
    std::setlocale(LC_ALL, "");
    std::thread fontConfiguration = ReadFontConfiguration();

    QApplication app(argc, argv);
    if (fontConfiguration.joinable())
        fontConfiguration.join();
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.virgulon.virgulon"));
    Tfm fm;
    fm.show();
    return app.exec();
}
