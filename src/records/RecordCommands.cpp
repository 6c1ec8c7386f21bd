/*
 * Shows the ranking window modally; closing it drops the ranking table.
 */
#include "records/RecordCommands.h"

#include "records/Ranking.h"

namespace records {

void showRankingWindow(QWidget* parent)
{
    Ranking window(parent);
    window.exec();
}

}  // namespace records
