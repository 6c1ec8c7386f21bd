// Unit 14's computation: the extent draw, each substance's quantities in the
// precision of its step, the choice draws, the equation's coefficients and the
// guide's values.

#include "units/quantity/ReactionQuantities.h"

#include "ExactCompare.h"

#include <QtTest>

#include <stdexcept>

// Checks the arithmetic of the reaction namespace against answers worked out by hand. Qt Test runs
// each slot once for every row its _data partner adds, so a column name there must match the name
// fetched in the slot. The rows follow a question's values from a random number to an extent, then
// to amount, particles, mass and volume, and on to the coefficient text and guide values. No state
// is shared between slots, so their order does not matter.
class TestReactionQuantities : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void extent_data();
    void extent();
    void substance_data();
    void substance();
    void choice_data();
    void choice();
    void convHZ_data();
    void convHZ();
    void guide_data();
    void guide();
    void guideErrors_data();
    void guideErrors();
};

void TestReactionQuantities::extent_data()
{
    // Both columns are single precision because the draw returns a float; the expected 0.1f is not
    // the double 0.1.
    QTest::addColumn<float>("r");
    QTest::addColumn<float>("extent");
    // x = 5.89 r + 0.1, rounded half up to one decimal.
    QTest::newRow("r 0") << 0.0f << 0.1f;
    QTest::newRow("x just below 0.15") << 0.0083f << 0.1f;
    QTest::newRow("x just above 0.15") << 0.0087f << 0.2f;
    // 5.89 x 0.5 + 0.1 = 3.045, and rounding straight to one decimal gives 3.0.
    QTest::newRow("x 3.045 in single precision") << 0.5f << 3.0f;
    // x = 0.34999999 in single precision; in double it would be 0.35000002.
    QTest::newRow("r 712106 / 2^24: x just below 0.35") << 712106.0f / 16777216.0f << 0.3f;
    QTest::newRow("x about 5.94") << 0.99f << 5.9f;
    // The largest float below 1 gives about 5.99, so 6.0 is the upper end of the extents.
    QTest::newRow("largest r") << 0.99999994f << 6.0f;
}

void TestReactionQuantities::extent()
{
    QFETCH(float, r);
    QFETCH(float, extent);
    COMPARE_EXACT(reaction::drawExtent(r), extent);
}

void TestReactionQuantities::substance_data()
{
    // Worked by hand: amount = extent x coefficient, particles = amount x 6 x 10^23, mass = amount
    // x weight, volume = amount x 22.4. For 0.1 mol, 0.6 x 10^23 is written as 6.0 x 10^22.
    QTest::addColumn<float>("extent");
    QTest::addColumn<double>("coefficient");
    QTest::addColumn<double>("weight");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("mantissa");
    QTest::addColumn<int>("power");
    QTest::addColumn<double>("mass");
    QTest::addColumn<double>("volume");
    QTest::newRow("extent 0.1, coefficient 1") << 0.1f << 1.0 << 2.0 << 0.1 << 6.0 << 22 << 0.2 << 2.24;
    QTest::newRow("1.6 mol: 9.6 x 10^23") << 1.6f << 1.0 << 32.0 << 1.6 << 9.6 << 23 << 51.2 << 35.84;
    QTest::newRow("1.7 mol: 1.02 x 10^24") << 1.7f << 1.0 << 32.0 << 1.7 << 1.02 << 24 << 54.4 << 38.08;
    // 36 x 6 = 216 moves the point two places, giving 2.16 x 10^25; one step would not be enough.
    QTest::newRow("coefficient 6, extent 6.0") << 6.0f << 6.0 << 18.0 << 36.0 << 2.16 << 25 << 648.0 << 806.4;
    QTest::newRow("exact formula weight") << 1.0f << 2.0 << 18.02 << 2.0 << 1.2 << 24 << 36.04 << 44.8;
    QTest::newRow("0.3 x 3 in single precision") << 0.3f << 3.0 << 36.5 << 0.9 << 5.4 << 23 << 32.85 << 20.16;
    // 0.1 x 65.45 = 6.545, which must become 6.55; rounding to even would give 6.54.
    QTest::newRow("mass rounded half up") << 0.1f << 1.0 << 65.45 << 0.1 << 6.0 << 22 << 6.55 << 2.24;
    // 16.7 x 6 = 100.2, so the power rises by two before 1.002 is cut to two decimals.
    QTest::newRow("16.7 mol: 1.002 rounds to 1") << 16.7f << 1.0 << 2.0 << 16.7 << 1.0 << 25 << 33.4 << 374.08;
    // 16.66 x 6 = 99.96 becomes 9.996 x 10^24 first, and rounding then makes it 10.0. The power
    // stays 24 because rounding comes last.
    QTest::newRow("9.996 rounds to 10, not normalised") << 1.0f << 16.66 << 1.0 << 16.66 << 10.0 << 24 << 16.66 << 373.18;
}

void TestReactionQuantities::substance()
{
    QFETCH(float, extent);
    QFETCH(double, coefficient);
    QFETCH(double, weight);
    const reaction::SubstanceQuantities q = reaction::computeSubstance(extent, coefficient, weight);
    QFETCH(double, amount);
    QFETCH(double, mantissa);
    QFETCH(double, mass);
    QFETCH(double, volume);
    // Each as the double that the half-up rounding to two decimals gives.
    COMPARE_EXACT(q.amount, amount);
    COMPARE_EXACT(q.mantissa, mantissa);
    // QTEST reads the column as the type of its first argument, so the cast has to match the int
    // column.
    QTEST(int(q.power), "power");
    COMPARE_EXACT(q.mass, mass);
    COMPARE_EXACT(q.volume, volume);
}

void TestReactionQuantities::choice_data()
{
    QTest::addColumn<float>("r");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("choice");
    // Choices count from 1: r x count is cut to a whole number and 1 is added, so 0.5 x 3 = 1.5
    // gives 2.
    QTest::newRow("r 0 of 3") << 0.0f << 3 << 1;
    QTest::newRow("middle of 3") << 0.5f << 3 << 2;
    QTest::newRow("largest r of 3") << 0.99999994f << 3 << 3;
    QTest::newRow("0.74 of 4") << 0.74f << 4 << 3;
    // In single precision 3.9999998 + 1 becomes 5, one past the last choice; the result must still
    // be 4.
    QTest::newRow("largest r of 4 rounds up to 5") << 0.99999994f << 4 << 4;
}

void TestReactionQuantities::choice()
{
    QFETCH(float, r);
    QFETCH(int, count);
    QTEST(reaction::drawChoice(r, count), "choice");
}

void TestReactionQuantities::convHZ_data()
{
    // A QVariant column lets the rows pass Null, int, double and 64-bit values, the forms a
    // coefficient may arrive in.
    QTest::addColumn<QVariant>("keisu");
    QTest::addColumn<QString>("text");
    QTest::newRow("Null") << QVariant() << QString();
    // A coefficient of 1 gives blanks, one half-width and one full-width space, instead of a
    // digit.
    QTest::newRow("1") << QVariant(1) << QStringLiteral(" \u3000");
    QTest::newRow("1 stored as a double") << QVariant(1.0) << QStringLiteral(" \u3000");
    QTest::newRow("2") << QVariant(2) << QStringLiteral("２");
    QTest::newRow("10") << QVariant(qlonglong(10)) << QStringLiteral("１０");
}

void TestReactionQuantities::convHZ()
{
    QFETCH(QVariant, keisu);
    // QString equality treats null and empty strings as equal, so the Null row does not tell them
    // apart.
    QTEST(reaction::ConvHZ(keisu), "text");
}

void TestReactionQuantities::guide_data()
{
    QTest::addColumn<QString>("c");
    QTest::addColumn<QString>("m");
    QTest::addColumn<QStringList>("labels");   // amount, mantissa, power, mass, volume
    // The weight is rounded to a whole number before multiplying: 98.08 counts as 98, and 3 x
    // 44.01 further down gives 132, not 132.03.
    QTest::newRow("1, 98.08") << "1" << "98.08" << QStringList{"1", "6", "23", "98", "22.4"};
    QTest::newRow("2, 18.02") << "2" << "18.02" << QStringList{"2", "1.2", "24", "36", "44.8"};
    QTest::newRow("3, 44.01") << "3" << "44.01" << QStringList{"3", "1.8", "24", "132", "67.2"};
    // A tie goes to the even neighbour here, unlike the half-up rounding of the substance
    // quantities.
    QTest::newRow("36.5 to the even 36") << "1" << "36.5" << QStringList{"1", "6", "23", "36", "22.4"};
    QTest::newRow("37.5 to the even 38") << "1" << "37.5" << QStringList{"1", "6", "23", "38", "22.4"};
    QTest::newRow("5: mantissa 3, volume 112") << "5" << "32" << QStringList{"5", "3", "24", "160", "112"};
    QTest::newRow("7: volume 156.8") << "7" << "32" << QStringList{"7", "4.2", "24", "224", "156.8"};
    // 17 x 6 = 102 is divided by 10 just once, leaving 10.2 x 10^24, whereas computeSubstance
    // keeps shifting.
    QTest::newRow("17 is not normalised") << "17" << "2" << QStringList{"17", "10.2", "24", "34", "380.8"};
}

void TestReactionQuantities::guide()
{
    QFETCH(QString, c);
    QFETCH(QString, m);
    QFETCH(QStringList, labels);
    const reaction::GuideValues g = reaction::guideValues(c, m);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    QCOMPARE((QStringList{g.amount, g.mantissa, g.power, g.mass, g.volume}), labels);
}

void TestReactionQuantities::guideErrors_data()
{
    QTest::addColumn<QString>("c");
    QTest::addColumn<QString>("m");
    QTest::addColumn<QString>("error");
    QTest::newRow("coefficient no number") << "temp" << "18" << QStringLiteral("型が一致しません。");
    QTest::newRow("weight empty") << "2" << "" << QStringLiteral("型が一致しません。");
    // Each factor fits in 16 bits, but 200 x 200 = 40000 exceeds 32767.
    QTest::newRow("mass beyond 16 bits") << "200" << "200" << QStringLiteral("オーバーフローしました。");
}

void TestReactionQuantities::guideErrors()
{
    QFETCH(QString, c);
    QFETCH(QString, m);
    QFETCH(QString, error);
    try {
        reaction::guideValues(c, m);
        // Reached only if nothing was thrown; QFAIL records the failure and returns.
        QFAIL("no error");
    } catch (const std::runtime_error& e) {
        // The message is held as UTF-8 bytes, so it is decoded before being compared with the
        // Japanese text.
        QCOMPARE(QString::fromUtf8(e.what()), error);
    }
}

// No application object is created, which suffices as these tests use no window or event loop.
QTEST_APPLESS_MAIN(TestReactionQuantities)
#include "test_reaction_quantities.moc"
