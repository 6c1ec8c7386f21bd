#pragma once

// Score files for the tests and benchmarks of the score records: made and read
// with bare SQLite statements, independent of the database layer under test.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

namespace fixture {

struct Score {
    std::int16_t proNo = 11;
    int nen = 1, kumi = 1, ban = 1;
    QString name = QStringLiteral("生徒");
    int score = 0;
    QDate day = QDate(1997, 5, 14);
    QString time = QStringLiteral("3分");
    QString title = QStringLiteral("物質量の計算");
};

// A score file with T_成績記録, T_ﾌﾟﾚｲﾔｰ登録 (one record: 1 年 1 組 1 番 ゲスト) and
// the indexes of the shipped template. Replaces a file at that path.
void createScoreFile(const QString& path);
void insertScores(const QString& path, const QVector<Score>& scores);
// count records of units 11 to 15 with random scores 0..30000, in one transaction.
void insertRandomScores(const QString& path, int count, unsigned seed = 1);

// A program folder of its own with a score file of count random records, as the
// programs of the load and kill tests share it.
struct ProgramFolder {
    explicit ProgramFolder(int count)
    {
        createScoreFile(score);
        insertRandomScores(score, count);
    }
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    const QString score = folder + QStringLiteral("seiseki.dat");
};

// Bare reads.
int count(const QString& path, const QString& sqlWhere = {}, const QString& table = QStringLiteral("T_成績記録"));
QStringList tableNames(const QString& path);
QStringList queryNames(const QString& path);   // views
QStringList column(const QString& path, const QString& sql);   // first column of each row, as text
bool integrityOk(const QString& path);
// A digest of a table's rows in rowid order, to compare files before and after.
QString digest(const QString& path, const QString& table);

// Another computer's connection to the file holding a lock until it is released:
// a read of T_成績記録 under way, which needs a record in it (other computers cannot
// commit), or a write begun (they cannot begin one). It never waits: held() is
// false when the lock could not be taken.
class Lock {
public:
    enum Kind { Reading, Writing };
    Lock(const QString& path, Kind kind);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    bool held() const { return held_; }
    void release();

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* read_ = nullptr;
    bool held_ = false;
};

}  // namespace fixture
