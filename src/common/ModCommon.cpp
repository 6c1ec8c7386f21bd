/*
 * Supplies the clock, randomness, program folder, rounding, window lookup and question draws that
 * the windows share. The clock, random and folder helpers first consult one set of replaceable
 * functions and fall back to the real source where none is set, so code built on them follows a
 * replacement too. Question draws depend on shared history: a draw reseeds, restarts the history
 * if the cycle is over, then retries until it finds an unused number.
 */
#include "common/ModCommon.h"

#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTime>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <random>
#include <stdexcept>

namespace ModCommon {
namespace {

Seams& seams()
{
    static Seams s;
    return s;
}

// Until randomize() is called, the fixed seed gives the same sequence in each run.
std::mt19937& generator()
{
    static std::mt19937 gen(12345u);
    return gen;
}

}  // namespace

double timeOfDay()
{
    if (seams().timeOfDay)
        return seams().timeOfDay();
    const QTime now = QTime::currentTime();
    return now.msecsSinceStartOfDay() / 1000.0;
}

QDate today()
{
    if (seams().today)
        return seams().today();
    return QDate::currentDate();
}

double monotonicSeconds()
{
    if (seams().monotonicSeconds)
        return seams().monotonicSeconds();
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

void randomize()
{
    if (seams().rnd)
        return;
    // Seeded from the time of day; a running count keeps two reseeds within the
    // same clock tick from repeating the same numbers.
    static std::uint32_t reseeds = 0;
    const double t = timeOfDay();
    const auto ms = static_cast<std::uint32_t>(std::llround(t * 1000.0));
    generator().seed(ms ^ (++reseeds * 0x9E3779B9u));
}

float rnd()
{
    if (seams().rnd)
        return seams().rnd();
    // 24 random bits make every float of the form k / 2^24 in [0, 1) equally likely.
    return static_cast<float>(generator()() >> 8) * (1.0f / 16777216.0f);
}

// A member left unset in s keeps whatever is installed now, even an earlier replacement. Passing
// the returned set back therefore cannot clear a seam that was unset before; resetSeams() does
// that.
Seams setSeams(Seams s)
{
    Seams old = seams();
    if (s.timeOfDay)
        seams().timeOfDay = std::move(s.timeOfDay);
    if (s.today)
        seams().today = std::move(s.today);
    if (s.monotonicSeconds)
        seams().monotonicSeconds = std::move(s.monotonicSeconds);
    if (s.rnd)
        seams().rnd = std::move(s.rnd);
    if (s.appPath)
        seams().appPath = std::move(s.appPath);
    return old;
}

platform::db::Database& problemDb()
{
    if (!ProblemDb)
        throw std::runtime_error("オブジェクト変数または With ブロック変数が設定されていません。");
    return *ProblemDb;
}

void resetSeams()
{
    seams() = Seams{};
}

QString GetAppPath()
{
    QString dir = seams().appPath ? seams().appPath() : QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// Zero or negative digits round to whole units, tens and so on: 25 with -1 gives floor(2.5 + 0.5)
// * 10 = 30. Halves go towards positive infinity, so -2.5 with 0 gives -2.
double RoundHalfUp(double value, std::int16_t digits)
{
    const double p = std::pow(10.0, std::abs(static_cast<int>(digits)));
    if (digits <= 0)
        return std::floor(value / p + 0.5) * p;
    return std::floor(value * p + 0.5) / p;
}

QVariant RoundHalfUp(const QVariant& value, std::int16_t digits)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        throw std::invalid_argument("型が一致しません。");
    return RoundHalfUp(v, digits);
}

bool IsFormLoaded(const QString& name)
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->objectName() != name)
            continue;
        if (w->isVisible() || w->property("keptLoaded").toBool())
            return true;
    }
    return false;
}

// Setting DrawCount to 1 is what empties the history: a draw writes its slot before scanning and
// never looks past DrawCount, so old values in higher slots have no effect.
void RestartDrawHistory()
{
    DrawCount = 1;
    for (int j = 1; j <= 50; ++j)
        DrawnNumbers[j] = 0;
}

std::int16_t PickUniqueRandom(std::int16_t count, std::int16_t cycle)
{
    randomize();
    if (count <= 0) {
        platform::ui::errorBox(QStringLiteral("出題できる問題がありません。"));
        return 0;
    }
    if (DrawCount < 1)
        RestartDrawHistory();
    // A cycle ends after `cycle` draws; it also ends early when every number of a
    // smaller table has been drawn, or when the history is full, so the draw
    // below always has a number left to find.
    const int limit = std::min<int>({cycle, count, 100});
    // DrawCount is the next slot to fill. With count 3 and cycle 10 the limit is 3, so the fourth
    // call finds DrawCount at 4 and restarts.
    if (limit < DrawCount)
        RestartDrawHistory();
    for (;;) {
        const float r = rnd();
        // Since r stays below 1, the result is 1 to count: count 10 and r 0.37 give floor(4.7) =
        // 4.
        const auto c = static_cast<std::int16_t>(std::floor(static_cast<double>(count) * static_cast<double>(r) + 1.0));
        DrawnNumbers[DrawCount] = c;
        int same = 0;
        for (int j = 1; j <= DrawCount; ++j)
            if (DrawnNumbers[j] == c)
                ++same;
        // The new number matches its own slot, so one match means unused. A repeat leaves
        // DrawCount alone and the next try overwrites the slot.
        if (same == 1) {
            ++DrawCount;
            return c;
        }
    }
}

// Rounding can reach 86400 in the last half second before midnight.
std::int32_t secondsSinceMidnight()
{
    return static_cast<std::int32_t>(std::lround(timeOfDay()));
}

}  // namespace ModCommon
