#pragma once

// The program's shared module: the state that lives for the whole run and the
// helpers every window uses. Score-file procedures live in records/ScoreFile.h.

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <functional>

class QWidget;

namespace ModCommon {

// ---- Module state -----------------------------------------------------------
inline QString ProblemFileName;
inline QString ProblemDbPath;
inline platform::db::DatabasePtr ProblemDb;
inline QString ScoreFileName;
inline QString ScoreDbPath;
inline platform::db::DatabasePtr ScoreDb;   // may be absent
inline QString HelpFilePath;
inline QString CrLf;

// The unit registry: a factory that opens unit i's window, its menu title, its number.
using FormFactory = std::function<QWidget*()>;
inline std::array<FormFactory, 5> UnitForms;
inline std::array<QString, 5> UnitTitles;
inline std::array<std::int16_t, 5> UnitProNos{};

inline std::int16_t CurrentProNo = 0;
inline std::int32_t UnitStartTime = 0;
inline QString RankingTableName;

inline std::int16_t DrawCount = 0;
inline std::array<std::int16_t, 101> DrawnNumbers{};   // slots 1 to 100 are used

// The open problem database; a run-time error ("オブジェクト変数または With ブロック
// 変数が設定されていません。") when it was never opened.
platform::db::Database& problemDb();

// Shows the menu screen again; set by the shell, called by a drill screen that closes.
inline std::function<void()> ShowMenu;

// ---- Seams: the clock and the random generator --------------------------------
// Time of day in seconds since midnight, with its fraction.
double timeOfDay();
// Today's date (the day a save records).
QDate today();
// A clock that never jumps (for elapsed times): seconds since an arbitrary start.
double monotonicSeconds();
// Reseeds the generator from the time of day.
void randomize();
// The next number of the generator: single precision, uniform in [0, 1).
float rnd();

// Each member starts unset, so a seam may be named alone: setSeams({.rnd = ...}).
struct Seams {
    std::function<double()> timeOfDay{};
    std::function<QDate()> today{};
    std::function<double()> monotonicSeconds{};
    std::function<float()> rnd{};        // replaces the generator; randomize is then a no-op
    std::function<QString()> appPath{};  // the program folder (tests point it at a fixture)
};
// Replaces the seams that are set in s (unset members keep the real ones); returns the old.
Seams setSeams(Seams s);
// Puts every seam back to the real clock, generator and program folder.
void resetSeams();

// ---- Helpers ----------------------------------------------------------------
// The program folder with a trailing "/".
QString GetAppPath();
// Half-up rounding in double precision; a null value stays null.
QVariant RoundHalfUp(const QVariant& value, std::int16_t digits);
double RoundHalfUp(double value, std::int16_t digits);
// Whether a window of that object name is loaded: a top-level window with that
// object name that is shown (minimised counts), or hidden but marked as kept with
// the property "keptLoaded" (a dialog that its buttons only hide). A closed
// window is unloaded, even while its deletion is still pending.
bool IsFormLoaded(const QString& name);
// A question number 1..count not drawn before in the current cycle.
std::int16_t PickUniqueRandom(std::int16_t count, std::int16_t cycle);
// The menu's restart of the draw history.
void RestartDrawHistory();

// Time of day in whole seconds, rounded (as the drill screens record it).
std::int32_t secondsSinceMidnight();

}  // namespace ModCommon
