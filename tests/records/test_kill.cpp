// A program saving and compacting is killed inside its work, at a random engine
// step of a save or of a compaction (the program says when it is there, so the
// kill lands mid-work however fast the machine is): after each kill the next
// opening finds the file whole and every score confirmed before it.

#include "platform/db/Database.h"
#include "records/ScoreFixture.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

class TestKill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWhileSavingOrCompacting();
};

void TestKill::killedWhileSavingOrCompacting()
{
    constexpr int Kills = 50;
    const fixture::ProgramFolder program(20000);
    const QString& folder = program.folder;
    const QString& score = program.score;
    const int base = fixture::count(score);

    QRandomGenerator rng(20240501);
    QSet<QString> confirmed;
    int compactions = 0, killedInside = 0;
    QMap<QString, int> kinds;
    for (int k = 0; k < Kills; ++k) {
        // Alternately inside a save (within the first ten or so) and inside a
        // compaction (within the first one or two).
        const bool inSave = k % 2 == 0;
        const QString kind = inSave ? QStringLiteral("save") : QStringLiteral("compact");
        const int steps = inSave ? int(rng.bounded(1, 450)) : int(rng.bounded(1, 400000));
        QProcess p;
        p.start(QStringLiteral(SCORE_WORKER), {QStringLiteral("save-compact"), score, folder, QString::number(k),
                                               QStringLiteral("100000"), kind, QString::number(steps)});
        QVERIFY(p.waitForStarted());
        QByteArray out;
        while (!out.contains("INSIDE ") && p.state() == QProcess::Running) {
            p.waitForReadyRead(2000);
            out += p.readAllStandardOutput();
        }
        if (p.state() == QProcess::Running && out.contains("INSIDE " + kind.toLatin1())) {
            ++killedInside;
            ++kinds[kind];
        }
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
    qInfo("kills %d (inside a save %d, inside a compaction %d), confirmed saves %lld, finished compactions %d", Kills,
          kinds.value(QStringLiteral("save")), kinds.value(QStringLiteral("compact")), qlonglong(confirmed.size()),
          compactions);
    QCOMPARE(killedInside, Kills);
    QVERIFY(compactions > 0);
}

QTEST_GUILESS_MAIN(TestKill)
#include "test_kill.moc"
