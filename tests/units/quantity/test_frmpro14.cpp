// Unit 14 through its window: opening, the question layout per type, marking, the
// guide, the question's errors, the atomic-weight window and the close.

#include "units/quantity/ReactionFixture14.h"
#include "units/quantity/FrmPro14.h"
#include "units/quantity/Frmatm.h"

#include "platform/db/RecordsetModel.h"
#include "platform/ui/Twips.h"
#include "WindowPlace.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QtTest>

using platform::ui::MsgAnswer;
using platform::ui::MsgStyle;

namespace {

// The expected texts of rows 1 and 2 at extent 1.0, box by box.
const QStringList HydrogenAnswers = {"2", "1.2", "24", "4",  "44.8", "1", "6", "23", "32", "22.4",
                                     "2", "1.2", "24", "36", "44.8"};
// Five boxes a substance: amount, particle count as factor and power of ten, mass, volume. For the
// O2 in boxes 5 to 9, 2 mol give 1.2 × 10^24 particles, 64 g and 44.8 L.
const QStringList MethaneAnswers = {"1", "6", "23", "16", "22.4", "2", "1.2", "24", "64", "44.8",
                                    "1", "6", "23", "44", "22.4", "2", "1.2", "24", "36", "44.8"};

// One letter a box: o to fill, g given, - hidden.
QString layoutOf(FrmPro14& w)
{
    QString s;
    // Hidden is tested first, so an unused box reads "-" whatever its tab stop is. A given box is
    // told from one to fill only by its missing tab stop.
    for (QLineEdit* box : w.Anser)
        s += box->isHidden() ? QLatin1Char('-') : drill::tabStop(box) ? QLatin1Char('o') : QLatin1Char('g');
    return s;
}

int focusIndex(FrmPro14& w)
{
    // With the focus on something other than a line edit, or nowhere, the cast gives null and the
    // result is -1.
    return static_cast<int>(w.Anser.indexOf(qobject_cast<QLineEdit*>(QApplication::focusWidget())));
}

QString visibleOf(const QVector<QLabel*>& labels)
{
    QString s;
    for (QLabel* l : labels)
        s += l->isHidden() ? QLatin1Char('-') : QLatin1Char('v');
    return s;
}

}  // namespace

// Each test gets a fresh session from init() and creates its window with open(). makeQuestion()
// needs both: it queues the draws in the session and then presses the window's button. The session
// also records the message boxes and supplies the answers to them, so the tests can count and
// steer them.
class TestFrmPro14 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opening();
    void question_data();
    void question();
    void wrongAnswers();
    void guide_data();
    void guide();
    void threeAfterFour();
    void questionErrors();
    void atomicWeights();
    void atomicWeightsWithoutDatabase();
    void closeClosesTheAids();

private:
    FrmPro14* open();
    void makeQuestion(int row, int substance, int quantity);
    std::unique_ptr<fixture14::Session> s;
    QPointer<FrmPro14> w;
};

void TestFrmPro14::init()
{
    s = std::make_unique<fixture14::Session>();
}

void TestFrmPro14::cleanup()
{
    // The aid windows are top-level and are found by object name, so one that a test left open
    // cannot be taken for the next test's. The list is a copy, which allows deleting while
    // looping.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* t : windows)
        if (t->objectName() == QStringLiteral("Frmatm") || t->objectName() == QStringLiteral("FrmHint14"))
            delete t;
    // The QPointer is null if a close has already destroyed the window, so nothing is deleted
    // twice.
    if (w) {
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        delete w.data();
    }
    s.reset();
}

FrmPro14* TestFrmPro14::open()
{
    w = unittest::showActive(new FrmPro14);
    return w;
}

void TestFrmPro14::makeQuestion(int row, int substance, int quantity)
{
    // The draws must be queued before the click that uses them. Row 2 is the methane reaction with
    // four substances; the other rows passed here have three.
    s->queueQuestion(row, 1.0f, substance, row == 2 ? 4 : 3, quantity);
    // Emptied so that a test counts only the boxes raised by this question.
    s->boxes.clear();
    w->Toolbar1_ButtonClick(11);
}

void TestFrmPro14::opening()
{
    open();
    QCOMPARE(w->objectName(), QStringLiteral("FrmPro14"));
    QCOMPARE(w->windowTitle(), QStringLiteral("ミルネ Vol .１ （反応式の量的関係Ⅰ）"));
    QCOMPARE(w->UnitTitle, QStringLiteral("反応式の量的関係Ⅰ"));
    // An index, not a count: the 20 boxes run from 0 to 19.
    QCOMPARE(int(w->LastBox), 19);
    QCOMPARE(int(w->QType), 0);
    QCOMPARE(w->Anser.size(), 20);
    QCOMPARE(layoutOf(*w), QString(20, QLatin1Char('-')));
    // Boxes 2, 7, 12 and 17 hold the power of ten and take two characters, the others six.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(w->Anser[i]->maxLength(), i % 5 == 2 ? 2 : 6);
    for (QLineEdit* c : w->Chemical_change)
        QVERIFY(c->isHidden());
    for (QLineEdit* t : w->tempA)
        QCOMPARE(t->text(), QStringLiteral("temp"));
    QCOMPARE(w->Cmd1->text(), QStringLiteral("原子量表示"));
    QVERIFY(!w->Buttons[12]->isEnabled());
    QVERIFY(!w->Buttons[14]->isEnabled());
}

void TestFrmPro14::question_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("substance");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("focus");
    // n substances in use, the given boxes.
    auto sheet = [](int n, QList<int> given) {
        // For n = 3 this gives fifteen "o" and five "-"; the given boxes are then overwritten with
        // "g".
        QString s = QString(5 * n, QLatin1Char('o')) + QString(20 - 5 * n, QLatin1Char('-'));
        for (int i : given)
            s[i] = QLatin1Char('g');
        return s;
    };
    // Box 0 is given here, so the focus has to start one box further on; in the other rows box 0
    // is free and takes it.
    QTest::newRow("3: first amount, focus in box 1") << 1 << 1 << 1 << sheet(3, {0}) << 1;
    // A particle count fills two boxes, factor and power, so both are given together.
    QTest::newRow("3: first particle count") << 1 << 1 << 2 << sheet(3, {1, 2}) << 0;
    QTest::newRow("3: second amount") << 1 << 2 << 1 << sheet(3, {5}) << 0;
    // Substance 3 starts at box 5 × 2 = 10, and its volume is the fifth box of the group: 14.
    QTest::newRow("3: third volume") << 1 << 3 << 4 << sheet(3, {14}) << 0;
    QTest::newRow("4: fourth mass") << 2 << 4 << 3 << sheet(4, {18}) << 0;
    QTest::newRow("4: fourth particle count") << 2 << 4 << 2 << sheet(4, {16, 17}) << 0;
}

void TestFrmPro14::question()
{
    QFETCH(int, row);
    QFETCH(int, substance);
    QFETCH(int, quantity);
    QFETCH(QString, layout);
    QFETCH(int, focus);
    open();
    makeQuestion(row, substance, quantity);
    // An empty queue shows that making the question took all the draws prepared for it.
    QVERIFY(s->randoms.isEmpty());
    QCOMPARE(s->boxes.size(), 1);   // the confirmation only
    QCOMPARE(w->Q_No->text(), QStringLiteral("1"));
    QCOMPARE(int(w->QType), row == 1 ? 21 : 22);
    QCOMPARE(w->prompt(), QStringLiteral(" テンキーで答えを入力して下さい！ "));
    QCOMPARE(layoutOf(*w), layout);
    QCOMPARE(focusIndex(*w), focus);

    const QStringList& answers = row == 1 ? HydrogenAnswers : MethaneAnswers;
    for (int i = 0; i < answers.size(); ++i)
        QCOMPARE(w->Anser[i]->text(), layout[i] == QLatin1Char('g') ? answers[i] : QString());

    // The reaction, the formulas and the "×１０" signs of the substances in use.
    const int n = row == 1 ? 3 : 4;
    // Entry 0 is the reaction's name, 1 the equation, and the formulas follow from 2. Three
    // substances therefore use 0 to 4 and leave 5 hidden.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(w->Chemical_change[i]->isHidden(), i > n + 1);
    for (int k = 0; k < 4; ++k)
        QCOMPARE(w->Label3[9 + k]->isHidden(), k >= n);
    if (row == 1) {
        QCOMPARE(w->Chemical_change[0]->text(), QStringLiteral("  水素の燃焼"));
        QCOMPARE(w->Chemical_change[1]->text(), QStringLiteral("２H2＋ \u3000O2 \u2192 ２H2O"));
        QCOMPARE(w->Chemical_change[4]->text(), QStringLiteral("H2O"));
    } else {
        QCOMPARE(w->Chemical_change[1]->text(), QStringLiteral(" \u3000CH4＋２O2 \u2192  \u3000CO2＋２H2O"));
        QCOMPARE(w->Chemical_change[5]->text(), QStringLiteral("H2O"));
    }

    // Every answer typed (a whole amount also as "2.0"): all right, two points a box.
    int toFill = 0;
    for (int i = 0; i < answers.size(); ++i) {
        if (layout[i] != QLatin1Char('o'))
            continue;
        ++toFill;
        QTest::keyClicks(w->Anser[i], answers[i] == QStringLiteral("2") && i % 5 == 0 ? QStringLiteral("2.0") : answers[i]);
    }
    w->Toolbar1_ButtonClick(12);
    // With one amount given in row 1, 14 boxes remain and the score is 28; a given particle count
    // leaves 13 boxes and 26.
    QCOMPARE(w->Scor->text(), QString::number(2 * toFill));
    QCOMPARE(w->prompt(), QStringLiteral(" 全問正解です！良く頑張りましたね。"));
}

void TestFrmPro14::wrongAnswers()
{
    open();
    makeQuestion(1, 1, 1);   // box 0 given
    QTest::keyClicks(w->Anser[1], QStringLiteral("1.2"));
    QTest::keyClicks(w->Anser[3], QStringLiteral("5"));
    QTest::keyClicks(w->Anser[13], QStringLiteral("36"));
    w->marking();
    // Two right answers at two points each. Box 1 counts although its power in box 2 is empty,
    // since boxes are marked one by one; wrong and empty boxes add nothing.
    QCOMPARE(w->Scor->text(), QStringLiteral("4"));
    QCOMPARE(drill::foreColor(w->Anser[1]), qRgb(0, 80, 0));
    QCOMPARE(drill::foreColor(w->Anser[3]), qRgb(255, 0, 0));
    QCOMPARE(drill::foreColor(w->Anser[0]), qRgb(0, 0, 0));   // the given box is not marked
}

void TestFrmPro14::guide_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("three substances")
        << 1 << QStringList{"2", "1.2", "24", "4", "44.8", "1", "6", "23", "32", "22.4", "2", "1.2", "24", "36", "44.8"};
    QTest::newRow("four substances")
        << 2 << QStringList{"1", "6", "23", "16", "22.4", "2", "1.2", "24", "64", "44.8",
                            "1", "6", "23", "44", "22.4", "2", "1.2", "24", "36", "44.8"};
}

void TestFrmPro14::guide()
{
    QFETCH(int, row);
    QFETCH(QStringList, labels);
    open();
    makeQuestion(row, 1, 1);
    // n counts boxes, 15 or 20, and n / 5 the substances, which is how many entries of hintlabel2
    // must show.
    const int n = labels.size();
    w->Toolbar1_ButtonClick(14);
    // Flags use -1 for true and 0 for false: the guide is on and full points are lost.
    QCOMPARE(int(w->GuideOn), -1);
    QCOMPARE(int(w->FullPoints), 0);
    QCOMPARE(visibleOf(w->hintlabel), QString(n, QLatin1Char('v')) + QString(20 - n, QLatin1Char('-')));
    QCOMPARE(visibleOf(w->hintlabel2), QString(n / 5, QLatin1Char('v')) + QString(4 - n / 5, QLatin1Char('-')));
    for (int i = 0; i < n; ++i)
        QCOMPARE(w->hintlabel[i]->text(), labels[i]);

    // Off again: hidden, but one point a box for the rest of the question.
    w->mnustadyNo_Click(3);
    QCOMPARE(int(w->GuideOn), 0);
    QCOMPARE(visibleOf(w->hintlabel), QString(20, QLatin1Char('-')));
    QCOMPARE(visibleOf(w->hintlabel2), QString(4, QLatin1Char('-')));
    const QStringList& answers = row == 1 ? HydrogenAnswers : MethaneAnswers;
    // Starts at 1 because box 0 is given. The n - 1 boxes left then earn one point each: 14 or 19.
    for (int i = 1; i < n; ++i)
        QTest::keyClicks(w->Anser[i], answers[i]);
    w->marking();
    QCOMPARE(w->Scor->text(), QString::number(n - 1));

    // The next question shows two points a box and no guide again.
    makeQuestion(row, 1, 1);
    QCOMPARE(int(w->FullPoints), -1);
    QCOMPARE(visibleOf(w->hintlabel), QString(20, QLatin1Char('-')));
}

void TestFrmPro14::threeAfterFour()
{
    open();
    makeQuestion(2, 1, 1);
    // The second question draws substance 3 and quantity 4, so box 14 is given and the whole
    // fourth group must disappear again.
    makeQuestion(1, 3, 4);
    QCOMPARE(layoutOf(*w), QStringLiteral("oooooooooooooog-----"));
    QVERIFY(w->Chemical_change[5]->isHidden());
    QVERIFY(w->Label3[12]->isHidden());
    // A Null coefficient keeps the cell's text of the last question.
    QCOMPARE(w->tempA[3]->text(), QStringLiteral("2"));
    // The fourth substance's molar mass also stays from the methane question: 36 g for 2 mol of
    // H2O is 18.
    QCOMPARE(w->tempA[7]->text(), QStringLiteral("18"));
    // The answers of the unused group are 0 all the same, so the texts kept in the cells do not
    // reach them.
    for (int i = 15; i < 20; ++i)
        QCOMPARE(w->CorrectAns[i], QVariant(0));
    w->Gaid_On_Off();
    QCOMPARE(visibleOf(w->hintlabel2), QStringLiteral("vvv-"));
}

void TestFrmPro14::questionErrors()
{
    open();
    // A formula that the type uses is Null: the cycle ends at the error.
    s->queueQuestion(3, 1.0f, 1, 3, 1);
    s->boxes.clear();
    w->make_prob();
    // Box 0 is the confirmation and box 1 the error. The counter and the marking button show that
    // the question was never completed.
    QCOMPARE(s->boxes.size(), 2);
    QCOMPARE(s->boxes[1].text, QStringLiteral("Null の使い方が不正です。"));
    QCOMPARE(w->Q_No->text(), QStringLiteral("0"));
    QVERIFY(!w->Buttons[12]->isEnabled());

    // A coefficient that is no number: rnd_anser reports and ends, the cycle goes on.
    s->randoms.clear();
    s->queueQuestion(4, 1.0f, 1, 3, 1);
    s->boxes.clear();
    w->make_prob();
    QCOMPARE(s->boxes.size(), 2);
    QCOMPARE(s->boxes[1].text, QStringLiteral("型が一致しません。"));
    QCOMPARE(w->Q_No->text(), QStringLiteral("1"));
    QVERIFY(w->Buttons[12]->isEnabled());
    // rnd_anser ended before it laid out any box, yet the question was counted and can be marked.
    QCOMPARE(layoutOf(*w), QString(20, QLatin1Char('-')));
    // The guide over that question reports the same error and leaves the labels hidden.
    s->boxes.clear();
    w->Gaid_On_Off();
    // Switching the guide asks for no confirmation, so the error is the only box.
    QCOMPARE(s->boxes.size(), 1);
    QCOMPARE(s->boxes[0].text, QStringLiteral("型が一致しません。"));
    QCOMPARE(visibleOf(w->hintlabel), QString(20, QLatin1Char('-')));
}

void TestFrmPro14::atomicWeights()
{
    open();
    QTest::mouseClick(w->Cmd1, Qt::LeftButton);
    // The second click must not add another window; the count below takes visible tables only.
    QTest::mouseClick(w->Cmd1, Qt::LeftButton);
    QList<Frmatm*> tables;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<Frmatm*>(t); a && a->isVisible())
            tables << a;
    QCOMPARE(tables.size(), 1);
    Frmatm* a = tables[0];
    QCOMPARE(a->objectName(), QStringLiteral("Frmatm"));
    QCOMPARE(a->windowTitle(), QStringLiteral("ミルネ Vol .１ （原子量）"));
    QCOMPARE(a->Data1.recordSource, QStringLiteral("T_原子量"));
    auto* model = a->DBGrid1->model();
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(model->columnCount(), 2);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("元素記号"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("原子量"));
    QCOMPARE(model->data(model->index(4, 0)).toString(), QStringLiteral("Cl"));
    QCOMPARE(model->data(model->index(4, 1)).toDouble(), 35.5);
    QCOMPARE(a->DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!a->DBGrid1->verticalHeader()->isVisible());
    QCOMPARE(a->DBGrid1->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(a->DBGrid1->columnWidth(1), platform::ui::px(1000));
    QCOMPARE(a->DBGrid1->geometry(), platform::ui::rectTw(0, 0, 2235, 5415));

    // A sixth of the free screen from the top left.
    VERIFY_PLACED(a, 1.0 / 6.0, 1.0 / 6.0);
}

void TestFrmPro14::atomicWeightsWithoutDatabase()
{
    open();
    // The open database is dropped along with the path change, so that the atomic-weight window
    // has to try the missing file.
    ModCommon::ProblemDb.reset();
    ModCommon::ProblemDbPath = s->dir.path() + QStringLiteral("/missing.pro");
    s->boxes.clear();
    w->Cmd1_Click();
    QCOMPARE(s->boxes.size(), 1);
    QCOMPARE(s->boxes[0].style, MsgStyle::OkPlain);
    // The window still loads after its single message, just without data from the database.
    QVERIFY(ModCommon::IsFormLoaded(QStringLiteral("Frmatm")));
}

void TestFrmPro14::closeClosesTheAids()
{
    open();
    makeQuestion(1, 1, 1);
    w->Cmd1_Click();
    w->Toolbar1_ButtonClick(13);
    QVERIFY(ModCommon::IsFormLoaded(QStringLiteral("Frmatm")));
    QVERIFY(ModCommon::IsFormLoaded(QStringLiteral("FrmHint14")));
    // Answers the close question with No. The unit window stays, but the aids are already gone, so
    // they are closed whatever the answer is.
    s->answers.enqueue(MsgAnswer::No);
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QVERIFY(!ModCommon::IsFormLoaded(QStringLiteral("Frmatm")));
    QVERIFY(!ModCommon::IsFormLoaded(QStringLiteral("FrmHint14")));
    // Opened again, the atomic weights come anew.
    w->Cmd1_Click();
    QVERIFY(ModCommon::IsFormLoaded(QStringLiteral("Frmatm")));
    w->close();
    // This close had no answer queued and went through. One showing of the menu means that the
    // refused close did not bring it up.
    QCOMPARE(s->menuShown, 1);
    QVERIFY(!ModCommon::IsFormLoaded(QStringLiteral("Frmatm")));
}

QTEST_MAIN(TestFrmPro14)
#include "test_frmpro14.moc"
