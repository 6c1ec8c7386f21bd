#pragma once

// The database engine layer: databases, record sets, table definitions and stored
// queries over SQLite files. Every failure raises DbError; nothing here shows a window.
// The layer's own files: SqliteStatement (prepared statements, the engine's
// failures as errors), ValueConversion (declared types, values stored and read
// back; convertValue), Database.cpp with DatabaseImpl.h (the database, its
// transactions, table and query definitions) and Recordset.cpp with
// RecordsetImpl.h (record sets).
//
// Without beginTrans every statement is a transaction of its own. A file that
// another connection has locked (after the busy timeout) raises:
//   CouldNotLock (3260)   reading, opening a record set, beginTrans, compacting;
//   CouldNotUpdate (3218) update of a record changed with edit;
//   TableInUse (3186)     update of a record made with addNew, execute and
//                         executeQuery, table and query definitions, commitTrans.
// Stored queries: a SELECT is kept as a view of its SQLite translation (readable
// by any SQLite tool) and, like an action query, with its original text in the
// layer's table "MSysMiruneQueries" (name, sql).

#include "platform/db/DbError.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

struct sqlite3;

namespace platform::db {

// Field kinds with the engine's type codes. In the file each kind has a declared
// column type that standard tools show and this layer reads back:
//   Boolean "BOOLEAN", Byte "TINYINT", Integer "SMALLINT", Long "INTEGER",
//   Currency "CURRENCY", Single "FLOAT", Double "DOUBLE", Date "DATE",
//   Text "VARCHAR(n)", Memo "TEXT".
// A text field that refuses a zero-length text is declared "NONEMPTY VARCHAR(n)"
// (or "NONEMPTY TEXT") and also carries CHECK(length(field) > 0); a required field
// is NOT NULL.
enum class FieldType {
    Boolean = 1,
    Byte = 2,
    Integer = 3,   // 16-bit integer
    Long = 4,      // 32-bit integer
    Currency = 5,
    Single = 6,    // 32-bit float
    Double = 7,    // 64-bit float
    Date = 8,      // stored as yyyy-mm-dd text, so dates compare and sort as dates
    Text = 10,     // text of a given size
    Memo = 12,     // long text
};

enum class RecordsetType {
    Default = 0,   // table for a table name, dynaset otherwise
    Table = 1,
    Dynaset = 2,
    Snapshot = 4,
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;                  // characters, for Text
    bool allowZeroLength = true;   // for Text and Memo
    bool required = false;
};

// A table definition being built: create fields, append them, then append the
// table to the database.
class TableDef {
public:
    explicit TableDef(QString name = {}) : name_(std::move(name)) {}
    const QString& name() const { return name_; }
    FieldDef createField(const QString& name, FieldType type, int size = 0) const;
    void appendField(const FieldDef& field) { fields_.append(field); }
    const QList<FieldDef>& fields() const { return fields_; }

private:
    QString name_;
    QList<FieldDef> fields_;
};

class Database;
class Recordset;
using DatabasePtr = std::shared_ptr<Database>;
using RecordsetPtr = std::unique_ptr<Recordset>;

class Database : public std::enable_shared_from_this<Database> {
public:
    // Opens an existing file, shared and read-write, with a rollback journal and a
    // busy timeout. FileNotFound when there is no file, CannotOpen when it is not a
    // database this engine can open.
    static DatabasePtr open(const QString& path);

    // Creates a new, empty database file; DatabaseExists when the path is taken.
    static DatabasePtr create(const QString& path);

    // Writes a compacted copy of the database at source into target, which must not
    // exist yet (DatabaseExists). The source stays as it was.
    static void compact(const QString& source, const QString& target);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const;
    bool isOpen() const;
    void close();

    // Record sets on a table name, a stored-query name or SELECT text in the
    // engine's dialect.
    RecordsetPtr openRecordset(const QString& source, RecordsetType type = RecordsetType::Default);

    // Runs an action statement in the engine's dialect (the DELETE form that
    // JetSql.h lists; other statements are refused with NotSupported).
    // Returns the number of records affected.
    int execute(const QString& sql);

    // Transactions: everything between begin and commit is one change to the file.
    void beginTrans();
    void commitTrans();
    void rollback();

    // Table definitions; names by index include the engine's own system tables.
    int tableDefCount();
    QString tableDefName(int index);
    QStringList tableDefNames();   // every name at once, in the order of tableDefName
    bool hasTable(const QString& name);
    void appendTableDef(const TableDef& def);   // TableExists when the name is taken
    void deleteTableDef(const QString& name);   // ObjectNotFound when there is none

    // Stored queries. A stored SELECT is a view, readable by standard tools; an
    // action query is kept with its text in the layer's own query table.
    int queryDefCount();
    QString queryDefName(int index);
    bool hasQuery(const QString& name);
    void createQueryDef(const QString& name, const QString& sql = {});   // stored at once
    void setQuerySql(const QString& name, const QString& sql);
    QString querySql(const QString& name);
    int executeQuery(const QString& name);
    void deleteQueryDef(const QString& name);

    // Integrity of the file as the engine sees it.
    bool integrityCheck();

    // Compacts this open database in place, under the engine's locking.
    void compactInPlace();

    // Declared kind of a field of a table (for conversions on assignment).
    FieldDef fieldDef(const QString& table, const QString& field);
    // Every field of a table in table order; ObjectNotFound when there is none.
    QList<FieldDef> fieldDefs(const QString& table);

    sqlite3* handle() const;

    // How long a statement waits for another connection's lock before it fails
    // with a lock conflict (5 seconds unless set).
    void setBusyTimeout(int milliseconds);

    struct Impl;   // opaque

private:
    Database();
    std::unique_ptr<Impl> d;
    friend class Recordset;
};

// A set of records with a current position. Reads are lazy: records are fetched
// as the position moves, so a set that is read only to its twentieth record
// reads only twenty records. RecordCount is exact after moveLast; a table set
// counts its table when the count is first asked for (never at open, so adding
// a record to a large table stays cheap) and is exact from then on. A set that
// has not been read to its end holds a read lock on the file until it is closed,
// as other computers wait for it to write: close sets when done with them.
// Moving discards a pending edit or add new. Records added through a set join
// its end; after addNew and update the position stays where it was.
class Recordset {
public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    RecordsetType type() const;
    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // The records visited so far, exact after moveLast; a table set's count of
    // its table (it reads the file then, so a lock conflict raises CouldNotLock).
    int recordCount() const;

    int fieldCount() const;
    QString fieldName(int index) const;
    // The value of a field of the current record: null is an invalid QVariant.
    // NoCurrentRecord without a current record, FieldNotFound for an unknown name.
    QVariant field(const QString& name) const;
    QVariant field(int index) const;
    // Every field of the current record in field order, as field(i) gives each.
    QVector<QVariant> record() const;

    // A filter such as "[問題No] = 12" that a record set opened from this one keeps.
    void setFilter(const QString& filter);
    const QString& filter() const;
    RecordsetPtr openRecordset(RecordsetType type = RecordsetType::Default);

    // Changes: edit the current record or add a new one, set fields, update.
    // setField converts the value to the field's declared kind at once:
    // ConversionFailed when it cannot, ZeroLength for an empty text that the
    // field refuses.
    void edit();
    void addNew();
    void setField(const QString& name, const QVariant& value);
    void update();
    void cancelUpdate();

    void close();

    // The declared kind of a field of the set.
    FieldDef fieldDef(const QString& name) const;

    // What reading has cost so far: the engine's virtual-machine steps, steps of
    // full table scans and sorts of the statement, and the records fetched.
    struct ReadStats {
        int vmSteps = 0;
        int fullScanSteps = 0;
        int sorts = 0;
        int rowsFetched = 0;
    };
    ReadStats readStats() const;

    struct Impl;   // opaque

private:
    Recordset();
    std::unique_ptr<Impl> d;
    friend class Database;
};

// Dates: "yyyy-mm-dd" as stored; texts "yy/m/d" or "yyyy/m/d" (also with "-" or "."
// between the parts) read with the two-digit-year rule 00-29 = 2000-2029 and
// 30-99 = 1930-1999. Returns an invalid QDate for a text that is no date.
QDate parseDateText(const QString& text);
QString storeDate(const QDate& date);

// A value converted to a field's declared kind as setField converts it, typed as
// field() returns it: Byte, Integer and Long as int (a fraction rounds half to
// even, as the engine rounds: 2.5 -> 2, 3.5 -> 4), Single as float, Double and
// Currency as double, Date as QDate, Text and Memo as QString, Boolean as bool,
// null as an invalid QVariant. Numbers convert from numbers (True is -1) and from
// texts of half-width digits with blanks around; dates from QDate, QDateTime and
// texts read by parseDateText. Raises ConversionFailed, NumericOverflow (outside
// the field's range), ZeroLength, FieldTooSmall (a text longer than the field's
// size) and NullNotAllowed (null into a required field).
QVariant convertValue(const FieldDef& def, const QVariant& value);

}  // namespace platform::db
