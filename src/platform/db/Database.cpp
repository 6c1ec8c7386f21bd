#include "platform/db/Database.h"

#include "platform/db/DatabaseImpl.h"
#include "platform/db/JetSql.h"
#include "platform/db/RecordsetImpl.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/ValueConversion.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <thread>

namespace platform::db {

namespace {

constexpr int kDefaultBusyMs = 5000;

// A group of statements that changes the file as one. Outside beginTrans it is a
// transaction of its own, begun immediate: the write lock is taken first, so a
// lock held by another connection is waited for (the busy timeout), where a
// transaction that had read first would have to upgrade and fail at once. Inside
// beginTrans it is a savepoint of that transaction.
// A scope that fails ends its own transaction with a plain rollback: undoing it
// by releasing a savepoint would need the lock that was not to be had, and would
// leave the connection inside the transaction, holding its lock.
class WriteScope {
public:
    explicit WriteScope(Database::Impl& d) : d_(d), own_(sqlite3_get_autocommit(d.handle()) != 0)
    {
        d_.exec(own_ ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT mirune_write"), Op::Save);
    }
    ~WriteScope()
    {
        if (open_)
            abandon();
    }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

    void commit()
    {
        try {
            d_.exec(own_ ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE mirune_write"), Op::Save);
        } catch (const DbError&) {
            if (!abandon())
                raise(err::EngineError, errText(d_.db));
            throw;
        }
        open_ = false;
    }

private:
    // Undoes the scope's changes; false when the connection is left inside a
    // transaction that it did not have before.
    bool abandon()
    {
        open_ = false;
        if (!d_.db)
            return true;
        if (own_)
            return d_.rollbackAll();
        sqlite3_exec(d_.db, "ROLLBACK TO mirune_write", nullptr, nullptr, nullptr);
        sqlite3_exec(d_.db, "RELEASE mirune_write", nullptr, nullptr, nullptr);
        return true;
    }

    Database::Impl& d_;
    const bool own_;
    bool open_ = true;
};

}  // namespace

FieldDef TableDef::createField(const QString& name, FieldType type, int size) const
{
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = type == FieldType::Text ? (size > 0 ? size : 50) : 0;
    return f;
}

void Database::Impl::closeSets()
{
    for (Recordset::Impl* s : std::as_const(sets)) {
        s->finish();
        s->closed = true;
        s->db = nullptr;
    }
    sets.clear();
}

// ---------------------------------------------------------------------------

Database::Database() : d(std::make_unique<Impl>()) {}

Database::~Database()
{
    close();
}

namespace {

sqlite3* openHandle(const QString& path, int flags)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        if ((rc & 0xff) == SQLITE_NOMEM)
            raise(err::EngineError);
        raise(err::CannotOpen, path);
    }
    sqlite3_extended_result_codes(db, 1);
    // A name in double quotes is always a name: an unknown one is an error,
    // never read as a text constant.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    return db;
}

// Rollback journal (never WAL: a file in a shared folder serves several
// computers) and full synchronisation on every commit.
// SQLite opens lazily: the first read shows whether the file is a database.
void configure(sqlite3* db, const QString& path)
{
    {
        Stmt first(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), Op::Read);
        first.step(Op::Read);
    }
    Stmt mode(db, QStringLiteral("PRAGMA journal_mode = DELETE"), Op::Read);
    if (mode.step(Op::Read) && mode.text(0).compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        raise(err::CannotOpen, path);
    Stmt sync(db, QStringLiteral("PRAGMA synchronous = FULL"), Op::Read);
    sync.step(Op::Read);
}

}  // namespace

int BusyWait::retry(void* self, int attempt)
{
    auto* wait = static_cast<BusyWait*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0)
        wait->since = now;
    const auto left = std::chrono::milliseconds(wait->timeoutMs) - (now - wait->since);
    if (left <= std::chrono::steady_clock::duration::zero())
        return 0;
    const auto step = std::chrono::milliseconds(1);
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(step, left));
    return 1;
}

void BusyWait::install(sqlite3* db, int milliseconds)
{
    timeoutMs = milliseconds;
    if (milliseconds > 0)
        sqlite3_busy_handler(db, &BusyWait::retry, this);
    else
        sqlite3_busy_handler(db, nullptr, nullptr);
}

DatabasePtr Database::open(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        raise(err::FileNotFound, path);
    if (!info.isFile())
        raise(err::CannotOpen, path);
    DatabasePtr db(new Database());
    db->d->path = path;
    db->d->db = openHandle(path, SQLITE_OPEN_READWRITE);
    db->d->busy.install(db->d->db, kDefaultBusyMs);
    try {
        configure(db->d->db, path);
    } catch (const DbError& e) {
        sqlite3_close(db->d->db);
        db->d->db = nullptr;
        const int n = e.number();
        if (n == err::EngineError || n == err::Corrupt || n == err::CannotOpen || n == err::ObjectNotFound)
            raise(err::CannotOpen, path);
        throw;
    }
    return db;
}

DatabasePtr Database::create(const QString& path)
{
    if (QFileInfo::exists(path))
        raise(err::DatabaseExists, path);
    DatabasePtr db(new Database());
    db->d->path = path;
    db->d->db = openHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    db->d->busy.install(db->d->db, kDefaultBusyMs);
    try {
        configure(db->d->db, path);
        // Writes the file's header, so that the new file is a database at once.
        db->d->exec(QStringLiteral("PRAGMA user_version = 0"), Op::Save);
        WriteScope scope(*db->d);
        db->d->exec(QStringLiteral("CREATE TABLE mirune_init(x)"), Op::Save);
        db->d->exec(QStringLiteral("DROP TABLE mirune_init"), Op::Save);
        scope.commit();
    } catch (...) {
        sqlite3_close(db->d->db);
        db->d->db = nullptr;
        throw;
    }
    return db;
}

void Database::compact(const QString& source, const QString& target)
{
    if (QFileInfo::exists(target))
        raise(err::DatabaseExists, target);
    DatabasePtr db = open(source);
    try {
        Stmt s(db->d->db, QStringLiteral("VACUUM INTO ?"), Op::Read);
        s.bind(1, target);
        s.step(Op::Read);
    } catch (...) {
        QFile::remove(target);
        throw;
    }
    db->close();
}

const QString& Database::path() const
{
    return d->path;
}

bool Database::isOpen() const
{
    return d->db != nullptr;
}

void Database::close()
{
    if (!d->db)
        return;
    d->closeSets();
    d->cache.clear();
    sqlite3_close_v2(d->db);
    d->db = nullptr;
}

sqlite3* Database::handle() const
{
    return d->db;
}

void Database::setBusyTimeout(int milliseconds)
{
    d->busy.install(d->handle(), milliseconds);
}

int Database::execute(const QString& sql)
{
    d->handle();
    const jet::Statement st = jet::parse(sql);
    if (st.kind == jet::StatementKind::Select)
        raise(err::CannotExecuteSelect, sql.trimmed().left(40));
    if (!d->hasTable(st.table))
        raise(err::ObjectNotFound, st.table);
    // The fields a DELETE names must be fields of its table.
    if (!st.columns.isEmpty()) {
        const QList<FieldDef> fields = d->tableFields(st.table);
        for (const QString& c : st.columns)
            if (c != u'*' && std::none_of(fields.begin(), fields.end(), [&](const FieldDef& f) {
                    return f.name.compare(c, Qt::CaseInsensitive) == 0;
                }))
                raise(err::FieldNotFound, c);
    }
    WriteScope scope(*d);
    d->exec(jet::toSqlite(st), Op::Save);
    const int changed = sqlite3_changes(d->db);
    scope.commit();
    return changed;
}

void Database::beginTrans()
{
    d->exec(QStringLiteral("BEGIN IMMEDIATE"), Op::Read);
}

void Database::commitTrans()
{
    if (sqlite3_get_autocommit(d->handle()))
        raise(err::NoTransaction);
    d->exec(QStringLiteral("COMMIT"), Op::Save);
}

void Database::rollback()
{
    if (sqlite3_get_autocommit(d->handle()))
        raise(err::NoTransaction);
    if (!d->rollbackAll())
        raise(err::EngineError, errText(d->db));
}

int Database::tableDefCount()
{
    return int(d->tableNames().size());
}

namespace {

// The name at a position of a definition list; the kind names the list in the error.
QString nameAt(const QStringList& names, int index, const QString& kind)
{
    if (index < 0 || index >= names.size())
        throw DbError(err::FieldNotFound, QStringLiteral("%1 %2 番はありません。").arg(kind).arg(index));
    return names[index];
}

}  // namespace

QString Database::tableDefName(int index)
{
    return nameAt(d->tableNames(), index, QStringLiteral("テーブル定義"));
}

QStringList Database::tableDefNames()
{
    return d->tableNames();
}

bool Database::hasTable(const QString& name)
{
    return d->hasTable(name);
}

void Database::appendTableDef(const TableDef& def)
{
    d->handle();
    if (def.name().isEmpty())
        raise(err::InvalidUse, QStringLiteral("テーブル名がありません"));
    if (def.fields().isEmpty())
        raise(err::NoFields, def.name());
    if (d->hasTable(def.name()) || d->hasQuery(def.name()))
        raise(err::TableExists, def.name());
    QStringList cols;
    for (const FieldDef& f : def.fields()) {
        QString c = jet::quoteIdent(f.name) + QStringLiteral(" ") + declType(f);
        if (f.required)
            c += QStringLiteral(" NOT NULL");
        const bool text = f.type == FieldType::Text || f.type == FieldType::Memo;
        if (text && !f.allowZeroLength)
            c += QStringLiteral(" CHECK(length(") + jet::quoteIdent(f.name) + QStringLiteral(") > 0)");
        cols.append(c);
    }
    d->exec(QStringLiteral("CREATE TABLE ") + jet::quoteIdent(def.name()) + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(")"), Op::Save);
}

void Database::deleteTableDef(const QString& name)
{
    if (!d->hasTable(name))
        raise(err::ObjectNotFound, name);
    d->exec(QStringLiteral("DROP TABLE ") + jet::quoteIdent(name), Op::Save);
}

int Database::queryDefCount()
{
    return int(d->queryNames().size());
}

QString Database::queryDefName(int index)
{
    return nameAt(d->queryNames(), index, QStringLiteral("クエリ定義"));
}

bool Database::hasQuery(const QString& name)
{
    return d->hasQuery(name);
}

namespace {

// Parses the text of a stored query; an empty text is a query not yet written.
bool parseQuery(const QString& sql, jet::Statement* st)
{
    if (sql.trimmed().isEmpty())
        return false;
    *st = jet::parse(sql);
    return true;
}

// Stores a query in one transaction: its engine text in the layer's query table
// and, for a SELECT, a view of its translation. Replacing drops the old view.
void storeQuery(Database::Impl& impl, const QString& name, const QString& sql, bool replace)
{
    jet::Statement st;
    const bool written = parseQuery(sql, &st);
    WriteScope scope(impl);
    // Looked up under the write lock: no other computer stores or deletes the
    // query between the look and the change.
    if (replace && !impl.storedQuery(name, nullptr) && !impl.hasView(name))
        raise(err::ObjectNotFound, name);
    if (!replace && (impl.hasQuery(name) || impl.hasTable(name)))
        raise(err::ObjectExists, name);
    impl.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + jet::quoteIdent(kQueryTable)
                  + QStringLiteral(" (name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, sql TEXT NOT NULL DEFAULT '')"),
              Op::Save);
    if (replace)
        impl.exec(QStringLiteral("DROP VIEW IF EXISTS ") + jet::quoteIdent(name), Op::Save);
    {
        Stmt s(impl.cache, impl.db, QString::fromLatin1(replace ? "INSERT OR REPLACE INTO " : "INSERT INTO ") + jet::quoteIdent(kQueryTable)
                            + QStringLiteral(" (name, sql) VALUES (?, ?)"),
               Op::Save);
        s.bind(1, name);
        s.bind(2, written ? sql : QString(QLatin1String("")));
        s.step(Op::Save);
    }
    if (written && st.kind == jet::StatementKind::Select)
        impl.exec(QStringLiteral("CREATE VIEW ") + jet::quoteIdent(name) + QStringLiteral(" AS ") + jet::toSqlite(st), Op::Save);
    scope.commit();
}

}  // namespace

void Database::createQueryDef(const QString& name, const QString& sql)
{
    d->handle();
    if (name.isEmpty())
        raise(err::InvalidUse, QStringLiteral("クエリ名がありません"));
    storeQuery(*d, name, sql, false);
}

void Database::setQuerySql(const QString& name, const QString& sql)
{
    d->handle();
    storeQuery(*d, name, sql, true);
}

QString Database::querySql(const QString& name)
{
    QString sql;
    if (d->storedQuery(name, &sql))
        return sql;
    Stmt s(d->cache, d->handle(), QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ? COLLATE NOCASE"), Op::Read);
    s.bind(1, name);
    if (!s.step(Op::Read))
        raise(err::ObjectNotFound, name);
    return s.text(0);
}

int Database::executeQuery(const QString& name)
{
    QString sql;
    if (!d->storedQuery(name, &sql)) {
        if (d->hasView(name))
            raise(err::CannotExecuteSelect, name);
        raise(err::ObjectNotFound, name);
    }
    if (sql.trimmed().isEmpty())
        raise(err::InvalidSqlStatement, name);
    if (jet::startsWithKeyword(sql, QStringLiteral("SELECT")))
        raise(err::CannotExecuteSelect, name);
    return execute(sql);
}

void Database::deleteQueryDef(const QString& name)
{
    WriteScope scope(*d);
    const bool stored = d->storedQuery(name, nullptr);
    const bool view = d->hasView(name);
    if (!stored && !view)
        raise(err::ObjectNotFound, name);
    if (view)
        d->exec(QStringLiteral("DROP VIEW ") + jet::quoteIdent(name), Op::Save);
    if (stored) {
        Stmt s(d->cache, d->db, QStringLiteral("DELETE FROM ") + jet::quoteIdent(kQueryTable) + QStringLiteral(" WHERE name = ? COLLATE NOCASE"), Op::Save);
        s.bind(1, name);
        s.step(Op::Save);
    }
    scope.commit();
}

bool Database::integrityCheck()
{
    sqlite3* db = d->handle();
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        QStringList lines;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            lines.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))));
        sqlite3_finalize(s);
        if (rc == SQLITE_DONE)
            return lines == QStringList{QStringLiteral("ok")};
    } else {
        sqlite3_finalize(s);
    }
    const int primary = rc & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return false;
    fail(db, rc, Op::Read);
}

void Database::compactInPlace()
{
    d->handle();
    if (!sqlite3_get_autocommit(d->db))
        raise(err::InvalidUse, QStringLiteral("トランザクション中は最適化できません"));
    for (Recordset::Impl* s : std::as_const(d->sets))
        if (s->stmt)
            raise(err::InvalidUse, QStringLiteral("読み込み中のレコードセットがあります"));
    d->exec(QStringLiteral("VACUUM"), Op::Read);
}

FieldDef Database::fieldDef(const QString& table, const QString& field)
{
    for (const FieldDef& f : d->tableFields(table))
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            return f;
    raise(err::FieldNotFound, field);
}

QList<FieldDef> Database::fieldDefs(const QString& table)
{
    return d->tableFields(table);
}

}  // namespace platform::db
