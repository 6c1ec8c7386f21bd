// The quantities of unit 11 and the text of a given value.

#include "units/amount/Quantities.h"
#include "units/frame/DrillUnitForm.h"

#include "ExactCompare.h"

#include <QtTest>

// Checks how a drawn amount and a weight become the figures of a question, how a random number
// picks the amount and the given quantity, and how numbers are written as text. Qt Test fills a
// table from each slot ending in _data, then runs the slot of the same name once per row;
// shortestText has no table and runs once. A row of quantities_data holds both the expected
// numbers and their texts, so rounding and display are checked on one result.
class TestQuantities : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void quantities_data();
    void quantities();
    void draws_data();
    void draws();
    void shortestText();
};

void TestQuantities::quantities_data()
{
    // Each row must supply its values in this column order and with exactly these types, which Qt
    // Test checks at run time. That is why a whole mass is written 1170.0: a plain 1170 would be
    // an int in a double column.
    QTest::addColumn<float>("drawn");
    QTest::addColumn<float>("weight");
    QTest::addColumn<double>("mantissa");
    QTest::addColumn<int>("power");
    QTest::addColumn<float>("amount");
    QTest::addColumn<double>("mass");
    QTest::addColumn<double>("volume");
    QTest::addColumn<QString>("amountText");
    QTest::addColumn<QString>("mantissaText");
    QTest::addColumn<QString>("massText");

    // Masses are the decimal product rounded half up: 0.01 x 58.5 = 0.585 gives 0.59,
    // where the single-precision product 0.5849999... would give 0.58.
    QTest::newRow("0.01: power 21, mass 0.585 up") << 0.01f << 58.5f << 6.0 << 21 << 0.01f << 0.59 << 0.22 << "0.01" << "6" << "0.59";
    QTest::newRow("0.16: power 22") << 0.16f << 58.5f << 9.6 << 22 << 0.16f << 9.36 << 3.58 << "0.16" << "9.6" << "9.36";
    QTest::newRow("0.17: power 23, mass 9.945 up") << 0.17f << 58.5f << 1.02 << 23 << 0.17f << 9.95 << 3.81 << "0.17" << "1.02" << "9.95";
    // 1.66 x 6 = 9.96 is still below 10, so the power stays 23; the next row gives 10.02, which
    // becomes 1.002, rounds to 1 and moves to power 24.
    QTest::newRow("1.66: top of power 23") << 1.66f << 18.0f << 9.96 << 23 << 1.66f << 29.88 << 37.18 << "1.66" << "9.96" << "29.88";
    QTest::newRow("1.67: power 24, amount kept") << 1.67f << 18.0f << 1.0 << 24 << 1.67f << 30.06 << 37.41 << "1.67" << "1" << "30.06";
    // 16.66 x 6 = 99.96 gives the mantissa 9.996, which rounds to 10 and stays at power 24 instead
    // of becoming 1 at power 25. The amount then follows the rounded mantissa: 10 x 10 / 6 =
    // 16.67.
    QTest::newRow("16.66: mantissa 10, amount 16.67") << 16.66f << 18.0f << 10.0 << 24 << 16.67f << 300.06 << 373.41 << "16.67" << "10" << "300.06";
    QTest::newRow("16.75: 1.0049999 rounds down") << 16.75f << 18.0f << 1.0 << 25 << 16.67f << 300.06 << 373.41 << "16.67" << "1" << "300.06";
    // p / 100 in single precision lies below the half: 1.1549999 and 1.1849999.
    QTest::newRow("19.25: 1.1549999 rounds down, amount 19.17") << 19.25f << 2.0f << 1.15 << 25 << 19.17f << 38.34 << 429.41 << "19.17" << "1.15" << "38.34";
    // At power 25 the expected amount is worked back from the rounded mantissa, not taken from the
    // draw: 1.18 x 100 / 6 = 19.666..., so 19.67.
    QTest::newRow("19.75: 1.1849999 rounds down, amount 19.67") << 19.75f << 2.0f << 1.18 << 25 << 19.67f << 39.34 << 440.61 << "19.67" << "1.18" << "39.34";
    QTest::newRow("17.77: amount 17.83") << 17.77f << 2.0f << 1.07 << 25 << 17.83f << 35.66 << 399.39 << "17.83" << "1.07" << "35.66";
    QTest::newRow("19.99: amount 20") << 19.99f << 58.5f << 1.2 << 25 << 20.0f << 1170.0 << 448.0 << "20" << "1.2" << "1170";
    // The mass from the amount as shown: 20.17 x 58.5 = 1179.945.
    QTest::newRow("20.09: amount 20.17, mass 1179.945 up") << 20.09f << 58.5f << 1.21 << 25 << 20.17f << 1179.95 << 451.81 << "20.17" << "1.21" << "1179.95";
    QTest::newRow("0.5 NaCl") << 0.5f << 58.5f << 3.0 << 23 << 0.5f << 29.25 << 11.2 << "0.5" << "3" << "29.25";
    QTest::newRow("0.05 NaCl: mass 2.925 up") << 0.05f << 58.5f << 3.0 << 22 << 0.05f << 2.93 << 1.12 << "0.05" << "3" << "2.93";
    QTest::newRow("7.93 NaCl: mass 463.905 up") << 7.93f << 58.5f << 4.76 << 24 << 7.93f << 463.91 << 177.63 << "7.93" << "4.76" << "463.91";
    QTest::newRow("0.01 Cu: mass 0.635 up") << 0.01f << 63.5f << 6.0 << 21 << 0.01f << 0.64 << 0.22 << "0.01" << "6" << "0.64";
    QTest::newRow("0.15 Zn: mass 9.81, no half") << 0.15f << 65.4f << 9.0 << 22 << 0.15f << 9.81 << 3.36 << "0.15" << "9" << "9.81";
}

void TestQuantities::quantities()
{
    QFETCH(float, drawn);
    QFETCH(float, weight);
    const amount::Quantities q = amount::computeQuantities(drawn, weight);
    QFETCH(double, mantissa);
    QFETCH(int, power);
    QFETCH(float, amount);
    QFETCH(double, mass);
    QFETCH(double, volume);
    QFETCH(QString, amountText);
    QFETCH(QString, mantissaText);
    QFETCH(QString, massText);
    // The amount in single precision; mantissa, mass and volume as the doubles
    // that the half-up rounding gives.
    COMPARE_EXACT(q.mantissa, mantissa);
    QCOMPARE(int(q.power), power);
    // QCOMPARE accepts a small relative difference between floating-point numbers, which could
    // hide a result that is one rounding step of the type away.
    COMPARE_EXACT(q.amount, amount);
    COMPARE_EXACT(q.mass, mass);
    COMPARE_EXACT(q.volume, volume);
    QCOMPARE(drill::shortestText(q.amount), amountText);
    QCOMPARE(drill::shortestText(q.mantissa), mantissaText);
    QCOMPARE(drill::shortestText(q.mass), massText);
}

void TestQuantities::draws_data()
{
    QTest::addColumn<float>("r");
    QTest::addColumn<float>("amount");
    QTest::addColumn<int>("given");
    // Floats just below 1 lie 1/16777216 apart, so the subtraction is exact and gives the greatest
    // float under 1. It shows that the top of the range stays at 20.09 and does not reach a fifth
    // given quantity.
    const float top = 1.0f - 1.0f / 16777216.0f;
    QTest::newRow("r 0") << 0.0f << 0.01f << 1;
    // Each quarter includes its lower end: exactly 0.25 already gives 2.
    QTest::newRow("r 0.25") << 0.25f << 5.03f << 2;
    QTest::newRow("r 0.5") << 0.5f << 10.05f << 3;
    QTest::newRow("r 0.75") << 0.75f << 15.07f << 4;
    QTest::newRow("largest r below 1") << top << 20.09f << 4;
}

void TestQuantities::draws()
{
    QFETCH(float, r);
    // The local variable has the name of the namespace, yet amount::drawAmount still compiles,
    // because a name in front of :: is looked up among namespaces and types and skips variables.
    QFETCH(float, amount);
    QFETCH(int, given);
    COMPARE_EXACT(amount::drawAmount(r), amount);
    QCOMPARE(amount::givenQuantity(r), given);
}

void TestQuantities::shortestText()
{
    QCOMPARE(drill::shortestText(16.67f), QStringLiteral("16.67"));
    QCOMPARE(drill::shortestText(20.0f), QStringLiteral("20"));
    QCOMPARE(drill::shortestText(0.5f), QStringLiteral("0.5"));
    QCOMPARE(drill::shortestText(1170.0), QStringLiteral("1170"));
    QCOMPARE(drill::shortestText(451.81), QStringLiteral("451.81"));
    // A single-precision field read back as double keeps its own text.
    QCOMPARE(drill::valueText(QVariant(double(18.02f))), QStringLiteral("18.02"));
    // 58.5 is exact in both precisions, so the text is the same whichever one the value came from.
    QCOMPARE(drill::valueText(QVariant(58.5)), QStringLiteral("58.5"));
    QCOMPARE(drill::valueText(QVariant::fromValue<qint16>(25)), QStringLiteral("25"));
}

// No application object is created, so tests added here must not depend on one or on an event
// loop.
QTEST_APPLESS_MAIN(TestQuantities)
#include "test_quantities.moc"
