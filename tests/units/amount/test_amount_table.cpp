// Every expected answer of every question of the generated problem database fits
// the 7-character answer box and is the answer worked out by hand in decimal, for
// every amount a question can show.

#include "ExactDecimal.h"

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
    for (const Substance& s : rows) {
        const exact::Decimal weight = exact::of(s.storedText);
        for (int k = 1; k <= 2017; ++k) {
            const float drawn = static_cast<float>(ModCommon::RoundHalfUp(k / 100.0, 2));
            const amount::Quantities q = amount::computeQuantities(drawn, static_cast<float>(s.stored));
            const QString shown = drill::shortestText(q.amount);
            const exact::Decimal n = exact::of(shown);
            const QString where = QStringLiteral("%1 (%2) at %3 mol").arg(s.name, s.storedText, shown);

            const QString mass = exact::rounded(exact::times(n, weight));
            if (drill::shortestText(q.mass) != mass)
                failures << QStringLiteral("%1: mass %2, by hand %3").arg(where, drill::shortestText(q.mass), mass);
            const QString volume = exact::rounded(exact::times(n, {224, 1}));
            if (drill::shortestText(q.volume) != volume)
                failures << QStringLiteral("%1: volume %2, by hand %3").arg(where, drill::shortestText(q.volume), volume);

            // 6n x 10^23 particles, compared by value.
            const exact::ParticleCount byHand = exact::particles(exact::times(n, {6, 0}));
            if (!exact::sameCount(drill::shortestText(q.mantissa), q.power, byHand))
                failures << QStringLiteral("%1: particles %2 x 10^%3, by hand %4 x 10^%5")
                                .arg(where, drill::shortestText(q.mantissa))
                                .arg(q.power)
                                .arg(exact::hundredthsText(byHand.mantissa))
                                .arg(byHand.power);
        }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 answers differ\n").arg(failures.size())
                                            + failures.mid(0, 12).join(QLatin1Char('\n'))));
}

QTEST_APPLESS_MAIN(TestAmountTable)
#include "test_amount_table.moc"
