// The floor: the least a Qt Widgets program can show, one label in a window.
// The bench compares the program's start-up with this one's.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Bonjour"));
    label.show();
    return app.exec();
}
