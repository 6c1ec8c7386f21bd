#pragma once

// The mouse calculator: a small modeless window beside the drill screens. Its
// behaviour is the state machine of CalculatorState.h; the window shows its keys
// and readout and passes the captions of the keys pressed.
//
// Control arrays are QVectors addressed by index; each key's object name is the
// array name and its index ("Number_3", "Operator_4"), and it carries the index
// as its property "index" as well.

#include "calculator/CalculatorState.h"

#include <QVector>
#include <QWidget>

class QLabel;
class QPushButton;

namespace calculator {

class Calculator : public QWidget {
    Q_OBJECT
public:
    explicit Calculator(QWidget* parent = nullptr);

    // Controls, named as the system names them.
    QVector<QPushButton*> Number;     // index 0 to 9
    QVector<QPushButton*> Operator;   // 0 "÷", 1 "＋", 2 "×", 3 "－", 4 "＝"
    QPushButton* Decimal = nullptr;
    QPushButton* Percent = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* CancelEntry = nullptr;
    QPushButton* Cmd1 = nullptr;
    QLabel* Readout = nullptr;

    void Form_Load();
    void Number_Click(int index);
    void Decimal_Click();
    void Operator_Click(int index);
    void Percent_Click();
    void Cancel_Click();
    void CancelEntry_Click();
    void Cmd1_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showReadout();
};

// The calculator's state for the whole run: its operands outlive the window.
CalculatorState& runState();

// Shows the one calculator window modeless, or brings it forward with its state.
void showCalculator();

}  // namespace calculator
