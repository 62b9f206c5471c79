// The main window: its controls come from Jeu.ui; it shows the logic's state
// and turns the pupil's clicks into calls of the question flow.
#include "window/Jeu.h"

#include "ui_Jeu.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFont>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTime>

#include <algorithm>

#include "board/Board.h"
#include "flow/Flow.h"
#include "window/BoardView.h"

namespace {

// The faces the layout asks for are not free and rarely installed; these free
// faces stand in for them where they are missing (a machine that has them
// keeps them). Snap ITC is the slots' face, asked for in bold: a heavy comma.
void SubstituteFonts()
{
    QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
    QFont::insertSubstitution(QStringLiteral("Snap ITC"), QStringLiteral("Comic Neue"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
}

// Every text the program shows, in the window and in its message boxes, is
// drawn whole by the face it asks for: Comic Neue and DejaVu Sans have every
// character of it (window_layout checks each text). So no font looks for
// fallback faces, whose list fontconfig would sort out of every installed
// face, about a million instructions for each family at start.
void WithoutFallbackFaces()
{
    QFont font = QApplication::font();
    font.setStyleStrategy(QFont::NoFontMerging);
    QApplication::setFont(font);
}

// The layout is drawn for 96 pixels per inch. Each font given in points gets
// the pixel size it has there, so that a desktop set to another resolution
// cannot push a text out of its fixed-size control; a scaled screen
// (QT_SCALE_FACTOR, high density) still enlarges texts and controls together.
void FixPixelSizes(QWidget *form)
{
    QList<QWidget *> widgets = form->findChildren<QWidget *>();
    widgets.prepend(form);
    for (QWidget *widget : widgets) {
        if (!widget->testAttribute(Qt::WA_SetFont) || widget->font().pointSizeF() <= 0)
            continue;
        QFont font = widget->font();
        font.setPixelSize(qRound(font.pointSizeF() * 96.0 / 72.0));
        widget->setFont(font);
    }
}

// The place nearest to the wanted top-left where a rectangle of this size
// lies on the screen (its top-left corner, where the screen is too small).
QPoint OnScreen(QPoint wanted, QSize size, const QRect &screen)
{
    return {std::max(screen.left(), std::min(wanted.x(), screen.right() + 1 - size.width())),
            std::max(screen.top(), std::min(wanted.y(), screen.bottom() + 1 - size.height()))};
}

// A picture built into the program, read as the PNG it is: left to find out
// the format itself, Qt would first load every image plugin to ask it.
QIcon Picture(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

QString FromLogic(const std::string &text) { return QString::fromStdString(text); }

// A screen reader hears of a change of name or description: set only when it changes.
void SetAccessibleTexts(QWidget *widget, const QString &name, const QString &description)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
    if (widget->accessibleDescription() != description)
        widget->setAccessibleDescription(description);
}

// The digit a cell shows, or nothing for a hidden or empty cell.
QString ShownDigit(const board::Cell &cell)
{
    return cell.Visible && cell.Text.size() == 2 ? QString(QChar(cell.Text[1])) : QString();
}

// What a slot holds and where it stands, as a screen reader says it:
// "virgule entre 2 et 6", "pas de virgule après 5".
QString SlotName(int k)
{
    const QString left = ShownDigit(board::Board.Cells[k]), right = ShownDigit(board::Board.Cells[k + 1]);
    QString name = board::Board.Separators[k] == "," ? QStringLiteral("virgule") : QStringLiteral("pas de virgule");
    if (!left.isEmpty() && !right.isEmpty())
        name += QStringLiteral(" entre %1 et %2").arg(left, right);
    else if (!left.isEmpty())
        name += QStringLiteral(" après ") + left;
    else if (!right.isEmpty())
        name += QStringLiteral(" avant ") + right;
    return name;
}

// Label1 and Label11 take the size of their text, and their designed 5 x 23
// (the minimum size) when they have none.
void ShowLabel(QLabel *label, const std::string &text)
{
    label->setText(FromLogic(text));
    label->resize(text.empty() ? label->minimumSize() : label->sizeHint().expandedTo(label->minimumSize()));
}

// A message box placed by its window when it shows: only then does it have
// its size. Its frame is not known before the platform has framed it, so it
// is taken to be the window's own.
class VerdictBox : public QMessageBox {
public:
    VerdictBox(const QString &text, Tfm *window)
        : QMessageBox(QMessageBox::NoIcon, window->windowTitle(), text, QMessageBox::Ok, window), window(window)
    {
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);  // sizes the box to its text, and centres it
        const QRect outer = window->frameGeometry(), inner = window->geometry();
        const QSize frame(outer.width() - inner.width(), outer.height() - inner.height());
        move(window->MessagePlace(size() + frame));
    }

private:
    Tfm *window;
};

}  // namespace

Tfm::Tfm(QWidget *parent)
    : QWidget(parent), boardClicks{flow::Edit1Click, flow::Label2Click, flow::Label2DblClick},
      ui(std::make_unique<Ui::Tfm>())
{
    SubstituteFonts();
    WithoutFallbackFaces();
    // Jeu.ui gives the form its font before it makes the controls, and a line
    // edit lays out its empty text in its parent's font as soon as it is
    // made: each hidden cell would load the form's face (MS Sans Serif's
    // stand-in), which nothing in the window shows, before the first paint.
    // So the form's font is held back while the controls are made (see
    // changeEvent), and given once each of them has its own.
    makingControls = true;
    ui->setupUi(this);
    makingControls = false;
    if (formFont)
        setFont(*formFont);
    FormCreate();
}

Tfm::~Tfm()
{
    // The message box shows itself over this window: it must not outlive it.
    board::SetMessageBox({});
}

void Tfm::FormCreate()
{
    board::SeedRandom(static_cast<std::uint32_t>(QTime::currentTime().msecsSinceStartOfDay()));

    Cells = {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5,
             ui->Edit6, ui->Edit7, ui->Edit8, ui->Edit9, ui->Edit10};
    Separators = {ui->Label2, ui->Label3, ui->Label4, ui->Label5, ui->Label6,
                  ui->Label7, ui->Label8, ui->Label9, ui->Label10};
    for (QLineEdit *cell : Cells)
        cell->installEventFilter(this);
    for (QLabel *slot : Separators)
        slot->installEventFilter(this);
    // The board's layer lies over the cells and the slots, and stands where
    // they stand for a screen reader and for Tab: just before "Contrôler".
    boardView = new TBoardView(this);
    boardView->setObjectName(QStringLiteral("board"));
    boardView->stackUnder(ui->Button2);
    QWidget::setTabOrder(ui->Button1, boardView);  // takes only controls that take the focus
    // Keys on the board call the handlers that the mouse calls.
    boardView->SetPlaces(Cells, Separators);
    boardView->cellClick = [this](int cell) { Edit1Click(cell); };
    boardView->slotClick = [this](int slot) { Label2Click(slot); };
    boardView->slotDoubleClick = [this](int slot) { Label2DblClick(slot); };
    board::SetMessageBox([this](const std::string &text) { ShowMessage(text); });

    const QList<QAbstractButton *> places = {ui->RadioGroup1Item0, ui->RadioGroup1Item1, ui->RadioGroup1Item2,
                                             ui->RadioGroup1Item3, ui->RadioGroup1Item4, ui->RadioGroup1Item5,
                                             ui->RadioGroup1Item6};
    for (int item = 0; item < places.size(); ++item)
        ui->PlaceGroup->setId(places[item], item);

    connect(ui->Button1, &QPushButton::clicked, this, &Tfm::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &Tfm::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &Tfm::Button3Click);
    connect(ui->Button4, &QPushButton::clicked, this, &Tfm::Button4Click);
    connect(ui->Button5, &QPushButton::clicked, this, &Tfm::Button5Click);
    connect(ui->Button6, &QPushButton::clicked, this, &Tfm::Button6Click);
    connect(ui->Button7, &QPushButton::clicked, this, &Tfm::Button7Click);
    connect(ui->RadioButton1, &QRadioButton::clicked, this, &Tfm::RadioButton1Click);
    connect(ui->RadioButton2, &QRadioButton::clicked, this, &Tfm::RadioButton2Click);
    // idClicked comes from the pupil only, never from ShowState's setChecked.
    connect(ui->PlaceGroup, &QButtonGroup::idClicked, this, &Tfm::RadioGroup1Click);

    FixPixelSizes(this);
    // Both pictures are drawn by packaging/icons/draw-icons.
    setWindowIcon(Picture(QStringLiteral(":/icons/window.png")));
    QApplication::setWindowIcon(Picture(QStringLiteral(":/icons/application.png")));
    label2BottomGap = height() - ui->Label2->geometry().bottom() - 1;
    // The designed place, moved up and left only as far as a small or scaled
    // screen needs to show the whole window.
    move(OnScreen(QPoint(198, 118), size(), screen()->availableGeometry()));
    ShowState();
}

void Tfm::ShowState()
{
    using board::Board;
    using board::Controls;

    std::array<bool, 10> reds{};
    for (int i = 1; i <= 10; ++i) {
        const board::Cell &model = Board.Cells[i];
        QLineEdit *cell = Cells[i - 1];
        const bool red = model.Colour == board::CellColour::Red;
        cell->setText(FromLogic(model.Text));
        if (red) {
            QPalette palette = cell->palette();
            palette.setColor(QPalette::Base, QColor(255, 0, 0));
            cell->setPalette(palette);
        } else {
            cell->setPalette(QPalette());  // back to the window colour of the platform
        }
        // A screen reader says the digit; the text alone (" 7") reads badly.
        SetAccessibleTexts(cell, model.Text.size() == 2 ? QStringLiteral("chiffre %1").arg(model.Text[1]) : QString(),
                           red ? QStringLiteral("en rouge") : QString());
        cell->setVisible(model.Visible);
        reds[i - 1] = red;
    }
    for (int k = 1; k <= 9; ++k) {
        QLabel *slot = Separators[k - 1];
        slot->setText(FromLogic(Board.Separators[k]));
        SetAccessibleTexts(slot, SlotName(k), QString());
    }

    ShowLabel(ui->Label1, Controls.Label1.Text);
    ShowLabel(ui->Label11, Controls.Label11.Text);

    ui->Button1->setVisible(Controls.Button1.Visible);
    ui->Button2->setVisible(Controls.Button2.Visible);
    ui->Button5->setVisible(Controls.Button5.Visible);
    ui->Button6->setVisible(Controls.Button6.Visible);
    ui->Button7->setVisible(Controls.Button7.Visible);

    ui->RadioButton1->setChecked(Controls.RadioButton1.Checked);
    ui->RadioButton2->setChecked(!Controls.RadioButton1.Checked);

    const board::RadioGroup &places = Controls.RadioGroup1;
    for (int item = 0; item < static_cast<int>(places.Items.size()); ++item)
        ui->PlaceGroup->button(item)->setText(FromLogic(places.Items[item]));
    // An exclusive group cannot uncheck its last checked button.
    ui->PlaceGroup->setExclusive(false);
    for (QAbstractButton *button : ui->PlaceGroup->buttons())
        button->setChecked(ui->PlaceGroup->id(button) == places.ItemIndex);
    ui->PlaceGroup->setExclusive(true);
    ui->RadioGroup1->setEnabled(places.Enabled);
    ui->RadioGroup1->setVisible(places.Visible);

    ui->aide->setText(FromLogic(Controls.aide.Text));
    ui->help->setVisible(Controls.help.Visible);

    boardView->ShowState(reds, FromLogic(Controls.Label1.Text));
}

void Tfm::FocusNextStep()
{
    const board::RadioGroup &places = board::Controls.RadioGroup1;
    if (board::Controls.Button1.Visible) {
        ui->Button1->setFocus(Qt::OtherFocusReason);
    } else if (places.Visible && places.Enabled) {
        QAbstractButton *checked = ui->PlaceGroup->checkedButton();
        (checked ? checked : ui->PlaceGroup->button(0))->setFocus(Qt::OtherFocusReason);
    } else {
        boardView->GoToStart();
        boardView->setFocus(Qt::OtherFocusReason);
    }
}

// The logic's message box: the pupil first sees the board that is being
// judged, and the box keeps clear of it.
void Tfm::ShowMessage(const std::string &text)
{
    ShowState();
    const QPointer<QWidget> focused = focusWidget();
    VerdictBox box(FromLogic(text), this);
    box.exec();
    // Back to the control the pupil was on, in a window active again
    // (a platform without a window manager activates nothing by itself).
    if (!isActiveWindow())
        activateWindow();
    if (focused)
        focused->setFocus(Qt::ActiveWindowFocusReason);
}

// Where the box's frame goes: over the help panel, below the board, as far as
// the screen lets it; where the screen has no room there, above the operation
// line; where it has room in neither place, on the screen all the same.
QPoint Tfm::MessagePlace(QSize frame) const
{
    QRect board = ui->Label11->geometry();
    for (const QLineEdit *cell : Cells)
        board |= cell->geometry();
    for (const QLabel *slot : Separators)
        board |= slot->geometry();  // Label2 too, however far it stretches down
    board.moveTopLeft(mapToGlobal(board.topLeft()));

    const QRect screen = this->screen()->availableGeometry();
    const QPoint panel = mapToGlobal(ui->help->pos());
    const QPoint below = OnScreen(panel, frame, screen);
    if (!QRect(below, frame).intersects(board))
        return below;
    const QPoint above = OnScreen(QPoint(panel.x(), board.top() - frame.height()), frame, screen);
    if (!QRect(above, frame).intersects(board))
        return above;
    return below;
}

void Tfm::Button1Click()
{
    flow::Button1Click();
    ShowState();
    FocusNextStep();
}

// The focus comes back from the message box where it was, unless the question is over.
void Tfm::Button2Click()
{
    flow::Button2Click();
    ShowState();
    if (board::Controls.Button1.Visible)
        FocusNextStep();
}

void Tfm::Button3Click()
{
    flow::Button3Click();
    ShowState();
    if (board::Controls.Closing)
        close();
}

void Tfm::Button4Click()
{
    flow::Button4Click();
    ShowState();
}

void Tfm::Button5Click()
{
    flow::Button5Click();
    ShowState();
}

void Tfm::Button6Click()
{
    flow::Button6Click();
    ShowState();
}

void Tfm::Button7Click()
{
    flow::Button7Click();
    ShowState();
}

void Tfm::Edit1Click(int cell)
{
    boardClicks.Edit1Click(cell);
    ShowState();
}

void Tfm::Label2Click(int slot)
{
    boardClicks.Label2Click(slot);
    ShowState();
}

void Tfm::Label2DblClick(int slot)
{
    boardClicks.Label2DblClick(slot);
    ShowState();
}

void Tfm::RadioButton1Click()
{
    flow::RadioButton1Click();
    ShowState();
}

void Tfm::RadioButton2Click()
{
    flow::RadioButton2Click();
    ShowState();
}

void Tfm::RadioGroup1Click(int item)
{
    flow::RadioGroup1Click(item);
    ShowState();
}

int Tfm::CellIndex(const QObject *object) const
{
    const auto found = std::find(Cells.begin(), Cells.end(), object);
    return found == Cells.end() ? 0 : static_cast<int>(found - Cells.begin()) + 1;
}

int Tfm::SlotIndex(const QObject *object) const
{
    const auto found = std::find(Separators.begin(), Separators.end(), object);
    return found == Separators.end() ? 0 : static_cast<int>(found - Separators.begin()) + 1;
}

// A real double-click arrives as press, release, double-click, release. The
// click fires on the first release, inside the control that took the press;
// the double-click event fires the double-click alone, and its release fires
// nothing. The cells and slots take every mouse event here, so a cell never
// starts a text selection.
bool Tfm::eventFilter(QObject *watched, QEvent *event)
{
    const int cell = CellIndex(watched);
    const int slot = SlotIndex(watched);
    if (cell == 0 && slot == 0)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            pressedOn = watched;
        return true;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            pressedOn = nullptr;
            if (slot != 0)
                Label2DblClick(slot);
        }
        return true;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || pressedOn != watched)
            return true;
        pressedOn = nullptr;
        if (!static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint()))
            return true;
        if (cell != 0)
            Edit1Click(cell);
        else
            Label2Click(slot);
        return true;
    }
    case QEvent::MouseMove: return true;
    default: return QWidget::eventFilter(watched, event);
    }
}

void Tfm::keyPressEvent(QKeyEvent *event)
{
    auto *button = qobject_cast<QAbstractButton *>(focusWidget());
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && button && button->isEnabled()) {
        button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// While the controls are made, the form keeps its font from Jeu.ui aside and
// takes the application's meanwhile: the controls are made in a face already
// loaded.
void Tfm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange && makingControls && !formFont) {
        formFont = font();
        setFont(QFont());
    }
    QWidget::changeEvent(event);
}

// Label2 is anchored to the bottom edge as well; every other control keeps its place.
void Tfm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ui->Label2->resize(ui->Label2->width(), std::max(0, height() - ui->Label2->y() - label2BottomGap));
}
