// The generated question table of unit 15: every field the window reads by name,
// question numbers without gaps, a picture cell that holds a picture, a box count
// the window has boxes for, an answer in every box in use that can be typed into
// its 7-character box, none for the boxes not in use, text lines that fit their
// row, guide lines included, and particle counts asked as "a×１０のn乗" whose
// stored mantissa is the one the question asks for.

#include "units/frame/DrillUnitForm.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Twips.h"

#include <QFile>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>

#include <sqlite3.h>

namespace {

const char* const Table = "反応式の量的関係Ⅱ";

// A box number written in the question text, in full-width or half-width digits.
int boxNumber(const QString& digits)
{
    QString ascii;
    for (QChar c : digits)
        ascii += c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19 ? QChar(u'0' + (c.unicode() - 0xFF10)) : c;
    return ascii.toInt();
}

QString columnText(sqlite3_stmt* st, int i)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return t ? QString::fromUtf8(t) : QString();
}

}  // namespace

class TestUnit15Table : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void fieldsPresent();
    void rowsKeepTheRules();

private:
    sqlite3* db_ = nullptr;
};

void TestUnit15Table::initTestCase()
{
    QString folder = qEnvironmentVariable("MIRUNE_PROGRAM_DIR");
    if (folder.isEmpty())
        folder = QStringLiteral(MIRUNE_PROGRAM_DIR);
    const QString path = folder + QStringLiteral("/mirune1.pro");
    if (!QFile::exists(path))
        QSKIP("mirune1.pro has not been generated in the program folder");
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
}

void TestUnit15Table::cleanupTestCase()
{
    sqlite3_close(db_);
}

void TestUnit15Table::fieldsPresent()
{
    QStringList have;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA table_info(\"%1\")").arg(QString::fromUtf8(Table)).toUtf8();
    QCOMPARE(sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr), SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW)
        have << columnText(st, 1);
    sqlite3_finalize(st);
    QStringList need = {QStringLiteral("問題No"), QStringLiteral("Type1"), QStringLiteral("Type2")};
    for (int i = 0; i < 16; ++i)
        need << QStringLiteral("QText%1").arg(i);
    for (int i = 0; i < 11; ++i)
        need << QStringLiteral("Ans%1").arg(i);
    for (const QString& f : need)
        QVERIFY2(have.contains(f), qPrintable(QStringLiteral("missing field ") + f));
}

void TestUnit15Table::rowsKeepTheRules()
{
    QString sql = QStringLiteral("SELECT \"問題No\", \"Type1\", \"Type2\"");
    for (int i = 0; i < 16; ++i)
        sql += QStringLiteral(", \"QText%1\"").arg(i);
    for (int i = 0; i < 11; ++i)
        sql += QStringLiteral(", \"Ans%1\"").arg(i);
    sql += QStringLiteral(" FROM \"%1\" ORDER BY \"問題No\"").arg(QString::fromUtf8(Table));
    sqlite3_stmt* st = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK);

    // A question line is a label of 7515 twips in "ＭＳ 明朝" 12 point bold; the
    // guide shows it in italics.
    QFont upright = platform::ui::jpFont(QStringLiteral("ＭＳ 明朝"), 12, true);
    QFont italic = platform::ui::jpFont(QStringLiteral("ＭＳ 明朝"), 12, true, true);
    const int rowWidth = platform::ui::px(7515);

    // "（４）×１０の（５）乗": box 4 the mantissa, box 5 the exponent.
    const QRegularExpression power(QStringLiteral("（([0-9０-９]+)）×１０の（([0-9０-９]+)）乗"));

    QStringList failures;
    int rows = 0;
    int guided = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        const int no = sqlite3_column_int(st, 0);
        const auto fail = [&](const QString& what) { failures << QStringLiteral("問題No %1: %2").arg(no).arg(what); };
        if (no != rows)
            fail(QStringLiteral("numbers run 1 to N without gaps"));
        // Type1: a cell of the picture store that holds a picture, or 0 for none.
        if (sqlite3_column_type(st, 1) != SQLITE_INTEGER || sqlite3_column_int(st, 1) < 0 || sqlite3_column_int(st, 1) > 4)
            fail(QStringLiteral("Type1 is not a picture cell 0 to 4"));
        // Type2: 1 to 11 boxes.
        const int boxes = sqlite3_column_type(st, 2) == SQLITE_INTEGER ? sqlite3_column_int(st, 2) : -1;
        if (boxes < 1 || boxes > 11)
            fail(QStringLiteral("Type2 is not 1 to 11"));

        bool hasGuide = false;
        bool hasText = false;
        QList<QPair<int, int>> powers;   // (mantissa box, exponent box), numbered from 1
        bool mantissaRule = false;       // the question says the mantissa is 1 to below 10
        for (int i = 0; i < 16; ++i) {
            if (sqlite3_column_type(st, 3 + i) == SQLITE_NULL)
                continue;
            const QString text = columnText(st, 3 + i);
            hasText = true;
            const bool guide = text.startsWith(QLatin1Char('!'));
            const QString shown = guide ? text.mid(1) : text;
            if (!guide) {
                for (auto it = power.globalMatch(text); it.hasNext();) {
                    const auto m = it.next();
                    powers << qMakePair(boxNumber(m.captured(1)), boxNumber(m.captured(2)));
                }
                if (text.contains(QStringLiteral("1 以上 10 未満")))
                    mantissaRule = true;
            }
            if (guide) {
                hasGuide = true;
                if (shown.size() > 40)
                    fail(QStringLiteral("guide line %1 longer than the 40 characters shown").arg(i));
            }
            if (QFontMetrics(guide ? italic : upright).horizontalAdvance(shown) > rowWidth)
                fail(QStringLiteral("line %1 wider than its row: %2").arg(i).arg(shown));
        }
        if (!hasText)
            fail(QStringLiteral("no question text"));
        guided += hasGuide ? 1 : 0;

        QList<double> answers;
        for (int i = 0; i < 11; ++i)
            answers << (sqlite3_column_type(st, 19 + i) == SQLITE_NULL ? qQNaN() : sqlite3_column_double(st, 19 + i));
        for (const auto& [mantissa, exponent] : powers) {
            if (mantissa < 1 || mantissa > boxes || exponent < 1 || exponent > boxes) {
                fail(QStringLiteral("power of ten asked in boxes %1 and %2 not in use").arg(mantissa).arg(exponent));
                continue;
            }
            if (!mantissaRule)
                fail(QStringLiteral("box %1 does not say that the mantissa is 1 to below 10").arg(mantissa));
            const double a = answers[mantissa - 1];
            const double n = answers[exponent - 1];
            if (!(a >= 1.0 && a < 10.0))
                fail(QStringLiteral("mantissa Ans%1 = %2 is not 1 to below 10").arg(mantissa - 1).arg(a));
            if (!(n == std::floor(n)))
                fail(QStringLiteral("exponent Ans%1 = %2 is not a whole number").arg(exponent - 1).arg(n));
        }

        for (int i = 0; i < 11; ++i) {
            const int col = 19 + i;
            const bool null = sqlite3_column_type(st, col) == SQLITE_NULL;
            if (i >= boxes) {
                if (!null)
                    fail(QStringLiteral("Ans%1 filled for a box not in use").arg(i));
                continue;
            }
            if (null || (sqlite3_column_type(st, col) != SQLITE_INTEGER && sqlite3_column_type(st, col) != SQLITE_FLOAT)) {
                fail(QStringLiteral("Ans%1 is not a number").arg(i));
                continue;
            }
            // The answer as the learner types it must fit the box and mark as right.
            const float stored = static_cast<float>(sqlite3_column_double(st, col));
            const QString typed = drill::shortestText(stored);
            float back = 0.0f;
            if (typed.size() > 7)
                fail(QStringLiteral("Ans%1 = %2 does not fit the 7-character box").arg(i).arg(typed));
            else if (drill::textToSingle(typed, back) != drill::Conversion::Ok || back != stored)
                fail(QStringLiteral("Ans%1 = %2 cannot be typed exactly").arg(i).arg(typed));
        }
    }
    sqlite3_finalize(st);
    QVERIFY2(rows >= 25, "the unit draws 25 questions a cycle");
    QVERIFY2(guided > 0, "no question has a guide line");
    QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 15).join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestUnit15Table)
#include "test_unit15_table.moc"
