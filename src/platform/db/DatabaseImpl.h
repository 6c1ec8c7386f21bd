#pragma once

// Inside the database layer only: the state of an open database.

#include "platform/db/Database.h"
#include "platform/db/JetSql.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/ValueConversion.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>

namespace platform::db {

// The layer's own table of stored queries (name, sql).
inline const QString kQueryTable = QStringLiteral("MSysMiruneQueries");

// Waiting for another connection's lock: the connection tries again every
// millisecond until its busy timeout has passed since the wait began. Short,
// even steps keep a waiting computer from being overtaken again and again by
// the others for the whole timeout, as the engine's own growing pauses (up to
// 100 ms) allow when several computers save one after another.
struct BusyWait {
    int timeoutMs = 0;
    std::chrono::steady_clock::time_point since;

    // The engine's busy handler: nonzero to try again.
    static int retry(void* self, int attempt);
    void install(sqlite3* db, int milliseconds);
};

struct Database::Impl {
    sqlite3* db = nullptr;
    BusyWait busy;
    QString path;
    QList<Recordset::Impl*> sets;
    StatementCache cache;
    QHash<QString, QList<FieldDef>> fieldsByTableSql;

    sqlite3* handle() const
    {
        if (!db)
            raise(err::ObjectClosed);
        return db;
    }

    void exec(const QString& sql, Op op)
    {
        Stmt s(cache, handle(), sql, op);
        while (s.step(op)) {
        }
    }

    bool objectExists(const QString& name, const char* type)
    {
        Stmt s(cache, handle(), QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = ? AND name = ? COLLATE NOCASE"), Op::Read);
        s.bind(1, QString::fromLatin1(type));
        s.bind(2, name);
        return s.step(Op::Read);
    }

    bool hasTable(const QString& name) { return objectExists(name, "table"); }
    bool hasView(const QString& name) { return objectExists(name, "view"); }

    // The stored text of a query kept in the layer's table; false when there is none.
    bool storedQuery(const QString& name, QString* sql, QString* storedName = nullptr)
    {
        if (!hasTable(kQueryTable))
            return false;
        Stmt s(cache, handle(), QStringLiteral("SELECT sql, name FROM ") + jet::quoteIdent(kQueryTable) + QStringLiteral(" WHERE name = ? COLLATE NOCASE"), Op::Read);
        s.bind(1, name);
        if (!s.step(Op::Read))
            return false;
        if (sql)
            *sql = s.text(0);
        if (storedName)
            *storedName = s.text(1);
        return true;
    }

    bool hasQuery(const QString& name) { return storedQuery(name, nullptr) || hasView(name); }

    QList<FieldDef> tableFields(const QString& table)
    {
        QList<FieldDef> out;
        QString tableSql;
        {
            Stmt s(cache, handle(), QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), Op::Read);
            s.bind(1, table);
            if (!s.step(Op::Read))
                raise(err::ObjectNotFound, table);
            tableSql = s.text(0);
        }
        // The fields follow from the table's statement alone: read once for each.
        const auto known = fieldsByTableSql.constFind(tableSql);
        if (known != fieldsByTableSql.constEnd())
            return known.value();
        // Only a table whose statement has a length check can refuse zero-length texts.
        const bool hasLengthCheck = tableSql.contains(QLatin1String("length"), Qt::CaseInsensitive);
        Stmt s(cache, handle(), QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info(?)"), Op::Read);
        s.bind(1, table);
        while (s.step(Op::Read)) {
            FieldDef f;
            f.name = s.text(0);
            if (!parseDeclType(s.text(1), &f))
                f.type = FieldType::Memo;
            f.required = sqlite3_column_int(s.get(), 2) != 0;
            if (f.allowZeroLength && (f.type == FieldType::Text || f.type == FieldType::Memo) && hasLengthCheck) {
                const QString n = QRegularExpression::escape(f.name);
                const QRegularExpression check(QStringLiteral("length\\s*\\(\\s*(?:\"%1\"|\\[%1\\]|`%1`|%1)\\s*\\)\\s*>\\s*0").arg(n),
                                               QRegularExpression::CaseInsensitiveOption);
                if (check.match(tableSql).hasMatch())
                    f.allowZeroLength = false;
            }
            out.append(f);
        }
        if (fieldsByTableSql.size() >= 64)
            fieldsByTableSql.clear();
        fieldsByTableSql.insert(tableSql, out);
        return out;
    }

    QStringList names(const char* sql)
    {
        QStringList out;
        Stmt s(cache, handle(), QString::fromLatin1(sql), Op::Read);
        while (s.step(Op::Read))
            out.append(s.text(0));
        return out;
    }

    QStringList tableNames()
    {
        QStringList out = names("SELECT name FROM sqlite_master WHERE type = 'table'");
        out.append(QStringLiteral("sqlite_master"));
        std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        return out;
    }

    QStringList queryNames()
    {
        QStringList out = names("SELECT name FROM sqlite_master WHERE type = 'view'");
        if (hasTable(kQueryTable)) {
            Stmt s(cache, handle(), QStringLiteral("SELECT name FROM ") + jet::quoteIdent(kQueryTable), Op::Read);
            while (s.step(Op::Read)) {
                const QString n = s.text(0);
                if (!out.contains(n, Qt::CaseInsensitive))
                    out.append(n);
            }
        }
        std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        return out;
    }

    // Ends the open transaction with a plain rollback, which takes no lock and so
    // cannot time out; true when the connection is back in autocommit.
    bool rollbackAll()
    {
        if (!db)
            return true;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return sqlite3_get_autocommit(db) != 0;
    }

    void closeSets();
};

}  // namespace platform::db
