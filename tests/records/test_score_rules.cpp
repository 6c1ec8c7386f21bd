// The rules of the score records: learning time, the day text, ranks with ties,
// the print-query conditions and the statements.

#include "platform/db/Database.h"
#include "records/ScoreRules.h"

#include <QtTest>

using namespace records;

// Checks the score rules by tables of input and expected result. Qt Test calls each slot ending in
// _data first and then runs the slot of the same name once for every row, which QFETCH reads by
// column name; statements has no table and runs once. The rows build on each other: seconds are
// rounded before minutes are counted, saved day text must be readable as a print condition, and
// the conditions decide what the print query contains. No state passes from one slot to another,
// so rows can be added or moved freely.
class TestScoreRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void learningMinutes_data();
    void learningMinutes();
    void wholeSeconds_data();
    void wholeSeconds();
    void saveDateText_data();
    void saveDateText();
    void ranks_data();
    void ranks();
    void conditions_data();
    void conditions();
    void dayRuleAgreesWithDatabase_data();
    void dayRuleAgreesWithDatabase();
    void printQueryHoldsNoTypedText_data();
    void printQueryHoldsNoTypedText();
    void statements();
};

void TestScoreRules::learningMinutes_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("save");
    QTest::addColumn<int>("minutes");
    QTest::newRow("just opened") << 36000 << 36000 << 0;
    QTest::newRow("29 s") << 36000 << 36029 << 0;
    // An exact half minute goes to the even neighbour: 30 s is 0.5 and gives 0, 90 s is 1.5 and
    // gives 2, 150 s is 2.5 and gives 2 again. Ordinary rounding up would give 1, 2 and 3.
    QTest::newRow("30 s half to even 0") << 36000 << 36030 << 0;
    QTest::newRow("31 s") << 36000 << 36031 << 1;
    QTest::newRow("90 s half to even 2") << 36000 << 36090 << 2;
    QTest::newRow("150 s half to even 2") << 36000 << 36150 << 2;
    QTest::newRow("210 s half to even 4") << 36000 << 36210 << 4;
    QTest::newRow("one hour") << 36000 << 39600 << 60;
    // Both times are seconds since midnight, so a save time below the start means that the day
    // changed. One day is added: 60 + 86400 - 86340 = 120 s, which is 2 minutes.
    QTest::newRow("past midnight 2 min") << 86340 << 60 << 2;
    QTest::newRow("past midnight at 0:00:00") << 86399 << 0 << 0;
}

void TestScoreRules::learningMinutes()
{
    QFETCH(int, start);
    QFETCH(int, save);
    QFETCH(int, minutes);
    // The namespace must be written out, because inside this slot the plain name finds the slot
    // itself.
    QCOMPARE(records::learningMinutes(start, save), minutes);
    QCOMPARE(learningTimeText(minutes), QString::number(minutes) + QStringLiteral("分"));
}

void TestScoreRules::wholeSeconds_data()
{
    QTest::addColumn<double>("time");
    QTest::addColumn<int>("seconds");
    QTest::newRow("10.4") << 10.4 << 10;
    // Halves such as 10.5 are exact in a double, so these rows are true ties and not values
    // slightly off one.
    QTest::newRow("10.5 to even") << 10.5 << 10;
    QTest::newRow("11.5 to even") << 11.5 << 12;
    QTest::newRow("10.6") << 10.6 << 11;
    // The tie matters for the minutes: with a start at 36000, 36030 s still counts as 0 minutes,
    // while the 36031 s of the next row counts as 1.
    QTest::newRow("36030.5 to even") << 36030.5 << 36030;
    QTest::newRow("36030.6") << 36030.6 << 36031;
}

void TestScoreRules::wholeSeconds()
{
    QFETCH(double, time);
    QFETCH(int, seconds);
    QCOMPARE(wholeSecondsHalfEven(time), seconds);
}

void TestScoreRules::saveDateText_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("text");
    QTest::newRow("97/5/14") << QDate(1997, 5, 14) << QStringLiteral("97/5/14");
    // The year keeps two digits with its leading zero, but month and day are not padded.
    QTest::newRow("2005 leading zero year") << QDate(2005, 1, 2) << QStringLiteral("05/1/2");
    QTest::newRow("2024/12/31") << QDate(2024, 12, 31) << QStringLiteral("24/12/31");
}

void TestScoreRules::saveDateText()
{
    QFETCH(QDate, day);
    QFETCH(QString, text);
    QCOMPARE(records::saveDateText(day), text);
    // Two digits lose the century, so the way back works only for years 1930 to 2029, the span
    // that dayCondition gives to two-digit years.
    QCOMPARE(dayCondition(text).day, day);   // the print dialog reads it back as that day
}

void TestScoreRules::ranks_data()
{
    QTest::addColumn<QList<int>>("scores");   // highest first; -1 stands for no score
    QTest::addColumn<QList<int>>("ranks");    // the rows that go into the table
    QTest::newRow("90 90 80") << QList<int>{90, 90, 80} << QList<int>{1, 1, 3};
    // The limit is on the rank and not on the number of rows: all 25 rows share rank 1, so all of
    // them go in.
    QList<int> ties25(25, 50), ones25(25, 1);
    QTest::newRow("25 ties") << ties25 << ones25;
    QList<int> s19, r19;
    for (int i = 0; i < 19; ++i) {
        s19 << 100 - i;
        r19 << i + 1;
    }
    QList<int> s22 = s19, r22 = r19;
    s22 << 10 << 10 << 10 << 5;
    r22 << 20 << 20 << 20;
    // The scores run from 100 down to 82 for ranks 1 to 19, then three tens share rank 20. The 5
    // stands at position 23, so its rank would be 23 and the table ends before it.
    QTest::newRow("19 + 3 ties, then lower") << s22 << r22;
    QList<int> s21, r20;
    for (int i = 0; i < 21; ++i)
        s21 << 100 - i;
    for (int i = 0; i < 20; ++i)
        r20 << i + 1;
    QTest::newRow("21 distinct") << s21 << r20;
    QTest::newRow("empty") << QList<int>{} << QList<int>{};
    // Two missing scores are not equal to each other; each takes its own position as its rank.
    QTest::newRow("no score never ties") << QList<int>{-1, -1, 3} << QList<int>{1, 2, 3};
    QList<int> tie20 = s19;   // a tie group starting at 20 goes in whole
    tie20 << 7 << 7;
    QList<int> tie20r = r19;
    tie20r << 20 << 20;
    QTest::newRow("tie at 20 in whole") << tie20 << tie20r;
}

void TestScoreRules::ranks()
{
    QFETCH(QList<int>, scores);
    QFETCH(QList<int>, ranks);
    // The counter remembers the earlier scores, so each row of the table needs a new one.
    RankCounter c;
    QList<int> got;
    for (int s : scores) {
        // An empty result means that the table is full, and the loop asks no further. The list
        // compare below also checks the length, so stopping one row early or late fails.
        const auto r = c.next(s < 0 ? std::nullopt : std::optional<int>(s));
        if (!r)
            break;
        got << *r;
    }
    QCOMPARE(got, ranks);
}

void TestScoreRules::conditions_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("numberKind");
    QTest::addColumn<qlonglong>("number");
    QTest::addColumn<int>("dayKind");
    QTest::addColumn<QDate>("day");
    // Every typed text is tried both as a number and as a day. Only the empty text leaves both
    // open; a text that fits one rule must give Nothing under the other.
    const int any = int(ConditionKind::AnyValue), eq = int(ConditionKind::Equals), no = int(ConditionKind::Nothing);
    QTest::newRow("empty") << QString() << any << 0LL << any << QDate();
    QTest::newRow("2") << QStringLiteral("2") << eq << 2LL << no << QDate();
    QTest::newRow("02") << QStringLiteral("02") << eq << 2LL << no << QDate();
    QTest::newRow("A") << QStringLiteral("A") << no << 0LL << no << QDate();
    QTest::newRow("blank") << QStringLiteral(" ") << no << 0LL << no << QDate();
    // QChar::isDigit accepts this character too, so a digit check built on it would let the row
    // through.
    QTest::newRow("full-width 3") << QStringLiteral("３") << no << 0LL << no << QDate();
    QTest::newRow("-1") << QStringLiteral("-1") << no << 0LL << no << QDate();
    QTest::newRow("1 OR 1=1") << QStringLiteral("1 OR 1=1") << no << 0LL << no << QDate();
    // QString's number conversions skip white space at both ends, so the conversion alone would
    // read this as 1.
    QTest::newRow("line break") << QStringLiteral("1\r\n") << no << 0LL << no << QDate();
    // 24 digits do not fit in 64 bits; the overflow must give Nothing and not a cut-off number.
    QTest::newRow("huge number") << QStringLiteral("123456789012345678901234") << no << 0LL << no << QDate();
    QTest::newRow("97/5/14") << QStringLiteral("97/5/14") << no << 0LL << eq << QDate(1997, 5, 14);
    QTest::newRow("97/05/14") << QStringLiteral("97/05/14") << no << 0LL << eq << QDate(1997, 5, 14);
    QTest::newRow("1997/5/1") << QStringLiteral("1997/5/1") << no << 0LL << eq << QDate(1997, 5, 1);
    // Two-digit years turn over between 29 and 30: 29 is 2029 and 30 is 1930.
    QTest::newRow("29/1/1 is 2029") << QStringLiteral("29/1/1") << no << 0LL << eq << QDate(2029, 1, 1);
    QTest::newRow("30/1/1 is 1930") << QStringLiteral("30/1/1") << no << 0LL << eq << QDate(1930, 1, 1);
    QTest::newRow("97/13/40") << QStringLiteral("97/13/40") << no << 0LL << no << QDate();
    // 1997 is no leap year, so the text has the right form but names no day.
    QTest::newRow("97/2/30") << QStringLiteral("97/2/30") << no << 0LL << no << QDate();
    QTest::newRow("97-5-14") << QStringLiteral("97-5-14") << no << 0LL << no << QDate();
    QTest::newRow("2030/05/14") << QStringLiteral("2030/05/14") << no << 0LL << eq << QDate(2030, 5, 14);
    // Four digits are taken as the year itself, here 999, without adding a century. Three digits,
    // as in 997/5/14 below, are no year form at all.
    QTest::newRow("0999/1/1") << QStringLiteral("0999/1/1") << no << 0LL << eq << QDate(999, 1, 1);
    QTest::newRow("0000/1/1 no such year") << QStringLiteral("0000/1/1") << no << 0LL << no << QDate();
    QTest::newRow("997/5/14") << QStringLiteral("997/5/14") << no << 0LL << no << QDate();
    QTest::newRow("date and quote") << QStringLiteral("97/5/14'") << no << 0LL << no << QDate();
}

void TestScoreRules::conditions()
{
    QFETCH(QString, typed);
    QFETCH(int, numberKind);
    QFETCH(qlonglong, number);
    QFETCH(int, dayKind);
    QFETCH(QDate, day);
    const NumberCondition n = numberCondition(typed);
    QCOMPARE(int(n.kind), numberKind);
    // The value has a meaning only for Equals, so the 0 in the other rows is just a filler.
    if (n.kind == ConditionKind::Equals)
        QCOMPARE(qlonglong(n.value), number);
    const DayCondition d = dayCondition(typed);
    QCOMPARE(int(d.kind), dayKind);
    // The day is compared for every kind, so a condition without a day must leave it as a null
    // QDate.
    QCOMPARE(d.day, day);
}

void TestScoreRules::dayRuleAgreesWithDatabase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("day");
    QTest::newRow("97/5/14") << QStringLiteral("97/5/14") << QDate(1997, 5, 14);
    QTest::newRow("29/12/31 is 2029") << QStringLiteral("29/12/31") << QDate(2029, 12, 31);
    QTest::newRow("30/1/1 is 1930") << QStringLiteral("30/1/1") << QDate(1930, 1, 1);
    QTest::newRow("00/1/1 is 2000") << QStringLiteral("00/1/1") << QDate(2000, 1, 1);
    QTest::newRow("2030/5/14") << QStringLiteral("2030/5/14") << QDate(2030, 5, 14);
    QTest::newRow("2030/05/14") << QStringLiteral("2030/05/14") << QDate(2030, 5, 14);
}

void TestScoreRules::dayRuleAgreesWithDatabase()
{
    // The print dialog reads a typed day as the database reads the text saving
    // wrote: both give the day of the table.
    QFETCH(QString, text);
    QFETCH(QDate, day);
    // Both readers are held against the day of the table and not against each other, so a mistake
    // common to both still fails.
    QCOMPARE(dayCondition(text).day, day);
    QCOMPARE(platform::db::parseDateText(text), day);
}

void TestScoreRules::printQueryHoldsNoTypedText_data()
{
    // A row here must be neither a valid number nor a valid day, or the query would have no
    // (False) part. It must not be empty either, since every string contains the empty one.
    QTest::addColumn<QString>("typed");
    QTest::newRow("quote") << QStringLiteral("'");
    QTest::newRow("double quote") << QStringLiteral("\"x\"");
    QTest::newRow("or") << QStringLiteral("1 OR 1=1");
    QTest::newRow("drop") << QStringLiteral("'; DROP TABLE T_成績記録; --");
    QTest::newRow("bracket") << QStringLiteral("]) Or (1=1");
    QTest::newRow("hash") << QStringLiteral("#1/1/1#");
    QTest::newRow("long") << QString(100000, QLatin1Char('x'));
}

void TestScoreRules::printQueryHoldsNoTypedText()
{
    QFETCH(QString, typed);
    // The boxes are year, class and day in the order of the arguments. One holds the text and the
    // other two stay empty, so the (False) can only come from the box under test.
    for (int box = 0; box < 3; ++box) {
        const QString sql = printQuerySql(11, box == 0 ? typed : QString(), box == 1 ? typed : QString(),
                                          box == 2 ? typed : QString());
        // The quote row makes this strict: the statement may not contain a single quote anywhere.
        QVERIFY(!sql.contains(typed));
        QVERIFY(sql.contains(QStringLiteral("(False)")));
    }
}

void TestScoreRules::statements()
{
    // The statements are compared character by character, so a change of spacing or brackets fails
    // too. The descending order of the scores is what RankCounter relies on to find ties side by
    // side.
    QCOMPARE(rankingSourceSql(12),
             QStringLiteral("SELECT DISTINCTROW T_成績記録.ProNo, T_成績記録.年, T_成績記録.組, T_成績記録.番, "
                            "T_成績記録.氏名, T_成績記録.得点, T_成績記録.日付, T_成績記録.時間, T_成績記録.ﾃｰﾌﾞﾙ名 "
                            "From T_成績記録 Where (((T_成績記録.ProNo) Like 12)) ORDER BY T_成績記録.得点 DESC;"));
    QCOMPARE(clearingSql(13), QStringLiteral("DELETE DISTINCTROW T_成績記録.*, T_成績記録.ProNo From T_成績記録 "
                                             "WHERE (((T_成績記録.ProNo)=13));"));
    QCOMPARE(rankingTableName(417), QStringLiteral("T_成績ﾗﾝｷﾝｸﾞ417"));
    // The day is written from the parsed date with its full year: 97/5/14 becomes #1997/5/14#.
    QCOMPARE(printQuerySql(11, QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("97/5/14")),
             QStringLiteral("SELECT DISTINCTROW T_成績記録.年, T_成績記録.組, T_成績記録.番, T_成績記録.氏名, "
                            "T_成績記録.得点, T_成績記録.順位, T_成績記録.時間, T_成績記録.日付, T_成績記録.ﾃｰﾌﾞﾙ名, "
                            "T_成績記録.ProNo FROM T_成績記録 WHERE (((T_成績記録.年)=3) And ((T_成績記録.組)=1) "
                            "And ((T_成績記録.日付)=#1997/5/14#) And ((T_成績記録.ProNo)=11)) "
                            "ORDER BY T_成績記録.年, T_成績記録.組, T_成績記録.番;"));
}

// The rules need no application object, so none is made. The moc file has to be included after the
// class, because the class is declared in this source file and not in a header.
QTEST_APPLESS_MAIN(TestScoreRules)
#include "test_score_rules.moc"
