/*
 * Opens record sets over a table, a SELECT text or a stored query, and reads and changes their
 * records through SQLite. Opening settles the source, prepares one statement and reads only the
 * first record; moves then pull further records into memory as they need them, so going back never
 * queries again. Changes gather in a buffer between edit() or addNew() and update(), and a move
 * drops whatever is still pending. An updatable set carries each record's rowid as a hidden first
 * result column, which is how an edit finds its record again. Open sets stay listed in the
 * database object until close().
 */
#include "platform/db/Database.h"

#include "platform/db/DatabaseImpl.h"
#include "platform/db/JetSql.h"
#include "platform/db/RecordsetImpl.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/ValueConversion.h"

#include <QHash>

#include <sqlite3.h>

namespace platform::db {

namespace {

// Compiles sql and describes its fields. The caller must have set updatable, table and offset
// first: with offset 1, result column 0 is the rowid and cols[0] describes result column 1.
void prepareSet(Database::Impl& db, Recordset::Impl& r, const QString& sql)
{
    sqlite3_stmt* s = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        fail(db.db, rc, Op::Read);
    }
    // From here the set owns the statement, so finish() releases it even if describing the columns
    // raises.
    r.stmt = s;
    const int n = sqlite3_column_count(s);
    QHash<QString, FieldDef> tableDefs;
    if (r.updatable)
        for (const FieldDef& f : db.tableFields(r.table))
            tableDefs.insert(f.name.toLower(), f);
    for (int i = r.offset; i < n; ++i) {
        Column c;
        c.name = QString::fromUtf8(sqlite3_column_name(s, i));
        const auto it = tableDefs.constFind(c.name.toLower());
        // A definition from the table wins over the type SQLite reports. A column with neither,
        // such as a computed one in a view, stays untyped and its values are not converted in
        // setField().
        if (it != tableDefs.constEnd()) {
            c.def = it.value();
            c.typed = true;
        } else if (const char* decl = sqlite3_column_decltype(s, i)) {
            c.def.name = c.name;
            c.typed = parseDeclType(QString::fromUtf8(decl), &c.def);
        }
        // Puts the result's own spelling back, as the table lookup ignores case and may have
        // brought another one.
        c.def.name = c.name;
        r.cols.append(c);
    }
}

}  // namespace

Recordset::Recordset() : d(std::make_unique<Impl>()) {}

Recordset::~Recordset()
{
    close();
}

// The source is tried as SELECT text, then table, then stored query, then view, so a table hides a
// query of the same name. Default becomes Table for a table name and Dynaset for the rest.
RecordsetPtr Database::openRecordset(const QString& source, RecordsetType type)
{
    d->handle();
    RecordsetPtr rs(new Recordset());
    Recordset::Impl& r = *rs->d;
    // Shared ownership keeps the database object alive while the set is open; the plain pointer
    // beside it relies on that.
    r.dbRef = shared_from_this();
    r.db = d.get();

    const QString src = source.trimmed();
    QString sql;
    // Whether a name is a table, looked up once for each name the opening asks about.
    QHash<QString, bool> tables;
    const auto isTable = [&](const QString& name) {
        const auto it = tables.constFind(name);
        if (it != tables.constEnd())
            return it.value();
        const bool is = d->hasTable(name);
        tables.insert(name, is);
        return is;
    };
    if (jet::startsWithKeyword(src, QStringLiteral("SELECT"))) {
        r.fromStatement = true;
        r.statement = jet::parse(src);
        if (r.statement.kind != jet::StatementKind::Select)
            raise(err::InvalidUse, src.left(40));
    } else if (isTable(src)) {
        if (type == RecordsetType::Default)
            type = RecordsetType::Table;
        r.fromStatement = true;
        r.statement.table = src;
        r.statement.columns = QStringList{QStringLiteral("*")};
    } else {
        QString stored;
        if (d->storedQuery(src, &stored)) {
            if (stored.trimmed().isEmpty())
                raise(err::InvalidSqlStatement, src);
            r.statement = jet::parse(stored);
            if (r.statement.kind != jet::StatementKind::Select)
                raise(err::InvalidUse, QStringLiteral("アクション クエリ '%1' からレコードセットは開けません").arg(src));
            r.fromStatement = true;
        } else if (d->hasView(src)) {
            r.viewName = src;
        } else {
            raise(err::ObjectNotFound, src);
        }
    }
    if (type == RecordsetType::Default)
        type = RecordsetType::Dynaset;
    // A table set must be opened by name: "SELECT * FROM T" is refused although it reads the same
    // records, while a stored query holding just that text passes.
    if (type == RecordsetType::Table && !(r.fromStatement && r.statement.where.isEmpty() && r.statement.orderBy.isEmpty()
                                          && r.statement.columns == QStringList{QStringLiteral("*")} && isTable(r.statement.table)
                                          && !jet::startsWithKeyword(src, QStringLiteral("SELECT"))))
        raise(err::InvalidUse, QStringLiteral("テーブル型のレコードセットはテーブルにだけ開けます"));
    r.type = type;
    if (r.fromStatement) {
        if (!isTable(r.statement.table) && !d->hasQuery(r.statement.table))
            raise(err::ObjectNotFound, r.statement.table);
        // A selection from another stored query is read-only, as only a table gives a rowid to
        // write by.
        r.updatable = type != RecordsetType::Snapshot && isTable(r.statement.table);
        if (r.updatable)
            r.table = r.statement.table;
        r.offset = r.updatable ? 1 : 0;
        sql = jet::toSqlite(r.statement, QString(), r.updatable);
    } else {
        sql = QStringLiteral("SELECT * FROM ") + jet::quoteIdent(r.viewName);
    }
    prepareSet(*d, r, sql);
    // The list holds a plain pointer. If the first read raises, destroying rs runs close(), which
    // takes the pointer out again.
    d->sets.append(&r);
    // A table set's count is taken when it is first asked for, not here: opening
    // a table only to add a record must not read the whole table.
    r.setCurrent(r.ensure(0) ? 0 : -1);
    // setCurrent(-1) alone would leave eof false; an empty set has to report both ends.
    if (r.rows.isEmpty())
        r.bof = r.eof = true;
    return rs;
}

RecordsetType Recordset::type() const
{
    return d->type;
}

bool Recordset::bof() const
{
    return d->bof;
}

bool Recordset::eof() const
{
    return d->eof;
}

void Recordset::moveFirst()
{
    d->check();
    d->leaveEdit();
    if (!d->ensure(0))
        raise(err::NoCurrentRecord);
    d->setCurrent(0);
}

// Reads all the remaining records into memory. Records added during the read join at its end, so
// the last one may be one of those.
void Recordset::moveLast()
{
    d->check();
    d->leaveEdit();
    while (d->fetch()) {
    }
    if (d->rows.isEmpty())
        raise(err::NoCurrentRecord);
    d->setCurrent(int(d->rows.size()) - 1);
}

void Recordset::moveNext()
{
    d->check();
    d->leaveEdit();
    if (d->eof)
        raise(err::NoCurrentRecord);
    const int next = d->pos + 1;
    // With three records read and pos 2, ensure(3) fails and the position becomes 3, which is eof.
    d->setCurrent(d->ensure(next) ? next : int(d->rows.size()));
}

void Recordset::movePrevious()
{
    d->check();
    d->leaveEdit();
    if (d->bof)
        raise(err::NoCurrentRecord);
    // From eof after three records this gives 2, the last record; from the first it gives -1,
    // which is bof.
    d->setCurrent(qMin(d->pos, int(d->rows.size())) - 1);
}

// Outside table sets this is the number of records read so far, which grows until moveLast() has
// run.
int Recordset::recordCount() const
{
    // A table set knows the records of its table before it has read them all;
    // counted once, then kept up to date by the records added through the set.
    if (d->type == RecordsetType::Table && d->tableCount < 0 && !d->done && !d->closed && d->db && d->db->db) {
        Stmt c(d->db->cache, d->db->db, QStringLiteral("SELECT count(*) FROM ") + jet::quoteIdent(d->table), Op::Read);
        c.step(Op::Read);
        d->tableCount = sqlite3_column_int64(c.get(), 0);
    }
    if (d->tableCount >= 0)
        return int(qMax<qint64>(d->tableCount, d->rows.size()));
    return int(d->rows.size());
}

int Recordset::fieldCount() const
{
    return int(d->cols.size());
}

QString Recordset::fieldName(int index) const
{
    if (index < 0 || index >= d->cols.size())
        raise(err::FieldNotFound, QString::number(index));
    return d->cols[index].name;
}

QVariant Recordset::field(const QString& name) const
{
    d->check();
    return field(d->columnIndex(name));
}

QVariant Recordset::field(int index) const
{
    d->check();
    if (index < 0 || index >= d->cols.size())
        raise(err::FieldNotFound, QString::number(index));
    // During an edit or add this is the buffer, so a value set by setField() is seen before
    // update().
    return d->current()[index];
}

QVector<QVariant> Recordset::record() const
{
    d->check();
    return d->current();
}

FieldDef Recordset::fieldDef(const QString& name) const
{
    return d->cols[d->columnIndex(name)].def;
}

// Only stores the text. The records of this set do not change; the filter is translated, and can
// fail, when openRecordset() is called on the set.
void Recordset::setFilter(const QString& filter)
{
    d->filter = filter;
}

const QString& Recordset::filter() const
{
    return d->filter;
}

// Runs the source again with the filter added, sharing no records or position with this set. The
// new set keeps the joined condition, so filters add up along a chain of sets.
RecordsetPtr Recordset::openRecordset(RecordsetType type)
{
    d->check();
    if (type == RecordsetType::Table)
        raise(err::InvalidUse, QStringLiteral("テーブル型のレコードセットはテーブルにだけ開けます"));
    if (type == RecordsetType::Default)
        type = d->type == RecordsetType::Snapshot ? RecordsetType::Snapshot : RecordsetType::Dynaset;
    Database& db = *d->dbRef;
    RecordsetPtr rs(new Recordset());
    Recordset::Impl& r = *rs->d;
    r.dbRef = d->dbRef;
    r.db = d->db;
    r.type = type;
    QString sql;
    if (d->fromStatement) {
        r.fromStatement = true;
        r.statement = d->statement;
        if (!d->filter.trimmed().isEmpty()) {
            const QString cond = jet::translateCondition(d->filter, r.statement.table);
            // A condition X and a filter Y become (X) AND (Y); the brackets keep each one whole
            // whatever operators it holds.
            r.statement.where = r.statement.where.isEmpty() ? cond
                : QStringLiteral("(") + r.statement.where + QStringLiteral(") AND (") + cond + QStringLiteral(")");
        }
        r.updatable = type != RecordsetType::Snapshot && db.d->hasTable(r.statement.table);
        if (r.updatable)
            r.table = r.statement.table;
        r.offset = r.updatable ? 1 : 0;
        sql = jet::toSqlite(r.statement, QString(), r.updatable);
    } else {
        r.viewName = d->viewName;
        sql = QStringLiteral("SELECT * FROM ") + jet::quoteIdent(r.viewName);
        if (!d->filter.trimmed().isEmpty())
            sql += QStringLiteral(" WHERE ") + jet::translateCondition(d->filter, r.viewName);
    }
    prepareSet(*db.d, r, sql);
    db.d->sets.append(&r);
    r.setCurrent(r.ensure(0) ? 0 : -1);
    if (r.rows.isEmpty())
        r.bof = r.eof = true;
    return rs;
}

void Recordset::edit()
{
    d->check();
    if (!d->updatable)
        raise(err::ReadOnly);
    // Tested on the position, not through current(), which would hand back the buffer of an edit
    // already begun.
    if (d->bof || d->eof || d->pos < 0 || d->pos >= d->rows.size())
        raise(err::NoCurrentRecord);
    d->mode = Impl::Mode::Edit;
    d->buffer = d->rows[d->pos].values;
    d->dirty = QVector<bool>(d->cols.size(), false);
}

// Needs no current record, so it works on an empty set. Fields left unset are not dirty and stay
// out of the INSERT, which lets the table's defaults apply.
void Recordset::addNew()
{
    d->check();
    if (!d->updatable)
        raise(err::ReadOnly);
    d->mode = Impl::Mode::Add;
    d->buffer = QVector<QVariant>(d->cols.size());
    d->dirty = QVector<bool>(d->cols.size(), false);
}

void Recordset::setField(const QString& name, const QVariant& value)
{
    d->check();
    const int i = d->columnIndex(name);
    if (d->mode == Impl::Mode::None)
        raise(d->updatable ? err::UpdateNoEdit : err::ReadOnly);
    const Column& c = d->cols[i];
    // Conversion comes before the field is marked, so a value that is refused leaves the field as
    // it was.
    d->buffer[i] = c.typed ? convertValue(c.def, value) : value;
    d->dirty[i] = true;
}

// Writes only the dirty fields. If the write raises, leaveEdit() is not reached and the buffer
// stays, so the caller can correct it or call cancelUpdate().
void Recordset::update()
{
    d->check();
    if (d->mode == Impl::Mode::None)
        raise(err::UpdateNoEdit);
    Database::Impl& db = *d->db;
    QVector<int> idx;
    // Collected in column order, so the order of the setField() calls does not force a new
    // statement.
    for (int i = 0; i < d->cols.size(); ++i)
        if (d->dirty[i])
            idx.append(i);
    const bool edit = d->mode == Impl::Mode::Edit;
    // A set that writes the same fields record after record builds the statement once.
    if (d->writeSql.isEmpty() || d->writeCols != idx || d->writeEdit != edit) {
        const QString table = jet::quoteIdent(d->table);
        QStringList names;
        for (int i : std::as_const(idx))
            names.append(jet::quoteIdent(d->cols[i].name));
        // With fields A and B dirty, an edit gives UPDATE T SET A = ?, B = ? WHERE rowid = ?, and
        // an add gives INSERT INTO T (A, B) VALUES (?, ?).
        if (edit) {
            QStringList sets;
            for (const QString& n : std::as_const(names))
                sets.append(n + QStringLiteral(" = ?"));
            d->writeSql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE rowid = ?");
        } else if (idx.isEmpty()) {
            // SQLite takes no empty column list, so a record with nothing set needs this form.
            d->writeSql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks;
            for (int k = 0; k < idx.size(); ++k)
                marks.append(QStringLiteral("?"));
            d->writeSql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
        }
        d->writeCols = idx;
        d->writeEdit = edit;
    }
    if (edit) {
        // An edit that set no field writes nothing and simply ends.
        if (!idx.isEmpty()) {
            const qint64 rowid = d->rows[d->pos].rowid;
            Stmt s(db.cache, db.handle(), d->writeSql, Op::Edit);
            for (int k = 0; k < idx.size(); ++k)
                s.bind(k + 1, d->buffer[idx[k]]);
            // Parameters count from 1: two fields take 1 and 2, and the rowid takes 3.
            s.bind(int(idx.size()) + 1, rowid);
            s.step(Op::Edit);
            // No row changed means the record is gone from the table. Raising here keeps the
            // values in memory as they were read.
            if (sqlite3_changes(db.db) == 0)
                raise(err::UpdateConflict);
            d->rows[d->pos].values = d->buffer;
        }
    } else {
        Stmt s(db.cache, db.handle(), d->writeSql, Op::Save);
        for (int k = 0; k < idx.size(); ++k)
            s.bind(k + 1, d->buffer[idx[k]]);
        s.step(Op::Save);
        Row row;
        // Must be read before any other insert on this connection replaces it.
        row.rowid = sqlite3_last_insert_rowid(db.db);
        row.values = d->buffer;
        // An unfinished read may still come upon the new record in the table; fetch() skips it by
        // this mark.
        d->seen.insert(row.rowid);
        if (d->tableCount >= 0)
            ++d->tableCount;
        // The new record joins the end of the set; the position stays where it was.
        const bool wasEof = d->eof;
        // At eof after three records pos is 3, which is now the new record's index, so pos moves
        // on to 4.
        if (d->done) {
            d->rows.append(row);
            if (wasEof)
                d->pos = int(d->rows.size());
        } else {
            // Held back until fetch() reaches the end, so that records still to be read come
            // before it.
            d->added.append(row);
        }
    }
    d->leaveEdit();
}

void Recordset::cancelUpdate()
{
    d->leaveEdit();
}

// Can be called again, as the destructor does. The set leaves the list before dbRef is released,
// since that may destroy the database object db points to.
void Recordset::close()
{
    if (d->closed)
        return;
    d->finish();
    if (d->db)
        d->db->sets.removeAll(d.get());
    d->closed = true;
    d->db = nullptr;
    d->dbRef.reset();
}

// While the statement is open the counts are taken now; afterwards they are those finish() saved,
// so they can still be read after close().
Recordset::ReadStats Recordset::readStats() const
{
    if (d->stmt)
        d->captureStats();
    return {d->vmSteps, d->fullScanSteps, d->sorts, int(d->rows.size())};
}

}  // namespace platform::db
