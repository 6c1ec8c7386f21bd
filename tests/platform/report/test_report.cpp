// The print engine layer: the template format, the laid-out pages and the
// results of the engine's routines.

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportTemplate.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

using namespace platform::report;

namespace {

// Tests printing at three levels: reading a template, laying out rows on pages, and the PE
// routines that work through a numbered job. The layout and PDF tests combine the shipped template
// with rows made by the helper below, so an edit to that template can change their results. The
// routines need an order of calls: the engine is opened first, then a job, whose number goes into
// the later calls until it is closed.
const QString Shipped = QStringLiteral(MIRUNE_SOURCE_DIR "/data/report/report.rpt");

// Makes n records that differ in two values, the number and the name: rows(2) gives 名前1 and 名前2.
// The values must stand in the same order as the field names. With n = 0 the field list is still
// filled.
ReportData rows(int n)
{
    ReportData d;
    d.fields = QStringList{"年", "組", "番", "氏名", "得点", "順位", "時間", "日付", "ﾃｰﾌﾞﾙ名", "ProNo"};
    for (int i = 0; i < n; ++i)
        d.rows.append({1, 2, i + 1, QStringLiteral("名前%1").arg(i + 1), 50, QVariant(), QStringLiteral("5分"),
                       QDate(2024, 6, 3), QStringLiteral("物質量の計算"), 11});
    return d;
}

}  // namespace

class TestReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shippedTemplateReadsThePrintQuery();
    void badTemplates_data();
    void badTemplates();
    void pagesNumberedAndEveryRowOnce_data();
    void pagesNumberedAndEveryRowOnce();
    void longTextsAreCutToTheirCell();
    void routineResults();
    void locationMustEndInTheField();
    void writesPdf();
};

void TestReport::shippedTemplateReadsThePrintQuery()
{
    QString error;
    const auto t = loadTemplate(Shipped, &error);
    QVERIFY2(t, qPrintable(error));
    QCOMPARE(t->table1, QStringLiteral("Q_成績の印刷"));
    QStringList fields;
    int width = 0;
    for (const ReportColumn& c : t->columns) {
        fields << c.field;
        width += c.widthTwips;
    }
    // The order counts here too, as it is the order of the printed columns. ProNo is among the
    // test data's fields but has no column.
    QCOMPARE(fields, (QStringList{"年", "組", "番", "氏名", "得点", "順位", "時間", "日付", "ﾃｰﾌﾞﾙ名"}));
    // The columns fit an A4 page between the margins.
    QVERIFY(width <= ReportDocument::A4WidthTw - t->marginLeft - t->marginRight);
    QVERIFY(!t->savedData);
}

void TestReport::badTemplates_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("no table") << QStringLiteral("[report]\ntitle = x\n[columns]\n年 | 年 | 500\n");
    QTest::newRow("no columns") << QStringLiteral("[report]\ntable1 = Q\n");
    QTest::newRow("bad width") << QStringLiteral("[report]\ntable1 = Q\n[columns]\n年 | 年 | wide\n");
    QTest::newRow("bad align") << QStringLiteral("[report]\ntable1 = Q\n[columns]\n年 | 年 | 500 | up\n");
    QTest::newRow("unknown section") << QStringLiteral("[report]\ntable1 = Q\n[other]\n");
    // The table and a valid column are both present, so the unknown key alone must cause the
    // refusal.
    QTest::newRow("unknown key") << QStringLiteral("[report]\ntable1 = Q\ncolour = red\n[columns]\n年 | 年 | 500\n");
    QTest::newRow("binary") << QString::fromLatin1("\x01\x02PK\x03\x04");
}

// A refusal has two parts, an empty result and a message, and both are checked.
void TestReport::badTemplates()
{
    QFETCH(QString, text);
    QString error;
    QVERIFY(!parseTemplate(text, &error));
    QVERIFY(!error.isEmpty());
}

void TestReport::pagesNumberedAndEveryRowOnce_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("three pages") << 95;
}

void TestReport::pagesNumberedAndEveryRowOnce()
{
    QFETCH(int, count);
    // The print date is passed in, so the expected heading doesn't depend on the day the test
    // runs.
    const ReportDocument doc(*loadTemplate(Shipped), rows(count), QDate(2024, 7, 1));
    const auto pages = doc.layout();
    QVERIFY(pages.size() >= 1);
    if (count > 90)
        QVERIFY(pages.size() >= 3);
    int seen = 0;
    for (int i = 0; i < pages.size(); ++i) {
        const QStringList t = pages[i].texts();
        QCOMPARE(t.first(), QStringLiteral("成績一覧表"));
        QVERIFY(t.contains(QStringLiteral("印刷日：2024/7/1")));
        // The unit name comes from the data. Without rows the label is still printed, with nothing
        // after it.
        QVERIFY(t.contains(QStringLiteral("単元：") + (count ? QStringLiteral("物質量の計算") : QString())));
        QVERIFY(t.contains(QStringLiteral("実施日")));
        // Each footer states the total, so page numbers can be filled in once the number of pages
        // is known: "- 1 / 3 -" on the first of three.
        QCOMPARE(t.last(), QStringLiteral("- %1 / %2 -").arg(i + 1).arg(pages.size()));
        // Every test name starts with 名前, so counting that prefix over all pages counts the
        // printed rows. A heading that began with it would be counted as well.
        for (const QString& s : t)
            if (s.startsWith(QStringLiteral("名前")))
                ++seen;
        for (const ReportItem& it : pages[i].items)
            QVERIFY(it.rect.bottom() <= ReportDocument::A4HeightTw);
    }
    // A lost row makes the sum too small, a row repeated on the next page too large.
    QCOMPARE(seen, count);
    if (count)
        QVERIFY(doc.plainText().contains(QStringLiteral("2024/6/3")));
}

void TestReport::longTextsAreCutToTheirCell()
{
    ReportData d = rows(1);
    // Index 3 is the name. The line break at the end checks that it doesn't get past the cut.
    d.rows[0][3] = QString(100000, QChar(0x3042)) + QStringLiteral("\r\n");
    const ReportDocument doc(*loadTemplate(Shipped), d);
    const auto pages = doc.layout();
    // The long name must not wrap and push the report onto more pages.
    QCOMPARE(pages.size(), 1);
    bool found = false;
    for (const QString& s : pages[0].texts())
        if (s.startsWith(QChar(0x3042))) {
            found = true;
            QVERIFY(s.size() < 100);
            // U+2026 is the ellipsis that marks a shortened text.
            QVERIFY(s.endsWith(QChar(0x2026)));
        }
    // Without this the test would pass if the name were not printed at all.
    QVERIFY(found);
}

// The routines report through their return value, 0 for failure and nonzero for success, and don't
// throw.
void TestReport::routineResults()
{
    setEngineSeams({});
    QVERIFY(PEOpenEngine() != 0);
    // Kept in a variable because the pointer from constData is used again at the end, after the
    // engine is closed.
    const QByteArray path = Shipped.toUtf8();
    QCOMPARE(PEOpenPrintJob("/no/such/report.rpt"), std::int16_t(0));
    const std::int16_t job = PEOpenPrintJob(path.constData());
    QVERIFY(job != 0);
    TableTypeRecord type;
    QCOMPARE(PEGetNthTableType(job, 1, &type), std::int16_t(0));   // size not set
    type.size = TableTypeRecord::Size;
    QCOMPARE(PEGetNthTableType(job, 1, &type), std::int16_t(1));
    // Tables are numbered from 1 and the template has one, so 2 is out of range.
    QCOMPARE(PEGetNthTableType(job, 2, &type), std::int16_t(0));
    // Starting at -1 shows that the routine really wrote the 0.
    std::int16_t saved = -1;
    QCOMPARE(PEHasSavedData(job, &saved), std::int16_t(1));
    QCOMPARE(saved, std::int16_t(0));
    TableLocationRecord loc;
    loc.size = TableLocationRecord::Size;
    QCOMPARE(PEGetNthTableLocation(job, 1, &loc), std::int16_t(1));
    // A number that belongs to no open job is refused.
    QCOMPARE(PEGetNthTableLocation(std::int16_t(job + 100), 1, &loc), std::int16_t(0));
    // 0 is what a failed open returns, so it must not work as a job.
    QCOMPARE(PEOutputToWindow(0, "t", 1, 1, 1, 1, 0, 0), std::int16_t(0));
    // Without a location the job has nothing to read.
    QCOMPARE(PEStartPrintJob(job, 1), std::int16_t(0));
    QCOMPARE(PEClosePrintJob(job), std::int16_t(1));
    // Once closed, the number is no longer valid.
    QCOMPARE(PEClosePrintJob(job), std::int16_t(0));
    PECloseEngine();
    QCOMPARE(PEOpenPrintJob(path.constData()), std::int16_t(0));   // the engine is shut down
}

void TestReport::locationMustEndInTheField()
{
    QVERIFY(PEOpenEngine() != 0);
    const std::int16_t job = PEOpenPrintJob(Shipped.toUtf8().constData());
    TableLocationRecord loc;
    loc.size = TableLocationRecord::Size;
    std::memset(loc.location, 'a', sizeof loc.location);   // no NUL: a path too long for the field
    QCOMPARE(PESetNthTableLocation(job, 1, &loc), std::int16_t(0));
    std::memset(loc.location, ' ', sizeof loc.location);
    // Eleven bytes are the ten characters of the path and its NUL. The spaces left behind it must
    // not count as part of the path.
    std::memcpy(loc.location, "/tmp/x.dat", 11);
    QCOMPARE(PESetNthTableLocation(job, 1, &loc), std::int16_t(1));
    TableLocationRecord back;
    back.size = TableLocationRecord::Size;
    QCOMPARE(PEGetNthTableLocation(job, 1, &back), std::int16_t(1));
    QCOMPARE(QByteArray(back.location), QByteArray("/tmp/x.dat"));
    // The location is still good, so it is the wrong size that gets the record refused.
    loc.size = 100;
    QCOMPARE(PESetNthTableLocation(job, 1, &loc), std::int16_t(0));
    PECloseEngine();
}

void TestReport::writesPdf()
{
    QTemporaryDir dir;
    const ReportDocument doc(*loadTemplate(Shipped), rows(3));
    const QString pdf = dir.path() + QStringLiteral("/r.pdf");
    QVERIFY(doc.writePdf(pdf));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A PDF file begins with this signature, so the check shows that more than an empty file was
    // written.
    QVERIFY(f.readAll().startsWith("%PDF"));
    // A folder that doesn't exist gives false.
    QVERIFY(!doc.writePdf(QStringLiteral("/no/such/folder/r.pdf")));
}

// Unlike the guiless main, this one creates a GUI application, which Qt needs for fonts and text
// drawing.
QTEST_MAIN(TestReport)
#include "test_report.moc"
