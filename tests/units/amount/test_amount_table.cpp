// Every expected answer of every question of the generated problem database fits
// the 7-character answer box, for every amount a question can show.

#include "units/amount/Quantities.h"
#include "units/frame/DrillUnitForm.h"

#include "common/ModCommon.h"

#include <QFile>
#include <QtTest>

#include <sqlite3.h>

class TestAmountTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answersFitTheBoxes();
};

void TestAmountTable::answersFitTheBoxes()
{
    QString folder = qEnvironmentVariable("MIRUNE_PROGRAM_DIR");
    if (folder.isEmpty())
        folder = QStringLiteral(MIRUNE_PROGRAM_DIR);
    const QString path = folder + QStringLiteral("/mirune1.pro");
    if (!QFile::exists(path))
        QSKIP("mirune1.pro has not been generated in the program folder");

    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT \"問題No\", \"物質名\", \"化学式量\" FROM \"物質量の計算\" ORDER BY \"問題No\"", -1, &st,
                                nullptr),
             SQLITE_OK);
    int rows = 0;
    QStringList failures;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        QCOMPARE(sqlite3_column_int(st, 0), rows);
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        const double stored = sqlite3_column_double(st, 2);
        const QString weightText = drill::valueText(QVariant(stored));
        if (weightText.size() > 7)
            failures << QStringLiteral("%1: formula weight %2").arg(name, weightText);
        const float weight = static_cast<float>(stored);
        for (int k = 1; k <= 2017; ++k) {
            const float n = static_cast<float>(ModCommon::RoundHalfUp(k / 100.0, 2));
            const amount::Quantities q = amount::computeQuantities(n, weight);
            const QStringList texts = {drill::shortestText(q.amount), drill::shortestText(q.mantissa),
                                       QString::number(q.power), drill::shortestText(q.mass),
                                       drill::shortestText(q.volume)};
            for (const QString& t : texts)
                if (t.size() > 7)
                    failures << QStringLiteral("%1 at %2 mol: %3").arg(name, drill::shortestText(n), t);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    QVERIFY2(rows >= 20, "the unit draws 20 questions a cycle");
    QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 10).join(QLatin1Char('\n'))));
}

QTEST_APPLESS_MAIN(TestAmountTable)
#include "test_amount_table.moc"
