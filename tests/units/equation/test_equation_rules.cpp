// The layout codes and the guide columns of unit 13 as plain functions.

#include "units/equation/EquationRules.h"

#include <QtTest>

// Checks the equation functions by table, with no window opened. Each _data slot fills the rows,
// and QtTest runs the slot of the same name once per row, so a row depends on nothing an earlier
// one left behind.
class TestEquationRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layouts_data();
    void layouts();
    void coefficients_data();
    void coefficients();
    void columns_data();
    void columns();
};

void TestEquationRules::layouts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QList<int>>("boxes");
    QTest::addColumn<QList<int>>("plus");
    QTest::addColumn<int>("worth");
    // The tens digit counts the boxes used from 0 upward, the units digit those from 3 upward. A
    // plus sign stands at each used box but the first of its group, and full marks are 2 a box.
    // Code 23: boxes 0, 1 and 3, 4, 5, plus signs at 1, 4, 5, and 5 x 2 = 10.
    QTest::newRow("11") << 11 << true << QList<int>{0, 3} << QList<int>{} << 4;
    QTest::newRow("12") << 12 << true << QList<int>{0, 3, 4} << QList<int>{4} << 6;
    QTest::newRow("13") << 13 << true << QList<int>{0, 3, 4, 5} << QList<int>{4, 5} << 8;
    QTest::newRow("21") << 21 << true << QList<int>{0, 1, 3} << QList<int>{1} << 6;
    QTest::newRow("22") << 22 << true << QList<int>{0, 1, 3, 4} << QList<int>{1, 4} << 8;
    QTest::newRow("23") << 23 << true << QList<int>{0, 1, 3, 4, 5} << QList<int>{1, 4, 5} << 10;
    QTest::newRow("31") << 31 << true << QList<int>{0, 1, 2, 3} << QList<int>{1, 2} << 8;
    QTest::newRow("32") << 32 << true << QList<int>{0, 1, 2, 3, 4} << QList<int>{1, 2, 4} << 10;
    QTest::newRow("33") << 33 << true << QList<int>{0, 1, 2, 3, 4, 5} << QList<int>{1, 2, 4, 5} << 12;
    // Outside the nine: boxes 0 and 3, no plus sign, no field read.
    for (int code : {0, -1, 10, 14, 20, 30, 34, 40, 44, 111})
        QTest::newRow(qPrintable(QStringLiteral("code %1").arg(code)))
            << code << false << QList<int>{0, 3} << QList<int>{} << 4;
}

void TestEquationRules::layouts()
{
    QFETCH(int, code);
    QFETCH(bool, known);
    QFETCH(QList<int>, boxes);
    QFETCH(QList<int>, plus);
    QFETCH(int, worth);
    const equation::Layout l = equation::layoutFor(code);
    QCOMPARE(l.known, known);
    QCOMPARE(QList<int>(l.boxes.begin(), l.boxes.end()), boxes);
    QCOMPARE(QList<int>(l.plusSigns.begin(), l.plusSigns.end()), plus);
    // Full marks are compared for the nine known codes; the other rows pin the flag, the boxes and
    // the plus signs.
    if (known)
        QCOMPARE(equation::fullMarks(l), worth);
}

void TestEquationRules::coefficients_data()
{
    QTest::addColumn<QString>("text");
    // The marker lies below -32768, the least std::int16_t, so it cannot be mistaken for a
    // coefficient. A marker such as -1 could, since negative numbers are read as values.
    QTest::addColumn<int>("value");   // -99999: no value
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("12") << "12" << 12;
    QTest::newRow("full-width") << "１３" << 13;
    QTest::newRow("1 and a point") << "1." << 1;
    // A tie goes to the even neighbour: .5 to 0, 1.5 to 2, 2.5 to 2. 2.6 is no tie and goes up to
    // 3.
    QTest::newRow("half goes to even, down") << ".5" << 0;
    QTest::newRow("half goes to even, up") << "1.5" << 2;
    QTest::newRow("2.5 to 2") << "2.5" << 2;
    QTest::newRow("2.6 to 3") << "2.6" << 3;
    QTest::newRow("negative") << "-3" << -3;
    QTest::newRow("letters") << "ab" << -99999;
    QTest::newRow("lone sign") << "-" << -99999;
    QTest::newRow("empty") << "" << -99999;
    // The largest std::int16_t is 32767; a larger number must give no value, not a wrapped one.
    QTest::newRow("beyond 16 bits") << "40000" << -99999;
}

void TestEquationRules::coefficients()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    const std::optional<std::int16_t> c = equation::coefficientOf(text);
    if (value == -99999) {
        QVERIFY(!c.has_value());
    } else {
        // QVERIFY leaves the function on failure, so the empty optional is not dereferenced below.
        QVERIFY(c.has_value());
        QCOMPARE(int(*c), value);
    }
}

void TestEquationRules::columns_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column");
    // One line per unit of the coefficient, the last line ended too.
    QTest::newRow("2 H2O") << "H2O" << "2" << "H2O\r\nH2O\r\n";
    QTest::newRow("1 O2") << "O2" << "1" << "O2\r\n";
    QTest::newRow("3 Ca(OH)2") << "Ca(OH)2" << "3" << "Ca(OH)2\r\nCa(OH)2\r\nCa(OH)2\r\n";
    QTest::newRow("empty box") << "H2" << "" << "";
    QTest::newRow("zero") << "H2" << "0" << "";
    QTest::newRow("negative") << "H2" << "-1" << "";
    QTest::newRow("letters") << "H2" << "x" << "";
    QTest::newRow("half rounds to 0") << "H2" << ".5" << "";
    QTest::newRow("1 and a point") << "H2" << "1." << "H2\r\n";
    QTest::newRow("box out of use: no formula") << "" << "1" << "";
}

void TestEquationRules::columns()
{
    QFETCH(QString, formula);
    QFETCH(QString, box);
    QFETCH(QString, column);
    QCOMPARE(equation::guideColumn(formula, box, QStringLiteral("\r\n")), column);
}

QTEST_MAIN(TestEquationRules)
#include "test_equation_rules.moc"
