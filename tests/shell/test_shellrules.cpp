// The folder rule and the choice of the score file's place.

#include "shell/ShellRules.h"

#include <QtTest>

// Checks the conversions behind the score file's place, from the folder a user types and the
// fields a database returns to the finished path. Each rule is a plain function of its arguments,
// so the cases are tables of input and expected result. The folder rule comes first because the
// path rule gives its result for flag 1. No window or event loop is involved, so the tests run
// without an application object.
class TestShellRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void folderRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("trailing separator added") << "/srv/share" << "/srv/share/";
        QTest::newRow("separator kept") << "/srv/share/" << "/srv/share/";
        QTest::newRow("blanks trimmed first") << "  /srv/share  " << "/srv/share/";
        // Trimming has to come before the separator test: with the order reversed, "/srv/share/ "
        // would seem to lack its separator and become "/srv/share/ /".
        QTest::newRow("blank before separator") << "/srv/share/ " << "/srv/share/";
        QTest::newRow("inner blanks kept") << " /srv/成績 ファイル " << "/srv/成績 ファイル/";
        // Nothing is left after trimming, so the added separator stands alone; an empty entry does
        // not fall back to the program folder.
        QTest::newRow("empty is the root") << "" << "/";
        QTest::newRow("blanks only is the root") << "   " << "/";
    }
    void folderRule()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(shell::applyFolderRule(typed), stored);
    }

    void scorePath_data()
    {
        QTest::addColumn<int>("pathflag");
        QTest::addColumn<QString>("pathname");
        QTest::addColumn<QString>("path");
        QTest::newRow("flag 1 uses the folder") << 1 << "/srv/share" << "/srv/share/seiseki.dat";
        QTest::newRow("flag 1 trims it") << 1 << " /srv/share/ " << "/srv/share/seiseki.dat";
        QTest::newRow("flag 0 ignores it") << 0 << "/srv/share/" << "/opt/mirune/seiseki.dat";
        // Only 1 selects the stored folder; the flag is not read as zero or non-zero.
        QTest::newRow("flag 2 ignores it") << 2 << "/srv/share/" << "/opt/mirune/seiseki.dat";
        QTest::newRow("flag -1 ignores it") << -1 << "/srv/share/" << "/opt/mirune/seiseki.dat";
    }
    void scorePath()
    {
        QFETCH(int, pathflag);
        QFETCH(QString, pathname);
        QFETCH(QString, path);
        QCOMPARE(shell::scoreDbPathFor(std::int16_t(pathflag), pathname, QStringLiteral("/opt/mirune/"),
                                       QStringLiteral("seiseki.dat")),
                 path);
    }

    void fieldConversions()
    {
        QCOMPARE(shell::fieldToInt16(QVariant(1)), std::int16_t(1));
        QCOMPARE(shell::fieldToInt16(QVariant(QStringLiteral("2"))), std::int16_t(2));
        QVERIFY_THROWS_EXCEPTION(std::exception, shell::fieldToInt16(QVariant()));
        QVERIFY_THROWS_EXCEPTION(std::exception, shell::fieldToInt16(QVariant(QStringLiteral("x"))));
        // 40000 is above the int16 limit of 32767, and a plain cast would give -25536, so the
        // range has to be checked before narrowing.
        QVERIFY_THROWS_EXCEPTION(std::exception, shell::fieldToInt16(QVariant(40000)));
        // A QVariant holding a null QString still has a value and reads as empty text, while a
        // QVariant without a value throws.
        QCOMPARE(shell::fieldToText(QVariant(QString())), QString());
        QVERIFY_THROWS_EXCEPTION(std::exception, shell::fieldToText(QVariant()));
    }
};

QTEST_APPLESS_MAIN(TestShellRules)
#include "test_shellrules.moc"
