// The window as laid out: every control's place, texts, font, tooltip and
// visibility at start, the keyboard order, the icons, and texts that fit.
#include <QApplication>
#include <QButtonGroup>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include <vector>

#include "WindowCheck.h"
#include "board/Board.h"
#include "flow/Flow.h"
#include "window/Jeu.h"

namespace {

const char *const Comic = "Comic Sans MS";

// Where the style draws a one-line text in `area`, as ink: true when every
// pixel of it lies inside the widget, that is when nothing is clipped.
bool InkInside(const QWidget *widget, const QString &text, const QRect &area, int alignment)
{
    const QFontMetrics metrics(widget->font());
    const QRect line = widget->style()->itemTextRect(metrics, area, alignment, true, text);
    const QRect ink = metrics.tightBoundingRect(text).translated(line.left(), line.top() + metrics.ascent());
    return widget->rect().contains(ink);
}

}  // namespace

class TestLayout : public QObject {
    Q_OBJECT

    Tfm *window = nullptr;

    template <class T = QWidget>
    T *Get(const char *name)
    {
        return window->findChild<T *>(name);
    }

private slots:
    void init()
    {
        window = FreshWindow();
        QVERIFY(window);
    }

    void cleanup()
    {
        const QStringList left = CloseWindow(window);
        window = nullptr;
        QVERIFY2(left.isEmpty(), qPrintable(left.join(", ")));
    }

    void controlsAsDesigned_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("shown");

        auto row = [](const char *name, const char *className, QRect geometry, const QString &text,
                      const QString &toolTip, const char *family, int pixelSize, bool shown) {
            QTest::newRow(name) << className << geometry << text << toolTip << family << pixelSize << shown;
        };
        row("Button1", "QPushButton", {40, 24, 137, 25}, "Nouvelle question",
            "Cliquez ici pour commencer. N'oubliez pas de sélectionner le type de questions (voir à droite)", Comic, 16,
            true);
        row("RadioButton1", "QRadioButton", {272, 24, 337, 17}, "Uniquement des questions sur les chiffres",
            "Questions ne portant pas sur les opérations", Comic, 16, true);
        row("RadioButton2", "QRadioButton", {272, 48, 209, 17}, "Questions diverses",
            "Toutes sortes de questions sur notre numération décimale, y compris des opérations", Comic, 16, true);
        row("RadioGroup1", "QGroupBox", {528, 96, 113, 185}, "", "Cliquez sur le nom qui vous semble correct", Comic,
            16, false);
        row("Label1", "QLabel", {48, 104, 5, 23}, "", "", Comic, 16, true);
        row("Button6", "QPushButton", {40, 144, 137, 25}, "Ajouter des zéros",
            "Cliquez ici pour ajouter des zéros à gauche", Comic, 16, false);
        row("Button7", "QPushButton", {296, 144, 137, 25}, "Ajouter des zéros",
            "Cliquez ici pour ajouter des zéros à droite", Comic, 16, false);
        row("Label11", "QLabel", {48, 184, 5, 23}, "", "", Comic, 16, true);
        for (int i = 1; i <= 10; ++i)
            row(qPrintable(QStringLiteral("Edit%1").arg(i)), "QLineEdit", {40 + 40 * (i - 1), 216, 30, 33}, "", "",
                Comic, 21, false);
        const int slotLeft[] = {68, 109, 148, 188, 228, 268, 308, 348, 388};
        for (int k = 1; k <= 9; ++k)
            row(qPrintable(QStringLiteral("Label%1").arg(k + 1)), "QLabel",
                {slotLeft[k - 1], 216, 15, k == 1 ? 40 : 41}, "", "", "Snap ITC", 37, true);
        row("Button2", "QPushButton", {40, 280, 137, 25}, "Contrôler", "Cliquez ici pour faire vérifier votre réponse",
            Comic, 16, false);
        row("Button5", "QPushButton", {192, 280, 137, 25}, "Rétablir",
            "Cliquez ici pour retrouver la consigne de départ", Comic, 16, false);
        row("Button4", "QPushButton", {344, 280, 137, 25}, "Aide technique",
            "Cliquez ici si vous ne voyez pas comment donner votre réponse", Comic, 16, true);
        row("help", "QFrame", {32, 320, 465, 129}, "", "", Comic, 13, false);
        row("Button3", "QPushButton", {520, 424, 137, 25}, "Quitter", "", Comic, 16, true);
    }

    void controlsAsDesigned()
    {
        QFETCH(QString, className);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(QString, toolTip);
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        QFETCH(bool, shown);

        const QWidget *control = window->findChild<QWidget *>(QTest::currentDataTag());
        QVERIFY(control);
        QCOMPARE(QString(control->metaObject()->className()), className);
        QCOMPARE(control->parentWidget(), window);
        QCOMPARE(control->geometry(), geometry);
        QString shownText = control->property("text").toString();
        if (auto *group = qobject_cast<const QGroupBox *>(control))
            shownText = group->title();
        QCOMPARE(shownText, text);
        QCOMPARE(control->toolTip(), toolTip);
        QCOMPARE(control->font().family(), family);
        QCOMPARE(control->font().pixelSize(), pixelSize);
        QCOMPARE(control->isVisibleTo(window), shown);
    }

    void boardControls()
    {
        for (int i = 1; i <= 10; ++i) {
            const QLineEdit *cell = Cell(window, i);
            QVERIFY(cell->isReadOnly());
            QVERIFY2(!(cell->focusPolicy() & Qt::TabFocus), qPrintable(cell->objectName()));
            QCOMPARE(cell->cursor().shape(), Qt::ArrowCursor);
            QCOMPARE(cell->minimumSize(), QSize(30, 33));
            QCOMPARE(cell->maximumSize(), QSize(30, 33));
        }
        for (int k = 1; k <= 9; ++k) {
            const QLabel *slot = Slot(window, k);
            QCOMPARE(slot->cursor().shape(), Qt::ArrowCursor);
            QCOMPARE(slot->alignment(), Qt::AlignCenter);
            QVERIFY(slot->font().bold());
        }
        // The help text: inside the panel, wrapping.
        const auto *aide = Get<QLabel>("aide");
        QCOMPARE(aide->parentWidget(), Get("help"));
        QCOMPARE(aide->geometry(), QRect(8, 8, 449, 113));
        QVERIFY(aide->wordWrap());
        QCOMPARE(aide->font().family(), QString(Comic));
        QCOMPARE(aide->font().pixelSize(), 13);
        QCOMPARE(Get("help")->focusPolicy(), Qt::NoFocus);
    }

    void windowItself()
    {
        QCOMPARE(window->objectName(), QString("fm"));
        QCOMPARE(window->windowTitle(), QString("Virgulon"));
        QCOMPARE(window->size(), QSize(685, 479));
        QCOMPARE(window->font().family(), QString("MS Sans Serif"));
        QCOMPARE(window->font().pixelSize(), 11);
        QCOMPARE(window->backgroundRole(), QPalette::Window);
        QCOMPARE(window->palette().color(QPalette::Window), window->palette().color(QPalette::Button));
        // At its designed place when the screen has room for it; otherwise as
        // far up and left as the screen goes, so the pupil sees it whole from its top.
        const QRect screen = window->screen()->availableGeometry();
        if (screen.width() >= 1024 && screen.height() >= 768)
            QCOMPARE(window->pos(), QPoint(198, 118));
        else
            QCOMPARE(window->pos(), screen.topLeft());
    }

    void placeNames()
    {
        const auto *group = Get<QGroupBox>("RadioGroup1");
        QVERIFY(group->title().isEmpty());
        QStringList items;
        for (const QRadioButton *item : group->findChildren<QRadioButton *>())
            items << item->text();
        QCOMPARE(items,
                 QStringList({"centaines", "centièmes", "dixièmes", "dizaines", "millièmes", "milliers", "unités"}));
    }

    // The window's fonts look for no fallback face: each character of every
    // text it can show must be in the face that draws it, or it would show as
    // a blank box. Its texts, a help text for each kind, 300 questions of
    // either mode, and the message boxes' texts.
    void everyTextInItsFace()
    {
        QStringList missing;
        auto check = [&missing](const QFont &font, const QString &text, const QString &where) {
            const QFontMetrics metrics(font);
            for (const QChar c : text)
                if (c != QLatin1Char('\n') && !metrics.inFont(c))
                    missing << QStringLiteral("%1: U+%2 in \"%3\"")
                                   .arg(where)
                                   .arg(c.unicode(), 4, 16, QLatin1Char('0'))
                                   .arg(text);
        };
        auto checkWindow = [&]() {
            for (const QWidget *widget : window->findChildren<QWidget *>()) {
                check(widget->font(), widget->property("text").toString(), widget->objectName());
                check(QToolTip::font(), widget->toolTip(), widget->objectName() + QStringLiteral("'s tooltip"));
            }
        };
        checkWindow();
        const QFont help = Get("aide")->font();
        check(help, QString::fromStdString(flow::HelpText(board::QuestionKind::None)), "aide");
        for (board::QuestionKind kind : board::QuestionKinds)
            check(help, QString::fromStdString(flow::HelpText(kind)), "aide");
        board::SeedRandom(2025);
        for (int question = 0; question < 300; ++question) {
            Click(Get(question % 2 == 0 ? "RadioButton1" : "RadioButton2"));
            Click(Get("Button1"));
            checkWindow();
            flow::EndQuestion();
        }
        const QFont box = QApplication::font("QMessageBox");
        for (const QString &text : {BravoBox, SecondChanceBox, AnswerShownBox, QStringLiteral("OK")})
            check(box, text, "message box");
        for (const QRadioButton *place : Get("RadioGroup1")->findChildren<QRadioButton *>())
            check(box, QString::fromStdString(testing_support::NameAnswer(7, place->text().toStdString())),
                  "message box");
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
    }

    void exclusivePairs()
    {
        const auto *mode = Get<QRadioButton>("RadioButton1")->group();
        QVERIFY(mode && mode->exclusive());
        QCOMPARE(mode->buttons().size(), 2);
        QVERIFY(mode->buttons().contains(Get<QRadioButton>("RadioButton2")));
        const auto *places = Get<QRadioButton>("RadioGroup1Item0")->group();
        QVERIFY(places && places->exclusive() && places != mode);
        QCOMPARE(places->buttons().size(), 7);
    }

    // Designed order, whatever is hidden: Button1, the board (cells and slots
    // together, one stop, where the cells stand in the designed order), Button2,
    // the modes, Button3, the place names, Button4 to Button7, the panel.
    void keyboardOrder()
    {
        QStringList wanted = {"Button1", "board"};
        wanted << "Button2"
               << "RadioButton1"
               << "RadioButton2"
               << "Button3";
        for (int item = 0; item < 7; ++item)
            wanted << QStringLiteral("RadioGroup1Item%1").arg(item);
        wanted << "Button4"
               << "Button5"
               << "Button6"
               << "Button7";

        QStringList chain;
        QWidget *widget = Get("Button1");
        do {
            if (wanted.contains(widget->objectName()))
                chain << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget != Get("Button1"));
        QCOMPARE(chain, wanted);

        // With real Tab presses at start, only the shown controls that take focus.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        Get("Button1")->setFocus(Qt::TabFocusReason);
        QStringList visited;
        for (int press = 0; press < 4; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, QStringList({"RadioButton1", "Button3", "Button4", "Button1"}));
    }

    void startState()
    {
        QCOMPARE(board::Question.Kind, board::QuestionKind::None);
        QCOMPARE(ShownBoard(window), ". . . . . . . . . .");
        for (int k = 1; k <= 9; ++k)
            QCOMPARE(Slot(window, k)->text(), QString());
        QCOMPARE(Get<QLabel>("Label1")->text(), QString());
        QCOMPARE(Get<QLabel>("Label11")->text(), QString());
        QVERIFY(Get<QRadioButton>("RadioButton1")->isChecked());
        QVERIFY(!Get<QRadioButton>("RadioButton2")->isChecked());
        QStringList shownButtons;
        for (const QPushButton *button : window->findChildren<QPushButton *>())
            if (button->isVisibleTo(window))
                shownButtons << button->objectName();
        shownButtons.sort();
        QCOMPARE(shownButtons, QStringList({"Button1", "Button3", "Button4"}));
        QVERIFY2(Mismatches(window).isEmpty(), qPrintable(Mismatches(window)));
    }

    // Free faces stand in for the ones the layout asks for, which are rarely installed.
    void facesStandIn()
    {
        const QStringList substituted = {"Button1", "RadioButton1", "RadioGroup1Item0", "Label1", "Edit1", "aide"};
        for (const QString &name : substituted)
            QCOMPARE(QFontInfo(window->findChild<QWidget *>(name)->font()).family(), QString("Comic Neue"));
        const QFontInfo comma(Slot(window, 1)->font());
        QCOMPARE(comma.family(), QString("Comic Neue"));
        QVERIFY(comma.bold());
        QCOMPARE(QFontInfo(window->font()).family(), QString("DejaVu Sans"));
    }

    void textsFit()
    {
        for (QPushButton *button : window->findChildren<QPushButton *>()) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect area = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            QVERIFY2(InkInside(button, button->text(), area, Qt::AlignCenter), qPrintable(button->objectName()));
        }
        for (QRadioButton *radio : window->findChildren<QRadioButton *>()) {
            QStyleOptionButton option;
            option.initFrom(radio);
            option.text = radio->text();
            const QRect area = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
            QVERIFY2(InkInside(radio, radio->text(), area, Qt::AlignLeft | Qt::AlignVCenter),
                     qPrintable(radio->objectName()));
            QVERIFY2(radio->geometry().right() < radio->parentWidget()->width(), qPrintable(radio->objectName()));
        }
        for (int k = 1; k <= 9; ++k)
            QVERIFY(InkInside(Slot(window, k), ",", Slot(window, k)->rect(), Qt::AlignCenter));
        // A cell shows " d" inside its frame and text margins.
        const QLineEdit *cell = Cell(window, 1);
        const QFontMetrics digits(cell->font());
        const int frame = cell->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, cell);
        for (int digit = 0; digit <= 9; ++digit)
            QVERIFY(digits.horizontalAdvance(QStringLiteral(" %1").arg(digit)) <= cell->width() - 2 * frame - 4);
        QVERIFY(digits.height() <= cell->height() - 2 * frame);
        // Every help text within the panel's label.
        const QLabel *aide = Get<QLabel>("aide");
        std::vector<board::QuestionKind> kinds{board::QuestionKind::None};
        kinds.insert(kinds.end(), board::QuestionKinds.begin(), board::QuestionKinds.end());
        for (board::QuestionKind kind : kinds) {
            const QString text = QString::fromStdString(flow::HelpText(kind));
            const QRect used =
                QFontMetrics(aide->font()).boundingRect(aide->contentsRect(), Qt::TextWordWrap | Qt::AlignTop, text);
            QVERIFY2(used.height() <= aide->height(), qPrintable(text));
        }
    }

    // Played through the window, each prompt sizes Label1 to itself and stays
    // within the window; a kind 2 prompt ends before the place names begin.
    void promptsFit()
    {
        const QLabel *label = Get<QLabel>("Label1");
        const int namesLeft = Get("RadioGroup1")->x();
        board::SeedRandom(2024);
        for (int question = 0; question < 300; ++question) {
            Click(Get(question % 2 == 0 ? "RadioButton1" : "RadioButton2"));
            QVERIFY(Get("Button1")->isVisible());
            Click(Get("Button1"));
            const QString prompt = label->text();
            QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(prompt) <= label->width(), qPrintable(prompt));
            QVERIFY2(label->geometry().right() < window->width(), qPrintable(prompt));
            if (board::Question.Kind == board::QuestionKind::Name)
                QVERIFY2(label->geometry().right() < namesLeft, qPrintable(prompt));
            flow::EndQuestion();
        }
    }

    void label2StretchesWithTheWindow()
    {
        const QRect slot3 = Slot(window, 2)->geometry();
        const QRect quit = Get("Button3")->geometry();
        window->resize(685, 600);
        QTRY_COMPARE(Slot(window, 1)->geometry(), QRect(68, 216, 15, 161));
        QCOMPARE(Slot(window, 2)->geometry(), slot3);
        QCOMPARE(Get("Button3")->geometry(), quit);
        window->resize(685, 479);
        QTRY_COMPARE(Slot(window, 1)->geometry(), QRect(68, 216, 15, 40));
    }

    // The window grows at will, but the pupil cannot make it smaller than its
    // design, where the place names, the help and "Quitter" would be cut off.
    void neverSmallerThanDesigned()
    {
        QCOMPARE(window->windowHandle()->minimumSize(), QSize(685, 479));
        const QRect quit = Get("Button3")->geometry();
        for (const QSize asked : {QSize(300, 200), QSize(684, 700), QSize(900, 478), QSize(900, 700)}) {
            window->resize(asked);
            QTRY_COMPARE(window->size(), asked.expandedTo(QSize(685, 479)));
            QCOMPARE(Get("Button3")->geometry(), quit);
        }
    }

    // The window's own picture: 32 x 32, sixteen colours at most, bright and
    // mixed; the application's is the same with a green 6 on black in its middle.
    void icons()
    {
        const QImage own = window->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage application =
            QApplication::windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(own.size(), QSize(32, 32));
        QCOMPARE(application.size(), QSize(32, 32));
        QSet<QRgb> colours;
        int bright = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QColor colour = own.pixelColor(x, y);
                colours << colour.rgb();
                bright += colour.value() == 255 && colour.saturation() == 255;
            }
        QVERIFY(colours.size() <= 16);
        QVERIFY(colours.size() >= 5);
        QVERIFY(bright > 32 * 32 / 2);

        int differing = 0, green = 0, black = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                if (own.pixel(x, y) == application.pixel(x, y))
                    continue;
                ++differing;
                QVERIFY2(x >= 8 && x < 24 && y >= 8 && y < 24, "the pictures differ outside the middle");
                green += application.pixel(x, y) == qRgb(0, 255, 0);
                black += application.pixel(x, y) == qRgb(0, 0, 0);
            }
        QVERIFY(differing > 0);
        QVERIFY(green >= 20);
        QVERIFY(black > green);
    }
};

QTEST_MAIN(TestLayout)
#include "LayoutTest.moc"
