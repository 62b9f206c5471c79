// Helpers of the window tests.
#include "WindowCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include "board/Board.h"
#include "window/Jeu.h"

Tfm *FreshWindow()
{
    board::ResetGame();
    auto *window = new Tfm;
    window->show();
    if (QTest::qWaitForWindowExposed(window))
        return window;
    delete window;
    return nullptr;
}

QStringList CloseWindow(QWidget *window)
{
    delete window;
    QStringList left;
    for (const QWidget *widget : QApplication::topLevelWidgets())
        left << QStringLiteral("%1 \"%2\"").arg(widget->metaObject()->className(), widget->objectName());
    return left;
}

QLineEdit *Cell(QWidget *window, int i) { return window->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(i)); }

QLabel *Slot(QWidget *window, int k) { return window->findChild<QLabel *>(QStringLiteral("Label%1").arg(k + 1)); }

void Click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

void ScriptQuestion(QWidget *window, const testing_support::QuestionScript &script)
{
    const char *mode = board::AsksAboutDigits(script.kind) ? "RadioButton1" : "RadioButton2";
    Click(window->findChild<QWidget *>(mode));
    board::ScriptRandom(script.draws);
}

void DoubleClick(QWidget *widget)
{
    const QPoint middle = widget->rect().center();
    QTest::mousePress(widget, Qt::LeftButton, {}, middle);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, middle);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, middle);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, middle);
}

static bool IsRed(const QLineEdit *cell) { return cell->palette().color(QPalette::Base) == QColor(255, 0, 0); }

QString ShownBoard(QWidget *window)
{
    QString shown;
    for (int i = 1; i <= 10; ++i) {
        const QLineEdit *cell = Cell(window, i);
        const QString digit = cell->isVisibleTo(window) ? cell->text().trimmed() : QStringLiteral(".");
        shown += IsRed(cell) && cell->isVisibleTo(window) ? "[" + digit + "]" : digit;
        if (i < 10)
            shown += Slot(window, i)->text() == "," ? "," : " ";
    }
    return shown;
}

namespace {

QString FromLogic(const std::string &text) { return QString::fromStdString(text); }

// What a screen reader says of slot k: whether it holds the comma, then the
// digits shown on either side of it ("virgule entre 2 et 6", "séparateur
// vide après 5", "pas de virgule" between two hidden cells).
QString SlotSaid(int k)
{
    const auto digit = [](int i) {
        const board::Cell &cell = board::Board.Cells[i];
        return cell.Visible ? FromLogic(cell.Text).trimmed() : QString();
    };
    const QString left = digit(k), right = digit(k + 1);
    const QString held = board::Board.Separators[k] == "," ? "virgule" : "pas de virgule";
    if (!left.isEmpty() && !right.isEmpty())
        return held + " entre " + left + " et " + right;
    if (!left.isEmpty())
        return held + " après " + left;
    if (!right.isEmpty())
        return held + " avant " + right;
    return held;
}

struct Checker {
    QWidget *window;
    QStringList found;

    template <class T>
    void Same(const char *what, const T &shown, const T &held)
    {
        if (shown != held)
            found << QStringLiteral("%1: the window shows %2, the logic holds %3")
                         .arg(what, QVariant::fromValue(shown).toString(), QVariant::fromValue(held).toString());
    }

    template <class T = QWidget>
    T *Get(const QString &name)
    {
        T *widget = window->findChild<T *>(name);
        if (!widget)
            found << name + " is missing";
        return widget;
    }

    bool Shown(const QString &name) { return Get(name) && Get(name)->isVisibleTo(window); }
};

}  // namespace

QString Mismatches(QWidget *window)
{
    using board::Board;
    using board::Controls;
    Checker c{window, {}};

    for (int i = 1; i <= 10; ++i) {
        const board::Cell &held = Board.Cells[i];
        const QLineEdit *cell = Cell(window, i);
        const QByteArray name = QStringLiteral("Edit%1").arg(i).toUtf8();
        c.Same((name + " visible").constData(), cell->isVisibleTo(window), held.Visible);
        c.Same((name + " text").constData(), cell->text(), FromLogic(held.Text));
        const bool red = held.Colour == board::CellColour::Red;
        const QColor background = red ? QColor(255, 0, 0) : QApplication::palette(cell).color(QPalette::Base);
        c.Same((name + " colour").constData(), cell->palette().color(QPalette::Base).name(), background.name());
        if (held.Visible) {
            c.Same((name + " accessible name").constData(), cell->accessibleName(),
                   "chiffre " + FromLogic(held.Text).trimmed());
            c.Same((name + " accessible description").constData(), cell->accessibleDescription(),
                   red ? QStringLiteral("en rouge") : QString());
        }
    }
    for (int k = 1; k <= 9; ++k) {
        const QLabel *slot = Slot(window, k);
        const QByteArray name = slot->objectName().toUtf8();
        c.Same((name + " text").constData(), slot->text(), FromLogic(Board.Separators[k]));
        c.Same((name + " visible").constData(), slot->isVisibleTo(window), true);
        c.Same((name + " accessible name").constData(), slot->accessibleName(), SlotSaid(k));
    }

    c.Same("Label1 text", c.Get<QLabel>("Label1")->text(), FromLogic(Controls.Label1.Text));
    c.Same("Label11 text", c.Get<QLabel>("Label11")->text(), FromLogic(Controls.Label11.Text));
    c.Same("Button1 visible", c.Shown("Button1"), Controls.Button1.Visible);
    c.Same("Button2 visible", c.Shown("Button2"), Controls.Button2.Visible);
    c.Same("Button3 visible", c.Shown("Button3"), true);
    c.Same("Button4 visible", c.Shown("Button4"), true);
    c.Same("Button5 visible", c.Shown("Button5"), Controls.Button5.Visible);
    c.Same("Button6 visible", c.Shown("Button6"), Controls.Button6.Visible);
    c.Same("Button7 visible", c.Shown("Button7"), Controls.Button7.Visible);
    c.Same("RadioButton1 checked", c.Get<QRadioButton>("RadioButton1")->isChecked(), Controls.RadioButton1.Checked);
    c.Same("RadioButton2 checked", c.Get<QRadioButton>("RadioButton2")->isChecked(), !Controls.RadioButton1.Checked);

    const board::RadioGroup &places = Controls.RadioGroup1;
    auto *group = c.Get<QGroupBox>("RadioGroup1");
    c.Same("RadioGroup1 visible", group->isVisibleTo(window), places.Visible);
    c.Same("RadioGroup1 enabled", group->isEnabled(), places.Enabled);
    const QList<QRadioButton *> items = group->findChildren<QRadioButton *>();
    c.Same("RadioGroup1 item count", static_cast<int>(items.size()), static_cast<int>(places.Items.size()));
    int checked = -1;
    for (int item = 0; item < static_cast<int>(items.size()) && item < static_cast<int>(places.Items.size()); ++item) {
        c.Same("RadioGroup1 item text", items[item]->text(), FromLogic(places.Items[item]));
        if (items[item]->isChecked())
            checked = checked == -1 ? item : -2;  // -2: more than one checked
    }
    c.Same("RadioGroup1 selection", checked, places.ItemIndex);

    c.Same("help visible", c.Shown("help"), Controls.help.Visible);
    c.Same("aide text", c.Get<QLabel>("aide")->text(), FromLogic(Controls.aide.Text));
    return c.found.join('\n');
}

MessageAnswerer::MessageAnswerer(QWidget *window) : window(window) { qApp->installEventFilter(this); }

MessageAnswerer::~MessageAnswerer() { qApp->removeEventFilter(this); }

// The box is answered from the event loop of its own exec(), once it has
// been placed and shown, as a pupil would find it.
bool MessageAnswerer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && !event->spontaneous())
        if (auto *box = qobject_cast<QMessageBox *>(watched))
            QMetaObject::invokeMethod(
                this,
                [this, box = QPointer<QMessageBox>(box)] {
                    if (box)
                        Answer(box);
                },
                Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

// What a box's frame covers of the board (cells, slots, the operation line)
// and whether it crosses the screen's edge: nothing, as it should be.
static QStringList Covered(QWidget *window, const QMessageBox *box)
{
    QList<QWidget *> board{window->findChild<QWidget *>("Label11")};
    for (int i = 1; i <= 10; ++i)
        board << Cell(window, i);
    for (int k = 1; k <= 9; ++k)
        board << Slot(window, k);
    const QRect frame = box->frameGeometry();
    QStringList covered;
    for (const QWidget *control : board)
        if (frame.intersects(QRect(control->mapToGlobal(QPoint(0, 0)), control->size())))
            covered << control->objectName();
    if (!box->screen()->availableGeometry().contains(frame))
        covered << "the screen's edge";
    return covered;
}

void MessageAnswerer::Answer(QMessageBox *box)
{
    texts << box->text();
    if (box->windowTitle() != "Virgulon")
        problems << "a box captioned " + box->windowTitle();
    if (box->buttons().size() != 1 || !box->button(QMessageBox::Ok))
        problems << "a box without its one OK button: " + box->text();
    if (QApplication::activeModalWidget() != box)
        problems << "a box that is not modal: " + box->text();
    if (const QString stale = Mismatches(window); !stale.isEmpty())
        problems << "behind \"" + box->text() + "\": " + stale;
    if (const QStringList covered = Covered(window, box); !covered.isEmpty())
        problems << QStringLiteral("the box \"%1\" at %2, %3 (%4 x %5) covers %6")
                        .arg(box->text())
                        .arg(box->frameGeometry().x())
                        .arg(box->frameGeometry().y())
                        .arg(box->frameGeometry().width())
                        .arg(box->frameGeometry().height())
                        .arg(covered.join(", "));
    if (QAbstractButton *ok = box->button(QMessageBox::Ok))
        QTest::mouseClick(ok, Qt::LeftButton);
    else
        box->reject();
}
