/*
 * Keeps the score database: the registered player, the score records, the print query, the ranking
 * table and the compaction of the file. The player registered in this run is held in memory beside
 * the stored record, and SaveScore() prefers it, so storePlayer() decides whose name later scores
 * carry. MakeRankingTable() leaves its table's name in RankingTableName, which the ranking window
 * reads and dropRankingTable() uses to delete the table. Player, score and ranking writes each run
 * in one transaction. The ModCommon functions show database errors as messages, while
 * storePlayer() and storePrintQuery() throw them to their callers.
 */
#include "records/ScoreFile.h"

#include "common/ModCommon.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"

#include <QDate>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QThread>
#include <QWidget>

#include <cmath>

using platform::db::Database;
using platform::db::DbError;
using platform::db::FieldType;
using platform::db::RecordsetType;
using platform::db::TableDef;
using platform::ui::MsgStyle;
namespace err = platform::db::err;

namespace records {
namespace {

constexpr int NoDatabase = 91;

// The replacement for the sleep between ranking attempts, empty unless setRankingPause() gave one.
// A static inside the function is built at first use, whatever the order in which other statics
// are initialised.
PauseFn& pauseFn()
{
    static PauseFn p;
    return p;
}

// Without a replacement this really sleeps and blocks the calling thread.
void pause(int ms)
{
    if (pauseFn())
        pauseFn()(ms);
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}

// Empty until storePlayer() succeeds, and again after forgetRegisteredPlayer(). Being in memory,
// it stays this program's own player even when another computer overwrites the stored record.
std::optional<Player>& registered()
{
    static std::optional<Player> p;
    return p;
}

const QString Info = QStringLiteral("確認メッセージ");
const QString ErrTitle = QStringLiteral("エラーメッセージ");

// The player in the current record of a record set of T_ﾌﾟﾚｲﾔｰ登録.
Player playerOf(platform::db::Recordset& rs)
{
    return {rs.field(QStringLiteral("年")), rs.field(QStringLiteral("組")), rs.field(QStringLiteral("番")),
            rs.field(QStringLiteral("氏名"))};
}

// Abandons a pending edit or new record of a record set that failed, quietly.
void abandon(platform::db::Recordset& rs)
{
    try {
        rs.cancelUpdate();
    } catch (const std::exception&) {
    }
}

}  // namespace

// Meant for catch blocks: a rollback that fails as well must not replace the error being handled.
void rollbackQuietly(Database& db)
{
    try {
        db.rollback();
    } catch (const std::exception&) {
    }
}

// Throws instead of returning null, so callers need no check of their own. The reference holds
// only as long as ModCommon::ScoreDb keeps this connection.
Database& scoreDb()
{
    if (!ModCommon::ScoreDb || !ModCommon::ScoreDb->isOpen())
        throw DbError(NoDatabase, QStringLiteral("成績データベースが開かれていません。"));
    return *ModCommon::ScoreDb;
}

// Returns the previous function so that the caller can put it back; passing an empty one brings
// back the real sleep.
PauseFn setRankingPause(PauseFn p)
{
    PauseFn old = std::move(pauseFn());
    pauseFn() = std::move(p);
    return old;
}

void storePlayer(Database& db, const QString& nen, const QString& kumi, const QString& ban, const QString& name)
{
    // One transaction, begun before the first read: the write lock is waited for
    // while nothing is held, so two computers storing at once take turns.
    db.beginTrans();
    try {
        auto rs = db.openRecordset(QStringLiteral("T_ﾌﾟﾚｲﾔｰ登録"), RecordsetType::Table);
        // The first record is overwritten and none is added, so the table must already hold one.
        rs->moveFirst();
        rs->edit();
        try {
            rs->setField(QStringLiteral("年"), nen);
            rs->setField(QStringLiteral("組"), kumi);
            rs->setField(QStringLiteral("番"), ban);
            rs->setField(QStringLiteral("氏名"), name);
            rs->update();
        } catch (...) {
            // The pending edit is dropped first, so the outer handler does not roll back with an
            // edit still open on the record set.
            abandon(*rs);
            throw;
        }
        // Read from the record's fields, not from the arguments. It becomes the registered player
        // only after the commit, so a failed store leaves the earlier registered player in force.
        Player stored = playerOf(*rs);
        rs->close();
        db.commitTrans();
        registered() = std::move(stored);
    } catch (...) {
        rollbackQuietly(db);
        throw;
    }
}

const std::optional<Player>& registeredPlayer()
{
    return registered();
}

void forgetRegisteredPlayer()
{
    registered().reset();
}

void storePrintQuery(Database& db, std::int16_t proNo, const QString& nen, const QString& kumi, const QString& pday)
{
    // Built before the file is touched: an exception here leaves the existing query as it was.
    const QString sql = printQuerySql(proNo, nen, kumi, pday);
    // The search runs to its end before anything is deleted, since a deletion inside the loop
    // would shift the indices and the count it relies on.
    bool found = false;
    const int count = db.queryDefCount();
    for (int i = 0; i < count; ++i)
        if (db.queryDefName(i) == PrintQueryName)
            found = true;
    if (found)
        db.deleteQueryDef(PrintQueryName);
    db.createQueryDef(PrintQueryName);
    db.setQuerySql(PrintQueryName, sql);
}

// Does nothing when no ranking name was ever set or the table is already gone. A DbError is shown,
// not thrown; the ranking window also calls this from its destructor.
void dropRankingTable()
{
    const QString name = ModCommon::RankingTableName;
    if (name.isEmpty())
        return;
    try {
        Database& db = scoreDb();
        if (db.hasTable(name))
            db.deleteTableDef(name);
    } catch (const DbError& e) {
        platform::ui::errorBox(e.text());
    }
}

}  // namespace records

namespace ModCommon {

// Works out the learning time and finds the score label before the write lock is taken, so a form
// without the label fails without touching the file.
void SaveScore(QWidget* form, std::int16_t proNo, const QString& unitTitle)
{
    using namespace records;
    try {
        const std::int32_t saveTime = wholeSecondsHalfEven(timeOfDay());
        const QString timeText = learningTimeText(learningMinutes(UnitStartTime, saveTime));
        // The label is found by its object name anywhere below the form. A null form is treated
        // like a form without the label.
        QLabel* scor = form ? form->findChild<QLabel*>(QStringLiteral("Scor")) : nullptr;
        if (!scor)
            throw DbError(424, QStringLiteral("得点ラベル Scor がありません。"));
        Database& db = scoreDb();
        db.beginTrans();   // as when storing the player: the lock first, then the reads
        try {
            auto scores = db.openRecordset(QStringLiteral("T_成績記録"), RecordsetType::Table);
            // The player this program registered; the stored record only when
            // it registered none.
            Player who;
            if (registeredPlayer()) {
                who = *registeredPlayer();
            } else {
                auto player = db.openRecordset(QStringLiteral("T_ﾌﾟﾚｲﾔｰ登録"), RecordsetType::Table);
                player->moveFirst();
                who = playerOf(*player);
                player->close();
            }
            scores->addNew();
            try {
                scores->setField(QStringLiteral("ProNo"), proNo);
                scores->setField(QStringLiteral("年"), who.nen);
                scores->setField(QStringLiteral("組"), who.kumi);
                scores->setField(QStringLiteral("番"), who.ban);
                scores->setField(QStringLiteral("氏名"), who.name);
                scores->setField(QStringLiteral("得点"), scor->text());
                // The day goes in as its "yy/m/d" text; from 2030 on, when the
                // two-digit year would read as another century, as the day itself.
                const QDate today = ModCommon::today();
                // The text is tried by reading it back. On 5 March 2031 a text such as 31/3/5 that
                // reads as 1931 differs from today, so the date value is stored instead.
                const QString dayText = saveDateText(today);
                if (dayCondition(dayText).day == today)
                    scores->setField(QStringLiteral("日付"), dayText);
                else
                    scores->setField(QStringLiteral("日付"), today);
                scores->setField(QStringLiteral("時間"), timeText);
                scores->setField(QStringLiteral("ﾃｰﾌﾞﾙ名"), unitTitle);
                scores->update();
            } catch (...) {
                abandon(*scores);
                throw;
            }
            scores->close();
            db.commitTrans();
        } catch (...) {
            rollbackQuietly(db);
            throw;
        }
        // Shown after the commit, so the write lock is not held while the message waits for an
        // answer.
        platform::ui::msgBox(QStringLiteral("成績の保存が完了しました。"), MsgStyle::OkInformation, Info);
    } catch (const DbError& e) {
        // A value that does not convert or is empty is reported as a player not entered properly;
        // other database errors show their own text.
        if (e.number() == err::ConversionFailed || e.number() == err::ZeroLength)
            platform::ui::msgBox(QStringLiteral("プレイヤーを正しく入力して下さい！"), MsgStyle::OkExclamation, ErrTitle);
        else
            platform::ui::errorBox(e.text());
    } catch (const std::exception& e) {
        platform::ui::errorBox(QString::fromUtf8(e.what()));
    }
}

namespace {

// The fields carry the names that Ranking::Form_Load() asks for as its grid columns and that
// MakeRankingTable() fills by name; a renamed field must change in all three places.
TableDef rankingTableDef(const QString& name)
{
    TableDef def(name);
    def.appendField(def.createField(QStringLiteral("順位"), FieldType::Integer));
    def.appendField(def.createField(QStringLiteral("年"), FieldType::Integer));
    def.appendField(def.createField(QStringLiteral("組"), FieldType::Integer));
    def.appendField(def.createField(QStringLiteral("番"), FieldType::Integer));
    def.appendField(def.createField(QStringLiteral("氏名"), FieldType::Text, 34));
    def.appendField(def.createField(QStringLiteral("得点"), FieldType::Integer));
    def.appendField(def.createField(QStringLiteral("時間"), FieldType::Text, 8));
    def.appendField(def.createField(QStringLiteral("日付"), FieldType::Date));
    def.appendField(def.createField(QStringLiteral("ﾃｰﾌﾞﾙ名"), FieldType::Text, 30));
    return def;
}

// A ranking table name that no table of the file has; 3010 when all are taken.
// The names of the file are read once per attempt and the draws are checked
// against them: a name that another computer takes after the reading makes the
// creation fail with 3010, and that attempt is retried like a lock conflict.
QString freeRankingName(Database& db, int* drawn)
{
    const QString& prefix = records::RankingTablePrefix;
    QSet<int> taken;
    for (const QString& table : db.tableDefNames()) {
        if (!table.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // A tail such as 007 also converts to 7, so the number counts as taken only when
        // rankingTableName(7) gives that very name, apart from case.
        bool number = false;
        const int n = table.mid(prefix.size()).toInt(&number);
        if (number && n >= 1 && n <= records::RankingNameCount && records::rankingTableName(n).compare(table, Qt::CaseInsensitive) == 0)
            taken.insert(n);
    }
    // Checked before the draw, because the loop below has no other end than finding a free number.
    if (taken.size() >= records::RankingNameCount)
        platform::db::raise(err::TableExists, prefix);
    for (;;) {
        // Scales the random value to a whole number starting at 1: 0 gives 1, 0.25 gives 2501.
        const int n = static_cast<int>(std::floor(10000.0 * static_cast<double>(rnd()) + 1.0));
        if (!taken.contains(n)) {
            *drawn = n;
            return records::rankingTableName(n);
        }
    }
}

}  // namespace

// Returns true once the table is committed, even when the unit has no scores and the table is
// empty. False means that no table was made.
bool MakeRankingTable(std::int16_t proNo)
{
    using namespace records;
    int attempt = 1;
    for (;;) {
        int drawn = 0;
        bool inTrans = false;
        try {
            Database& db = scoreDb();
            randomize();
            // The name is set before the table exists and stays set when the attempt fails;
            // dropRankingTable() therefore asks the file whether the table is there.
            RankingTableName = freeRankingName(db, &drawn);
            // The table is made and filled in one transaction: an attempt that
            // fails leaves no table behind, and no one sees a half-filled one.
            db.beginTrans();
            inTrans = true;
            db.appendTableDef(rankingTableDef(RankingTableName));
            bool empty = false;
            {
                auto source = db.openRecordset(rankingSourceSql(proNo), RecordsetType::Snapshot);
                auto target = db.openRecordset(RankingTableName, RecordsetType::Dynaset);
                if (source->eof()) {
                    empty = true;
                } else {
                    source->moveFirst();
                    RankCounter ranks;
                    while (!source->eof()) {
                        const QVariant s = source->field(QStringLiteral("得点"));
                        // A null score is passed on as no value, not as 0. When next() gives no
                        // rank the list is complete, and the remaining source records are left
                        // unread.
                        const auto rank = ranks.next(s.isNull() ? std::nullopt : std::optional<int>(s.toInt()));
                        if (!rank)
                            break;
                        target->addNew();
                        target->setField(QStringLiteral("順位"), *rank);
                        static const QStringList copied = {
                            QStringLiteral("年"), QStringLiteral("組"), QStringLiteral("番"), QStringLiteral("氏名"),
                            QStringLiteral("得点"), QStringLiteral("時間"), QStringLiteral("日付"), QStringLiteral("ﾃｰﾌﾞﾙ名")};
                        // Copying goes by name, so the source query must deliver its columns under
                        // these same names.
                        for (const QString& name : copied)
                            target->setField(name, source->field(name));
                        target->update();
                        source->moveNext();
                    }
                }
                // Both record sets are closed before the commit, so none is open on the table when
                // the transaction ends.
                source->close();
                target->close();
            }
            db.commitTrans();
            inTrans = false;
            // The message waits until after the commit, so other computers are not locked out
            // while it is open.
            if (empty)
                platform::ui::msgBox(QStringLiteral("成績データがありません。"), MsgStyle::OkPlain,
                                     platform::ui::ProgramTitle);
            return true;
        } catch (const DbError& e) {
            // inTrans is true only between a successful begin and the commit, so a failure of
            // scoreDb() or of the name search causes no rollback.
            if (inTrans)
                rollbackQuietly(*ModCommon::ScoreDb);
            switch (e.number()) {
            case err::TableExists:
            case err::TableInUse:
            case err::CouldNotUpdate:
            case err::CouldNotLock:
                // The first two failures of this kind lead to a new attempt with a newly drawn
                // name; the third returns false without a message. The pause is 150 ms for the
                // number 4000 (50 + 4000 * 250 / 10000), 300 ms for 10000, and 50 ms when the
                // attempt failed before a number was drawn.
                ++attempt;
                if (attempt < 4) {
                    // A random pause, longer for a larger number drawn.
                    pause(50 + (drawn % 10001) * 250 / 10000);
                    continue;
                }
                return false;
            case err::NoCurrentRecord:
                platform::ui::errorBox(QStringLiteral("データがありません。"));
                return false;
            case err::UpdateConflict:
                platform::ui::errorBox(QStringLiteral("更新中にデータが変更されました。"));
                return false;
            default:
                platform::ui::errorBox(QStringLiteral("ｴﾗｰ番号 ") + QString::number(e.number()) + e.text());
                return false;
            }
        }
    }
}

// Runs the deletion as a stored query that exists only for this call: created, given its
// statement, executed and removed.
void ClearUnitScores(std::int16_t proNo)
{
    using namespace records;
    try {
        Database& db = scoreDb();
        // A query left by a clearing that failed half-way is removed first.
        if (db.hasQuery(ClearQueryName))
            db.deleteQueryDef(ClearQueryName);
        db.createQueryDef(ClearQueryName);
        try {
            db.setQuerySql(ClearQueryName, clearingSql(proNo));
            db.executeQuery(ClearQueryName);
        } catch (...) {
            // The query is removed after a failure too. An error in this removal is swallowed so
            // that the first error, the one that matters, reaches the message.
            try {
                db.deleteQueryDef(ClearQueryName);
            } catch (const std::exception&) {
            }
            throw;
        }
        db.deleteQueryDef(ClearQueryName);
    } catch (const DbError& e) {
        platform::ui::errorBox(e.text());
    }
}

void CompactScoreFile()
{
    using namespace records;
    using platform::ui::msgBox;
    if (msgBox(QStringLiteral("成績データファイルを最適化します。") + CrLf + QStringLiteral("よろしいですか？"),
               MsgStyle::YesNoQuestion, QStringLiteral("確認ウィンドウ"))
        != platform::ui::MsgAnswer::Yes)
        return;
    const QString scratch = GetAppPath() + CompactScratchName;
    const auto missingFile = [] {
        msgBox(QStringLiteral("成績ファイルが見つかりません。") + CrLf + QStringLiteral("初期設定をして下さい！"),
               MsgStyle::OkExclamation, QStringLiteral("エラーメッセージ"));
    };
    // The score file is never closed or replaced: a checked compacted copy is the
    // backup while the file is compacted in place under the engine's locking, so
    // other computers that have it open go on writing into the same file.
    bool backupMade = false;
    try {
        if (!ScoreDb || !ScoreDb->isOpen()) {
            // Tested before opening, so a missing file brings the advice to do the initial setup
            // instead of a database error.
            if (!QFile::exists(ScoreDbPath)) {
                missingFile();
                return;
            }
            ScoreDb = Database::open(ScoreDbPath);
        }
        Database& db = *ScoreDb;
        // A copy left by an earlier run must go before a new one is written under the same name;
        // if it cannot be removed, nothing is compacted.
        if (QFile::exists(scratch) && !QFile::remove(scratch))
            throw DbError(err::DiskIo, QStringLiteral("作業ファイル ") + scratch + QStringLiteral(" を削除できません。"));
        Database::compact(ScoreDbPath, scratch);
        // From here until the copy is removed, the handler below has to decide whether to keep it.
        backupMade = true;
        {
            auto copy = Database::open(scratch);
            if (!copy->integrityCheck())
                platform::db::raise(err::Corrupt, scratch);
            // The copy holds what the score file holds: a missing table is the
            // score file's fault.
            if (!copy->hasTable(QStringLiteral("T_成績記録")) || !copy->hasTable(QStringLiteral("T_ﾌﾟﾚｲﾔｰ登録")))
                platform::db::raise(err::Corrupt, ScoreDbPath);
            // Closed before the in-place step, so the copy is a file nobody holds open when it is
            // later removed or left for the user.
            copy->close();
        }
        db.compactInPlace();
        if (!db.integrityCheck())
            platform::db::raise(err::Corrupt, ScoreDbPath);
        QFile::remove(scratch);
        backupMade = false;
    } catch (const DbError& e) {
        // The backup goes only when the score file itself is whole.
        bool whole = false;
        // A score file that is not open, or whose check itself throws, counts as damaged, so the
        // backup is kept in doubt.
        try {
            if (ScoreDb && ScoreDb->isOpen())
                whole = ScoreDb->integrityCheck();
        } catch (const std::exception&) {
        }
        QString text = e.text();
        // With a damaged score file the message also tells where the copy lies; with a whole one
        // the copy is removed. If the failure came before the copy was finished, only the error's
        // text is shown.
        if (backupMade && !whole)
            text += CrLf + QStringLiteral("最適化前の成績データは ") + scratch + QStringLiteral(" に残してあります。");
        else if (backupMade)
            QFile::remove(scratch);
        platform::ui::errorBox(text);
        return;
    }
    if (!QFile::exists(ScoreDbPath))
        missingFile();
    msgBox(QStringLiteral("最適化が完了しました。"), MsgStyle::OkInformation, QStringLiteral("確認メッセージ"));
}

}  // namespace ModCommon
