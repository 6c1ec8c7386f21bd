// Several programs save and rank on one score file at once: every confirmed save
// is there afterwards, the file is whole and no ranking table is left.

#include "records/ScoreFixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

class TestLoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eightProgramsSaveAndRank();
};

void TestLoad::eightProgramsSaveAndRank()
{
    constexpr int Programs = 8;
    constexpr int Rounds = 25;
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    const QString score = folder + QStringLiteral("seiseki.dat");
    fixture::createScoreFile(score);
    fixture::insertRandomScores(score, 5000);
    const int before = fixture::count(score);

    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < Programs; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QStringLiteral(SCORE_WORKER),
                 {QStringLiteral("save-rank"), score, folder, QString::number(i + 1), QString::number(Rounds)});
        QVERIFY(p->waitForStarted());
        workers.push_back(std::move(p));
    }
    QStringList saved, boxes;
    int ranked = 0, rankFailed = 0;
    for (auto& p : workers) {
        QVERIFY(p->waitForFinished(120000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
        const QStringList lines = QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& l : lines) {
            if (l.startsWith(QStringLiteral("SAVED ")))
                saved << l.mid(6);
            else if (l == QStringLiteral("RANKED"))
                ++ranked;
            else if (l == QStringLiteral("RANKFAIL"))
                ++rankFailed;
            else if (l.startsWith(QStringLiteral("BOX ")))
                boxes << l.mid(4);
        }
    }
    qInfo("saves %lld, rankings %d, failed rankings %d, other boxes %lld", qlonglong(saved.size()), ranked, rankFailed,
          qlonglong(boxes.size()));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QStringLiteral(" / "))));
    QCOMPARE(saved.size(), Programs * Rounds);
    QCOMPARE(ranked + rankFailed, Programs * Rounds);
    // A ranking fails only after three lock conflicts in a row, without a box of
    // its own (the caller then asks to try again): under this load that is rare.
    QVERIFY2(ranked > Programs * Rounds / 2, qPrintable(QStringLiteral("%1 of %2 ranked").arg(ranked).arg(Programs * Rounds)));
    QVERIFY(fixture::integrityOk(score));
    QCOMPARE(fixture::count(score), before + saved.size());
    QStringList titles = fixture::column(score, QStringLiteral("SELECT \"ﾃｰﾌﾞﾙ名\" FROM \"T_成績記録\" WHERE \"ﾃｰﾌﾞﾙ名\" LIKE 'w%'"));
    titles.sort();
    saved.sort();
    QCOMPARE(titles, saved);
    for (const QString& t : fixture::tableNames(score))
        QVERIFY2(!t.startsWith(QStringLiteral("T_成績ﾗﾝｷﾝｸﾞ")), qPrintable(t));
}

QTEST_GUILESS_MAIN(TestLoad)
#include "test_load.moc"
