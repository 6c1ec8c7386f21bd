#pragma once

// Inside the database layer only: prepared SQLite statements and how the
// engine's failures become the layer's errors.

#include "platform/db/DbError.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

namespace platform::db {

// How a busy or locked file is reported depends on what was being done:
//   reading, opening a record set, beginning a transaction, compacting: CouldNotLock (3260);
//   writing the edited record of a record set (edit ... update):        CouldNotUpdate (3218);
//   saving a new record (addNew ... update), running an action query,
//   changing table or query definitions, committing:                    TableInUse (3186).
enum class Op { Read, Edit, Save };

// The engine's last message on the connection.
QString errText(sqlite3* db);

// Raises the layer's error for a failed SQLite call: rc as SQLite returned it,
// op what was being done, object the file or object concerned when known.
[[noreturn]] void fail(sqlite3* db, int rc, Op op, const QString& object = {});

// Binds a value as the layer stores it (dates as yyyy-mm-dd texts, True as -1).
void bindValue(sqlite3_stmt* s, int index, const QVariant& v);

// Prepared statements of one connection kept for the next use of the same text:
// the layer runs the same few statements again and again (schema look-ups,
// transactions, the insert of each record), and preparing them is most of the
// work of a small read or write. A statement is handed out to one user at a time
// and comes back reset, with its values unbound, so that it holds no lock.
class StatementCache {
public:
    ~StatementCache() { clear(); }

    // A kept statement for the text, or nullptr when none is free.
    sqlite3_stmt* take(const QString& sql)
    {
        const auto it = idle_.find(sql);
        if (it == idle_.end())
            return nullptr;
        sqlite3_stmt* s = it.value();
        idle_.erase(it);
        return s;
    }

    void give(const QString& sql, sqlite3_stmt* s)
    {
        if (!s)
            return;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (idle_.contains(sql)) {
            sqlite3_finalize(s);
            return;
        }
        // Texts naming tables that come and go (ranking tables) would pile up.
        if (idle_.size() >= kMaxKept)
            clear();
        idle_.insert(sql, s);
    }

    void clear()
    {
        for (sqlite3_stmt* s : std::as_const(idle_))
            sqlite3_finalize(s);
        idle_.clear();
    }

private:
    static constexpr int kMaxKept = 64;
    QHash<QString, sqlite3_stmt*> idle_;
};

// A prepared statement that finalizes itself, or goes back to its cache.
class Stmt {
public:
    Stmt(sqlite3* db, const QString& sql, Op op) : db_(db) { prepare(sql, op); }
    Stmt(StatementCache& cache, sqlite3* db, const QString& sql, Op op) : db_(db), cache_(&cache), sql_(sql)
    {
        s_ = cache.take(sql);
        if (!s_)
            prepare(sql, op);
    }
    ~Stmt()
    {
        if (cache_)
            cache_->give(sql_, s_);
        else
            sqlite3_finalize(s_);
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    sqlite3_stmt* get() const { return s_; }
    void bind(int index, const QVariant& v);
    // Steps once: true for a row, false when done; raises on failure.
    bool step(Op op)
    {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        sqlite3_reset(s_);
        fail(db_, rc, op);
    }
    QString text(int col) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(s_, col)) : QString();
    }

private:
    void prepare(const QString& sql, Op op)
    {
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &s_, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(s_);
            s_ = nullptr;
            fail(db_, rc, op);
        }
    }

    sqlite3* db_;
    StatementCache* cache_ = nullptr;
    QString sql_;
    sqlite3_stmt* s_ = nullptr;
};

}  // namespace platform::db
