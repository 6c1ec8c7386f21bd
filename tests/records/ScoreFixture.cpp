/*
 * Builds SQLite score files for tests and reads them back with plain sqlite3 calls, independent of
 * the program's own database layer. createScoreFile makes the tables, and both insert functions
 * feed a generator to insertStream, which writes everything in one transaction. The simple queries
 * go through column. These functions open and close a connection per call, while a Lock keeps one
 * open to hold the file against others. Failures to open a file are thrown as runtime_error.
 */
#include "records/ScoreFixture.h"

#include <QCryptographicHash>
#include <QFile>

#include <sqlite3.h>

#include <random>
#include <stdexcept>

namespace fixture {
namespace {

struct Db {
    sqlite3* h = nullptr;
    explicit Db(const QString& path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open fixture");
        // Waits up to ten seconds for a lock held by another connection, such as the program's
        // own, before giving up.
        sqlite3_busy_timeout(h, 10000);
    }
    ~Db() { sqlite3_close(h); }
    void exec(const char* sql)
    {
        char* msg = nullptr;
        if (sqlite3_exec(h, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            // The message belongs to SQLite, so it is copied before being freed and thrown.
            std::string m = msg ? msg : "?";
            sqlite3_free(msg);
            throw std::runtime_error(m);
        }
    }
    void exec(const QString& sql) { exec(sql.toUtf8().constData()); }
};

void bindText(sqlite3_stmt* st, int i, const QString& s)
{
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy; the byte array is gone when this function
    // returns, before the statement is stepped.
    sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

}  // namespace

void createScoreFile(const QString& path)
{
    QFile::remove(path);
    // A journal left from an earlier file of this name could be rolled back by SQLite into the new
    // database.
    QFile::remove(path + QStringLiteral("-journal"));
    Db db(path);
    // SQLite does not enforce the lengths in the column types. The CHECK does refuse an empty
    // name, though a NULL would pass it.
    db.exec(R"(CREATE TABLE "T_成績記録" ("ProNo" SMALLINT, "年" SMALLINT, "組" SMALLINT, "番" SMALLINT,
              "氏名" NONEMPTY VARCHAR(34) CHECK(length("氏名") > 0), "得点" SMALLINT, "順位" SMALLINT,
              "時間" VARCHAR(8), "日付" DATE, "ﾃｰﾌﾞﾙ名" VARCHAR(30)))");
    db.exec(R"(CREATE INDEX "IX_成績記録_得点" ON "T_成績記録" ("ProNo", "得点" DESC))");
    db.exec(R"(CREATE INDEX "IX_成績記録_印刷" ON "T_成績記録" ("ProNo", "年", "組", "番"))");
    db.exec(R"(CREATE TABLE "T_ﾌﾟﾚｲﾔｰ登録" ("年" SMALLINT, "組" SMALLINT, "番" SMALLINT,
              "氏名" NONEMPTY VARCHAR(34) CHECK(length("氏名") > 0)))");
    db.exec(R"(INSERT INTO "T_ﾌﾟﾚｲﾔｰ登録" VALUES (1, 1, 1, 'ゲスト'))");
}

namespace {

// Inserts the scores that next() yields until it returns false, in one transaction.
template <typename Next>
void insertStream(const QString& path, Next next)
{
    Db db(path);
    // Takes the write lock at once. A single transaction also spares a commit per row, which
    // matters for large random files.
    db.exec("BEGIN IMMEDIATE");
    sqlite3_stmt* st = nullptr;
    // 順位 is not in the column list, so it stays NULL in inserted rows.
    sqlite3_prepare_v2(db.h,
                       R"(INSERT INTO "T_成績記録" ("ProNo","年","組","番","氏名","得点","日付","時間","ﾃｰﾌﾞﾙ名")
                          VALUES (?,?,?,?,?,?,?,?,?))",
                       -1, &st, nullptr);
    // The same object is passed in every round, so a field that next() leaves alone keeps the
    // value of the previous row.
    Score s;
    while (next(s)) {
        sqlite3_bind_int(st, 1, s.proNo);
        sqlite3_bind_int(st, 2, s.nen);
        sqlite3_bind_int(st, 3, s.kumi);
        sqlite3_bind_int(st, 4, s.ban);
        bindText(st, 5, s.name);
        sqlite3_bind_int(st, 6, s.score);
        // A default QDate is invalid and is stored as NULL, not as an empty text.
        if (s.day.isValid())
            bindText(st, 7, s.day.toString(QStringLiteral("yyyy-MM-dd")));
        else
            sqlite3_bind_null(st, 7);
        bindText(st, 8, s.time);
        bindText(st, 9, s.title);
        if (sqlite3_step(st) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db.h));
        // A reset keeps the old bindings, which does no harm because all nine are bound again for
        // each row.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    db.exec("COMMIT");
}

}  // namespace

void insertScores(const QString& path, const QVector<Score>& scores)
{
    int i = 0;
    insertStream(path, [&](Score& s) {
        // Tested before the element is read, so an empty list just commits an empty transaction.
        if (i == scores.size())
            return false;
        s = scores[i++];
        return true;
    });
}

void insertRandomScores(const QString& path, int n, unsigned seed)
{
    // The output of mt19937 for a seed is fixed by the C++ standard, and plain remainders are used
    // instead of library distributions, whose results may differ. The same seed gives the same
    // rows everywhere, as long as the order of the draws below is kept.
    std::mt19937 gen(seed);
    static const char* titles[] = {"物質量の計算", "物質量の計算Ⅱ", "化学反応式の練習", "反応式の量的関係Ⅰ", "反応式の量的関係Ⅱ"};
    int i = 0;
    insertStream(path, [&](Score& s) {
        if (i == n)
            return false;
        const int unit = int(gen() % 5);
        // The drawn unit picks both number and title: 0 gives 11 and the first title, 4 gives 15
        // and the last.
        s.proNo = std::int16_t(11 + unit);
        s.nen = 1 + int(gen() % 3);
        s.kumi = 1 + int(gen() % 9);
        s.ban = 1 + int(gen() % 45);
        s.name = QStringLiteral("生徒%1").arg(i);
        s.score = int(gen() % 30001);
        s.day = QDate(2024, 4, 1).addDays(int(gen() % 300));
        s.time = QStringLiteral("%1分").arg(gen() % 60);
        s.title = QString::fromUtf8(titles[unit]);
        ++i;
        return true;
    });
}

QStringList column(const QString& path, const QString& sql)
{
    Db db(path);
    QStringList out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.h, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db.h));
    while (sqlite3_step(st) == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // A NULL value becomes a null string, so it still counts as a row in the result.
        out.append(t ? QString::fromUtf8(t) : QString());
    }
    sqlite3_finalize(st);
    return out;
}

// The condition is inserted as raw SQL without the word WHERE; an empty one counts the whole
// table.
int count(const QString& path, const QString& sqlWhere, const QString& table)
{
    QString sql = QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table);
    if (!sqlWhere.isEmpty())
        sql += QStringLiteral(" WHERE ") + sqlWhere;
    return column(path, sql).value(0).toInt();
}

QStringList tableNames(const QString& path)
{
    return column(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
}

QStringList queryNames(const QString& path)
{
    return column(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type='view' ORDER BY name"));
}

bool integrityOk(const QString& path)
{
    // SQLite answers with a single row reading ok when it finds no damage, and with a list of
    // problems otherwise.
    return column(path, QStringLiteral("PRAGMA integrity_check")) == QStringList{QStringLiteral("ok")};
}

QString digest(const QString& path, const QString& table)
{
    Db db(path);
    QCryptographicHash h(QCryptographicHash::Sha1);
    sqlite3_stmt* st = nullptr;
    // Ordering by rowid makes the digest repeatable. The same rows stored in another order give
    // another digest.
    sqlite3_prepare_v2(db.h, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table).toUtf8().constData(), -1,
                       &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            // NULL gets a marker of its own so that it differs from an empty text. The bar after
            // each value keeps ab, c apart from a, bc.
            h.addData(t ? QByteArray(t) : QByteArrayLiteral("<null>"));
            h.addData(QByteArrayLiteral("|"));
        }
        h.addData(QByteArrayLiteral("\n"));
    }
    sqlite3_finalize(st);
    return QString::fromLatin1(h.result().toHex());
}

Lock::Lock(const QString& path, Kind kind)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open fixture");
    if (kind == Writing) {
        // No busy timeout is set on this connection, so if another one is already writing, this
        // fails at once and held_ stays false.
        held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    } else {
        // Stopping at the first row leaves the statement unfinished, and that keeps the read lock.
        // On an empty table there is no row to stop at, so held_ is false.
        sqlite3_prepare_v2(db_, R"(SELECT * FROM "T_成績記録")", -1, &read_, nullptr);
        held_ = sqlite3_step(read_) == SQLITE_ROW;
    }
}

Lock::~Lock()
{
    release();
    sqlite3_close(db_);
}

// May run twice, once by a test and again from the destructor: finalizing a null statement does
// nothing, and the rollback is sent only while a transaction is open.
void Lock::release()
{
    sqlite3_finalize(read_);
    read_ = nullptr;
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    held_ = false;
}

}  // namespace fixture
