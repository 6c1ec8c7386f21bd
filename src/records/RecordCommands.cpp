#include "records/RecordCommands.h"

// Placeholders until the score windows are in place.
namespace records {
void showPlayerDialog(QWidget*) {}
void unloadPlayerDialog() {}
void showRankingWindow(QWidget*) {}
void showPrintDialog(QWidget*) {}
void showClearScoresDialog(QWidget*) {}
}  // namespace records

namespace ModCommon {
void SaveScore(QWidget*, std::int16_t, const QString&) {}
bool MakeRankingTable(std::int16_t) { return false; }
void ClearUnitScores(std::int16_t) {}
void CompactScoreFile() {}
}  // namespace ModCommon
