#pragma once

// A problem database for the unit 13 window tests: one question for each of the
// nine layout codes, one with a code outside them (14) and one with code 0. Every
// message box is recorded and answered from a queue (Yes when it is empty), and
// the random generator follows a fixed sequence, so a test picks its question.

#include "units/UnitSession.h"

#include <QFile>
#include <QList>
#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace fixture {

using unittest::exec;

// The questions: number, code, then the coefficients and formulas in box order.
struct FixtureQuestion {
    int no;
    const char* name;
    int code;
    QList<int> coefficients;
    QStringList formulas;
};

inline const QList<FixtureQuestion>& fixtureQuestions()
{
    static const QList<FixtureQuestion> q = {
        {1, "水素の燃焼", 21, {2, 1, 2}, {"H2", "O2", "H2O"}},
        {2, "ヨウ化カリウムの酸化", 33, {2, 1, 1, 1, 1, 2}, {"KI", "H2O2", "H2SO4", "K2SO4", "I2", "H2O"}},
        {3, "メタンの燃焼", 22, {1, 2, 1, 2}, {"CH4", "O2", "CO2", "H2O"}},
        {4, "オゾンの生成", 11, {3, 2}, {"O2", "O3"}},
        {5, "水の電気分解", 12, {2, 2, 1}, {"H2O", "H2", "O2"}},
        {6, "炭酸水素ナトリウムの熱分解", 13, {2, 1, 1, 1}, {"NaHCO3", "Na2CO3", "H2O", "CO2"}},
        {7, "炭酸カルシウムと塩酸", 23, {1, 2, 1, 1, 1}, {"CaCO3", "HCl", "CaCl2", "H2O", "CO2"}},
        {8, "硝酸の生成", 31, {4, 1, 2, 4}, {"NO2", "O2", "H2O", "HNO3"}},
        {9, "アルミニウムと水酸化ナトリウム", 32, {2, 2, 6, 2, 3}, {"Al", "NaOH", "H2O", "Na[Al(OH)4]", "H2"}},
        {10, "範囲外の型", 14, {5, 6, 7, 8, 9}, {"A", "B", "C", "D", "E"}},
        {11, "型が０", 0, {5, 6}, {"X", "Y"}},
    };
    return q;
}

inline QString makeProblemDb(const QString& folder)
{
    const QString path = folder + QStringLiteral("/mirune1.pro");
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    exec(db, "CREATE TABLE \"反応式の係数\" (\"問題No\" INTEGER NOT NULL PRIMARY KEY, \"反応名\" VARCHAR(60),"
             " \"Type1\" SMALLINT, \"Ans0\" SMALLINT, \"Ans1\" SMALLINT, \"Ans2\" SMALLINT, \"Ans3\" SMALLINT,"
             " \"Ans4\" SMALLINT, \"Ans5\" SMALLINT, \"物質0\" VARCHAR(20), \"物質1\" VARCHAR(20),"
             " \"物質2\" VARCHAR(20), \"物質3\" VARCHAR(20), \"物質4\" VARCHAR(20), \"物質5\" VARCHAR(20));");
    for (const FixtureQuestion& q : fixtureQuestions()) {
        QStringList values = {QString::number(q.no), QStringLiteral("'%1'").arg(QString::fromUtf8(q.name)),
                              QString::number(q.code)};
        for (int i = 0; i < 6; ++i)
            values << (i < q.coefficients.size() ? QString::number(q.coefficients[i]) : QStringLiteral("NULL"));
        for (int i = 0; i < 6; ++i)
            values << (i < q.formulas.size() ? QStringLiteral("'%1'").arg(q.formulas[i]) : QStringLiteral("NULL"));
        const QByteArray sql =
            QStringLiteral("INSERT INTO \"反応式の係数\" VALUES (%1);").arg(values.join(QStringLiteral(", "))).toUtf8();
        exec(db, sql.constData());
    }
    sqlite3_close(db);
    return path;
}

// Runs a statement on the session's database file.
inline void execOn(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    exec(db, sql.toUtf8().constData());
    sqlite3_close(db);
}

// The session of one test: database, prompter, random sequence, hooks.
struct Session : unittest::UnitSession {
    Session() : UnitSession(makeProblemDb) {}

    // The draw that picks question n of the table (each number once per cycle).
    void pick(int n)
    {
        const int count = static_cast<int>(fixtureQuestions().size());
        randoms.enqueue((static_cast<float>(n) - 0.5f) / static_cast<float>(count));
    }
};

}  // namespace fixture
