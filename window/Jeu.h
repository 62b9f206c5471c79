// The main window: shows the game's state and hands every click to the logic.
#pragma once

#include <QFont>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class TBoardView;

namespace Ui {
class Tfm;
}

// The program's one window (the object "fm"). Its controls keep their designer
// names, so the layout in Jeu.ui is also the list a test looks them up in.
class Tfm : public QWidget {
    Q_OBJECT

public:
    explicit Tfm(QWidget *parent = nullptr);
    ~Tfm() override;

    // Where a message box's frame of this size goes, on the screen: clear of
    // the cells, the slots and the operation line, which it is about.
    QPoint MessagePlace(QSize frame) const;

    // The logic's handlers that clicks on the board go to. A test may put its
    // own in between; the compiler holds them to the handlers' types.
    struct BoardClicks {
        void (*Edit1Click)(int cell);
        void (*Label2Click)(int slot);
        void (*Label2DblClick)(int slot);
    };
    BoardClicks boardClicks;

protected:
    // The cells and the comma slots: clicks and double-clicks in the
    // platform's order (click on release, then the double-click alone).
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;  // the form's font, held back while its controls are made
    // Enter on a focused button presses it, as Space does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    // Writes every control from the logic's state; the window holds no state of its own.
    void ShowState();
    void ShowMessage(const std::string &text);
    // The focus goes where the pupil's next step is: the board, the place
    // names in kind 2, or "Nouvelle question" once the question is over.
    void FocusNextStep();

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Edit1Click(int cell);
    void Label2Click(int slot);
    void Label2DblClick(int slot);
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioGroup1Click(int item);

    // 1..10 for a cell, 1..9 for a slot, 0 for any other object.
    int CellIndex(const QObject *object) const;
    int SlotIndex(const QObject *object) const;

    std::unique_ptr<Ui::Tfm> ui;
    std::array<QLineEdit *, 10> Cells{};   // Cells[i - 1] shows board cell i
    std::array<QLabel *, 9> Separators{};  // Separators[k - 1] shows slot k
    TBoardView *boardView = nullptr;       // the board's keys, focus ring and reading order, over the cells and slots
    QObject *pressedOn = nullptr;          // the cell or slot under a left press not yet released
    int label2BottomGap = 0;               // Label2 keeps this distance to the bottom edge
    bool makingControls = false;           // within setupUi
    std::optional<QFont> formFont;         // the form's font from Jeu.ui, held back while the controls are made
};
