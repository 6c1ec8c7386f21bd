#pragma once

// The behaviour of the mouse calculator as a plain state machine. The window keeps
// one of these for the whole run, feeds it the captions of the keys pressed and
// shows its Readout; everything the calculator does happens here.

#include <QString>

#include <cstdint>
#include <variant>

namespace calculator {

// Key captions as the window shows them.
inline const QString KeyDivide = QStringLiteral("÷");
inline const QString KeyPlus = QStringLiteral("＋");
inline const QString KeyTimes = QStringLiteral("×");
inline const QString KeyMinus = QStringLiteral("－");   // the full-width minus sign
inline const QString KeyEquals = QStringLiteral("＝");
inline const QString KeyPercent = QStringLiteral("％");

// Kinds of the last key. Only Nums and Neg are ever tested; the rest mean that
// no number is being typed.
inline const QString KindNone = QStringLiteral("NONE");
inline const QString KindNums = QStringLiteral("NUMS");
inline const QString KindNeg = QStringLiteral("NEG");
inline const QString KindOps = QStringLiteral("OPS");
inline const QString KindPercent = QStringLiteral("Ops");
inline const QString KindCe = QStringLiteral("CE");

// The division-by-zero box.
inline const QString DivideByZeroText = QStringLiteral("ｾﾞﾛでは除算できません。");
inline const QString DivideByZeroTitle = QStringLiteral("電卓");
// The calculator's error boxes carry its own half-width form of the program title.
inline const QString ErrorTitle = QStringLiteral("orvikﾐﾙﾈ");

// Texts of the run-time errors a computation can raise.
inline const QString TypeMismatchText = QStringLiteral("型が一致しません。");
inline const QString OverflowText = QStringLiteral("オーバーフローしました。");

// An operand: no value yet (reads as 0), a readout text, or a number.
using Operand = std::variant<std::monostate, QString, double>;

// ---- Numbers and readout texts --------------------------------------------------
enum class Reading { Ok, TypeMismatch, Overflow };

// Reads a readout text as a double: an optional "-", digits with at most one
// decimal sign (either side may be empty, not both) and an optional exponent
// ("E+15"). Anything else, the full-width minus included, is a type mismatch;
// a number beyond the range of double precision is an overflow.
Reading readNumber(const QString& text, const QString& decimalSign, double& out);

// Writes a number in the general number form: at most 15 significant digits, no
// decimal sign for whole numbers, "-" for negatives. The fixed form is used while
// the number has at most 15 whole digits and is not below 1E-15 in magnitude
// (every result rounded to 15 decimals fits it); beyond that the exponent form
// "1E+15", "1.5E-17".
QString formatGeneral(double value, const QString& decimalSign);

// ---- The state machine ------------------------------------------------------------
struct CalculatorState {
    explicit CalculatorState(QString decimalSign = QStringLiteral("."));

    // The decimal sign of the locale; also the caption of the Decimal key.
    QString DecimalSign;

    QString Readout;
    bool HasDecimalPoint = false;
    std::int16_t OperandCount = 0;
    QString LastKeyKind = KindNone;
    QString PendingOperator = QStringLiteral(" ");
    Operand FirstOperand;    // untouched by Form_Load: lives for the whole run
    Operand SecondOperand;   // likewise
    QString ReadoutAtKey;    // likewise

    // The start text "0.": zero and the decimal sign.
    QString zeroText() const { return QStringLiteral("0") + DecimalSign; }

    // Resets the key state and the readout; the operands keep their values.
    void Form_Load();
    void Number_Click(const QString& digit);
    void Decimal_Click();
    // Shows the error box and changes nothing when the readout does not read as a
    // number (a waiting minus sign, a typed number beyond double range).
    void Percent_Click();
    // Errors are caught: the box shows their text and the rest of the key is skipped.
    void Operator_Click(const QString& key);
    void CancelEntry_Click();
    void Cancel_Click();

private:
    double operandValue(const Operand& operand) const;   // throws the error text
};

}  // namespace calculator
