// Bad input to the player and print dialogs: the message of the dialog or an
// empty list, never a crash, and the scores untouched.

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportEngine.h"
#include "records/FPlayer.h"
#include "records/FrmPrint.h"
#include "records/RecordsEnv.h"
#include "records/ScoreFile.h"

#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QtTest>

namespace pe = platform::report;

namespace {

// Ten inputs that no number box accepts: letters, nothing, a very long text, quotes, SQL
// fragments, an impossible date and a line break.
QStringList badTexts()
{
    return {QStringLiteral("A"),
            QString(),
            QString(100000, QChar(0x3042)),
            QStringLiteral("'"),
            QStringLiteral("\"\""),
            QStringLiteral("O'Brien \"x\""),
            QStringLiteral("1 OR 1=1"),
            QStringLiteral("'; DROP TABLE T_成績記録; --"),
            QStringLiteral("97/13/40"),
            QStringLiteral("1\r\n2")};
}

void addRows()
{
    QTest::addColumn<QString>("text");
    const QStringList texts = badTexts();
    // Labels are matched to badTexts by index, and the loop runs to texts.size(), so a text added
    // there needs a label at the same place here or the loop reads past this array.
    const char* names[] = {"A", "empty", "100000 characters", "quote", "double quotes", "mixed quotes",
                           "1 OR 1=1", "drop table", "97/13/40", "line break"};
    for (int i = 0; i < texts.size(); ++i)
        QTest::newRow(names[i]) << texts[i];
}

// The tables of the file but the engine's own (MSys...).
QString userTables(const QString& path)
{
    QStringList out;
    for (const QString& t : fixture::tableNames(path))
        if (!t.startsWith(QStringLiteral("MSys")))
            out << t;
    return out.join(QLatin1Char(','));
}

// What a test compares before and after its bad input. It is read through the fixture's bare
// SQLite statements, so an error in the database layer cannot hide a change.
struct Snapshot {
    QString scores, tables, queries;
    explicit Snapshot(const QString& path)
        : scores(fixture::digest(path, QStringLiteral("T_成績記録"))),
          tables(userTables(path)),
          queries(fixture::queryNames(path).join(QLatin1Char(',')))
    {
    }
};

// Writes numbers 1 to 5 of grade 1, class 1, with scores 10 to 14. Unit, name and day keep the
// defaults of fixture::Score, so all five belong to unit 11, the unit printBoxes prints.
void fill(const RecordsEnv& env)
{
    QVector<fixture::Score> rows;
    for (int i = 0; i < 5; ++i) {
        fixture::Score s;
        s.ban = i + 1;
        s.score = 10 + i;
        rows.append(s);
    }
    fixture::insertScores(env.scorePath, rows);
}

}  // namespace

class TestBadInput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void playerNumberBoxes_data() { addRows(); }
    void playerNumberBoxes();
    void playerName_data() { addRows(); }
    void playerName();
    void printBoxes_data() { addRows(); }
    void printBoxes();
};

void TestBadInput::playerNumberBoxes()
{
    QFETCH(QString, text);
    RecordsEnv env;
    fill(env);
    const Snapshot before(env.scorePath);
    const QStringList player = fixture::column(env.scorePath, QStringLiteral("SELECT * FROM \"T_ﾌﾟﾚｲﾔｰ登録\""));
    // One box at a time gets the bad text while the other two hold 1 and the name is valid, so the
    // message can only come from the box under test.
    for (int box = 0; box < 3; ++box) {
        records::F_Player d;
        QLineEdit* boxes[] = {d.Text1, d.Text2, d.Text3};
        for (QLineEdit* b : boxes)
            b->setText(QStringLiteral("1"));
        d.Text4->setText(QStringLiteral("名前"));
        boxes[box]->setText(text);
        env.boxes.clear();
        d.Cmd2_Click();
        QCOMPARE(env.texts(), QStringList{QStringLiteral("年･組･番は半角の数値を入力して下さい！")});
    }
    QCOMPARE(fixture::column(env.scorePath, QStringLiteral("SELECT * FROM \"T_ﾌﾟﾚｲﾔｰ登録\"")), player);
    const Snapshot after(env.scorePath);
    QCOMPARE(after.scores, before.scores);
    QCOMPARE(after.tables, before.tables);
}

void TestBadInput::playerName()
{
    // A name is any text but an empty one; it is stored as typed, never read as SQL.
    QFETCH(QString, text);
    RecordsEnv env;
    fill(env);
    const Snapshot before(env.scorePath);
    records::F_Player d;
    d.Text1->setText(QStringLiteral("2"));
    d.Text2->setText(QStringLiteral("3"));
    d.Text3->setText(QStringLiteral("4"));
    d.Text4->setText(text);
    // QLineEdit stops at 32767 characters unless told otherwise, so the row of 100000 characters
    // would be cut here if the dialog kept that default.
    QCOMPARE(d.Text4->text(), text);   // no box limits its length
    d.Cmd2_Click();
    QCOMPARE(env.boxes.size(), 1);
    const QStringList stored = fixture::column(env.scorePath, QStringLiteral("SELECT \"氏名\" FROM \"T_ﾌﾟﾚｲﾔｰ登録\""));
    // Three outcomes: the empty text is refused by the dialog, the 100000 characters by the field
    // size, and the other eight, the longest of them 24 characters, replace the guest's record.
    if (text.isEmpty()) {
        QCOMPARE(env.boxes[0].text, QStringLiteral("氏名を入力して下さい！"));
        QCOMPARE(stored, QStringList{QStringLiteral("ゲスト")});
    } else if (text.size() > 34) {
        // Longer than the field: the engine's field-size message, nothing stored.
        QCOMPARE(env.boxes[0].text, QStringLiteral("フィールド '氏名' のサイズが小さすぎるため、データを格納できません。"));
        QCOMPARE(env.boxes[0].style, platform::ui::MsgStyle::OkPlain);
        QCOMPARE(env.boxes[0].title, platform::ui::ProgramTitle);
        QCOMPARE(stored, QStringList{QStringLiteral("ゲスト")});
        QVERIFY(!records::registeredPlayer());
    } else {
        QCOMPARE(env.boxes[0].text, QStringLiteral("プレイヤーの登録完了！"));
        QCOMPARE(stored, QStringList{text});
    }
    const Snapshot after(env.scorePath);
    QCOMPARE(after.scores, before.scores);
    QCOMPARE(after.tables, before.tables);
}

void TestBadInput::printBoxes()
{
    QFETCH(QString, text);
    RecordsEnv env;
    fill(env);
    const Snapshot before(env.scorePath);
    QList<int> listed;
    pe::EngineSeams s;
    // Stands in for the preview window: notes how many records the report holds and lays it out,
    // so a report without records goes through the layout too.
    s.preview = [&listed](QPrintPreviewDialog&, const pe::ReportDocument& doc) {
        listed << doc.recordCount();
        (void)doc.layout();
    };
    pe::setEngineSeams(s);
    {
        records::FrmPrint d;
        QLineEdit* boxes[] = {d.gakunen, d.class_, d.pracday};
        // Each box prints twice, once through the button and once with the text handed to
        // Print_DQ2 directly, which gives the six reports counted below.
        for (int box = 0; box < 3; ++box) {
            // Typed into the dialog (cut to the box's length) and passed whole.
            for (QLineEdit* b : boxes)
                b->clear();
            boxes[box]->setText(text);
            d.Cmd1_Click();
            const QString whole[3] = {box == 0 ? text : QString(), box == 1 ? text : QString(), box == 2 ? text : QString()};
            d.Print_DQ2(11, whole[0], whole[1], whole[2]);
            d.CRW_print();
            // The text must not reach the stored query even as a quoted value.
            QVERIFY(!ModCommon::ScoreDb->querySql(records::PrintQueryName).contains(QStringLiteral("DROP")));
        }
    }
    pe::setEngineSeams({});
    QVERIFY2(env.boxes.isEmpty(), qPrintable(env.texts().join(QLatin1Char('|'))));
    QCOMPARE(listed.size(), 6);
    // An empty box sets no condition and lists all five records; every other text matches none of
    // them.
    for (int n : listed)
        QCOMPARE(n, text.isEmpty() ? 5 : 0);
    const Snapshot after(env.scorePath);
    QCOMPARE(after.scores, before.scores);
    QCOMPARE(after.tables, before.tables);
    // Six prints leave one stored query, so each print replaces the one before.
    QCOMPARE(after.queries, QStringLiteral("Q_成績の印刷"));
}

QTEST_MAIN(TestBadInput)
#include "test_bad_input.moc"
