// The print dialog FrmPrint, the print query and the report run through the
// print engine.

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportEngine.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/ProgramEnd.h"
#include "records/FrmPrint.h"
#include "records/RecordsEnv.h"
#include "records/RecordCommands.h"
#include "records/ScoreFile.h"

#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <sqlite3.h>

namespace pe = platform::report;

namespace {

// Nine records, inserted out of order so that the sorting of the print query shows. Eight belong
// to unit 11. Among them are two equal ones for 加藤, one without a date and one from the year 999;
// the record of unit 12 must stay out of every list for unit 11.
void fillPrintFixture(const RecordsEnv& env)
{
    auto row = [](std::int16_t unit, int nen, int kumi, int ban, QDate day, const char* name) {
        fixture::Score s;
        s.proNo = unit;
        s.nen = nen;
        s.kumi = kumi;
        s.ban = ban;
        s.day = day;
        s.name = QString::fromUtf8(name);
        s.score = 10 * ban;
        return s;
    };
    const QDate d14(1997, 5, 14), d15(1997, 5, 15);
    fixture::insertScores(env.scorePath, {row(11, 3, 1, 5, d14, "佐藤"), row(11, 3, 1, 2, d14, "加藤"),
                                          row(11, 3, 2, 1, d14, "伊藤"), row(11, 2, 1, 1, d14, "田中"),
                                          row(11, 3, 1, 1, d15, "中村"), row(11, 1, 1, 1, QDate(), "日付なし"),
                                          row(12, 3, 1, 1, d14, "他単元"), row(11, 3, 1, 2, d14, "加藤"),
                                          row(11, 1, 2, 3, QDate(999, 1, 1), "昔")});
}

// Reads through the stored query by its name in the file, so it sees what a print would list.
// There is no ORDER BY here: the order of the result is the one the query itself gives.
QStringList printed(const RecordsEnv& env)
{
    return fixture::column(env.scorePath, QStringLiteral("SELECT \"年\"||'-'||\"組\"||'-'||\"番\"||' '||\"氏名\" FROM \"Q_成績の印刷\""));
}

// Runs the report without showing the preview; keeps what each run would show.
struct PreviewCatcher {
    QStringList titles;
    QList<pe::ReportDocument> documents;
    // The engine hands each finished document to this function in place of opening a window. The
    // function holds a pointer to this object, so the object must stay where it is while reports
    // run. The call log is emptied too, so a catcher made before the dialog lets the log begin
    // with the dialog's own calls.
    PreviewCatcher()
    {
        pe::EngineSeams s;
        s.preview = [this](QPrintPreviewDialog& d, const pe::ReportDocument& doc) {
            titles << d.windowTitle();
            documents << doc;
        };
        pe::setEngineSeams(s);
        pe::clearEngineCallLog();
    }
    // Takes the function out of the engine again, since it points to an object that is about to
    // go.
    ~PreviewCatcher() { pe::setEngineSeams({}); }
};

// The text of a PDF file as Qt writes it: each font's ToUnicode map turns the
// glyph codes of the page streams back into characters, text object after text
// object (BT .. ET), joined without separators.
QString pdfText(const QByteArray& pdf)
{
    // Returns the bytes between "N 0 obj" and the next "endobj", or nothing if the number is not
    // found. The number must follow a line break or the start of the file, so 7 does not match
    // inside 17. Latin-1 turns each byte into one character, which makes the match position in the
    // text valid as a position in the bytes.
    auto object = [&pdf](const QByteArray& number) {
        const QRegularExpression start(QStringLiteral("(^|\\n)%1 0 obj").arg(QString::fromLatin1(number)));
        const auto m = start.match(QString::fromLatin1(pdf));
        if (!m.hasMatch())
            return QByteArray();
        const qsizetype from = m.capturedEnd();
        return pdf.mid(from, pdf.indexOf("endobj", from) - from);
    };
    // Returns the data of an object's stream, unpacked if its dictionary names FlateDecode. An
    // object without a stream gives an empty result, so a failed lookup passes through without a
    // special case.
    auto streamOf = [](const QByteArray& obj) {
        qsizetype s = obj.indexOf("stream");
        if (s < 0)
            return QByteArray();
        s += 6;
        // The data begins after the line break that follows the keyword.
        while (s < obj.size() && (obj[s] == '\r' || obj[s] == '\n'))
            ++s;
        QByteArray raw = obj.mid(s, obj.lastIndexOf("endstream") - s);
        // Looks just at the part before the data, so bytes inside the stream cannot be taken for
        // the filter's name.
        if (!obj.left(s).contains("/FlateDecode"))
            return raw;
        // qUncompress expects four bytes with the unpacked size, highest byte first, ahead of the
        // zlib data. A PDF stream lacks them, so a generous estimate is put there: 1000 packed
        // bytes give 85536, written as 00 01 4E 20.
        QByteArray sized(4, '\0');
        const quint32 guess = quint32(raw.size()) * 20 + 65536;
        for (int i = 0; i < 4; ++i)
            sized[i] = char((guess >> (8 * (3 - i))) & 0xff);
        return qUncompress(sized + raw);
    };
    auto hex = [](const QByteArray& h) { return h.toUInt(nullptr, 16); };
    QHash<QByteArray, QHash<uint, QString>> maps;   // font object number -> code -> text
    // Builds a font's map on first use and keeps it. The entry is made before the font is looked
    // up, so a font without a ToUnicode map keeps an empty one and its codes read as no text. The
    // return type is written out because the lambda would otherwise copy the map for each glyph.
    auto mapOf = [&](const QByteArray& font) -> const QHash<uint, QString>& {
        if (!maps.contains(font)) {
            QHash<uint, QString>& map = maps[font];
            static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode (\\d+) 0 R"));
            const auto m = toUnicode.match(QString::fromLatin1(object(font)));
            const QByteArray cmap = m.hasMatch() ? streamOf(object(m.captured(1).toLatin1())) : QByteArray();
            auto unit = [](uint u) { return QString(QChar(char16_t(u))); };
            // An entry has a first and a last code, then either one start value in angle brackets
            // or a list in square brackets with a value for each code.
            static const QRegularExpression range(
                QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(\\[[^\\]]*\\]|<[0-9A-Fa-f]+>)"));
            static const QRegularExpression code(QStringLiteral("<([0-9A-Fa-f]+)>"));
            const QString text = QString::fromLatin1(cmap);
            qsizetype at = 0;
            // The shortened word finds both kinds of section, beginbfchar and beginbfrange.
            while ((at = text.indexOf(QStringLiteral("beginbf"), at)) >= 0) {
                const bool isRange = text.mid(at, 12) == QStringLiteral("beginbfrange");
                const qsizetype end = text.indexOf(QStringLiteral("endbf"), at);
                // The longer keyword has 12 characters. The shorter one has 11, so for it the skip
                // also takes the line break that follows.
                const QString body = text.mid(at + 12, end - at - 12);
                if (isRange) {
                    for (auto it = range.globalMatch(body); it.hasNext();) {
                        const auto r = it.next();
                        const uint lo = hex(r.captured(1).toLatin1()), hi = hex(r.captured(2).toLatin1());
                        const QString dst = r.captured(3);
                        if (dst.startsWith(QLatin1Char('['))) {
                            // Gives the codes from lo upwards the listed values in turn and stops
                            // at hi or at the end of the list, whichever comes first.
                            uint c = lo;
                            for (auto d = code.globalMatch(dst); d.hasNext() && c <= hi; ++c)
                                map[c] = unit(hex(d.next().captured(1).toLatin1()));
                        } else {
                            // With the angle brackets cut off, this is the value of the first
                            // code, and the others count up from it. For example, <0003> <0005>
                            // <0041> maps 3, 4 and 5 to A, B and C.
                            const uint base = hex(dst.mid(1, dst.size() - 2).toLatin1());
                            for (uint c = lo; c <= hi; ++c)
                                map[c] = unit(base + (c - lo));
                        }
                    }
                } else {
                    // In this kind of section the codes come in pairs of glyph code and character:
                    // <0003> <0041> maps 3 to A.
                    QStringList codes;
                    for (auto it = code.globalMatch(body); it.hasNext();)
                        codes << it.next().captured(1);
                    // The bound leaves out a last code that has no partner.
                    for (qsizetype i = 0; i + 1 < codes.size(); i += 2)
                        map[hex(codes[i].toLatin1())] = unit(hex(codes[i + 1].toLatin1()));
                }
                // Continues behind this section, as a map may hold several of both kinds.
                at = end;
            }
        }
        return maps[font];
    };
    QStringList lines;
    static const QRegularExpression contents(QStringLiteral("/Contents (\\d+) 0 R"));
    // Takes the pages in the order in which their /Contents entries stand in the file.
    for (auto page = contents.globalMatch(QString::fromLatin1(pdf)); page.hasNext();) {
        const QString ops = QString::fromLatin1(streamOf(object(page.next().captured(1).toLatin1())));
        // Three things matter in a page stream: the choice of a font, a hexadecimal string being
        // shown and the end of a text object. Everything else is passed over.
        static const QRegularExpression token(QStringLiteral("/F(\\d+) [0-9.]+ Tf|<([0-9A-Fa-f]+)> Tj|\\bET\\b"));
        QByteArray font;
        QString line;
        for (auto it = token.globalMatch(ops); it.hasNext();) {
            const auto t = it.next();
            if (!t.captured(1).isEmpty()) {
                // The digits after /F serve directly as the font's object number in mapOf. The
                // choice stays in force across text objects until another font is named.
                font = t.captured(1).toLatin1();
            } else if (!t.captured(2).isEmpty()) {
                const QString codes = t.captured(2);
                // A glyph code takes four hexadecimal digits. A code without an entry in the map
                // adds nothing to the line.
                for (qsizetype i = 0; i + 4 <= codes.size(); i += 4)
                    line += mapOf(font).value(hex(codes.mid(i, 4).toLatin1()));
            } else {
                // Emulated bold paints a text object twice: it is read once.
                line.replace(QLatin1Char('\t'), QLatin1Char(' '));
                // Compares with the line just before it, also across a page break, since the list
                // runs through all pages.
                if (lines.isEmpty() || lines.last() != line)
                    lines << line;
                line.clear();
            }
        }
    }
    return lines.join(QString());
}

// The days the help's print topic shows, each with the day a score is saved on
// and how many scores the list shows when it is typed. A four-digit year is read
// as written, a two-digit one by the ranges the topic states ("00〜29 は 2000〜2029
// 年"), or as the day the topic names for it (「30/5/14」は 1930 年5月14日): such a
// day lists the score saved on it. A day the calendar lacks (「97/13/40」) lists
// nothing. The ends of each stated range come too, as the first and last day of
// their years. A claim that cannot be checked gets a row that fails (listed -1).
struct HelpDay {
    QString typed;
    QDate saved;
    int listed = 1;
};

// Reads the topic in three passes: the stated year ranges, the days whose meaning is named
// outright, then every quoted day, which is worked out from the first two. If the help file, its
// parsing or the topic fails, the list is empty, and the caller's check on the number of examples
// then fails.
QList<HelpDay> helpDayExamples()
{
    QFile f(QStringLiteral(MIRUNE_SOURCE_DIR "/data/help/mirune1.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    platform::ui::HelpDocument doc;
    if (!platform::ui::parseHelp(QString::fromUtf8(f.readAll()), doc))
        return {};
    const platform::ui::HelpTopic* topic = doc.find(QStringLiteral("print"));
    if (!topic)
        return {};
    const QString body = topic->body.join(QLatin1Char('\n'));
    // A valid day to save on for rows where the typed text leads to no day of its own.
    const QDate anyDay(2026, 5, 14);

    struct Range { int from, to, fromYear; };
    QList<Range> ranges;
    QList<HelpDay> out;
    static const QRegularExpression range(QStringLiteral("(\\d\\d)〜(\\d\\d) は (\\d{4})〜(\\d{4}) 年"));
    // "00〜29 は 2000〜2029 年" gives the range 0 to 29 starting at 2000, and the two rows 00/1/1 for
    // 2000-01-01 and 29/12/31 for 2029-12-31.
    for (auto it = range.globalMatch(body); it.hasNext();) {
        const auto m = it.next();
        const int from = m.captured(1).toInt(), to = m.captured(2).toInt();
        const int fromYear = m.captured(3).toInt(), toYear = m.captured(4).toInt();
        ranges.append({from, to, fromYear});
        out.append({m.captured(1) + QStringLiteral("/1/1"), QDate(fromYear, 1, 1)});
        out.append({m.captured(2) + QStringLiteral("/12/31"), QDate(toYear, 12, 31)});
        // Both sides of the statement must span the same number of years. 00〜29 against 2000〜2030
        // would be 29 against 30 and give a failing row.
        if (toYear - fromYear != to - from)
            out.append({m.captured(0), anyDay, -1});
    }
    static const QRegularExpression named(QStringLiteral("「(\\d+/\\d+/\\d+)」は (\\d{4}) 年(\\d+)月(\\d+)日"));
    // From the day as typed to the day the help says it means.
    QHash<QString, QDate> said;
    for (auto it = named.globalMatch(body); it.hasNext();) {
        const auto m = it.next();
        said.insert(m.captured(1), QDate(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()));
    }
    // The opening bracket and the slash hold the year to exactly two or four digits. The first
    // capture is the whole day as typed; the next three are its parts.
    static const QRegularExpression day(QStringLiteral("「((\\d{2}|\\d{4})/(\\d{1,2})/(\\d{1,2}))」"));
    for (auto it = day.globalMatch(body); it.hasNext();) {
        const auto m = it.next();
        const QString typed = m.captured(1);
        int year = m.captured(2).toInt();
        if (m.captured(2).size() == 2) {
            const int yy = year;
            // Zero marks a year that no range covers. With the range 00〜29 from 2000, a typed 14
            // becomes 2000 + 14 = 2014.
            year = 0;
            for (const Range& r : ranges)
                if (yy >= r.from && yy <= r.to)
                    year = r.fromYear + (yy - r.from);
        }
        // A day named outright wins over the one worked out from the ranges. Month 13 or day 40
        // makes an invalid QDate, which becomes a row expecting an empty list.
        const QDate read = said.value(typed, QDate(year, m.captured(3).toInt(), m.captured(4).toInt()));
        // Tested before the validity, because a year of 0 makes an invalid QDate as well and would
        // pass for a day the calendar lacks.
        if (!year)
            out.append({typed, anyDay, -1});   // a two-digit year no stated range covers
        else if (!read.isValid())
            out.append({typed, anyDay, 0});
        else
            out.append({typed, read});
    }
    return out;
}

// The engine calls of one undisturbed run, in order. Opening and closing the engine is not among
// them, as that belongs to the dialog's lifetime. Other tests insert extra calls by position, so a
// change here moves those positions: 3 comes right after PEHasSavedData, 5 right after
// PESetNthTableLocation.
const QStringList RunCalls{"PEOpenPrintJob", "PEGetNthTableType", "PEHasSavedData", "PEGetNthTableLocation",
                           "PESetNthTableLocation", "PEOutputToWindow", "PEStartPrintJob", "PEClosePrintJob"};

}  // namespace

// In the tests that use a PreviewCatcher, it is made after the RecordsEnv and before the dialog.
// The dialog is then destroyed first, while the catcher and the score file still exist.
class TestPrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dialogControlsAndEnterCycle();
    void printQueryConditions_data();
    void printQueryConditions();
    void printQueryIsReplaced();
    void dayTypedAsSaved_data();
    void dayTypedAsSaved();
    void failedStoreRunsNoReport_data();
    void failedStoreRunsNoReport();
    void printUnderAnotherReadKeepsLaterSaves();
    void printRunsTheReport();
    void engineLifetimeAndTwoRuns();
    void failingSteps_data();
    void failingSteps();
    void savedDataIsDiscarded();
    void scoreFileInAnotherFolder();
    void engineNotAvailableEndsTheProgram();
    void reportRendersToPdf();
    void previewWindowShowsThePages();
};

void TestPrint::dialogControlsAndEnterCycle()
{
    RecordsEnv env;
    records::FrmPrint d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(d.windowTitle(), QStringLiteral("成績の印刷"));
    // The object name is "class", while the C++ member is class_ because the plain word is
    // reserved.
    for (const char* name : {"Label3", "gakunen", "Label1", "class", "Label2", "Label4", "pracday", "Cmd1", "Cmd2"})
        QVERIFY2(d.findChild<QWidget*>(QString::fromLatin1(name)), name);
    QCOMPARE(d.gakunen->maxLength(), 2);
    QCOMPARE(d.class_->maxLength(), 2);
    QCOMPARE(d.pracday->maxLength(), 10);
    // The first box gets the focus by itself once the dialog is shown; the test does not set it.
    QTRY_VERIFY(d.gakunen->hasFocus());
    d.gakunen->setText(QStringLiteral("3"));
    QTest::keyClick(d.gakunen, Qt::Key_Return);
    QVERIFY(d.class_->hasFocus());
    QTest::keyClick(d.class_, Qt::Key_Return);
    QVERIFY(d.pracday->hasFocus());
    // Return in the last box goes back to the first and does not start a print.
    QTest::keyClick(d.pracday, Qt::Key_Return);
    QVERIFY(d.gakunen->hasFocus());
    QCOMPARE(d.gakunen->text(), QStringLiteral("3"));
    QVERIFY(env.boxes.isEmpty());
}

void TestPrint::printQueryConditions_data()
{
    QTest::addColumn<QString>("nen");
    QTest::addColumn<QString>("kumi");
    QTest::addColumn<QString>("pday");
    QTest::addColumn<QStringList>("rows");
    // Seven of the nine records: the one of unit 12 and the one without a date are left out. The
    // rest come by grade, class and number.
    QTest::newRow("all empty") << QString() << QString() << QString()
                               << QStringList{"1-2-3 昔", "2-1-1 田中", "3-1-1 中村", "3-1-2 加藤", "3-1-2 加藤", "3-1-5 佐藤", "3-2-1 伊藤"};
    QTest::newRow("grade 2") << QStringLiteral("2") << QString() << QString() << QStringList{"2-1-1 田中"};
    QTest::newRow("grade 3 class 1 day 97/5/14") << QStringLiteral("3") << QStringLiteral("1") << QStringLiteral("97/5/14")
                                                 << QStringList{"3-1-2 加藤", "3-1-2 加藤", "3-1-5 佐藤"};
    QTest::newRow("day 1997/05/15") << QString() << QString() << QStringLiteral("1997/05/15") << QStringList{"3-1-1 中村"};
    // An entry that is not a number is no error here. The query is stored and lists nothing, and
    // no box appears.
    QTest::newRow("grade A") << QStringLiteral("A") << QString() << QString() << QStringList{};
    // The trailing line break must not be dropped, which would make this class 1.
    QTest::newRow("class with a line break") << QString() << QStringLiteral("1\n") << QString() << QStringList{};
    QTest::newRow("day 97/13/40") << QString() << QString() << QStringLiteral("97/13/40") << QStringList{};
    // Four digits are taken as written, so 0999 is the year 999 and not a two-digit 99.
    QTest::newRow("day 0999/1/1: that day") << QString() << QString() << QStringLiteral("0999/1/1")
                                            << QStringList{"1-2-3 昔"};
    QTest::newRow("day 0001/1/1: no record") << QString() << QString() << QStringLiteral("0001/1/1") << QStringList{};
}

// Calls Print_DQ2 without running a report, so the conditions are judged by the rows of the stored
// query alone.
void TestPrint::printQueryConditions()
{
    QFETCH(QString, nen);
    QFETCH(QString, kumi);
    QFETCH(QString, pday);
    QFETCH(QStringList, rows);
    RecordsEnv env;
    fillPrintFixture(env);
    records::FrmPrint d;
    QVERIFY(d.Print_DQ2(11, nen, kumi, pday));
    QVERIFY(env.boxes.isEmpty());
    QVERIFY(!ModCommon::ScoreDb->querySql(records::PrintQueryName).isEmpty());
    QStringList got = printed(env);
    // Records equal in grade, class and number come in the engine's order.
    QCOMPARE(got, rows);
}

// The second call differs in unit and grade from the first. One query name in the file and the
// single record of unit 12 show that the new text took the place of the old one.
void TestPrint::printQueryIsReplaced()
{
    RecordsEnv env;
    fillPrintFixture(env);
    QVERIFY(!ModCommon::ScoreDb->hasQuery(records::PrintQueryName));
    records::FrmPrint d;
    d.Print_DQ2(11, QStringLiteral("2"), QString(), QString());
    d.Print_DQ2(12, QString(), QString(), QString());
    QCOMPARE(fixture::queryNames(env.scorePath).count(records::PrintQueryName), 1);
    QCOMPARE(printed(env), QStringList{"3-1-1 他単元"});
    QVERIFY(env.boxes.isEmpty());
}

void TestPrint::dayTypedAsSaved_data()
{
    QTest::addColumn<QDate>("saved");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("listed");
    QTest::newRow("2030/05/14") << QDate(2030, 5, 14) << QStringLiteral("2030/05/14") << 1;
    QTest::newRow("2030/5/14") << QDate(2030, 5, 14) << QStringLiteral("2030/5/14") << 1;
    // A two-digit 30 means 1930, so the score saved in 2030 is not listed.
    QTest::newRow("30/5/14 is 1930") << QDate(2030, 5, 14) << QStringLiteral("30/5/14") << 0;
    QTest::newRow("29/12/31 is 2029") << QDate(2029, 12, 31) << QStringLiteral("29/12/31") << 1;
    QTest::newRow("97/5/14") << QDate(1997, 5, 14) << QStringLiteral("97/5/14") << 1;
    QTest::newRow("another day") << QDate(2030, 5, 14) << QStringLiteral("2030/05/15") << 0;
    // Every day the help shows works as the help says.
    const auto examples = helpDayExamples();
    // One stated range adds only two rows, so a topic with a single range and no quoted days does
    // not pass.
    QVERIFY2(examples.size() >= 5, "the help's print topic shows no days or no two-digit rule");
    // The prefix keeps these row names apart from the fixed rows above, which may use the same
    // day.
    for (const HelpDay& d : examples)
        QTest::newRow(qPrintable(QStringLiteral("help: ") + d.typed)) << d.saved << d.typed << d.listed;
}

void TestPrint::dayTypedAsSaved()
{
    // A score saved on a day is printed by that day typed into the dialog.
    QFETCH(QDate, saved);
    QFETCH(QString, typed);
    QFETCH(int, listed);
    RecordsEnv env;
    ModCommon::Seams seams;
    // SaveScore takes the day of the record from here, so the score is saved on the day of the
    // data row.
    seams.today = [saved] { return saved; };
    ModCommon::setSeams(seams);
    QWidget form;
    auto* scor = new QLabel(QStringLiteral("42"), &form);
    scor->setObjectName(QStringLiteral("Scor"));
    ModCommon::SaveScore(&form, 11, QStringLiteral("物質量の計算"));
    // A second score from the day before. If the day were ignored, it would raise the count from 1
    // to 2.
    fixture::Score other;
    other.day = saved.addDays(-1);
    fixture::insertScores(env.scorePath, {other});
    // Removes the message of the successful save, so that any box found later comes from the
    // print.
    env.boxes.clear();
    PreviewCatcher catcher;
    records::FrmPrint d;
    d.show();
    // Entered key by key under the limit of ten characters. A day such as 2030/05/14 just fits,
    // and the comparison shows that nothing was cut off.
    QTest::keyClicks(d.pracday, typed);
    QCOMPARE(d.pracday->text(), typed);
    // The whole day shows in the box, unscrolled.
    const int room = platform::ui::textRoom(d.pracday);
    const int needed = d.pracday->fontMetrics().horizontalAdvance(typed);
    QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1 pixels in a box of %2").arg(needed).arg(room)));
    QTest::mouseClick(d.Cmd1, Qt::LeftButton);
    QVERIFY2(env.boxes.isEmpty(), qPrintable(env.texts().join(QLatin1Char('|'))));
    // A document is expected even when no score matches: an empty list is still previewed, with 0
    // records.
    QCOMPARE(catcher.documents.size(), 1);
    QCOMPARE(catcher.documents[0].recordCount(), listed);
    // The report prints the day without leading zeros, so 2030/05/14 as typed appears as
    // 2030/5/14.
    if (listed)
        QVERIFY(catcher.documents[0].plainText().contains(saved.toString(QStringLiteral("yyyy/M/d"))));
}

void TestPrint::failedStoreRunsNoReport_data()
{
    QTest::addColumn<bool>("locked");   // else: no score database
    QTest::newRow("file locked by another computer") << true;
    QTest::newRow("no score database") << false;
}

void TestPrint::failedStoreRunsNoReport()
{
    // A print of another grade stored the query first; the failed store of this
    // print shows its error and no list (not the earlier one).
    QFETCH(bool, locked);
    RecordsEnv env;
    fillPrintFixture(env);
    PreviewCatcher catcher;
    records::FrmPrint d;
    // This first print succeeds. It leaves a stored query for grade 2 and one caught document,
    // which is what the second print could wrongly show.
    d.gakunen->setText(QStringLiteral("2"));
    d.Cmd1_Click();
    QCOMPARE(catcher.documents.size(), 1);
    // Leaves just the calls of the second print for the check at the end.
    pe::clearEngineCallLog();
    sqlite3* other = nullptr;
    if (locked) {
        // Shortens the wait for the lock, so the store gives up after about 20 ms.
        ModCommon::ScoreDb->setBusyTimeout(20);
        sqlite3_open(env.scorePath.toUtf8().constData(), &other);
        // A separate connection takes the whole file, as a program on another computer would.
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    } else {
        ModCommon::ScoreDb->close();
        ModCommon::ScoreDb.reset();
    }
    d.gakunen->setText(QStringLiteral("3"));
    QTest::mouseClick(d.Cmd1, Qt::LeftButton);
    // Released before the checks, because a failing QCOMPARE leaves the function at once and would
    // keep the file locked. The pointer is still null in the row without a database.
    if (other) {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    QCOMPARE(env.boxes.size(), 1);
    QCOMPARE(env.boxes[0].style, platform::ui::MsgStyle::OkPlain);
    QVERIFY(!env.boxes[0].text.isEmpty());
    // Still the one document of the first print.
    QCOMPARE(catcher.documents.size(), 1);
    QVERIFY(!pe::engineCallLog().contains(QStringLiteral("PEOpenPrintJob")));
}

// Another computer reads the file at the moment the print query is stored: the
// print shows the lock message, and this computer's next save, ranking and print
// work and the save is in the file once the program has closed it.
void TestPrint::printUnderAnotherReadKeepsLaterSaves()
{
    RecordsEnv env;
    fillPrintFixture(env);
    const int before = fixture::count(env.scorePath);
    records::FrmPrint d;
    // Stores the query once without hindrance, so the call under the lock has to replace an
    // existing one.
    d.Print_DQ2(11, QString(), QString(), QString());
    ModCommon::ScoreDb->setBusyTimeout(100);
    {
        // The inner block limits the other computer's read to the one call that must fail. The
        // lock ends at the closing brace.
        fixture::Lock reading(env.scorePath, fixture::Lock::Reading);
        QVERIFY(reading.held());
        d.Print_DQ2(11, QStringLiteral("3"), QString(), QString());
    }
    QCOMPARE(env.texts(), QStringList{QStringLiteral("他のユーザーがロックしているため、変更を保存できません。")});
    // The lock taken here for the check is a temporary and is gone at the end of the statement, so
    // it does not hinder the save below.
    QVERIFY(fixture::Lock(env.scorePath, fixture::Lock::Writing).held());   // this computer holds no lock

    QWidget form;
    auto* scor = new QLabel(QStringLiteral("70"), &form);
    scor->setObjectName(QStringLiteral("Scor"));
    ModCommon::SaveScore(&form, 11, QStringLiteral("物質量の計算"));
    QCOMPARE(env.texts().last(), QStringLiteral("成績の保存が完了しました。"));
    QVERIFY(ModCommon::MakeRankingTable(11));
    d.Print_DQ2(11, QStringLiteral("3"), QString(), QString());
    // One lock message and one message for the save. The ranking and the second print add none.
    QCOMPARE(env.boxes.size(), 2);
    // Closed before counting, so that a save left in an open transaction would be missing from the
    // count.
    ModCommon::ScoreDb->close();
    QCOMPARE(fixture::count(env.scorePath), before + 1);
    // The new score belongs to the guest in grade 1, so the list for grade 3 holds just the
    // fixture's records.
    QCOMPARE(printed(env), (QStringList{"3-1-1 中村", "3-1-2 加藤", "3-1-2 加藤", "3-1-5 佐藤", "3-2-1 伊藤"}));
}

void TestPrint::printRunsTheReport()
{
    RecordsEnv env;
    fillPrintFixture(env);
    PreviewCatcher catcher;
    records::FrmPrint d;
    // Making the dialog opens the engine and does nothing more; a job is opened only when a print
    // starts.
    QCOMPARE(pe::engineCallLog(), QStringList{"PEOpenEngine"});
    pe::clearEngineCallLog();
    d.gakunen->setText(QStringLiteral("3"));
    d.class_->setText(QStringLiteral("1"));
    QTest::mouseClick(d.Cmd1, Qt::LeftButton);
    QVERIFY(env.boxes.isEmpty());
    QCOMPARE(pe::engineCallLog(), RunCalls);
    QCOMPARE(catcher.titles, QStringList{QStringLiteral("orvikﾐﾙﾈ（成績ﾌﾟﾚﾌﾞｭｰ）")});
    QCOMPARE(catcher.documents.size(), 1);
    // Grade 3, class 1 of unit 11 on any day: 佐藤, 中村 and the two equal records of 加藤.
    QCOMPARE(catcher.documents[0].recordCount(), 4);
    QCOMPARE(pe::openJobCount(), 0);
}

// The engine is opened with the dialog and closed with it, while each print opens and closes a job
// of its own in between.
void TestPrint::engineLifetimeAndTwoRuns()
{
    RecordsEnv env;
    PreviewCatcher catcher;
    {
        records::FrmPrint d;
        d.show();
        QVERIFY(pe::engineOpen());
        d.Cmd1_Click();
        d.Cmd1_Click();
        QCOMPARE(catcher.documents.size(), 2);
        QCOMPARE(pe::engineCallLog().count(QStringLiteral("PEOpenPrintJob")), 2);
        QCOMPARE(pe::engineCallLog().count(QStringLiteral("PEClosePrintJob")), 2);
        // The engine must be closed right after this click and not just when the dialog object is
        // destroyed.
        QTest::mouseClick(d.Cmd2, Qt::LeftButton);
        QVERIFY(!pe::engineOpen());
        QCOMPARE(pe::engineCallLog().last(), QStringLiteral("PECloseEngine"));
    }
    // Destroying the dialog after the click must not close the engine a second time.
    QCOMPARE(pe::engineCallLog().count(QStringLiteral("PECloseEngine")), 1);
    records::FrmPrint again;
    QVERIFY(pe::engineOpen());
    QVERIFY(env.boxes.isEmpty());
}

void TestPrint::failingSteps_data()
{
    QTest::addColumn<bool>("removeTemplate");
    QTest::addColumn<int>("refuseLocation");   // how many set calls the engine refuses
    QTest::addColumn<bool>("scoreFileGone");   // the folder's score file removed after the store
    QTest::addColumn<QStringList>("boxes");    // each box's whole text, as a pattern
    QTest::addColumn<int>("previews");
    // A failed start shows its step number and, on the next line, why it failed.
    QTest::newRow("report.rpt missing") << true << 0 << false
                                        << QStringList{"1", "2", "ﾛｹｰｼｮﾝ　ｴﾗｰ　0", "4", "5\n印刷ジョブが開かれていません。"} << 0;
    // A refused location is tried once more, and the box shows what the second call returned: 1
    // when it succeeded, so the preview follows, and 0 in the next row, where it was refused as
    // well.
    QTest::newRow("location refused once") << false << 1 << false << QStringList{"ﾛｹｰｼｮﾝ　ｴﾗｰ　1"} << 1;
    // The job then has no database to read: the start fails as well.
    QTest::newRow("location refused twice") << false << 2 << false
                                            << QStringList{"ﾛｹｰｼｮﾝ　ｴﾗｰ　0", "5\n成績ファイルの場所が設定されていません。"} << 0;
    QTest::newRow("score file gone") << false << 0 << true << QStringList{"5\n成績ファイルを読めません: .+"} << 0;
}

void TestPrint::failingSteps()
{
    QFETCH(bool, removeTemplate);
    QFETCH(int, refuseLocation);
    QFETCH(bool, scoreFileGone);
    QFETCH(QStringList, boxes);
    QFETCH(int, previews);
    RecordsEnv env;
    if (removeTemplate)
        QVERIFY(QFile::remove(env.folder + QStringLiteral("report.rpt")));
    PreviewCatcher catcher;
    int refusals = refuseLocation;
    // These functions replace the ones the catcher installed, so its preview function has to be
    // given again along with the new one.
    pe::EngineSeams s;
    s.preview = [&catcher](QPrintPreviewDialog& d, const pe::ReportDocument& doc) {
        catcher.titles << d.windowTitle();
        catcher.documents << doc;
    };
    // An empty result lets the engine's own answer stand. A value takes its place, and 0 means
    // failure. The counter is captured by reference and goes down with each refusal, so later
    // calls succeed.
    s.result = [&refusals](const char* routine) -> std::optional<std::int16_t> {
        if (QByteArray(routine) == "PESetNthTableLocation" && refusals > 0) {
            --refusals;
            return 0;
        }
        return std::nullopt;
    };
    pe::setEngineSeams(s);
    records::FrmPrint d;
    // Storing the query and running the report are called separately here, which leaves room to
    // remove the file between the two.
    d.Print_DQ2(11, QString(), QString(), QString());
    if (scoreFileGone) {
        // The handle is let go first, because some systems do not delete a file that is open.
        ModCommon::ScoreDb.reset();
        QVERIFY(QFile::remove(env.scorePath));
    }
    pe::clearEngineCallLog();
    d.CRW_print();
    const QStringList shown = env.texts();
    QVERIFY2(shown.size() == boxes.size(), qPrintable(shown.join(QLatin1Char('|'))));
    // The pattern must match the whole text of the box. The option lets the dot match line breaks
    // too, in case the reason given by the database has several lines.
    for (int i = 0; i < boxes.size(); ++i)
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(boxes[i]),
                                    QRegularExpression::DotMatchesEverythingOption).match(shown[i]).hasMatch(),
                 qPrintable(shown[i]));
    for (const Box& b : env.boxes) {
        QCOMPARE(b.style, platform::ui::MsgStyle::OkPlain);
        QCOMPARE(b.title, platform::ui::ProgramTitle);
    }
    QCOMPARE(catcher.documents.size(), previews);
    QStringList expected = RunCalls;
    // One extra call whether the engine refuses once or twice, since the location is set at most
    // two times. It belongs directly behind the first.
    if (refuseLocation)
        expected.insert(5, QStringLiteral("PESetNthTableLocation"));
    // The call order is compared for the rows in which the template is present.
    if (!removeTemplate || refuseLocation)
        QCOMPARE(pe::engineCallLog(), expected);
}

void TestPrint::savedDataIsDiscarded()
{
    RecordsEnv env;
    QFile f(env.folder + QStringLiteral("report.rpt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    // The template is plain text. Switching this entry makes the engine report saved data, which
    // the run must then discard before it reads the score file.
    text.replace("saved-data = 0", "saved-data = 1");
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    PreviewCatcher catcher;
    records::FrmPrint d;
    pe::clearEngineCallLog();
    d.CRW_print();
    QStringList expected = RunCalls;
    // Position 3 is directly behind PEHasSavedData, whose answer leads to this call.
    expected.insert(3, QStringLiteral("PEDiscardSavedData"));
    QCOMPARE(pe::engineCallLog(), expected);
}

void TestPrint::scoreFileInAnotherFolder()
{
    RecordsEnv env;
    QTemporaryDir other;
    const QString path = other.path() + QStringLiteral("/seiseki.dat");
    fixture::createScoreFile(path);
    fixture::Score s;
    s.name = QStringLiteral("共有フォルダ");
    fixture::insertScores(path, {s});
    // The open database and the path must change together, so that the query is stored in the same
    // file that the report then reads.
    ModCommon::ScoreDb->close();
    ModCommon::ScoreDbPath = path;
    ModCommon::ScoreDb = platform::db::Database::open(path);
    PreviewCatcher catcher;
    records::FrmPrint d;
    d.Cmd1_Click();
    QCOMPARE(catcher.documents.size(), 1);
    // The one record exists only in the other file, so the count and the name show which file was
    // read.
    QCOMPARE(catcher.documents[0].recordCount(), 1);
    QVERIFY(catcher.documents[0].plainText().contains(QStringLiteral("共有フォルダ")));
    // The file is closed here because the temporary folder is removed at the end of the function,
    // before the RecordsEnv is destroyed.
    ModCommon::ScoreDb->close();
    ModCommon::ScoreDb.reset();
}

void TestPrint::engineNotAvailableEndsTheProgram()
{
    RecordsEnv env;
    pe::EngineSeams s;
    // Refuses just the opening of the engine, which happens as the print dialog is made.
    s.result = [](const char* routine) -> std::optional<std::int16_t> {
        if (QByteArray(routine) == "PEOpenEngine")
            return 0;
        return std::nullopt;
    };
    pe::setEngineSeams(s);
    int ends = 0;
    // Counts the request to end the program in place of carrying it out, which would stop the test
    // run.
    auto old = platform::ui::setEndHook([&ends] { ++ends; });
    records::showPrintDialog(nullptr);   // returns at once: nothing is shown
    // The old hook and the engine's own answers come back before the comparisons, which may leave
    // the function early.
    platform::ui::setEndHook(old);
    pe::setEngineSeams({});
    QCOMPARE(env.texts(), QStringList{QStringLiteral("The Print Engine is not available")});
    QCOMPARE(env.boxes[0].style, platform::ui::MsgStyle::OkPlain);
    QCOMPARE(ends, 1);
}

void TestPrint::reportRendersToPdf()
{
    RecordsEnv env;
    QVector<fixture::Score> rows;
    // Seventy records are enough to need a second page.
    for (int i = 0; i < 70; ++i) {
        fixture::Score s;
        s.nen = 2;
        s.kumi = 3;
        s.ban = i + 1;
        // Two digits with a leading zero, 生徒01 to 生徒70, so that no name is part of another. With
        // 生徒1, a search would also find 生徒10 and the counts below would be wrong.
        s.name = QStringLiteral("生徒%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        s.score = 50 + i;
        rows.append(s);
    }
    fixture::insertScores(env.scorePath, rows);
    PreviewCatcher catcher;
    records::FrmPrint d;
    d.gakunen->setText(QStringLiteral("2"));
    // The day is read before and after the run: a run across midnight prints one of them.
    const QDate before = QDate::currentDate();
    d.Cmd1_Click();
    const QDate after = QDate::currentDate();
    QCOMPARE(catcher.documents.size(), 1);
    const pe::ReportDocument& doc = catcher.documents[0];
    const auto pages = doc.layout();
    QVERIFY(pages.size() >= 2);
    const QStringList first = pages[0].texts();
    QVERIFY(first.contains(QStringLiteral("成績一覧表")));
    QVERIFY(first.contains(QStringLiteral("単元：物質量の計算")));
    QVERIFY(first.contains(QStringLiteral("印刷日：") + before.toString(QStringLiteral("yyyy/M/d")))
            || first.contains(QStringLiteral("印刷日：") + after.toString(QStringLiteral("yyyy/M/d"))));
    QVERIFY(first.contains(QStringLiteral("学習時間")));
    QVERIFY(first.contains(QStringLiteral("- 1 / %1 -").arg(pages.size())));
    QVERIFY(first.contains(QStringLiteral("1997/5/14")));
    const QString all = doc.plainText();
    // Each name once over all pages: no record is lost or repeated at a page break.
    for (int i = 1; i <= 70; ++i)
        QCOMPARE(all.count(QStringLiteral("生徒%1").arg(i, 2, 10, QLatin1Char('0'))), 1);
    QVERIFY(all.indexOf(QStringLiteral("生徒01")) < all.indexOf(QStringLiteral("生徒70")));

    const QString pdf = env.folder + QStringLiteral("list.pdf");
    QVERIFY(doc.writePdf(pdf));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // Counts the page objects. The character after /Page is part of each search, so the /Pages
    // node that groups them is not counted.
    QCOMPARE(int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page ")
                 + bytes.count("/Type /Page>")),
             int(pages.size()));
    // The PDF's own text, read back through its fonts' character maps.
    const QString pdfAll = pdfText(bytes);
    for (const QString& t : {QStringLiteral("成績一覧表"), QStringLiteral("単元：物質量の計算"), QStringLiteral("学習時間"),
                             QStringLiteral("1997/5/14"), QStringLiteral("- %1 / %1 -").arg(pages.size())})
        QVERIFY2(pdfAll.contains(t), qPrintable(t + QStringLiteral(" in ") + pdfAll.left(300)));
    // The same count on the PDF. It relies on pdfText reading bold text once although it is
    // painted twice.
    for (int i = 1; i <= 70; ++i)
        QCOMPARE(pdfAll.count(QStringLiteral("生徒%1").arg(i, 2, 10, QLatin1Char('0'))), 1);
}

void TestPrint::previewWindowShowsThePages()
{
    RecordsEnv env;
    fillPrintFixture(env);
    // Without a preview function the engine opens its real window.
    pe::setEngineSeams({});
    records::FrmPrint d;
    QString title;
    // Starts at a value no preview can have, so the comparison below fails if the timer's checks
    // stop early.
    int pages = -1;
    // Cmd1_Click returns only after the preview is closed, so the timer is set beforehand. It
    // fires while the window is open, reads the title and page count, and closes the window.
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        QVERIFY(preview);
        title = preview->windowTitle();
        auto* view = preview->findChild<QPrintPreviewWidget*>();
        QVERIFY(view);
        pages = view->pageCount();
        preview->close();
    });
    d.Cmd1_Click();
    QCOMPARE(title, QStringLiteral("orvikﾐﾙﾈ（成績ﾌﾟﾚﾌﾞｭｰ）"));
    // The few records of the fixture fit on one page.
    QCOMPARE(pages, 1);
    QVERIFY(env.boxes.isEmpty());
}

QTEST_MAIN(TestPrint)
#include "test_print.moc"
