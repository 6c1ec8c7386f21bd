// A learner's program in a child process, for the load, kill and player-save tests:
//   score_worker save-rank    <score file> <program folder> <id> <count>
//   score_worker save-compact <score file> <program folder> <id> <count>
//   score_worker save         <score file> <program folder> <id> <count>
//   score_worker register     <score file> <program folder> <id> <count> <grade> <class> <number> <name>
//       (registers the player, then saves)
//   score_worker save-print   <score file> <program folder> <id> <count> [<busy ms>]
// Prints "SAVED <title>" once a save is confirmed, "RANKED" / "RANKFAIL" for each
// ranking, "COMPACTED" for each finished compaction and "BOX <text>" for any other
// message box, each line flushed at once.
//
// With two more arguments, save-compact <...> <save|compact> <steps>, the program
// stops inside its work: once the database engine has run <steps> steps (of 5
// instructions each, on any of its connections) within saves or within
// compactions, it prints "INSIDE save" or "INSIDE compact" and waits there to be
// killed. A save takes some 45 steps, a compaction of 20000 records some 340000.

#include "common/ModCommon.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "records/Ranking.h"
#include "records/RecordCommands.h"
#include "records/ScoreFile.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <sqlite3.h>

#include <QThread>

#include <cstdio>

namespace {

void say(const QString& line)
{
    const QByteArray b = line.toUtf8() + '\n';
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fflush(stdout);
}

// Where the program stops: the kind of work and the engine steps left in it.
struct StopInside {
    QString kind;          // "save" or "compact"; empty: never
    long long steps = 0;
    QString current;       // the work under way
};
StopInside stop;

int onEngineStep(void*)
{
    if (!stop.kind.isEmpty() && stop.current == stop.kind && --stop.steps <= 0) {
        say(QStringLiteral("INSIDE ") + stop.kind);
        for (;;)
            QThread::sleep(1);
    }
    return 0;
}

// Every connection the program opens (the score file's and those of the
// compaction's copies) counts its engine steps.
int watchSteps(sqlite3* db, const char**, const void*)
{
    sqlite3_progress_handler(db, 5, onEngineStep, nullptr);
    return SQLITE_OK;
}

template <typename Work>
void inside(const QString& kind, Work work)
{
    stop.current = kind;
    work();
    stop.current.clear();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6)
        return 2;
    const QString mode = args[1];
    const QString folder = args[3];
    const QString id = args[4];
    const int count = args[5].toInt();
    if (mode == QLatin1String("save-compact") && args.size() >= 8) {
        stop.kind = args[6];
        stop.steps = args[7].toLongLong();
    }

    ModCommon::Seams seams;
    seams.appPath = [folder] { return folder; };
    ModCommon::setSeams(seams);
    ModCommon::CrLf = QStringLiteral("\r\n");
    ModCommon::ScoreDbPath = args[2];
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watchSteps));
    ModCommon::ScoreDb = platform::db::Database::open(args[2]);
    if (mode == QLatin1String("save-print") && args.size() > 6)
        ModCommon::ScoreDb->setBusyTimeout(args[6].toInt());
    ModCommon::UnitStartTime = ModCommon::secondsSinceMidnight();

    QString last;
    platform::ui::setPrompter([&last](const platform::ui::MessageRequest& r) {
        last = r.text;
        if (r.style == platform::ui::MsgStyle::YesNoQuestion)
            return platform::ui::MsgAnswer::Yes;
        if (r.text != QStringLiteral("成績の保存が完了しました。") && r.text != QStringLiteral("最適化が完了しました。")
            && !r.text.startsWith(QStringLiteral("成績データファイルを最適化します。")))
            say(QStringLiteral("BOX ") + QString(r.text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        return platform::ui::MsgAnswer::Ok;
    });

    if (mode == QLatin1String("register")) {
        if (args.size() < 10)
            return 2;
        try {
            records::storePlayer(records::scoreDb(), args[6], args[7], args[8], args[9]);
        } catch (const std::exception& e) {
            say(QStringLiteral("BOX ") + QString::fromUtf8(e.what()));
            return 1;
        }
        say(QStringLiteral("REGISTERED"));
    }

    QWidget form;
    auto* scor = new QLabel(&form);
    scor->setObjectName(QStringLiteral("Scor"));

    for (int i = 0; i < count; ++i) {
        const QString title = QStringLiteral("w%1-%2").arg(id).arg(i);
        scor->setText(QString::number((id.toInt() * 1000 + i) % 30000));
        last.clear();
        inside(QStringLiteral("save"), [&] { ModCommon::SaveScore(&form, 11, title); });
        if (last == QStringLiteral("成績の保存が完了しました。"))
            say(QStringLiteral("SAVED ") + title);
        if (mode == QLatin1String("save-rank")) {
            if (ModCommon::MakeRankingTable(11)) {
                records::Ranking window;
                window.show();
                window.close();
                say(QStringLiteral("RANKED"));
            } else {
                say(QStringLiteral("RANKFAIL"));
            }
        } else if (mode == QLatin1String("save-print")) {
            // As the print dialog stores its query: a failure shows its text.
            try {
                records::storePrintQuery(*ModCommon::ScoreDb, 11, QString(), QString(), QString());
            } catch (const platform::db::DbError& e) {
                say(QStringLiteral("BOX ") + e.text());
            }
        } else if (mode == QLatin1String("save-compact") && i % 3 == 2) {
            last.clear();
            inside(QStringLiteral("compact"), [] { ModCommon::CompactScoreFile(); });
            if (last == QStringLiteral("最適化が完了しました。"))
                say(QStringLiteral("COMPACTED"));
        }
    }
    ModCommon::ScoreDb->close();
    return 0;
}
