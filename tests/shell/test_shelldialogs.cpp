// The settings dialog and the version box over a fixture problem database.

#include "shell/FrmInit.h"
#include "shell/FrmVer.h"
#include "shell/ShellFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using fixture::Box;
using platform::ui::MsgAnswer;
using platform::ui::MsgStyle;

namespace {
// Box compares text, style and title together, so these three constants fix the whole look of a
// message. Confirm is the only question among them and so the only one that takes an entry from
// folder.answers.
const Box Confirm{QStringLiteral("データファイルのパスを更新します。よろしいですか？"), MsgStyle::YesNoQuestion,
                  QStringLiteral("確認メッセージ")};
const Box NotFound{QStringLiteral("成績ファイルが見つかりません。\r\n初期設定をして下さい！"), MsgStyle::OkExclamation,
                   QStringLiteral("エラーメッセージ")};
const Box Done{QStringLiteral("設定の更新が完了しました！"), MsgStyle::OkInformation, QStringLiteral("確認メッセージ")};

// The folder with the problem database open as the start-up leaves it.
void openProblemDb(fixture::ProgramFolder& folder, const fixture::ValRow& row)
{
    // The file and its table must exist before the program opens it. The score database is left
    // closed; a slot that needs one opens it itself.
    fixture::makeProblemDb(folder.problemFile(), row);
    folder.setFileNames();
    ModCommon::ProblemDb = platform::db::Database::open(folder.problemFile());
}
}  // namespace

// Drives the settings dialog and the version box against real database files. A slot fills
// ValTeble, opens the dialog, puts the replies in folder.answers and presses a button. It then
// looks at three things: the boxes shown, the record read back from the file, and the global score
// path and database. Replies must be set before the button is pressed, because the question is
// answered inside that call.
class TestShellDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { fixture::ProgramFolder::closeAllWindows(); }

    void settingsShowStoredChoice_data()
    {
        QTest::addColumn<int>("pathflag");
        QTest::addColumn<QString>("pathname");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("text");   // "@" for the program folder
        QTest::newRow("other folder") << 1 << "/srv/share/" << 1 << "/srv/share/";
        QTest::newRow("program folder") << 0 << "/srv/share/" << 0 << "@";
        // Only flag 1 selects the other folder. With any other flag tried here the dialog shows
        // the program folder, even though another path is stored.
        QTest::newRow("flag 2 is the program folder") << 2 << "/srv/share/" << 0 << "@";
    }
    void settingsShowStoredChoice()
    {
        QFETCH(int, pathflag);
        QFETCH(QString, pathname);
        QFETCH(int, option);
        QFETCH(QString, text);
        fixture::ProgramFolder folder;
        openProblemDb(folder, {pathflag, pathname});
        shell::FrmInit dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("初期設定（成績ファイルのパス変更）"));
        QVERIFY(dialog.Option1[option]->isChecked());
        // The temporary folder does not exist yet when the rows are built, so "@" is replaced only
        // here.
        QCOMPARE(dialog.Text1->text(), text == QLatin1String("@") ? folder.app() : text);
        QCOMPARE(dialog.Cmd1->text(), QStringLiteral("設　定"));
        QCOMPARE(dialog.Command2->text(), QStringLiteral("ｷｬﾝｾﾙ"));
        QVERIFY(folder.boxes.isEmpty());
    }

    void settingsNoChangesNothing()
    {
        fixture::ProgramFolder folder;
        openProblemDb(folder, {0, QStringLiteral("/old/")});
        auto* dialog = new shell::FrmInit;
        dialog->show();
        dialog->Option1[1]->setChecked(true);
        dialog->Text1->setText(QStringLiteral("/srv/new"));
        // Option and path have both been changed by now, so an unchanged record shows that No
        // stops the storing and not that there was nothing to store.
        folder.answers = {MsgAnswer::No};
        dialog->Cmd1_Click();
        QCOMPARE(folder.boxes, QList<Box>{Confirm});
        QVERIFY(dialog->isVisible());
        // Read through a separate connection, so this is the content of the file and not of the
        // dialog.
        const fixture::ValRow stored = fixture::readValTeble(folder.problemFile());
        QCOMPARE(stored.pathflag.toInt(), 0);
        QCOMPARE(stored.pathname.toString(), QStringLiteral("/old/"));
    }

    void settingsCancel()
    {
        fixture::ProgramFolder folder;
        openProblemDb(folder, {0, QStringLiteral("/old/")});
        // The dialog may delete itself when it closes; the QPointer then turns null, and the check
        // below accepts either outcome.
        QPointer<shell::FrmInit> dialog = new shell::FrmInit;
        dialog->show();
        dialog->Option1[1]->setChecked(true);
        dialog->Command2->click();
        QVERIFY(!dialog || !dialog->isVisible());
        // Cancel asks nothing, even though the option was changed.
        QVERIFY(folder.boxes.isEmpty());
        QCOMPARE(fixture::readValTeble(folder.problemFile()).pathname.toString(), QStringLiteral("/old/"));
    }

    // "設　定" answered Yes: what is stored, where the score file is sought, the boxes.
    void settingsStore_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("typed");        // "@" for the fixture folder
        QTest::addColumn<bool>("scoreThere");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("stored");
        // The blanks at both ends go and a separator is added: "  /tmp/x/share  " is stored as
        // "/tmp/x/share/".
        QTest::newRow("other folder, separator added, trimmed") << 1 << "  @share  " << true << 1 << "@share/";
        QTest::newRow("other folder without score file") << 1 << "@empty/" << false << 1 << "@empty/";
        // Empty text gets the separator too and becomes "/", so the score file is sought in the
        // root folder. The row expects none to be there.
        QTest::newRow("other folder left empty") << 1 << "" << false << 1 << "/";
        // With option 0 the typed text is ignored and the program folder is stored.
        QTest::newRow("program folder whatever typed") << 0 << "@share" << true << 0 << "@";
    }
    void settingsStore()
    {
        QFETCH(int, option);
        QFETCH(QString, typed);
        QFETCH(bool, scoreThere);
        QFETCH(int, flag);
        QFETCH(QString, stored);
        fixture::ProgramFolder folder;
        typed.replace(QLatin1Char('@'), folder.app());
        stored.replace(QLatin1Char('@'), folder.app());
        // The score file is put where the new setting leads: the folder share for flag 1, the
        // program folder for flag 0.
        if (scoreThere)
            fixture::makeScoreDb(flag == 1 ? folder.app() + QStringLiteral("share") : folder.app());
        // This folder exists but holds no score file, so the second row tests a missing file and
        // not a missing folder.
        QDir().mkpath(folder.app() + QStringLiteral("empty"));
        openProblemDb(folder, {0, folder.app()});
        // The score database in use before the change.
        fixture::makeScoreDb(folder.app() + QStringLiteral("before"));
        ModCommon::ScoreDb = platform::db::Database::open(folder.app() + QStringLiteral("before/seiseki.dat"));
        // Remembers the database in use, so that the checks at the end can tell whether it was
        // replaced.
        const platform::db::DatabasePtr before = ModCommon::ScoreDb;

        QPointer<shell::FrmInit> dialog = new shell::FrmInit;
        dialog->show();
        dialog->Option1[option]->setChecked(true);
        dialog->Text1->setText(typed);
        folder.answers = {MsgAnswer::Yes};
        dialog->Cmd1_Click();

        // A missing score file adds a box between the question and the closing message but does
        // not stop the update, so Done comes in both cases.
        const QList<Box> expected = scoreThere ? QList<Box>{Confirm, Done} : QList<Box>{Confirm, NotFound, Done};
        QCOMPARE(folder.boxes, expected);
        const fixture::ValRow row = fixture::readValTeble(folder.problemFile());
        QCOMPARE(row.pathflag.toInt(), flag);
        QCOMPARE(row.pathname.toString(), stored);
        // The path changes even if no file is there. In that case the path names the new place
        // while the open database is still the old one.
        QCOMPARE(ModCommon::ScoreDbPath, stored + QStringLiteral("seiseki.dat"));
        if (scoreThere) {
            QVERIFY(ModCommon::ScoreDb && ModCommon::ScoreDb != before);
            // The same file can be spelled in different ways, for example through a linked
            // temporary folder, so the resolved paths are compared.
            QCOMPARE(QFileInfo(ModCommon::ScoreDb->path()).canonicalFilePath(),
                     QFileInfo(ModCommon::ScoreDbPath).canonicalFilePath());
        } else {
            QCOMPARE(ModCommon::ScoreDb, before);
        }
        QVERIFY(!dialog || !dialog->isVisible());
    }

    // The score file at the new place exists but is no database: the folder is
    // stored and the path changed, the previous database stays, the dialog stays open.
    void settingsScoreFileUnreadable()
    {
        fixture::ProgramFolder folder;
        openProblemDb(folder, {0, folder.app()});
        fixture::makeScoreDb(folder.app());
        ModCommon::ScoreDb = platform::db::Database::open(folder.app() + QStringLiteral("seiseki.dat"));
        const platform::db::DatabasePtr before = ModCommon::ScoreDb;
        QDir().mkpath(folder.app() + QStringLiteral("broken"));
        {
            // The inner block closes the file, so all its bytes are written before the dialog
            // tries to open it.
            QFile f(folder.app() + QStringLiteral("broken/seiseki.dat"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // An SQLite file starts with a fixed header text, which these bytes do not have, so it
            // cannot be read as a database.
            f.write(QByteArray(4096, 'x'));
        }
        auto* dialog = new shell::FrmInit;
        dialog->show();
        dialog->Option1[1]->setChecked(true);
        dialog->Text1->setText(folder.app() + QStringLiteral("broken"));
        folder.answers = {MsgAnswer::Yes};
        dialog->Cmd1_Click();

        // Two boxes, the question and the error: the closing message must not appear after a
        // failed open.
        QCOMPARE(folder.boxes.size(), 2);
        QCOMPARE(folder.boxes.first(), Confirm);
        // Only style and title are checked, not the wording of the error.
        QCOMPARE(folder.boxes.last().style, MsgStyle::OkPlain);
        QCOMPARE(folder.boxes.last().title, QStringLiteral("orvikミルネ"));
        QVERIFY(dialog->isVisible());
        const fixture::ValRow row = fixture::readValTeble(folder.problemFile());
        QCOMPARE(row.pathflag.toInt(), 1);
        // The record is stored before the score file is opened, so the failure does not undo it.
        QCOMPARE(row.pathname.toString(), folder.app() + QStringLiteral("broken/"));
        QCOMPARE(ModCommon::ScoreDbPath, folder.app() + QStringLiteral("broken/seiseki.dat"));
        QCOMPARE(ModCommon::ScoreDb, before);
    }

    void settingsWithoutProblemDb()
    {
        // The fixture leaves ProblemDb empty, and this slot opens none on purpose.
        fixture::ProgramFolder folder;
        shell::FrmInit dialog;
        QCOMPARE(folder.boxes.size(), 1);
        QCOMPARE(folder.boxes.first().style, MsgStyle::OkPlain);
        QCOMPARE(folder.boxes.first().title, QStringLiteral("orvikミルネ"));
        // The failure is reported through one box and the dialog is still constructed, with the
        // path left blank.
        QVERIFY(dialog.Text1->text().isEmpty());
    }

    void versionBox_data()
    {
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QVariant>("subtitle");
        QTest::addColumn<QString>("nameShown");
        QTest::addColumn<QString>("subtitleShown");
        QTest::addColumn<bool>("error");
        QTest::newRow("both filled") << QVariant(QStringLiteral("高校化学Ⅰ")) << QVariant(QStringLiteral("物質量と反応式"))
                                     << "高校化学Ⅰ" << "（物質量と反応式）" << false;
        // A null subtitle counts as empty text, so the brackets remain with nothing between them.
        QTest::newRow("null subtitle") << QVariant(QStringLiteral("高校化学Ⅰ")) << QVariant() << "高校化学Ⅰ" << "（）" << false;
        // A null name is an error, and the subtitle then stays blank too, without its brackets,
        // although one is stored.
        QTest::newRow("null name") << QVariant() << QVariant(QStringLiteral("物質量")) << "" << "" << true;
    }
    void versionBox()
    {
        QFETCH(QVariant, name);
        QFETCH(QVariant, subtitle);
        QFETCH(QString, nameShown);
        QFETCH(QString, subtitleShown);
        QFETCH(bool, error);
        fixture::ProgramFolder folder;
        // All four fields are given here, so a null QVariant reaches the table as NULL instead of
        // falling back to the default name.
        openProblemDb(folder, {0, folder.app(), name, subtitle});
        shell::FrmVer box;
        // The title and the captions below do not come from the database, so they must be right in
        // the error row as well.
        QCOMPARE(box.windowTitle(), QStringLiteral("orvik ﾐﾙﾈのﾊﾞｰｼﾞｮﾝ情報"));
        QCOMPARE(box.ValName->text(), nameShown);
        QCOMPARE(box.ValSname->text(), subtitleShown);
        QCOMPARE(box.Label1[0]->text(), QStringLiteral("orvik"));
        QCOMPARE(box.Label1[1]->text(), QStringLiteral("orvik"));
        QCOMPARE(box.Label2[0]->text(), QStringLiteral("ミルネ"));
        QCOMPARE(box.Label2[1]->text(), QStringLiteral("ミルネ"));
        QCOMPARE(box.Label8->text(), QStringLiteral("Product Version  Ver1.2"));
        QCOMPARE(box.Label9->text(), QStringLiteral("Product Data      97.1.10"));
        QCOMPARE(box.Command1->text(), QStringLiteral("ＯＫ"));
        // The null subtitle must pass without a message; only the null name brings up a box.
        QCOMPARE(folder.boxes.size(), error ? 1 : 0);
        if (error)
            QCOMPARE(folder.boxes.first().title, QStringLiteral("orvikミルネ"));
    }
};

QTEST_MAIN(TestShellDialogs)
#include "test_shelldialogs.moc"
