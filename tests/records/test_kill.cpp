// A program saving and compacting is killed at random moments: after each kill
// the next opening finds the file whole and every score confirmed before it.

#include "platform/db/Database.h"
#include "records/ScoreFixture.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

class TestKill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWhileSavingOrCompacting();
};

void TestKill::killedWhileSavingOrCompacting()
{
    constexpr int Kills = 50;
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    const QString score = folder + QStringLiteral("seiseki.dat");
    fixture::createScoreFile(score);
    fixture::insertRandomScores(score, 20000);
    const int base = fixture::count(score);

    QRandomGenerator rng(20240501);
    QSet<QString> confirmed;
    int compactions = 0, killedRunning = 0;
    for (int k = 0; k < Kills; ++k) {
        QProcess p;
        p.start(QStringLiteral(SCORE_WORKER),
                {QStringLiteral("save-compact"), score, folder, QString::number(k), QStringLiteral("100000")});
        QVERIFY(p.waitForStarted());
        // Wait for the first confirmed save, then a random moment more.
        QByteArray out;
        while (!out.contains("SAVED") && p.state() == QProcess::Running) {
            p.waitForReadyRead(2000);
            out += p.readAllStandardOutput();
        }
        QTest::qWait(int(rng.bounded(5, 250)));
        if (p.state() == QProcess::Running)
            ++killedRunning;
        p.kill();
        QVERIFY(p.waitForFinished(10000));
        out += p.readAllStandardOutput();
        for (const QByteArray& line : out.split('\n')) {
            if (line.startsWith("SAVED "))
                confirmed.insert(QString::fromUtf8(line.mid(6)));
            else if (line == "COMPACTED")
                ++compactions;
            else if (line.startsWith("BOX "))
                QFAIL(line.constData());
        }
        // The next start: the layer opens the file and finds it whole.
        {
            QVERIFY2(QFile::exists(score), qPrintable(QStringLiteral("kill %1 left no score file").arg(k)));
            auto db = platform::db::Database::open(score);
            QVERIFY(db->integrityCheck());
            QVERIFY2(db->hasTable(QStringLiteral("T_成績記録")) && db->hasTable(QStringLiteral("T_ﾌﾟﾚｲﾔｰ登録")),
                     qPrintable(QStringLiteral("kill %1 left a score file without its tables").arg(k)));
            db->close();
        }
        const QStringList titles =
            fixture::column(score, QStringLiteral("SELECT \"ﾃｰﾌﾞﾙ名\" FROM \"T_成績記録\" WHERE \"ﾃｰﾌﾞﾙ名\" LIKE 'w%'"));
        const QSet<QString> present(titles.begin(), titles.end());
        for (const QString& t : confirmed)
            QVERIFY2(present.contains(t), qPrintable(QStringLiteral("kill %1 lost %2").arg(k).arg(t)));
        QVERIFY(fixture::count(score) >= base + confirmed.size());
    }
    qInfo("kills %d (while running %d), confirmed saves %lld, finished compactions %d", Kills, killedRunning,
          qlonglong(confirmed.size()), compactions);
    QCOMPARE(killedRunning, Kills);
    QVERIFY(compactions > 0);
}

QTEST_GUILESS_MAIN(TestKill)
#include "test_kill.moc"
