// Unit 15 through its window: opening with the introduction, the layout of a
// question (lines, boxes, numbers, picture), the guide lines and their points,
// marking, Enter navigation over the boxes in use, broken rows, and the hint window.

#include "units/quantity/FrmPro15.h"
#include "units/quantity/Unit15Fixture.h"
#include "ExactCompare.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using platform::ui::MsgStyle;

namespace {

const QStringList Introduction = {
    QStringLiteral("化学反応式とその量的関係についての問題です。解答は語"),
    QStringLiteral("群から記号で選択するか、適する数値を入力しなさい。　"),
    QStringLiteral("ただし、アボガドロ数は６×１０の23乗個とする。　　　"),
};

constexpr QRgb DarkBlue = qRgb(0, 0, 128);
constexpr QRgb DarkGreen = qRgb(0, 128, 0);

QRgb textColour(const QLabel* l)
{
    return l->palette().color(QPalette::WindowText).rgb();
}

int focusIndex(FrmPro15& w)
{
    return static_cast<int>(w.Anser.indexOf(qobject_cast<QLineEdit*>(QApplication::focusWidget())));
}

// "o" a box in use (shown, enabled, tab stop, its number shown), "-" a box not in use.
QString boxStates(FrmPro15& w)
{
    QString s;
    for (int i = 0; i < FrmPro15::BoxSlots; ++i) {
        QLineEdit* b = w.Anser[i];
        const bool on = !b->isHidden() && b->isEnabled() && drill::tabStop(b) && !w.PNo[i]->isHidden();
        const bool off = b->isHidden() && !b->isEnabled() && !drill::tabStop(b) && w.PNo[i]->isHidden();
        s += on ? QLatin1Char('o') : off ? QLatin1Char('-') : QLatin1Char('?');
    }
    return s;
}

QString shownRows(FrmPro15& w)
{
    QString s;
    for (QLabel* l : w.Aname)
        s += l->isHidden() ? QLatin1Char('-') : QLatin1Char('o');
    return s;
}

}  // namespace

class TestFrmPro15 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opening();
    void layout_data();
    void layout();
    void nextQuestionReplacesTheSheet();
    void noKeepsTheQuestion();
    void guideLines();
    void longGuideLine();
    void questionWithoutGuide();
    void marking_data();
    void marking();
    void enterNavigation_data();
    void enterNavigation();
    void guideFocusOnHiddenBox();
    void brokenRows_data();
    void brokenRows();
    void missingField();
    void hintWindow();

private:
    FrmPro15* open();
    void question(int n);
    std::unique_ptr<u15::Session> s;
    QPointer<FrmPro15> w;
};

void TestFrmPro15::init()
{
    s = std::make_unique<u15::Session>();
}

void TestFrmPro15::cleanup()
{
    if (w) {
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        delete w.data();
    }
    s.reset();
}

FrmPro15* TestFrmPro15::open()
{
    w = unittest::showActive(new FrmPro15);
    return w;
}

void TestFrmPro15::question(int n)
{
    s->ask(n);
    s->boxes.clear();
    w->Toolbar1_ButtonClick(11);
}

void TestFrmPro15::opening()
{
    open();
    QCOMPARE(w->objectName(), QStringLiteral("FrmPro15"));
    QCOMPARE(w->windowTitle(), QStringLiteral("ミルネ Vol .１ （反応式と量的関係Ⅱ ）"));
    QCOMPARE(w->UnitTitle, QStringLiteral("反応式の量的関係Ⅱ"));
    QCOMPARE(int(w->UnitProNo), 15);
    QCOMPARE(int(w->LastBox), 10);
    QCOMPARE(w->Q_No->text(), QStringLiteral("0"));
    QCOMPARE(w->prompt(), QStringLiteral(" 問題作成ﾎﾞﾀﾝを押して下さい！"));

    // The study menu has four items and no guide; the guide is on the toolbar only.
    QCOMPARE(w->mnustady->objectName(), QStringLiteral("mnuStady"));
    QCOMPARE(w->mnustadyNo.size(), 4);
    QVERIFY(!w->mnustadyNo[1]->isEnabled());
    QCOMPARE(w->Buttons[14]->toolTip(), QStringLiteral("ｶﾞｲﾄﾞ表示切替"));
    QVERIFY(!w->Buttons[12]->isEnabled());
    QVERIFY(!w->Buttons[14]->isEnabled());

    // The introduction in rows 1 to 3; nothing else shows.
    QCOMPARE(shownRows(*w), QStringLiteral("-ooo------------"));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(w->Aname[i + 1]->text(), Introduction[i]);
    QCOMPARE(boxStates(*w), QStringLiteral("-----------"));
    QVERIFY(w->Image1->isHidden());
    for (int i = 0; i < FrmPro15::BoxSlots; ++i) {
        QCOMPARE(w->PNo[i]->text(), QString::number(i + 1) + QLatin1Char('.'));
        QCOMPARE(w->Anser[i]->maxLength(), 7);
    }
}

void TestFrmPro15::layout_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<int>("cell");            // -1: no picture shown
    QTest::addColumn<QStringList>("rows");    // captions of rows 0..5
    QTest::newRow("guide lines, three boxes") << int(u15::QGuide) << "ooo--------" << -1
        << QStringList{"【問題】", "水素と酸素から水ができる。", "", "", "水素 4 mol から水は何 mol？", ""};
    QTest::newRow("picture cell 3") << int(u15::QNoGuide) << "oo---------" << 3
        << QStringList{"問題２", "ガイドのない問題", "", "", "", ""};
    QTest::newRow("eleven boxes, cell 1") << int(u15::QEleven) << "ooooooooooo" << 1
        << QStringList{"問題４", "", "", "", "", ""};
    QTest::newRow("no box") << int(u15::QNoBox) << "-----------" << -1
        << QStringList{"問題５", "", "", "", "", ""};
}

void TestFrmPro15::layout()
{
    QFETCH(int, n);
    QFETCH(QString, boxes);
    QFETCH(int, cell);
    QFETCH(QStringList, rows);
    open();
    question(n);

    QCOMPARE(s->boxes.size(), 1);   // the confirmation only
    QCOMPARE(s->boxes[0].title, QStringLiteral("確認ウィンドウ"));
    QCOMPARE(w->Q_No->text(), QStringLiteral("1"));
    QCOMPARE(w->prompt(), QStringLiteral(" テンキーで答えを入力して下さい！ "));
    QCOMPARE(int(w->BoxCount), boxes.count(QLatin1Char('o')));
    QCOMPARE(boxStates(*w), boxes);
    // Every row shows, empty or not; the introduction is gone.
    QCOMPARE(shownRows(*w), QStringLiteral("oooooooooooooooo"));
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(w->Aname[i]->text(), rows[i]);
    for (int i = rows.size(); i < FrmPro15::RowCount; ++i)
        QCOMPARE(w->Aname[i]->text(), QString());
    QCOMPARE(w->Image1->isHidden(), cell < 0);
    if (cell >= 0) {
        QCOMPARE(int(w->PicCell), cell);
        QCOMPARE(unittest::middleColour(w->Image1->pixmap()), u15::CellColours[cell] & 0xffffff);
    }
    // No box takes the focus; marking and the guide are offered.
    QCOMPARE(focusIndex(*w), -1);
    QVERIFY(w->Buttons[12]->isEnabled());
    QVERIFY(w->Buttons[14]->isEnabled());
    QVERIFY(w->mnustadyNo[1]->isEnabled());
    QVERIFY(w->FXImage1->redrawRequest());
}

void TestFrmPro15::nextQuestionReplacesTheSheet()
{
    open();
    question(u15::QEleven);
    for (int i = 0; i < 11; ++i)
        w->Anser[i]->setText(QStringLiteral("9"));
    w->marking();   // every box red
    QCOMPARE(drill::foreColor(w->Anser[0]), drill::ColourWrong);

    question(u15::QGuide);
    QCOMPARE(w->Q_No->text(), QStringLiteral("2"));
    QCOMPARE(boxStates(*w), QStringLiteral("ooo--------"));
    QVERIFY(w->Image1->isHidden());   // a question without picture after one with
    for (int i = 0; i < 11; ++i) {
        QCOMPARE(w->Anser[i]->text(), QString());
        QCOMPARE(drill::foreColor(w->Anser[i]), drill::ColourBlack);
    }
    // All eleven stored answers are loaded, also those of the hidden boxes.
    const QList<double> expected = {4, 2, 36, 9, 9, 9, 9, 9, 9, 9, 9};
    for (int i = 0; i < 11; ++i)
        COMPARE_EXACT(w->CorrectAns[i].toDouble(), expected[i]);
    // The Null line 3 stays empty in its row and the lines below keep theirs.
    QCOMPARE(w->Aname[3]->text(), QString());
    QCOMPARE(w->Aname[4]->text(), QStringLiteral("水素 4 mol から水は何 mol？"));
}

void TestFrmPro15::noKeepsTheQuestion()
{
    open();
    question(u15::QNoGuide);
    w->Anser[0]->setText(QStringLiteral("0.5"));
    s->answers.enqueue(platform::ui::MsgAnswer::No);
    question(u15::QEleven);
    QCOMPARE(w->Q_No->text(), QStringLiteral("1"));
    QCOMPARE(boxStates(*w), QStringLiteral("oo---------"));
    QCOMPARE(w->Anser[0]->text(), QStringLiteral("0.5"));
    QCOMPARE(w->Aname[0]->text(), QStringLiteral("問題２"));
}

void TestFrmPro15::guideLines()
{
    open();
    question(u15::QGuide);
    QCOMPARE(w->GuideLines[2], QStringLiteral("!2H2 + O2 → 2H2O"));
    QCOMPARE(w->GuideLines[5], QStringLiteral("!係数の比 = 物質量の比"));
    QCOMPARE(w->GuideLines[1], QString());
    QCoreApplication::processEvents();

    // Shown: green italics without the "!", one redraw request.
    QSignalSpy notified(w->FXImage1, &platform::ui::PictureSurface::notify);
    w->FXImage1->setRedrawRequest(false);
    w->Toolbar1_ButtonClick(14);
    QVERIFY(w->FXImage1->redrawRequest());
    QCOMPARE(int(w->GuideOn), -1);
    QCOMPARE(int(w->FullPoints), 0);
    for (int row : {2, 5}) {
        QCOMPARE(w->Aname[row]->text(), w->GuideLines[row].mid(1));
        QCOMPARE(textColour(w->Aname[row]), DarkGreen);
        QVERIFY(w->Aname[row]->font().italic());
    }
    QCOMPARE(textColour(w->Aname[1]), DarkBlue);
    QVERIFY(!w->Aname[1]->font().italic());
    QVERIFY(s->boxes.size() == 1);   // no message
    QTRY_COMPARE(notified.count(), 1);
    QVERIFY(!w->FXImage1->redrawRequest());

    // Right answers earn one point each from now on.
    w->Anser[0]->setText(QStringLiteral("4"));
    w->marking();
    QCOMPARE(w->Scor->text(), QStringLiteral("1"));

    // Hidden again: blank, dark blue, upright; the points stay halved.
    w->Toolbar1_ButtonClick(14);
    QVERIFY(w->FXImage1->redrawRequest());
    QCOMPARE(int(w->GuideOn), 0);
    QCOMPARE(int(w->FullPoints), 0);
    for (int row : {2, 5}) {
        QCOMPARE(w->Aname[row]->text(), QString());
        QCOMPARE(textColour(w->Aname[row]), DarkBlue);
        QVERIFY(!w->Aname[row]->font().italic());
        QVERIFY(w->Aname[row]->font().bold());
    }
    QCOMPARE(w->Aname[1]->text(), QStringLiteral("水素と酸素から水ができる。"));
    QTRY_COMPARE(notified.count(), 2);
    w->Anser[1]->setText(QStringLiteral("2"));
    w->marking();
    QCOMPARE(w->Scor->text(), QStringLiteral("2"));

    // The next question starts with the guide hidden and full points.
    question(u15::QGuide);
    QCOMPARE(int(w->GuideOn), 0);
    QCOMPARE(int(w->FullPoints), -1);
    QCOMPARE(w->Aname[2]->text(), QString());
    QVERIFY(!w->Aname[2]->font().italic());
}

void TestFrmPro15::longGuideLine()
{
    open();
    question(u15::QLongGuide);
    QCOMPARE(u15::LongGuideText.size(), 50);
    QCOMPARE(w->Aname[1]->text(), QString());
    w->Gaid_On_Off();
    QCOMPARE(w->Aname[1]->text(), u15::LongGuideText.left(40));
}

void TestFrmPro15::questionWithoutGuide()
{
    open();
    question(u15::QNoGuide);
    w->FXImage1->setRedrawRequest(false);

    // First use: the message, full points kept; second: nothing to see; third: the message again.
    const QList<bool> messageShown = {true, false, true};
    for (bool expected : messageShown) {
        s->boxes.clear();
        w->Toolbar1_ButtonClick(14);
        QCOMPARE(s->boxes.size(), expected ? 1 : 0);
        if (expected) {
            QCOMPARE(s->boxes[0].text, QStringLiteral("ガイド表示はありません!!"));
            QCOMPARE(s->boxes[0].style, MsgStyle::OkPlain);
            QCOMPARE(s->boxes[0].title, platform::ui::ProgramTitle);   // no title of its own
        }
        QCOMPARE(int(w->FullPoints), -1);
        QVERIFY(w->FXImage1->redrawRequest());
        w->FXImage1->setRedrawRequest(false);
    }
    QCOMPARE(int(w->GuideOn), -1);
    for (QLabel* l : w->Aname)
        QVERIFY(!l->font().italic());
    w->Anser[0]->setText(QStringLiteral("0.5"));
    w->Anser[1]->setText(QStringLiteral("1.2"));
    w->marking();
    QCOMPARE(w->Scor->text(), QStringLiteral("4"));
}

void TestFrmPro15::marking_data()
{
    QTest::addColumn<QStringList>("typed");     // boxes 0..2 of the guide question (4, 2, 36)
    QTest::addColumn<QString>("colours");       // g right, r wrong, . black
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<int>("focus");
    QTest::newRow("all right") << QStringList{"4", "2.0", "36"} << "ggg" << 6 << drill::AllRightPrompt << -1;
    QTest::newRow("full-width digits") << QStringList{"４", "２", "３６"} << "ggg" << 6 << drill::AllRightPrompt << -1;
    QTest::newRow("one wrong") << QStringList{"4", "3", "36"} << "grg" << 4 << drill::CorrectionPrompt << 1;
    QTest::newRow("one empty") << QStringList{"4", "2", ""} << "gg." << 4 << drill::CorrectionPrompt << 0;
    QTest::newRow("two wrong") << QStringList{"5", "2", "35"} << "rgr" << 2 << drill::CorrectionPrompt << 0;
}

void TestFrmPro15::marking()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, colours);
    QFETCH(int, score);
    QFETCH(QString, prompt);
    QFETCH(int, focus);
    open();
    question(u15::QGuide);
    w->Anser[0]->setFocus();   // CurBox 0
    for (int i = 0; i < 3; ++i)
        w->Anser[i]->setText(typed[i]);
    w->Toolbar1_ButtonClick(12);
    for (int i = 0; i < 3; ++i) {
        const QRgb c = drill::foreColor(w->Anser[i]);
        const QChar want = colours[i];
        QCOMPARE(c, want == 'g' ? drill::ColourRight : want == 'r' ? drill::ColourWrong : drill::ColourBlack);
    }
    // The hidden boxes, with answers stored for them, are never marked.
    for (int i = 3; i < 11; ++i)
        QCOMPARE(drill::foreColor(w->Anser[i]), drill::ColourBlack);
    QCOMPARE(w->Scor->text(), QString::number(score));
    QCOMPARE(w->prompt(), prompt);
    if (focus >= 0)
        QCOMPARE(focusIndex(*w), focus);
    // Marking again gives nothing more.
    w->marking();
    QCOMPARE(w->Scor->text(), QString::number(score));
}

void TestFrmPro15::enterNavigation_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("order");   // the focus after each Enter
    QTest::newRow("one box stays") << int(u15::QLongGuide) << 0 << QList<int>{0, 0};
    QTest::newRow("three boxes wrap") << int(u15::QGuide) << 0 << QList<int>{1, 2, 0};
    QTest::newRow("eleven boxes wrap") << int(u15::QEleven) << 9 << QList<int>{10, 0, 1};
}

void TestFrmPro15::enterNavigation()
{
    QFETCH(int, n);
    QFETCH(int, start);
    QFETCH(QList<int>, order);
    open();
    question(n);
    w->Anser[start]->setFocus();
    QCOMPARE(int(w->CurBox), start);
    QCOMPARE(drill::backColor(w->Anser[start]), drill::ColourFocus);
    for (int target : order) {
        const int from = focusIndex(*w);
        QTest::keyClick(w->Anser[from], Qt::Key_Return);
        QCOMPARE(focusIndex(*w), target);
        QCOMPARE(int(w->CurBox), target);
        if (from != target)
            QCOMPARE(drill::backColor(w->Anser[from]), drill::ColourWhite);
        QCOMPARE(drill::backColor(w->Anser[target]), drill::ColourFocus);
    }
    // Another key is typed as usual and moves nothing.
    QTest::keyClick(w->Anser[focusIndex(*w)], Qt::Key_5);
    QCOMPARE(focusIndex(*w), order.last());
    QVERIFY(w->Anser[order.last()]->text().endsWith(QLatin1Char('5')));
}

void TestFrmPro15::guideFocusOnHiddenBox()
{
    open();
    question(u15::QEleven);
    w->Anser[9]->setFocus();
    question(u15::QGuide);
    QVERIFY(w->CurBox >= 3);   // a box this question does not use
    w->Gaid_On_Off();
    // The last used box is not in this question: no hidden box takes the focus.
    for (int i = 3; i < FrmPro15::BoxSlots; ++i)
        QVERIFY(!w->Anser[i]->hasFocus());
    QCOMPARE(s->boxes.size(), 1);   // no error box
    // Once the learner uses a box, the guide comes back to it.
    w->Anser[2]->setFocus();
    w->Anser[0]->setFocus();
    w->Gaid_On_Off();
    QCOMPARE(focusIndex(*w), 0);
}

void TestFrmPro15::brokenRows_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("row0");
    QTest::newRow("Type2 above 11") << int(u15::QTooMany) << "ooooooooooo" << "1" << "問題６";
    QTest::newRow("Type1 outside the store") << int(u15::QBadCell) << "oo---------" << "1" << "問題７";
    QTest::newRow("Type2 Null") << int(u15::QNullType) << "-----------" << "0" << "";
}

void TestFrmPro15::brokenRows()
{
    QFETCH(int, n);
    QFETCH(QString, boxes);
    QFETCH(QString, counter);
    QFETCH(QString, row0);
    open();
    question(n);
    QCOMPARE(s->boxes.size(), 2);   // the confirmation, then the error's text
    QCOMPARE(s->boxes[1].style, MsgStyle::OkPlain);
    QVERIFY(!s->boxes[1].text.isEmpty());
    QCOMPARE(boxStates(*w), boxes);
    QVERIFY(w->Image1->isHidden());
    QCOMPARE(w->Q_No->text(), counter);
    QCOMPARE(w->Aname[0]->text(), row0);

    // The window stays usable: the next question comes up whole.
    question(u15::QGuide);
    QCOMPARE(s->boxes.size(), 1);
    QCOMPARE(boxStates(*w), QStringLiteral("ooo--------"));
}

void TestFrmPro15::missingField()
{
    w.clear();
    s.reset();
    s = std::make_unique<u15::Session>(true);
    open();
    question(u15::QGuide);
    QCOMPARE(s->boxes.size(), 2);
    QVERIFY(s->boxes[1].text.contains(QStringLiteral("Ans10")));
    QCOMPARE(boxStates(*w), QStringLiteral("-----------"));
    QVERIFY(w->Image1->isHidden());
    QCOMPARE(w->Q_No->text(), QStringLiteral("0"));
}

void TestFrmPro15::hintWindow()
{
    open();
    w->mnustadyNo_Click(2);
    QPointer<QWidget> hint = w->HintForm.data();
    QVERIFY(hint);
    QCOMPARE(hint->objectName(), QStringLiteral("FrmHint14"));
    QVERIFY(hint->isVisible());
    // Closing the unit closes its hint window.
    w->close();
    QTRY_VERIFY(!hint || !hint->isVisible());
    QCOMPARE(s->menuShown, 1);
}

QTEST_MAIN(TestFrmPro15)
#include "test_frmpro15.moc"
