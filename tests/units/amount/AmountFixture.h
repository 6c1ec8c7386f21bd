#pragma once

// A problem database for the unit 11 window tests: a few atomic weights and 20
// substances, the first being sodium chloride (58.5). Every message box is
// recorded and answered from a queue (Yes when it is empty), the random generator
// follows a fixed sequence, and the end of the program and the menu are counted.

#include "units/UnitSession.h"

#include <QFile>

namespace fixture {

using unittest::exec;

inline QString makeProblemDb(const QString& folder)
{
    const QString path = folder + QStringLiteral("/mirune1.pro");
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    exec(db, "CREATE TABLE \"T_原子量\" (\"元素記号\" VARCHAR(2) NOT NULL, \"原子量\" DOUBLE NOT NULL);"
             "INSERT INTO \"T_原子量\" VALUES ('H', 1.0), ('C', 12), ('O', 16), ('Na', 23), ('Cl', 35.5);"
             "CREATE TABLE \"物質量の計算\" (\"問題No\" INTEGER NOT NULL PRIMARY KEY, \"物質名\" VARCHAR(20) NOT NULL,"
             " \"化学式\" VARCHAR(20), \"化学式量\" DOUBLE NOT NULL);"
             "INSERT INTO \"物質量の計算\" VALUES (1, '塩化ナトリウム', 'NaCl', 58.5);");
    for (int n = 2; n <= 20; ++n) {
        const QByteArray sql =
            QStringLiteral("INSERT INTO \"物質量の計算\" VALUES (%1, '水', 'H2O', 18);").arg(n).toUtf8();
        exec(db, sql.constData());
    }
    sqlite3_close(db);
    return path;
}

// The session of one test: database, prompter, random sequence, hooks.
struct Session : unittest::UnitSession {
    explicit Session(ProgramFolder programFolder = ProgramFolder::Build) : UnitSession(makeProblemDb, programFolder) {}

    // The draws of one question: the question number, the amount, the given quantity.
    void queueQuestion(float pick, float amountR, float givenR)
    {
        randoms.enqueue(pick);
        randoms.enqueue(amountR);
        randoms.enqueue(givenR);
    }
};

}  // namespace fixture
