#pragma once

// The rules of the score records as plain functions: learning time, the day text
// of a save, ranks with ties, the statements of ranking, clearing and the print
// query.

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>

namespace records {

inline constexpr std::int32_t SecondsPerDay = 86400;

// The time of day in whole seconds, halves to the even second.
std::int32_t wholeSecondsHalfEven(double timeOfDay);

// Learning minutes between the unit's start and the save (both whole seconds
// since midnight), halves to even. A save earlier in the day than the start is a
// visit that went past midnight: a day is added to the save time.
int learningMinutes(std::int32_t startSeconds, std::int32_t saveSeconds);
// "12分"
QString learningTimeText(int minutes);
// The day of a save as the text "yy/m/d" (97/5/14).
QString saveDateText(const QDate& day);

// Ranks of a unit's scores read highest first: ties share a rank, a rank is one
// plus the number of strictly higher scores. next() gives the rank of the next
// score, or nothing once the rank would be 21 or more (the caller stops there).
class RankCounter {
public:
    std::optional<int> next(std::optional<int> score);

private:
    std::optional<int> previous_ = 999999;
    int ties_ = 0;
    int position_ = 1;
};

inline const QString RankingTablePrefix = QStringLiteral("T_成績ﾗﾝｷﾝｸﾞ");
inline constexpr int RankingNameCount = 10000;
QString rankingTableName(int n);                 // n from 1 to 10000
QString rankingSourceSql(std::int16_t proNo);    // the unit's records, highest score first

inline const QString ClearQueryName = QStringLiteral("YQ成績記録初期化");
QString clearingSql(std::int16_t proNo);

// ---- The print query ----------------------------------------------------------
inline const QString PrintQueryName = QStringLiteral("Q_成績の印刷");

enum class ConditionKind {
    AnyValue,   // the box was empty: every record whose field holds a value
    Equals,     // the box held a whole number or a day
    Nothing,    // the box held anything else: no record matches
};

struct NumberCondition {
    ConditionKind kind = ConditionKind::AnyValue;
    std::int64_t value = 0;
    bool operator==(const NumberCondition&) const = default;
};

struct DayCondition {
    ConditionKind kind = ConditionKind::AnyValue;
    QDate day;
    bool operator==(const DayCondition&) const = default;
};

// A whole number is a text of half-width digits only.
NumberCondition numberCondition(const QString& typed);
// A day: a year of two or four digits, month and day of one or two digits, joined
// by "/"; a two-digit year read by the database's rule.
DayCondition dayCondition(const QString& typed);
// The engine's date literal: #yyyy/m/d#, the year in four digits (#0999/1/1#).
QString dateLiteral(const QDate& day);

// The statement of Q_成績の印刷. Holds only numbers and dates read from the typed
// texts, never the texts themselves.
QString printQuerySql(std::int16_t proNo, const QString& nen, const QString& kumi, const QString& pday);

}  // namespace records
