// The frame serving the other units from their table rows alone: a bare unit
// of each number opens with its own toolbar, menus, members and error boxes.

#include "units/frame/DrillUnitForm.h"

#include "common/ModCommon.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramEnd.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

#include <stdexcept>

namespace {

// A unit with nothing of its own beyond its number.
class BareUnit : public DrillUnitForm {
public:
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

private:
    QList<platform::ui::MessageRequest> boxes_;
};

void TestDrillFrame::init()
{
    boxes_.clear();
    ModCommon::CrLf = QStringLiteral("\r\n");
    platform::ui::setPrompter([this](const platform::ui::MessageRequest& r) {
        boxes_.append(r);
        return platform::ui::MsgAnswer::Yes;
    });
}

void TestDrillFrame::cleanup()
{
    platform::ui::setPrompter(nullptr);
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
    QCOMPARE(int(w.Buttons.size()) - 1, buttons);
    // The marking button and, where there is one, the guide button wait for a question.
    QCOMPARE(w.Buttons[12]->toolTip(), QStringLiteral("採点"));
    QVERIFY(!w.Buttons[12]->isEnabled());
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
    QTest::newRow("12: a box of its own") << 12 << QStringLiteral("ｴﾗｰｺｰﾄﾞ\r\nend failed");
    QTest::newRow("14: the error box") << 14 << QStringLiteral("end failed");
}

void TestDrillFrame::fileMenuError()
{
    QFETCH(int, unit);
    QFETCH(QString, text);
    BareUnit w(unit);
    w.show();
    platform::ui::setEndHook([] { throw std::runtime_error("end failed"); });
    w.mnuFileNo_Click(8);
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].text, text);
    QCOMPARE(boxes_[0].style, platform::ui::MsgStyle::OkPlain);
    QCOMPARE(boxes_[0].title, platform::ui::ProgramTitle);
}

QTEST_MAIN(TestDrillFrame)
#include "test_drill_frame.moc"
