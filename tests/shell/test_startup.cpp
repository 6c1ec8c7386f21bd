// The start-up: the opening window's script and flames, the timing rule, and the
// outcomes of opening the databases from a fixture program folder.

#include "shell/FrmOpen.h"
#include "shell/ShellFixture.h"

#include "platform/ui/AnimatedLabel.h"

#include <QTimer>
#include <QtTest>

using fixture::Box;
using platform::ui::MsgStyle;

namespace {

// A clock the test moves by hand.
double fakeNow = 0;

// The seam reads fakeNow at each call, so a test moves the time by assigning to it and need not
// install the clock again. fakeNow itself is not reset here: a test that depends on a certain
// start sets it, the others rely on differences only.
void useFakeClock()
{
    ModCommon::Seams seams;
    seams.monotonicSeconds = [] { return fakeNow; };
    ModCommon::setSeams(seams);
}

// The opening window with CheckStart only recorded, for the timing cases.
class TimedOpen : public shell::FrmOpen {
public:
    // The clock reading at each call of CheckStart, so that the list gives both the number of
    // calls and their moments. The base method is not called, so no database is opened and no menu
    // appears.
    QList<double> checks;
    void CheckStart() override { checks.append(fakeNow); }
};

// Makes the label script throw, to show what Form_Load does with an error of its own.
class FailingOpen : public shell::FrmOpen {
protected:
    void PlayLabelScript() override { throw std::runtime_error("ラベルを準備できません。"); }
};

// Plays the ticks until CheckStart has been called or 10 seconds have passed.
void tickUntilStart(shell::FrmOpen& open, const std::function<bool()>& started)
{
    // 70 ticks of 0.15 seconds are 10.5 seconds of fake time, more than twice the longest wait
    // allowed. The limit ends the loop when the start never comes, and the caller's checks then
    // fail instead of the test hanging.
    for (int k = 0; k < 70 && !started(); ++k) {
        // The clock moves before the tick, as a real 150 ms timer fires only after its interval
        // has passed.
        fakeNow += 0.15;
        open.Timer1_Timer();
    }
}

// The texts are compared whole with the recorded boxes, so the CR LF pair between the sentences
// counts as well.
const QString NotFoundProblem = QStringLiteral("問題ファイルが見つかりません。\r\n強制終了します！");
const QString NotFoundScore = QStringLiteral("成績ファイルが見つかりません。\r\n初期設定をして下さい！");
const QString ErrTitle = QStringLiteral("エラーメッセージ");

}  // namespace

// Most tests play the timer by hand against the fake clock, so seconds of opening take no real
// waiting. TimedOpen serves where only the moment of the start matters, the real FrmOpen where its
// outcome does, and the cases about finding and reading the databases call OpenInitial directly,
// without load or ticks.
class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { useFakeClock(); }
    // Qt Test runs this after every test and data row, also when a failed check has returned
    // early, so windows made with new do not reach the next case. They are closed before the seams
    // are reset, so code run by the closing still finds the fake clock.
    void cleanup()
    {
        fixture::ProgramFolder::closeAllWindows();
        ModCommon::resetSeams();
    }

    void scriptAndFlames()
    {
        fixture::ProgramFolder folder;
        useFakeClock();
        fakeNow = 1000;
        TimedOpen open;
        open.Form_Load();
        QCOMPARE(open.windowTitle(), QStringLiteral("オープニング"));
        QVERIFY(open.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(open.windowFlags().testFlag(Qt::Tool));   // not in the taskbar
        QCOMPARE(open.palette().color(QPalette::Window), QColor(0, 0, 0));
        // At 15 twips to the pixel, 6525 gives 435 and 2600 gives 173.33, which is cut to 173.
        QCOMPARE(open.size(), QSize(435, 173));   // 6525 x 2600 twips
        QCOMPARE(open.FXLabel1->geometry(), open.rect());
        QVERIFY(open.Timer1->isActive());
        QCOMPARE(open.Timer1->interval(), 150);

        open.FXLabel1->finishEffects();
        QCOMPARE(open.FXLabel1->captionsPlayed(), (QStringList{QStringLiteral("ヨモ"), QStringLiteral("ネルカ")}));
        QCOMPARE(open.FXLabel1->currentCaption(), QStringLiteral("ネルカ"));
        QCOMPARE(open.FXLabel1->effectColor(), QColor(255, 0, 0));

        // fakeNow stands still during these five ticks: the flames move with each tick, but the
        // start depends on the time passed, so CheckStart must not be called.
        for (int k = 0; k < 5; ++k)
            open.Timer1_Timer();
        // The load shows the first two pictures and each tick adds one, the flames going round
        // from fire4 to fire1; FlameFrame therefore ends at 1.
        QCOMPARE(open.FXLabel1->picturesShown(),
                 (QStringList{"fxblue", "fire4", "fire1", "fire2", "fire3", "fire4", "fire1"}));
        QCOMPARE(open.FlameFrame, 1);
        QVERIFY(open.checks.isEmpty());
    }

    // However the load falls within its second, the menu comes no sooner than
    // 3.5 seconds and no later than about 4.65 seconds after the load.
    void timingRule_data()
    {
        // The rows lie around the points where rounding or cutting the load time to whole seconds
        // changes its result: 500.49 rounds to 500, 500.99 to 501. The limits allow one second of
        // such spread and one tick: 3.5 + 1 + 0.15 = 4.65.
        QTest::addColumn<double>("loadedAt");
        QTest::newRow("whole second") << 500.0;
        QTest::newRow("just before the half") << 500.49;
        QTest::newRow("at the half") << 500.5;
        QTest::newRow("late in the second") << 500.99;
        QTest::newRow("early in the second") << 500.01;
    }
    void timingRule()
    {
        QFETCH(double, loadedAt);
        fixture::ProgramFolder folder;
        useFakeClock();
        fakeNow = loadedAt;
        TimedOpen open;
        open.Form_Load();
        tickUntilStart(open, [&] { return !open.checks.isEmpty(); });
        // Checked before first() is read, which needs a list that is not empty.
        QCOMPARE(open.checks.size(), 1);
        const double waited = open.checks.first() - loadedAt;
        QVERIFY2(waited >= 3.5 && waited <= 4.65, qPrintable(QString::number(waited)));
        // CheckStart only records here, so the window has to stop its timer outside that method;
        // otherwise later ticks could start the program again.
        QVERIFY(!open.Timer1->isActive());
    }

    // The time of day passes midnight during the opening: the wait is the same.
    void acrossMidnight()
    {
        fixture::ProgramFolder folder;
        // Static, so that the lambda can use it without a capture and the seam stays valid after
        // this function returns, until cleanup resets it.
        static double tod = 0;
        ModCommon::Seams seams;
        seams.timeOfDay = [] { return tod; };
        ModCommon::setSeams(seams);
        useFakeClock();
        fakeNow = 77.2;
        // 1.8 seconds before midnight: the time of day falls back to 0 after about 12 ticks, well
        // inside the wait. A wait measured by it would turn negative there, while fakeNow runs on
        // from 77.2.
        tod = 86398.2;
        TimedOpen open;
        open.Form_Load();
        for (int k = 0; k < 70 && open.checks.isEmpty(); ++k) {
            fakeNow += 0.15;
            tod = std::fmod(tod + 0.15, 86400.0);
            open.Timer1_Timer();
        }
        QCOMPARE(open.checks.size(), 1);
        QVERIFY(open.checks.first() - 77.2 >= 3.5);
    }

    // An error in the load must not leave Form_Load. It becomes one plain box with the exception's
    // text, and the timer still runs, so the opening goes on rather than standing still on the
    // screen.
    void loadFailureStillStarts()
    {
        fixture::ProgramFolder folder;
        useFakeClock();
        FailingOpen open;
        open.Form_Load();
        QCOMPARE(folder.boxes, (QList<Box>{{QStringLiteral("ラベルを準備できません。"), MsgStyle::OkPlain, QStringLiteral("orvikミルネ")}}));
        QVERIFY(open.Timer1->isActive());
    }

    // Without the problem file there is nothing to run: one box, one end of the program and no
    // menu. The help file's path is set even on this way out.
    void missingProblemFileEnds()
    {
        fixture::ProgramFolder folder;
        useFakeClock();
        auto* open = new shell::FrmOpen;
        open->Form_Load();
        open->show();
        tickUntilStart(*open, [&] { return !folder.boxes.isEmpty(); });
        QCOMPARE(folder.boxes, (QList<Box>{{NotFoundProblem, MsgStyle::OkExclamation, ErrTitle}}));
        QCOMPARE(folder.ends, 1);
        QVERIFY(!fixture::shownWindow(QStringLiteral("FrmMain")));
        QVERIFY(!ModCommon::ProblemDb);
        QCOMPARE(ModCommon::HelpFilePath, folder.app() + QStringLiteral("mirune1.hlp"));
    }

    void missingScoreFileShowsMenu()
    {
        fixture::ProgramFolder folder;
        useFakeClock();
        // Flag 0 sends the search to the program folder, where no score file has been made. That
        // is not fatal, as the box asks for the initial settings: the problem database stays open
        // and the menu appears.
        fixture::makeProblemDb(folder.problemFile(), fixture::ValRow{0, folder.app()});
        auto* open = new shell::FrmOpen;
        open->Form_Load();
        open->show();
        // No event loop runs between the ticks, so the checks below also require the tick that
        // stops the timer to have opened the databases and shown the menu before it returns.
        tickUntilStart(*open, [&] { return !open->Timer1->isActive(); });
        QCOMPARE(folder.boxes, (QList<Box>{{NotFoundScore, MsgStyle::OkExclamation, ErrTitle}}));
        QVERIFY(ModCommon::ProblemDb);
        QVERIFY(!ModCommon::ScoreDb);
        QVERIFY(fixture::shownWindow(QStringLiteral("FrmMain")));
        QVERIFY(!fixture::shownWindow(QStringLiteral("FrmOpen")));
        QCOMPARE(folder.ends, 0);
    }

    void normalStart()
    {
        fixture::ProgramFolder folder;
        useFakeClock();
        // The stored folder does not matter with flag 0, so a useless one shows that it is really
        // ignored.
        fixture::makeProblemDb(folder.problemFile(), fixture::ValRow{0, QStringLiteral("/nowhere/")});
        fixture::makeScoreDb(folder.app());
        auto* open = new shell::FrmOpen;
        open->Form_Load();
        open->show();
        tickUntilStart(*open, [&] { return !open->Timer1->isActive(); });
        QVERIFY(folder.boxes.isEmpty());
        QCOMPARE(ModCommon::ProblemDbPath, folder.problemFile());
        QCOMPARE(ModCommon::ScoreDbPath, folder.app() + QStringLiteral("seiseki.dat"));
        QVERIFY(ModCommon::ScoreDb);
        QCOMPARE(ModCommon::CrLf, QStringLiteral("\r\n"));
        QVERIFY(fixture::shownWindow(QStringLiteral("FrmMain")));
        QVERIFY(!ModCommon::IsFormLoaded(QStringLiteral("FrmOpen")));
        QCOMPARE(folder.ends, 0);
    }

    // Where OpenInitial looks for the score file.
    void scoreFolder_data()
    {
        QTest::addColumn<int>("pathflag");
        QTest::addColumn<QString>("stored");     // relative to the fixture, "@" for its path
        QTest::addColumn<QString>("scoreIn");    // where the score file lies, relative
        QTest::newRow("flag 1 without separator") << 1 << "@share" << "share/";
        QTest::newRow("flag 1 with blanks") << 1 << "  @share/  " << "share/";
        QTest::newRow("flag 0 ignores the folder") << 0 << "@share" << "";
        QTest::newRow("flag 2 ignores the folder") << 2 << "@share/" << "";
    }
    void scoreFolder()
    {
        QFETCH(int, pathflag);
        QFETCH(QString, stored);
        QFETCH(QString, scoreIn);
        fixture::ProgramFolder folder;
        // folder.app() already ends with a separator, so "@share" becomes the share folder inside
        // the program folder, still without a separator of its own.
        stored.replace(QLatin1Char('@'), folder.app());
        fixture::makeProblemDb(folder.problemFile(), fixture::ValRow{pathflag, stored});
        fixture::makeScoreDb(folder.app() + scoreIn);
        // In the rows that ignore the stored folder it exists but holds no score file, so a search
        // there would end in the not-found box.
        QDir().mkpath(folder.app() + QStringLiteral("share"));
        shell::FrmOpen open;
        std::int16_t status = -1;
        open.OpenInitial(status);
        QCOMPARE(status, shell::StartOk);
        QCOMPARE(folder.boxes, QList<Box>{});
        QCOMPARE(ModCommon::ScoreDbPath, folder.app() + scoreIn + QStringLiteral("seiseki.dat"));
        QVERIFY(ModCommon::ScoreDb);
    }

    // A run-time error while opening: its box with the program's title, status 3.
    void openingErrors_data()
    {
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<QVariant>("pathflag");
        QTest::addColumn<bool>("brokenProblemFile");
        QTest::newRow("empty ValTeble") << false << QVariant(0) << false;
        QTest::newRow("null pathflag") << true << QVariant() << false;
        // Here the test writes the file itself, so hasRow and pathflag are not used.
        QTest::newRow("problem file no database") << true << QVariant(0) << true;
    }
    void openingErrors()
    {
        QFETCH(bool, hasRow);
        QFETCH(QVariant, pathflag);
        QFETCH(bool, brokenProblemFile);
        fixture::ProgramFolder folder;
        if (brokenProblemFile) {
            QFile f(folder.problemFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file exists, so the not-found case is passed, but it lacks the SQLite header.
            // SQLite can open such a file and report the error only at the first read. The QFile
            // is closed at the end of this block, before OpenInitial reads it.
            f.write(QByteArray(4096, 'x'));
        } else {
            fixture::makeProblemDb(folder.problemFile(),
                                   hasRow ? std::optional(fixture::ValRow{pathflag, folder.app()}) : std::nullopt);
        }
        // The score file is in place, so the error can come only from the problem file; ScoreDb
        // must still stay empty.
        fixture::makeScoreDb(folder.app());
        shell::FrmOpen open;
        // Starts at a value other than StartError, so the comparison proves that OpenInitial has
        // set it.
        std::int16_t status = -1;
        open.OpenInitial(status);
        QCOMPARE(status, shell::StartError);
        QCOMPARE(folder.boxes.size(), 1);
        QCOMPARE(folder.boxes.first().style, MsgStyle::OkPlain);
        QCOMPARE(folder.boxes.first().title, QStringLiteral("orvikミルネ"));
        QVERIFY(!folder.boxes.first().text.isEmpty());
        QVERIFY(!ModCommon::ScoreDb);
    }

    // After a failed start the settings dialog opens; closing it ends the program.
    void failedStartShowsSettingsThenEnds()
    {
        fixture::ProgramFolder folder;
        useFakeClock();
        fixture::makeProblemDb(folder.problemFile(), std::nullopt);
        auto* open = new shell::FrmOpen;
        open->Form_Load();
        open->show();
        QString modalName;
        // Stays -1 if no dialog is ever met, so the 0 expected below shows that the dialog was
        // seen and the program had not yet ended.
        int endsWhileModal = -1;
        bool openingGone = false;
        // Looks for the modal dialog and, while there is none, tries again 10 ms later; it refers
        // to itself by reference for that.
        std::function<void()> closeDialog = [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) {
                QTimer::singleShot(10, closeDialog);
                return;
            }
            // The state is only noted here and checked after the ticks: a failing QCOMPARE would
            // return from this lambda alone and leave the dialog open, with the test blocked
            // behind it.
            modalName = modal->objectName();
            endsWhileModal = folder.ends;
            openingGone = !fixture::shownWindow(QStringLiteral("FrmOpen"));
            modal->close();
        };
        // Queued before the ticks, because the tick that opens the dialog does not return until
        // the dialog closes. The timer fires from the dialog's own event loop.
        QTimer::singleShot(0, closeDialog);
        tickUntilStart(*open, [&] { return !folder.boxes.isEmpty(); });
        QCOMPARE(modalName, QStringLiteral("FrmInit"));
        QVERIFY(openingGone);
        QCOMPARE(endsWhileModal, 0);
        QCOMPARE(folder.ends, 1);
        QVERIFY(!fixture::shownWindow(QStringLiteral("FrmMain")));
        // The start-up's box, then the settings dialog's own when it reads ValTeble.
        QCOMPARE(folder.boxes.size(), 2);
        QCOMPARE(folder.boxes.at(0).title, QStringLiteral("orvikミルネ"));
        QCOMPARE(folder.boxes.at(1).style, MsgStyle::OkPlain);
        QCOMPARE(folder.boxes.at(1).title, QStringLiteral("orvikミルネ"));
    }
};

// Widgets and the modal dialog's event loop need a QApplication, which this macro creates.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
