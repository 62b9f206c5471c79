// The board as one keyboard stop: keys, the focus ring, the red cells' frame,
// and the board as a screen reader is given it.
#include "window/BoardView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

// The announcement event came with Qt 6.8; before it, a screen reader hears
// the changes through the places' names.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleAnnouncementEvent>
#endif

namespace {

// The ring around the place that has the focus: dark blue, which keeps a
// contrast of at least 4:1 with the window's grey, a cell's white and a red
// cell alike; and the frame that marks a red cell by more than its colour.
const QColor RingColour(0, 0, 128);
const QColor RedCellFrame(0, 0, 0);
constexpr int RingWidth = 3;
constexpr int RedFrameWidth = 3;

// Fills the band of this width just inside the rectangle.
void Frame(QPainter &painter, const QRect &outer, int width, const QColor &colour)
{
    painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), width), colour);
    painter.fillRect(QRect(outer.left(), outer.bottom() + 1 - width, outer.width(), width), colour);
    painter.fillRect(QRect(outer.left(), outer.top(), width, outer.height()), colour);
    painter.fillRect(QRect(outer.right() + 1 - width, outer.top(), width, outer.height()), colour);
}

TBoardView *BoardOf(const QWidget *place)
{
    if (!place || !place->parentWidget())
        return nullptr;
    auto *board = place->parentWidget()->findChild<TBoardView *>(QString(), Qt::FindDirectChildrenOnly);
    return board && board->PlaceOf(place) != 0 ? board : nullptr;
}

// The board: one group, its places as its children in reading order.
class BoardInterface : public QAccessibleWidget {
public:
    explicit BoardInterface(TBoardView *board) : QAccessibleWidget(board, QAccessible::Grouping) {}

    int childCount() const override { return 19; }
    QAccessibleInterface *child(int index) const override
    {
        QWidget *place = Board()->Place(index + 1);
        return place ? QAccessible::queryAccessibleInterface(place) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? Board()->PlaceOf(child->object()) - 1 : -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        return Board()->hasFocus() ? child(Board()->Current() - 1) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return QStringLiteral("Le nombre");
        case QAccessible::Description: return Board()->Prompt();
        default: return QAccessibleWidget::text(t);
        }
    }

private:
    TBoardView *Board() const { return static_cast<TBoardView *>(widget()); }
};

// A cell or a slot, as a child of the board: a button that says its digit
// (a cell) or whether it holds the comma and where it stands (a slot).
class PlaceInterface : public QAccessibleWidget {
public:
    PlaceInterface(QWidget *place, TBoardView *board) : QAccessibleWidget(place, QAccessible::Button), board(board) {}

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(board); }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return widget()->accessibleName();
        case QAccessible::Description: return widget()->accessibleDescription();
        default: return QString();
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const int place = board->PlaceOf(widget());
        state.focusable = board->Reachable(place);
        state.focused = board->hasFocus() && board->Current() == place;
        return state;
    }
    QStringList actionNames() const override
    {
        return board->Reachable(board->PlaceOf(widget())) ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString &action) override
    {
        if (action == pressAction())
            board->Press(board->PlaceOf(widget()));
    }

private:
    TBoardView *board;
};

// The window, as Qt gives it (a plain widget's role, as before), but without
// the cells and the slots, which are the board's children for a screen reader.
class WindowInterface : public QAccessibleWidget {
public:
    WindowInterface(QWidget *window, TBoardView *board) : QAccessibleWidget(window, QAccessible::Client), board(board)
    {
    }

    int childCount() const override { return static_cast<int>(Children().size()); }
    QAccessibleInterface *child(int index) const override { return Children().value(index); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return static_cast<int>(Children().indexOf(const_cast<QAccessibleInterface *>(child)));
    }

private:
    QList<QAccessibleInterface *> Children() const
    {
        QList<QAccessibleInterface *> children;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i)
            if (QAccessibleInterface *child = QAccessibleWidget::child(i); child && !board->PlaceOf(child->object()))
                children << child;
        return children;
    }
    TBoardView *board;
};

// Called for each class of an object, the object's own first.
QAccessibleInterface *BoardAccessibility(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (auto *board = qobject_cast<TBoardView *>(widget))
        return new BoardInterface(board);
    if (TBoardView *board = BoardOf(widget))
        return new PlaceInterface(widget, board);
    if (widget->isWindow())
        if (auto *board = widget->findChild<TBoardView *>(QString(), Qt::FindDirectChildrenOnly))
            return new WindowInterface(widget, board);
    return nullptr;
}

}  // namespace

TBoardView::TBoardView(QWidget *parent) : QWidget(parent)
{
    static const bool installed = (QAccessible::installFactory(BoardAccessibility), true);
    Q_UNUSED(installed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::TabFocus);  // until ShowState knows whether there is a board to play on
    qApp->installEventFilter(this);
}

TBoardView::~TBoardView() { qApp->removeEventFilter(this); }

// An interface Qt made for the object before it was known as a place or as
// the board's window (setupUi's first properties already tell a screen
// reader of their changes) goes; the next query asks the factory above.
template <class Interface>
void Reinterface(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    if (iface && !dynamic_cast<Interface *>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

void TBoardView::SetPlaces(const std::array<QLineEdit *, 10> &cells, const std::array<QLabel *, 9> &separators)
{
    this->cells = cells;
    this->separators = separators;
    Reinterface<BoardInterface>(this);
    for (int place = 1; place <= 19; ++place)
        Reinterface<PlaceInterface>(Place(place));
    if (parentWidget() && parentWidget()->isWindow())
        Reinterface<WindowInterface>(parentWidget());
    Fit();
}

QWidget *TBoardView::Place(int place) const
{
    if (place < 1 || place > 19)
        return nullptr;
    return place % 2 == 1 ? static_cast<QWidget *>(cells[(place - 1) / 2]) : separators[place / 2 - 1];
}

int TBoardView::PlaceOf(const QObject *widget) const
{
    if (!widget)
        return 0;
    for (int place = 1; place <= 19; ++place)
        if (Place(place) == widget)
            return place;
    return 0;
}

bool TBoardView::Reachable(int place) const
{
    const QWidget *widget = Place(place);
    return widget && (place % 2 == 0 || !widget->isHidden());
}

bool TBoardView::RingShown() const { return hasFocus() && keysInUse && Reachable(current); }

void TBoardView::ShowState(const std::array<bool, 10> &red, const QString &prompt)
{
    this->red = red;
    const bool newPrompt = prompt != this->prompt;
    this->prompt = prompt;
    if (!Reachable(current))
        MoveTo(current < 19 ? current + 1 : current - 1);  // the slot beside the cell that went
    bool anyCell = false;
    for (const QLineEdit *cell : cells)
        anyCell = anyCell || !cell->isHidden();
    // Nothing to read or play before the first question: Tab passes it by.
    setFocusPolicy(anyCell ? Qt::TabFocus : Qt::NoFocus);
    Fit();

    const QStringList now = PlaceTexts();
    if (newPrompt) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
        Announce(prompt);
    } else if (now != texts && texts.size() == now.size()) {
        // What changed, told briefly: what the board gained (a comma, a red
        // digit) where it gained something, else what it lost.
        QStringList changed, gained;
        for (int i = 0; i < now.size(); ++i)
            if (now[i] != texts[i] && !now[i].isEmpty()) {
                changed << now[i];
                if (now[i].startsWith(QStringLiteral("virgule")) || now[i].endsWith(QStringLiteral("en rouge")))
                    gained << now[i];
            }
        Announce((gained.isEmpty() ? changed : gained).join(QStringLiteral(", ")));
    }
    texts = now;
    update();
}

void TBoardView::GoToStart()
{
    int place = 1;
    while (place < 19 && !(place % 2 == 1 && Reachable(place)))
        place += 2;
    MoveTo(Reachable(place) ? place : 2);
}

void TBoardView::Announce(const QString &text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (text.isEmpty())
        return;
    QAccessibleAnnouncementEvent event(this, text);
    QAccessible::updateAccessibility(&event);
#else
    Q_UNUSED(text);  // a screen reader hears the focused place's new name instead
#endif
}

void TBoardView::Press(int place)
{
    if (!Reachable(place))
        return;
    if (place % 2 == 1)
        cellClick((place + 1) / 2);
    else
        slotClick(place / 2);
}

// Each place's name and description, as a screen reader has them; empty
// for a hidden cell.
QStringList TBoardView::PlaceTexts() const
{
    QStringList texts;
    for (int place = 1; place <= 19; ++place) {
        const QWidget *widget = Place(place);
        if (!widget || widget->isHidden()) {
            texts << QString();
            continue;
        }
        const QString description = widget->accessibleDescription();
        texts << widget->accessibleName() + (description.isEmpty() ? QString() : " " + description);
    }
    return texts;
}

void TBoardView::MoveTo(int place)
{
    if (place == current || !Reachable(place))
        return;
    current = place;
    update();
    TellFocus();
}

void TBoardView::TellFocus()
{
    if (!hasFocus())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(current - 1);
    QAccessible::updateAccessibility(&event);
}

// Left and Right go through the places in reading order, passing over hidden
// cells; Home and End go to the first and the last. Space and Enter click the
// place; Delete and Backspace double-click a slot, as the mouse does it: the
// click, then the double-click.
void TBoardView::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    int place = current;
    switch (event->key()) {
    case Qt::Key_Left:
        do
            --place;
        while (place >= 1 && !Reachable(place));
        MoveTo(place);
        break;
    case Qt::Key_Right:
        do
            ++place;
        while (place <= 19 && !Reachable(place));
        MoveTo(place);
        break;
    case Qt::Key_Home:
        for (place = 1; !Reachable(place); ++place) {
        }
        MoveTo(place);
        break;
    case Qt::Key_End:
        for (place = 19; !Reachable(place); --place) {
        }
        MoveTo(place);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: Press(current); break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (current % 2 == 0) {
            slotClick(current / 2);
            slotDoubleClick(current / 2);
        }
        break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void TBoardView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (!Reachable(current))
        GoToStart();
    update();
    TellFocus();
}

void TBoardView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

// The ring shows while the pupil plays with keys, as a browser shows it: a
// pupil with the mouse does not see a ring put on a cell by "Nouvelle
// question". The layer also follows the slot that stretches with the window.
bool TBoardView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        if (keysInUse != (event->type() == QEvent::KeyPress)) {
            keysInUse = event->type() == QEvent::KeyPress;
            update();
        }
        break;
    case QEvent::Resize:
    case QEvent::Move:
        if (PlaceOf(watched))
            Fit();
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

QRect TBoardView::RingOf(int place) const
{
    const QWidget *widget = Place(place);
    const int out = place % 2 == 1 ? RingWidth : RingWidth - 1;
    return widget->geometry().adjusted(-out, -out, out, out).translated(-pos());
}

// Over the places, with room for the ring around them.
void TBoardView::Fit()
{
    QRect area;
    for (int place = 1; place <= 19; ++place)
        if (const QWidget *widget = Place(place))
            area |= widget->geometry();
    if (area.isValid())
        setGeometry(area.adjusted(-RingWidth, -RingWidth, RingWidth, RingWidth));
}

void TBoardView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (int i = 0; i < 10; ++i)
        if (red[i] && cells[i] && !cells[i]->isHidden())
            Frame(painter, cells[i]->geometry().translated(-pos()), RedFrameWidth, RedCellFrame);
    if (RingShown())
        Frame(painter, RingOf(current), RingWidth, RingColour);
}
