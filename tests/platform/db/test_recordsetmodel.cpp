// The read-only table model of the data-bound grids.

#include "platform/db/RecordsetModel.h"
#include "platform/db/DbError.h"

#include <QtTest>

#include <sqlite3.h>

using namespace platform::db;

// Runs the model against a small SQLite file on disk. A source is set either as an open database
// or as a path, after which the cells, headings and row count are read back through the usual Qt
// model calls. Qt Test calls init before each test function, so a test may delete rows or drop the
// table without affecting the next.
class TestRecordsetModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void showsColumnsByCaption();
    void readsThroughPathAndRefreshes();
    void failureLeavesEmpty();

private:
    QTemporaryDir dir_;
    QString file_;
};

void TestRecordsetModel::init()
{
    file_ = dir_.filePath(QStringLiteral("m.dat"));
    // The same file name is used each time, and CREATE TABLE would fail on a table left by the
    // previous test.
    QFile::remove(file_);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(file_).constData(), &db);
    // The second record holds NULL in the name, date and rate, to show how missing values are
    // displayed.
    sqlite3_exec(db,
                 "CREATE TABLE \"T_成績ﾗﾝｷﾝｸﾞ1\" (\"順位\" SMALLINT, \"氏名\" VARCHAR(34), \"得点\" SMALLINT, \"日付\" DATE, \"率\" FLOAT);"
                 "INSERT INTO \"T_成績ﾗﾝｷﾝｸﾞ1\" VALUES (1, 'a', 90, '1997-05-14', 16.67), (2, NULL, 80, NULL, NULL);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void TestRecordsetModel::showsColumnsByCaption()
{
    RecordsetModel model;
    model.setColumns({{QStringLiteral("名前"), QStringLiteral("氏名"), 1500},
                      {QStringLiteral("日"), QStringLiteral("日付"), 1200},
                      {QStringLiteral("率"), QStringLiteral("率"), 600}});
    model.setSource(Database::open(file_), QStringLiteral("T_成績ﾗﾝｷﾝｸﾞ1"));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("名前"));
    // The width of 1200 given above is in twips, at 15 to the pixel: 1200 / 15 = 80.
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::SizeHintRole).toSize().width(), 80);
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("a"));
    // Stored as 1997-05-14, shown with slashes.
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("1997/05/14"));
    QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("16.67"));
    // NULL appears as an empty cell.
    QCOMPARE(model.data(model.index(1, 0)).toString(), QString());
    QCOMPARE(model.data(model.index(1, 1)).toString(), QString());
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
}

void TestRecordsetModel::readsThroughPathAndRefreshes()
{
    RecordsetModel model;
    model.setSource(file_, QStringLiteral("T_成績ﾗﾝｷﾝｸﾞ1"));   // all fields, headed by their names
    QCOMPARE(model.columnCount(), 5);
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("得点"));
    QCOMPARE(model.rowCount(), 2);
    // The row is deleted behind the model's back, through a separately opened database; refresh
    // then has to bring the count from 2 to 1.
    Database::open(file_)->execute(QStringLiteral("DELETE FROM T_成績ﾗﾝｷﾝｸﾞ1 WHERE 順位 = 2"));
    model.refresh();
    QCOMPARE(model.rowCount(), 1);
    // The file is not held open: the table can be dropped while the model shows it.
    Database::open(file_)->deleteTableDef(QStringLiteral("T_成績ﾗﾝｷﾝｸﾞ1"));
}

void TestRecordsetModel::failureLeavesEmpty()
{
    RecordsetModel model;
    model.setSource(file_, QStringLiteral("T_成績ﾗﾝｷﾝｸﾞ1"));
    // Stays 0 if nothing is thrown, which makes the comparison below fail.
    int number = 0;
    try {
        model.setSource(file_, QStringLiteral("T_無い"));
    } catch (const DbError& e) {
        number = e.number();
    }
    QCOMPARE(number, err::ObjectNotFound);
    // The two rows of the first source must not remain after the second one fails.
    QCOMPARE(model.rowCount(), 0);
}

QTEST_GUILESS_MAIN(TestRecordsetModel)
#include "test_recordsetmodel.moc"
