// Benchmarks of the score records on score files of 10,000 and 1,000,000 saved
// scores, built once per run in a temporary folder.
//   Ranking          MakeRankingTable of one unit (the table is dropped untimed)
//   RankingBaseline  the same work in bare SQLite statements: create the table and
//                    copy the best rows through the index in one transaction
//   SaveScore, PrintQuery (store Q_成績の印刷 and read its records), Compact

#include "common/ModCommon.h"
#include "platform/db/Database.h"
#include "platform/report/ReportDocument.h"
#include "platform/ui/MessageBox.h"
#include "records/RecordCommands.h"
#include "records/ScoreFile.h"
#include "records/ScoreFixture.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>

namespace {

QTemporaryDir* tempDir = nullptr;

// The score file with n saved scores, made on first use.
QString scoreFile(int n)
{
    static std::map<int, QString> files;
    auto it = files.find(n);
    if (it != files.end())
        return it->second;
    const QString path = tempDir->path() + QStringLiteral("/seiseki%1.dat").arg(n);
    fixture::createScoreFile(path);
    fixture::insertRandomScores(path, n, 7u);
    files[n] = path;
    return path;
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
BENCHMARK(BM_Ranking)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void BM_RankingBaseline(benchmark::State& state)
{
    const QString path = scoreFile(int(state.range(0)));
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_busy_timeout(db, 5000);
    int rows = 0;
    for (auto _ : state) {
        exec(db, "BEGIN IMMEDIATE");
        exec(db, R"(CREATE TABLE "T_成績ﾗﾝｷﾝｸﾞ0" ("順位" SMALLINT, "年" SMALLINT, "組" SMALLINT, "番" SMALLINT,
                    "氏名" VARCHAR(34), "得点" SMALLINT, "時間" VARCHAR(8), "日付" DATE, "ﾃｰﾌﾞﾙ名" VARCHAR(30)))");
        sqlite3_stmt* src = nullptr;
        sqlite3_stmt* dst = nullptr;
        sqlite3_prepare_v2(db, R"(SELECT "年","組","番","氏名","得点","時間","日付","ﾃｰﾌﾞﾙ名" FROM "T_成績記録"
                                  WHERE "ProNo" = 11 ORDER BY "得点" DESC)", -1, &src, nullptr);
        sqlite3_prepare_v2(db, R"(INSERT INTO "T_成績ﾗﾝｷﾝｸﾞ0" VALUES (?,?,?,?,?,?,?,?,?))", -1, &dst, nullptr);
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
        exec(db, "COMMIT");
        state.PauseTiming();
        exec(db, R"(DROP TABLE "T_成績ﾗﾝｷﾝｸﾞ0")");
        state.ResumeTiming();
    }
    sqlite3_close(db);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_RankingBaseline)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_SaveScore)->Arg(1000000)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_PrintQuery)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_Compact(benchmark::State& state)
{
    openScoreFile(int(state.range(0)));
    for (auto _ : state)
        ModCommon::CompactScoreFile();
}
BENCHMARK(BM_Compact)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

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
