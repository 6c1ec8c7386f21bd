// Unit 13 through its window: the empty sheet at opening, the nine layouts with
// their boxes, formulas and plus signs, Enter navigation, marking of the
// coefficients, codes outside the nine, the guide columns, and the hint window.

#include "units/equation/EquationFixture.h"
#include "units/equation/EquationRules.h"
#include "units/equation/FrmHint13.h"
#include "units/equation/FrmPro13.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QtTest>

using platform::ui::MsgAnswer;
using platform::ui::MsgStyle;

namespace {

// Boxes 0 to 5 as a string: o in use, - out of use.
QString boxesInUse(FrmPro13& w)
{
    QString s;
    for (int k = 0; k < 6; ++k) {
        // In use means shown, enabled and a tab stop together; out of use means none of the three.
        // A mixture gives ?, which no expected string contains, so a half-switched box fails the
        // comparison. isHidden() tells the widget's own state, whatever its parents are doing.
        const bool on = !w.Anser[k]->isHidden() && w.Anser[k]->isEnabled() && drill::tabStop(w.Anser[k]);
        const bool off = w.Anser[k]->isHidden() && !w.Anser[k]->isEnabled() && !drill::tabStop(w.Anser[k]);
        s += on ? QLatin1Char('o') : off ? QLatin1Char('-') : QLatin1Char('?');
    }
    return s;
}

// The plus signs Label3(1), (2), (4), (5) as a string: + shown, - hidden.
QString plusSigns(FrmPro13& w)
{
    QString s;
    // Index 0 is the caption and index 3 the arrow, so both are left out.
    for (int i : {1, 2, 4, 5})
        s += w.Label3[i]->isHidden() ? QLatin1Char('-') : QLatin1Char('+');
    return s;
}

int focusIndex(FrmPro13& w)
{
    // Gives -1 when the focus is on no answer box: the cast then yields null, or a line edit that
    // is not in the list.
    return static_cast<int>(w.Anser.indexOf(qobject_cast<QLineEdit*>(QApplication::focusWidget())));
}

QString column(int coefficient, const QString& formula)
{
    // Builds the expected text without calling guideColumn, so the two can disagree. 2 and H2 give
    // two lines, each ended by \r\n; 0 gives an empty string.
    QString s;
    for (int i = 0; i < coefficient; ++i)
        s += formula + QStringLiteral("\r\n");
    return s;
}

}  // namespace

// Drives the real window against a fixture session that hands out queued question numbers and
// message box answers and records the boxes shown. A test calls open, then makeQuestion, and reads
// the form's members after each step. init creates the session before the window, and cleanup
// deletes the window before the session.
class TestFrmPro13 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opening();
    void layouts_data();
    void layouts();
    void shorterLayoutClearsTheLonger();
    void codesOutsideTheNine_data();
    void codesOutsideTheNine();
    void noKeepsTheQuestion();
    void questionErrors_data();
    void questionErrors();
    void markingCoefficients();
    void guideColumns();
    void guideFollowsTheBoxes();
    void guideFocus();
    void guideOnesAreTypedOver();
    void newQuestionHidesTheGuide();
    void hintWindow();

private:
    FrmPro13* open();
    void makeQuestion(int n);
    std::unique_ptr<fixture::Session> s;
    // Turns null by itself when the form is deleted on closing, as in hintWindow; cleanup relies
    // on that to avoid a second delete.
    QPointer<FrmPro13> w;
};

void TestFrmPro13::init()
{
    s = std::make_unique<fixture::Session>();
}

void TestFrmPro13::cleanup()
{
    if (w) {
        // With the attribute off, the delete below is the one place that frees the window.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        delete w.data();
    }
    s.reset();
}

FrmPro13* TestFrmPro13::open()
{
    w = unittest::showActive(new FrmPro13);
    return w;
}

void TestFrmPro13::makeQuestion(int n)
{
    // The number must be queued before the click, because the click draws it at once. Button 11
    // starts a new question. Clearing the recorded boxes first makes index 0 the confirmation of
    // this question; with no answer queued, the confirmation lets the question through.
    s->pick(n);
    s->boxes.clear();
    w->Toolbar1_ButtonClick(11);
}

void TestFrmPro13::opening()
{
    // Set to another number first, so that the 13 checked below must come from opening the form.
    ModCommon::CurrentProNo = 0;
    open();
    QCOMPARE(w->objectName(), QStringLiteral("FrmPro13"));
    QCOMPARE(w->windowTitle(), QStringLiteral("ミルネ Vol .１ （化学反応式の練習）"));
    QCOMPARE(w->UnitTitle, QStringLiteral("化学反応式の練習"));
    QCOMPARE(int(ModCommon::CurrentProNo), 13);
    QCOMPARE(w->prompt(), QStringLiteral(" 問題作成ﾎﾞﾀﾝを押して下さい！"));
    QCOMPARE(w->Label2->text(), QStringLiteral("次の化学変化における、反応式に係数を付けて完成させなさい。（係数の１も入力）"));
    QCOMPARE(w->Label3[0]->text(), QStringLiteral("化学変化："));
    QCOMPARE(w->Chemical_change->text(), QStringLiteral("  "));
    QCOMPARE(w->Anser.size(), 7);

    // The empty sheet: no box, formula or plus sign; the arrow stands.
    QCOMPARE(boxesInUse(*w), QStringLiteral("------"));
    // boxesInUse covers boxes 0 to 5, so the seventh box is checked by itself.
    QVERIFY(w->Anser[6]->isHidden() && !w->Anser[6]->isEnabled());
    for (QLabel* l : w->Aname)
        QVERIFY(l->isHidden());
    QCOMPARE(plusSigns(*w), QStringLiteral("----"));
    QVERIFY(!w->Label3[3]->isHidden());
    QCOMPARE(w->Label3[3]->text(), QStringLiteral("＞"));
    QVERIFY(!w->Line1->isHidden());
    for (QLabel* l : w->hintlabel)
        QVERIFY(l->isHidden());
    QCOMPARE(int(w->QType), -1);
    // GuideOn is -1 while the guide is shown and 0 while it is hidden. FullPoints is -1 as long as
    // a right box earns 2 points, and becomes 0 when the guide is shown, after which a right box
    // earns 1.
    QCOMPARE(int(w->GuideOn), 0);
    QCOMPARE(int(w->FullPoints), -1);

    // Marking and guide wait for the first question.
    QVERIFY(!w->Buttons[12]->isEnabled());
    QVERIFY(!w->Buttons[14]->isEnabled());
    QVERIFY(!w->mnustadyNo[1]->isEnabled());
    QVERIFY(!w->mnustadyNo[3]->isEnabled());
}

void TestFrmPro13::layouts_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<QString>("boxes");        // boxes 0 to 5 in use
    QTest::addColumn<QString>("plus");         // Label3(1), (2), (4), (5)
    QTest::addColumn<QList<int>>("enterOrder");// the focus after each Enter from box 0
    // The row name is the layout code, the first column the question number in the fixture: code
    // 11 is question 4. The Enter order ends with 0 because the walk wraps round; in layout 21 it
    // goes from 0 to 1, 3 and back to 0.
    QTest::newRow("11") << 4 << "o--o--" << "----" << QList<int>{3, 0};
    QTest::newRow("12") << 5 << "o--oo-" << "--+-" << QList<int>{3, 4, 0};
    QTest::newRow("13") << 6 << "o--ooo" << "--++" << QList<int>{3, 4, 5, 0};
    QTest::newRow("21") << 1 << "oo-o--" << "+---" << QList<int>{1, 3, 0};
    QTest::newRow("22") << 3 << "oo-oo-" << "+-+-" << QList<int>{1, 3, 4, 0};
    QTest::newRow("23") << 7 << "oo-ooo" << "+-++" << QList<int>{1, 3, 4, 5, 0};
    QTest::newRow("31") << 8 << "oooo--" << "++--" << QList<int>{1, 2, 3, 0};
    QTest::newRow("32") << 9 << "ooooo-" << "+++-" << QList<int>{1, 2, 3, 4, 0};
    QTest::newRow("33") << 2 << "oooooo" << "++++" << QList<int>{1, 2, 3, 4, 5, 0};
}

void TestFrmPro13::layouts()
{
    QFETCH(int, question);
    QFETCH(QString, boxes);
    QFETCH(QString, plus);
    QFETCH(QList<int>, enterOrder);
    // Questions count from 1, the list from 0.
    const fixture::FixtureQuestion& q = fixture::fixtureQuestions()[question - 1];
    open();
    makeQuestion(question);

    QCOMPARE(s->boxes.size(), 1);
    QCOMPARE(s->boxes[0].text, QStringLiteral("新規に問題を作成します。\r\nよろしいですか？"));
    QCOMPARE(s->boxes[0].title, QStringLiteral("確認ウィンドウ"));
    QCOMPARE(w->Q_No->text(), QStringLiteral("1"));
    QCOMPARE(w->Chemical_change->text(), QString::fromUtf8(q.name));
    QCOMPARE(int(w->QType), q.code);
    QCOMPARE(w->prompt(), QStringLiteral(" テンキーで答えを入力して下さい！ "));
    QCOMPARE(boxesInUse(*w), boxes);
    QCOMPARE(plusSigns(*w), plus);
    QVERIFY(w->Buttons[12]->isEnabled() && w->Buttons[14]->isEnabled());
    QVERIFY(w->mnustadyNo[1]->isEnabled() && w->mnustadyNo[3]->isEnabled());

    // Fields follow the boxes in use, not the box numbers.
    int field = 0;
    for (int k = 0; k < 6; ++k) {
        // In layout 21 the boxes in use are 0, 1 and 3 while field runs 0, 1, 2, so box 3 must
        // hold the third formula. Boxes out of use must be blank with a correct answer of 0.
        if (boxes[k] == QLatin1Char('o')) {
            QCOMPARE(w->Aname[k]->text(), q.formulas[field]);
            QVERIFY(!w->Aname[k]->isHidden());
            QCOMPARE(w->CorrectAns[k].toInt(), q.coefficients[field]);
            ++field;
        } else {
            QCOMPARE(w->Aname[k]->text(), QString());
            QVERIFY(w->Aname[k]->isHidden());
            QCOMPARE(w->CorrectAns[k].toInt(), 0);
        }
    }
    // Fails if the question has more coefficients than the layout has boxes to show them.
    QCOMPARE(field, q.coefficients.size());

    // The focus starts in box 0, and Enter walks the boxes in use.
    QCOMPARE(focusIndex(*w), 0);
    for (int target : enterOrder) {
        // The key goes to whatever holds the focus, so each step starts where the last one ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(focusIndex(*w), target);
    }

    // Every coefficient typed right: 2 points a substance.
    field = 0;
    for (int k = 0; k < 6; ++k)
        if (boxes[k] == QLatin1Char('o'))
            QTest::keyClicks(w->Anser[k], QString::number(q.coefficients[field++]));
    w->Toolbar1_ButtonClick(12);
    // Layout 11 has two substances and gives 4, layout 33 has six and gives 12.
    QCOMPARE(w->Scor->text(), QString::number(2 * q.coefficients.size()));
    QCOMPARE(w->prompt(), QStringLiteral(" 全問正解です！良く頑張りましたね。"));
    for (int k = 0; k < 6; ++k)
        if (boxes[k] == QLatin1Char('o'))
            QCOMPARE(drill::foreColor(w->Anser[k]), qRgb(0, 80, 0));
}

void TestFrmPro13::shorterLayoutClearsTheLonger()
{
    open();
    makeQuestion(2);   // 33
    // Gives each of the six boxes a text, and marking then gives a colour, so that the next
    // question has something to clear.
    for (int k = 0; k < 6; ++k)
        QTest::keyClicks(w->Anser[k], QStringLiteral("9"));
    w->marking();
    QCOMPARE(drill::foreColor(w->Anser[5]), qRgb(255, 0, 0));
    makeQuestion(3);   // 22
    QCOMPARE(w->Q_No->text(), QStringLiteral("2"));
    QCOMPARE(boxesInUse(*w), QStringLiteral("oo-oo-"));
    QCOMPARE(plusSigns(*w), QStringLiteral("+-+-"));
    // Going from 33 to 22 drops boxes 2 and 5. Text, colour, formula and correct answer must all
    // go, or the remains could turn up when a later layout uses these boxes again.
    for (int k : {2, 5}) {
        QCOMPARE(w->Anser[k]->text(), QString());
        QCOMPARE(drill::foreColor(w->Anser[k]), qRgb(0, 0, 0));
        QCOMPARE(w->Aname[k]->text(), QString());
        QCOMPARE(w->CorrectAns[k].toInt(), 0);
    }
    for (int k : {0, 1, 3, 4}) {
        QCOMPARE(w->Anser[k]->text(), QString());
        QCOMPARE(drill::foreColor(w->Anser[k]), qRgb(0, 0, 0));
    }
    // With two boxes on the left, the third formula of the question lands in box 3.
    QCOMPARE(w->Aname[3]->text(), QStringLiteral("CO2"));
}

void TestFrmPro13::codesOutsideTheNine_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<QString>("score");   // after typing 5 and 6 into boxes 0 and 3
    // Both rows expect 0, for different reasons: under code 14 the answers are marked and found
    // wrong, under code 0 marking leaves everything as it was.
    QTest::newRow("code 14") << 10 << "0";
    QTest::newRow("code 0: marking does nothing") << 11 << "0";
}

void TestFrmPro13::codesOutsideTheNine()
{
    QFETCH(int, question);
    QFETCH(QString, score);
    const fixture::FixtureQuestion& q = fixture::fixtureQuestions()[question - 1];
    open();
    makeQuestion(question);
    QCOMPARE(w->Q_No->text(), QStringLiteral("1"));
    QCOMPARE(int(w->QType), q.code);
    QCOMPARE(boxesInUse(*w), QStringLiteral("o--o--"));
    QCOMPARE(plusSigns(*w), QStringLiteral("----"));
    // No field is read for these codes, so the correct answers stay 0 and neither 5 nor 6 can
    // match.
    for (int k = 0; k < 6; ++k) {
        QCOMPARE(w->Aname[k]->text(), QString());
        QCOMPARE(w->CorrectAns[k].toInt(), 0);
    }
    QTest::keyClicks(w->Anser[0], QStringLiteral("5"));
    QTest::keyClicks(w->Anser[3], QStringLiteral("6"));
    w->marking();
    QCOMPARE(w->Scor->text(), score);
    // The score cannot tell the two cases apart, but the colour can: box 0 stays black under code
    // 0 and turns red under code 14.
    if (q.code == 0) {
        QCOMPARE(w->prompt(), QStringLiteral(" テンキーで答えを入力して下さい！ "));
        QCOMPARE(drill::foreColor(w->Anser[0]), qRgb(0, 0, 0));
    } else {
        QCOMPARE(drill::foreColor(w->Anser[0]), qRgb(255, 0, 0));
    }
}

void TestFrmPro13::noKeepsTheQuestion()
{
    open();
    makeQuestion(1);
    QTest::keyClicks(w->Anser[0], QStringLiteral("2"));
    // The guide is switched on first so that a refused question has a state to preserve: GuideOn
    // -1 and FullPoints 0, both of which a new question would reset.
    w->Toolbar1_ButtonClick(14);
    s->answers.enqueue(MsgAnswer::No);
    s->pick(3);
    w->make_prob();
    // The 3 is still queued, so the question to the learner comes before the draw.
    QCOMPARE(s->randoms.size(), 1);   // nothing was drawn
    QCOMPARE(w->Q_No->text(), QStringLiteral("1"));
    QCOMPARE(w->Anser[0]->text(), QStringLiteral("2"));
    QCOMPARE(int(w->GuideOn), -1);
    QCOMPARE(int(w->FullPoints), 0);
    // H2O is the product of question 1; question 3 would have put CO2 in this place.
    QCOMPARE(w->Aname[3]->text(), QStringLiteral("H2O"));
}

void TestFrmPro13::questionErrors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("boxes");   // boxes in use that the failed question left
    QTest::newRow("gap in 問題No") << QStringLiteral("DELETE FROM \"反応式の係数\" WHERE \"問題No\" = 1")
                                   << QStringLiteral("------");
    QTest::newRow("no 反応名") << QStringLiteral("UPDATE \"反応式の係数\" SET \"反応名\" = NULL WHERE \"問題No\" = 1")
                              << QStringLiteral("------");
    // A missing formula is noticed after the layout of code 21 has been set up, so boxes 0, 1 and
    // 3 are already in use. The two rows above fail earlier and leave the sheet empty.
    QTest::newRow("no formula") << QStringLiteral("UPDATE \"反応式の係数\" SET \"物質1\" = NULL WHERE \"問題No\" = 1")
                                << QStringLiteral("oo-o--");
}

void TestFrmPro13::questionErrors()
{
    QFETCH(QString, sql);
    QFETCH(QString, boxes);
    open();
    // The data is changed between opening and drawing, so the error arises in reading the question
    // and not in opening the form.
    fixture::execOn(ModCommon::ProblemDbPath, sql);
    makeQuestion(1);
    // The first box is the confirmation, the second the error.
    QCOMPARE(s->boxes.size(), 2);
    QCOMPARE(s->boxes[1].style, MsgStyle::OkPlain);
    QCOMPARE(s->boxes[1].title, platform::ui::ProgramTitle);
    QCOMPARE(boxesInUse(*w), boxes);
    // The question counter moves on when a question has been read through, while the prompt has
    // already changed by the time the reading fails.
    QCOMPARE(w->Q_No->text(), QStringLiteral("0"));
    QCOMPARE(w->prompt(), QStringLiteral(" テンキーで答えを入力して下さい！ "));
    QVERIFY(!w->Buttons[12]->isEnabled());
    QVERIFY(!w->mnustadyNo[3]->isEnabled());
}

void TestFrmPro13::markingCoefficients()
{
    open();
    makeQuestion(3);   // CH4 + 2 O2 -> CO2 + 2 H2O
    // Box 0 right, box 1 empty (never right: the 1 must be typed), box 3 wrong,
    // box 4 right in full-width digits.
    QTest::keyClicks(w->Anser[0], QStringLiteral("1"));
    QTest::keyClicks(w->Anser[3], QStringLiteral("2"));
    // insert() puts the full-width digit in as text, without going through key codes.
    w->Anser[4]->insert(QStringLiteral("２"));
    // Starts away from box 0, so that the jump made by marking can be seen.
    w->Anser[3]->setFocus();
    w->marking();
    // Boxes 0 and 4 are right at 2 points each. The empty box 1 earns nothing and stays black
    // instead of red, yet it still keeps the prompt from announcing a full success.
    QCOMPARE(w->Scor->text(), QStringLiteral("4"));
    QCOMPARE(drill::foreColor(w->Anser[0]), qRgb(0, 80, 0));
    QCOMPARE(drill::foreColor(w->Anser[1]), qRgb(0, 0, 0));
    QCOMPARE(drill::foreColor(w->Anser[3]), qRgb(255, 0, 0));
    QCOMPARE(drill::foreColor(w->Anser[4]), qRgb(0, 80, 0));
    QCOMPARE(w->prompt(), QStringLiteral(" 間違った箇所を訂正しましょう！"));
    QCOMPARE(int(w->CurBox), 0);   // focus to box 0 while the guide is hidden
    QCOMPARE(focusIndex(*w), 0);

    // Mended: the points come once per box.
    w->Anser[1]->setText(QStringLiteral("2"));
    w->Anser[3]->setText(QStringLiteral("1"));
    w->marking();
    // The first marking adds 2 each for boxes 1 and 3, so 4 becomes 8; boxes 0 and 4 were paid
    // before. This second one must add nothing.
    w->marking();
    QCOMPARE(w->Scor->text(), QStringLiteral("8"));
    QCOMPARE(w->prompt(), QStringLiteral(" 全問正解です！良く頑張りましたね。"));

    // Letters in a box: the input error, nothing further marked.
    makeQuestion(1);
    QTest::keyClicks(w->Anser[0], QStringLiteral("2"));
    QTest::keyClicks(w->Anser[1], QStringLiteral("a"));
    s->boxes.clear();
    w->marking();
    QCOMPARE(s->boxes.size(), 1);
    QCOMPARE(s->boxes[0].title, QStringLiteral("入力エラー"));
    // The score runs on from question to question: 8 plus 2 for box 0. Box 0 is therefore counted
    // before the letter in box 1 stops the marking.
    QCOMPARE(w->Scor->text(), QStringLiteral("10"));
    QCOMPARE(drill::foreColor(w->Anser[1]), qRgb(0, 0, 0));
}

void TestFrmPro13::guideColumns()
{
    open();
    makeQuestion(1);   // H2 + O2 -> H2O
    w->Anser[0]->setText(QStringLiteral("2"));
    w->Anser[3]->setText(QStringLiteral("2"));
    // Box 3 has the focus before the guide is switched on and must still have it afterwards.
    w->Anser[3]->setFocus();
    w->Toolbar1_ButtonClick(14);
    QCOMPARE(int(w->GuideOn), -1);
    QCOMPARE(int(w->FullPoints), 0);
    for (QLabel* l : w->hintlabel)
        QVERIFY(!l->isHidden());
    QCOMPARE(w->hintlabel[8]->text(), QStringLiteral("反 応 物 質 の 数"));
    QCOMPARE(w->hintlabel[9]->text(), QStringLiteral("生 成 物 質 の 数"));
    QCOMPARE(w->Anser[1]->text(), QStringLiteral("1"));   // the empty box took a 1
    // The column of box k is hintlabel k + 2: box 0 fills label 2, box 1 label 3, box 3 label 5.
    QCOMPARE(w->hintlabel[2]->text(), column(2, QStringLiteral("H2")));
    QCOMPARE(w->hintlabel[3]->text(), column(1, QStringLiteral("O2")));
    QCOMPARE(w->hintlabel[5]->text(), column(2, QStringLiteral("H2O")));
    // These belong to boxes 2, 4 and 5, which layout 21 does not use.
    for (int i : {4, 6, 7})
        QCOMPARE(w->hintlabel[i]->text(), QString());
    QCOMPARE(focusIndex(*w), 3);

    // Switched off: the 1 stays, every right box from now on earns 1 point.
    w->mnustadyNo_Click(3);
    QCOMPARE(int(w->GuideOn), 0);
    for (QLabel* l : w->hintlabel)
        QVERIFY(l->isHidden());
    w->marking();
    // Boxes 0, 1 and 3 hold 2, 1 and 2, all right, at 1 point each. Hiding the guide does not
    // bring back the 2 points, and the 1 filled in by the guide counts as an answer.
    QCOMPARE(w->Scor->text(), QStringLiteral("3"));
}

void TestFrmPro13::guideFollowsTheBoxes()
{
    open();
    makeQuestion(3);   // CH4 + 2 O2 -> CO2 + 2 H2O
    w->Toolbar1_ButtonClick(14);
    QCOMPARE(w->hintlabel[3]->text(), column(1, QStringLiteral("O2")));

    // Shown: each change rebuilds its column at once.
    struct Step {
        const char* text;
        int lines;
    };
    // An emptied box gets no new 1 while the guide is shown; that happens on switching it on. "1."
    // reads as 1, and ".5" rounds to the even 0 and leaves no line.
    const Step steps[] = {{"2", 2}, {"3", 3}, {"", 0}, {"0", 0}, {"-1", 0}, {"x", 0}, {"1.", 1}, {".5", 0}};
    for (const Step& st : steps) {
        w->Anser[1]->setText(QString::fromUtf8(st.text));
        QCOMPARE(w->hintlabel[3]->text(), column(st.lines, QStringLiteral("O2")));
    }

    // Hidden: typing changes no column; switching on again shows matching ones.
    w->Toolbar1_ButtonClick(14);
    w->Anser[4]->setText(QStringLiteral("2"));
    // Box 4 got its 1 when the guide came on, and its column stays at that one line although the
    // box now says 2.
    QCOMPARE(w->hintlabel[6]->text(), column(1, QStringLiteral("H2O")));
    w->Toolbar1_ButtonClick(14);
    QCOMPARE(w->hintlabel[6]->text(), column(2, QStringLiteral("H2O")));
    // The box is not empty, so switching on leaves its text alone even though it yields no line.
    QCOMPARE(w->Anser[1]->text(), QStringLiteral(".5"));
    QCOMPARE(w->hintlabel[3]->text(), QString());
}

void TestFrmPro13::guideFocus()
{
    open();
    makeQuestion(2);   // 33
    makeQuestion(1);   // 21: box 5 out of use now
    // A CurBox left from a longer question names a box out of use: the focus
    // goes to the first box in use instead.
    w->Anser[3]->setFocus();
    w->CurBox = 5;
    w->Gaid_On_Off();
    QCOMPARE(focusIndex(*w), 0);
    // With the guide shown, marking goes back to the lowest wrong box.
    w->Anser[0]->setText(QStringLiteral("2"));
    w->Anser[1]->setText(QStringLiteral("3"));
    w->Anser[3]->setText(QStringLiteral("3"));
    w->marking();
    QCOMPARE(int(w->CurBox), 1);
    QCOMPARE(focusIndex(*w), 1);
    QCOMPARE(w->Scor->text(), QStringLiteral("1"));
}

void TestFrmPro13::guideOnesAreTypedOver()
{
    open();
    makeQuestion(1);   // H2 + O2 -> H2O
    QTest::mouseClick(w->Anser[1], Qt::LeftButton);
    QCOMPARE(focusIndex(*w), 1);
    w->Toolbar1_ButtonClick(14);
    QCOMPARE(w->Anser[1]->text(), QStringLiteral("1"));
    QCOMPARE(focusIndex(*w), 1);
    // The 1 the guide put there is selected: the learner's 2 replaces it.
    QTest::keyClicks(w->Anser[1], QStringLiteral("2"));
    QCOMPARE(w->Anser[1]->text(), QStringLiteral("2"));
}

void TestFrmPro13::newQuestionHidesTheGuide()
{
    open();
    makeQuestion(1);
    w->Anser[0]->setText(QStringLiteral("2"));
    w->Toolbar1_ButtonClick(14);
    // Makes sure there is a column to clear before the next question is asked for.
    QVERIFY(!w->hintlabel[2]->text().isEmpty());
    makeQuestion(3);
    QCOMPARE(int(w->GuideOn), 0);
    QCOMPARE(int(w->FullPoints), -1);
    QCOMPARE(int(w->QType), 22);
    for (QLabel* l : w->hintlabel)
        QVERIFY(l->isHidden());
    for (int i = 2; i <= 7; ++i)
        QCOMPARE(w->hintlabel[i]->text(), QString());
    // The next switching shows fresh columns, and a right box earns 2 again before it.
    w->Anser[0]->setText(QStringLiteral("1"));
    // Marked before the guide is switched on, because showing it cuts a right box to 1 point.
    // Question 1 was not marked, so the score is just these 2.
    w->marking();
    QCOMPARE(w->Scor->text(), QStringLiteral("2"));
    w->Toolbar1_ButtonClick(14);
    QCOMPARE(w->hintlabel[2]->text(), column(1, QStringLiteral("CH4")));
    QCOMPARE(w->hintlabel[5]->text(), column(1, QStringLiteral("CO2")));
}

void TestFrmPro13::hintWindow()
{
    open();
    w->Toolbar1_ButtonClick(13);
    QVERIFY(ModCommon::IsFormLoaded(QStringLiteral("FrmHint13")));
    QPointer<QWidget> hint = w->HintForm;
    QVERIFY(qobject_cast<FrmHint13*>(hint.data()));
    // Shown again while open: the same window, where the learner left it.
    hint->move(hint->pos() + QPoint(37, 23));
    const QPoint moved = hint->pos();
    w->mnustadyNo_Click(2);
    QCOMPARE(w->HintForm.data(), hint.data());
    QCOMPARE(hint->pos(), moved);

    // Closing the unit closes the hint window too.
    s->answers.enqueue(MsgAnswer::Yes);
    w->close();
    // Deletion on close is deferred to a posted event. Sending it here lets the null check on the
    // pointer below see the result.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ModCommon::IsFormLoaded(QStringLiteral("FrmHint13")));
    QVERIFY(hint.isNull());
    QCOMPARE(s->menuShown, 1);
}

QTEST_MAIN(TestFrmPro13)
#include "test_frmpro13.moc"
