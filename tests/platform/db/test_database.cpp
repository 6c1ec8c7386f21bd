// The database engine layer over SQLite files made in a temporary folder.

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

#include <QtTest>

#include <sqlite3.h>

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace platform::db;

namespace {

// A connection of another program (or computer) to the same file.
class Raw {
public:
    // Uses SQLite's own API and sets no busy timeout, so a lock held elsewhere makes a call here
    // fail at once instead of waiting.
    explicit Raw(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    ~Raw()
    {
        // The held statement goes first: sqlite3_close refuses with SQLITE_BUSY while a statement
        // is not finalized, and the connection would stay open with its lock. Finalizing a null
        // pointer does nothing, so an object that held no read needs no special case.
        sqlite3_finalize(held_);
        sqlite3_close(db_);
    }
    // Runs one or several statements separated by semicolons. A failure is recorded with SQLite's
    // message, but QVERIFY2 returns only from this helper, so the calling test goes on with its
    // next line.
    void exec(const QString& sql)
    {
        char* msg = nullptr;
        const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &msg);
        QVERIFY2(rc == SQLITE_OK, msg);
    }
    // Returns the first column of each row as text, with NULL spelled out. A statement that does
    // not compile gives a single entry starting "error: ", so a QCOMPARE on the result shows
    // SQLite's message where an empty list would say nothing.
    QStringList column(const QString& sql)
    {
        QStringList out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
            return {QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db_))};
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            out.append(t ? QString::fromUtf8(t) : QStringLiteral("NULL"));
        }
        sqlite3_finalize(s);
        return out;
    }
    // Keeps a read going, which holds a shared lock on the file.
    void holdRead(const QString& sql)
    {
        // A statement stepped to a row and not yet finished keeps its shared lock. There is one
        // held_ per object: call releaseRead() before holding a second read, or the first
        // statement is lost without being finalized.
        sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &held_, nullptr);
        QCOMPARE(sqlite3_step(held_), SQLITE_ROW);
    }
    void releaseRead()
    {
        sqlite3_finalize(held_);
        // Cleared so that the destructor does not finalize the same statement again.
        held_ = nullptr;
    }
    // A write of its own that does not wait: SQLITE_OK when no other
    // connection holds a lock that stops it.
    int tryWrite()
    {
        // BEGIN IMMEDIATE fails while another connection holds a write lock, and COMMIT fails
        // while another is still reading. Both have to pass for SQLITE_OK, so the result covers
        // either kind of lock.
        int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE; INSERT INTO \"T_空\" VALUES (7)", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        // A COMMIT refused as busy leaves the transaction open, so it is rolled back to free its
        // lock. If BEGIN itself failed, ROLLBACK reports an error that is ignored, and rc keeps
        // the first failure.
        if (rc != SQLITE_OK)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* held_ = nullptr;
};

// The number of the DbError that fn raises, 0 when it raises none.
int errorOf(const std::function<void()>& fn, QString* text = nullptr)
{
    // An exception of another type than DbError passes through to the caller. When fn raises
    // nothing, text keeps what it held, so a string shared by several calls can still show an
    // earlier message.
    try {
        fn();
    } catch (const DbError& e) {
        if (text)
            *text = e.text();
        return e.number();
    }
    return 0;
}

// SQLite accepts free wording as a declared type, so NONEMPTY and the length in VARCHAR(34)
// restrict nothing in the file; the CHECK does. The layer reads field types and sizes back from
// these declarations, and declaredTypesReadBack() depends on them. The index on (ProNo, 得点 DESC)
// is needed by rankingReadsOnlyWhatItShows(), and T_空 has to start without records.
const char* kScoreSchema =
    "CREATE TABLE \"T_成績記録\" (\"ProNo\" SMALLINT, \"年\" SMALLINT, \"組\" SMALLINT, \"番\" SMALLINT, "
    "\"氏名\" NONEMPTY VARCHAR(34) CHECK(length(\"氏名\") > 0), \"得点\" SMALLINT, \"順位\" SMALLINT, "
    "\"時間\" VARCHAR(8), \"日付\" DATE, \"ﾃｰﾌﾞﾙ名\" VARCHAR(30));"
    "CREATE INDEX \"IX_成績_順位\" ON \"T_成績記録\" (\"ProNo\", \"得点\" DESC);"
    "CREATE TABLE \"T_型\" (b BOOLEAN, y TINYINT, i SMALLINT, l INTEGER, c CURRENCY, s FLOAT, d DOUBLE, "
    "dt DATE, t VARCHAR(8), tn NONEMPTY VARCHAR(4) CHECK(length(tn) > 0), m TEXT, r SMALLINT NOT NULL DEFAULT 0);"
    "CREATE TABLE \"T_空\" (a SMALLINT);";

// Scores: ProNo, 年, 組, 番, 氏名, 得点, 日付.
const char* kScores =
    "INSERT INTO \"T_成績記録\" (ProNo, 年, 組, 番, 氏名, 得点, 時間, 日付, ﾃｰﾌﾞﾙ名) VALUES "
    "(11, 3, 1, 1, 'a', 90, '12分', '1997-05-14', '物質量の計算'),"
    "(11, 3, 1, 2, 'b', 70, '3分', '1997-05-14', '物質量の計算'),"
    "(11, 3, 2, 1, 'c', 80, '5分', '1997-05-15', '物質量の計算'),"
    "(11, 2, 1, 3, 'd', 95, '7分', '1997-05-14', '物質量の計算'),"
    "(11, 3, 1, 4, 'e', 60, '1分', NULL, '物質量の計算'),"
    "(11, NULL, 1, 5, 'f', 50, '1分', '1997-05-14', '物質量の計算'),"
    "(12, 3, 1, 1, 'g', 100, '9分', '1997-05-14', '物質量の計算Ⅱ');";

// Reads from the current position on, so the set is left at its end and a second call gives an
// empty list. eof() is tested first because moveNext() at the end raises. A null field appears as
// an empty string.
QStringList names(Recordset& rs, const QString& field = QStringLiteral("氏名"))
{
    QStringList out;
    while (!rs.eof()) {
        out.append(rs.field(field).toString());
        rs.moveNext();
    }
    return out;
}

}  // namespace

class TestDatabase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void openErrors();
    void openSettings();
    void declaredTypesReadBack();
    void appendTableDef();
    void tableDefNames();

    void conversions_data();
    void conversions();
    void conversionErrors_data();
    void conversionErrors();
    void errorNumbers_data();
    void errorNumbers();

    void recordsetErrors();
    void emptySet();
    void countsAndMoves();
    void filter();
    void trueIsMinusOne_data();
    void trueIsMinusOne();
    void editAndAddNew();
    void editedRecordIsNotReadTwice();
    void tableSetCount();
    void tableSetOpensWithoutReadingTheTable();
    void writeCommitsWhileReadPending();

    void lockConflicts();
    void failedWriteLeavesNoTransaction_data();
    void failedWriteLeavesNoTransaction();
    void waiterIsNotOvertaken();
    void transactions();

    void storedQueries();
    void rankingStatement();
    void clearingStatement();
    void printQuery_data();
    void printQuery();
    void rankingReadsOnlyWhatItShows();
    void hostileStatements_data();
    void hostileStatements();

    void compaction();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }
    DatabasePtr scoreDb();

    std::unique_ptr<QTemporaryDir> dir_;
    QString file_;
};

// Qt Test runs this before each test function and each data row, so what one test writes does not
// reach the next. The Raw connection closes when this function returns, before a test opens the
// file through the layer.
void TestDatabase::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    file_ = path(QStringLiteral("seiseki.dat"));
    Raw raw(file_);
    raw.exec(QString::fromUtf8(kScoreSchema));
    raw.exec(QString::fromUtf8(kScores));
}

void TestDatabase::cleanup()
{
    // The test's own databases and recordsets are locals and have been destroyed by now, so the
    // files are closed when the folder is removed.
    dir_.reset();
}

DatabasePtr TestDatabase::scoreDb()
{
    return Database::open(file_);
}

void TestDatabase::openErrors()
{
    QString text;
    const QString missing = path(QStringLiteral("無い.dat"));
    QCOMPARE(errorOf([&] { Database::open(missing); }, &text), err::FileNotFound);
    QVERIFY2(text.contains(missing), qPrintable(text));

    QFile junk(path(QStringLiteral("junk.dat")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' carry no SQLite header, so the file exists but is no database. SQLite
    // opens such a file without complaint and reports it at the first read, so Database::open has
    // to read from the file before it returns.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    QCOMPARE(errorOf([&] { Database::open(junk.fileName()); }, &text), err::CannotOpen);
    QVERIFY2(text.contains(junk.fileName()), qPrintable(text));

    // A folder does exist, hence CannotOpen and not FileNotFound. create() on an existing file
    // must raise instead of overwriting it.
    QCOMPARE(errorOf([&] { Database::open(dir_->path()); }), err::CannotOpen);
    QCOMPARE(errorOf([&] { Database::create(file_); }), err::DatabaseExists);

    DatabasePtr fresh = Database::create(path(QStringLiteral("new.dat")));
    fresh->close();
    QVERIFY(Database::open(path(QStringLiteral("new.dat")))->integrityCheck());

    DatabasePtr db = scoreDb();
    // A closed Database can still be asked isOpen(), while opening a recordset on it raises
    // ObjectClosed.
    db->close();
    QVERIFY(!db->isOpen());
    QCOMPARE(errorOf([&] { db->openRecordset(QStringLiteral("T_成績記録")); }), err::ObjectClosed);
}

void TestDatabase::openSettings()
{
    // WAL mode is stored in the file and outlasts the connection that set it. The temporary Raw is
    // destroyed at the semicolon, so no other connection is open when the layer opens the file and
    // changes the mode.
    Raw(file_).exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    DatabasePtr db = scoreDb();   // a rollback journal again, whatever the file had
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db->handle(), "PRAGMA journal_mode", -1, &s, nullptr);
    QCOMPARE(sqlite3_step(s), SQLITE_ROW);
    QCOMPARE(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))), QStringLiteral("delete"));
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db->handle(), "PRAGMA synchronous", -1, &s, nullptr);
    QCOMPARE(sqlite3_step(s), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int(s, 0), 2);   // FULL
    sqlite3_finalize(s);
}

void TestDatabase::declaredTypesReadBack()
{
    DatabasePtr db = scoreDb();
    struct Want { const char* field; FieldType type; int size; bool zeroLength; bool required; };
    // The size is set for the two VARCHAR fields and is 0 for the rest. zeroLength is false for tn
    // because of its CHECK, and required is true for r because of NOT NULL. The two are separate:
    // tn refuses an empty text but may be null.
    const Want wants[] = {
        {"b", FieldType::Boolean, 0, true, false}, {"y", FieldType::Byte, 0, true, false},
        {"i", FieldType::Integer, 0, true, false}, {"l", FieldType::Long, 0, true, false},
        {"c", FieldType::Currency, 0, true, false}, {"s", FieldType::Single, 0, true, false},
        {"d", FieldType::Double, 0, true, false}, {"dt", FieldType::Date, 0, true, false},
        {"t", FieldType::Text, 8, true, false}, {"tn", FieldType::Text, 4, false, false},
        {"m", FieldType::Memo, 0, true, false}, {"r", FieldType::Integer, 0, true, true},
    };
    for (const Want& w : wants) {
        const FieldDef f = db->fieldDef(QStringLiteral("T_型"), QString::fromUtf8(w.field));
        QCOMPARE(int(f.type), int(w.type));
        QCOMPARE(f.size, w.size);
        QCOMPARE(f.allowZeroLength, w.zeroLength);
        QCOMPARE(f.required, w.required);
    }
    // A CHECK without the NONEMPTY word still refuses a zero-length text.
    Raw(file_).exec(QStringLiteral("CREATE TABLE u (n VARCHAR(5) CHECK (length( n )>0))"));
    // The table was made by another connection after db was opened, so its definition has to be
    // looked up when asked for, not taken from a list kept since opening.
    QVERIFY(!db->fieldDef(QStringLiteral("u"), QStringLiteral("n")).allowZeroLength);
    QCOMPARE(db->fieldDef(QStringLiteral("T_成績記録"), QStringLiteral("氏名")).size, 34);
    // An unknown field in a known table and an unknown table raise different numbers.
    QCOMPARE(errorOf([&] { db->fieldDef(QStringLiteral("T_成績記録"), QStringLiteral("無い")); }), err::FieldNotFound);
    QCOMPARE(errorOf([&] { db->fieldDef(QStringLiteral("無い"), QStringLiteral("a")); }), err::ObjectNotFound);
}

void TestDatabase::appendTableDef()
{
    DatabasePtr db = scoreDb();
    TableDef def(QStringLiteral("T_成績ﾗﾝｷﾝｸﾞ417"));
    def.appendField(def.createField(QStringLiteral("順位"), FieldType::Integer));
    def.appendField(def.createField(QStringLiteral("氏名"), FieldType::Text, 34));
    def.appendField(def.createField(QStringLiteral("日付"), FieldType::Date));
    FieldDef name = def.createField(QStringLiteral("必須"), FieldType::Text, 5);
    // The flags are set before appendField(), so that the appended definition carries them.
    name.allowZeroLength = false;
    name.required = true;
    def.appendField(name);
    db->appendTableDef(def);

    Raw raw(file_);
    // Looked at from outside the layer: Text with size 34 becomes VARCHAR(34), and the refusal of
    // empty text becomes the word NONEMPTY. NOT NULL is not part of this type column, so required
    // is checked through fieldDef() below.
    QCOMPARE(raw.column(QStringLiteral("SELECT type FROM pragma_table_info('T_成績ﾗﾝｷﾝｸﾞ417')")),
             (QStringList{QStringLiteral("SMALLINT"), QStringLiteral("VARCHAR(34)"), QStringLiteral("DATE"),
                          QStringLiteral("NONEMPTY VARCHAR(5)")}));
    const FieldDef back = db->fieldDef(QStringLiteral("T_成績ﾗﾝｷﾝｸﾞ417"), QStringLiteral("必須"));
    QVERIFY(!back.allowZeroLength);
    QVERIFY(back.required);

    QString text;
    // Differs from the table above in the case of its first letter alone. SQLite compares table
    // names without regard to ASCII case, so this is the same table. The message has to carry the
    // name as it was asked for here.
    TableDef same(QStringLiteral("t_成績ﾗﾝｷﾝｸﾞ417"));
    same.appendField(same.createField(QStringLiteral("a"), FieldType::Integer));
    QCOMPARE(errorOf([&] { db->appendTableDef(same); }, &text), err::TableExists);
    QVERIFY(text.contains(QStringLiteral("t_成績ﾗﾝｷﾝｸﾞ417")));

    db->deleteTableDef(QStringLiteral("T_成績ﾗﾝｷﾝｸﾞ417"));
    QVERIFY(!db->hasTable(QStringLiteral("T_成績ﾗﾝｷﾝｸﾞ417")));
    QCOMPARE(errorOf([&] { db->deleteTableDef(QStringLiteral("T_成績ﾗﾝｷﾝｸﾞ417")); }), err::ObjectNotFound);
    // A definition without fields has to be refused, since SQLite has no table without columns.
    QCOMPARE(errorOf([&] { db->appendTableDef(TableDef(QStringLiteral("x"))); }), err::NoFields);
}

void TestDatabase::tableDefNames()
{
    DatabasePtr db = scoreDb();
    db->createQueryDef(QStringLiteral("Q_見る"), QStringLiteral("SELECT * FROM T_空"));
    QStringList all;
    for (int i = 0; i < db->tableDefCount(); ++i)
        all.append(db->tableDefName(i));
    // The layer's own table and SQLite's schema table are in the list too, so code that wants the
    // data tables has to pick them by name.
    for (const char* n : {"T_成績記録", "T_型", "T_空", "MSysMiruneQueries", "sqlite_master"})
        QVERIFY2(all.contains(QString::fromUtf8(n)), n);
    QVERIFY(!all.contains(QStringLiteral("Q_見る")));   // a view is a query, not a table
    // Indexes start at 0, so all.size() is the first one past the end.
    QCOMPARE(errorOf([&] { db->tableDefName(all.size()); }), err::FieldNotFound);
}

void TestDatabase::conversions_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored");

    QTest::newRow("int into integer") << "i" << QVariant(12) << QVariant(12);
    QTest::newRow("text with blanks into integer") << "i" << QVariant(QStringLiteral(" 12 ")) << QVariant(12);
    // A tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Text is parsed
    // first and then rounded, so "7.6" gives 8.
    QTest::newRow("half to even down") << "i" << QVariant(2.5) << QVariant(2);
    QTest::newRow("half to even up") << "i" << QVariant(3.5) << QVariant(4);
    QTest::newRow("negative half") << "i" << QVariant(-2.5) << QVariant(-2);
    QTest::newRow("text fraction into long") << "l" << QVariant(QStringLiteral("7.6")) << QVariant(8);
    QTest::newRow("integer bounds") << "i" << QVariant(-32768) << QVariant(-32768);
    QTest::newRow("true into number") << "i" << QVariant(true) << QVariant(-1);
    QTest::newRow("byte top") << "y" << QVariant(255) << QVariant(255);
    // A Single holds the float nearest to 0.1, which differs from the double 0.1, so the expected
    // value is built from 0.1f.
    QTest::newRow("single keeps float") << "s" << QVariant(0.1) << QVariant::fromValue(0.1f);
    QTest::newRow("double") << "d" << QVariant(QStringLiteral("35.5")) << QVariant(35.5);
    // Currency keeps four decimals: 1.23456 is rounded to 1.2346, not cut to 1.2345.
    QTest::newRow("currency 4 places") << "c" << QVariant(1.23456) << QVariant(1.2346);
    QTest::newRow("boolean from text") << "b" << QVariant(QStringLiteral("True")) << QVariant(true);
    QTest::newRow("boolean from number") << "b" << QVariant(0) << QVariant(false);
    // Two-digit years split at 30: 29 is read as 2029 and 30 as 1930. 00 is 2000, a leap year, so
    // 00/2/29 is a real day.
    QTest::newRow("date yy/m/d 97") << "dt" << QVariant(QStringLiteral("97/5/14")) << QVariant(QDate(1997, 5, 14));
    QTest::newRow("date yy/m/d 29") << "dt" << QVariant(QStringLiteral("29/1/2")) << QVariant(QDate(2029, 1, 2));
    QTest::newRow("date yy/m/d 30") << "dt" << QVariant(QStringLiteral("30/01/02")) << QVariant(QDate(1930, 1, 2));
    QTest::newRow("date yy/m/d 00") << "dt" << QVariant(QStringLiteral("00/2/29")) << QVariant(QDate(2000, 2, 29));
    QTest::newRow("date yyyy/m/d") << "dt" << QVariant(QStringLiteral("1997/5/1")) << QVariant(QDate(1997, 5, 1));
    QTest::newRow("date as stored") << "dt" << QVariant(QStringLiteral("1997-05-14")) << QVariant(QDate(1997, 5, 14));
    QTest::newRow("date before year 1000") << "dt" << QVariant(QDate(999, 12, 31)) << QVariant(QDate(999, 12, 31));
    QTest::newRow("date from QDateTime") << "dt" << QVariant(QDateTime(QDate(2001, 2, 3), QTime(4, 5))) << QVariant(QDate(2001, 2, 3));
    QTest::newRow("number into text") << "t" << QVariant(16.67) << QVariant(QStringLiteral("16.67"));
    QTest::newRow("text at its size") << "t" << QVariant(QStringLiteral("12345678")) << QVariant(QStringLiteral("12345678"));
    // The size counts characters, not bytes. ﾃｰﾌﾞ is four half-width characters, its sound mark
    // being one of them, and fills a VARCHAR(4) although it takes 12 bytes in UTF-8.
    QTest::newRow("japanese at its size") << "tn" << QVariant(QStringLiteral("ﾃｰﾌﾞ")) << QVariant(QStringLiteral("ﾃｰﾌﾞ"));
    QTest::newRow("empty text allowed") << "t" << QVariant(QString()) << QVariant(QString());
    QTest::newRow("memo long") << "m" << QVariant(QString(1000, u'あ')) << QVariant(QString(1000, u'あ'));
    QTest::newRow("null") << "i" << QVariant() << QVariant();
}

void TestDatabase::conversions()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);
    DatabasePtr db = scoreDb();
    {
        // A record with one field set can be stored: r has a default of 0, and a null tn passes
        // its CHECK because length(NULL) > 0 is null and not false.
        RecordsetPtr rs = db->openRecordset(QStringLiteral("T_型"));
        rs->addNew();
        rs->setField(field, value);
        QCOMPARE(rs->field(field), stored);   // converted at once
        rs->update();
    }
    // T_型 starts out empty, so the first record of this new set is the one just stored, now read
    // from the file and not from the edit buffer.
    RecordsetPtr back = db->openRecordset(QStringLiteral("T_型"), RecordsetType::Snapshot);
    const QVariant v = back->field(field);
    // Comparing two QVariants converts between numeric types, so an int 12 and a double 12.0 would
    // count as equal. The type is therefore checked on its own.
    QCOMPARE(v.typeId(), stored.typeId());
    QCOMPARE(v, stored);
}

void TestDatabase::conversionErrors_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("number");

    QTest::newRow("letter into number") << "i" << QVariant(QStringLiteral("A")) << err::ConversionFailed;
    QTest::newRow("empty into number") << "i" << QVariant(QString()) << err::ConversionFailed;
    QTest::newRow("full-width digits") << "i" << QVariant(QStringLiteral("１２")) << err::ConversionFailed;
    QTest::newRow("inf text") << "d" << QVariant(QStringLiteral("inf")) << err::ConversionFailed;
    QTest::newRow("date into number") << "l" << QVariant(QDate(1997, 5, 14)) << err::ConversionFailed;
    QTest::newRow("invalid date text") << "dt" << QVariant(QStringLiteral("97/13/40")) << err::ConversionFailed;
    // 97 means 1997, which has no 29 February. The same day with year 00 is accepted in
    // conversions_data().
    QTest::newRow("no such day") << "dt" << QVariant(QStringLiteral("97/2/29")) << err::ConversionFailed;
    QTest::newRow("three-digit year") << "dt" << QVariant(QStringLiteral("997/2/1")) << err::ConversionFailed;
    QTest::newRow("no date") << "dt" << QVariant(QStringLiteral("A")) << err::ConversionFailed;
    QTest::newRow("empty date") << "dt" << QVariant(QString()) << err::ConversionFailed;
    QTest::newRow("integer over") << "i" << QVariant(32768) << err::NumericOverflow;
    QTest::newRow("integer under") << "i" << QVariant(QStringLiteral("-32769")) << err::NumericOverflow;
    // The range is checked after rounding: 32767.5 is a tie, goes to the even 32768, and that is
    // one past the top of a SMALLINT field.
    QTest::newRow("rounds over") << "i" << QVariant(32767.5) << err::NumericOverflow;
    QTest::newRow("byte negative") << "y" << QVariant(-1) << err::NumericOverflow;
    QTest::newRow("byte over") << "y" << QVariant(256) << err::NumericOverflow;
    // The largest float is about 3.4e38, so 1e39 fits a Double but not a Single.
    QTest::newRow("single over") << "s" << QVariant(1e39) << err::NumericOverflow;
    QTest::newRow("zero length refused") << "tn" << QVariant(QString()) << err::ZeroLength;
    QTest::newRow("text too long") << "t" << QVariant(QStringLiteral("123456789")) << err::FieldTooSmall;
    // Six characters, with the sound mark counted, against a size of 4.
    QTest::newRow("japanese too long") << "tn" << QVariant(QStringLiteral("ﾃｰﾌﾞﾙ名")) << err::FieldTooSmall;
    QTest::newRow("null into required") << "r" << QVariant() << err::NullNotAllowed;
}

void TestDatabase::conversionErrors()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(int, number);
    DatabasePtr db = scoreDb();
    RecordsetPtr rs = db->openRecordset(QStringLiteral("T_型"));
    rs->addNew();
    QString text;
    // setField() itself has to raise, before any update(), and the message has to name the field
    // that refused the value.
    QCOMPARE(errorOf([&] { rs->setField(field, value); }, &text), number);
    QVERIFY2(text.contains(field), qPrintable(text));
}

void TestDatabase::errorNumbers_data()
{
    // The numbers that error traps and stored messages rely on, as the engine
    // gives them; the tests elsewhere compare by name.
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("literal");
    QTest::newRow("conversion failed") << err::ConversionFailed << 3421;
    QTest::newRow("zero-length text") << err::ZeroLength << 3315;
    QTest::newRow("table exists") << err::TableExists << 3010;
    QTest::newRow("table in use") << err::TableInUse << 3186;
    QTest::newRow("could not update") << err::CouldNotUpdate << 3218;
    QTest::newRow("could not lock") << err::CouldNotLock << 3260;
    QTest::newRow("no current record") << err::NoCurrentRecord << 3021;
}

void TestDatabase::errorNumbers()
{
    QFETCH(int, number);
    QFETCH(int, literal);
    QCOMPARE(number, literal);
    // Raised, the error carries that number and a text of its own.
    QString text;
    QCOMPARE(errorOf([&] { raise(number); }, &text), literal);
    QVERIFY(!text.isEmpty());
}

void TestDatabase::recordsetErrors()
{
    DatabasePtr db = scoreDb();
    QString text;
    QCOMPARE(errorOf([&] { db->openRecordset(QStringLiteral("T_無い")); }, &text), err::ObjectNotFound);
    QVERIFY(text.contains(QStringLiteral("T_無い")));
    QCOMPARE(errorOf([&] { db->openRecordset(QStringLiteral("SELECT * FROM T_無い")); }), err::ObjectNotFound);
    QCOMPARE(errorOf([&] { db->openRecordset(QStringLiteral("SELECT 無い FROM T_成績記録")); }), err::FieldNotFound);
    // Or is refused as a form the layer does not support. That comes before the names are looked
    // at, since a and b are no fields of this table either.
    QCOMPARE(errorOf([&] { db->openRecordset(QStringLiteral("SELECT * FROM T_成績記録 WHERE a = 1 Or b = 2")); }), err::NotSupported);

    RecordsetPtr rs = db->openRecordset(QStringLiteral("T_成績記録"));
    QCOMPARE(errorOf([&] { rs->field(QStringLiteral("無い")); }, &text), err::FieldNotFound);
    QVERIFY(text.contains(QStringLiteral("無い")));
    // Both update() and setField() need an edit() or addNew() before them.
    QCOMPARE(errorOf([&] { rs->update(); }), err::UpdateNoEdit);
    QCOMPARE(errorOf([&] { rs->setField(QStringLiteral("年"), 1); }), err::UpdateNoEdit);
    // One step past the last record reaches the end position, where no record is current. Reading,
    // editing and a further moveNext() raise there.
    rs->moveLast();
    rs->moveNext();
    QVERIFY(rs->eof());
    QCOMPARE(errorOf([&] { rs->field(QStringLiteral("氏名")); }), err::NoCurrentRecord);
    QCOMPARE(errorOf([&] { rs->edit(); }), err::NoCurrentRecord);
    QCOMPARE(errorOf([&] { rs->moveNext(); }), err::NoCurrentRecord);

    RecordsetPtr snap = db->openRecordset(QStringLiteral("T_成績記録"), RecordsetType::Snapshot);
    QCOMPARE(errorOf([&] { snap->edit(); }), err::ReadOnly);
    QCOMPARE(errorOf([&] { snap->addNew(); }), err::ReadOnly);

    rs->close();
    QCOMPARE(errorOf([&] { rs->moveFirst(); }), err::ObjectClosed);
}

void TestDatabase::emptySet()
{
    DatabasePtr db = scoreDb();
    // bof() and eof() true together mark a set without records, whatever its type. Each move then
    // raises as well, so code has to test for the end before its first move.
    for (RecordsetType type : {RecordsetType::Table, RecordsetType::Dynaset, RecordsetType::Snapshot}) {
        RecordsetPtr rs = db->openRecordset(QStringLiteral("T_空"), type);
        QVERIFY(rs->bof());
        QVERIFY(rs->eof());
        QCOMPARE(rs->recordCount(), 0);
        QCOMPARE(errorOf([&] { rs->field(0); }), err::NoCurrentRecord);
        QCOMPARE(errorOf([&] { rs->moveFirst(); }), err::NoCurrentRecord);
        QCOMPARE(errorOf([&] { rs->moveLast(); }), err::NoCurrentRecord);
        QCOMPARE(errorOf([&] { rs->moveNext(); }), err::NoCurrentRecord);
        QCOMPARE(errorOf([&] { rs->movePrevious(); }), err::NoCurrentRecord);
    }
    // A selection that matches nothing behaves as an empty table does.
    RecordsetPtr none = db->openRecordset(QStringLiteral("SELECT * FROM T_成績記録 WHERE ProNo = 99"));
    QVERIFY(none->bof() && none->eof());
    QCOMPARE(errorOf([&] { none->edit(); }), err::NoCurrentRecord);
}

void TestDatabase::countsAndMoves()
{
    DatabasePtr db = scoreDb();
    // By falling score the records are g 100, d 95, a 90, c 80, b 70, e 60 and f 50. The moves
    // below are checked against this order.
    RecordsetPtr rs = db->openRecordset(QStringLiteral("SELECT * FROM T_成績記録 ORDER BY 得点 DESC"), RecordsetType::Snapshot);
    QVERIFY(!rs->bof() && !rs->eof());
    QCOMPARE(rs->recordCount(), 1);   // only what was read
    rs->moveNext();
    QCOMPARE(rs->recordCount(), 2);
    rs->moveLast();
    QCOMPARE(rs->recordCount(), 7);
    QCOMPARE(rs->field(QStringLiteral("氏名")).toString(), QStringLiteral("f"));
    rs->movePrevious();
    QCOMPARE(rs->field(QStringLiteral("氏名")).toString(), QStringLiteral("e"));
    rs->moveFirst();
    QCOMPARE(rs->field(QStringLiteral("氏名")).toString(), QStringLiteral("g"));
    // Stepping back from the first record gives a position before it that is bof() but not eof().
    // moveNext() from there returns to the first record, g, not to the second.
    rs->movePrevious();
    QVERIFY(rs->bof());
    QVERIFY(!rs->eof());
    rs->moveNext();
    QCOMPARE(rs->field(QStringLiteral("氏名")).toString(), QStringLiteral("g"));
    // Typed by declared kind; null is an invalid QVariant.
    QCOMPARE(rs->field(QStringLiteral("得点")).typeId(), int(QMetaType::Int));
    QCOMPARE(rs->field(QStringLiteral("日付")), QVariant(QDate(1997, 5, 14)));
    // kScores leaves 順位 out, so it is null in these records.
    QVERIFY(!rs->field(QStringLiteral("順位")).isValid());
    QCOMPARE(rs->fieldCount(), 10);
    QCOMPARE(rs->fieldName(5), QStringLiteral("得点"));
}

void TestDatabase::filter()
{
    DatabasePtr db = scoreDb();
    RecordsetPtr all = db->openRecordset(QStringLiteral("T_成績記録"), RecordsetType::Dynaset);
    // setFilter() is followed by all->openRecordset(), and it is that new set which holds the
    // narrowed records.
    all->setFilter(QStringLiteral("[ProNo] = 12"));
    QCOMPARE(all->filter(), QStringLiteral("[ProNo] = 12"));
    RecordsetPtr unit = all->openRecordset();
    unit->moveLast();
    QCOMPARE(unit->recordCount(), 1);
    QCOMPARE(unit->field(QStringLiteral("氏名")).toString(), QStringLiteral("g"));

    // A filter narrows a selection that has its own condition and order.
    RecordsetPtr sel = db->openRecordset(QStringLiteral("SELECT * FROM T_成績記録 WHERE ProNo = 11 ORDER BY 得点"));
    sel->setFilter(QStringLiteral("T_成績記録.年 = 3 And [組] = 1"));
    RecordsetPtr narrow = sel->openRecordset(RecordsetType::Snapshot);
    // Of unit 11, d has grade 2, c is in class 2 and f has no grade. That leaves a 90, b 70 and e
    // 60, which the ascending order of the selection turns into e, b, a.
    QCOMPARE(names(*narrow), (QStringList{QStringLiteral("e"), QStringLiteral("b"), QStringLiteral("a")}));

    // The text after the semicolon is a second statement. Opening the filtered set has to fail,
    // and T_空 still being there shows that the DROP did not run.
    sel->setFilter(QStringLiteral("[組] = 1; DROP TABLE T_空"));
    QVERIFY(errorOf([&] { sel->openRecordset(); }) != 0);
    QVERIFY(db->hasTable(QStringLiteral("T_空")));
}

void TestDatabase::trueIsMinusOne_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("found");   // field t of the records found
    QTest::newRow("boolean = True") << QStringLiteral("b = True") << QStringList{"yes"};
    QTest::newRow("boolean = False") << QStringLiteral("b = False") << QStringList{"no"};
    QTest::newRow("number = True") << QStringLiteral("i = True") << QStringList{"-1"};
    QTest::newRow("True alone") << QStringLiteral("True And i = 1") << QStringList{"1"};
}

// True is -1 in a condition as in a stored boolean and a number converted from it.
void TestDatabase::trueIsMinusOne()
{
    QFETCH(QString, condition);
    QFETCH(QStringList, found);
    DatabasePtr db = scoreDb();
    {
        RecordsetPtr rs = db->openRecordset(QStringLiteral("T_型"));
        const QList<QPair<QString, QVariant>> rows = {{"yes", true}, {"no", false}};
        for (const auto& [t, b] : rows) {
            rs->addNew();
            rs->setField(QStringLiteral("t"), t);
            rs->setField(QStringLiteral("b"), b);
            rs->update();
        }
        for (const QVariant& i : {QVariant(true), QVariant(1)}) {
            rs->addNew();
            rs->setField(QStringLiteral("i"), i);
            // t takes the value of i as converted in the record being added, before update(). So
            // true gives "-1" and 1 gives "1", and t then tells the two rows apart in the
            // conditions.
            rs->setField(QStringLiteral("t"), rs->field(QStringLiteral("i")));
            rs->update();
        }
    }
    QCOMPARE(Raw(file_).column(QStringLiteral("SELECT b FROM T_型 WHERE t = 'yes'")), QStringList{QStringLiteral("-1")});
    // The two rows that set i leave b null, so they answer neither b = True nor b = False.
    RecordsetPtr rs = db->openRecordset(QStringLiteral("SELECT * FROM T_型 WHERE ") + condition);
    QCOMPARE(names(*rs, QStringLiteral("t")), found);
}

void TestDatabase::editAndAddNew()
{
    DatabasePtr db = scoreDb();
    {
        RecordsetPtr rs = db->openRecordset(QStringLiteral("SELECT * FROM T_成績記録 WHERE ProNo = 11 ORDER BY 番"), RecordsetType::Dynaset);
        // a and c share 番 1, so which of them comes second is left open. The checks below
        // therefore go by 順位 and the new name, not by the old one.
        rs->moveNext();
        rs->edit();
        // The quote and the SQL after it have to be stored as plain data: the file is read back
        // for the exact text, and T_空 must still exist.
        rs->setField(QStringLiteral("氏名"), QStringLiteral("山田'); DROP TABLE T_空; --"));
        rs->setField(QStringLiteral("順位"), 2);
        rs->update();
        QCOMPARE(rs->field(QStringLiteral("順位")), QVariant(2));

        rs->addNew();
        rs->setField(QStringLiteral("ProNo"), 11);
        rs->setField(QStringLiteral("氏名"), QStringLiteral("新"));
        rs->setField(QStringLiteral("番"), 9);
        rs->update();
        // The position stays on the edited record.
        QCOMPARE(rs->field(QStringLiteral("順位")), QVariant(2));
        // An edit given up with cancelUpdate() needs no update(), and the set can be moved again
        // afterwards.
        rs->edit();
        rs->cancelUpdate();
        rs->moveLast();
        QCOMPARE(rs->field(QStringLiteral("氏名")).toString(), QStringLiteral("新"));
        // Six records of unit 11 and the added one.
        QCOMPARE(rs->recordCount(), 7);
    }
    Raw raw(file_);
    QCOMPARE(raw.column(QStringLiteral("SELECT 氏名 FROM T_成績記録 WHERE 順位 = 2")),
             QStringList{QStringLiteral("山田'); DROP TABLE T_空; --")});
    QCOMPARE(raw.column(QStringLiteral("SELECT count(*) FROM T_成績記録 WHERE 氏名 = '新'")), QStringList{QStringLiteral("1")});
    QVERIFY(db->hasTable(QStringLiteral("T_空")));

    // Adding to a set read to its end keeps it at its end.
    RecordsetPtr rs = db->openRecordset(QStringLiteral("T_空"));
    rs->addNew();
    rs->setField(QStringLiteral("a"), 1);
    rs->update();
    QVERIFY(rs->eof());
    QCOMPARE(rs->recordCount(), 1);
    rs->moveFirst();
    QCOMPARE(rs->field(0), QVariant(1));

    // The file's own check refuses what the layer did not (a text written by another tool).
    Raw(file_).exec(QStringLiteral("CREATE TABLE k (n TEXT CHECK(length(n) > 0))"));
    RecordsetPtr k = db->openRecordset(QStringLiteral("k"));
    k->addNew();
    QCOMPARE(errorOf([&] { k->setField(QStringLiteral("n"), QString()); }), err::ZeroLength);
}

void TestDatabase::editedRecordIsNotReadTwice()
{
    DatabasePtr db = scoreDb();
    // Read through the index on (ProNo, 得点 DESC): the edited score moves the
    // record to the end of the index while the set is still reading.
    RecordsetPtr rs = db->openRecordset(QStringLiteral("SELECT * FROM T_成績記録 WHERE ProNo = 11 ORDER BY 得点 DESC"));
    // d leads with 95. Once its score is 1 it belongs behind f with 50 in the index, where a read
    // still under way would come upon it a second time.
    QCOMPARE(rs->field(QStringLiteral("氏名")).toString(), QStringLiteral("d"));
    rs->edit();
    rs->setField(QStringLiteral("得点"), 1);
    rs->update();
    rs->addNew();
    rs->setField(QStringLiteral("ProNo"), 11);
    rs->setField(QStringLiteral("氏名"), QStringLiteral("新"));
    // By its score of 99 this record would come before the edited one, but the set lists added
    // records after those it selected, so it is expected last.
    rs->setField(QStringLiteral("得点"), 99);
    rs->update();
    QCOMPARE(names(*rs), (QStringList{QStringLiteral("d"), QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b"),
                                       QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("新")}));
    QCOMPARE(rs->recordCount(), 7);
}

void TestDatabase::tableSetCount()
{
    DatabasePtr db = scoreDb();
    RecordsetPtr rs = db->openRecordset(QStringLiteral("T_成績記録"));
    // A plain table name opens as a Table set by default. Such a set gives its full count at once,
    // without a moveLast().
    QCOMPARE(rs->type(), RecordsetType::Table);
    QCOMPARE(rs->recordCount(), 7);
    // The Table type needs the name of a table, so a SELECT asked for that way is refused.
    QCOMPARE(errorOf([&] { db->openRecordset(QStringLiteral("SELECT * FROM T_成績記録"), RecordsetType::Table); }), err::InvalidUse);
}

void TestDatabase::writeCommitsWhileReadPending()
{
    DatabasePtr db = scoreDb();
    // The set stands on its first record, g with 100, and is not read further, so this read is
    // still open while the target is updated.
    RecordsetPtr source = db->openRecordset(QStringLiteral("SELECT * FROM T_成績記録 ORDER BY 得点 DESC"), RecordsetType::Snapshot);
    RecordsetPtr target = db->openRecordset(QStringLiteral("T_空"), RecordsetType::Dynaset);
    target->addNew();
    target->setField(QStringLiteral("a"), source->field(QStringLiteral("得点")));
    target->update();
    // Another connection sees the row while the source is still being read.
    QCOMPARE(Raw(file_).column(QStringLiteral("SELECT a FROM T_空")), QStringList{QStringLiteral("100")});
    QVERIFY(!source->eof());
}

void TestDatabase::lockConflicts()
{
    DatabasePtr db = scoreDb();
    // A short wait keeps the test quick, as each refused call below may use up the whole timeout.
    db->setBusyTimeout(20);
    Raw other(file_);

    // Another connection writes: reading and beginning a transaction cannot take their lock.
    other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    // In a rollback journal BEGIN EXCLUSIVE shuts out readers too, so even opening the table
    // fails, and with the same number as beginTrans().
    QCOMPARE(errorOf([&] { db->openRecordset(QStringLiteral("T_成績記録")); }), err::CouldNotLock);
    QCOMPARE(errorOf([&] { db->beginTrans(); }), err::CouldNotLock);
    other.exec(QStringLiteral("ROLLBACK"));

    RecordsetPtr rs = db->openRecordset(QStringLiteral("T_成績記録"));
    rs->moveLast();   // read to the end: this connection holds no lock now
    // BEGIN IMMEDIATE lets others go on reading but refuses a second writer. Updating an edited
    // record then raises CouldNotUpdate, while adding, deleting and storing a query raise
    // TableInUse.
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    rs->edit();
    rs->setField(QStringLiteral("得点"), 1);
    QCOMPARE(errorOf([&] { rs->update(); }), err::CouldNotUpdate);
    rs->addNew();
    rs->setField(QStringLiteral("氏名"), QStringLiteral("x"));
    QCOMPARE(errorOf([&] { rs->update(); }), err::TableInUse);
    QCOMPARE(errorOf([&] { db->execute(QStringLiteral("DELETE FROM T_成績記録 WHERE ProNo = 12")); }), err::TableInUse);
    QCOMPARE(errorOf([&] { db->createQueryDef(QStringLiteral("Q"), QStringLiteral("SELECT * FROM T_空")); }), err::TableInUse);
    other.exec(QStringLiteral("ROLLBACK"));

    // Committing needs the readers of other connections gone.
    db->beginTrans();
    rs->addNew();
    rs->setField(QStringLiteral("氏名"), QStringLiteral("x"));
    rs->update();
    other.holdRead(QStringLiteral("SELECT * FROM T_成績記録"));
    // The refused commit has to leave the transaction open. Once the reader has gone the same call
    // is repeated, and the added record is there: 7 + 1 = 8.
    QCOMPARE(errorOf([&] { db->commitTrans(); }), err::TableInUse);
    other.releaseRead();
    db->commitTrans();
    QCOMPARE(other.column(QStringLiteral("SELECT count(*) FROM T_成績記録")), QStringList{QStringLiteral("8")});
}

// The writes of the program, each run as the program runs it.
using Write = std::function<void(Database&)>;
// Built once, at the first call. The tests pick an entry by name: an unknown name gives an empty
// std::function, whose call throws std::bad_function_call, and errorOf() does not catch that. "set
// statement" and "delete query" expect Q_成績の印刷 to exist.
const QHash<QString, Write>& writes()
{
    static const QHash<QString, Write> w = {
        {QStringLiteral("store query"),
         [](Database& db) { db.createQueryDef(QStringLiteral("Q_新"), QStringLiteral("SELECT * FROM T_空")); }},
        {QStringLiteral("set statement"),
         [](Database& db) {
             db.setQuerySql(QStringLiteral("Q_成績の印刷"), QStringLiteral("SELECT * FROM T_成績記録 WHERE ProNo = 12"));
         }},
        {QStringLiteral("delete query"), [](Database& db) { db.deleteQueryDef(QStringLiteral("Q_成績の印刷")); }},
        {QStringLiteral("execute"),
         [](Database& db) { db.execute(QStringLiteral("DELETE FROM T_成績記録 WHERE ProNo = 12")); }},
        // As a score is saved: the lock first, rolled back on any failure.
        {QStringLiteral("save"),
         [](Database& db) {
             // Outside the try, because a beginTrans() that fails leaves nothing to roll back. A
             // later failure, the commit's included, is rolled back and then passed on to the
             // caller.
             db.beginTrans();
             try {
                 RecordsetPtr rs = db.openRecordset(QStringLiteral("T_成績記録"));
                 rs->addNew();
                 rs->setField(QStringLiteral("氏名"), QStringLiteral("新"));
                 rs->update();
                 // Closed ahead of the commit, so that this set is no longer reading when the
                 // transaction ends.
                 rs->close();
                 db.commitTrans();
             } catch (...) {
                 db.rollback();
                 throw;
             }
         }},
        {QStringLiteral("begin"),
         [](Database& db) {
             db.beginTrans();
             db.commitTrans();
         }},
    };
    return w;
}

void TestDatabase::failedWriteLeavesNoTransaction_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<bool>("otherWrites");   // else another connection is reading
    QTest::addColumn<int>("number");
    for (const char* w : {"store query", "set statement", "delete query", "execute", "save"}) {
        QTest::addRow("%s, other reading", w) << QString::fromUtf8(w) << false << 3186;
        // Against another writer, "save" is stopped by its beginTrans() with 3260. Against a
        // reader it begins and adds its record but cannot commit, which gives 3186, the number the
        // other writes in this list give in both cases.
        QTest::addRow("%s, other writing", w) << QString::fromUtf8(w) << true << (QByteArray(w) == "save" ? 3260 : 3186);
    }
    // A reader does not stop a transaction that writes nothing, so "begin" has a row for another
    // writer alone.
    QTest::newRow("begin, other writing") << QStringLiteral("begin") << true << 3260;
}

// Whatever the other connection holds, a write that fails has waited for it as
// long as the busy timeout, ends outside any transaction holding no lock, and
// succeeds once the other connection lets go.
void TestDatabase::failedWriteLeavesNoTransaction()
{
    QFETCH(QString, write);
    QFETCH(bool, otherWrites);
    QFETCH(int, number);
    constexpr int busyMs = 100;
    DatabasePtr db = scoreDb();
    // Stored before the other connection takes its lock, since this is a write too and would be
    // refused afterwards.
    db->createQueryDef(QStringLiteral("Q_成績の印刷"), QStringLiteral("SELECT * FROM T_成績記録"));
    db->setBusyTimeout(busyMs);
    Raw other(file_);
    if (otherWrites)
        other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    else
        other.holdRead(QStringLiteral("SELECT * FROM T_成績記録"));

    QElapsedTimer clock;
    clock.start();
    QString text;
    QCOMPARE(errorOf([&] { writes()[write](*db); }, &text), number);
    // A write that gave up at the first sign of a lock would return well before the 100 ms are
    // over.
    QVERIFY2(clock.elapsed() >= busyMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(text, QString::fromUtf8(number == 3186 ? "他のユーザーがロックしているため、変更を保存できません。"
                                                     : "他のユーザーが使用中のため、ロックできません。"));
    // sqlite3_get_autocommit is nonzero when no transaction is open on the connection.
    QVERIFY(sqlite3_get_autocommit(db->handle()));

    if (otherWrites)
        other.exec(QStringLiteral("ROLLBACK"));
    else
        other.releaseRead();
    QCOMPARE(other.tryWrite(), SQLITE_OK);   // this connection holds no lock
    // The same write now has to succeed, which also shows that the failed attempt kept nothing:
    // "store query" would raise ObjectExists if its name had stayed behind.
    writes()[write](*db);
    QVERIFY(sqlite3_get_autocommit(db->handle()));
}

// Another computer saves again and again, leaving the file free only for a moment
// between its saves: a save here still gets its turn within the busy timeout,
// rather than waking too seldom to find one of those moments.
void TestDatabase::waiterIsNotOvertaken()
{
    DatabasePtr db = scoreDb();
    db->setBusyTimeout(1000);
    std::atomic<bool> stop = false;
    std::thread other([&] {
        sqlite3* h = nullptr;
        sqlite3_open_v2(QFile::encodeName(file_).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(h, 10000);
        // The lock is held for 40 ms and free for 2 ms, so a free moment comes about every 42 ms,
        // or some 23 times within the timeout of 1000 ms.
        while (!stop) {
            sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        sqlite3_close(h);
    });
    // Gives the thread time to take its lock before the first save is tried.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Failures are collected and checked after the join. QVERIFY2 returns from the function at
    // once, and destroying a std::thread that has not been joined ends the process.
    QStringList failures;
    for (int round = 0; round < 5; ++round) {
        QString text;
        if (errorOf([&] { writes()[QStringLiteral("save")](*db); }, &text) != 0)
            failures << QStringLiteral("save %1: %2").arg(round + 1).arg(text);
    }
    // Has to come before join(), or the thread's loop would not end.
    stop = true;
    other.join();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
}

// Adding one record through a table set reads a few pages, however large the
// table; the count is still exact when it is asked for afterwards.
void TestDatabase::tableSetOpensWithoutReadingTheTable()
{
    {
        Raw raw(file_);
        raw.exec(QStringLiteral("BEGIN"));
        // Counts x from 1 to 100000 and adds one record for each, which makes 100007 with the
        // seven from init().
        raw.exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100000) "
                                "INSERT INTO T_成績記録 (ProNo, 年, 組, 番, 氏名, 得点, 時間, 日付, ﾃｰﾌﾞﾙ名) "
                                "SELECT 11 + x % 5, 1, 1, x % 40, 'n', x % 100, '3分', '1997-05-14', '物質量の計算' FROM n"));
        raw.exec(QStringLiteral("COMMIT"));
    }
    DatabasePtr db = scoreDb();
    int misses = 0;
    int highwater = 0;
    // The last argument, 1, sets the counter of cache misses back to zero, so pages read while
    // opening the file do not count. The second call passes 0 and reads the counter without
    // resetting it.
    sqlite3_db_status(db->handle(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &highwater, 1);

    RecordsetPtr rs = db->openRecordset(QStringLiteral("T_成績記録"), RecordsetType::Table);
    rs->addNew();
    rs->setField(QStringLiteral("ProNo"), 11);
    rs->setField(QStringLiteral("氏名"), QStringLiteral("新"));
    rs->setField(QStringLiteral("得点"), 99);
    rs->update();

    sqlite3_db_status(db->handle(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &highwater, 0);
    QVERIFY2(misses < 60, qPrintable(QStringLiteral("pages read: %1").arg(misses)));   // counting alone reads over 300
    // 100007 records and the one just added.
    QCOMPARE(rs->recordCount(), 100008);
    rs->addNew();
    rs->setField(QStringLiteral("ProNo"), 12);
    rs->setField(QStringLiteral("氏名"), QStringLiteral("次"));
    rs->update();
    QCOMPARE(rs->recordCount(), 100009);
    // Reading on to the end must not count the two added records again, and the later one has to
    // be last.
    rs->moveLast();
    QCOMPARE(rs->recordCount(), 100009);
    QCOMPARE(rs->field(QStringLiteral("氏名")).toString(), QStringLiteral("次"));
}

void TestDatabase::transactions()
{
    DatabasePtr db = scoreDb();
    db->beginTrans();
    db->execute(QStringLiteral("DELETE FROM T_成績記録"));
    db->rollback();
    QCOMPARE(db->openRecordset(QStringLiteral("T_成績記録"))->recordCount(), 7);
    db->beginTrans();
    db->execute(QStringLiteral("DELETE FROM T_成績記録 WHERE ProNo = 12"));
    db->commitTrans();
    // Counted through another connection, so the commit has reached the file: 7 - 1 = 6.
    QCOMPARE(Raw(file_).column(QStringLiteral("SELECT count(*) FROM T_成績記録")), QStringList{QStringLiteral("6")});
    // The commit above ended the transaction, so there is none left for a second one.
    QCOMPARE(errorOf([&] { db->commitTrans(); }), err::NoTransaction);
}

void TestDatabase::storedQueries()
{
    DatabasePtr db = scoreDb();
    QCOMPARE(db->queryDefCount(), 0);
    const QString name = QStringLiteral("Q_成績の印刷");
    db->createQueryDef(name);   // stored at once, still without a statement
    QVERIFY(db->hasQuery(name));
    QCOMPARE(db->queryDefCount(), 1);
    QCOMPARE(db->queryDefName(0), name);
    QCOMPARE(errorOf([&] { db->createQueryDef(name); }), err::ObjectExists);
    // A query without a statement is listed under its name but cannot be run.
    QCOMPARE(errorOf([&] { db->executeQuery(name); }), err::InvalidSqlStatement);

    // SQLite does not know the word DISTINCTROW, so the layer has to translate the statement
    // before running it. querySql() must still give back the text exactly as it was set.
    const QString first = QStringLiteral("SELECT DISTINCTROW T_成績記録.氏名 FROM T_成績記録 WHERE ((T_成績記録.ProNo)=12);");
    db->setQuerySql(name, first);
    QCOMPARE(db->querySql(name), first);
    RecordsetPtr rs = db->openRecordset(name);
    QCOMPARE(names(*rs), QStringList{QStringLiteral("g")});
    rs->close();

    // Replaced, and readable by any SQLite client as a view.
    db->setQuerySql(name, QStringLiteral("SELECT DISTINCTROW T_成績記録.氏名 FROM T_成績記録 WHERE ((T_成績記録.年)=2) ORDER BY T_成績記録.番;"));
    QCOMPARE(Raw(file_).column(QStringLiteral("SELECT 氏名 FROM \"Q_成績の印刷\"")), QStringList{QStringLiteral("d")});
    QCOMPARE(errorOf([&] { db->executeQuery(name); }), err::CannotExecuteSelect);

    // An action query is kept only in the layer's table.
    const QString clear = QStringLiteral("YQ成績記録初期化");
    db->createQueryDef(clear);
    db->setQuerySql(clear, QStringLiteral("DELETE DISTINCTROW T_成績記録.*, T_成績記録.ProNo From T_成績記録 WHERE (((T_成績記録.ProNo)=12));"));
    QCOMPARE(db->queryDefCount(), 2);
    QCOMPARE(Raw(file_).column(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view'")), QStringList{QStringLiteral("1")});
    // The result is the number of records deleted: g is the one record of unit 12, so the first
    // run gives 1 and the second 0.
    QCOMPARE(db->executeQuery(clear), 1);
    QCOMPARE(db->executeQuery(clear), 0);
    QCOMPARE(errorOf([&] { db->openRecordset(clear); }), err::InvalidUse);
    db->deleteQueryDef(clear);
    db->deleteQueryDef(name);
    QCOMPARE(db->queryDefCount(), 0);
    QCOMPARE(Raw(file_).column(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view'")), QStringList{QStringLiteral("0")});
    QCOMPARE(errorOf([&] { db->deleteQueryDef(name); }), err::ObjectNotFound);
    QCOMPARE(errorOf([&] { db->executeQuery(name); }), err::ObjectNotFound);

    // A statement the layer refuses stores nothing.
    QCOMPARE(errorOf([&] { db->createQueryDef(QStringLiteral("Q_x"), QStringLiteral("UPDATE T SET a = 1")); }), err::NotSupported);
    QVERIFY(!db->hasQuery(QStringLiteral("Q_x")));
}

void TestDatabase::rankingStatement()
{
    DatabasePtr db = scoreDb();
    RecordsetPtr rs = db->openRecordset(
        QStringLiteral("SELECT DISTINCTROW T_成績記録.ProNo, T_成績記録.年, T_成績記録.組, T_成績記録.番, T_成績記録.氏名, "
                       "T_成績記録.得点, T_成績記録.日付, T_成績記録.時間, T_成績記録.ﾃｰﾌﾞﾙ名 From T_成績記録 "
                       "Where (((T_成績記録.ProNo) Like 11)) ORDER BY T_成績記録.得点 DESC;"),
        RecordsetType::Snapshot);
    // Like 11 on the number field takes unit 11 alone, so g is missing although it has the highest
    // score. The rest follow by falling score: 95, 90, 80, 70, 60, 50.
    QCOMPARE(names(*rs), (QStringList{QStringLiteral("d"), QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b"),
                                       QStringLiteral("e"), QStringLiteral("f")}));
    // Field indexes follow the select list and not the table: ﾃｰﾌﾞﾙ名 is the ninth field here but
    // the tenth column of the table.
    QCOMPARE(rs->fieldName(8), QStringLiteral("ﾃｰﾌﾞﾙ名"));
}

void TestDatabase::clearingStatement()
{
    DatabasePtr db = scoreDb();
    // The field list after DELETE does not limit what goes: whole records are removed, the six of
    // unit 11, and their number is returned.
    QCOMPARE(db->execute(QStringLiteral("DELETE DISTINCTROW T_成績記録.*, T_成績記録.ProNo From T_成績記録 WHERE (((T_成績記録.ProNo)=11));")), 6);
    QCOMPARE(Raw(file_).column(QStringLiteral("SELECT 氏名 FROM T_成績記録")), QStringList{QStringLiteral("g")});
    QCOMPARE(errorOf([&] { db->execute(QStringLiteral("SELECT * FROM T_成績記録")); }), err::CannotExecuteSelect);
    QCOMPARE(errorOf([&] { db->execute(QStringLiteral("DELETE FROM T_無い")); }), err::ObjectNotFound);
}

void TestDatabase::printQuery_data()
{
    QTest::addColumn<QString>("conditions");
    QTest::addColumn<QStringList>("expected");
    const QString anyYear = QStringLiteral("(T_成績記録.年) Is Not Null");
    const QString anyClass = QStringLiteral("(T_成績記録.組) Is Not Null");
    const QString anyDay = QStringLiteral("(T_成績記録.日付) Is Not Null");
    const QString unit = QStringLiteral("(T_成績記録.ProNo)=11");
    auto join = [](QStringList parts) { return parts.join(QStringLiteral(" And ")); };

    // Is Not Null drops e, which has no date, and f, which has no grade. By grade, class and
    // number the rest are d (2, 1, 3), a (3, 1, 1), b (3, 1, 2) and c (3, 2, 1).
    QTest::newRow("all boxes empty") << join({anyYear, anyClass, anyDay, unit})
                                     << QStringList{"d", "a", "b", "c"};
    QTest::newRow("grade 3") << join({QStringLiteral("(T_成績記録.年)=3"), anyClass, anyDay, unit})
                             << QStringList{"a", "b", "c"};
    QTest::newRow("grade 3 class 1 day 97/5/14")
        << join({QStringLiteral("(T_成績記録.年)=3"), QStringLiteral("(T_成績記録.組)=1"), QStringLiteral("(T_成績記録.日付)=#1997/5/14#"), unit})
        << QStringList{"a", "b"};
    // The row above writes the year first and this one the month first, and both forms have to be
    // understood. c is the one record dated 15 May.
    QTest::newRow("day written month first")
        << join({anyYear, anyClass, QStringLiteral("(T_成績記録.日付)=#5/15/1997#"), unit}) << QStringList{"c"};
    // False stands in the place of the grade condition and, joined by And, leaves no record.
    QTest::newRow("grade A matches nothing") << join({QStringLiteral("False"), anyClass, anyDay, unit}) << QStringList{};
    // Removes a and c, which both have number 1.
    QTest::newRow("not") << join({anyYear, anyClass, anyDay, unit, QStringLiteral("Not (T_成績記録.番)=1")})
                         << QStringList{"d", "b"};
}

void TestDatabase::printQuery()
{
    QFETCH(QString, conditions);
    QFETCH(QStringList, expected);
    DatabasePtr db = scoreDb();
    const QString name = QStringLiteral("Q_成績の印刷");
    db->createQueryDef(name);
    db->setQuerySql(name, QStringLiteral("SELECT DISTINCTROW T_成績記録.年, T_成績記録.組, T_成績記録.番, T_成績記録.氏名, T_成績記録.得点, "
                                         "T_成績記録.順位, T_成績記録.時間, T_成績記録.日付, T_成績記録.ﾃｰﾌﾞﾙ名, T_成績記録.ProNo "
                                         "FROM T_成績記録 WHERE (") + conditions
                                + QStringLiteral(") ORDER BY T_成績記録.年, T_成績記録.組, T_成績記録.番;"));
    RecordsetPtr rs = db->openRecordset(name, RecordsetType::Snapshot);
    QCOMPARE(rs->fieldCount(), 10);
    QCOMPARE(names(*rs), expected);
    // The other connection reads the stored view directly, so the statement kept in the file has
    // to give the same names in the same order as the layer does.
    QCOMPARE(Raw(file_).column(QStringLiteral("SELECT 氏名 FROM \"Q_成績の印刷\"")), expected);
}

void TestDatabase::rankingReadsOnlyWhatItShows()
{
    {
        Raw raw(file_);
        raw.exec(QStringLiteral("BEGIN"));
        // Unit 13 gets each x with x % 5 = 2, which is 20000 records. x % 30000 keeps the scores
        // within the range of a SMALLINT field.
        raw.exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100000) "
                                "INSERT INTO T_成績記録 (ProNo, 年, 組, 番, 氏名, 得点, 日付) "
                                "SELECT 11 + x % 5, 1, 1, x % 40, 'n', x % 30000, '1997-05-14' FROM n"));
        raw.exec(QStringLiteral("COMMIT"));
    }
    DatabasePtr db = scoreDb();
    RecordsetPtr rs = db->openRecordset(
        QStringLiteral("SELECT DISTINCTROW T_成績記録.ProNo, T_成績記録.年, T_成績記録.組, T_成績記録.番, T_成績記録.氏名, "
                       "T_成績記録.得点, T_成績記録.日付, T_成績記録.時間, T_成績記録.ﾃｰﾌﾞﾙ名 From T_成績記録 "
                       "Where (((T_成績記録.ProNo) Like 13)) ORDER BY T_成績記録.得点 DESC;"),
        RecordsetType::Snapshot);
    // Higher than any stored score, so the first comparison passes.
    int previous = 1 << 30;
    for (int i = 0; i < 20; ++i) {
        const int score = rs->field(QStringLiteral("得点")).toInt();
        QVERIFY(score <= previous);
        QCOMPARE(rs->field(QStringLiteral("ProNo")).toInt(), 13);
        previous = score;
        rs->moveNext();
    }
    const Recordset::ReadStats stats = rs->readStats();
    // One record is read at opening and one more by each of the 20 moveNext() calls.
    QCOMPARE(stats.rowsFetched, 21);
    QCOMPARE(rs->recordCount(), 21);
    // The index on (ProNo, 得点 DESC) already holds unit 13 in the order asked for. A sort would
    // first have to read all 20000 records, so this check depends both on the index and on how
    // Like 13 reaches SQLite.
    QCOMPARE(stats.sorts, 0);
    QCOMPARE(stats.fullScanSteps, 0);
    QVERIFY2(stats.vmSteps < 2000, qPrintable(QString::number(stats.vmSteps)));
}

void TestDatabase::hostileStatements_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("number");
    const QString select = QStringLiteral("SELECT * FROM T_成績記録 WHERE ");
    QTest::newRow("unknown bare name, is not null") << select + QStringLiteral("[NoSuch] Is Not Null") << 3265;
    // SQLite can take an unknown name in double quotes for a string. This condition would then be
    // true for every record, so the layer has to refuse the name itself.
    QTest::newRow("unknown bare name compared") << select + QStringLiteral("NoSuch = 'NoSuch'") << 3265;
    QTest::newRow("unknown name in a filter") << QStringLiteral("filter:[問題番号] = 3") << 3265;
    // Taken for a string, the name would differ from 'x' in every record and the whole table would
    // be deleted.
    QTest::newRow("unknown name in a delete") << QStringLiteral("DELETE FROM T_成績記録 WHERE [NoSuch] <> 'x'") << 3265;
    QTest::newRow("unknown field listed by a delete") << QStringLiteral("DELETE T_成績記録.NoSuch FROM T_成績記録") << 3265;
    QTest::newRow("[*] selected") << QStringLiteral("SELECT [*] FROM T_成績記録") << 3265;
    QTest::newRow("[*] qualified") << QStringLiteral("SELECT T_成績記録.[*] FROM T_成績記録") << 3265;
    QTest::newRow("[*] in a delete") << QStringLiteral("DELETE [*] FROM T_成績記録") << 3265;
    // Nesting this deep has to come back as an ordinary error with a number, not exhaust the
    // stack.
    QTest::newRow("5000 nested brackets")
        << select + QString(5000, u'(') + QStringLiteral("ProNo = 11") + QString(5000, u')') << 3078;
    QTest::newRow("5000 open brackets") << select + QString(5000, u'(') << 3078;
    QTest::newRow("500000 Not") << select + QStringLiteral("Not ").repeated(500000) + QStringLiteral("ProNo = 11") << 3078;
    // 33 repeats open 66 levels, 33 of Not and 33 of brackets. The filter in the next row has 65
    // brackets, so the limit has to hold for filters too.
    QTest::newRow("brackets and Not past the limit")
        << select + QStringLiteral("Not (").repeated(33) + QStringLiteral("ProNo = 11") + QString(33, u')') << 3078;
    QTest::newRow("filter past the limit") << QStringLiteral("filter:") + QString(65, u'(') + QStringLiteral("ProNo = 11") + QString(65, u')')
                                           << 3078;
}

// Statements no program writes: each is refused with its number and changes nothing.
void TestDatabase::hostileStatements()
{
    QFETCH(QString, statement);
    QFETCH(int, number);
    DatabasePtr db = scoreDb();
    QString text;
    const int got = errorOf(
        [&] {
            // "filter:" is a mark of this test's data and no SQL. Its seven characters are cut off
            // before the rest goes to setFilter(), and the refusal may come from there or from
            // opening the set.
            if (statement.startsWith(QLatin1String("filter:"))) {
                RecordsetPtr all = db->openRecordset(QStringLiteral("T_成績記録"), RecordsetType::Dynaset);
                all->setFilter(statement.mid(7));
                all->openRecordset();
            } else if (statement.startsWith(QLatin1String("DELETE"))) {
                db->execute(statement);
            } else {
                db->openRecordset(statement);
            }
        },
        &text);
    QCOMPARE(got, number);
    if (number == 3265)
        QVERIFY2(text.startsWith(QStringLiteral("フィールド '")), qPrintable(text));
    QCOMPARE(Raw(file_).column(QStringLiteral("SELECT count(*) FROM T_成績記録")), QStringList{QStringLiteral("7")});
    // As a stored query it is refused when it is stored (nothing is stored then)
    // or when it is read.
    if (!statement.startsWith(QLatin1String("filter:")) && !statement.startsWith(QLatin1String("DELETE"))) {
        const QString name = QStringLiteral("Q_x");
        const int stored = errorOf([&] { db->createQueryDef(name, statement); });
        // The statement was accepted for storing, so the error has to appear when the query is
        // opened, with the same number.
        if (stored == 0) {
            QCOMPARE(errorOf([&] { db->openRecordset(name); }), number);
        } else {
            QCOMPARE(stored, number);
            QVERIFY(!db->hasQuery(name));
        }
    }
}

void TestDatabase::compaction()
{
    DatabasePtr db = scoreDb();
    db->createQueryDef(QStringLiteral("Q_成績の印刷"), QStringLiteral("SELECT * FROM T_成績記録 WHERE ProNo = 11"));
    db->execute(QStringLiteral("DELETE FROM T_成績記録 WHERE ProNo = 12"));
    // Closed before compact() works on the file by its path.
    db->close();

    const QString scratch = path(QStringLiteral("s_bak.mdb"));
    QFile existing(scratch);
    // An empty file is enough, since compact() has to refuse a target that exists, whatever it
    // holds. It is removed below so that the real run finds the name free.
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    QString text;
    QCOMPARE(errorOf([&] { Database::compact(file_, scratch); }, &text), err::DatabaseExists);
    QVERIFY(text.contains(scratch));
    QCOMPARE(errorOf([&] { Database::compact(path(QStringLiteral("無い")), path(QStringLiteral("x"))); }), err::FileNotFound);
    QVERIFY(QFile::remove(scratch));

    Database::compact(file_, scratch);
    DatabasePtr copy = Database::open(scratch);
    QVERIFY(copy->integrityCheck());
    RecordsetPtr rs = copy->openRecordset(QStringLiteral("Q_成績の印刷"));
    // A set opened from a query counts what it has read so far, so moveLast() has to come before
    // the count. Six records of unit 11 are expected.
    rs->moveLast();
    QCOMPARE(rs->recordCount(), 6);
    QCOMPARE(copy->querySql(QStringLiteral("Q_成績の印刷")), QStringLiteral("SELECT * FROM T_成績記録 WHERE ProNo = 11"));
    // Closed first, so that this set is not reading when the file is rewritten in place.
    rs->close();

    // The same Database object has to stay usable afterwards: the integrity check and the count
    // below run on it without reopening the file.
    copy->compactInPlace();
    QVERIFY(copy->integrityCheck());
    QCOMPARE(copy->openRecordset(QStringLiteral("T_成績記録"))->recordCount(), 6);
}

// Creates a core application without a GUI, so these tests need no display.
QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
