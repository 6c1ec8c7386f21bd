// The menu screen: captions, the unit registry, the draw restart on activation,
// opening a unit, the file and help menus, and the end by the close box.

#include "shell/FrmMain.h"
#include "shell/Shell.h"
#include "shell/ShellFixture.h"

#include "platform/ui/HelpViewer.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QTabWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// The position is the unit index used throughout: entry i belongs to unit number 11 + i, so the
// last title is unit 15.
const QStringList Titles{"物質量の計算Ⅰ", "物質量の計算Ⅱ", "化学反応式の練習", "化学反応式と量的関係Ⅰ",
                         "化学反応式と量的関係Ⅱ"};
}

// Each slot makes its own ProgramFolder and then a menu, and drives the menu through its public
// buttons and actions. The folder comes first so that it outlives the menu and still counts the
// end of the program when the menu closes. Menus made with new are not deleted by the slots; the
// folder's destructor closes those still visible.
class TestFrmMain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after every slot and data row, even when a failed check has left the slot
    // early.
    void cleanup() { fixture::ProgramFolder::closeAllWindows(); }

    void captionsAndRegistry()
    {
        fixture::ProgramFolder folder;
        shell::FrmMain menu;
        QCOMPARE(menu.windowTitle(), QStringLiteral("orvikミルネ(メニュー画面)"));
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(menu.MainCmd[i]->text(), Titles.at(i));
            QCOMPARE(menu.mnuProNo[i]->text(), Titles.at(i));
            QCOMPARE(ModCommon::UnitTitles[i], Titles.at(i));
            // The unit arrays must be filled as soon as the menu is constructed; it is not shown
            // here.
            QCOMPARE(ModCommon::UnitProNos[i], std::int16_t(11 + i));
            QCOMPARE(menu.findChild<QPushButton*>(QStringLiteral("MainCmd(%1)").arg(i)), menu.MainCmd[i]);
            // Every one of the five units can be chosen.
            QVERIFY(ModCommon::UnitForms[i]);
            QVERIFY(menu.MainCmd[i]->isEnabled());
            QVERIFY(menu.mnuProNo[i]->isEnabled());
        }
        // Buttons from top to bottom.
        for (int i = 1; i < 5; ++i)
            QVERIFY(menu.MainCmd[i]->y() > menu.MainCmd[i - 1]->y());

        QStringList menus;
        for (QAction* a : menu.menuBar()->actions())
            menus << a->text();
        // The extra brackets are needed because the preprocessor would take the commas inside the
        // braces as separate macro arguments.
        QCOMPARE(menus, (QStringList{"ファイル(&F)", "教材選択(&S)", "ヘルプ(&L)"}));
        QStringList file, help;
        for (QAction* a : menu.mnuFileNo)
            file << (a->isSeparator() ? QStringLiteral("-") : a->text());
        for (QAction* a : menu.mnuHelpNo)
            help << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // These positions are the indexes the slots below use: 0 opens the settings and 4 ends the
        // program, with the separator counted as 3.
        QCOMPARE(file, (QStringList{"初期設定", "成績データの消去", "成績データの最適化", "-", "終了(&X)"}));
        QCOMPARE(help, (QStringList{"目次(&D)", "キーワードで検索(&S)", "-", "バージョン情報(&A)"}));
        // A separator is drawn as a plain line, without a caption of its own.
        QVERIFY(menu.mnuFileNo[3]->text().isEmpty());
        QVERIFY(menu.mnuHelpNo[2]->text().isEmpty());
    }

    void activationRestartsDraws()
    {
        fixture::ProgramFolder folder;
        auto* menu = new shell::FrmMain;
        // Starts from a used state, with numbers 4 to 11 drawn, so that values that merely were
        // zero before cannot pass.
        ModCommon::DrawCount = 9;
        for (int j = 1; j <= 8; ++j)
            ModCommon::DrawnNumbers[j] = std::int16_t(j + 3);
        menu->show();
        menu->activateWindow();
        // Some platforms never activate a window in a test run. The event is then sent by hand,
        // and sendEvent returns only after the menu has handled it.
        if (!QTest::qWaitForWindowActive(menu)) {
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(menu, &activate);
        }
        QCOMPARE(ModCommon::DrawCount, std::int16_t(1));
        for (int j = 1; j <= 50; ++j)
            QCOMPARE(ModCommon::DrawnNumbers[j], std::int16_t(0));
    }

    void unitOpensAndMenuUnloads()
    {
        fixture::ProgramFolder folder;
        auto* menu = new shell::FrmMain;
        menu->show();
        QPointer<QWidget> unit;
        // A plain widget takes the place of the fourth unit, so the slot tests only the change of
        // windows. The QPointer turns null if the widget is deleted.
        ModCommon::UnitForms[3] = [&unit] {
            unit = new QWidget;
            unit->setObjectName(QStringLiteral("FrmPro14"));
            unit->setAttribute(Qt::WA_DeleteOnClose);
            unit->show();
            return unit.data();
        };
        menu->MainCmd_Click(3);
        QVERIFY(unit && unit->isVisible());
        QVERIFY(!ModCommon::IsFormLoaded(QStringLiteral("FrmMain")));
        // Closing the menu normally ends the program, but giving way to a unit must not count as
        // an end.
        QCOMPARE(folder.ends, 0);
        // An override cursor left behind would stay over the whole application.
        QVERIFY(QApplication::overrideCursor() == nullptr);

        // The unit's close shows the menu again, loaded afresh.
        ModCommon::ShowMenu = [] { shell::showMenu(); };
        ModCommon::ShowMenu();
        QVERIFY(ModCommon::IsFormLoaded(QStringLiteral("FrmMain")));
        // The fixture does not reset this global, so the slot clears it itself.
        ModCommon::ShowMenu = nullptr;
    }

    void closeBoxEndsProgram()
    {
        fixture::ProgramFolder folder;
        auto* menu = new shell::FrmMain;
        menu->show();
        menu->close();
        // Exactly one: the end must not be reported twice for one close.
        QCOMPARE(folder.ends, 1);
    }

    void exitItemEndsProgram()
    {
        fixture::ProgramFolder folder;
        auto* menu = new shell::FrmMain;
        menu->show();
        menu->mnuFileNo[4]->trigger();
        QCOMPARE(folder.ends, 1);
    }

    void settingsItemOpensDialog()
    {
        fixture::ProgramFolder folder;
        auto* menu = new shell::FrmMain;
        menu->show();
        QString shown;
        // The dialog is modal, so trigger() returns only after it closes. The timer must be set
        // before; it fires in the dialog's own event loop, notes the name and closes it. If no
        // dialog opens, shown stays empty and the compare fails.
        QTimer::singleShot(0, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                shown = m->objectName();
                m->close();
            }
        });
        menu->mnuFileNo[0]->trigger();
        QCOMPARE(shown, QStringLiteral("FrmInit"));
        QVERIFY(menu->isVisible());
        QCOMPARE(folder.ends, 0);
    }

    void versionItemOpensBox()
    {
        fixture::ProgramFolder folder;
        auto* menu = new shell::FrmMain;
        menu->show();
        QString shown;
        QTimer::singleShot(0, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                shown = m->objectName();
                m->close();
            }
        });
        // Blocks like the settings item, so the same timer is needed to get out of it.
        menu->mnuHelpNo[3]->trigger();
        QCOMPARE(shown, QStringLiteral("FrmVer"));
        QVERIFY(menu->isVisible());
    }

    void helpItems_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("tab");
        QTest::newRow("contents") << 0 << 0;
        QTest::newRow("keyword search") << 1 << 1;
    }
    void helpItems()
    {
        QFETCH(int, item);
        QFETCH(int, tab);
        fixture::ProgramFolder folder;
        // Must come after the fixture, whose constructor clears this path.
        ModCommon::HelpFilePath = QStringLiteral(MIRUNE_SOURCE_DIR "/data/help/mirune1.txt");
        auto* menu = new shell::FrmMain;
        menu->show();
        menu->mnuHelpNo[item]->trigger();
        platform::ui::HelpViewer* v = platform::ui::helpViewer();
        QVERIFY(v && v->isVisible());
        // The viewer is not modal, so trigger() returns at once and no timer is needed.
        QVERIFY(!v->isModal());
        QCOMPARE(v->Tabs->currentIndex(), tab);
        // Both items start at the same topic and differ only in the tab in front.
        QCOMPARE(v->currentTopic(), QStringLiteral("contents"));
        if (item == 1)
            QVERIFY(v->SearchKey->text().isEmpty());
        QVERIFY(menu->isVisible());
        QVERIFY(folder.boxes.isEmpty());
    }
};

// Makes the QApplication that widgets need before the first slot runs.
QTEST_MAIN(TestFrmMain)
#include "test_frmmain.moc"
