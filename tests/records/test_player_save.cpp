// The player dialog F_Player and saving a score.

#include "records/FPlayer.h"
#include "records/RecordsEnv.h"
#include "records/RecordCommands.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using platform::ui::MsgStyle;

namespace {

// Joins the columns into one text per row, such as 3/1/12/山田 花子. Comparing the result with a
// one-element list therefore also checks that the table holds exactly one player.
const QString PlayerRow = QStringLiteral("SELECT \"年\"||'/'||\"組\"||'/'||\"番\"||'/'||\"氏名\" FROM \"T_ﾌﾟﾚｲﾔｰ登録\"");
// In SQLite a NULL operand makes the whole joined text NULL, so the rank, which is still NULL
// after a save, goes through ifnull. The rowid order lists the records as they were inserted.
const QString ScoreRow = QStringLiteral(
    "SELECT \"ProNo\"||'|'||\"年\"||'|'||\"組\"||'|'||\"番\"||'|'||\"氏名\"||'|'||\"得点\"||'|'||\"日付\"||'|'||"
    "\"時間\"||'|'||\"ﾃｰﾌﾞﾙ名\"||'|'||ifnull(\"順位\",'null') FROM \"T_成績記録\" ORDER BY rowid");

// Stands in for an open unit. SaveScore receives just the form, so the score reaches it through
// the child label named Scor. The form must be declared before the pointer, because the
// constructor passes its address as the label's parent; the form then owns and deletes the label.
struct UnitForm {
    QWidget form;
    QLabel* scor;
    explicit UnitForm(const QString& score) : scor(new QLabel(score, &form)) { scor->setObjectName(QStringLiteral("Scor")); }
};

}  // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data fills a table,
// and the slot of the same name then runs once for each row of it.
class TestPlayerSave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function and every data row. It drops the dialog that playerDialog
    // keeps between showings, so text typed in one test does not reach the next.
    void cleanup();
    void dialogStartsWithItsControls();
    void enterMovesOnAndFocusColours();
    void okStoresThePlayer();
    void okRefusesBadEntries_data();
    void okRefusesBadEntries();
    void cancelKeepsWhatWasTyped();
    void saveAppendsOneRecord_data();
    void saveAppendsOneRecord();
    void saveAcrossMidnight();
    void saveUsesTheStoredPlayerAndRepeats();
    void eachProgramSavesUnderItsOwnPlayer();
    void saveErrors_data();
    void saveErrors();
};

void TestPlayerSave::cleanup()
{
    records::unloadPlayerDialog();
}

void TestPlayerSave::dialogStartsWithItsControls()
{
    RecordsEnv env;
    records::F_Player d;
    QCOMPARE(d.windowTitle(), QStringLiteral("プレイヤーの登録"));
    for (const char* name : {"Label1", "Text1", "Label2", "Text2", "Label3", "Text3", "Label4", "Text4", "Cmd1", "Cmd2"})
        QVERIFY2(d.findChild<QWidget*>(QString::fromLatin1(name)), name);
    // The first box starts empty, but the name box starts with a single space.
    QCOMPARE(d.Text1->text(), QString());
    QCOMPARE(d.Text4->text(), QStringLiteral(" "));
    QCOMPARE(d.Cmd2->text(), QStringLiteral("ＯＫ"));
    // Return typed in a line edit would press a default button. The next test needs Return to do
    // nothing but move the focus.
    QVERIFY(!d.Cmd1->isDefault() && !d.Cmd2->isDefault());
}

void TestPlayerSave::enterMovesOnAndFocusColours()
{
    RecordsEnv env;
    records::F_Player d;
    d.show();
    // A widget has the focus only while its window is active, so the checks below must wait for
    // this.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.Text1->setFocus();
    QTRY_VERIFY(d.Text1->hasFocus());
    QCOMPARE(d.Text1->palette().color(QPalette::Base), QColor(255, 255, 0));
    // The expected path of Return: through the remaining boxes and on to the OK button.
    const QList<QWidget*> order{d.Text2, d.Text3, d.Text4, d.Cmd2};
    QWidget* from = d.Text1;
    for (QWidget* to : order) {
        QTest::keyClick(from, Qt::Key_Return);
        QVERIFY(to->hasFocus());
        // The cast holds because the walk starts at Text1 and the button comes last in the list,
        // so it is never the widget being left. The box left turns from yellow back to white.
        QCOMPARE(static_cast<QLineEdit*>(from)->palette().color(QPalette::Base), QColor(255, 255, 255));
        // Null for the button, which has no yellow colour to check.
        if (auto* box = qobject_cast<QLineEdit*>(to))
            QCOMPARE(box->palette().color(QPalette::Base), QColor(255, 255, 0));
        from = to;
    }
    QVERIFY(env.boxes.isEmpty());   // focused, not pressed
}

// The new player takes the place of the guest that a fresh score file starts with, so one row is
// expected and not two.
void TestPlayerSave::okStoresThePlayer()
{
    RecordsEnv env;
    records::F_Player d;
    d.show();
    d.Text1->setText(QStringLiteral("3"));
    d.Text2->setText(QStringLiteral("1"));
    d.Text3->setText(QStringLiteral("12"));
    d.Text4->setText(QStringLiteral("山田 花子"));
    QTest::mouseClick(d.Cmd2, Qt::LeftButton);
    QCOMPARE(env.boxes.size(), 1);
    QCOMPARE(env.boxes[0].text, QStringLiteral("プレイヤーの登録完了！"));
    QCOMPARE(env.boxes[0].style, MsgStyle::OkInformation);
    QCOMPARE(env.boxes[0].title, QStringLiteral("確認メッセージ"));
    QVERIFY(d.isHidden());
    QCOMPARE(fixture::column(env.scorePath, PlayerRow), QStringList{QStringLiteral("3/1/12/山田 花子")});
}

// The typed texts stand in the order Text1 to Text4. The checks expect the numbers to be tested
// before the name.
void TestPlayerSave::okRefusesBadEntries_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QString numbers = QStringLiteral("年･組･番は半角の数値を入力して下さい！");
    const QString name = QStringLiteral("氏名を入力して下さい！");
    QTest::newRow("grade empty") << QStringList{"", "1", "1", "x"} << numbers << "Text1";
    QTest::newRow("grade A") << QStringList{"A", "1", "1", "x"} << numbers << "Text1";
    // The focus goes to Text1 even when the bad entry is in the third box.
    QTest::newRow("number not a number") << QStringList{"1", "1", "x", "x"} << numbers << "Text1";
    QTest::newRow("name empty") << QStringList{"1", "1", "1", ""} << name << "Text4";
    QTest::newRow("grade and name empty: grade first") << QStringList{"", "1", "1", ""} << numbers << "Text1";
}

// A refused entry must leave three things as they were: the dialog open, the typed text in place
// and the guest as the stored player.
void TestPlayerSave::okRefusesBadEntries()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    RecordsEnv env;
    records::F_Player d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QLineEdit* boxes[] = {d.Text1, d.Text2, d.Text3, d.Text4};
    for (int i = 0; i < 4; ++i)
        boxes[i]->setText(typed[i]);
    // Takes the focus out of the boxes first, so that a box focused afterwards was focused by the
    // refusal.
    d.Cmd2->setFocus();
    QTest::mouseClick(d.Cmd2, Qt::LeftButton);
    QCOMPARE(env.boxes.size(), 1);
    QCOMPARE(env.boxes[0].text, message);
    QCOMPARE(env.boxes[0].style, MsgStyle::OkExclamation);
    QCOMPARE(env.boxes[0].title, QStringLiteral("エラーメッセージ"));
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QVERIFY(d.isVisible());
    QCOMPARE(d.Text1->text(), typed[0]);
    QCOMPARE(fixture::column(env.scorePath, PlayerRow), QStringList{QStringLiteral("1/1/1/ゲスト")});
}

// Shows the dialog twice. The text typed before the first cancel must still be in the boxes the
// second time, though it was not stored.
void TestPlayerSave::cancelKeepsWhatWasTyped()
{
    RecordsEnv env;
    // Queued before the call below, because showPlayerDialog returns only after the dialog is
    // closed. The timer fires while the dialog is open and closes it with the cancel button.
    QTimer::singleShot(0, [] {
        records::F_Player* d = records::playerDialog();
        QVERIFY(d && d->isVisible());
        d->Text1->setText(QStringLiteral("2"));
        d->Text4->setText(QStringLiteral("佐藤"));
        QTest::mouseClick(d->Cmd1, Qt::LeftButton);
    });
    records::showPlayerDialog(nullptr);
    QVERIFY(records::playerDialog()->isHidden());
    // Filled while the dialog is open and compared after it has closed, so they live outside the
    // lambda.
    QString seenGrade, seenName;
    QTimer::singleShot(0, [&] {
        records::F_Player* d = records::playerDialog();
        seenGrade = d->Text1->text();
        seenName = d->Text4->text();
        d->Cmd1_Click();
    });
    records::showPlayerDialog(nullptr);
    QCOMPARE(seenGrade, QStringLiteral("2"));
    QCOMPARE(seenName, QStringLiteral("佐藤"));
    QVERIFY(env.boxes.isEmpty());
    QCOMPARE(fixture::column(env.scorePath, PlayerRow), QStringList{QStringLiteral("1/1/1/ゲスト")});
    // Cancelling just hides the dialog; unloading removes it, after which both lookups must report
    // it gone.
    records::unloadPlayerDialog();
    QVERIFY(!records::playerDialog());
    QVERIFY(!ModCommon::IsFormLoaded(QStringLiteral("F_Player")));
}

// The expected minutes follow from rounding twice, with halves going to the even number: 90.4 s
// gives 90 s, which is 1.5 min and becomes 2, while 30.5 s gives 30 s, which is 0.5 min and
// becomes 0. With 30.6 s the seconds become 31, just over half a minute, hence 1.
void TestPlayerSave::saveAppendsOneRecord_data()
{
    QTest::addColumn<double>("saveTime");   // the unit opened at 36000
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("stored");    // 日付 and 時間 as the file holds them
    QTest::newRow("90.4 s: 2 min") << 36090.4 << QDate(1997, 5, 14) << QStringLiteral("1997-05-14|2分");
    QTest::newRow("30.6 s is 31 whole seconds: 1 min") << 36030.6 << QDate(1997, 5, 14) << QStringLiteral("1997-05-14|1分");
    QTest::newRow("30.5 s is 30 whole seconds (even): 0 min") << 36030.5 << QDate(1997, 5, 14)
                                                              << QStringLiteral("1997-05-14|0分");
    // This row and the next lie on both sides of the point where a two-digit year changes century.
    // Both days must be stored with their full year.
    QTest::newRow("last day read as 20xx") << 36000.0 << QDate(2029, 12, 31) << QStringLiteral("2029-12-31|0分");
    QTest::newRow("from 2030 the day itself") << 36000.0 << QDate(2030, 5, 14) << QStringLiteral("2030-05-14|0分");
}

void TestPlayerSave::saveAppendsOneRecord()
{
    QFETCH(double, saveTime);
    QFETCH(QDate, day);
    QFETCH(QString, stored);
    RecordsEnv env;
    ModCommon::UnitStartTime = 36000;
    // Replaces the clock and the calendar, so the stored time and day depend on the data row and
    // not on when the test runs.
    ModCommon::Seams s;
    // The value is captured by copy, so the function does not depend on this local variable.
    s.timeOfDay = [saveTime] { return saveTime; };
    s.today = [day] { return day; };
    ModCommon::setSeams(s);
    UnitForm unit(QStringLiteral("35"));
    ModCommon::SaveScore(&unit.form, 11, QStringLiteral("物質量の計算"));
    QCOMPARE(env.texts(), QStringList{QStringLiteral("成績の保存が完了しました。")});
    QCOMPARE(env.boxes[0].style, MsgStyle::OkInformation);
    QCOMPARE(env.boxes[0].title, QStringLiteral("確認メッセージ"));
    // Splits, for example, 1997-05-14|2分 into the day and the minutes, which fill the two places
    // in the expected record.
    const QStringList parts = stored.split(QLatin1Char('|'));
    QCOMPARE(fixture::column(env.scorePath, ScoreRow),
             QStringList{QStringLiteral("11|1|1|1|ゲスト|35|%1|%2|物質量の計算|null").arg(parts[0], parts[1])});
}

// The clock reads less at the save than at the start: 95 - 86340 = -86245. Adding the 86400
// seconds of a day gives 155 s, or 2.58 min, which is stored as 3分.
void TestPlayerSave::saveAcrossMidnight()
{
    RecordsEnv env;
    ModCommon::UnitStartTime = 86340;   // 23:59:00
    ModCommon::Seams s;
    s.timeOfDay = [] { return 95.0; };   // 0:01:35 of the next day
    ModCommon::setSeams(s);
    UnitForm unit(QStringLiteral("0"));
    ModCommon::SaveScore(&unit.form, 12, QStringLiteral("物質量の計算Ⅱ"));
    QCOMPARE(fixture::column(env.scorePath, QStringLiteral("SELECT \"時間\" FROM \"T_成績記録\"")),
             QStringList{QStringLiteral("3分")});
}

void TestPlayerSave::saveUsesTheStoredPlayerAndRepeats()
{
    RecordsEnv env;
    // Starting now keeps the elapsed time short; the minutes are not compared here.
    ModCommon::UnitStartTime = ModCommon::secondsSinceMidnight();
    records::F_Player d;
    d.Text1->setText(QStringLiteral("2"));
    d.Text2->setText(QStringLiteral("4"));
    d.Text3->setText(QStringLiteral("7"));
    d.Text4->setText(QStringLiteral("鈴木"));
    d.Cmd2_Click();
    UnitForm unit(QStringLiteral("40"));
    ModCommon::SaveScore(&unit.form, 13, QStringLiteral("化学反応式の練習"));
    // The same save again must append a second record and not replace the first.
    ModCommon::SaveScore(&unit.form, 13, QStringLiteral("化学反応式の練習"));
    const QStringList rows = fixture::column(
        env.scorePath, QStringLiteral("SELECT \"年\"||\"組\"||\"番\"||\"氏名\"||\"得点\" FROM \"T_成績記録\""));
    QCOMPARE(rows, (QStringList{QStringLiteral("247鈴木40"), QStringLiteral("247鈴木40")}));
}

void TestPlayerSave::eachProgramSavesUnderItsOwnPlayer()
{
    // Two computers on one score file: A (this program) registers, B registers a
    // moment later, A saves. A's score is A's; the stored record is B's, and a
    // program that registered nobody saves under it.
    RecordsEnv env;
    // Runs score_worker to its end and returns what it printed. A timeout, a crash or a nonzero
    // exit code gives a text beginning with "failed: ", so the comparison that follows fails and
    // shows the worker's output.
    auto worker = [&](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(SCORE_WORKER), args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QStringLiteral("failed: ") + QString::fromUtf8(p.readAllStandardOutput());
        // Trimming removes the last line break but keeps those between the lines, hence the \n in
        // the expected text for B.
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    records::F_Player d;
    d.Text1->setText(QStringLiteral("2"));
    d.Text2->setText(QStringLiteral("3"));
    d.Text3->setText(QStringLiteral("4"));
    d.Text4->setText(QStringLiteral("生徒A"));
    d.Cmd2_Click();
    QCOMPARE(env.texts(), QStringList{QStringLiteral("プレイヤーの登録完了！")});
    QCOMPARE(worker({QStringLiteral("register"), env.scorePath, env.folder, QStringLiteral("B"), QStringLiteral("1"),
                     QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("生徒B")}),
             QStringLiteral("REGISTERED\nSAVED wB-0"));
    // B's registration has replaced A's row in the file. From here on, A's player can come only
    // from this program's own memory.
    QCOMPARE(fixture::column(env.scorePath, PlayerRow), QStringList{QStringLiteral("3/1/9/生徒B")});
    UnitForm unit(QStringLiteral("50"));
    ModCommon::SaveScore(&unit.form, 11, QStringLiteral("wA"));
    QCOMPARE(worker({QStringLiteral("save"), env.scorePath, env.folder, QStringLiteral("C"), QStringLiteral("1")}),
             QStringLiteral("SAVED wC-0"));
    // Sorted by title, so wA comes first although wB-0 was saved before it.
    QCOMPARE(fixture::column(env.scorePath,
                             QStringLiteral("SELECT \"ﾃｰﾌﾞﾙ名\"||' '||\"年\"||'/'||\"組\"||'/'||\"番\"||'/'||\"氏名\" "
                                            "FROM \"T_成績記録\" ORDER BY \"ﾃｰﾌﾞﾙ名\"")),
             (QStringList{QStringLiteral("wA 2/3/4/生徒A"), QStringLiteral("wB-0 3/1/9/生徒B"),
                          QStringLiteral("wC-0 3/1/9/生徒B")}));
    // A's save must not write A back as the stored player.
    QCOMPARE(fixture::column(env.scorePath, PlayerRow), QStringList{QStringLiteral("3/1/9/生徒B")});
}

void TestPlayerSave::saveErrors_data()
{
    QTest::addColumn<QString>("score");
    QTest::addColumn<bool>("withDatabase");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("message");   // empty: the error's own text
    QTest::newRow("score not a number") << QStringLiteral("abc") << true << int(MsgStyle::OkExclamation)
                                        << QStringLiteral("プレイヤーを正しく入力して下さい！");
    QTest::newRow("no score database") << QStringLiteral("10") << false << int(MsgStyle::OkPlain) << QString();
}

void TestPlayerSave::saveErrors()
{
    QFETCH(QString, score);
    QFETCH(bool, withDatabase);
    QFETCH(int, style);
    QFETCH(QString, message);
    RecordsEnv env;
    // The program loses its database handle, but the file stays on disk, so the count at the end
    // can still read it.
    if (!withDatabase) {
        ModCommon::ScoreDb->close();
        ModCommon::ScoreDb.reset();
    }
    UnitForm unit(score);
    ModCommon::SaveScore(&unit.form, 11, QStringLiteral("物質量の計算"));
    QCOMPARE(env.boxes.size(), 1);
    QCOMPARE(int(env.boxes[0].style), style);
    if (!message.isEmpty()) {
        QCOMPARE(env.boxes[0].text, message);
        QCOMPARE(env.boxes[0].title, QStringLiteral("エラーメッセージ"));
    } else {
        QVERIFY(!env.boxes[0].text.isEmpty());
        QCOMPARE(env.boxes[0].title, platform::ui::ProgramTitle);
    }
    // Neither error may leave a record behind, not even a partly filled one.
    QCOMPARE(fixture::count(env.scorePath), 0);
}

// Creates the QApplication that the widgets need. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPlayerSave)
#include "test_player_save.moc"
