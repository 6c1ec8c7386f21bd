// Every expected answer of every question of the generated problem database fits
// the 7-character answer box and is the answer worked out by hand in decimal, for
// every amount a question can show.

#include "units/amount/Quantities.h"
#include "units/frame/DrillUnitForm.h"

#include "common/ModCommon.h"

#include <QFile>
#include <QtTest>

#include <sqlite3.h>

namespace {

struct Substance {
    QString name;
    double stored = 0;     // the formula weight as the table holds it
    QString storedText;    // the same as SQLite writes it out ("58.5", "4.0")
};

// The rows of the unit's question table; empty when the database is missing.
QVector<Substance> substances(QString& path)
{
    QString folder = qEnvironmentVariable("MIRUNE_PROGRAM_DIR");
    if (folder.isEmpty())
        folder = QStringLiteral(MIRUNE_PROGRAM_DIR);
    path = folder + QStringLiteral("/mirune1.pro");
    QVector<Substance> rows;
    if (!QFile::exists(path))
        return rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT \"問題No\", \"物質名\", \"化学式量\" FROM \"物質量の計算\" ORDER BY \"問題No\"", -1, &st,
                           nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (sqlite3_column_int(st, 0) != rows.size() + 1)
                break;   // a gap in the numbering: the count check below fails
            Substance s;
            s.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            s.stored = sqlite3_column_double(st, 2);
            s.storedText = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
            rows.append(s);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// A decimal number written out, as a whole count of its last place: "58.5" is 585
// tenths. The reference arithmetic below works on these counts alone.
struct Exact {
    qint64 units = 0;
    int decimals = 0;
};

Exact exactOf(const QString& text)
{
    Exact e;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    e.decimals = point < 0 ? 0 : int(text.size() - point - 1);
    e.units = QString(text).remove(QLatin1Char('.')).toLongLong();
    return e;
}

Exact times(Exact a, Exact b)
{
    return {a.units * b.units, a.decimals + b.decimals};
}

// Rounded half up to 2 decimals, as a count of hundredths.
qint64 hundredths(Exact e)
{
    qint64 u = e.units;
    int d = e.decimals;
    for (; d < 2; ++d)
        u *= 10;
    qint64 step = 1;
    for (; d > 2; --d)
        step *= 10;
    return (u + step / 2) / step;   // every quantity here is positive
}

// Hundredths written as a learner writes them: no trailing zeros, no point for a
// whole number (29.25, 2.9, 1170).
QString hundredthsText(qint64 h)
{
    QString t = QString::number(h / 100);
    const qint64 f = h % 100;
    if (f % 10 != 0)
        t += QStringLiteral(".%1").arg(f, 2, 10, QLatin1Char('0'));
    else if (f != 0)
        t += QStringLiteral(".%1").arg(f / 10);
    return t;
}

// A particle count mantissa x 10^power as digits without trailing zeros and
// their power of ten, so that 10 x 10^24 and 1 x 10^25 compare equal.
QPair<qint64, int> particleCount(qint64 units, int exponent)
{
    while (units != 0 && units % 10 == 0) {
        units /= 10;
        ++exponent;
    }
    return {units, exponent};
}

}  // namespace

class TestAmountTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answersFitTheBoxes();
    void answersAreTheDecimalOnes();
};

void TestAmountTable::answersFitTheBoxes()
{
    QString path;
    const QVector<Substance> rows = substances(path);
    if (!QFile::exists(path))
        QSKIP("mirune1.pro has not been generated in the program folder");
    QStringList failures;
    for (const Substance& s : rows) {
        const QString weightText = drill::valueText(QVariant(s.stored));
        if (weightText.size() > 7)
            failures << QStringLiteral("%1: formula weight %2").arg(s.name, weightText);
        const float weight = static_cast<float>(s.stored);
        for (int k = 1; k <= 2017; ++k) {
            const float n = static_cast<float>(ModCommon::RoundHalfUp(k / 100.0, 2));
            const amount::Quantities q = amount::computeQuantities(n, weight);
            const QStringList texts = {drill::shortestText(q.amount), drill::shortestText(q.mantissa),
                                       QString::number(q.power), drill::shortestText(q.mass),
                                       drill::shortestText(q.volume)};
            for (const QString& t : texts)
                if (t.size() > 7)
                    failures << QStringLiteral("%1 at %2 mol: %3").arg(s.name, drill::shortestText(n), t);
        }
    }
    QVERIFY2(rows.size() >= 20, "the unit draws 20 questions a cycle");
    QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 10).join(QLatin1Char('\n'))));
}

// Every mass, particle count and volume is what exact decimal arithmetic gives from
// the amount as shown and the formula weight as stored, rounded half up to 2
// decimals as the question says, for every substance and every amount.
void TestAmountTable::answersAreTheDecimalOnes()
{
    QString path;
    const QVector<Substance> rows = substances(path);
    if (!QFile::exists(path))
        QSKIP("mirune1.pro has not been generated in the program folder");
    QVERIFY(!rows.isEmpty());
    QStringList failures;
    int checked = 0;
    for (const Substance& s : rows) {
        const Exact weight = exactOf(s.storedText);
        for (int k = 1; k <= 2017; ++k) {
            const float drawn = static_cast<float>(ModCommon::RoundHalfUp(k / 100.0, 2));
            const amount::Quantities q = amount::computeQuantities(drawn, static_cast<float>(s.stored));
            const QString shown = drill::shortestText(q.amount);
            const Exact n = exactOf(shown);
            const QString where = QStringLiteral("%1 (%2) at %3 mol").arg(s.name, s.storedText, shown);

            const QString mass = hundredthsText(hundredths(times(n, weight)));
            if (drill::shortestText(q.mass) != mass)
                failures << QStringLiteral("%1: mass %2, by hand %3").arg(where, drill::shortestText(q.mass), mass);
            const QString volume = hundredthsText(hundredths(times(n, Exact{224, 1})));
            if (drill::shortestText(q.volume) != volume)
                failures << QStringLiteral("%1: volume %2, by hand %3").arg(where, drill::shortestText(q.volume), volume);

            // 6n x 10^23 particles: the mantissa for the power whose band holds 6n.
            const Exact p = times(n, Exact{6, 0});   // in units of 10^23
            const qint64 p100 = hundredths(p);
            int power = 21;
            for (qint64 bound = 10; power < 25 && p100 >= bound; bound *= 10)
                ++power;
            const qint64 m = hundredths({p.units, p.decimals + (power - 23)});
            const Exact typed = exactOf(drill::shortestText(q.mantissa));
            if (particleCount(typed.units, q.power - typed.decimals) != particleCount(m, power - 2))
                failures << QStringLiteral("%1: particles %2 x 10^%3, by hand %4 x 10^%5")
                                .arg(where, drill::shortestText(q.mantissa))
                                .arg(q.power)
                                .arg(hundredthsText(m))
                                .arg(power);
            ++checked;
        }
    }
    QCOMPARE(checked, int(rows.size()) * 2017);
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 answers differ\n").arg(failures.size())
                                            + failures.mid(0, 12).join(QLatin1Char('\n'))));
}

QTEST_APPLESS_MAIN(TestAmountTable)
#include "test_amount_table.moc"
