#pragma once

// The session of one drill-screen test: a problem database in a temporary folder,
// every message box recorded and answered from a queue (Yes when it is empty),
// the random generator following a queue (0 when it is empty), and the end of the
// program and the menu counted instead of happening.

#include "common/ModCommon.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramEnd.h"

#include <QApplication>
#include <QList>
#include <QQueue>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <sqlite3.h>

#include <functional>

namespace unittest {

inline void exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK)
        qFatal("fixture SQL: %s", err);
}

struct UnitSession {
    enum class ProgramFolder { Build, Session };

    QTemporaryDir dir;
    QList<platform::ui::MessageRequest> boxes;
    QQueue<platform::ui::MsgAnswer> answers;
    QQueue<float> randoms;
    int menuShown = 0;
    int ends = 0;

    // makeDb writes the problem database into the session's folder and returns its
    // path. The windows find their pictures in the build's program folder, or in
    // the session's folder where the test puts pictures of its own.
    explicit UnitSession(const std::function<QString(const QString& folder)>& makeDb,
                         ProgramFolder programFolder = ProgramFolder::Build)
    {
        const QString path = makeDb(dir.path());
        ModCommon::ProblemDbPath = path;
        ModCommon::ProblemDb = platform::db::Database::open(path);
        ModCommon::CrLf = QStringLiteral("\r\n");
        ModCommon::RestartDrawHistory();
        ModCommon::Seams s;
        s.rnd = [this] { return randoms.isEmpty() ? 0.0f : randoms.dequeue(); };
        const QString folder = programFolder == ProgramFolder::Session ? dir.path() + QLatin1Char('/')
                                                                       : QStringLiteral(MIRUNE_PROGRAM_DIR);
        s.appPath = [folder] { return folder; };
        ModCommon::setSeams(s);
        platform::ui::setPrompter([this](const platform::ui::MessageRequest& r) {
            boxes.append(r);
            if (r.style != platform::ui::MsgStyle::YesNoQuestion)
                return platform::ui::MsgAnswer::Ok;
            return answers.isEmpty() ? platform::ui::MsgAnswer::Yes : answers.dequeue();
        });
        platform::ui::setEndHook([this] { ++ends; });
        ModCommon::ShowMenu = [this] { ++menuShown; };
    }

    ~UnitSession()
    {
        platform::ui::setPrompter(nullptr);
        platform::ui::setEndHook(nullptr);
        ModCommon::ShowMenu = nullptr;
        ModCommon::resetSeams();
        ModCommon::ProblemDb.reset();
    }

    UnitSession(const UnitSession&) = delete;
    UnitSession& operator=(const UnitSession&) = delete;
};

// Shows a unit window and makes it the active window, as the menu leaves it.
template <class Form>
Form* showActive(Form* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    return w;
}

}  // namespace unittest
