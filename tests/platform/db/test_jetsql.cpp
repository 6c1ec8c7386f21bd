// The dialect translator: each statement form the program writes, and refusals.

#include "platform/db/JetSql.h"
#include "platform/db/DbError.h"

#include <QtTest>

using namespace platform::db;

// Checks the SQL translator purely on text: Jet SQL goes in, and the SQLite text that comes out is
// compared with an expected string, with no database opened. The functions ending in _data fill a
// table, and Qt Test runs the function of the same name once for each row in it. Whole statements
// go through translate, a bare filter through translateCondition, and the last test splits the
// work into parse and toSqlite to look at the parsed form in between. Input that can't be
// translated must end in a DbError carrying the right number. The tests share no state, so they
// can run in any order.
class TestJetSql : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void translates_data();
    void translates();
    void refuses_data();
    void refuses();
    void filterCondition_data();
    void filterCondition();
    void parsesStructure();
};

// The comparison is exact, so spacing, keyword case and quoting in the second column are part of
// what is tested. A change in how the translator formats its output breaks these rows even when
// the SQL means the same.
void TestJetSql::translates_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("sqlite");

    // Like with a whole number becomes a plain equality. Each column gets an alias with its bare
    // field name, because SQLite promises a result column's name only when AS is given.
    // DISTINCTROW and the closing semicolon disappear.
    QTest::newRow("ranking select")
        << QStringLiteral("SELECT DISTINCTROW T_成績記録.ProNo, T_成績記録.年, T_成績記録.組, T_成績記録.番, T_成績記録.氏名, "
                          "T_成績記録.得点, T_成績記録.日付, T_成績記録.時間, T_成績記録.ﾃｰﾌﾞﾙ名 From T_成績記録 "
                          "Where (((T_成績記録.ProNo) Like 11)) ORDER BY T_成績記録.得点 DESC;")
        << QStringLiteral("SELECT \"T_成績記録\".\"ProNo\" AS \"ProNo\", \"T_成績記録\".\"年\" AS \"年\", \"T_成績記録\".\"組\" AS \"組\", "
                          "\"T_成績記録\".\"番\" AS \"番\", \"T_成績記録\".\"氏名\" AS \"氏名\", \"T_成績記録\".\"得点\" AS \"得点\", "
                          "\"T_成績記録\".\"日付\" AS \"日付\", \"T_成績記録\".\"時間\" AS \"時間\", \"T_成績記録\".\"ﾃｰﾌﾞﾙ名\" AS \"ﾃｰﾌﾞﾙ名\" "
                          "FROM \"T_成績記録\" WHERE (((\"T_成績記録\".\"ProNo\") = 11)) ORDER BY \"T_成績記録\".\"得点\" DESC");
    // SQLite's DELETE takes no column list, so everything between DELETE and From is dropped.
    QTest::newRow("clearing delete")
        << QStringLiteral("DELETE DISTINCTROW T_成績記録.*, T_成績記録.ProNo From T_成績記録 WHERE (((T_成績記録.ProNo)=11));")
        << QStringLiteral("DELETE FROM \"T_成績記録\" WHERE (((\"T_成績記録\".\"ProNo\") = 11))");
    // The date literal turns into zero-padded text: #1997/5/14# gives '1997-05-14', a form whose
    // text order is also date order. ASC is left out, being the default order.
    QTest::newRow("print query")
        << QStringLiteral("SELECT DISTINCTROW T_成績記録.年, T_成績記録.組 FROM T_成績記録 WHERE ((T_成績記録.年)=3 And "
                          "(T_成績記録.組) Is Not Null And (T_成績記録.日付)=#1997/5/14# And (T_成績記録.ProNo)=11) "
                          "ORDER BY T_成績記録.年, T_成績記録.組 ASC, T_成績記録.番;")
        << QStringLiteral("SELECT \"T_成績記録\".\"年\" AS \"年\", \"T_成績記録\".\"組\" AS \"組\" FROM \"T_成績記録\" WHERE "
                          "((\"T_成績記録\".\"年\") = 3 AND (\"T_成績記録\".\"組\") IS NOT NULL AND (\"T_成績記録\".\"日付\") = '1997-05-14' "
                          "AND (\"T_成績記録\".\"ProNo\") = 11) ORDER BY \"T_成績記録\".\"年\", \"T_成績記録\".\"組\", \"T_成績記録\".\"番\"");
    // With the year last, the first number is the month, so this is the same day as in the row
    // above.
    QTest::newRow("date month first")
        << QStringLiteral("SELECT * FROM T WHERE 日付 = #5/14/1997#")
        << QStringLiteral("SELECT \"T\".* FROM \"T\" WHERE \"日付\" = '1997-05-14'");
    // True must come out as -1, Jet's value for it, where SQLite's own TRUE would be 1.
    QTest::newRow("not, false, true, is null")
        << QStringLiteral("SELECT * FROM T WHERE Not (a Is Null) And False And True")
        << QStringLiteral("SELECT \"T\".* FROM \"T\" WHERE NOT (\"a\" IS NULL) AND 0 AND -1");
    // Double quotes enclose a text in Jet but a name in SQLite, so "山田" has to change to single
    // quotes. The doubled quote in 'O''Neil' stays doubled, and brackets let a name contain a
    // space.
    QTest::newRow("brackets, texts, comparisons")
        << QStringLiteral("select [問題No], [T].[氏 名] from [T] where [氏 名] = \"山田\" and b <> 'O''Neil' and c >= -2.5 and d<3")
        << QStringLiteral("SELECT \"T\".\"問題No\" AS \"問題No\", \"T\".\"氏 名\" AS \"氏 名\" FROM \"T\" WHERE \"氏 名\" = '山田' "
                          "AND \"b\" <> 'O''Neil' AND \"c\" >= -2.5 AND \"d\" < 3");
    // A double quote inside a name is doubled, otherwise it would end the quoted name early.
    QTest::newRow("quote in a name")
        << QStringLiteral("SELECT * FROM [a\"b]")
        << QStringLiteral("SELECT \"a\"\"b\".* FROM \"a\"\"b\"");
    QTest::newRow("delete star without where")
        << QStringLiteral("DELETE * FROM T_成績記録")
        << QStringLiteral("DELETE FROM \"T_成績記録\"");
}

void TestJetSql::translates()
{
    QFETCH(QString, jet);
    QFETCH(QString, sqlite);
    QCOMPARE(jet::translate(jet), sqlite);
}

// NotSupported is expected for statements that are SQL but outside the translated subset,
// SyntaxError for text that is malformed or doesn't fit together.
void TestJetSql::refuses_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<int>("number");

    QTest::newRow("or") << QStringLiteral("SELECT * FROM T WHERE a = 1 Or b = 2") << err::NotSupported;
    QTest::newRow("join") << QStringLiteral("SELECT * FROM T INNER JOIN U ON T.a = U.a") << err::NotSupported;
    QTest::newRow("two tables") << QStringLiteral("SELECT * FROM T, U") << err::NotSupported;
    QTest::newRow("insert") << QStringLiteral("INSERT INTO T SELECT * FROM U") << err::NotSupported;
    QTest::newRow("update") << QStringLiteral("UPDATE T SET a = 1") << err::NotSupported;
    QTest::newRow("function") << QStringLiteral("SELECT * FROM T WHERE Year(日付) = 1997") << err::NotSupported;
    // Like 11 can become an equality, but a pattern can't, so it is refused instead of being
    // compared as literal text.
    QTest::newRow("like wildcard") << QStringLiteral("SELECT * FROM T WHERE a Like '1*'") << err::NotSupported;
    QTest::newRow("like decimal") << QStringLiteral("SELECT * FROM T WHERE a Like 1.5") << err::NotSupported;
    QTest::newRow("arithmetic") << QStringLiteral("SELECT * FROM T WHERE a = b + 1") << err::NotSupported;
    QTest::newRow("alias") << QStringLiteral("SELECT a AS b FROM T") << err::NotSupported;
    QTest::newRow("group by") << QStringLiteral("SELECT a FROM T GROUP BY a") << err::NotSupported;
    QTest::newRow("in list") << QStringLiteral("SELECT * FROM T WHERE a In (1, 2)") << err::NotSupported;
    // The century is not given, so the literal is refused and no year is assumed.
    QTest::newRow("two-digit year literal") << QStringLiteral("SELECT * FROM T WHERE d = #97/5/14#") << err::NotSupported;
    // One closing semicolon is accepted, as the rows above show, but nothing may follow it.
    QTest::newRow("second statement") << QStringLiteral("DELETE FROM T; DROP TABLE U") << err::NotSupported;
    QTest::newRow("invalid date") << QStringLiteral("SELECT * FROM T WHERE d = #1997/13/40#") << err::SyntaxError;
    QTest::newRow("unclosed text") << QStringLiteral("SELECT * FROM T WHERE a = 'x") << err::SyntaxError;
    QTest::newRow("unclosed paren") << QStringLiteral("SELECT * FROM T WHERE (a = 1") << err::SyntaxError;
    // A qualifier has to name the table in FROM; here U is used while the statement reads T.
    QTest::newRow("qualifier of another table") << QStringLiteral("SELECT U.a FROM T") << err::SyntaxError;
    QTest::newRow("no from") << QStringLiteral("SELECT a") << err::SyntaxError;
    QTest::newRow("sqlite comment") << QStringLiteral("SELECT * FROM T WHERE a = 1 -- x") << err::SyntaxError;
    QTest::newRow("not a statement") << QStringLiteral("HELLO") << err::SyntaxError;
    QTest::newRow("empty") << QString() << err::SyntaxError;
}

void TestJetSql::refuses()
{
    QFETCH(QString, jet);
    QFETCH(int, number);
    try {
        const QString out = jet::translate(jet);
        // QFAIL returns from the function, so a statement that gets translated fails its row and
        // shows the output.
        QFAIL(qPrintable(QStringLiteral("translated to: ") + out));
    } catch (const DbError& e) {
        QCOMPARE(e.number(), number);
        QVERIFY(!e.text().isEmpty());
    }
}

void TestJetSql::filterCondition_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("sqlite");
    QTest::newRow("question number") << QStringLiteral("[問題No] = 12") << QStringLiteral("\"問題No\" = 12");
    QTest::newRow("qualified") << QStringLiteral("T.ProNo = 11 And Not T.年 Is Null")
                               << QStringLiteral("\"T\".\"ProNo\" = 11 AND NOT \"T\".\"年\" IS NULL");
}

void TestJetSql::filterCondition()
{
    QFETCH(QString, filter);
    QFETCH(QString, sqlite);
    // The condition names no table of its own, so it is passed separately; the qualifier T in the
    // second row agrees with it.
    QCOMPARE(jet::translateCondition(filter, QStringLiteral("T")), sqlite);
}

void TestJetSql::parsesStructure()
{
    const jet::Statement st = jet::parse(QStringLiteral("SELECT DISTINCTROW T.a, T.b FROM T WHERE T.a = 1 ORDER BY T.b DESC;"));
    QCOMPARE(int(st.kind), int(jet::StatementKind::Select));
    QCOMPARE(st.table, QStringLiteral("T"));
    // The qualifier is removed in parsing: T.a is stored as a, and toSqlite puts the table name
    // back.
    QCOMPARE(st.columns, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // The extra condition is already SQLite text and is joined on with AND. Each side gets its own
    // parentheses, so operators inside one can't regroup with the other. Passing true puts the
    // rowid first, under a name of its own.
    QCOMPARE(jet::toSqlite(st, QStringLiteral("\"c\" = 2"), true),
             QStringLiteral("SELECT \"T\".rowid AS \"__rowid\", \"T\".\"a\" AS \"a\", \"T\".\"b\" AS \"b\" FROM \"T\" "
                            "WHERE (\"T\".\"a\" = 1) AND (\"c\" = 2) ORDER BY \"T\".\"b\" DESC"));
}

QTEST_GUILESS_MAIN(TestJetSql)
#include "test_jetsql.moc"
