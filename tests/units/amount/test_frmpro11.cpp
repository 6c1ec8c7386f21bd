// Unit 11 through its window: opening, a whole question, marking, the guide, the
// commands' enabling, the hint window and the close.

#include "units/amount/AmountFixture.h"
#include "units/amount/FrmHint11.h"
#include "units/amount/FrmPro11.h"

#include "platform/db/RecordsetModel.h"
#include "ExactCompare.h"

#include <QAction>
#include <QToolBar>
#include <QWidgetAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QtTest>

using platform::ui::MsgAnswer;
using platform::ui::MsgStyle;

namespace {

constexpr float AmountHalfMol = 0.0244f;   // draws 0.5 mol

// The expected texts of the NaCl question with 0.5 mol, box by box.
const QStringList NaclAnswers = {"58.5", "0.5", "3", "23", "29.25", "11.2"};

// Reads the layout from the tab stops: a box to fill has one and a given box does not, so "ogoooo"
// means that box 1 was given.
QString focusedBoxes(FrmPro11& w)
{
    QString s;
    for (int i = 0; i < 6; ++i)
        s += drill::tabStop(w.Anser[i]) ? QLatin1Char('o') : QLatin1Char('g');
    return s;
}

// Gives -1 when the focus is on something other than an answer box, because the cast or the search
// then finds nothing.
int focusIndex(FrmPro11& w)
{
    return static_cast<int>(w.Anser.indexOf(qobject_cast<QLineEdit*>(QApplication::focusWidget())));
}

}  // namespace

// The session must outlive the window: init makes it, the test opens the window, and cleanup
// deletes the window before the session. Tests steer the window through the session's queued
// answers and random numbers, and read back the message boxes it recorded.
class TestFrmPro11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opening();
    void question_data();
    void question();
    void noKeepsTheQuestion();
    void questionErrors_data();
    void questionErrors();
    void wrongAnswersAndInputError();
    void guideHalvesPoints();
    void focusColours();
    void hintWindow();
    void closeQuestion_data();
    void closeQuestion();
    void exitWithoutQuestion();

private:
    // Must come before makeQuestion, which works on w. The window is shown active because the
    // tests check the keyboard focus.
    FrmPro11* open();
    // The first question of a visit is sodium chloride (pick 0); a later one must pick another.
    void makeQuestion(float givenR, float pick = 0.0f);
    std::unique_ptr<fixture::Session> s;
    // Turns null when the window deletes itself after a confirmed close, which is how cleanup
    // knows that nothing is left to delete.
    QPointer<FrmPro11> w;
};

void TestFrmPro11::init()
{
    s = std::make_unique<fixture::Session>();
}

void TestFrmPro11::cleanup()
{
    if (w) {
        // Switched off first, so that closing during destruction cannot ask for a second delete.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        delete w.data();
    }
    // Goes last, since the window may use the session until it is destroyed.
    s.reset();
}

FrmPro11* TestFrmPro11::open()
{
    w = unittest::showActive(new FrmPro11);
    return w;
}

// Queues the three random numbers of a question in the order substance, amount, given quantity,
// then presses the new-question button.
void TestFrmPro11::makeQuestion(float givenR, float pick)
{
    s->queueQuestion(pick, AmountHalfMol, givenR);
    // Emptied just before the click, so that boxes[0] is the confirmation of this question and a
    // second entry means an error.
    s->boxes.clear();
    w->Toolbar1_ButtonClick(11);
}

void TestFrmPro11::opening()
{
    // Reset first, so that the 11 read below must come from opening the window and not from an
    // earlier test.
    ModCommon::CurrentProNo = 0;
    open();
    QCOMPARE(w->objectName(), QStringLiteral("FrmPro11"));
    QCOMPARE(w->windowTitle(), QStringLiteral("ミルネ Vol .１ （物質量の計算Ⅰ）"));
    QCOMPARE(w->UnitTitle, QStringLiteral("物質量の計算"));
    QCOMPARE(int(w->UnitProNo), 11);
    QCOMPARE(int(ModCommon::CurrentProNo), 11);
    QCOMPARE(w->prompt(), QStringLiteral(" 問題作成ﾎﾞﾀﾝを押して下さい！"));
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("Scor"))->text(), QStringLiteral("0"));
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("Q_No"))->text(), QStringLiteral("0"));
    QCOMPARE(w->Text1->text(), QStringLiteral("  "));
    QCOMPARE(int(w->QType), 0);

    // Toolbar: 20 buttons, tooltips, the marking and guide commands disabled.
    QCOMPARE(w->Buttons.size(), 21);
    // Buttons is used from index 1, which is why 20 buttons need a size of 21, and tips[i - 1]
    // belongs to button i. An empty tip marks a place that holds a widget action and not a
    // command.
    const QStringList tips = {"", "ﾌﾟﾚｲﾔｰの登録", "成績の保存", "ﾍﾞｽﾄﾗﾝｷﾝｸﾞ表示", "ﾒｲﾝ画面へ戻る", "", "成績の印刷", "", "", "",
                              "問題作成", "採点", "説明の表示", "ｶﾞｲﾄﾞ表示切替", "マウス電卓", "", "", "", "ヘルプ", "バージョン情報"};
    for (int i = 1; i <= 20; ++i) {
        if (tips[i - 1].isEmpty())
            QVERIFY2(qobject_cast<QWidgetAction*>(w->Buttons[i]) != nullptr, qPrintable(QString::number(i)));
        else
            QCOMPARE(w->Buttons[i]->toolTip(), tips[i - 1]);
        QCOMPARE(w->Buttons[i]->isEnabled(), i != 12 && i != 14);
    }

    // Menus with their captions and item indexes.
    QCOMPARE(w->mnuFile->title(), QStringLiteral("ファイル(&F)"));
    QCOMPARE(w->mnustady->objectName(), QStringLiteral("mnustady"));
    QCOMPARE(w->mnustady->title(), QStringLiteral("学習スタート(&S)"));
    QCOMPARE(w->mnuHelp->title(), QStringLiteral("ヘルプ(&L)"));
    QCOMPARE(w->mnuFileNo[8]->text(), QStringLiteral("終了(&X)"));
    QVERIFY(w->mnuFileNo[4]->isSeparator());
    QCOMPARE(w->mnustadyNo[3]->text(), QStringLiteral("ｶﾞｲﾄﾞ表示切替(&G)"));
    // Study items 1 and 3 are the same commands as toolbar buttons 12 and 14, so they have to be
    // enabled and disabled together with them.
    QVERIFY(!w->mnustadyNo[1]->isEnabled());
    QVERIFY(!w->mnustadyNo[3]->isEnabled());
    QVERIFY(w->mnustadyNo[0]->isEnabled());
    QCOMPARE(w->mnuHelpNo[1]->text(), QStringLiteral("キーワードで検索(&S)"));

    // The atomic-weight grid over T_原子量.
    QCOMPARE(w->DBGrid1Model->rowCount(), 5);
    QCOMPARE(w->DBGrid1Model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("元素記号"));
    QCOMPARE(w->DBGrid1Model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("原子量"));

    // Enter before the first question: box 5 goes to box 1, the others stay.
    w->Anser[5]->setFocus();
    QTest::keyClick(w->Anser[5], Qt::Key_Return);
    QCOMPARE(focusIndex(*w), 1);
    QTest::keyClick(w->Anser[1], Qt::Key_Return);
    QCOMPARE(focusIndex(*w), 1);

    // Marking before any question does nothing.
    w->marking();
    QCOMPARE(w->prompt(), QStringLiteral(" 問題作成ﾎﾞﾀﾝを押して下さい！"));
}

// The given quantity changes at each quarter of givenR. A particle count fills two boxes, mantissa
// and power, which leaves four to answer: 4 x 2 = 8 points, against 5 x 2 = 10 for the other
// kinds.
void TestFrmPro11::question_data()
{
    QTest::addColumn<float>("givenR");
    QTest::addColumn<QString>("layout");       // o to fill, g given, boxes 0 to 5
    QTest::addColumn<QList<int>>("enterOrder"); // the focus after each Enter from box 0
    QTest::addColumn<int>("points");
    QTest::newRow("amount given") << 0.0f << "ogoooo" << QList<int>{2, 3, 4, 5, 0} << 10;
    QTest::newRow("particles given") << 0.25f << "ooggoo" << QList<int>{1, 4, 5, 0} << 8;
    QTest::newRow("mass given") << 0.5f << "oooogo" << QList<int>{1, 2, 3, 5, 0} << 10;
    QTest::newRow("volume given") << 0.75f << "ooooog" << QList<int>{1, 2, 3, 4, 0} << 10;
}

void TestFrmPro11::question()
{
    QFETCH(float, givenR);
    QFETCH(QString, layout);
    QFETCH(QList<int>, enterOrder);
    QFETCH(int, points);
    open();
    makeQuestion(givenR);

    // A single box means that the confirmation appeared and no error followed it.
    QCOMPARE(s->boxes.size(), 1);
    QCOMPARE(s->boxes[0].text, QStringLiteral("新規に問題を作成します。\r\nよろしいですか？"));
    QCOMPARE(s->boxes[0].title, QStringLiteral("確認ウィンドウ"));
    QCOMPARE(s->boxes[0].style, MsgStyle::YesNoQuestion);
    QCOMPARE(w->Q_No->text(), QStringLiteral("1"));
    QCOMPARE(w->Text1->text(), QStringLiteral("塩化ナトリウム"));
    QCOMPARE(w->prompt(), QStringLiteral(" テンキーで答えを入力して下さい！ "));
    QCOMPARE(focusedBoxes(*w), layout);
    QCOMPARE(focusIndex(*w), 0);
    QVERIFY(w->Buttons[12]->isEnabled());
    QVERIFY(w->Buttons[14]->isEnabled());
    QVERIFY(w->mnustadyNo[1]->isEnabled());
    QVERIFY(w->mnustadyNo[3]->isEnabled());
    // The given quantity is written into its box beforehand, and the boxes to fill start empty.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(w->Anser[i]->text(), layout[i] == QLatin1Char('g') ? NaclAnswers[i] : QString());

    // Enter walks the boxes to fill.
    for (int target : enterOrder) {
        // The key goes to whichever box has the focus, so each Enter continues from where the last
        // one led. With the amount given the walk is 0, 2, 3, 4, 5 and back to 0, passing over box
        // 1.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(focusIndex(*w), target);
    }

    // Type every answer and mark: all green, the points, the all-right prompt.
    for (int i = 0; i < 6; ++i)
        if (layout[i] == QLatin1Char('o'))
            QTest::keyClicks(w->Anser[i], NaclAnswers[i]);
    w->Toolbar1_ButtonClick(12);
    QCOMPARE(w->Scor->text(), QString::number(points));
    QCOMPARE(w->prompt(), QStringLiteral(" 全問正解です！良く頑張りましたね。"));
    // Marking leaves given boxes black, although they hold the right values.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(drill::foreColor(w->Anser[i]), layout[i] == QLatin1Char('o') ? qRgb(0, 80, 0) : qRgb(0, 0, 0));

    // A second marking adds nothing.
    w->mnustadyNo_Click(1);
    QCOMPARE(w->Scor->text(), QString::number(points));
}

void TestFrmPro11::noKeepsTheQuestion()
{
    open();
    makeQuestion(0.0f);
    QTest::keyClicks(w->Anser[0], QStringLiteral("58.5"));
    QTest::keyClicks(w->Anser[2], QStringLiteral("9"));
    w->marking();
    const QString score = w->Scor->text();
    s->answers.enqueue(MsgAnswer::No);
    // A marker value: had make_prob gone on after the No, it would have taken this number from the
    // queue.
    s->randoms.enqueue(0.9f);
    w->make_prob();
    QCOMPARE(s->randoms.size(), 1);   // nothing was drawn
    // Without this the leftover 0.9 would be drawn as the substance of the next question.
    s->randoms.clear();
    QCOMPARE(w->Q_No->text(), QStringLiteral("1"));
    QCOMPARE(w->Scor->text(), score);
    QCOMPARE(w->Anser[0]->text(), QStringLiteral("58.5"));
    QCOMPARE(w->Anser[1]->text(), QStringLiteral("0.5"));
    QCOMPARE(drill::foreColor(w->Anser[2]), qRgb(255, 0, 0));
    // The expected mass is still that of the first question: 0.5 mol x 58.5 = 29.25.
    COMPARE_EXACT(w->CorrectAns[4].toDouble(), 29.25);

    // A second question counts on and clears the colours.
    makeQuestion(0.0f, 0.5f);
    QCOMPARE(w->Q_No->text(), QStringLiteral("2"));
    QCOMPARE(drill::foreColor(w->Anser[2]), qRgb(0, 0, 0));
    QCOMPARE(w->Anser[0]->text(), QString());
}

// Both statements make the read of the question with pick 0 fail: one removes that row, the other
// the whole table.
void TestFrmPro11::questionErrors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("gap in 問題No") << QStringLiteral("DELETE FROM \"物質量の計算\" WHERE \"問題No\" = 1");
    QTest::newRow("no question table") << QStringLiteral("DROP TABLE \"物質量の計算\"");
}

void TestFrmPro11::questionErrors()
{
    QFETCH(QString, sql);
    open();
    sqlite3* db = nullptr;
    // A second connection changes the database while the window is already open, so the failure
    // comes when the question is made and not at opening.
    sqlite3_open(QFile::encodeName(ModCommon::ProblemDbPath).constData(), &db);
    fixture::exec(db, sql.toUtf8().constData());
    sqlite3_close(db);
    makeQuestion(0.0f);
    // The confirmation comes first and the error second.
    QCOMPARE(s->boxes.size(), 2);
    QCOMPARE(s->boxes[1].style, MsgStyle::OkPlain);
    QCOMPARE(s->boxes[1].title, platform::ui::ProgramTitle);
    // A failed question is not counted and leaves marking and guide disabled, yet the prompt has
    // already changed to the input text.
    QCOMPARE(w->Q_No->text(), QStringLiteral("0"));
    QCOMPARE(w->prompt(), QStringLiteral(" テンキーで答えを入力して下さい！ "));
    QVERIFY(!w->Buttons[12]->isEnabled());
    QVERIFY(!w->mnustadyNo[3]->isEnabled());
}

void TestFrmPro11::wrongAnswersAndInputError()
{
    open();
    makeQuestion(0.5f);   // mass given (box 4)
    QTest::keyClicks(w->Anser[0], QStringLiteral("58.5"));
    // The full-width text is inserted directly because it does not come from single key presses.
    // It must be marked like "0.5".
    w->Anser[1]->insert(QStringLiteral("０．５"));   // as an input method commits it
    QTest::keyClicks(w->Anser[2], QStringLiteral("3"));
    QTest::keyClicks(w->Anser[3], QStringLiteral("abc"));
    s->boxes.clear();
    w->marking();
    // Box 3 holds letters and box 5 is empty, but one message covers them both.
    QCOMPARE(s->boxes.size(), 1);
    QCOMPARE(s->boxes[0].title, QStringLiteral("入力エラー"));
    QCOMPARE(s->boxes[0].style, MsgStyle::OkExclamation);
    QCOMPARE(s->boxes[0].text, QStringLiteral("未入力の解答欄があるか、数値以外の\n文字が入力されています！"));
    // Boxes 0, 1 and 2 are right at 2 points each. The unreadable boxes neither score nor stop the
    // others from being marked.
    QCOMPARE(w->Scor->text(), QStringLiteral("6"));
    QCOMPARE(drill::foreColor(w->Anser[2]), qRgb(0, 80, 0));
    QCOMPARE(drill::foreColor(w->Anser[3]), qRgb(0, 0, 0));
    QCOMPARE(w->prompt(), QStringLiteral(" テンキーで答えを入力して下さい！ "));

    // Mended: the power is right, the volume wrong; the focus goes to box 0.
    w->Anser[3]->setText(QStringLiteral("23"));
    QTest::keyClicks(w->Anser[5], QStringLiteral("11.3"));
    w->Anser[5]->setFocus();
    w->marking();
    // Box 3 adds 2 to the earlier 6. Box 5 earns nothing, as 11.3 differs from 22.4 x 0.5 = 11.2.
    QCOMPARE(w->Scor->text(), QStringLiteral("8"));
    QCOMPARE(drill::foreColor(w->Anser[5]), qRgb(255, 0, 0));
    QCOMPARE(int(w->CurBox), 0);
    QCOMPARE(focusIndex(*w), 0);
    QCOMPARE(w->prompt(), QStringLiteral(" 間違った箇所を訂正しましょう！"));
}

void TestFrmPro11::guideHalvesPoints()
{
    open();
    makeQuestion(0.0f);
    // Focus is put on a box other than the first, to show below that opening the guide does not
    // move it.
    w->Anser[3]->setFocus();
    w->Toolbar1_ButtonClick(14);
    for (int i = 0; i < 4; ++i)
        QVERIFY(!w->hintlabel[i]->isHidden());
    QCOMPARE(w->hintlabel[1]->text(), QStringLiteral(" NaCl"));
    QCOMPARE(w->hintlabel[2]->text(), QStringLiteral("１ mol ＝ ６×１０　 個 ＝ 58.5 ｇ ＝ ２２.４ﾘｯﾄﾙ"));
    // The exponent has a label of its own, which is why label 2 leaves a gap after "６×１０".
    QCOMPARE(w->hintlabel[3]->text(), QStringLiteral("23"));
    QCOMPARE(int(w->GuideOn), -1);
    QCOMPARE(focusIndex(*w), 3);
    w->mnustadyNo_Click(3);   // hidden again: still 1 point a box
    QVERIFY(w->hintlabel[2]->isHidden());
    // FullPoints drops to 0 once the guide has been shown, and hiding the guide does not bring it
    // back. The five boxes then earn 5 points in place of 10.
    QCOMPARE(int(w->FullPoints), 0);
    for (int i : {0, 2, 3, 4, 5})
        w->Anser[i]->setText(NaclAnswers[i]);
    w->marking();
    QCOMPARE(w->Scor->text(), QStringLiteral("5"));

    // The next question restores 2 points a box and hides the guide.
    makeQuestion(0.0f, 0.5f);
    QCOMPARE(int(w->FullPoints), -1);
    QCOMPARE(int(w->GuideOn), 0);
    QVERIFY(w->hintlabel[0]->isHidden());
}

void TestFrmPro11::focusColours()
{
    open();
    makeQuestion(0.0f);
    QCOMPARE(drill::backColor(w->Anser[0]), qRgb(255, 255, 0));
    w->Anser[2]->setFocus();
    QCOMPARE(drill::backColor(w->Anser[0]), qRgb(255, 255, 255));
    QCOMPARE(drill::backColor(w->Anser[2]), qRgb(255, 255, 0));
    // In this unit CurBox follows the focus.
    QCOMPARE(int(w->CurBox), 2);
    // Any other key is typed as usual and moves nothing.
    QTest::keyClicks(w->Anser[2], QStringLiteral("3"));
    QCOMPARE(focusIndex(*w), 2);
    QCOMPARE(w->Anser[2]->text(), QStringLiteral("3"));
}

void TestFrmPro11::hintWindow()
{
    open();
    w->Toolbar1_ButtonClick(13);
    QVERIFY(ModCommon::IsFormLoaded(QStringLiteral("FrmHint11")));
    // Guarded, because the hint window may be deleted when it closes.
    QPointer<QWidget> hint = w->HintForm;
    QVERIFY(hint);
    w->mnustadyNo_Click(2);   // shown again: the same window
    QCOMPARE(w->HintForm.data(), hint.data());

    // No at the close question keeps the unit but closes the hint window.
    s->answers.enqueue(MsgAnswer::No);
    // close() returns false because the No makes the window refuse the close event. The hint
    // window is closed regardless of that answer.
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QVERIFY(!ModCommon::IsFormLoaded(QStringLiteral("FrmHint11")));
}

void TestFrmPro11::closeQuestion_data()
{
    QTest::addColumn<int>("how");   // 0 close box, 1 toolbar 5, 2 file item 3
    QTest::addColumn<bool>("yes");
    QTest::newRow("close box, No") << 0 << false;
    QTest::newRow("close box, Yes") << 0 << true;
    QTest::newRow("toolbar 5, Yes") << 1 << true;
    QTest::newRow("file item 3, No") << 2 << false;
}

// Whichever way out is taken, the question is asked exactly once, and the menu appears only after
// a Yes.
void TestFrmPro11::closeQuestion()
{
    QFETCH(int, how);
    QFETCH(bool, yes);
    open();
    makeQuestion(0.0f);
    // Drops the confirmation recorded while making the question, so that boxes[0] is the closing
    // question.
    s->boxes.clear();
    s->answers.enqueue(yes ? MsgAnswer::Yes : MsgAnswer::No);
    if (how == 0)
        w->close();
    else if (how == 1)
        w->Toolbar1_ButtonClick(5);
    else
        w->mnuFileNo_Click(3);
    QCOMPARE(s->boxes.size(), 1);
    QCOMPARE(s->boxes[0].text, QStringLiteral("メニュー画面に戻ります。よろしいですか？"));
    QCOMPARE(s->boxes[0].title, QStringLiteral("確認メッセージ"));
    QCOMPARE(s->menuShown, yes ? 1 : 0);
    if (yes) {
        // The window deletes itself through a deferred event, which has to be delivered by hand as
        // no event loop runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    } else {
        QVERIFY(w->isVisible());
        QCOMPARE(w->Q_No->text(), QStringLiteral("1"));
    }
}

// File item 8 ends the program directly: no confirmation and no return to the menu, unlike item 3.
void TestFrmPro11::exitWithoutQuestion()
{
    open();
    s->boxes.clear();
    w->mnuFileNo_Click(8);
    QCOMPARE(s->ends, 1);
    QVERIFY(s->boxes.isEmpty());
    QCOMPARE(s->menuShown, 0);
}

QTEST_MAIN(TestFrmPro11)
#include "test_frmpro11.moc"
