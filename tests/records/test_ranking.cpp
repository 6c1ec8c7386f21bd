// The best-20 ranking table and the window Ranking.

#include "platform/ui/Twips.h"
#include "records/Ranking.h"
#include "records/RecordsEnv.h"
#include "records/RecordCommands.h"
#include "records/ScoreFile.h"
#include "WindowPlace.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <sqlite3.h>

using platform::ui::MsgStyle;

namespace {

// Gives each score its own row in list order, with ban counting up from 1, so equal scores still
// belong to different students. Fields not set here keep the defaults of fixture::Score.
QVector<fixture::Score> unitScores(std::int16_t unit, const QList<int>& scores)
{
    QVector<fixture::Score> out;
    int ban = 1;
    for (int s : scores) {
        fixture::Score r;
        r.proNo = unit;
        r.ban = ban++;
        r.score = s;
        out.append(r);
    }
    return out;
}

// Each row comes back as "rank:score", for example "1:90". Ordering by rowid gives the order in
// which the rows were inserted, so a comparison with this list also checks the sorting done by
// MakeRankingTable.
QStringList rankingRows(const RecordsEnv& env)
{
    return fixture::column(env.scorePath,
                           QStringLiteral("SELECT \"順位\"||':'||\"得点\" FROM \"%1\" ORDER BY rowid").arg(ModCommon::RankingTableName));
}

// Works through its own SQLite connection rather than ModCommon::ScoreDb, so the table appears the
// way one made by another program would.
void createTableElsewhere(const QString& path, const QString& name)
{
    sqlite3* h = nullptr;
    sqlite3_open(path.toUtf8().constData(), &h);
    sqlite3_busy_timeout(h, 5000);
    sqlite3_exec(h, QStringLiteral("CREATE TABLE \"%1\" (x SMALLINT)").arg(name).toUtf8().constData(), nullptr, nullptr,
                 nullptr);
    sqlite3_close(h);
}

// Ranking tables 1 to 10000 but the ones left free, as another program left
// them. The full set is made once and copied over the score file.
void takeRankingNames(const QString& path, const QList<int>& free)
{
    // Static, so the full file outlives one call and later data rows only copy it; the directory
    // goes away when the process ends.
    static QTemporaryDir dir;
    const QString full = dir.filePath(QStringLiteral("full.dat"));
    if (!QFile::exists(full)) {
        fixture::createScoreFile(full);
        sqlite3* h = nullptr;
        sqlite3_open(full.toUtf8().constData(), &h);
        // One transaction around all 10000 creations; otherwise each CREATE TABLE would be
        // committed to disk by itself, which is very slow.
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        for (int n = 1; n <= 10000; ++n)
            QCOMPARE(sqlite3_exec(h, QStringLiteral("CREATE TABLE \"T_成績ﾗﾝｷﾝｸﾞ%1\" (x SMALLINT)").arg(n).toUtf8().constData(),
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
    // The connection has to be closed before its file is replaced. ScoreDb is opened again at the
    // end, once the names in the free list have been dropped.
    ModCommon::ScoreDb->close();
    // QFile::copy does not overwrite an existing file, so the old one must go first.
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::copy(full, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* h = nullptr;
    sqlite3_open(path.toUtf8().constData(), &h);
    for (int n : free)
        sqlite3_exec(h, QStringLiteral("DROP TABLE \"T_成績ﾗﾝｷﾝｸﾞ%1\"").arg(n).toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(h);
    ModCommon::ScoreDb = platform::db::Database::open(path);
}

}  // namespace

// QtTest runs each slot once, or once per row of the slot with the same name plus _data. Every
// test builds its own RecordsEnv at the start, and MakeRankingTable leaves the name of its table
// in ModCommon::RankingTableName, which the checks then read.
class TestRanking : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ranksWithTies_data();
    void ranksWithTies();
    void tableLayout();
    void emptyUnit();
    void windowShowsTheUnitAndDropsTheTable_data();
    void windowShowsTheUnitAndDropsTheTable();
    void leftoverTableIsStepped();
    void nameTakenBeforeCreationIsRetried();
    void lastFreeNameOrNone_data();
    void lastFreeNameOrNone();
    void lockConflictRetries_data();
    void lockConflictRetries();
    void noDatabaseIsAnOtherError();
};

void TestRanking::ranksWithTies_data()
{
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<QStringList>("rows");
    // Tied scores share a rank and the next one skips ahead: two 90s are both 1, so 80 is 3, not
    // 2.
    QTest::newRow("90 90 80") << QList<int>{80, 90, 90} << QStringList{"1:90", "1:90", "3:80"};
    QStringList r25;
    for (int i = 0; i < 25; ++i)
        r25 << QStringLiteral("1:50");
    // Parentheses matter here: QList<int>(25, 50) is 25 copies of 50, while braces would make a
    // list of two numbers. All 25 rows share rank 1 and are kept, so the limit is on rank, not on
    // the number of rows.
    QTest::newRow("25 ties") << QList<int>(25, 50) << r25;
    QList<int> s;
    QStringList r;
    for (int i = 0; i < 19; ++i) {
        s << 100 - i;
        r << QStringLiteral("%1:%2").arg(i + 1).arg(100 - i);
    }
    // The 19 scores 100 down to 82 take ranks 1 to 19 and the three 10s tie at 20, giving 22 rows.
    // The 5 would rank 23 and is left out.
    s << 10 << 10 << 10 << 5;
    r << "20:10" << "20:10" << "20:10";
    QTest::newRow("19 + 3 ties") << s << r;
    // Scores 200 to 220 without ties: 220 down to 201 fill ranks 1 to 20, and 200, at rank 21,
    // drops out.
    QList<int> s21;
    QStringList r20;
    for (int i = 0; i < 21; ++i)
        s21 << 200 + i;
    for (int i = 0; i < 20; ++i)
        r20 << QStringLiteral("%1:%2").arg(i + 1).arg(220 - i);
    QTest::newRow("21 distinct") << s21 << r20;
}

void TestRanking::ranksWithTies()
{
    QFETCH(QList<int>, scores);
    QFETCH(QStringList, rows);
    RecordsEnv env;
    fixture::insertScores(env.scorePath, unitScores(11, scores));
    fixture::insertScores(env.scorePath, unitScores(12, {999, 998}));   // another unit stays out
    QVERIFY(ModCommon::MakeRankingTable(11));
    QVERIFY(env.boxes.isEmpty());
    QVERIFY(ModCommon::RankingTableName.startsWith(QStringLiteral("T_成績ﾗﾝｷﾝｸﾞ")));
    // toInt returns 0 for text that is not a number, so the range check below also rejects a
    // malformed suffix.
    const int n = ModCommon::RankingTableName.mid(QStringLiteral("T_成績ﾗﾝｷﾝｸﾞ").size()).toInt();
    QVERIFY(n >= 1 && n <= 10000);
    QCOMPARE(rankingRows(env), rows);
}

void TestRanking::tableLayout()
{
    RecordsEnv env;
    fixture::insertScores(env.scorePath, unitScores(14, {70}));
    QVERIFY(ModCommon::MakeRankingTable(14));
    const QStringList columns = fixture::column(
        env.scorePath, QStringLiteral("SELECT name||' '||type FROM pragma_table_info('%1') ORDER BY cid").arg(ModCommon::RankingTableName));
    QCOMPARE(columns, (QStringList{"順位 SMALLINT", "年 SMALLINT", "組 SMALLINT", "番 SMALLINT", "氏名 VARCHAR(34)",
                                   "得点 SMALLINT", "時間 VARCHAR(8)", "日付 DATE", "ﾃｰﾌﾞﾙ名 VARCHAR(30)"}));
    // All nine columns are joined into one string: rank, year, class and number are the four 1s,
    // then the name, 70, the time, the date and the table name. In SQL a NULL operand makes the
    // whole || result NULL, so a match also shows that no column is null.
    QCOMPARE(fixture::column(env.scorePath, QStringLiteral("SELECT \"順位\"||\"年\"||\"組\"||\"番\"||\"氏名\"||\"得点\"||"
                                                           "\"時間\"||\"日付\"||\"ﾃｰﾌﾞﾙ名\" FROM \"%1\"")
                                                .arg(ModCommon::RankingTableName)),
             QStringList{QStringLiteral("1111生徒703分1997-05-14物質量の計算")});
}

// Having no scores for the unit is not a failure: the call returns true, shows one message and
// still leaves an empty table that the window can open and later drop.
void TestRanking::emptyUnit()
{
    RecordsEnv env;
    // The score belongs to unit 12, so the file has data but unit 11 has none.
    fixture::insertScores(env.scorePath, unitScores(12, {50}));
    QVERIFY(ModCommon::MakeRankingTable(11));
    QCOMPARE(env.texts(), QStringList{QStringLiteral("成績データがありません。")});
    QCOMPARE(env.boxes[0].style, MsgStyle::OkPlain);
    QCOMPARE(env.boxes[0].title, QStringLiteral("orvikミルネ"));
    QCOMPARE(env.rankingTables(), QStringList{ModCommon::RankingTableName});
    {
        // The inner scope destroys the window before the table list is checked. Without rows the
        // titles carry no unit name in brackets, unlike the filled case in the next test.
        records::Ranking w;
        QCOMPARE(w.Title1->text(), QStringLiteral("成績ベスト２０"));
        QCOMPARE(w.Title2->text(), QStringLiteral("成績ベスト２０"));
        QCOMPARE(w.DBGrid1->model()->rowCount(), 0);
        QTest::mouseClick(w.Cmd1, Qt::LeftButton);
    }
    QVERIFY(env.rankingTables().isEmpty());
}

void TestRanking::windowShowsTheUnitAndDropsTheTable_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("戻る") << false;
    QTest::newRow("close box") << true;
}

void TestRanking::windowShowsTheUnitAndDropsTheTable()
{
    QFETCH(bool, closeBox);
    RecordsEnv env;
    fixture::insertScores(env.scorePath, unitScores(11, {30, 60, 45}));
    QVERIFY(ModCommon::MakeRankingTable(11));
    records::Ranking w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("成績ベストランキング表示"));
    // At a quarter of the free screen width and height.
    VERIFY_PLACED(&w, 0.25, 0.25);
    QCOMPARE(w.Title1->text(), QStringLiteral("成績ベスト２０（物質量の計算）"));
    QCOMPARE(w.Title2->text(), w.Title1->text());
    QAbstractItemModel* m = w.DBGrid1->model();
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(m->columnCount(), 9);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("順位"));
    QCOMPARE(m->headerData(8, Qt::Horizontal).toString(), QStringLiteral("ﾃｰﾌﾞﾙ名"));
    // Column 5 is the score, and the first row holds the highest of 30, 60 and 45.
    QCOMPARE(m->data(m->index(0, 5)).toInt(), 60);
    QHeaderView* h = w.DBGrid1->horizontalHeader();
    // Widths are in twips and go through px() before the comparison; -1 marks a column whose width
    // is not checked.
    const int widths[] = {800, 600, 600, 600, -1, -1, 1200, 1200, -1};
    for (int i = 0; i < 9; ++i) {
        QCOMPARE(h->sectionResizeMode(i), QHeaderView::Fixed);
        if (widths[i] > 0)
            QCOMPARE(h->sectionSize(i), platform::ui::px(widths[i]));
    }
    QVERIFY(w.DBGrid1->editTriggers() == QAbstractItemView::NoEditTriggers);
    QCOMPARE(env.rankingTables().size(), 1);
    // Both ways out must hide the window and drop the table while w still exists, so the drop
    // cannot be left to the destructor.
    if (closeBox)
        w.close();
    else
        QTest::mouseClick(w.Cmd1, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QVERIFY(env.rankingTables().isEmpty());
    QVERIFY(env.boxes.isEmpty());
}

void TestRanking::leftoverTableIsStepped()
{
    RecordsEnv env;
    fixture::insertScores(env.scorePath, unitScores(11, {10}));
    createTableElsewhere(env.scorePath, QStringLiteral("T_成績ﾗﾝｷﾝｸﾞ5"));
    // The draws fit a number made by scaling to 10000, cutting the fraction and adding 1: 0.00045
    // gives 4.5, then 4, then 5, and 0.00055 gives 6. Both 5s meet the leftover table, so drawing
    // goes on until 6.
    QList<float> draws{0.00045f, 0.00045f, 0.00055f};   // 5, 5, then 6
    ModCommon::Seams s;
    // The 0.5 fallback keeps takeFirst from being called on an empty list should more draws be
    // asked for.
    s.rnd = [&draws] { return draws.isEmpty() ? 0.5f : draws.takeFirst(); };
    ModCommon::setSeams(s);
    QVERIFY(ModCommon::MakeRankingTable(11));
    QCOMPARE(ModCommon::RankingTableName, QStringLiteral("T_成績ﾗﾝｷﾝｸﾞ6"));
    QCOMPARE(env.rankingTables(), (QStringList{"T_成績ﾗﾝｷﾝｸﾞ5", "T_成績ﾗﾝｷﾝｸﾞ6"}));
}

void TestRanking::nameTakenBeforeCreationIsRetried()
{
    // Another computer creates the drawn table after this one found the name
    // free: the creation raises 3010 and the next attempt takes a new name.
    RecordsEnv env;
    fixture::insertScores(env.scorePath, unitScores(11, {10}));
    QList<float> draws{0.00045f, 0.00055f};   // 5, then 6
    ModCommon::Seams s;
    s.rnd = [&] {
        const float r = draws.isEmpty() ? 0.5f : draws.takeFirst();
        // The exact float comparison holds because the value is the same literal passed through
        // unchanged. The rival table is made inside the draw, and only for the first one, since
        // the second draw differs.
        if (r == 0.00045f)
            createTableElsewhere(env.scorePath, QStringLiteral("T_成績ﾗﾝｷﾝｸﾞ5"));
        return r;
    };
    ModCommon::setSeams(s);
    QList<int> paused;
    records::setRankingPause([&](int ms) { paused << ms; });
    const bool ok = ModCommon::MakeRankingTable(11);
    // The hook refers to the local list, so it is removed before any check: a failing QVERIFY
    // returns from the function at once and would leave the hook pointing at a dead list.
    records::setRankingPause(nullptr);
    QVERIFY2(ok, qPrintable(env.texts().join(QLatin1Char('|'))));
    QCOMPARE(paused.size(), 1);
    QVERIFY(env.boxes.isEmpty());
    QCOMPARE(ModCommon::RankingTableName, QStringLiteral("T_成績ﾗﾝｷﾝｸﾞ6"));
    QCOMPARE(env.rankingTables(), (QStringList{"T_成績ﾗﾝｷﾝｸﾞ5", "T_成績ﾗﾝｷﾝｸﾞ6"}));
    QCOMPARE(rankingRows(env), QStringList{"1:10"});
}

void TestRanking::lastFreeNameOrNone_data()
{
    QTest::addColumn<QList<int>>("free");
    QTest::newRow("one name left: it is found") << QList<int>{777};
    QTest::newRow("every name taken: three attempts, false") << QList<int>{};
}

void TestRanking::lastFreeNameOrNone()
{
    // The real generator draws until the one free name comes up; with none free
    // the attempts fail at once (no box of their own: the caller says the net is busy).
    QFETCH(QList<int>, free);
    RecordsEnv env;
    // Must come before insertScores, because it replaces the whole score file and would discard
    // rows already inserted.
    takeRankingNames(env.scorePath, free);
    fixture::insertScores(env.scorePath, unitScores(11, {10, 20}));
    QList<int> paused;
    records::setRankingPause([&](int ms) { paused << ms; });
    const bool ok = ModCommon::MakeRankingTable(11);
    records::setRankingPause(nullptr);
    QVERIFY(env.boxes.isEmpty());
    // With 777 free, 9999 tables exist beforehand and the new one makes 10000; with none free, the
    // count stays at 10000 because the failed call adds nothing.
    QCOMPARE(env.rankingTables().size(), 10000 - free.size() + (ok ? 1 : 0));
    if (free.isEmpty()) {
        QVERIFY(!ok);
        // Three attempts have only two pauses between them; none follows the last.
        QCOMPARE(paused.size(), 2);
    } else {
        QVERIFY(ok);
        QVERIFY(paused.isEmpty());
        QCOMPARE(ModCommon::RankingTableName, QStringLiteral("T_成績ﾗﾝｷﾝｸﾞ777"));
        QCOMPARE(rankingRows(env), (QStringList{"1:20", "2:10"}));
    }
}

void TestRanking::lockConflictRetries_data()
{
    QTest::addColumn<int>("lockedAttempts");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("pauses");
    QTest::newRow("locked once, then ready") << 1 << true << 1;
    // The lock would be released at the third pause, but only two take place, so it stays held
    // through all three attempts.
    QTest::newRow("locked three times: false") << 3 << false << 2;
}

void TestRanking::lockConflictRetries()
{
    // Another computer holds the file's write lock: the engine answers with a
    // lock conflict and a new attempt follows a random pause.
    QFETCH(int, lockedAttempts);
    QFETCH(bool, result);
    QFETCH(int, pauses);
    RecordsEnv env;
    fixture::insertScores(env.scorePath, unitScores(11, {10, 20}));
    // A short wait of 20 ms makes each locked attempt fail quickly instead of sitting out a longer
    // timeout.
    ModCommon::ScoreDb->setBusyTimeout(20);
    fixture::Lock other(env.scorePath, fixture::Lock::Writing);
    QVERIFY(other.held());
    QList<int> paused;
    // The hook runs between two attempts, so releasing the lock here fixes exactly which attempt
    // finds the file free, with no second thread or real waiting.
    records::setRankingPause([&](int ms) {
        paused << ms;
        if (paused.size() == lockedAttempts)
            other.release();
    });
    const bool ok = ModCommon::MakeRankingTable(11);
    records::setRankingPause(nullptr);
    // Needed for the row where the hook never released the lock, before the file is read again
    // below.
    other.release();
    QCOMPARE(ok, result);
    QCOMPARE(paused.size(), pauses);
    for (int ms : paused)
        QVERIFY(ms >= 50 && ms <= 300);
    QVERIFY(env.boxes.isEmpty());   // the caller shows its own box
    QCOMPARE(env.rankingTables().size(), result ? 1 : 0);   // no table of a failed attempt is left
    if (result)
        QCOMPARE(rankingRows(env), (QStringList{"1:20", "2:10"}));
}

// With ScoreDb null the call returns false after showing one error box itself, unlike lock
// conflicts and used-up names, where the box is left to the caller.
void TestRanking::noDatabaseIsAnOtherError()
{
    RecordsEnv env;
    ModCommon::ScoreDb->close();
    ModCommon::ScoreDb.reset();
    QVERIFY(!ModCommon::MakeRankingTable(11));
    QCOMPARE(env.boxes.size(), 1);
    QVERIFY(env.boxes[0].text.startsWith(QStringLiteral("ｴﾗｰ番号 91")));
    QCOMPARE(env.boxes[0].title, platform::ui::ProgramTitle);
}

// Supplies a main with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TestRanking)
#include "test_ranking.moc"
