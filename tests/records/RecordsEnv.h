/*
 * Points the program's global state in ModCommon at a temporary folder for as long as one object
 * lives. The constructor creates the file first, then sets the paths and opens the database; tests
 * work through ModCommon and afterwards look at the recorded boxes or the tables. The state and
 * the prompter are global, so only one such object may exist at a time.
 */
#pragma once

// A program folder with a fresh score file, opened as the program opens it, and
// a prompter that records every message box and answers it.

#include "common/ModCommon.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "records/ScoreFile.h"
#include "records/ScoreFixture.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <memory>

struct Box {
    QString text;
    platform::ui::MsgStyle style;
    QString title;
};

class RecordsEnv {
public:
    RecordsEnv()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        // The trailing slash is needed because file names are simply appended to the folder.
        folder = dir_->path() + QStringLiteral("/");
        scorePath = folder + QStringLiteral("seiseki.dat");
        fixture::createScoreFile(scorePath);
        QFile::copy(QStringLiteral(MIRUNE_SOURCE_DIR "/data/report/report.rpt"), folder + QStringLiteral("report.rpt"));
        ModCommon::Seams s;
        const QString f = folder;
        // The lambda holds its own copy of the path, so it does not depend on this object.
        s.appPath = [f] { return f; };
        ModCommon::setSeams(s);
        ModCommon::CrLf = QStringLiteral("\r\n");
        ModCommon::ScoreDbPath = scorePath;
        ModCommon::ScoreDb = platform::db::Database::open(scorePath);
        ModCommon::UnitTitles = {QStringLiteral("物質量の計算Ⅰ"), QStringLiteral("物質量の計算Ⅱ"),
                                 QStringLiteral("化学反応式の練習"), QStringLiteral("化学反応式と量的関係Ⅰ"),
                                 QStringLiteral("化学反応式と量的関係Ⅱ")};
        // Runs parallel to the titles above: the first title belongs to 11, the fifth to 15. Both
        // lists must change together.
        ModCommon::UnitProNos = {11, 12, 13, 14, 15};
        ModCommon::CurrentProNo = 11;
        // Captures this, so the object must stay where it is and the destructor has to remove the
        // prompter.
        platform::ui::setPrompter([this](const platform::ui::MessageRequest& r) {
            boxes.append({r.text, r.style, r.title});
            // answerYes is read when the box appears, so a test may change it between two
            // questions.
            if (r.style == platform::ui::MsgStyle::YesNoQuestion)
                return answerYes ? platform::ui::MsgAnswer::Yes : platform::ui::MsgAnswer::No;
            return platform::ui::MsgAnswer::Ok;
        });
    }
    ~RecordsEnv()
    {
        platform::ui::setPrompter(nullptr);
        // The connection is closed here, before the members go and the temporary folder is deleted
        // with them.
        if (ModCommon::ScoreDb)
            ModCommon::ScoreDb->close();
        ModCommon::ScoreDb.reset();
        ModCommon::resetSeams();
        records::forgetRegisteredPlayer();
    }
    void reopen()
    {
        if (ModCommon::ScoreDb)
            ModCommon::ScoreDb->close();
        ModCommon::ScoreDb = platform::db::Database::open(scorePath);
    }
    QStringList texts() const
    {
        QStringList t;
        for (const Box& b : boxes)
            t << b.text;
        return t;
    }
    QStringList rankingTables() const
    {
        QStringList out;
        // Reads the table names from the file over a separate connection, not through ModCommon.
        for (const QString& n : fixture::tableNames(scorePath))
            if (n.startsWith(QStringLiteral("T_成績ﾗﾝｷﾝｸﾞ")))
                out << n;
        return out;
    }

    QString folder;
    QString scorePath;
    QList<Box> boxes;
    bool answerYes = true;

private:
    std::unique_ptr<QTemporaryDir> dir_;
};
