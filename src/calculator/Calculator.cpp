/*
 * Builds the calculator window and turns each key press into a call on the shared state from
 * runState(), after which the readout text is copied back to the label. The window does no
 * arithmetic of its own, so the state outlives it; Form_Load() resets the entry and operand count
 * whenever a window is built or C is pressed. showCalculator() keeps to one window, tracked by
 * openWindow() until closeEvent() clears it. Key captions are input to the state, not just
 * decoration.
 */
#include "calculator/Calculator.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>

namespace calculator {

using namespace platform::ui;

namespace {

// The QPointer turns null by itself if the window is destroyed without passing through
// closeEvent().
QPointer<Calculator>& openWindow()
{
    static QPointer<Calculator> window;
    return window;
}

}  // namespace

// Built on the first call, so the decimal sign is that of the default locale at that moment and
// stays the same for the run.
CalculatorState& runState()
{
    static CalculatorState state(QLocale().decimalPoint());
    return state;
}

// CustomizeWindowHint drops the default title bar set, so each wanted part is named; the maximize
// button is absent because its hint is left out.
Calculator::Calculator(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Calculator"));
    setWindowTitle(QStringLiteral("マウス電卓"));
    setAttribute(Qt::WA_DeleteOnClose);

    const QFont keyFont = jpFont(QStringLiteral("ＭＳ ゴシック"), 12, true);
    // An index of -1 marks a key outside the arrays: it keeps its bare name and gets no index
    // property. Positions and sizes are in twips.
    auto makeKey = [&](const QString& name, int index, const QString& caption, int left, int top,
                       int width = 480, int height = 480) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(index < 0 ? name : QStringLiteral("%1_%2").arg(name).arg(index));
        if (index >= 0)
            b->setProperty("index", index);
        b->setFont(keyFont);
        b->setFocusPolicy(Qt::NoFocus);
        placeTw(b, left, top, width, height);
        return b;
    };

    struct Place { int left, top; };
    static constexpr Place numberPlaces[10] = {
        {120, 2400}, {120, 1800}, {720, 1800}, {1320, 1800}, {120, 1200},
        {720, 1200}, {1320, 1200}, {120, 600}, {720, 600}, {1320, 600},
    };
    for (int i = 0; i < 10; ++i) {
        // The 0 key spans two columns: 480 + a gap of 120 + 480 = 1080.
        const int width = i == 0 ? 1080 : 480;
        Number.append(makeKey(QStringLiteral("Number"), i, QString::number(i), numberPlaces[i].left,
                              numberPlaces[i].top, width));
        connect(Number[i], &QPushButton::clicked, this, [this, i] { Number_Click(i); });
    }

    const QString operatorCaptions[5] = {KeyDivide, KeyPlus, KeyTimes, KeyMinus, KeyEquals};
    static constexpr Place operatorPlaces[5] = {{2640, 1800}, {2040, 1200}, {2040, 1800}, {2640, 1200}, {2040, 2400}};
    // Captions, places and indexes share one order; the caption is what Operator_Click() hands to
    // the state.
    for (int i = 0; i < 5; ++i) {
        Operator.append(makeKey(QStringLiteral("Operator"), i, operatorCaptions[i], operatorPlaces[i].left,
                                operatorPlaces[i].top));
        connect(Operator[i], &QPushButton::clicked, this, [this, i] { Operator_Click(i); });
    }

    Decimal = makeKey(QStringLiteral("Decimal"), -1, QStringLiteral("．"), 1320, 2400);
    connect(Decimal, &QPushButton::clicked, this, &Calculator::Decimal_Click);
    Percent = makeKey(QStringLiteral("Percent"), -1, KeyPercent, 2640, 2400);
    connect(Percent, &QPushButton::clicked, this, &Calculator::Percent_Click);
    Cancel = makeKey(QStringLiteral("Cancel"), -1, QStringLiteral("C"), 2040, 600);
    connect(Cancel, &QPushButton::clicked, this, &Calculator::Cancel_Click);
    CancelEntry = makeKey(QStringLiteral("CancelEntry"), -1, QStringLiteral("CE"), 2640, 600);
    connect(CancelEntry, &QPushButton::clicked, this, &Calculator::CancelEntry_Click);
    Cmd1 = makeKey(QStringLiteral("Cmd1"), -1, QStringLiteral("閉じる"), 2040, 3000, 1095, 435);
    connect(Cmd1, &QPushButton::clicked, this, &Calculator::Cmd1_Click);

    Readout = new QLabel(this);
    Readout->setObjectName(QStringLiteral("Readout"));
    Readout->setFont(jpFont(QStringLiteral("ＭＳ ゴシック"), 14.25, true));
    Readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Readout->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Readout->setLineWidth(1);
    Readout->setAutoFillBackground(true);
    QPalette pal = Readout->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 0));
    pal.setColor(QPalette::WindowText, QColor(0, 0, 0));
    Readout->setPalette(pal);
    placeTw(Readout, 120, 105, 3000, 375);

    // Comes last because it writes to Readout and Decimal.
    Form_Load();
}

void Calculator::showReadout()
{
    Readout->setText(runState().Readout);
}

void Calculator::Form_Load()
{
    CalculatorState& s = runState();
    s.Form_Load();
    showReadout();
    Decimal->setText(s.DecimalSign);
    // Not resizable: the size is fixed again after every placement.
    setMinimumSize(0, 0);
    // When C is pressed, setFixedSize() of the earlier load still limits both sizes; unless they
    // are lifted, the resize is clamped.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resizeOuterTw(this, 3390, 3990);
    setFixedSize(size());
    placeOnScreen(this, 0.9, 0.25);
}

void Calculator::Number_Click(int index)
{
    // The digit comes from the caption, which must stay ASCII for readNumber() to accept it.
    runState().Number_Click(Number[index]->text());
    showReadout();
}

void Calculator::Decimal_Click()
{
    runState().Decimal_Click();
    showReadout();
}

void Calculator::Operator_Click(int index)
{
    runState().Operator_Click(Operator[index]->text());
    showReadout();
}

void Calculator::Percent_Click()
{
    runState().Percent_Click();
    showReadout();
}

void Calculator::Cancel_Click()
{
    runState().Cancel_Click();
    Form_Load();   // also puts the window back at its load size and place
}

void Calculator::CancelEntry_Click()
{
    runState().CancelEntry_Click();
    showReadout();
}

void Calculator::Cmd1_Click()
{
    close();
}

// WA_DeleteOnClose deletes the window only later, so openWindow() is cleared here; otherwise
// showCalculator() could pick up a window about to be destroyed.
void Calculator::closeEvent(QCloseEvent* event)
{
    // Closed is unloaded: the next showing builds and loads a new window.
    if (openWindow() == this)
        openWindow() = nullptr;
    event->accept();
}

void showCalculator()
{
    Calculator* w = openWindow();
    if (!w) {
        w = new Calculator;
        openWindow() = w;
        w->show();
        return;
    }
    // show() alone would leave a minimized window minimized.
    if (w->isMinimized())
        w->showNormal();
    w->show();
    w->raise();
    w->activateWindow();
}

}  // namespace calculator
