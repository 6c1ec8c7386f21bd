#pragma once

// Inside the database layer only: the state of an open record set.

#include "platform/db/DatabaseImpl.h"

#include <QSet>
#include <QVector>

namespace platform::db {

struct Column {
    QString name;
    FieldDef def;
    bool typed = false;   // def holds a declared kind
};

struct Row {
    qint64 rowid = 0;
    QVector<QVariant> values;
};

struct Recordset::Impl {
    DatabasePtr dbRef;
    Database::Impl* db = nullptr;
    RecordsetType type = RecordsetType::Snapshot;

    // What the set was opened on, so that a filtered set can be opened from it.
    bool fromStatement = false;
    jet::Statement statement;   // fromStatement
    QString viewName;           // a stored selection read as a whole
    QString table;              // the table the records belong to, when updatable
    bool updatable = false;

    sqlite3_stmt* stmt = nullptr;
    bool done = false;
    int offset = 0;             // 1 when the first result column is the rowid
    QVector<Column> cols;
    QVector<Row> rows;
    QSet<qint64> seen;
    QVector<Row> added;          // rows added while the read was not finished
    qint64 tableCount = -1;      // table sets: the records of the table, once counted
    int vmSteps = 0;
    int fullScanSteps = 0;
    int sorts = 0;

    int pos = -1;
    bool bof = true;
    bool eof = true;

    QString filter;
    enum class Mode { None, Edit, Add } mode = Mode::None;
    QVector<QVariant> buffer;
    QVector<bool> dirty;
    // The last write statement of the set and the fields it writes.
    QString writeSql;
    QVector<int> writeCols;
    bool writeEdit = false;
    bool closed = false;

    ~Impl() { finish(); }

    void check() const
    {
        if (closed || !db || !db->db)
            raise(err::ObjectClosed);
    }

    // The values of the current record: the edit buffer while editing or adding;
    // NoCurrentRecord without a current record.
    const QVector<QVariant>& current() const
    {
        if (mode != Mode::None)
            return buffer;
        if (bof || eof || pos < 0 || pos >= rows.size())
            raise(err::NoCurrentRecord);
        return rows[pos].values;
    }

    void captureStats()
    {
        if (!stmt)
            return;
        vmSteps = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 0);
        fullScanSteps = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
        sorts = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_SORT, 0);
    }

    void finish()
    {
        if (stmt) {
            captureStats();
            sqlite3_finalize(stmt);
            stmt = nullptr;
        }
    }

    // Reads the next record of the statement; false at the end.
    bool fetch()
    {
        while (!done) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                Row r;
                if (offset)
                    r.rowid = sqlite3_column_int64(stmt, 0);
                if (offset && seen.contains(r.rowid))
                    continue;   // already read, or added through this set
                r.values.reserve(cols.size());
                for (int i = 0; i < cols.size(); ++i)
                    r.values.append(readValue(stmt, i + offset, cols[i].typed ? &cols[i].def : nullptr));
                if (offset)
                    seen.insert(r.rowid);
                // The statement's counts are taken when they are asked for and
                // when the statement finishes, not at every record.
                rows.append(std::move(r));
                return true;
            }
            if (rc != SQLITE_DONE) {
                const int code = rc;
                sqlite3_reset(stmt);
                fail(db->db, code, Op::Read);
            }
            done = true;
            finish();   // releases the read lock on the file
            if (!added.isEmpty()) {
                rows += added;
                added.clear();
                return true;
            }
        }
        return false;
    }

    bool ensure(int index)
    {
        while (rows.size() <= index)
            if (!fetch())
                return false;
        return true;
    }

    void setCurrent(int index)
    {
        pos = index;
        bof = index < 0;
        eof = index >= rows.size();
    }

    int columnIndex(const QString& name) const
    {
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        raise(err::FieldNotFound, name);
    }

    void leaveEdit() { mode = Mode::None; buffer.clear(); dirty.clear(); }
};

}  // namespace platform::db
