#pragma once

// A problem database and program folder for the unit 15 window tests. The table
// "反応式の量的関係Ⅱ" holds 25 questions, the first few shaped for the tests
// (see the Q* numbers below), and the program folder a picture store of six cells
// of plain colours, so that the cell shown can be told by its colour. Every
// message box is recorded and answered from a queue (Yes when it is empty); the
// question drawn is chosen with ask().

#include "units/PictureStoreFixture.h"
#include "units/UnitSession.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QList>
#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace u15 {

// The questions of the fixture table.
enum Question {
    QGuide = 1,        // rows 2 and 5 guide lines, row 3 Null, 3 boxes, cells 3..10 loaded too
    QNoGuide = 2,      // no guide line, 2 boxes, picture cell 3
    QLongGuide = 3,    // one guide line of 50 characters after the "!", 1 box
    QEleven = 4,       // 11 boxes, picture cell 1
    QNoBox = 5,        // Type2 0
    QTooMany = 6,      // Type2 12
    QBadCell = 7,      // Type1 7, 2 boxes
    QNullType = 8,     // Type2 Null
    QCount = 25,
};

using unittest::CellColours;
using unittest::makePictureStore;

inline const QString LongGuideText = QStringLiteral("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをんアイウエ");

inline void exec(sqlite3* db, const QString& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK)
        qFatal("fixture SQL: %s", err);
}

inline QString quote(const QString& s)
{
    return s.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

struct Row {
    int no = 0;
    QString type1 = QStringLiteral("0");      // SQL literal
    QString type2 = QStringLiteral("1");
    QStringList texts;                         // rows 0.. (a null QString is a Null line)
    QStringList answers;                       // SQL literals, boxes 0..; missing ones Null
};

inline QList<Row> fixtureRows()
{
    QList<Row> rows;
    rows << Row{QGuide, "0", "3",
                {QStringLiteral("【問題】"), QStringLiteral("水素と酸素から水ができる。"), QStringLiteral("!2H2 + O2 → 2H2O"), QString(),
                 QStringLiteral("水素 4 mol から水は何 mol？"), QStringLiteral("!係数の比 = 物質量の比")},
                {"4", "2", "36", "9", "9", "9", "9", "9", "9", "9", "9"}};
    rows << Row{QNoGuide, "3", "2", {QStringLiteral("問題２"), QStringLiteral("ガイドのない問題")}, {"0.5", "1.2"}};
    rows << Row{QLongGuide, "0", "1", {QStringLiteral("問題３"), QStringLiteral("!") + LongGuideText}, {"7"}};
    {
        Row r{QEleven, "1", "11", {QStringLiteral("問題４")}, {}};
        for (int i = 1; i <= 11; ++i)
            r.answers << QString::number(i);
        rows << r;
    }
    rows << Row{QNoBox, "0", "0", {QStringLiteral("問題５")}, {}};
    rows << Row{QTooMany, "2", "12", {QStringLiteral("問題６")}, {"1"}};
    rows << Row{QBadCell, "7", "2", {QStringLiteral("問題７")}, {"1", "2"}};
    rows << Row{QNullType, "0", "NULL", {QStringLiteral("問題８")}, {"1"}};
    for (int n = QNullType + 1; n <= QCount; ++n)
        rows << Row{n, "0", "1", {QStringLiteral("問題%1").arg(n)}, {"1"}};
    return rows;
}

// The fixture table; without the field "Ans10" when missingAnswerField is set.
inline QString makeProblemDb(const QString& folder, bool missingAnswerField)
{
    const QString path = folder + QStringLiteral("/mirune1.pro");
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    QString create = QStringLiteral("CREATE TABLE \"反応式の量的関係Ⅱ\" (\"問題No\" INTEGER NOT NULL PRIMARY KEY, "
                                    "\"Type1\" SMALLINT, \"Type2\" SMALLINT");
    for (int i = 0; i < 16; ++i)
        create += QStringLiteral(", \"QText%1\" VARCHAR(100)").arg(i);
    const int answerFields = missingAnswerField ? 10 : 11;
    for (int i = 0; i < answerFields; ++i)
        create += QStringLiteral(", \"Ans%1\" DOUBLE").arg(i);
    exec(db, create + QStringLiteral(");"));
    for (const Row& r : fixtureRows()) {
        QStringList values = {QString::number(r.no), r.type1, r.type2};
        for (int i = 0; i < 16; ++i)
            values << (i < r.texts.size() ? quote(r.texts[i]) : QStringLiteral("NULL"));
        for (int i = 0; i < answerFields; ++i)
            values << (i < r.answers.size() ? r.answers[i] : QStringLiteral("NULL"));
        exec(db, QStringLiteral("INSERT INTO \"反応式の量的関係Ⅱ\" VALUES (%1);").arg(values.join(QStringLiteral(", "))));
    }
    sqlite3_close(db);
    return path;
}

// The session of one test: database and picture store in the session's folder,
// prompter, random draws, hooks.
struct Session : unittest::UnitSession {
    explicit Session(bool missingAnswerField = false)
        : UnitSession(
              [missingAnswerField](const QString& folder) {
                  makePictureStore(folder);
                  return makeProblemDb(folder, missingAnswerField);
              },
              ProgramFolder::Session)
    {
    }

    // The next question drawn is number n (the draw history starts afresh).
    void ask(int n)
    {
        ModCommon::RestartDrawHistory();
        randoms.enqueue((static_cast<float>(n) - 0.5f) / static_cast<float>(QCount));
    }
};

}  // namespace u15
