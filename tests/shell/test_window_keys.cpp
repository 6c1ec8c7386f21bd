// Keys on the buttons of every window of the program: Enter on a focused button
// presses it; Esc presses the dialog's own cancelling button where it has one
// and otherwise does nothing, and never hides a window behind its buttons' backs.
// The buttons' own handlers are cut off here, so a window that disappears on Esc
// was hidden by the key itself.

#include "ShellFixture.h"

#include "platform/ui/HelpViewer.h"
#include "records/Clsdata.h"
#include "records/FPlayer.h"
#include "records/FrmPrint.h"
#include "records/Ranking.h"
#include "shell/FrmInit.h"
#include "shell/FrmMain.h"
#include "shell/FrmVer.h"
#include "units/amount/FrmHint11.h"
#include "units/equation/FrmHint13.h"
#include "units/quantity/FrmHint14.h"
#include "units/quantity/FrmPro14.h"

#include <QPushButton>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using WindowFactory = std::function<QWidget*()>;
Q_DECLARE_METATYPE(WindowFactory)

class TestWindowKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buttonKeys_data();
    void buttonKeys();
};

void TestWindowKeys::buttonKeys_data()
{
    QTest::addColumn<WindowFactory>("make");
    QTest::addColumn<QString>("escapeButton");   // empty: Esc does nothing
    auto row = [](const char* name, WindowFactory make, const char* escape) {
        QTest::newRow(name) << make << QString::fromLatin1(escape);
    };
    row("F_Player", [] { return new records::F_Player; }, "");
    row("FrmPrint", [] { return new records::FrmPrint; }, "Cmd2");
    row("Ranking", [] {
        auto* ranking = new records::Ranking;
        // Rows as a ranking shows them, so that the grid has cells to move through.
        ranking->DBGrid1->setModel(new QStandardItemModel(3, 9, ranking));
        return ranking;
    }, "Cmd1");
    row("Clsdata", [] { return new records::Clsdata; }, "Command1");
    row("FrmInit", [] { return new shell::FrmInit; }, "Command2");
    row("FrmVer", [] { return new shell::FrmVer; }, "Command1");
    row("FrmMain", [] { return new shell::FrmMain; }, "");
    row("FrmPro14", [] { return new FrmPro14; }, "");
    row("FrmHint11", [] { return new FrmHint11; }, "");
    row("FrmHint13", [] { return new FrmHint13; }, "");
    row("FrmHint14", [] { return new FrmHint14; }, "");
    row("HelpViewer", [] {
        auto* help = new platform::ui::HelpViewer;
        help->Tabs->setCurrentIndex(1);   // the keyword page with its 表示 button
        return help;
    }, "");
}

void TestWindowKeys::buttonKeys()
{
    QFETCH(WindowFactory, make);
    QFETCH(QString, escapeButton);
    fixture::ProgramFolder folder;
    folder.setFileNames();
    std::unique_ptr<QWidget> window(make());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));

    QList<QPushButton*> buttons;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isVisible() && b->isEnabled() && b->focusPolicy() != Qt::NoFocus)
            buttons << b;
    QVERIFY(!buttons.isEmpty());
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (QPushButton* b : buttons) {
        b->disconnect(SIGNAL(clicked(bool)));
        spies << std::make_shared<QSignalSpy>(b, &QAbstractButton::clicked);
    }
    const auto clicks = [&] {
        QStringList pressed;
        for (int i = 0; i < buttons.size(); ++i)
            if (spies[i]->count() > 0)
                pressed << buttons[i]->objectName() + QLatin1Char('x') + QString::number(spies[i]->count());
        for (auto& s : spies)
            s->clear();
        return pressed;
    };

    // Tab from where the focus starts reaches every button: no control keeps the
    // Tab key to itself.
    {
        QSet<QWidget*> reached;
        if (!window->focusWidget())
            buttons.first()->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 4 * int(window->findChildren<QWidget*>().size()) && QApplication::focusWidget(); ++i) {
            reached.insert(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (QPushButton* b : buttons)
            QVERIFY2(reached.contains(b), qPrintable(QStringLiteral("Tab never reaches ") + b->objectName()));
        QCOMPARE(clicks(), QStringList{});
    }

    for (QPushButton* b : buttons) {
        b->setFocus(Qt::TabFocusReason);
        QVERIFY(b->hasFocus());
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(clicks(), QStringList{b->objectName() + QStringLiteral("x1")});
        QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(clicks(), QStringList{b->objectName() + QStringLiteral("x1")});
    }

    // Esc from a button and from the window itself.
    const QStringList expected = escapeButton.isEmpty() ? QStringList{} : QStringList{escapeButton + QStringLiteral("x1")};
    for (QWidget* target : {static_cast<QWidget*>(buttons.first()), window.get()}) {
        if (target != window.get())
            target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, Qt::Key_Escape);
        QCOMPARE(clicks(), expected);
        QVERIFY2(window->isVisible(), "Esc hid the window");
    }
}

QTEST_MAIN(TestWindowKeys)
#include "test_window_keys.moc"
