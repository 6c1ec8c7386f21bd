// The window services: the animated label's log and effects, message-box titles
// through the prompter, the end hook, twips, the tool tip of a cut grid cell.

#include "platform/ui/AnimatedLabel.h"
#include "platform/ui/Grids.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramEnd.h"
#include "platform/ui/Twips.h"

#include <QHelpEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolTip>
#include <QtTest>

using namespace platform::ui;

class TestUiServices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void labelPlaysCaptionsInTurn()
    {
        AnimatedLabel label;
        label.resize(400, 160);
        label.show();
        label.showCaption(QStringLiteral("ヨモ"));
        label.showCaption(QStringLiteral("ネルカ"));
        // The second caption waits until the first has dropped in.
        QCOMPARE(label.currentCaption(), QStringLiteral("ヨモ"));
        // A caption enters the log when its effect starts, not when it is queued, so the second
        // one is still missing here.
        QCOMPARE(label.captionsPlayed(), QStringList{QStringLiteral("ヨモ")});
        QVERIFY(label.effectRunning());
        // The macro keeps the event loop running, which drives the animation, and goes on as soon
        // as the condition holds. The ten seconds are only an upper limit.
        QTRY_COMPARE_WITH_TIMEOUT(label.currentCaption(), QStringLiteral("ネルカ"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!label.effectRunning(), 10000);
        QCOMPARE(label.captionsPlayed(), (QStringList{"ヨモ", "ネルカ"}));
        // It paints at every stage without trouble, and the picture log keeps order.
        QPixmap pm(10, 10);
        pm.fill(Qt::blue);
        label.setPicture(pm, QStringLiteral("a"));
        // A null pixmap must be accepted and still logged under its name.
        label.setPicture(QPixmap(), QStringLiteral("b"));
        QCOMPARE(label.picturesShown(), (QStringList{"a", "b"}));
        // Grabbing renders the label at once, so the paint code runs here with the null picture
        // set.
        QVERIFY(!label.grab().isNull());
    }

    void finishEffectsPlaysTheQueue()
    {
        AnimatedLabel label;
        label.showCaption(QStringLiteral("一"));
        label.showCaption(QStringLiteral("二"));
        label.showCaption(QStringLiteral("三"));
        // Nothing has run the event loop so far, so this call must play the waiting captions
        // itself. None may be skipped: the log has to hold all three, not just the last.
        label.finishEffects();
        QVERIFY(!label.effectRunning());
        QCOMPARE(label.captionsPlayed(), (QStringList{"一", "二", "三"}));
        QCOMPARE(label.currentCaption(), QStringLiteral("三"));
    }

    void boxTitles_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("own title") << "確認メッセージ" << "確認メッセージ";
        // An empty title is replaced by the program's name before the prompter sees the request.
        QTest::newRow("no title") << "" << "orvikミルネ";
    }
    void boxTitles()
    {
        QFETCH(QString, given);
        QFETCH(QString, shown);
        MessageRequest seen;
        // Each box overwrites the last request, so after errorBox the checks look at that box and
        // no longer at the question.
        setPrompter([&](const MessageRequest& r) {
            seen = r;
            return MsgAnswer::Yes;
        });
        QCOMPARE(msgBox(QStringLiteral("よろしいですか？"), MsgStyle::YesNoQuestion, given), MsgAnswer::Yes);
        QCOMPARE(seen.title, shown);
        errorBox(QStringLiteral("エラー"));
        QCOMPARE(seen.style, MsgStyle::OkPlain);
        QCOMPARE(seen.title, QStringLiteral("orvikミルネ"));
        // The lambda refers to a local variable and has to be removed before this function
        // returns.
        setPrompter(nullptr);
    }

    void endHookObservesTheEnd()
    {
        int ended = 0;
        setEndHook([&] { ++ended; });
        // The count runs on for the whole process, so only the difference is compared.
        const int before = endRequests();
        // With a hook set the call comes back, which is what allows the checks after it to run.
        endProgram();
        QCOMPARE(ended, 1);
        QCOMPARE(endRequests(), before + 1);
        setEndHook(nullptr);
    }

    // The rows fix 15 twips to a pixel, rounded to the nearest: 6525 / 15 is 435, and 2600 / 15 is
    // 173.3, so 173. Near the half, 7 / 15 is 0.47 and gives 0, while 8 / 15 is 0.53 and gives 1.
    void twips_data()
    {
        QTest::addColumn<int>("tw");
        QTest::addColumn<int>("pixels");
        QTest::newRow("6525") << 6525 << 435;
        QTest::newRow("2600") << 2600 << 173;
        QTest::newRow("60") << 60 << 4;
        QTest::newRow("7 rounds down") << 7 << 0;
        QTest::newRow("8 rounds up") << 8 << 1;
    }
    void twips()
    {
        QFETCH(int, tw);
        QFETCH(int, pixels);
        QCOMPARE(px(tw), pixels);
    }

    void frameless_outerSizeIsClientSize()
    {
        QWidget w(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        resizeOuterTw(&w, 6525, 2600);
        // With no frame or title bar there is nothing to subtract, so the client size equals the
        // converted outer size.
        QCOMPARE(w.size(), QSize(435, 173));
    }

    // A cell text that even the smallest size cannot hold shows whole in its tool
    // tip; a text that fits has none.
    void cutCellShowsItsTextInATip()
    {
        const QString longName = QStringLiteral("たかはし　ゆういちろうのすけ");
        QStandardItemModel model(2, 1);
        model.setItem(0, 0, new QStandardItem(longName));
        model.setItem(1, 0, new QStandardItem(QStringLiteral("山田")));
        QTableView grid;
        grid.setModel(&model);
        // The view does not take ownership of a delegate; the parent given here deletes it.
        auto* delegate = new FittingDelegate(&grid);
        grid.setItemDelegate(delegate);
        grid.setColumnWidth(0, 60);
        grid.resize(120, 120);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Asks the delegate directly instead of hovering with a mouse. The position is in viewport
        // coordinates, as visualRect gives it, and the global point is derived from it.
        const auto tipAt = [&](int row) {
            const QModelIndex index = model.index(row, 0);
            const QPoint at = grid.visualRect(index).center();
            QHelpEvent event(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
            QStyleOptionViewItem option;
            option.initFrom(grid.viewport());
            option.rect = grid.visualRect(index);
            option.widget = &grid;
            // QToolTip keeps the text of a tip that is still showing. Returning an empty string
            // when the delegate declines keeps the first row's tip from being taken for the second
            // row's.
            return delegate->helpEvent(&event, &grid, option, index) ? QToolTip::text() : QString();
        };
        QCOMPARE(tipAt(0), longName);
        QCOMPARE(tipAt(1), QString());
    }
};

QTEST_MAIN(TestUiServices)
#include "test_uiservices.moc"
