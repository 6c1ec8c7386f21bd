#pragma once

// A problem database for the unit 14 window tests: a few atomic weights and 10
// reactions. Row 1 is the burning of hydrogen (three substances), row 2 the
// burning of methane (four), row 3 lacks the formula of its third substance, row
// 4 has a coefficient that is no number; rows 5 to 10 repeat row 1. Every message
// box is recorded and answered from a queue (Yes when it is empty), the random
// generator follows a fixed sequence, and the menu's return is counted.

#include "units/UnitSession.h"

#include <QFile>
#include <QList>
#include <QQueue>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace fixture14 {

using unittest::exec;

inline QString makeProblemDb(const QString& folder)
{
    const QString path = folder + QStringLiteral("/mirune1.pro");
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    exec(db, "CREATE TABLE \"T_原子量\" (\"元素記号\" VARCHAR(2) NOT NULL, \"原子量\" DOUBLE NOT NULL);"
             "INSERT INTO \"T_原子量\" VALUES ('H', 1.0), ('C', 12), ('N', 14), ('O', 16), ('Cl', 35.5);"
             "CREATE TABLE \"反応式の量的関係\" (\"問題No\" INTEGER NOT NULL PRIMARY KEY, \"反応名\" VARCHAR(60),"
             " \"係数1\" SMALLINT, \"係数2\" SMALLINT, \"係数3\" SMALLINT, \"係数4\" SMALLINT,"
             " \"分子量1\" DOUBLE, \"分子量2\" DOUBLE, \"分子量3\" DOUBLE, \"分子量4\" DOUBLE,"
             " \"物質1\" VARCHAR(20), \"物質2\" VARCHAR(20), \"物質3\" VARCHAR(20), \"物質4\" VARCHAR(20),"
             " \"Q_type\" SMALLINT NOT NULL);"
             "INSERT INTO \"反応式の量的関係\" VALUES"
             " (1, '水素の燃焼', 2, 1, 2, NULL, 2, 32, 18, NULL, 'H2', 'O2', 'H2O', NULL, 21),"
             " (2, 'メタンの燃焼', 1, 2, 1, 2, 16, 32, 44, 18, 'CH4', 'O2', 'CO2', 'H2O', 22),"
             " (3, '一酸化炭素の燃焼', 2, 1, 2, NULL, 28, 32, 44, NULL, 'CO', 'O2', NULL, NULL, 21),"
             " (4, '水素の燃焼', 'x', 1, 2, NULL, 2, 32, 18, NULL, 'H2', 'O2', 'H2O', NULL, 21);");
    for (int n = 5; n <= 10; ++n) {
        const QByteArray sql = QStringLiteral("INSERT INTO \"反応式の量的関係\" VALUES (%1, '水素の燃焼', 2, 1, 2, NULL, 2, 32,"
                                              " 18, NULL, 'H2', 'O2', 'H2O', NULL, 21);")
                                   .arg(n)
                                   .toUtf8();
        exec(db, sql.constData());
    }
    sqlite3_close(db);
    return path;
}

// The session of one test: database, prompter, random sequence, hooks.
struct Session : unittest::UnitSession {
    Session() : UnitSession(makeProblemDb) {}

    // The draws of one question: row (1 to 10), extent, given substance (1 to
    // `substances`) and given quantity (1 to 4).
    void queueQuestion(int row, float extent, int substance, int substances, int quantity)
    {
        randoms.enqueue((row - 0.5f) / 10.0f);
        randoms.enqueue((extent - 0.1f) / 5.89f);
        randoms.enqueue((substance - 0.5f) / float(substances));
        randoms.enqueue((quantity - 0.5f) / 4.0f);
    }
};

}  // namespace fixture14
