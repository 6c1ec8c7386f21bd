// Unit 12 through its window: the opening with its introduction, the layout of a
// question (lines, boxes, numbers, picture), the next question replacing the
// sheet, marking with 1 point a box, Enter over the boxes in use, the errors of
// rows that break the rules, and the cells of the picture store.

#include "units/amount/Amount2Fixture.h"
#include "units/amount/FrmHint11.h"
#include "units/amount/FrmPro12.h"

#include "platform/ui/PictureClip.h"
#include "platform/ui/Twips.h"
#include "ExactCompare.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QtTest>

#include <stdexcept>

using platform::ui::MsgStyle;

namespace {

const QStringList Introduction = {
    QStringLiteral("化学式量・物質量についての問題です。解答は語群から記号で選"),
    QStringLiteral("択するか、適する数値を入力しなさい。ただし、アボガドロ数は"),
    QStringLiteral("６×１０の23乗個として計算しなさい。"),
};

// The boxes shown, 'o' in use (visible, enabled, tab stop), '-' hidden and disabled,
// '?' anything else.
QString boxStates(FrmPro12& w)
{
    QString s;
    for (int i = 0; i < 11; ++i) {
        QLineEdit* b = w.Anser[i];
        // The three properties must agree. A box that is, say, hidden but still a tab stop gives
        // '?', which matches no expected layout.
        const bool used = !b->isHidden() && b->isEnabled() && drill::tabStop(b);
        const bool unused = b->isHidden() && !b->isEnabled() && !drill::tabStop(b);
        s += used ? QLatin1Char('o') : unused ? QLatin1Char('-') : QLatin1Char('?');
    }
    return s;
}

// Uses the same letters as boxStates, so that one expected string can check both the boxes and
// their numbers.
QString numberStates(FrmPro12& w)
{
    QString s;
    for (QLabel* n : w.PNo)
        s += n->isHidden() ? QLatin1Char('-') : QLatin1Char('o');
    return s;
}

// Gives -1 when no answer box has the focus, as right after a question is made.
int focusIndex(FrmPro12& w)
{
    return static_cast<int>(w.Anser.indexOf(qobject_cast<QLineEdit*>(QApplication::focusWidget())));
}

// Blank means fully transparent, not white. An image without pixels also counts as blank, so
// callers check the size first.
bool isBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

}  // namespace

// As in unit 11, the session is made before the window and destroyed after it. The queued pick
// decides which fixture row the window asks, and several of those rows break the rules on purpose.
class TestFrmPro12 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opening();
    void layout_data();
    void layout();
    void nextQuestionReplacesSheet();
    void marking_data();
    void marking();
    void markingKeepsCurBoxFromFocus();
    void enter_data();
    void enter();
    void badRows_data();
    void badRows();
    void hintWindow();
    void pictureCells_data();
    void pictureCells();
    void storeCells();

private:
    FrmPro12* open();
    // Takes the question number counted from 1, so question n is fixture12::rows()[n - 1].
    void makeQuestion(int n);
    std::unique_ptr<fixture12::Session> s;
    QPointer<FrmPro12> w;
};

void TestFrmPro12::init()
{
    s = std::make_unique<fixture12::Session>();
}

void TestFrmPro12::cleanup()
{
    // The hint viewer is a top-level window of its own, so one left open by a test is looked up
    // and deleted here before the unit window.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<FrmHint11*>(top))
            delete top;
    if (w) {
        // Keeps a close during destruction from scheduling another delete of the same window.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        delete w.data();
    }
    s.reset();
}

FrmPro12* TestFrmPro12::open()
{
    w = unittest::showActive(new FrmPro12);
    return w;
}

void TestFrmPro12::makeQuestion(int n)
{
    s->queuePick(n);
    // Leaves only the boxes of this question on record: one entry is the confirmation, a second is
    // an error.
    s->boxes.clear();
    w->Toolbar1_ButtonClick(11);
}

void TestFrmPro12::opening()
{
    open();
    QCOMPARE(w->objectName(), QStringLiteral("FrmPro12"));
    QCOMPARE(w->windowTitle(), QStringLiteral("ミルネ Vol .１ （ 物質量の計算Ⅱ ）"));
    QCOMPARE(w->UnitTitle, QStringLiteral("物質量の計算Ⅱ"));
    QCOMPARE(int(w->UnitProNo), 12);
    QCOMPARE(int(w->LastBox), 10);
    QCOMPARE(w->prompt(), QStringLiteral(" 問題作成ﾎﾞﾀﾝを押して下さい！"));

    // No guide: 19 buttons, four study items.
    QCOMPARE(w->Buttons.size(), 20);
    // The spelling differs from unit 11, where the same menu is named "mnustady".
    QCOMPARE(w->mnustady->objectName(), QStringLiteral("mnuStady"));
    QCOMPARE(w->mnustadyNo.size(), 4);
    QVERIFY(!w->Buttons[12]->isEnabled());
    QVERIFY(!w->mnustadyNo[1]->isEnabled());

    // The introduction in lines 1 to 3; everything else hidden.
    for (int i = 0; i < 16; ++i) {
        const bool intro = i >= 1 && i <= 3;
        // isHidden reads the widget's own flag, so the check does not depend on whether its parent
        // is on screen.
        QCOMPARE(w->Aname[i]->isHidden(), !intro);
        if (intro)
            QCOMPARE(w->Aname[i]->text(), Introduction[i - 1]);
    }
    QCOMPARE(boxStates(*w), QStringLiteral("-----------"));
    QCOMPARE(numberStates(*w), QStringLiteral("-----------"));
    QVERIFY(w->Image1->isHidden());
    QCOMPARE(w->PNo[0]->text(), QStringLiteral("1."));
    QCOMPARE(w->PNo[10]->text(), QStringLiteral("11."));

    // The introduction stays when the new question is declined.
    s->answers.enqueue(platform::ui::MsgAnswer::No);
    makeQuestion(1);
    QCOMPARE(w->Aname[1]->text(), Introduction[0]);
    QCOMPARE(w->Q_No->text(), QStringLiteral("0"));
    QVERIFY(!w->Buttons[12]->isEnabled());
}

// Cell 0 stands for no picture and hides Image1. The other cells are shown, including 5, the last
// of the store.
void TestFrmPro12::layout_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<int>("cell");   // 0: no picture
    QTest::newRow("three boxes, picture 2") << int(fixture12::ThreeBoxesPicture2) << "ooo--------" << 2;
    QTest::newRow("eleven boxes, picture 4") << int(fixture12::ElevenBoxesPicture4) << "ooooooooooo" << 4;
    QTest::newRow("two boxes, no picture") << int(fixture12::TwoBoxesNoPicture) << "oo---------" << 0;
    QTest::newRow("one box, cell 5") << int(fixture12::OneBoxCell5) << "o----------" << 5;
}

void TestFrmPro12::layout()
{
    QFETCH(int, question);
    QFETCH(QString, boxes);
    QFETCH(int, cell);
    open();
    makeQuestion(question);
    QCOMPARE(s->boxes.size(), 1);   // only the confirmation
    const fixture12::Row row = fixture12::rows()[question - 1];

    QCOMPARE(w->Q_No->text(), QStringLiteral("1"));
    QCOMPARE(w->prompt(), QStringLiteral(" テンキーで答えを入力して下さい！ "));
    QVERIFY(w->Buttons[12]->isEnabled());
    QVERIFY(w->mnustadyNo[1]->isEnabled());
    QCOMPARE(int(w->PicCell), cell);
    QCOMPARE(int(w->BoxCount), row.type2.toInt());

    // Every line shown in its own row; Null lines (and the introduction) empty.
    for (int i = 0; i < 16; ++i) {
        // During a question the sixteen lines are all shown, unlike at the opening. Those without
        // text are emptied, which also removes the introduction.
        QVERIFY(!w->Aname[i]->isHidden());
        QCOMPARE(w->Aname[i]->text(), i < row.lines.size() ? row.lines[i] : QString());
        QCOMPARE(w->Aname[i]->y(), w->Aname[0]->y() + platform::ui::px(300 * i));
    }
    QCOMPARE(boxStates(*w), boxes);
    QCOMPARE(numberStates(*w), boxes);

    // Expected answers as stored, also for the boxes not in use.
    for (int i = 0; i <= 10; ++i) {
        const QVariant stored = i < row.answers.size() ? row.answers[i] : QVariant();
        // An absent answer may be held as a null or as an invalid variant, and both count as not
        // stored.
        QCOMPARE(w->CorrectAns[i].isNull() || !w->CorrectAns[i].isValid(), !stored.isValid());
        if (stored.isValid())
            COMPARE_EXACT(w->CorrectAns[i].toDouble(), stored.toDouble());
    }

    // The picture: the cell of the store, told by its colour, fitted into Image1.
    QCOMPARE(w->Image1->isHidden(), cell == 0);
    if (cell != 0) {
        const QPixmap shown = w->Image1->pixmap();
        QVERIFY(!shown.isNull());
        QVERIFY(shown.width() <= w->Image1->width() && shown.height() <= w->Image1->height());
        // The cells of the test store differ in colour, so the middle of the picture tells which
        // one was cut out. The mask drops the alpha byte.
        QCOMPARE(unittest::middleColour(shown), unittest::CellColours[cell] & 0xffffff);
    }

    // A box keeps at most five characters.
    QTest::keyClicks(w->Anser[0], QStringLiteral("123.45"));
    // Six keys were sent and the last was refused.
    QCOMPARE(w->Anser[0]->text(), QStringLiteral("123.4"));
}

void TestFrmPro12::nextQuestionReplacesSheet()
{
    open();
    makeQuestion(fixture12::ElevenBoxesPicture4);
    // Box 10 expects 11, so the 9 is wrong there and turns red. This gives the next question texts
    // and colours to clear.
    for (int i = 0; i < 11; ++i)
        w->Anser[i]->setText(QStringLiteral("9"));
    w->Toolbar1_ButtonClick(12);
    QCOMPARE(drill::foreColor(w->Anser[10]), drill::ColourWrong);

    makeQuestion(fixture12::TwoBoxesNoPicture);
    QCOMPARE(w->Q_No->text(), QStringLiteral("2"));
    QCOMPARE(boxStates(*w), QStringLiteral("oo---------"));
    QCOMPARE(numberStates(*w), QStringLiteral("oo---------"));
    // Looks at all eleven boxes, because the nine now hidden must not keep an old text or colour
    // either.
    for (int i = 0; i < 11; ++i) {
        QVERIFY(w->Anser[i]->text().isEmpty());
        QCOMPARE(drill::foreColor(w->Anser[i]), drill::ColourBlack);
    }
    QVERIFY(w->Image1->isHidden());
    QCOMPARE(w->Aname[0]->text(), QStringLiteral("二個の箱"));
    QCOMPARE(w->Aname[1]->text(), QStringLiteral("二行目の二"));
    QVERIFY(w->Aname[2]->text().isEmpty());
    QVERIFY(w->Aname[3]->text().isEmpty());
    // The scored marks go back to 0 too, otherwise boxes paid in the last question could earn
    // nothing in this one.
    for (int i = 0; i <= 20; ++i)
        QCOMPARE(int(w->Scored[i]), 0);

    // The tab order follows the box indexes.
    w->Anser[0]->setFocus();
    QCOMPARE(w->Anser[0]->nextInFocusChain(), w->Anser[1]);
}

// The colour strings cover the boxes in use. An empty box stays black and earns nothing, but still
// brings the correction prompt.
void TestFrmPro12::marking_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("colours");     // r right, w wrong, - untouched
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("all right") << int(fixture12::ThreeBoxesPicture2) << QStringList{"44", "0.25", "3"} << "rrr" << 3
                               << drill::AllRightPrompt;
    QTest::newRow("full-width digits") << int(fixture12::ThreeBoxesPicture2) << QStringList{"４４", "０．２５", "３"}
                                       << "rrr" << 3 << drill::AllRightPrompt;
    QTest::newRow("one wrong") << int(fixture12::ThreeBoxesPicture2) << QStringList{"44", "0.5", "3"} << "rwr" << 2
                               << drill::CorrectionPrompt;
    QTest::newRow("one empty") << int(fixture12::ThreeBoxesPicture2) << QStringList{"44", "", "3"} << "r-r" << 2
                               << drill::CorrectionPrompt;
    QTest::newRow("word-list codes") << int(fixture12::WordList) << QStringList{"1", "3", "6", "7"} << "rrrr" << 4
                                     << drill::AllRightPrompt;
    QTest::newRow("eleven right") << int(fixture12::ElevenBoxesPicture4)
                                  << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}
                                  << "rrrrrrrrrrr" << 11 << drill::AllRightPrompt;
}

void TestFrmPro12::marking()
{
    QFETCH(int, question);
    QFETCH(QStringList, typed);
    QFETCH(QString, colours);
    QFETCH(int, points);
    QFETCH(QString, prompt);
    open();
    makeQuestion(question);
    for (int i = 0; i < typed.size(); ++i)
        w->Anser[i]->setText(typed[i]);
    w->Toolbar1_ButtonClick(12);
    // Unlike unit 11, an empty box raises no input error here, so the confirmation remains the
    // only message.
    QCOMPARE(s->boxes.size(), 1);   // no error box
    QCOMPARE(w->Scor->text(), QString::number(points));
    QCOMPARE(w->prompt(), prompt);
    for (int i = 0; i < colours.size(); ++i) {
        const QRgb expected = colours[i] == QLatin1Char('r')   ? drill::ColourRight
                              : colours[i] == QLatin1Char('w') ? drill::ColourWrong
                                                                : drill::ColourBlack;
        QCOMPARE(drill::foreColor(w->Anser[i]), expected);
    }
    // Marking again earns nothing more; a mended box earns its 1 point.
    w->mnustadyNo_Click(1);
    QCOMPARE(w->Scor->text(), QString::number(points));
    // Types the stored answers into the boxes. In the row "one wrong" the mended box lifts the
    // score from 2 to 3, while the two already paid add nothing.
    for (int i = 0; i < typed.size(); ++i)
        w->Anser[i]->setText(drill::valueText(w->CorrectAns[i]));
    w->Toolbar1_ButtonClick(12);
    // The rows type into every box in use, so the size of the list is also the full score.
    QCOMPARE(w->Scor->text(), QString::number(typed.size()));
    QCOMPARE(w->prompt(), drill::AllRightPrompt);
}

void TestFrmPro12::markingKeepsCurBoxFromFocus()
{
    open();
    makeQuestion(fixture12::ThreeBoxesPicture2);
    QVERIFY(QApplication::focusWidget() == nullptr || focusIndex(*w) < 0);   // no box focused
    w->Anser[2]->setFocus();
    QCOMPARE(focusIndex(*w), 2);
    // This differs from unit 11, where CurBox follows the focus. Here marking is what moves it.
    QCOMPARE(int(w->CurBox), 0);   // focus does not move CurBox

    // Marking sends the focus to the first wrong box, the empty ones looked at too.
    w->Anser[0]->setText(QStringLiteral("44"));
    w->Anser[1]->setText(QStringLiteral("1"));
    w->Toolbar1_ButtonClick(12);
    // Box 1 holds 1 where 0.25 is expected, and box 2 is empty. The first of them takes the focus.
    QCOMPARE(int(w->CurBox), 1);
    QCOMPARE(focusIndex(*w), 1);

    // A later question with fewer boxes: CurBox still names box 1, now hidden.
    makeQuestion(fixture12::OneBoxCell5);
    w->Anser[0]->setFocus();
    w->Anser[0]->setText(QStringLiteral("12"));
    w->Toolbar1_ButtonClick(12);
    QCOMPARE(s->boxes.size(), 1);   // no error box
    // One point for the 44 of the first question and one for the 12 of this one.
    QCOMPARE(w->Scor->text(), QStringLiteral("2"));
    // With nothing wrong, marking leaves CurBox alone. It still names the hidden box 1, which must
    // not receive the focus.
    QCOMPARE(int(w->CurBox), 1);
    QCOMPARE(focusIndex(*w), 0);
}

// Enter wraps after the last box in use, not after box 10: with three boxes 2 leads to 0, and a
// single box leads to itself.
void TestFrmPro12::enter_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("one box stays") << int(fixture12::OneBoxCell5) << 0 << QList<int>{0, 0};
    QTest::newRow("three boxes wrap") << int(fixture12::ThreeBoxesPicture2) << 0 << QList<int>{1, 2, 0};
    QTest::newRow("eleven, box 10 to 0") << int(fixture12::ElevenBoxesPicture4) << 9 << QList<int>{10, 0, 1};
}

void TestFrmPro12::enter()
{
    QFETCH(int, question);
    QFETCH(int, from);
    QFETCH(QList<int>, order);
    open();
    makeQuestion(question);
    w->Anser[from]->setFocus();
    for (int target : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(focusIndex(*w), target);
        QCOMPARE(drill::backColor(w->Anser[target]), drill::ColourFocus);
    }
    // Enter moves the focus but leaves CurBox as it was.
    QCOMPARE(int(w->CurBox), 0);
}

// The expected states show how far a question gets before its error. A Null Type2 stops it before
// it is counted or any box is shown. A Type2 of 12 fails after eleven boxes are up. A bad Type1
// fails last, when the question is counted and its two boxes are laid out.
void TestFrmPro12::badRows_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<bool>("counted");
    QTest::newRow("Null Type2") << int(fixture12::NullType2) << drill::NullUseText << "-----------" << false;
    QTest::newRow("Type2 12") << int(fixture12::TooManyBoxes) << QStringLiteral("インデックスが有効範囲にありません。")
                              << "ooooooooooo" << true;
    QTest::newRow("Type1 7") << int(fixture12::PictureOutside) << platform::ui::InvalidCellText << "oo---------" << true;
    QTest::newRow("Type1 -1") << int(fixture12::NegativePicture) << platform::ui::InvalidCellText << "oo---------"
                              << true;
}

void TestFrmPro12::badRows()
{
    QFETCH(int, question);
    QFETCH(QString, error);
    QFETCH(QString, boxes);
    QFETCH(bool, counted);
    open();
    // This question leaves a picture and three boxes behind, so the checks below also show that
    // the old sheet is cleared before the error.
    makeQuestion(fixture12::ThreeBoxesPicture2);   // a picture shown before
    makeQuestion(question);
    QCOMPARE(s->boxes.size(), 2);
    QCOMPARE(s->boxes[1].text, error);
    QCOMPARE(s->boxes[1].style, MsgStyle::OkPlain);
    // The first question counted as 1, so 2 means that the failing one was counted as well.
    QCOMPARE(w->Q_No->text(), counted ? QStringLiteral("2") : QStringLiteral("1"));
    QCOMPARE(boxStates(*w), boxes);
    QVERIFY(w->Image1->isHidden());
    QCOMPARE(w->prompt(), drill::InputPrompt);
    // The window stays usable: the next question is made as usual.
    makeQuestion(fixture12::TwoBoxesNoPicture);
    // One box again, so the earlier error leaves nothing behind that disturbs the next question.
    QCOMPARE(s->boxes.size(), 1);
    QCOMPARE(boxStates(*w), QStringLiteral("oo---------"));
}

void TestFrmPro12::hintWindow()
{
    open();
    w->Toolbar1_ButtonClick(13);
    // Unit 12 opens the same viewer class as unit 11, and the cast checks that.
    auto* hint = qobject_cast<FrmHint11*>(w->HintForm.data());
    QVERIFY(hint);
    QVERIFY(hint->isVisible());
    // Closing the unit closes the hint window.
    QPointer<QWidget> guard = hint;
    s->answers.enqueue(platform::ui::MsgAnswer::No);
    w->close();
    // The viewer may be deleted already or merely hidden while its delete is pending, so either
    // state is accepted.
    QVERIFY(!guard || !guard->isVisible());
    QVERIFY(w->isVisible());
}

// Cells are numbered row by row with three to a row. Cell 5 is row 5 / 3 = 1, column 5 % 3 = 2, so
// its corner is (2 x 200, 1 x 200) = (400, 200).
void TestFrmPro12::pictureCells_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<QPoint>("origin");
    QTest::newRow("cell 0") << 0 << QPoint(0, 0);
    QTest::newRow("cell 2, end of row 0") << 2 << QPoint(400, 0);
    QTest::newRow("cell 3, start of row 1") << 3 << QPoint(0, 200);
    QTest::newRow("cell 5") << 5 << QPoint(400, 200);
}

void TestFrmPro12::pictureCells()
{
    QFETCH(int, cell);
    QFETCH(QPoint, origin);
    // A store whose cells each carry their own colour.
    QImage store(600, 400, QImage::Format_ARGB32);
    QPainter p(&store);
    // The factors keep the colours distinct and within 0 to 255: cell 5 gets (200, 55, 35).
    for (int c = 0; c < 6; ++c)
        p.fillRect((c % 3) * 200, (c / 3) * 200, 200, 200, QColor(40 * c, 255 - 40 * c, 7 * c));
    // Painting has to be finished before the image is read below.
    p.end();
    const QPixmap pm = platform::ui::pictureCell(QPixmap::fromImage(store), 2, 3, cell);
    QCOMPARE(pm.size(), QSize(200, 200));
    // A pixmap may hand back its image in another format, so it is converted to that of the store
    // before the pixels are compared.
    QCOMPARE(pm.toImage().convertToFormat(QImage::Format_ARGB32), store.copy(QRect(origin, QSize(200, 200))));

    // Numbers outside the store raise; an empty store gives blank cells.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, platform::ui::pictureCell(QPixmap::fromImage(store), 2, 3, 6));
    // Two rows of three make cells 0 to 5, so 6 is the first number past the end.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, platform::ui::pictureCell(QPixmap::fromImage(store), 2, 3, -1));
    // With an empty store the same valid numbers raise nothing and give a null pixmap.
    QVERIFY(platform::ui::pictureCell(QPixmap(), 2, 3, cell).isNull());
}

void TestFrmPro12::storeCells()
{
    // The program's store: 600 x 400, cells 0 and 5 blank, cells 1 to 4 drawn.
    const QPixmap store =
        platform::ui::loadPictureStore(QStringLiteral(MIRUNE_SOURCE_DIR) + QStringLiteral("/image/store.svg"));
    QCOMPARE(store.size(), QSize(600, 400));
    for (int cell = 0; cell < 6; ++cell) {
        const QImage image = platform::ui::pictureCell(store, 2, 3, cell).toImage();
        // The size is checked before isBlank, which would also call an image without pixels blank.
        QCOMPARE(image.size(), QSize(200, 200));
        QCOMPARE(isBlank(image), cell == 0 || cell == 5);
    }
    // The window loads the store of its program folder.
    open();
    // The size shows that the window found and loaded a store: a missing one would not measure 600
    // x 400.
    QCOMPARE(w->PictureClip1.size(), QSize(600, 400));
}

QTEST_MAIN(TestFrmPro12)
#include "test_frmpro12.moc"
