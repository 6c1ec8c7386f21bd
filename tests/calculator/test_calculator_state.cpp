// The calculator's behaviour, key sequence by key sequence, on a state machine
// fresh as at the first opening in a run.

#include "calculator/CalculatorState.h"
#include "platform/ui/MessageBox.h"

#include "calculator/KeySequence.h"

#include <QtTest>

using namespace calculator;
using calctest::repeatKey;
namespace ui = platform::ui;

// Qt Test runs a slot once for each row that its _data slot of the same name adds, so a new case
// is a new row. A failed comparison ends that row only.
class TestCalculatorState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keySequences_data();
    void keySequences();
    void generalNumberForm_data();
    void generalNumberForm();
};

namespace {

// Sends one token to the handler the matching key would call. QFAIL returns from this function
// alone, so after an unknown token the row is marked failed while the caller goes on with the next
// token.
void press(CalculatorState& s, const QString& token)
{
    // These are the calculator's own constants, so a row's token must equal the constant character
    // for character; the full-width ＋ is a different character from an ASCII plus.
    static const QStringList operators = {KeyDivide, KeyPlus, KeyTimes, KeyMinus, KeyEquals};
    // The size test keeps token[0] off an empty string and makes numbers be spelt out: 12 has to
    // be written "1 2", because "12" matches no branch.
    if (token.size() == 1 && token[0].isDigit())
        s.Number_Click(token);
    else if (operators.contains(token))
        s.Operator_Click(token);
    else if (token == QStringLiteral("．"))
        s.Decimal_Click();
    else if (token == KeyPercent)
        s.Percent_Click();
    else if (token == QStringLiteral("C"))
        s.Cancel_Click();
    else if (token == QStringLiteral("CE"))
        s.CancelEntry_Click();
    else
        QFAIL(qPrintable(QStringLiteral("unknown key ") + token));
}

}  // namespace

// The columns are filled in the order they are declared and fetched by name in keySequences(), so
// a change to a name or to the order has to be made in both places.
void TestCalculatorState::keySequences_data()
{
    QTest::addColumn<QString>("sign");       // the locale's decimal sign
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("readout");    // at the end
    QTest::addColumn<QStringList>("boxes");  // texts of the boxes shown, in order

    const QString dot = QStringLiteral(".");
    const QStringList none;
    const QStringList divZero{DivideByZeroText};
    const QStringList mismatch{TypeMismatchText};
    const QStringList overflow{OverflowText};

    QTest::newRow("add") << dot << "5 ＋ 3 ＝" << "8" << none;
    QTest::newRow("second operator computes") << dot << "5 ＋ 3 ＋" << "8" << none;
    QTest::newRow("chain") << dot << "5 ＋ 3 ＋ 2 ＝" << "10" << none;
    // 5 × 3 / 100 = 0.15: the percent key replaces the waiting addition, and the ＝ after it leaves
    // the readout alone.
    QTest::newRow("percent turns sum into product") << dot << "5 ＋ 3 ％ ＝" << "0.15" << none;
    // With no second number typed, the 5 in the readout serves as both operands: 5 × 5 / 100 =
    // 0.25.
    QTest::newRow("percent of first operand") << dot << "5 ＋ ％ ＝" << "0.25" << none;
    QTest::newRow("percent alone") << dot << "2 0 0 ％" << "2" << none;
    QTest::newRow("one third") << dot << "1 ÷ 3 ＝" << "0.333333333333333" << none;
    QTest::newRow("decimals add exactly") << dot << "． 1 ＋ ． 2 ＝" << "0.3" << none;
    QTest::newRow("divide by zero") << dot << "7 ÷ 0 ＝" << "7" << divZero;
    // The refused division leaves 8 as the running value and the ＋ still takes effect, so the row
    // ends at 8 + 2 = 10 with a single box.
    QTest::newRow("divide by zero goes on") << dot << "8 ÷ 0 ＋ 2 ＝" << "10" << divZero;
    // A waiting minus is shown full-width; the first digit turns it into an ASCII minus. The two
    // checkpoints therefore differ in their sign character.
    QTest::newRow("minus before first number") << dot << "－ [－0.] 4 [-4.] × 2 ＝" << "-8" << none;
    QTest::newRow("minus after operator") << dot << "5 ＋ － [－] 3 ＝" << "2" << none;
    QTest::newRow("minus minus") << dot << "5 － － 3 ＝" << "8" << none;
    // After ＝ the minus is an operator, 5 - 2 = 3, and not the sign of a new number.
    QTest::newRow("minus after equals subtracts") << dot << "5 ＝ － 2 ＝" << "3" << none;
    QTest::newRow("number after result starts over") << dot << "5 ＋ 3 ＝ 2 ＋ 1 ＝" << "3" << none;
    QTest::newRow("second equals changes nothing") << dot << "5 ＋ 3 ＝ ＝" << "8" << none;
    QTest::newRow("clear entry") << dot << "5 ＋ 3 CE [0.] 4 ＝" << "9" << none;
    // A typed number keeps its trailing decimal sign in the readout, while a computed result such
    // as 8 has none. The expected texts rely on this difference.
    QTest::newRow("leading zero stays") << dot << "0 5" << "05." << none;
    QTest::newRow("second decimal key does nothing") << dot << "1 ． 5 ． 2" << "1.52" << none;
    QTest::newRow("stuck after two percents") << dot << "5 ＋ 3 ％ ％ ＝ 2 ＋ 1 ＝" << "1." << none;
    QTest::newRow("stuck after percent and number") << dot << "5 ＋ 3 ％ 4 ＝" << "4." << none;
    QTest::newRow("no first operand yet reads 0") << dot << "5 ％ 3 ＋" << "0" << none;

    // Beyond the table of sequences: rules that the sequences above do not reach.
    QTest::newRow("clear ends being stuck") << dot << "5 ＋ 3 ％ ％ ＝ C [0.] 2 ＋ 1 ＝" << "3" << none;
    // Were the running value 8 to survive C, the last product would be 8 × 3 = 24 instead of 0 ×
    // 3.
    QTest::newRow("clear zeroes both operands") << dot << "5 ＋ 3 ＝ C 5 ％ 3 ＋" << "0" << none;
    QTest::newRow("last decimal rounds half up") << dot << "2 ÷ 3 ＝" << "0.666666666666667" << none;
    // -1 / 65536 = -0.0000152587890625: the half goes up, toward zero.
    QTest::newRow("negative half rounds up") << dot << "－ 1 ÷ 6 5 5 3 6 ＝" << "-0.000015258789062" << none;
    // Going on from the displayed text would give 3 × 0.333333333333333 = 0.999999999999999, so a
    // 1 shows that the full value was kept.
    QTest::newRow("running value stays unrounded")
        << dot << "1 ÷ 3 × [0.333333333333333] 3 ＝" << "1" << none;
    // 99999999999999 + 1 has 15 digits, the longest whole number written out; one more nine gives
    // 16 digits and the exponent form of the next row.
    QTest::newRow("fifteen whole digits fixed")
        << dot << repeatKey(QStringLiteral("9"), 14) + " ＋ 1 ＝" << "100000000000000" << none;
    QTest::newRow("sixteen whole digits exponent")
        << dot << repeatKey(QStringLiteral("9"), 15) + " ＋ 1 ＝" << "1E+15" << none;
    // The percent works on the exponent form as a number: 1E+15 / 100 is 1 followed by 13 zeros.
    QTest::newRow("exponent readout reads back")
        << dot << repeatKey(QStringLiteral("9"), 15) + " ＋ 1 ＝ ％" << "10000000000000" << none;
    // Each percent divides by 100, so seven give 1e-14, still written out, and the eighth gives
    // 1e-16, which needs the exponent.
    QTest::newRow("small percent fixed") << dot << "1 " + repeatKey(QStringLiteral("％"), 7) << "0.00000000000001"
                                         << none;
    QTest::newRow("smaller percent exponent") << dot << "1 " + repeatKey(QStringLiteral("％"), 8) << "1E-16"
                                              << none;
    QTest::newRow("percent on waiting minus refused")
        << dot << "－ ％ [－0.] 4 × 2 ＝" << "-8" << mismatch;
    QTest::newRow("percent on lone minus refused") << dot << "5 ＋ － ％ [－] 3 ＝" << "2" << mismatch;
    const QString huge = QStringLiteral("1 ") + repeatKey(QStringLiteral("0"), 400);
    // 1e400 is beyond the largest double, about 1.8e308. The key is refused with a box and the
    // typed digits stay in the readout.
    QTest::newRow("percent on number beyond range refused")
        << dot << huge + " ％" << QStringLiteral("1") + QString(400, QLatin1Char('0')) + "." << overflow;
    // The refused ＝ keeps the minus, so the 3 becomes -3, and the next ＝ leaves it there without a
    // second box. C then makes 2 + 2 work again.
    QTest::newRow("lone minus as operand is trapped")
        << dot << "5 ＋ － ＝ 3 ＝ [-3.] C 2 ＋ 2 ＝" << "4" << mismatch;
    const QString big = QStringLiteral("1 ") + repeatKey(QStringLiteral("0"), 200);
    // Each operand of 1e200 fits a double; only the product, 1e400, does not. The readout keeps
    // the second operand.
    QTest::newRow("result beyond range is trapped")
        << dot << big + " × " + big + " ＝" << QStringLiteral("1") + QString(200, QLatin1Char('0')) + "."
        << overflow;

    // A locale whose decimal sign is a comma.
    const QString comma = QStringLiteral(",");
    // The key token stays ． in each locale; only the readout and its checkpoints use the comma.
    QTest::newRow("comma sum") << comma << "[0,] ． 1 ＋ ． 2 ＝" << "0,3" << none;
    QTest::newRow("comma typed") << comma << "1 ． 5 × 2 ＝" << "3" << none;
    QTest::newRow("comma percent") << comma << "2 ． [2,] 5 ％" << "0,025" << none;
}

void TestCalculatorState::keySequences()
{
    QFETCH(QString, sign);
    QFETCH(QString, keys);
    QFETCH(QString, readout);
    QFETCH(QStringList, boxes);

    QList<ui::MessageRequest> shown;
    // The lambda holds a reference to the local list, so it must not stay installed once this slot
    // has ended.
    ui::setPrompter([&](const ui::MessageRequest& r) {
        shown << r;
        return ui::MsgAnswer::Ok;
    });

    CalculatorState s(sign);
    s.Form_Load();
    int step = 0;
    for (const QString& token : calctest::keyTokens(keys)) {
        // Checkpoints count as steps too, so the number in a failure message is the token's place
        // in the sequence, starting at 1.
        ++step;
        if (calctest::isCheckpoint(token)) {
            QVERIFY2(s.Readout == calctest::checkpointText(token),
                     qPrintable(QStringLiteral("before key %1: %2").arg(step).arg(s.Readout)));
            continue;
        }
        press(s, token);
    }
    // Done before the comparisons below, because a failing one returns from the slot at once.
    ui::setPrompter(nullptr);

    QCOMPARE(s.Readout, readout);
    QStringList texts;
    for (const ui::MessageRequest& r : shown) {
        texts << r.text;
        if (r.text == DivideByZeroText) {
            QCOMPARE(r.title, DivideByZeroTitle);
            QCOMPARE(r.style, ui::MsgStyle::OkExclamation);
        } else {
            QCOMPARE(r.title, ErrorTitle);
            QCOMPARE(r.style, ui::MsgStyle::OkPlain);
        }
    }
    // Comparing whole lists catches a missing box, an extra one and a wrong order.
    QCOMPARE(texts, boxes);
}

void TestCalculatorState::generalNumberForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole") << 8.0 << "8";
    QTest::newRow("negative whole") << -8.0 << "-8";
    // Negative zero is written without its sign.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("fraction") << 0.15 << "0.15";
    QTest::newRow("fifteen significant digits") << 2.0 / 3.0 << "0.666666666666667";
    // The form is chosen after rounding to 15 digits: the carry makes this 1000000000000000, which
    // has 16 digits and so takes an exponent.
    QTest::newRow("rounded up to next power") << 999999999999999.7 << "1E+15";
    QTest::newRow("exponent with digits") << -1.5e20 << "-1.5E+20";
    QTest::newRow("smallest fixed") << 1e-15 << "0.000000000000001";
    QTest::newRow("below fixed") << 1.25e-16 << "1.25E-16";
}

void TestCalculatorState::generalNumberForm()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(formatGeneral(value, QStringLiteral(".")), text);
    double back = 0;
    QCOMPARE(readNumber(text, QStringLiteral("."), back), Reading::Ok);
    // The texts are compared, not the doubles: 0.666666666666667 reads back as a different double
    // from 2.0 / 3.0, yet must give the same text again.
    QCOMPARE(formatGeneral(back, QStringLiteral(".")), text);
}

QTEST_GUILESS_MAIN(TestCalculatorState)
#include "test_calculator_state.moc"
