#pragma once

// The score-file procedures beside the entry points of RecordCommands.h: the
// steps the windows share, as functions that raise platform::db::DbError.

#include "records/RecordCommands.h"
#include "records/ScoreRules.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>

namespace platform::db {
class Database;
}

namespace records {

// The open score database; error 91 when there is none.
platform::db::Database& scoreDb();

// Stores the stored player (the first record of T_ﾌﾟﾚｲﾔｰ登録) from the typed texts;
// the engine converts grade, class and number (3421) and refuses an empty name
// (3315). On an error the edit is abandoned. The player stored is also this
// program's registered player.
void storePlayer(platform::db::Database& db, const QString& nen, const QString& kumi,
                 const QString& ban, const QString& name);

// The player this running program registered last, as stored (grade, class and
// number converted); none before its first registration. Saving uses it: the
// stored record is shared by every computer on the file, so another computer's
// registration must not decide under whom this one saves.
struct Player {
    QVariant nen, kumi, ban, name;
};
const std::optional<Player>& registeredPlayer();
void forgetRegisteredPlayer();

// Deletes the stored print query if it is there and stores it again with the
// conditions of the typed texts.
void storePrintQuery(platform::db::Database& db, std::int16_t proNo, const QString& nen,
                     const QString& kumi, const QString& pday);

// Rolls back the open transaction of db, if any; errors are dropped (the error
// that made the caller roll back is the one reported).
void rollbackQuietly(platform::db::Database& db);

// Deletes the current ranking table (ModCommon::RankingTableName) if it still
// exists; an error shows its text.
void dropRankingTable();

// The pause between two ranking attempts; tests and benchmarks may replace it.
using PauseFn = std::function<void(int milliseconds)>;
PauseFn setRankingPause(PauseFn pause);   // nullptr restores the real pause

// The name of the compaction's scratch file in the program folder.
inline const QString CompactScratchName = QStringLiteral("s_bak.mdb");

}  // namespace records
