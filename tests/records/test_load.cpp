// Several programs save and rank, or save and print, on one score file at once:
// every confirmed save is there afterwards, the file is whole and no ranking
// table is left.

#include "records/ScoreFixture.h"

#include <QProcess>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// What the programs reported.
struct Reports {
    QStringList saved, boxes;
    int ranked = 0, rankFailed = 0;
};

// Runs programs workers of the given mode on the folder's file at once, each for rounds
// rounds, and gathers their reports.
Reports runWorkers(const QString& mode, const fixture::ProgramFolder& program, int programs, int rounds,
                   const QStringList& extra = {})
{
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < programs; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QStringLiteral(SCORE_WORKER),
                 QStringList{mode, program.score, program.folder, QString::number(i + 1), QString::number(rounds)} + extra);
        if (!p->waitForStarted())
            qFatal("score_worker does not start");
        workers.push_back(std::move(p));
    }
    Reports r;
    for (auto& p : workers) {
        if (!p->waitForFinished(120000) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            r.boxes << QStringLiteral("worker did not end normally");
        const QStringList lines = QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& l : lines) {
            if (l.startsWith(QStringLiteral("SAVED ")))
                r.saved << l.mid(6);
            else if (l == QStringLiteral("RANKED"))
                ++r.ranked;
            else if (l == QStringLiteral("RANKFAIL"))
                ++r.rankFailed;
            else if (l.startsWith(QStringLiteral("BOX ")))
                r.boxes << l.mid(4);
        }
    }
    return r;
}

// Every confirmed save is in the file, once; the file is whole.
void checkSaves(const QString& score, int before, QStringList saved)
{
    QVERIFY(fixture::integrityOk(score));
    QCOMPARE(fixture::count(score), before + saved.size());
    QStringList titles = fixture::column(score, QStringLiteral("SELECT \"ﾃｰﾌﾞﾙ名\" FROM \"T_成績記録\" WHERE \"ﾃｰﾌﾞﾙ名\" LIKE 'w%'"));
    titles.sort();
    saved.sort();
    QCOMPARE(titles, saved);
}

}  // namespace

class TestLoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eightProgramsSaveAndRank();
    void programsSaveAndPrintWithShortWaits();
};

void TestLoad::eightProgramsSaveAndRank()
{
    constexpr int Programs = 8;
    constexpr int Rounds = 25;
    const fixture::ProgramFolder program(5000);
    const int before = fixture::count(program.score);

    const Reports r = runWorkers(QStringLiteral("save-rank"), program, Programs, Rounds);
    qInfo("saves %lld, rankings %d, failed rankings %d, other boxes %lld", qlonglong(r.saved.size()), r.ranked,
          r.rankFailed, qlonglong(r.boxes.size()));
    QVERIFY2(r.boxes.isEmpty(), qPrintable(r.boxes.join(QStringLiteral(" / "))));
    QCOMPARE(r.saved.size(), Programs * Rounds);
    QCOMPARE(r.ranked + r.rankFailed, Programs * Rounds);
    // A ranking fails only after three lock conflicts in a row, without a box of
    // its own (the caller then asks to try again): under this load that is rare.
    QVERIFY2(r.ranked > Programs * Rounds / 2,
             qPrintable(QStringLiteral("%1 of %2 ranked").arg(r.ranked).arg(Programs * Rounds)));
    checkSaves(program.score, before, r.saved);
    for (const QString& t : fixture::tableNames(program.score))
        QVERIFY2(!t.startsWith(QStringLiteral("T_成績ﾗﾝｷﾝｸﾞ")), qPrintable(t));
}

// With waits far shorter than a save takes, the programs' saves and prints keep
// running into each other's locks: each failure shows a lock message, never
// another error, and no confirmed save is lost.
void TestLoad::programsSaveAndPrintWithShortWaits()
{
    constexpr int Programs = 3;
    constexpr int Rounds = 40;
    constexpr int BusyMs = 20;
    const fixture::ProgramFolder program(2000);
    const int before = fixture::count(program.score);

    const Reports r = runWorkers(QStringLiteral("save-print"), program, Programs, Rounds, {QString::number(BusyMs)});
    qInfo("saves %lld, lock messages %lld", qlonglong(r.saved.size()), qlonglong(r.boxes.size()));
    // Besides the lock messages, two prints at once may find the print query
    // made or deleted by the other between looking for it and storing it.
    const QStringList expected = {QStringLiteral("他のユーザーがロックしているため、変更を保存できません。"),
                                  QStringLiteral("他のユーザーが使用中のため、ロックできません。"),
                                  QStringLiteral("'Q_成績の印刷' は既に存在します。"),
                                  QStringLiteral("テーブルまたはクエリ 'Q_成績の印刷' が見つかりません。"),
                                  QStringLiteral("クエリ定義 0 番はありません。")};
    for (const QString& b : r.boxes)
        QVERIFY2(expected.contains(b), qPrintable(b));
    checkSaves(program.score, before, r.saved);
}

QTEST_GUILESS_MAIN(TestLoad)
#include "test_load.moc"
