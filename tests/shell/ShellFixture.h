/*
 * Builds the surroundings in which the shell windows run under test. The free functions write and
 * read the database files through their own short SQLite connections, so a test sees what is
 * really in the file and not what the program holds in memory. ProgramFolder hooks into the
 * program's global state when it is made and lets go of it when it is destroyed. Make it first in
 * a test, then the database files, then the windows, and keep only one alive at a time, since the
 * hooks are shared by the whole process.
 */
#pragma once

// A program folder for the start-up tests: a temporary folder with a problem
// database (ValTeble as given) and score files where a case wants them, the
// program folder seam pointed at it, every message box recorded and answered,
// and the end of the program counted instead of done.

#include "common/ModCommon.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramEnd.h"

#include <QApplication>
#include <QDir>
#include <QList>
#include <QTemporaryDir>
#include <QVariant>
#include <QWidget>

#include <sqlite3.h>

#include <optional>

namespace fixture {

// The field order is that of the table columns, and the INSERT and SELECT below rely on it. A test
// may give only the first two fields, as in {0, "/old/"}; the names then keep their defaults. A
// QVariant left empty is stored as NULL.
struct ValRow {
    QVariant pathflag;
    QVariant pathname;
    QVariant ValName = QStringLiteral("高校化学");
    QVariant ValSname = QStringLiteral("物質量と化学反応式");
};

inline void bindValue(sqlite3_stmt* st, int i, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, i);
    } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Short) {
        // Only int and short are bound as numbers; any other type goes in as its text.
        sqlite3_bind_int(st, i, v.toInt());
    } else {
        const QByteArray b = v.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because the byte array
        // is gone before the statement runs.
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
}

inline void execSql(const QString& file, const QString& sql, const QList<QVariant>& values = {})
{
    sqlite3* db = nullptr;
    // Opening a file that does not exist creates it, so the first CREATE TABLE also makes the
    // database.
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    sqlite3_stmt* st = nullptr;
    const QByteArray s = sql.toUtf8();
    if (sqlite3_prepare_v2(db, s.constData(), -1, &st, nullptr) != SQLITE_OK)
        qFatal("fixture SQL: %s", sqlite3_errmsg(db));
    // SQL parameters count from 1, the list from 0.
    for (int i = 0; i < values.size(); ++i)
        bindValue(st, i + 1, values.at(i));
    sqlite3_step(st);
    // The statement has to be finalized first, because sqlite3_close refuses a connection that
    // still has one.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// The first record of ValTeble as stored.
inline ValRow readValTeble(const QString& file)
{
    // If the table has no record, this row goes back unchanged, with the default names and no flag
    // or path.
    ValRow row;
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT pathflag, pathname, ValName, ValSname FROM ValTeble LIMIT 1", -1, &st, nullptr);
    // Keeps NULL apart from empty text: NULL comes back as an invalid QVariant. The text is copied
    // here, as SQLite's pointer ends with the statement.
    auto col = [st](int i) -> QVariant {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_NULL: return {};
        case SQLITE_INTEGER: return sqlite3_column_int(st, i);
        default: return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        }
    };
    if (sqlite3_step(st) == SQLITE_ROW)
        row = ValRow{col(0), col(1), col(2), col(3)};
    sqlite3_finalize(st);
    sqlite3_close(db);
    return row;
}

// Without a row ValTeble exists but is empty. Call it once per file, since a second CREATE TABLE
// ends the test through qFatal.
inline void makeProblemDb(const QString& file, const std::optional<ValRow>& row)
{
    execSql(file, QStringLiteral("CREATE TABLE ValTeble (pathflag SMALLINT, pathname VARCHAR(255), "
                                 "ValName VARCHAR(50), ValSname VARCHAR(50))"));
    execSql(file, QStringLiteral("CREATE TABLE \"T_原子量\" (\"元素記号\" VARCHAR(2), \"原子量\" DOUBLE)"));
    if (row)
        execSql(file, QStringLiteral("INSERT INTO ValTeble VALUES (?, ?, ?, ?)"),
                {row->pathflag, row->pathname, row->ValName, row->ValSname});
}

// Takes the folder, with or without a closing separator, and creates it if needed.
inline void makeScoreDb(const QString& folder)
{
    QDir().mkpath(folder);
    execSql(QDir(folder).filePath(QStringLiteral("seiseki.dat")),
            QStringLiteral("CREATE TABLE \"T_ﾌﾟﾚｲﾔｰ登録\" (\"年\" SMALLINT, \"組\" SMALLINT, \"番\" SMALLINT, \"氏名\" VARCHAR(34))"));
}

// One box as the tests compare it.
struct Box {
    QString text;
    platform::ui::MsgStyle style;
    QString title;
    bool operator==(const Box&) const = default;
};

// QCOMPARE finds this function through the namespace of Box and frees the result with delete[],
// which is why it comes from qstrdup.
inline char* toString(const Box& b)
{
    return qstrdup(QStringLiteral("[%1 | %2 | %3]").arg(b.text).arg(int(b.style)).arg(b.title).toUtf8().constData());
}

class ProgramFolder {
public:
    ProgramFolder()
    {
        ModCommon::Seams seams;
        seams.appPath = [p = dir.path()] { return p; };
        ModCommon::setSeams(seams);
        platform::ui::setPrompter([this](const platform::ui::MessageRequest& r) {
            boxes.append(Box{r.text, r.style, r.title});
            // Only yes/no questions use up an answer. When the list is empty the reply is No, so a
            // test has to ask for a change explicitly.
            if (r.style != platform::ui::MsgStyle::YesNoQuestion)
                return platform::ui::MsgAnswer::Ok;
            return answers.isEmpty() ? platform::ui::MsgAnswer::No : answers.takeFirst();
        });
        platform::ui::setEndHook([this] { ++ends; });
        resetModule();
    }
    ~ProgramFolder()
    {
        closeAllWindows();   // while the end of the program is still only counted
        platform::ui::setPrompter(nullptr);
        platform::ui::setEndHook(nullptr);
        ModCommon::resetSeams();
        // The program lets go of its databases here, before the member dir is destroyed and
        // deletes the folder with the files.
        resetModule();
    }

    // The two file names and the draw state are not reset and carry over to the next test.
    static void resetModule()
    {
        ModCommon::ProblemDb.reset();
        ModCommon::ScoreDb.reset();
        ModCommon::ProblemDbPath.clear();
        ModCommon::ScoreDbPath.clear();
        ModCommon::HelpFilePath.clear();
        ModCommon::CrLf.clear();
    }
    static void closeAllWindows()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        // Windows that delete themselves on closing only post that deletion; this carries it out
        // at once instead of waiting for an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Sets the module state as a normal start leaves it (no databases opened).
    void setFileNames() const
    {
        ModCommon::CrLf = QStringLiteral("\r\n");
        ModCommon::ProblemFileName = QStringLiteral("mirune1.pro");
        ModCommon::ScoreFileName = QStringLiteral("seiseki.dat");
        ModCommon::ProblemDbPath = app() + QStringLiteral("mirune1.pro");
    }

    // Ends with a separator, unlike the path given to the appPath seam.
    QString app() const { return dir.path() + QLatin1Char('/'); }
    QString problemFile() const { return app() + QStringLiteral("mirune1.pro"); }

    QTemporaryDir dir;
    QList<Box> boxes;
    QList<platform::ui::MsgAnswer> answers;
    int ends = 0;
};

// A top-level window of that name that is shown.
inline QWidget* shownWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

}  // namespace fixture
