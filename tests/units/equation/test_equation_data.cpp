// The questions of unit 13 in the generated problem database: every equation
// balances with its stored coefficients, the coefficients are the smallest whole
// numbers and fit their boxes, the layout code matches the substances, every
// element of a formula is one of the atomic-weight table, and no question is the
// equation the hint page works through.

#include "ChemFormula.h"

#include <sqlite3.h>

#include <QMap>
#include <QSet>
#include <QtTest>

#include <numeric>
#include <optional>

namespace {

// Tests the formula parser and two small helpers on known cases, then uses all three to check each
// question of the real problem database. The helpers balanceFault and commonFactor work on lists
// of terms, one list per side of the equation, while rows copies a query result into variants that
// keep the stored type. The storedQuestions slot reads the tables through rows, closes the
// database and does its checks on the copies. The path comes from a macro set by the build, so the
// database has to exist there before the run.
const QString problemDbPath = QStringLiteral(MIRUNE_PROGRAM_DIR "/mirune1.pro");

using chem::Atoms;
using chem::parseFormula;

// One substance of an equation. The coefficient is wide because it is multiplied by atom counts
// and summed.
struct Term {
    long long coefficient;
    QString formula;
};

// Empty when the equation balances; otherwise what is wrong.
QString balanceFault(const QList<Term>& left, const QList<Term>& right)
{
    // Index 0 is the left side and 1 the right, each holding atoms per element times the
    // coefficient. For 2 H2 + O2 = 2 H2O both sides come to H 4 and O 2.
    Atoms sides[2];
    const QList<Term>* terms[2] = {&left, &right};
    for (int s = 0; s < 2; ++s) {
        for (const Term& t : *terms[s]) {
            const std::optional<Atoms> atoms = parseFormula(t.formula);
            // A formula that can't be read counts as a fault, so a caller needn't parse first.
            if (!atoms)
                return QStringLiteral("unreadable formula %1").arg(t.formula);
            for (auto it = atoms->begin(); it != atoms->end(); ++it)
                sides[s][it.key()] += it.value() * t.coefficient;
        }
    }
    // The elements are gathered from both sides, so one that occurs on a single side is compared
    // too, against 0 on the other.
    QSet<QString> elements;
    for (const Atoms& a : sides)
        for (auto it = a.begin(); it != a.end(); ++it)
            elements.insert(it.key());
    for (const QString& e : elements)
        if (sides[0].value(e) != sides[1].value(e))
            return QStringLiteral("%1: %2 left, %3 right").arg(e).arg(sides[0].value(e)).arg(sides[1].value(e));
    return {};
}

// Greatest common divisor of the coefficients. Starting from 0 works because gcd(0, c) is c: 4, 2,
// 4 gives 4, then 2, then 2. An empty list gives 0.
long long commonFactor(const QList<Term>& terms)
{
    long long g = 0;
    for (const Term& t : terms)
        g = std::gcd(g, t.coefficient);
    return g;
}

// Returns one list per row, in the column order of the statement. A statement that can't be
// prepared gives a warning and an empty result, so callers must check that they received rows.
QList<QVariantList> rows(sqlite3* db, const char* sql)
{
    QList<QVariantList> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        qWarning("%s: %s", sql, sqlite3_errmsg(db));
        return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QVariantList row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            // The variant follows the type SQLite stored, not the declared column type. The checks
            // on typeId and isNull in storedQuestions depend on this.
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL: row << QVariant(); break;
            case SQLITE_INTEGER: row << QVariant(qlonglong(sqlite3_column_int64(st, c))); break;
            case SQLITE_FLOAT: row << QVariant(sqlite3_column_double(st, c)); break;
            // The text is copied into a QString here because SQLite's pointer is good only until
            // the next step or finalize.
            default: row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            }
        }
        out << row;
    }
    // An unfinalized statement would keep sqlite3_close from closing the database.
    sqlite3_finalize(st);
    return out;
}

}  // namespace

class TestEquationData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formulas_data();
    void formulas();
    void checks_data();
    void checks();
    void storedQuestions();
};

void TestEquationData::formulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("atoms");   // "El:n ..." sorted by symbol; empty: not a formula
    QTest::newRow("H2O") << "H2O" << "H:2 O:1";
    QTest::newRow("Ca(OH)2") << "Ca(OH)2" << "Ca:1 H:2 O:2";
    QTest::newRow("(NH4)2CO3") << "(NH4)2CO3" << "C:1 H:8 N:2 O:3";
    QTest::newRow("C2H5OH: an element twice") << "C2H5OH" << "C:2 H:6 O:1";
    // The inner count applies to the whole round bracket, so (OH)4 gives O 4 and H 4, while Al and
    // Na stay at 1.
    QTest::newRow("Na[Al(OH)4]") << "Na[Al(OH)4]" << "Al:1 H:4 Na:1 O:4";
    QTest::newRow("Fe2(SO4)3") << "Fe2(SO4)3" << "Fe:2 O:12 S:3";
    QTest::newRow("C6H12O6: two digits") << "C6H12O6" << "C:6 H:12 O:6";
    QTest::newRow("lower case") << "h2o" << "";
    QTest::newRow("open bracket") << "Ca(OH2" << "";
    QTest::newRow("mismatched brackets") << "Na[Al(OH)4)" << "";
    QTest::newRow("count 0") << "H0" << "";
    QTest::newRow("blank") << "H2 O" << "";
    QTest::newRow("empty") << "" << "";
}

void TestEquationData::formulas()
{
    QFETCH(QString, formula);
    QFETCH(QString, atoms);
    const std::optional<Atoms> a = parseFormula(formula);
    // An empty expectation means the parser must return no value at all; an empty set of atoms
    // would not pass.
    if (atoms.isEmpty()) {
        QVERIFY(!a.has_value());
        return;
    }
    QVERIFY(a.has_value());
    QStringList parts;
    // The parts are joined in the map's own order, which has to be by symbol to match the expected
    // text.
    for (auto it = a->begin(); it != a->end(); ++it)
        parts << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
    QCOMPARE(parts.join(QLatin1Char(' ')), atoms);
}

void TestEquationData::checks_data()
{
    // Coefficients and formulas are parallel lists: entry i of one belongs to entry i of the
    // other, so both need the same length.
    QTest::addColumn<QList<int>>("left");
    QTest::addColumn<QStringList>("leftFormulas");
    QTest::addColumn<QList<int>>("right");
    QTest::addColumn<QStringList>("rightFormulas");
    QTest::addColumn<bool>("balanced");
    QTest::addColumn<int>("factor");
    QTest::newRow("2 H2 + O2 = 2 H2O") << QList<int>{2, 1} << QStringList{"H2", "O2"} << QList<int>{2}
                                       << QStringList{"H2O"} << true << 1;
    QTest::newRow("H2 + O2 = H2O") << QList<int>{1, 1} << QStringList{"H2", "O2"} << QList<int>{1}
                                   << QStringList{"H2O"} << false << 1;
    // Balanced but not in smallest numbers, which shows that the two helpers judge different
    // things: no fault, yet a factor of 2.
    QTest::newRow("4 H2 + 2 O2 = 4 H2O") << QList<int>{4, 2} << QStringList{"H2", "O2"} << QList<int>{4}
                                         << QStringList{"H2O"} << true << 2;
    QTest::newRow("element only on the left") << QList<int>{1} << QStringList{"CaCO3"} << QList<int>{1}
                                              << QStringList{"CO2"} << false << 1;
}

void TestEquationData::checks()
{
    QFETCH(QList<int>, left);
    QFETCH(QStringList, leftFormulas);
    QFETCH(QList<int>, right);
    QFETCH(QStringList, rightFormulas);
    QFETCH(bool, balanced);
    QFETCH(int, factor);
    QList<Term> l, r;
    for (int i = 0; i < left.size(); ++i)
        l << Term{left[i], leftFormulas[i]};
    for (int i = 0; i < right.size(); ++i)
        r << Term{right[i], rightFormulas[i]};
    QCOMPARE(balanceFault(l, r).isEmpty(), balanced);
    // The factor is taken over both sides together, since an equation can be reduced only by a
    // number that divides every coefficient.
    QCOMPARE(commonFactor(l + r), static_cast<long long>(factor));
}

// A failed check leaves the slot at once, so a run reports the first faulty question in number
// order; the text in where names it.
void TestEquationData::storedQuestions()
{
    QVERIFY2(QFile::exists(problemDbPath), qPrintable(problemDbPath));
    sqlite3* db = nullptr;
    // Opened read-only, so the test can't change the database or create an empty one.
    QCOMPARE(sqlite3_open_v2(problemDbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);

    QSet<QString> elements;
    for (const QVariantList& r : rows(db, "SELECT \"元素記号\" FROM \"T_原子量\""))
        elements.insert(r[0].toString());
    // Without this, a failed query would show up later as an unknown element in the first
    // question.
    QVERIFY(!elements.isEmpty());

    // The column order fixes the indexes below: 0 number, 1 name, 2 layout code, 3 to 8
    // coefficients, 9 to 14 formulas.
    const QList<QVariantList> questions = rows(
        db, "SELECT \"問題No\", \"反応名\", \"Type1\", \"Ans0\", \"Ans1\", \"Ans2\", \"Ans3\", \"Ans4\", \"Ans5\","
            " \"物質0\", \"物質1\", \"物質2\", \"物質3\", \"物質4\", \"物質5\" FROM \"反応式の係数\" ORDER BY \"問題No\"");
    sqlite3_close(db);
    QVERIFY2(questions.size() >= 65, qPrintable(QString::number(questions.size())));

    QSet<int> codes;
    QSet<QString> names;
    for (const QVariantList& q : questions) {
        const QString where = QStringLiteral("問題No %1").arg(q[0].toInt());
        const QString name = q[1].toString().trimmed();
        QVERIFY2(!name.isEmpty(), qPrintable(where));
        QVERIFY2(!names.contains(name), qPrintable(where + QStringLiteral(": the same change twice")));
        names.insert(name);
        // The stored type is tested before the conversion, because toInt would quietly turn a NULL
        // into 0 or round a fraction.
        QVERIFY2(q[2].typeId() == QMetaType::LongLong, qPrintable(where));
        const int code = q[2].toInt();
        // The tens digit counts the substances on the left and the units digit those on the right:
        // 21 means two and one. Codes such as 14 or 0 fail the range check below.
        const int reactants = code / 10;
        const int products = code % 10;
        QVERIFY2(reactants >= 1 && reactants <= 3 && products >= 1 && products <= 3, qPrintable(where));
        // With both digits held to 1 to 3 there are just nine possible codes, so nine different
        // ones at the end mean that each occurs.
        codes.insert(code);
        const int n = reactants + products;

        QList<Term> left, right;
        for (int i = 0; i < 6; ++i) {
            const QVariant& coefficient = q[3 + i];
            const QVariant& formula = q[9 + i];
            // Fields past the last substance must be NULL. With code 21, n is 3, so indexes 3 to 5
            // have to be empty in both groups.
            if (i >= n) {
                QVERIFY2(coefficient.isNull() && formula.isNull(),
                         qPrintable(where + QStringLiteral(": a field beyond the substances")));
                continue;
            }
            QVERIFY2(coefficient.typeId() == QMetaType::LongLong, qPrintable(where));
            const long long c = coefficient.toLongLong();
            // Fits the 2-character box; a 1 is stored too, as the learner types it.
            QVERIFY2(c >= 1 && c <= 99, qPrintable(where));
            QVERIFY2(formula.typeId() == QMetaType::QString, qPrintable(where));
            const QString f = formula.toString();
            const std::optional<Atoms> atoms = parseFormula(f);
            QVERIFY2(atoms.has_value(), qPrintable(where + QStringLiteral(": ") + f));
            for (auto it = atoms->begin(); it != atoms->end(); ++it)
                QVERIFY2(elements.contains(it.key()), qPrintable(where + QStringLiteral(": ") + it.key()));
            (i < reactants ? left : right) << Term{c, f};
        }
        const QString fault = balanceFault(left, right);
        QVERIFY2(fault.isEmpty(), qPrintable(where + QStringLiteral(": ") + fault));
        // The hint page balances methane's combustion step by step; a question
        // asking it would be answered by the page.
        QStringList substances;
        for (const Term& t : left + right)
            substances << t.formula;
        // The lists are compared in stored order, left side first, and without the coefficients.
        QVERIFY2(substances != (QStringList{"CH4", "O2", "CO2", "H2O"}),
                 qPrintable(where + QStringLiteral(": the hint page's worked equation")));
        // Balance alone would let 4 H2 + 2 O2 = 4 H2O through; the factor of 2 rejects it.
        QVERIFY2(commonFactor(left + right) == 1, qPrintable(where + QStringLiteral(": a common factor")));
    }
    // Every layout of the screen is drilled.
    QCOMPARE(codes.size(), 9);
}

QTEST_MAIN(TestEquationData)
#include "test_equation_data.moc"
