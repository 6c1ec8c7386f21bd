#pragma once

// A problem database for the unit 12 window tests: the unit 11 fixture's tables
// and a question table "物質量の計算Ⅱ" of 25 rows. Rows 1 to 9 are the questions
// the tests draw by number (listed below); rows 10 to 25 are plain one-box
// questions. The table declares no NOT NULL, so a row can break the rules of the
// question source.

#include "units/PictureStoreFixture.h"
#include "units/amount/AmountFixture.h"

#include <QStringList>
#include <QVariant>

namespace fixture12 {

struct Row {
    QVariant type1;
    QVariant type2;
    QStringList lines;          // QText0 ..; an empty string is Null
    QList<QVariant> answers;    // Ans0 ..; an invalid QVariant is Null
};

// The questions the tests name.
enum : int {
    ThreeBoxesPicture2 = 1,   // lines 0..6 with line 5 Null; answers 44, 0.25, 3 and a stored Ans3
    ElevenBoxesPicture4 = 2,  // eleven boxes, picture 4
    TwoBoxesNoPicture = 3,    // two boxes, no picture
    OneBoxCell5 = 4,          // one box, cell 5 (blank in the program's store)
    WordList = 5,             // four boxes answered with word-list codes
    NullType2 = 6,
    TooManyBoxes = 7,         // Type2 12, picture cell 3
    PictureOutside = 8,       // Type1 7
    NegativePicture = 9,      // Type1 -1
    RowCount = 25,
};

inline QList<Row> rows()
{
    QList<Row> r;
    r.append({2, 3,
              {"問題一の一行目", "二行目", "三行目", "四行目", "五行目", "", "七行目（六の次）"},
              {44, 0.25, 3, 7}});
    r.append({4, 11, {"十一個の箱"}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}});
    r.append({0, 2, {"二個の箱", "二行目の二"}, {58.5, 106}});
    r.append({5, 1, {"空白の絵"}, {12}});
    r.append({0, 4, {"語群　1.融解　2.凝固　3.沸騰", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                     "最後の行"},
              {1, 3, 6, 7}});
    r.append({0, QVariant(), {"箱の数が空"}, {1}});
    r.append({3, 12, {"十二個の箱"}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}});
    r.append({7, 2, {"範囲外の絵"}, {1, 2}});
    r.append({-1, 2, {"負の絵"}, {1, 2}});
    while (r.size() < RowCount)
        r.append({0, 1, {QStringLiteral("問題%1").arg(r.size() + 1)}, {r.size() + 1}});
    return r;
}

inline QString sqlValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        return s.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    return v.toString();
}

inline void addQuestionTable(const QString& path, const QList<Row>& rows)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    QString create = QStringLiteral("CREATE TABLE \"物質量の計算Ⅱ\" (\"問題No\" INTEGER PRIMARY KEY, \"Type1\" SMALLINT, \"Type2\" SMALLINT");
    for (int i = 0; i < 16; ++i)
        create += QStringLiteral(", \"QText%1\" VARCHAR(100)").arg(i);
    for (int i = 0; i < 11; ++i)
        create += QStringLiteral(", \"Ans%1\" DOUBLE").arg(i);
    create += QStringLiteral(");");
    fixture::exec(db, create.toUtf8().constData());
    for (int n = 0; n < rows.size(); ++n) {
        const Row& row = rows[n];
        QStringList values = {QString::number(n + 1), sqlValue(row.type1), sqlValue(row.type2)};
        for (int i = 0; i < 16; ++i)
            values << sqlValue(i < row.lines.size() ? QVariant(row.lines[i]) : QVariant());
        for (int i = 0; i < 11; ++i)
            values << sqlValue(i < row.answers.size() ? row.answers[i] : QVariant());
        const QString sql = QStringLiteral("INSERT INTO \"物質量の計算Ⅱ\" VALUES (") + values.join(QStringLiteral(", "))
                            + QStringLiteral(");");
        fixture::exec(db, sql.toUtf8().constData());
    }
    sqlite3_close(db);
}

// The unit 11 session with the unit 12 question table added, in a program
// folder of the session's own whose picture store has cells of plain colours.
struct Session : fixture::Session {
    Session() : fixture::Session(ProgramFolder::Session)
    {
        unittest::makePictureStore(dir.path());
        ModCommon::ProblemDb.reset();
        addQuestionTable(ModCommon::ProblemDbPath, rows());
        ModCommon::ProblemDb = platform::db::Database::open(ModCommon::ProblemDbPath);
    }

    // The draw that picks question n of the table.
    void queuePick(int n) { randoms.enqueue((n - 0.5f) / static_cast<float>(RowCount)); }
};

}  // namespace fixture12
