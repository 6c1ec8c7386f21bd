/*
 * Computes the values and SQL texts the score records need, without opening a database or a
 * window. For the print query, typed texts are first reduced to a condition by numberCondition and
 * dayCondition; numberTerm and dayTerm then turn each condition into a WHERE term, and
 * printQuerySql joins the terms. The functions hold no state between calls. RankCounter does: it
 * needs a new object for each list of scores, fed in the descending order that rankingSourceSql
 * asks for.
 */
#include "records/ScoreRules.h"

#include <QRegularExpression>

#include <cmath>

namespace records {

std::int32_t wholeSecondsHalfEven(double timeOfDay)
{
    return static_cast<std::int32_t>(std::nearbyint(timeOfDay));   // default rounding: halves to even
}

int learningMinutes(std::int32_t startSeconds, std::int32_t saveSeconds)
{
    // Widened to 64 bits before subtracting, so no pair of 32-bit values can overflow.
    std::int64_t diff = std::int64_t(saveSeconds) - startSeconds;
    // Start 86100 (23:55) and save 300 (00:05) give -85800, and with the day added 600 seconds, so
    // 10 minutes. Equal times stay 0.
    if (diff < 0)
        diff += SecondsPerDay;
    // Divided as double so that the half survives until rounding: 150 seconds are 2.5 and give 2,
    // 210 seconds are 3.5 and give 4.
    return static_cast<int>(std::nearbyint(static_cast<double>(diff) / 60.0));
}

QString learningTimeText(int minutes)
{
    return QString::number(minutes) + QStringLiteral("分");
}

QString saveDateText(const QDate& day)
{
    // Only the year is padded: 5 March 2005 gives "05/3/5".
    return QStringLiteral("%1/%2/%3").arg(day.year() % 100, 2, 10, QLatin1Char('0')).arg(day.month()).arg(day.day());
}

std::optional<int> RankCounter::next(std::optional<int> score)
{
    // Scores 90, 80, 80, 70 get the ranks 1, 2, 2, 4: the second 80 stands at position 3 with one
    // tie, and 70 resets the ties at position 4. An empty score never counts as a tie.
    if (score && previous_ && *score == *previous_)
        ++ties_;
    else
        ties_ = 0;
    const int rank = position_ - ties_;
    // The limit is on the rank, not on the number of records: if the 20th and 21st scores are
    // equal, both get rank 20.
    if (rank >= 21)
        return std::nullopt;
    previous_ = score;
    ++position_;
    return rank;
}

QString rankingTableName(int n)
{
    return RankingTablePrefix + QString::number(n);
}

QString rankingSourceSql(std::int16_t proNo)
{
    return QStringLiteral("SELECT DISTINCTROW T_成績記録.ProNo, T_成績記録.年, T_成績記録.組, T_成績記録.番, "
                          "T_成績記録.氏名, T_成績記録.得点, T_成績記録.日付, T_成績記録.時間, T_成績記録.ﾃｰﾌﾞﾙ名")
        + QStringLiteral(" From T_成績記録")
        + QStringLiteral(" Where (((T_成績記録.ProNo) Like ") + QString::number(proNo) + QStringLiteral("))")
        + QStringLiteral(" ORDER BY T_成績記録.得点 DESC;");
}

QString clearingSql(std::int16_t proNo)
{
    return QStringLiteral("DELETE DISTINCTROW T_成績記録.*, T_成績記録.ProNo From T_成績記録 WHERE (((T_成績記録.ProNo)=")
        + QString::number(proNo) + QStringLiteral("));");
}

namespace {

bool asciiDigits(const QString& s)
{
    // Without this test the loop would accept an empty text, having no character to refuse.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

}  // namespace

NumberCondition numberCondition(const QString& typed)
{
    // Tested before the digits, because asciiDigits refuses an empty text and the box would then
    // match nothing instead of any value.
    if (typed.isEmpty())
        return {ConditionKind::AnyValue, 0};
    if (!asciiDigits(typed))
        return {ConditionKind::Nothing, 0};
    QString digits = typed;
    // Leading zeros go before the length is checked, so only digits that count are counted. One
    // digit stays: "007" becomes 7, "000" becomes 0.
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    // No field holds a number of more than 18 digits: such a number matches nothing.
    if (digits.size() > 18)
        return {ConditionKind::Nothing, 0};
    // At most 18 digits are left, which always fit in 64 bits.
    return {ConditionKind::Equals, digits.toLongLong()};
}

DayCondition dayCondition(const QString& typed)
{
    if (typed.isEmpty())
        return {ConditionKind::AnyValue, {}};
    static const QRegularExpression form(QStringLiteral("^([0-9]{2}|[0-9]{4})/([0-9]{1,2})/([0-9]{1,2})$"));
    const auto m = form.match(typed);
    if (!m.hasMatch())
        return {ConditionKind::Nothing, {}};
    int year = m.captured(1).toInt();
    if (m.captured(1).size() == 2)
        year += year < 30 ? 2000 : 1900;   // 00-29: 2000-2029, 30-99: 1930-1999
    // The pattern checks only the shape; the calendar check is here. "97/2/29" becomes 29 February
    // 1997, which does not exist, and so matches nothing.
    const QDate day(year, m.captured(2).toInt(), m.captured(3).toInt());
    if (!day.isValid())
        return {ConditionKind::Nothing, {}};
    return {ConditionKind::Equals, day};
}

QString dateLiteral(const QDate& day)
{
    // Always four digits of year: the engine reads a shorter year (#1/1/1#) as
    // no date at all, so a day of the years 1 to 999 goes in as 0001 to 0999.
    return QStringLiteral("#%1/%2/%3#").arg(day.year(), 4, 10, QLatin1Char('0')).arg(day.month()).arg(day.day());
}

namespace {

QString numberTerm(const QString& field, const NumberCondition& c)
{
    switch (c.kind) {
    case ConditionKind::AnyValue:
        return QStringLiteral("((T_成績記録.%1) Is Not Null)").arg(field);
    case ConditionKind::Equals:
        return QStringLiteral("((T_成績記録.%1)=%2)").arg(field).arg(c.value);
    case ConditionKind::Nothing:
        break;
    }
    // Joined to the other terms by And, this makes the whole WHERE clause false, so one unreadable
    // box empties the print.
    return QStringLiteral("(False)");
}

QString dayTerm(const DayCondition& c)
{
    switch (c.kind) {
    case ConditionKind::AnyValue:
        return QStringLiteral("((T_成績記録.日付) Is Not Null)");
    case ConditionKind::Equals:
        return QStringLiteral("((T_成績記録.日付)=%1)").arg(dateLiteral(c.day));
    case ConditionKind::Nothing:
        break;
    }
    return QStringLiteral("(False)");
}

}  // namespace

QString printQuerySql(std::int16_t proNo, const QString& nen, const QString& kumi, const QString& pday)
{
    // With proNo 2, year "3", an empty class and the day "97/5/14", the terms are 年=3, 組 Is Not
    // Null, 日付=#1997/5/14# and ProNo=2.
    return QStringLiteral("SELECT DISTINCTROW T_成績記録.年, T_成績記録.組, T_成績記録.番, T_成績記録.氏名, "
                          "T_成績記録.得点, T_成績記録.順位, T_成績記録.時間, T_成績記録.日付, "
                          "T_成績記録.ﾃｰﾌﾞﾙ名, T_成績記録.ProNo")
        + QStringLiteral(" FROM T_成績記録 WHERE (") + numberTerm(QStringLiteral("年"), numberCondition(nen))
        + QStringLiteral(" And ") + numberTerm(QStringLiteral("組"), numberCondition(kumi))
        + QStringLiteral(" And ") + dayTerm(dayCondition(pday))
        + QStringLiteral(" And ((T_成績記録.ProNo)=") + QString::number(proNo) + QStringLiteral("))")
        + QStringLiteral(" ORDER BY T_成績記録.年, T_成績記録.組, T_成績記録.番;");
}

}  // namespace records
