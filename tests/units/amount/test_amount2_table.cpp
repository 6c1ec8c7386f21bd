// Every question of the generated unit 12 table keeps the rules of the question
// source: a picture cell of the store that holds a picture, one to eleven boxes,
// an answer for each box in use and none for the others, answers that fit the
// five-character box and are marked right when typed as shown, and lines that fit
// their row; and every formula weight asked for is the sum of the atomic-weight
// table over the formula the line names.

#include "ChemFormula.h"

#include "units/frame/DrillUnitForm.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QtTest>

#include <cmath>
#include <optional>

#include <sqlite3.h>

namespace {

// The width of a text in half-width cells: full-width characters count two.
int halfWidths(const QString& text)
{
    int n = 0;
    for (const QChar c : text)
        n += c.unicode() < 0x80 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F) ? 1 : 2;
    return n;
}

QVariant columnValue(sqlite3_stmt* st, int column)
{
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(st, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, column));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column))));
    }
}

// The sum of the atomic weights over a formula such as "H2SO4", "Ca(OH)2",
// "(NH4)2SO4" or the hydrate "CuSO4・5H2O"; empty where it does not parse or names
// an element the table lacks.
class FormulaWeight {
public:
    explicit FormulaWeight(const QMap<QString, double>& weights) : w_(weights) {}

    std::optional<double> operator()(const QString& formula) const { return chem::formulaWeight(formula, w_); }

private:
    QMap<QString, double> w_;
};

// A box number written in full-width or half-width digits.
int boxNumber(const QString& digits)
{
    int n = 0;
    for (const QChar c : digits)
        n = n * 10 + (c.unicode() >= 0xFF10 ? c.unicode() - 0xFF10 : c.unicode() - '0');
    return n;
}

}  // namespace

class TestAmount2Table : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsKeepTheRules();
};

void TestAmount2Table::rowsKeepTheRules()
{
    QString folder = qEnvironmentVariable("MIRUNE_PROGRAM_DIR");
    if (folder.isEmpty())
        folder = QStringLiteral(MIRUNE_PROGRAM_DIR);
    const QString path = folder + QStringLiteral("/mirune1.pro");
    if (!QFile::exists(path))
        QSKIP("mirune1.pro has not been generated in the program folder");

    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    QString sql = QStringLiteral("SELECT \"問題No\", \"Type1\", \"Type2\"");
    for (int i = 0; i < 16; ++i)
        sql += QStringLiteral(", \"QText%1\"").arg(i);
    for (int i = 0; i < 11; ++i)
        sql += QStringLiteral(", \"Ans%1\"").arg(i);
    sql += QStringLiteral(" FROM \"物質量の計算Ⅱ\" ORDER BY \"問題No\"");
    sqlite3_stmt* st = nullptr;
    QMap<QString, double> atomicWeights;
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT \"元素記号\", \"原子量\" FROM \"T_原子量\"", -1, &st, nullptr), SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW)
        atomicWeights.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                             sqlite3_column_double(st, 1));
    sqlite3_finalize(st);
    FormulaWeight formulaWeight(atomicWeights);
    // A line that asks for the formula weight of a named formula: the name, a
    // full-width blank, the formula, a leader and the box number with no unit.
    const QRegularExpression weightLine(
        QStringLiteral("^\\(\\d+\\) [^　]+　([A-Za-z0-9()\\x{30FB}]+) …+ ［([０-９0-9]+)］$"));
    int weightsChecked = 0;

    QCOMPARE(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK);

    int rows = 0;
    QStringList failures;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        const QString at = QStringLiteral("question %1").arg(sqlite3_column_int(st, 0));
        QCOMPARE(sqlite3_column_int(st, 0), rows);
        const QVariant type1 = columnValue(st, 1);
        const QVariant type2 = columnValue(st, 2);
        if (type1.typeId() != QMetaType::LongLong || type1.toInt() < 0 || type1.toInt() > 4)
            failures << at + QStringLiteral(": Type1 %1 is not a picture cell 0 to 4").arg(type1.toString());
        if (type2.typeId() != QMetaType::LongLong || type2.toInt() < 1 || type2.toInt() > 11) {
            failures << at + QStringLiteral(": Type2 %1 is not 1 to 11").arg(type2.toString());
            continue;
        }
        const int boxes = type2.toInt();
        for (int i = 0; i < 16; ++i) {
            const QVariant text = columnValue(st, 3 + i);
            if (text.isValid() && halfWidths(text.toString()) > 56)
                failures << at + QStringLiteral(": line %1 is wider than 28 full-width characters").arg(i);
            const QRegularExpressionMatch m = weightLine.match(text.toString());
            if (!text.isValid() || !m.hasMatch())
                continue;
            ++weightsChecked;
            const int box = boxNumber(m.captured(2)) - 1;
            const std::optional<double> weight = formulaWeight(m.captured(1));
            const QVariant ans = box >= 0 && box < boxes ? columnValue(st, 19 + box) : QVariant();
            if (!weight || !ans.isValid() || std::fabs(ans.toDouble() - *weight) > 1e-9)
                failures << at + QStringLiteral(": the formula weight of %1 is %2, stored %3")
                                     .arg(m.captured(1), weight ? QString::number(*weight) : QStringLiteral("?"),
                                          ans.toString());
        }
        for (int i = 0; i < 11; ++i) {
            const QVariant ans = columnValue(st, 19 + i);
            if (i >= boxes) {
                if (ans.isValid())
                    failures << at + QStringLiteral(": Ans%1 is stored for a box not in use").arg(i);
                continue;
            }
            if (!ans.isValid() || ans.typeId() == QMetaType::QString) {
                failures << at + QStringLiteral(": Ans%1 is not a number").arg(i);
                continue;
            }
            // The learner types the answer as it is written; it must fit the box
            // and be marked right.
            const QString shown = drill::valueText(QVariant(ans.toDouble()));
            if (shown.size() > 5)
                failures << at + QStringLiteral(": Ans%1 = %2 does not fit five characters").arg(i).arg(shown);
            float typed = 0.0f;
            float stored = 0.0f;
            if (drill::textToSingle(shown, typed) != drill::Conversion::Ok
                || drill::valueToSingle(ans, stored) != drill::Conversion::Ok || typed != stored)
                failures << at + QStringLiteral(": Ans%1 = %2 is not marked right when typed").arg(i).arg(shown);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    QVERIFY2(rows >= 25, "the unit draws 25 questions a cycle");
    QVERIFY2(weightsChecked >= 20, "the formula-weight lines are recognised");
    QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 10).join(QLatin1Char('\n'))));
}

QTEST_APPLESS_MAIN(TestAmount2Table)
#include "test_amount2_table.moc"
