#pragma once

// The score services the drill screens and the menu call.

#include <QString>
#include <cstdint>

class QWidget;

namespace records {

void showPlayerDialog(QWidget* parent);      // F_Player, modal
void unloadPlayerDialog();                   // drops F_Player and what was typed in it
void showRankingWindow(QWidget* parent);     // Ranking, modal, over the current ranking table
void showPrintDialog(QWidget* parent);       // FrmPrint, modal
void showClearScoresDialog(QWidget* parent); // Clsdata, modal

}  // namespace records

namespace ModCommon {

// Appends one score record of the unit form (its Scor label), unit number and title.
void SaveScore(QWidget* form, std::int16_t proNo, const QString& unitTitle);
// Builds the best-20 ranking table of a unit; true when it is ready.
bool MakeRankingTable(std::int16_t proNo);
// Deletes every score of one unit.
void ClearUnitScores(std::int16_t proNo);
// Compacts the score file (asks first).
void CompactScoreFile();

}  // namespace ModCommon
