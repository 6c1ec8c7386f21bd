/*
 * Runs the calculator as a state machine over key presses: digits and the decimal key edit Readout
 * as text, and an operator key counts a finished entry as an operand. With one operand the text is
 * stored; with two, the operator pressed before is applied and the result becomes the first
 * operand. LastKeyKind decides whether a digit continues or restarts the entry. Text becomes a
 * number through readNumber() and a number becomes text through formatGeneral(), both using the
 * same decimal sign.
 */
#include "calculator/CalculatorState.h"

#include "common/ModCommon.h"
#include "platform/ui/MessageBox.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <limits>

namespace calculator {
namespace {

// A run-time error of a computation, carrying the text its box shows.
struct RunTimeError {
    QString text;
};

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Stops at 32767 instead of wrapping to a negative count.
void countUp(std::int16_t& count)
{
    if (count < std::numeric_limits<std::int16_t>::max())
        ++count;
}

// NaN is caught too and reported as overflow, like infinity.
double checked(double value)
{
    if (!std::isfinite(value))
        throw RunTimeError{OverflowText};
    return value;
}

}  // namespace

// The whole text must fit the form: optional minus, digits with an optional decimal sign, optional
// exponent. out is written only on Ok.
Reading readNumber(const QString& text, const QString& decimalSign, double& out)
{
    // Checked by hand so that only the readout's own forms are taken, then
    // converted in the C locale.
    QString plain;
    int i = 0;
    const int n = text.size();
    if (i < n && text[i] == QLatin1Char('-'))
        plain += text[i++];
    int digits = 0;
    while (i < n && isDigit(text[i])) {
        plain += text[i++];
        ++digits;
    }
    if (!decimalSign.isEmpty() && text.mid(i, decimalSign.size()) == decimalSign) {
        plain += QLatin1Char('.');
        i += decimalSign.size();
        while (i < n && isDigit(text[i])) {
            plain += text[i++];
            ++digits;
        }
    }
    // The count covers both sides of the sign, so with "." as the sign "5." and ".5" pass while
    // "-" and "." do not.
    if (digits == 0)
        return Reading::TypeMismatch;
    if (i < n && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e'))) {
        plain += QLatin1Char('e');
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            plain += text[i++];
        int expDigits = 0;
        while (i < n && isDigit(text[i])) {
            plain += text[i++];
            ++expDigits;
        }
        if (expDigits == 0)
            return Reading::TypeMismatch;
    }
    if (i != n)
        return Reading::TypeMismatch;
    const double v = QLocale::c().toDouble(plain);
    if (std::isinf(v))
        return Reading::Overflow;
    out = v;   // a number below the smallest double reads as 0
    return Reading::Ok;
}

QString formatGeneral(double value, const QString& decimalSign)
{
    if (value == 0 || std::isnan(value))
        return QStringLiteral("0");
    if (std::isinf(value))
        return QLocale::c().toString(value);   // never a result: those are checked

    // Fifteen significant digits and the decimal exponent of the rounded number.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    const QString s = QString::fromLatin1(buf);
    const int ePos = s.indexOf(QLatin1Char('e'));
    QString digits = s.left(ePos).remove(QLatin1Char('.'));
    const int exponent = s.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    QString text = value < 0 ? QStringLiteral("-") : QString();
    // Exponents -15 to 14 are written out in full; beyond them 1.5e15 becomes "1.5E+15" and 1e-16
    // becomes "1E-16", a form readNumber() takes.
    if (exponent >= 15 || exponent < -15) {
        text += digits.left(1);
        if (digits.size() > 1)
            text += decimalSign + digits.mid(1);
        text += QLatin1Char('E');
        text += exponent < 0 ? QLatin1Char('-') : QLatin1Char('+');
        text += QString::number(std::abs(exponent)).rightJustified(2, QLatin1Char('0'));
        return text;
    }
    QString whole, fraction;
    if (exponent >= 0) {
        // 1234.5 has digits 12345 and exponent 3, giving 1234 and 5; 1200 has digits 12 and is
        // padded to four places.
        whole = digits.left(exponent + 1).leftJustified(exponent + 1, QLatin1Char('0'));
        fraction = digits.mid(exponent + 1);
    } else {
        whole = QStringLiteral("0");
        // 0.00012 has exponent -4: three zeros, then 12.
        fraction = QString(-exponent - 1, QLatin1Char('0')) + digits;
    }
    text += whole;
    if (!fraction.isEmpty())
        text += decimalSign + fraction;
    return text;
}

CalculatorState::CalculatorState(QString decimalSign)
    : DecimalSign(std::move(decimalSign))
{
    Readout = zeroText();
}

double CalculatorState::operandValue(const Operand& operand) const
{
    if (const double* d = std::get_if<double>(&operand))
        return *d;
    if (const QString* s = std::get_if<QString>(&operand)) {
        double v = 0;
        switch (readNumber(*s, DecimalSign, v)) {
        case Reading::Ok:
            return v;
        case Reading::TypeMismatch:
            throw RunTimeError{TypeMismatchText};
        case Reading::Overflow:
            throw RunTimeError{OverflowText};
        }
    }
    return 0;   // no value yet
}

// The operands are left alone here; Cancel_Click() is what zeroes them.
void CalculatorState::Form_Load()
{
    HasDecimalPoint = false;
    OperandCount = 0;
    LastKeyKind = KindNone;
    PendingOperator = QStringLiteral(" ");
    Readout = zeroText();
}

void CalculatorState::Number_Click(const QString& digit)
{
    // A new entry begins as the bare decimal sign, so 5 gives "5." and a following 2 gives "52.".
    if (LastKeyKind != KindNums) {
        Readout = DecimalSign;
        HasDecimalPoint = false;
    }
    if (HasDecimalPoint) {
        Readout += digit;
    } else {
        // The digits of the whole part go in before the trailing decimal sign.
        const int at = Readout.indexOf(DecimalSign);
        Readout = (at < 0 ? Readout : Readout.left(at)) + digit + DecimalSign;
    }
    // Added once, with the first digit, since LastKeyKind then becomes KindNums. This is the ASCII
    // minus that readNumber() expects.
    if (LastKeyKind == KindNeg)
        Readout = QStringLiteral("-") + Readout;
    LastKeyKind = KindNums;
}

void CalculatorState::Decimal_Click()
{
    if (LastKeyKind == KindNeg)
        Readout = QStringLiteral("-") + zeroText();
    else if (LastKeyKind != KindNums)
        Readout = zeroText();
    HasDecimalPoint = true;
    LastKeyKind = KindNums;
}

// The pending operator is replaced: 200 × 10 % makes the readout 0.1 and the count 2, and a
// following ＝ multiplies to show 20. An unreadable readout leaves the state as it was.
void CalculatorState::Percent_Click()
{
    double v = 0;
    switch (readNumber(Readout, DecimalSign, v)) {
    case Reading::Ok:
        break;
    case Reading::TypeMismatch:
        platform::ui::msgBox(TypeMismatchText, platform::ui::MsgStyle::OkPlain, ErrorTitle);
        return;
    case Reading::Overflow:
        platform::ui::msgBox(OverflowText, platform::ui::MsgStyle::OkPlain, ErrorTitle);
        return;
    }
    Readout = formatGeneral(v / 100, DecimalSign);
    LastKeyKind = KindPercent;
    PendingOperator = KeyPercent;
    countUp(OperandCount);
}

// In 5 ＋ 3 ＝ the ＋ raises the count to 1 and stores "5."; the ＝ raises it to 2, shows 8 and sets
// it back to 1. An operator pressed right after another adds no operand, because only KindNums
// counts.
void CalculatorState::Operator_Click(const QString& key)
{
    try {
        ReadoutAtKey = Readout;
        if (LastKeyKind == KindNums)
            countUp(OperandCount);
        switch (OperandCount) {
        case 0:
            if (key == KeyMinus && LastKeyKind != KindNeg) {
                Readout = KeyMinus + Readout;
                LastKeyKind = KindNeg;
            }
            break;
        case 1:
            // Stored before a minus can replace the readout. In 5 × － 3 ＝ the × stays pending,
            // giving -15; in 5 ＋ 3 ＝ － 2 ＝ the minus after ＝ subtracts, giving 6.
            FirstOperand = Readout;
            // A minus right after an operator (but ＝) starts a negative operand.
            if (key == KeyMinus && LastKeyKind != KindNums && PendingOperator != KeyEquals) {
                Readout = KeyMinus;
                LastKeyKind = KindNeg;
            }
            break;
        case 2: {
            SecondOperand = ReadoutAtKey;
            const double first = operandValue(FirstOperand);
            const double second = operandValue(SecondOperand);
            if (PendingOperator == KeyPlus) {
                FirstOperand = checked(first + second);
            } else if (PendingOperator == KeyMinus) {
                FirstOperand = checked(first - second);
            } else if (PendingOperator == KeyTimes || PendingOperator == KeyPercent) {
                FirstOperand = checked(first * second);
            } else if (PendingOperator == KeyDivide) {
                // On a zero divisor the first operand is kept and shown again, and the key pressed
                // still becomes the pending operator.
                if (second == 0)
                    platform::ui::msgBox(DivideByZeroText, platform::ui::MsgStyle::OkExclamation,
                                         DivideByZeroTitle);
                else
                    FirstOperand = checked(first / second);
            } else if (PendingOperator == KeyEquals) {
                // A number typed after ＝ starts a new calculation, so the old result is dropped.
                FirstOperand = second;
            }
            // The running value stays unrounded; only the readout is rounded.
            Readout = formatGeneral(checked(ModCommon::RoundHalfUp(operandValue(FirstOperand), 15)),
                                    DecimalSign);
            OperandCount = 1;
            break;
        }
        default:
            break;   // a third operand was counted: nothing is computed until C
        }
        if (LastKeyKind != KindNeg) {
            LastKeyKind = KindOps;
            PendingOperator = key;
        }
    } catch (const RunTimeError& e) {
        // A throw skips the rest of case 2 and the update after the switch, so the count stays 2
        // and LastKeyKind and PendingOperator keep their values.
        platform::ui::msgBox(e.text, platform::ui::MsgStyle::OkPlain, ErrorTitle);
    }
}

// Count and pending operator survive, so 5 ＋ 3 CE 4 ＝ gives 9; KindCe makes the 4 start a fresh
// entry.
void CalculatorState::CancelEntry_Click()
{
    Readout = zeroText();
    HasDecimalPoint = false;
    LastKeyKind = KindCe;
}

void CalculatorState::Cancel_Click()
{
    Readout = zeroText();
    FirstOperand = 0.0;
    SecondOperand = 0.0;
    Form_Load();
}

}  // namespace calculator
