// Benchmarks of the score records on score files of 10,000 and 1,000,000 saved
// scores, built once per run in a temporary folder. Each operation has beside it
// its floor: the same work done with bare SQLite statements on a connection set up
// as the program sets up its own (rollback journal, synchronous FULL).
//   Ranking      MakeRankingTable of one unit (the table is dropped untimed)
//   RankingNamesTaken  MakeRankingTable when ranking tables 1 to 10000 are all
//                left in the file (arg 0: the answer after three attempts, the
//                real pauses included) or all but one (arg 1)
//   SaveScore    one score saved through ModCommon::SaveScore
//   PrintQuery   Q_成績の印刷 stored again and its records read, as a print does
//   Compact      the score file compacted in place with its checked copy
//   *Baseline    the floor of each: the same rows, the same safety steps

#include "common/ModCommon.h"
#include "platform/db/Database.h"
#include "platform/db/JetSql.h"
#include "platform/report/ReportDocument.h"
#include "platform/ui/MessageBox.h"
#include "records/RecordCommands.h"
#include "records/ScoreFile.h"
#include "records/ScoreFixture.h"
#include "records/ScoreRules.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <map>
#include <memory>

namespace {

QTemporaryDir* tempDir = nullptr;

// A file of the temporary folder, made by make(path) on first use.
template <typename Make>
QString madeOnce(const QString& name, Make make)
{
    static std::map<QString, QString> files;
    auto it = files.find(name);
    if (it != files.end())
        return it->second;
    const QString path = tempDir->path() + QLatin1Char('/') + name;
    make(path);
    files[name] = path;
    return path;
}

// The score file with n saved scores.
QString scoreFile(int n)
{
    return madeOnce(QStringLiteral("seiseki%1.dat").arg(n), [n](const QString& path) {
        fixture::createScoreFile(path);
        fixture::insertRandomScores(path, n, 7u);
    });
}

void openScoreFile(int n)
{
    const QString path = scoreFile(n);
    if (ModCommon::ScoreDb && ModCommon::ScoreDbPath == path)
        return;
    if (ModCommon::ScoreDb)
        ModCommon::ScoreDb->close();
    ModCommon::ScoreDbPath = path;
    ModCommon::ScoreDb = platform::db::Database::open(path);
}

void BM_Ranking(benchmark::State& state)
{
    openScoreFile(int(state.range(0)));
    int rows = 0;
    for (auto _ : state) {
        if (!ModCommon::MakeRankingTable(11))
            state.SkipWithError("ranking failed");
        state.PauseTiming();
        rows = fixture::count(ModCommon::ScoreDbPath, {}, ModCommon::RankingTableName);
        records::dropRankingTable();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_Ranking)->Name("Ranking")->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// A score file of 1000 scores whose ranking names are all taken but `free` of
// them (1: table 777 is free), made on first use.
QString namesTakenFile(int free)
{
    return madeOnce(QStringLiteral("names%1.dat").arg(free), [free](const QString& path) {
        fixture::createScoreFile(path);
        fixture::insertRandomScores(path, 1000, 7u);
        sqlite3* h = nullptr;
        sqlite3_open(path.toUtf8().constData(), &h);
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        for (int n = 1; n <= records::RankingNameCount; ++n)
            if (!(free && n == 777))
                sqlite3_exec(h, QStringLiteral("CREATE TABLE \"%1\" (x SMALLINT)").arg(records::rankingTableName(n)).toUtf8().constData(),
                             nullptr, nullptr, nullptr);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(h);
    });
}

void BM_RankingNamesTaken(benchmark::State& state)
{
    const bool oneFree = state.range(0) == 1;
    const QString path = namesTakenFile(int(state.range(0)));
    if (ModCommon::ScoreDb)
        ModCommon::ScoreDb->close();
    ModCommon::ScoreDbPath = path;
    ModCommon::ScoreDb = platform::db::Database::open(path);
    for (auto _ : state) {
        if (ModCommon::MakeRankingTable(11) != oneFree)
            state.SkipWithError("unexpected ranking result");
        if (oneFree) {
            state.PauseTiming();
            records::dropRankingTable();
            state.ResumeTiming();
        }
    }
    ModCommon::ScoreDb->close();
    ModCommon::ScoreDb.reset();
}
BENCHMARK(BM_RankingNamesTaken)->Name("RankingNamesTaken")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// A bare connection set up as the program sets up its own.
struct BareDb {
    sqlite3* h = nullptr;
    explicit BareDb(const QString& path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
        sqlite3_busy_timeout(h, 5000);
        exec(h, "PRAGMA journal_mode = DELETE");
        exec(h, "PRAGMA synchronous = FULL");
    }
    ~BareDb() { sqlite3_close(h); }
    BareDb(const BareDb&) = delete;
    BareDb& operator=(const BareDb&) = delete;
    sqlite3_stmt* prepare(const QString& sql) const
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(h, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(h));
        return st;
    }
};

void BM_RankingBaseline(benchmark::State& state)
{
    BareDb db(scoreFile(int(state.range(0))));
    int rows = 0;
    for (auto _ : state) {
        exec(db.h, "BEGIN IMMEDIATE");
        exec(db.h, R"(CREATE TABLE "T_成績ﾗﾝｷﾝｸﾞ0" ("順位" SMALLINT, "年" SMALLINT, "組" SMALLINT, "番" SMALLINT,
                    "氏名" VARCHAR(34), "得点" SMALLINT, "時間" VARCHAR(8), "日付" DATE, "ﾃｰﾌﾞﾙ名" VARCHAR(30)))");
        sqlite3_stmt* src = db.prepare(QStringLiteral(R"(SELECT "年","組","番","氏名","得点","時間","日付","ﾃｰﾌﾞﾙ名" FROM "T_成績記録"
                                  WHERE "ProNo" = 11 ORDER BY "得点" DESC)"));
        sqlite3_stmt* dst = db.prepare(QStringLiteral(R"(INSERT INTO "T_成績ﾗﾝｷﾝｸﾞ0" VALUES (?,?,?,?,?,?,?,?,?))"));
        records::RankCounter ranks;
        rows = 0;
        while (sqlite3_step(src) == SQLITE_ROW) {
            const auto rank = ranks.next(sqlite3_column_int(src, 4));
            if (!rank)
                break;
            sqlite3_bind_int(dst, 1, *rank);
            for (int c = 0; c < 8; ++c)
                sqlite3_bind_value(dst, c + 2, sqlite3_column_value(src, c));
            sqlite3_step(dst);
            sqlite3_reset(dst);
            ++rows;
        }
        sqlite3_finalize(src);
        sqlite3_finalize(dst);
        exec(db.h, "COMMIT");
        state.PauseTiming();
        exec(db.h, R"(DROP TABLE "T_成績ﾗﾝｷﾝｸﾞ0")");
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_RankingBaseline)->Name("RankingBaseline")->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_SaveScore(benchmark::State& state)
{
    openScoreFile(int(state.range(0)));
    QWidget form;
    auto* scor = new QLabel(QStringLiteral("85"), &form);
    scor->setObjectName(QStringLiteral("Scor"));
    ModCommon::UnitStartTime = ModCommon::secondsSinceMidnight();
    for (auto _ : state)
        ModCommon::SaveScore(&form, 12, QStringLiteral("物質量の計算Ⅱ"));
}
BENCHMARK(BM_SaveScore)->Name("SaveScore")->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The same record: the stored player read and the score appended in one
// transaction, committed with synchronous FULL.
void BM_SaveBaseline(benchmark::State& state)
{
    BareDb db(scoreFile(int(state.range(0))));
    sqlite3_stmt* player = db.prepare(QStringLiteral(R"(SELECT "年","組","番","氏名" FROM "T_ﾌﾟﾚｲﾔｰ登録" LIMIT 1)"));
    sqlite3_stmt* insert = db.prepare(QStringLiteral(R"(INSERT INTO "T_成績記録" ("ProNo","年","組","番","氏名","得点","日付","時間","ﾃｰﾌﾞﾙ名")
                                                        VALUES (12,?,?,?,?,85,?,'0分','物質量の計算Ⅱ'))"));
    const QByteArray day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    for (auto _ : state) {
        exec(db.h, "BEGIN IMMEDIATE");
        if (sqlite3_step(player) != SQLITE_ROW)
            state.SkipWithError("no player");
        for (int c = 0; c < 4; ++c)
            sqlite3_bind_value(insert, c + 1, sqlite3_column_value(player, c));
        sqlite3_bind_text(insert, 5, day.constData(), int(day.size()), SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE)
            state.SkipWithError(sqlite3_errmsg(db.h));
        sqlite3_reset(insert);
        sqlite3_reset(player);
        exec(db.h, "COMMIT");
    }
    sqlite3_finalize(player);
    sqlite3_finalize(insert);
}
BENCHMARK(BM_SaveBaseline)->Name("SaveBaseline")->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_PrintQuery(benchmark::State& state)
{
    openScoreFile(int(state.range(0)));
    int rows = 0;
    for (auto _ : state) {
        records::storePrintQuery(*ModCommon::ScoreDb, 11, QStringLiteral("3"), QStringLiteral("1"), QString());
        rows = int(platform::report::readReportData(*ModCommon::ScoreDb, records::PrintQueryName).rows.size());
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_PrintQuery)->Name("PrintQuery")->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same work in bare SQLite: the query stored again in the three committed
// steps a print takes (the old one deleted, the new one created, its statement
// set; kept as the layer keeps a stored SELECT, a view and its text), then the
// same rows, every field of each, read by one prepared SELECT.
void BM_PrintQueryBaseline(benchmark::State& state)
{
    BareDb db(scoreFile(int(state.range(0))));
    const QString jetSql = records::printQuerySql(11, QStringLiteral("3"), QStringLiteral("1"), QString());
    const QString sql = platform::db::jet::translate(jetSql);
    exec(db.h, R"(CREATE TABLE IF NOT EXISTS "MSysMiruneQueries" (name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, sql TEXT NOT NULL DEFAULT ''))");
    sqlite3_stmt* remove = db.prepare(QStringLiteral(R"(DELETE FROM "MSysMiruneQueries" WHERE name = 'Q_成績の印刷B')"));
    sqlite3_stmt* create = db.prepare(QStringLiteral(R"(INSERT INTO "MSysMiruneQueries" (name, sql) VALUES ('Q_成績の印刷B', ''))"));
    sqlite3_stmt* set = db.prepare(QStringLiteral(R"(INSERT OR REPLACE INTO "MSysMiruneQueries" (name, sql) VALUES ('Q_成績の印刷B', ?))"));
    const QByteArray jetUtf8 = jetSql.toUtf8();
    const QByteArray createView = QStringLiteral(R"(CREATE VIEW "Q_成績の印刷B" AS )").toUtf8() + sql.toUtf8();
    const auto run = [&](sqlite3_stmt* st) {
        sqlite3_step(st);
        sqlite3_reset(st);
    };
    int rows = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        exec(db.h, "BEGIN IMMEDIATE");
        exec(db.h, R"(DROP VIEW IF EXISTS "Q_成績の印刷B")");
        run(remove);
        exec(db.h, "COMMIT");
        run(create);
        exec(db.h, "BEGIN IMMEDIATE");
        sqlite3_bind_text(set, 1, jetUtf8.constData(), int(jetUtf8.size()), SQLITE_STATIC);
        run(set);
        exec(db.h, R"(DROP VIEW IF EXISTS "Q_成績の印刷B")");
        exec(db.h, createView.constData());
        exec(db.h, "COMMIT");
        sqlite3_stmt* st = db.prepare(sql);
        const int columns = sqlite3_column_count(st);
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                    bytes += std::strlen(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
                else
                    bytes += std::size_t(sqlite3_column_int64(st, c));
            }
            ++rows;
        }
        sqlite3_finalize(st);
    }
    sqlite3_finalize(remove);
    sqlite3_finalize(create);
    sqlite3_finalize(set);
    benchmark::DoNotOptimize(bytes);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_PrintQueryBaseline)->Name("PrintQueryBaseline")->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_Compact(benchmark::State& state)
{
    openScoreFile(int(state.range(0)));
    for (auto _ : state)
        ModCommon::CompactScoreFile();
}
BENCHMARK(BM_Compact)->Name("Compact")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

bool integrityOk(sqlite3* h)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr);
    const bool ok = sqlite3_step(st) == SQLITE_ROW
        && std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0
        && sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return ok;
}

// The same safe steps: a compacted copy written and checked, the file compacted
// in place and checked, the copy removed.
void BM_CompactBaseline(benchmark::State& state)
{
    const QString path = scoreFile(int(state.range(0)));
    const QString copy = tempDir->path() + QStringLiteral("/") + records::CompactScratchName;
    BareDb db(path);
    sqlite3_stmt* into = db.prepare(QStringLiteral("VACUUM INTO ?"));
    const QByteArray copyName = QFile::encodeName(copy);
    for (auto _ : state) {
        QFile::remove(copy);
        sqlite3_bind_text(into, 1, copyName.constData(), int(copyName.size()), SQLITE_STATIC);
        if (sqlite3_step(into) != SQLITE_DONE)
            state.SkipWithError(sqlite3_errmsg(db.h));
        sqlite3_reset(into);
        {
            BareDb checked(copy);
            if (!integrityOk(checked.h))
                state.SkipWithError("copy not whole");
        }
        exec(db.h, "VACUUM");
        if (!integrityOk(db.h))
            state.SkipWithError("file not whole");
        QFile::remove(copy);
    }
    sqlite3_finalize(into);
}
BENCHMARK(BM_CompactBaseline)->Name("CompactBaseline")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    tempDir = &dir;
    ModCommon::Seams seams;
    const QString folder = dir.path() + QStringLiteral("/");
    seams.appPath = [folder] { return folder; };
    ModCommon::setSeams(seams);
    ModCommon::CrLf = QStringLiteral("\r\n");
    // Every box is answered at once; an unexpected one is reported.
    platform::ui::setPrompter([](const platform::ui::MessageRequest& r) {
        if (r.style == platform::ui::MsgStyle::YesNoQuestion)
            return platform::ui::MsgAnswer::Yes;
        if (r.style != platform::ui::MsgStyle::OkInformation)
            fprintf(stderr, "box: %s\n", r.text.toUtf8().constData());
        return platform::ui::MsgAnswer::Ok;
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (ModCommon::ScoreDb)
        ModCommon::ScoreDb->close();
    ModCommon::ScoreDb.reset();
    return 0;
}
