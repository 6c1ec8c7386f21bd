// Clearing the scores of chosen units (Clsdata) and compacting the score file.

#include "records/Clsdata.h"
#include "records/RecordsEnv.h"
#include "records/RecordCommands.h"
#include "records/ScoreFile.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <sqlite3.h>
#include <thread>

using platform::ui::MsgStyle;

namespace {

// Three records for each of the units 11 to 15, fifteen in all. Unit 11 gets the scores 11, 21 and
// 31, unit 15 gets 15, 25 and 35.
void fillUnits(const RecordsEnv& env)
{
    QVector<fixture::Score> rows;
    for (std::int16_t unit = 11; unit <= 15; ++unit)
        for (int i = 0; i < 3; ++i) {
            fixture::Score s;
            s.proNo = unit;
            s.score = 10 * i + unit;
            rows.append(s);
        }
    fixture::insertScores(env.scorePath, rows);
}

// One text per unit, as 11:3 for three records of unit 11. GROUP BY gives no row for a unit
// without records, so a cleared unit is missing from the list rather than shown as 11:0.
QStringList unitCounts(const RecordsEnv& env)
{
    return fixture::column(env.scorePath,
                           QStringLiteral("SELECT \"ProNo\"||':'||count(*) FROM \"T_成績記録\" GROUP BY \"ProNo\" ORDER BY \"ProNo\""));
}

const QString ClearQuestion = QStringLiteral("全成績データを消去します。\r\nよろしいですか？");

}  // namespace

// Each test builds its own RecordsEnv, whose boxes collect the message boxes in the order shown
// and whose answerYes decides the reply to a question. Checks pair those boxes with a bare read of
// the file, so that what the user is told and what is stored are tested together.
class TestClearCompact : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dialogLabelsTheUnits();
    void clearTickedUnits_data();
    void clearTickedUnits();
    void answerNoKeepsTheDialog();
    void leftoverClearQueryIsRemoved();
    void clearWhileAnotherSaves_data();
    void clearWhileAnotherSaves();
    void clearWithoutDatabase();
    void clearLockedFileShowsTheLock();
    void compactKeepsEverything_data();
    void compactKeepsEverything();
    void compactAnsweredNo();
    void compactFailureLeavesScoresWhole();
    void compactInPlaceRefusedLeavesEverything();
    void compactNamesTheBrokenScoreFile();
    void compactWithoutScoreFile();
    void compactReopensAnUnopenedFile();
};

void TestClearCompact::dialogLabelsTheUnits()
{
    RecordsEnv env;
    records::Clsdata d;
    QCOMPARE(d.windowTitle(), QStringLiteral("成績データの初期化"));
    // The children are looked up by object name, Checkdata_0 to Checkdata_4, each with the label
    // of the same index; index 0 stands for unit 11 and index 4 for unit 15.
    for (int i = 0; i < 5; ++i) {
        auto* box = d.findChild<QCheckBox*>(QStringLiteral("Checkdata_%1").arg(i));
        QVERIFY(box && !box->isChecked());
        auto* label = d.findChild<QLabel*>(QStringLiteral("Label1_%1").arg(i));
        QVERIFY(label);
        QCOMPARE(label->text(), ModCommon::UnitTitles[i]);
    }
    QCOMPARE(d.Cmd1->text(), QStringLiteral("初期化"));
    QCOMPARE(d.Command1->text(), QStringLiteral("ｷｬﾝｾﾙ"));
}

void TestClearCompact::clearTickedUnits_data()
{
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("units 11 and 13") << QList<int>{0, 2} << QStringList{"12:3", "14:3", "15:3"};
    QTest::newRow("none") << QList<int>{} << QStringList{"11:3", "12:3", "13:3", "14:3", "15:3"};
}

void TestClearCompact::clearTickedUnits()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QStringList, left);
    RecordsEnv env;
    fillUnits(env);
    records::Clsdata d;
    d.show();
    for (int i : ticked)
        d.Checkdata[i]->setChecked(true);
    QTest::mouseClick(d.Cmd1, Qt::LeftButton);
    QCOMPARE(env.texts(), (QStringList{ClearQuestion, QStringLiteral("終了しました。")}));
    QCOMPARE(env.boxes[0].style, MsgStyle::YesNoQuestion);
    QCOMPARE(env.boxes[0].title, QStringLiteral("確認ウィンドウ"));
    QCOMPARE(env.boxes[1].style, MsgStyle::OkInformation);
    QCOMPARE(env.boxes[1].title, QStringLiteral("確認ウィンド"));
    QVERIFY(!d.isVisible());
    QCOMPARE(unitCounts(env), left);
    // Clearing goes through a stored query of this name, which must not stay in the file.
    QVERIFY(!ModCommon::ScoreDb->hasQuery(records::ClearQueryName));
    // The row with ticks clears unit 11, so its ranking is built but reports no data. In the other
    // row unit 11 keeps its records and that message would not come.
    if (!ticked.isEmpty()) {
        env.boxes.clear();
        QVERIFY(ModCommon::MakeRankingTable(11));
        QCOMPARE(env.texts(), QStringList{QStringLiteral("成績データがありません。")});
        records::dropRankingTable();
    }
}

// No ends the click at once: no closing message, the dialog stays open with its tick, and all
// fifteen records remain.
void TestClearCompact::answerNoKeepsTheDialog()
{
    RecordsEnv env;
    fillUnits(env);
    env.answerYes = false;
    records::Clsdata d;
    d.show();
    d.Checkdata[1]->setChecked(true);
    QTest::mouseClick(d.Cmd1, Qt::LeftButton);
    QCOMPARE(env.texts(), QStringList{ClearQuestion});
    QVERIFY(d.isVisible());
    QVERIFY(d.Checkdata[1]->isChecked());
    QCOMPARE(fixture::count(env.scorePath), 15);
}

void TestClearCompact::leftoverClearQueryIsRemoved()
{
    RecordsEnv env;
    fillUnits(env);
    // The query planted here would delete unit 14, so unit 14 surviving and unit 12 vanishing
    // shows that an old query of this name is replaced, not run.
    ModCommon::ScoreDb->createQueryDef(records::ClearQueryName, records::clearingSql(14));
    ModCommon::ClearUnitScores(12);
    QVERIFY(env.boxes.isEmpty());
    QCOMPARE(unitCounts(env), (QStringList{"11:3", "13:3", "14:3", "15:3"}));
    QVERIFY(!ModCommon::ScoreDb->hasQuery(records::ClearQueryName));
}

void TestClearCompact::clearWhileAnotherSaves_data()
{
    QTest::addColumn<int>("saveMs");   // how long the other computer's save holds the write lock
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("texts");
    // The wait below is 300 ms: a save of 100 ms ends 200 ms inside it, one of 700 ms outlasts it
    // by 400 ms. Keep such margins when changing a value, as thread timing is not exact.
    QTest::newRow("save ends within the wait") << 100 << QStringList{"12:3", "13:3", "14:3", "15:3"} << QStringList{};
    QTest::newRow("save outlasts the wait") << 700 << QStringList{"11:3", "12:3", "13:3", "14:3", "15:3"}
                                            << QStringList{QStringLiteral("他のユーザーがロックしているため、変更を保存できません。")};
}

// Clearing waits for another computer's save as long as saving would: it clears
// when the save ends in time, else it fails with the lock message after the whole
// wait, and in both cases the next clearing works.
void TestClearCompact::clearWhileAnotherSaves()
{
    QFETCH(int, saveMs);
    QFETCH(QStringList, left);
    QFETCH(QStringList, texts);
    constexpr int waitMs = 300;
    RecordsEnv env;
    fillUnits(env);
    records::storePrintQuery(*ModCommon::ScoreDb, 11, QString(), QString(), QString());   // a print was made before
    ModCommon::ScoreDb->setBusyTimeout(waitMs);
    fixture::Lock saving(env.scorePath, fixture::Lock::Writing);
    QVERIFY(saving.held());
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(saveMs));
        saving.release();
    });
    QElapsedTimer clock;
    clock.start();
    ModCommon::ClearUnitScores(11);
    const qint64 waited = clock.elapsed();
    // Joined before any check: a failed QCOMPARE returns from the method, and destroying a
    // std::thread that is still joinable calls std::terminate. From here on the lock is released
    // too.
    other.join();
    QCOMPARE(env.texts(), texts);
    QCOMPARE(unitCounts(env), left);
    if (!texts.isEmpty())
        QVERIFY2(waited >= waitMs, qPrintable(QString::number(waited)));
    // The boxes are not cleared in between, so equal texts mean that the second clearing showed
    // nothing. In the first row it finds unit 11 already empty, in the second it removes the three
    // records that the lock had kept.
    ModCommon::ClearUnitScores(11);
    QCOMPARE(env.texts(), texts);
    QCOMPARE(unitCounts(env), (QStringList{"12:3", "13:3", "14:3", "15:3"}));
    QVERIFY(!ModCommon::ScoreDb->hasQuery(records::ClearQueryName));
}

// Two ticked units give four boxes: the question, one error for each unit, and the closing
// message. A failure of the first unit does not keep the second from being tried.
void TestClearCompact::clearWithoutDatabase()
{
    RecordsEnv env;
    ModCommon::ScoreDb->close();
    ModCommon::ScoreDb.reset();
    records::Clsdata d;
    d.Checkdata[0]->setChecked(true);
    d.Checkdata[4]->setChecked(true);
    d.Cmd1_Click();
    QCOMPARE(env.boxes.size(), 4);
    QCOMPARE(env.boxes[1].style, MsgStyle::OkPlain);
    QCOMPARE(env.boxes[2].style, MsgStyle::OkPlain);
    QCOMPARE(env.boxes[3].text, QStringLiteral("終了しました。"));
}

void TestClearCompact::clearLockedFileShowsTheLock()
{
    // Another computer holds the file's write lock: the lock error of that unit
    // is shown, nothing is deleted, and the closing "終了しました。" follows.
    RecordsEnv env;
    fillUnits(env);
    ModCommon::ScoreDb->setBusyTimeout(20);
    fixture::Lock saving(env.scorePath, fixture::Lock::Writing);
    QVERIFY(saving.held());
    records::Clsdata d;
    d.Checkdata[0]->setChecked(true);
    d.Cmd1_Click();
    saving.release();
    QCOMPARE(env.boxes.size(), 3);
    QCOMPARE(env.boxes[1].style, MsgStyle::OkPlain);
    QCOMPARE(env.boxes[1].title, platform::ui::ProgramTitle);
    QStringList lockTexts;   // the engine's texts of its lock conflicts
    // Which of the three lock errors comes up is left open. Their texts are taken from the layer
    // itself by raising each number and catching it, so the wording is not repeated here.
    for (int n : {platform::db::err::TableInUse, platform::db::err::CouldNotUpdate, platform::db::err::CouldNotLock}) {
        try {
            platform::db::raise(n);
        } catch (const platform::db::DbError& e) {
            lockTexts << e.text();
        }
    }
    QVERIFY2(lockTexts.contains(env.boxes[1].text), qPrintable(env.boxes[1].text));
    QCOMPARE(env.boxes[2].text, QStringLiteral("終了しました。"));
    QCOMPARE(unitCounts(env), (QStringList{"11:3", "12:3", "13:3", "14:3", "15:3"}));
    QVERIFY(!ModCommon::ScoreDb->hasQuery(records::ClearQueryName));
}

void TestClearCompact::compactKeepsEverything_data()
{
    QTest::addColumn<bool>("leftoverScratch");
    QTest::newRow("plain") << false;
    QTest::newRow("scratch file left from an earlier run") << true;
}

void TestClearCompact::compactKeepsEverything()
{
    QFETCH(bool, leftoverScratch);
    RecordsEnv env;
    fixture::insertRandomScores(env.scorePath, 2000);
    records::storePrintQuery(*ModCommon::ScoreDb, 11, QStringLiteral("2"), QString(), QString());
    // SQLite by default keeps the pages of deleted records in the file. Removing unit 15, one of
    // the five units, leaves room for compaction to win back, which the size check below needs.
    ModCommon::ScoreDb->execute(QStringLiteral("DELETE DISTINCTROW T_成績記録.*, T_成績記録.ProNo From T_成績記録 "
                                               "WHERE (((T_成績記録.ProNo)=15));"));
    const QString scratch = env.folder + QStringLiteral("s_bak.mdb");
    // Nine bytes that are no database: compaction must replace such a file, not open it or stop at
    // it.
    if (leftoverScratch) {
        QFile f(scratch);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("left over");
    }
    const QString scores = fixture::digest(env.scorePath, QStringLiteral("T_成績記録"));
    const QString player = fixture::digest(env.scorePath, QStringLiteral("T_ﾌﾟﾚｲﾔｰ登録"));
    const QString query = ModCommon::ScoreDb->querySql(records::PrintQueryName);
    const qint64 before = QFileInfo(env.scorePath).size();

    ModCommon::CompactScoreFile();

    QCOMPARE(env.texts(), (QStringList{QStringLiteral("成績データファイルを最適化します。\r\nよろしいですか？"),
                                       QStringLiteral("最適化が完了しました。")}));
    QCOMPARE(env.boxes[0].style, MsgStyle::YesNoQuestion);
    QCOMPARE(env.boxes[0].title, QStringLiteral("確認ウィンドウ"));
    QCOMPARE(env.boxes[1].style, MsgStyle::OkInformation);
    QCOMPARE(env.boxes[1].title, QStringLiteral("確認メッセージ"));
    QVERIFY(!QFile::exists(scratch));
    QVERIFY(QFileInfo(env.scorePath).size() < before);
    QCOMPARE(fixture::digest(env.scorePath, QStringLiteral("T_成績記録")), scores);
    QCOMPARE(fixture::digest(env.scorePath, QStringLiteral("T_ﾌﾟﾚｲﾔｰ登録")), player);
    QVERIFY(fixture::integrityOk(env.scorePath));
    // The score functions go on without a restart.
    QVERIFY(ModCommon::ScoreDb && ModCommon::ScoreDb->isOpen());
    QCOMPARE(ModCommon::ScoreDb->querySql(records::PrintQueryName), query);
    env.boxes.clear();
    // Building a ranking writes a table, so this shows that the reopened database can be written,
    // not only read.
    QVERIFY(ModCommon::MakeRankingTable(12));
    QVERIFY(env.boxes.isEmpty());
    records::dropRankingTable();
}

// The question is asked before any copy is made, so No leaves neither a scratch file nor a changed
// score.
void TestClearCompact::compactAnsweredNo()
{
    RecordsEnv env;
    env.answerYes = false;
    const QString scores = fixture::digest(env.scorePath, QStringLiteral("T_成績記録"));
    ModCommon::CompactScoreFile();
    QCOMPARE(env.boxes.size(), 1);
    QVERIFY(!QFile::exists(env.folder + QStringLiteral("s_bak.mdb")));
    QCOMPARE(fixture::digest(env.scorePath, QStringLiteral("T_成績記録")), scores);
}

void TestClearCompact::compactFailureLeavesScoresWhole()
{
    // The scratch file cannot be replaced (a folder of that name): the error's
    // text, no completion, the scores whole and the database still open.
    RecordsEnv env;
    fixture::insertRandomScores(env.scorePath, 200);
    QVERIFY(QDir(env.folder).mkdir(QStringLiteral("s_bak.mdb")));
    // A file is put into the folder because an empty one could be taken away by a plain remove, as
    // C's remove does on POSIX systems, and then nothing would fail.
    QVERIFY(QFile::copy(env.scorePath, env.folder + QStringLiteral("s_bak.mdb/keep")));
    const QString scores = fixture::digest(env.scorePath, QStringLiteral("T_成績記録"));
    ModCommon::CompactScoreFile();
    QCOMPARE(env.boxes.size(), 2);
    QCOMPARE(env.boxes[1].style, MsgStyle::OkPlain);
    QVERIFY(!env.texts().contains(QStringLiteral("最適化が完了しました。")));
    QCOMPARE(fixture::digest(env.scorePath, QStringLiteral("T_成績記録")), scores);
    QVERIFY(ModCommon::ScoreDb && ModCommon::ScoreDb->isOpen());
    QVERIFY(ModCommon::ScoreDb->integrityCheck());
}

void TestClearCompact::compactInPlaceRefusedLeavesEverything()
{
    // Another computer reads the file: the backup copy is made, the in-place step
    // is refused. Every score and the player stay, the database stays open, and
    // the backup, of a file that is whole, goes only once that is known.
    RecordsEnv env;
    fixture::insertRandomScores(env.scorePath, 500);
    const QString scratch = env.folder + QStringLiteral("s_bak.mdb");
    const QString scores = fixture::digest(env.scorePath, QStringLiteral("T_成績記録"));
    const QString player = fixture::digest(env.scorePath, QStringLiteral("T_ﾌﾟﾚｲﾔｰ登録"));
    // The in-place step waits for the reader: at that moment the backup is there.
    struct Wait {
        QString scratch;
        bool backupWhileWaiting = false;
    } wait{scratch};
    // SQLite keeps one busy handler for each connection, so this replaces a timeout set on
    // ScoreDb. It is called when a lock stands in the way; returning 0 gives up at once, so the
    // in-place step fails without waiting once the backup has been looked for.
    sqlite3_busy_handler(
        ModCommon::ScoreDb->handle(),
        [](void* w, int) {
            auto* self = static_cast<Wait*>(w);
            self->backupWhileWaiting = QFile::exists(self->scratch);
            return 0;
        },
        &wait);
    // A reading lock needs a record to stand on, which the 500 inserted ones provide. It blocks
    // commits, not reading, so the backup copy can still be made.
    fixture::Lock reader(env.scorePath, fixture::Lock::Reading);
    QVERIFY(reader.held());
    bool backupAtError = false;
    // Replaces the prompter of env but fills the same list, so env.texts() goes on working. The
    // added look at the scratch file happens as the error box comes up, the moment a user would
    // see it.
    platform::ui::setPrompter([&](const platform::ui::MessageRequest& r) {
        env.boxes.append({r.text, r.style, r.title});
        if (r.style == MsgStyle::OkPlain)
            backupAtError = QFile::exists(scratch);
        return r.style == MsgStyle::YesNoQuestion ? platform::ui::MsgAnswer::Yes : platform::ui::MsgAnswer::Ok;
    });
    ModCommon::CompactScoreFile();
    reader.release();
    QCOMPARE(env.boxes.size(), 2);
    QCOMPARE(env.boxes[1].style, MsgStyle::OkPlain);
    QCOMPARE(env.boxes[1].title, platform::ui::ProgramTitle);
    QVERIFY(!env.boxes[1].text.contains(QStringLiteral("s_bak.mdb")));
    // Together these give the order: the backup exists while the in-place step waits, is gone
    // before the error is shown, and does not come back.
    QVERIFY(wait.backupWhileWaiting);
    QVERIFY(!backupAtError);
    QVERIFY(!QFile::exists(scratch));
    QCOMPARE(fixture::digest(env.scorePath, QStringLiteral("T_成績記録")), scores);
    QCOMPARE(fixture::digest(env.scorePath, QStringLiteral("T_ﾌﾟﾚｲﾔｰ登録")), player);
    QVERIFY(fixture::integrityOk(env.scorePath));
    QVERIFY(ModCommon::ScoreDb && ModCommon::ScoreDb->isOpen());
    // The file compacts once the reader is gone.
    env.boxes.clear();
    ModCommon::CompactScoreFile();
    QCOMPARE(env.texts().last(), QStringLiteral("最適化が完了しました。"));
    QVERIFY(!QFile::exists(scratch));
    QCOMPARE(fixture::digest(env.scorePath, QStringLiteral("T_成績記録")), scores);
}

void TestClearCompact::compactNamesTheBrokenScoreFile()
{
    // A score file without its player table: the message names that file, not
    // the scratch copy, and the file is left as it was.
    RecordsEnv env;
    fillUnits(env);
    // A bare connection beside the open ScoreDb removes the table, so the layer has no part in the
    // damage and only meets it during compaction.
    sqlite3* other = nullptr;
    sqlite3_open(env.scorePath.toUtf8().constData(), &other);
    QCOMPARE(sqlite3_exec(other, "DROP TABLE \"T_ﾌﾟﾚｲﾔｰ登録\"", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    const QString scores = fixture::digest(env.scorePath, QStringLiteral("T_成績記録"));
    ModCommon::CompactScoreFile();
    QCOMPARE(env.boxes.size(), 2);
    QCOMPARE(env.boxes[1].style, MsgStyle::OkPlain);
    QVERIFY2(env.boxes[1].text.contains(env.scorePath), qPrintable(env.boxes[1].text));
    // The scratch copy is gone by the end, so a message naming it would point to a file that no
    // longer exists.
    QVERIFY(!env.boxes[1].text.contains(QStringLiteral("s_bak.mdb")));
    QVERIFY(!QFile::exists(env.folder + QStringLiteral("s_bak.mdb")));
    QCOMPARE(fixture::digest(env.scorePath, QStringLiteral("T_成績記録")), scores);
}

void TestClearCompact::compactWithoutScoreFile()
{
    RecordsEnv env;
    // Closed first, because Windows refuses to delete a database file that is still open, and the
    // remove below has to succeed.
    ModCommon::ScoreDb->close();
    ModCommon::ScoreDb.reset();
    QVERIFY(QFile::remove(env.scorePath));
    ModCommon::CompactScoreFile();
    QCOMPARE(env.boxes.size(), 2);
    QCOMPARE(env.boxes[1].text, QStringLiteral("成績ファイルが見つかりません。\r\n初期設定をして下さい！"));
    QCOMPARE(env.boxes[1].style, MsgStyle::OkExclamation);
    QCOMPARE(env.boxes[1].title, QStringLiteral("エラーメッセージ"));
    QVERIFY(!ModCommon::ScoreDb);
}

void TestClearCompact::compactReopensAnUnopenedFile()
{
    RecordsEnv env;
    // The program may run without an open database although the file exists. Compaction then does
    // its work and leaves ScoreDb open, so the score functions work again without a restart.
    ModCommon::ScoreDb->close();
    ModCommon::ScoreDb.reset();
    ModCommon::CompactScoreFile();
    QCOMPARE(env.boxes.last().text, QStringLiteral("最適化が完了しました。"));
    QVERIFY(ModCommon::ScoreDb && ModCommon::ScoreDb->isOpen());
}

QTEST_MAIN(TestClearCompact)
#include "test_clear_compact.moc"
