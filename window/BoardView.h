// The board as one keyboard stop: the cells and the slots between them, moved
// through with the arrows, clicked with keys, and read aloud in reading order.
#pragma once

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;

// A transparent layer over the cells and the slots, which stay where they are
// and keep every mouse event (this layer lets them all through). It holds the
// keyboard focus for the whole board and a current place, draws the focus
// ring on that place and the frame of the red cells, and gives a screen
// reader the places as its children, in the order they are seen.
//
// Places are numbered 1..19 in reading order: place 2i - 1 is cell i, place
// 2k is slot k (between cells k and k + 1).
class TBoardView : public QWidget {
    Q_OBJECT

public:
    explicit TBoardView(QWidget *parent = nullptr);
    ~TBoardView() override;

    void SetPlaces(const std::array<QLineEdit *, 10> &cells, const std::array<QLabel *, 9> &separators);

    // The handlers a key calls, the ones the mouse calls: a click on a cell
    // (1..10), a click on a slot and a double-click on a slot (1..9).
    std::function<void(int)> cellClick, slotClick, slotDoubleClick;

    // After the window has shown the logic's state: which cells are red, and
    // the prompt, which a screen reader hears on coming to the board. Keeps
    // the current place on one that can be reached, and tells a screen
    // reader what changed on the board.
    void ShowState(const std::array<bool, 10> &red, const QString &prompt);
    // Back to the first cell shown (slot 1 when none is), for a new question.
    void GoToStart();

    int Current() const { return current; }
    QWidget *Place(int place) const;           // the cell or slot at 1..19, null outside
    int PlaceOf(const QObject *widget) const;  // 1..19, 0 for anything else
    bool Reachable(int place) const;           // every slot; a cell while it shows
    bool RingShown() const;                    // the focus ring is drawn now
    QString Prompt() const { return prompt; }

    // What a key or a screen reader's action does on a place: a click on it.
    void Press(int place);
    // Tells a screen reader this text, where the toolkit has a way to (Qt 6.8 on).
    void Announce(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void MoveTo(int place);
    void Fit();
    void TellFocus();
    QRect RingOf(int place) const;
    QStringList PlaceTexts() const;

    std::array<QLineEdit *, 10> cells{};
    std::array<QLabel *, 9> separators{};
    std::array<bool, 10> red{};  // red[i - 1]: cell i is red
    QString prompt;              // the question's prompt, the board's description
    QStringList texts;           // each place's name and description, as last told
    int current = 1;             // the place the keys act on, 1..19
    bool keysInUse = false;      // the pupil's last input was a key, not the pointer
};
