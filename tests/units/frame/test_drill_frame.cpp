// The frame serving the other units from their table rows alone: a bare unit
// of each number opens with its own toolbar, menus, members and error boxes.

#include "units/frame/DrillUnitForm.h"

#include "common/ModCommon.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramEnd.h"
#include "records/ScoreFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

namespace {

// A unit with nothing of its own beyond its number.
class BareUnit : public DrillUnitForm {
public:
    // The number picks the unit whose settings the frame uses; failOpening makes the introduction
    // step throw, to reach the error handling at opening.
    explicit BareUnit(int proNo, bool failOpening = false) : DrillUnitForm(proNo), failOpening_(failOpening) {}

protected:
    void loadIntroduction() override
    {
        if (failOpening_)
            throw std::runtime_error("opening failed");
    }
    void clearSheet() override {}
    void readQuestion(platform::db::Recordset&) override {}
    QWidget* createHintForm() override { return nullptr; }

private:
    bool failOpening_;
};

}  // namespace

// Opens the frame with units that add nothing of their own and compares what appears with the
// expected row for each number. init installs a prompter that records each message request and
// answers Yes at once, so no box holds up a test. The windows live on the stack of each test and
// are gone before cleanup takes the hooks out.
class TestDrillFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opening_data();
    void opening();
    void openingError_data();
    void openingError();
    void fileMenuError_data();
    void fileMenuError();
    void hourglassOverTheDrillScreenOnly_data();
    void hourglassOverTheDrillScreenOnly();
    void typingReplacesWhatTheFocusBrings_data();
    void typingReplacesWhatTheFocusBrings();

private:
    QList<platform::ui::MessageRequest> boxes_;
};

void TestDrillFrame::init()
{
    boxes_.clear();
    // Unit 12 joins the two lines of its file menu error with this text, so it must be set before
    // the box is built.
    ModCommon::CrLf = QStringLiteral("\r\n");
    platform::ui::setPrompter([this](const platform::ui::MessageRequest& r) {
        boxes_.append(r);
        return platform::ui::MsgAnswer::Yes;
    });
}

void TestDrillFrame::cleanup()
{
    platform::ui::setPrompter(nullptr);
    // The hook set in fileMenuError throws; left in place it would act on later tests too.
    platform::ui::setEndHook(nullptr);
}

void TestDrillFrame::opening_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("studyMenu");
    QTest::addColumn<int>("studyItems");
    QTest::addColumn<int>("lastBox");
    QTest::addColumn<int>("boxes");
    // In units 12, 14 and 15 the number of boxes is lastBox + 1. Unit 13 has lastBox 0 with seven
    // boxes, so the two are checked separately.
    QTest::newRow("12") << 12 << "物質量の計算Ⅱ" << 19 << "mnuStady" << 4 << 10 << 11;
    QTest::newRow("13") << 13 << "化学反応式の練習" << 20 << "mnustady" << 5 << 0 << 7;
    QTest::newRow("14") << 14 << "反応式の量的関係Ⅰ" << 20 << "mnustady" << 5 << 19 << 20;
    QTest::newRow("15") << 15 << "反応式の量的関係Ⅱ" << 20 << "mnuStady" << 4 << 10 << 11;
}

void TestDrillFrame::opening()
{
    QFETCH(int, unit);
    BareUnit w(unit);
    w.show();
    QVERIFY(boxes_.isEmpty());
    QFETCH(QString, title);
    QCOMPARE(int(w.UnitProNo), unit);
    QCOMPARE(int(ModCommon::CurrentProNo), unit);
    QCOMPARE(w.UnitTitle, title);
    QFETCH(int, lastBox);
    QCOMPARE(int(w.LastBox), lastBox);
    QFETCH(int, boxes);
    QCOMPARE(int(w.Anser.size()), boxes);
    QFETCH(int, buttons);
    // The list is one longer than the number of buttons.
    QCOMPARE(int(w.Buttons.size()) - 1, buttons);
    // The marking button and, where there is one, the guide button wait for a question.
    QCOMPARE(w.Buttons[12]->toolTip(), QStringLiteral("採点"));
    QVERIFY(!w.Buttons[12]->isEnabled());
    // Twenty buttons mean that a guide button stands at 14 and waits for a question. With
    // nineteen, the calculator has that place and works from the start.
    if (buttons == 20) {
        QCOMPARE(w.Buttons[14]->toolTip(), QStringLiteral("ｶﾞｲﾄﾞ表示切替"));
        QVERIFY(!w.Buttons[14]->isEnabled());
    } else {
        QCOMPARE(w.Buttons[14]->toolTip(), QStringLiteral("マウス電卓"));
        QVERIFY(w.Buttons[14]->isEnabled());
    }
    QFETCH(QString, studyMenu);
    QFETCH(int, studyItems);
    QCOMPARE(w.mnustady->objectName(), studyMenu);
    QCOMPARE(int(w.mnustadyNo.size()), studyItems);
    QCOMPARE(w.mnustadyNo.last()->text(), QStringLiteral("電卓(&C)"));
    // The wording goes with the number of menu items, not with the guide button: unit 15 has
    // twenty buttons but four items, and so shows the shorter text.
    QCOMPARE(w.mnustadyNo[2]->text(), studyItems == 5 ? QStringLiteral("説明の表示(&H)") : QStringLiteral("ヒント(&H)"));
    QCOMPARE(w.prompt(), QStringLiteral(" 問題作成ﾎﾞﾀﾝを押して下さい！"));
}

void TestDrillFrame::openingError_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("title");
    QTest::newRow("12: the program's title") << 12 << platform::ui::ProgramTitle;
    QTest::newRow("15: its own title") << 15 << QStringLiteral("orvikﾐﾙﾈ");
}

void TestDrillFrame::openingError()
{
    QFETCH(int, unit);
    QFETCH(QString, title);
    BareUnit w(unit, true);
    w.show();
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].text, QStringLiteral("opening failed"));
    QCOMPARE(boxes_[0].style, platform::ui::MsgStyle::OkPlain);
    QCOMPARE(boxes_[0].title, title);
    // What came before the error stays.
    QCOMPARE(int(w.UnitProNo), unit);
    QCOMPARE(w.prompt(), QStringLiteral(" 問題作成ﾎﾞﾀﾝを押して下さい！"));
}

void TestDrillFrame::fileMenuError_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    // Unit 12 puts a heading line before the error text; unit 14 shows the text as it is.
    QTest::newRow("12: a box of its own") << 12 << QStringLiteral("ｴﾗｰｺｰﾄﾞ\r\nend failed");
    QTest::newRow("14: the error box") << 14 << QStringLiteral("end failed");
}

void TestDrillFrame::fileMenuError()
{
    QFETCH(int, unit);
    QFETCH(QString, text);
    BareUnit w(unit);
    w.show();
    // The hook throws where the program would end, so menu item 8 runs into an error that the
    // frame must turn into a message box.
    platform::ui::setEndHook([] { throw std::runtime_error("end failed"); });
    w.mnuFileNo_Click(8);
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].text, text);
    QCOMPARE(boxes_[0].style, platform::ui::MsgStyle::OkPlain);
    QCOMPARE(boxes_[0].title, platform::ui::ProgramTitle);
}

void TestDrillFrame::hourglassOverTheDrillScreenOnly_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("modal");
    QTest::newRow("ranking") << 4 << "Ranking";
    QTest::newRow("print") << 7 << "FrmPrint";
}

void TestDrillFrame::hourglassOverTheDrillScreenOnly()
{
    QFETCH(int, button);
    QFETCH(QString, modal);
    QTemporaryDir dir;
    // The score file is in place and open before the buttons are clicked, in a folder of its own
    // so that no real scores are touched.
    ModCommon::ScoreDbPath = dir.filePath(QStringLiteral("seiseki.dat"));
    fixture::createScoreFile(ModCommon::ScoreDbPath);
    ModCommon::ScoreDb = platform::db::Database::open(ModCommon::ScoreDbPath);
    BareUnit w(13);
    w.show();
    QLineEdit* box = w.Anser[0];
    QCOMPARE(box->cursor().shape(), Qt::IBeamCursor);
    QString seen;
    bool overridden = true;
    // Each variable starts with a value the checks below reject, so they fail if the timer
    // function does not run to its end.
    Qt::CursorShape unitPointer = Qt::ArrowCursor, boxPointer = Qt::ArrowCursor, modalPointer = Qt::WaitCursor;
    // The button click does not return while the modal window is open. The timer is therefore set
    // beforehand: it fires in the modal window's event loop, reads the pointers and closes the
    // window, which lets the click return.
    QTimer::singleShot(0, [&] {
        QWidget* m = QApplication::activeModalWidget();
        QVERIFY(m);
        seen = m->objectName();
        // An override cursor applies to the whole application and would cover the modal window
        // too, so there must be none.
        overridden = QApplication::overrideCursor() != nullptr;
        unitPointer = w.cursor().shape();
        boxPointer = box->cursor().shape();
        modalPointer = m->cursor().shape();
        m->close();
    });
    w.Toolbar1_ButtonClick(button);
    QCOMPARE(seen, modal);
    // While the modal window is up, the drill screen and its boxes show the
    // hourglass and the modal window its own pointer.
    QVERIFY(!overridden);
    QCOMPARE(unitPointer, Qt::WaitCursor);
    // A box has an I-beam pointer of its own, which hides one set on the form, so it has to be
    // switched and restored separately.
    QCOMPARE(boxPointer, Qt::WaitCursor);
    QCOMPARE(modalPointer, Qt::ArrowCursor);
    // Afterwards every pointer is back.
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(box->cursor().shape(), Qt::IBeamCursor);
    // Closed before the temporary folder is removed at the end of the test, then reset so that the
    // next row opens its own.
    ModCommon::ScoreDb->close();
    ModCommon::ScoreDb.reset();
}

void TestDrillFrame::typingReplacesWhatTheFocusBrings_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("after");   // box 1 after typing 2
    QTest::newRow("Enter") << "enter" << "2";
    QTest::newRow("Tab") << "tab" << "2";
    QTest::newRow("the program") << "program" << "2";
    QTest::newRow("the program, box already focused") << "again" << "2";
    // A click puts the cursor behind the 1 and selects nothing, so the 2 is added. In the other
    // rows the 1 is selected and replaced.
    QTest::newRow("a click") << "click" << "12";
}

void TestDrillFrame::typingReplacesWhatTheFocusBrings()
{
    QFETCH(QString, how);
    QFETCH(QString, after);
    BareUnit w(13);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The sheet opens with its boxes out of use, and a hidden or disabled box cannot take the
    // focus, so two are switched on by hand.
    for (int i : {0, 1}) {
        w.Anser[i]->show();
        w.Anser[i]->setEnabled(true);
        drill::setTabStop(w.Anser[i], true);
        w.Anser[i]->setText(QStringLiteral("1"));
    }
    QLineEdit* box = w.Anser[1];
    w.Anser[0]->setFocus(Qt::MouseFocusReason);
    QVERIFY(w.Anser[0]->hasFocus());
    if (how == QLatin1String("enter")) {
        QTest::keyClick(w.Anser[0], Qt::Key_Return);
    } else if (how == QLatin1String("tab")) {
        QTest::keyClick(w.Anser[0], Qt::Key_Tab);
    } else if (how == QLatin1String("program")) {
        w.focusAnswer(box);
    } else if (how == QLatin1String("again")) {
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        QVERIFY(box->hasFocus());
        // setText drops any selection. The box already has the focus, so focusAnswer must select
        // the text even though no focus change takes place.
        box->setText(QStringLiteral("1"));   // filled by the program, cursor behind it
        w.focusAnswer(box);
    } else {
        // A click behind the text puts the cursor there.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() / 2));
    }
    QVERIFY(box->hasFocus());
    QTest::keyClicks(box, QStringLiteral("2"));
    QCOMPARE(box->text(), after);
}

QTEST_MAIN(TestDrillFrame)
#include "test_drill_frame.moc"
