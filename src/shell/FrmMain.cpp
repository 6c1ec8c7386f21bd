/*
 * Runs the menu window, from which the drill units, the score-file tasks and the help are reached.
 * The constructor builds the controls and connects each to a handler with its index; Form_Load
 * then fills in the unit titles. Unit buttons and unit menu items meet in openUnit, which opens
 * the unit and closes this window. Closing has two meanings, told apart by leavingForUnit_: with
 * the flag set a unit takes over, without it closeEvent ends the program.
 */
#include "shell/FrmMain.h"

#include "common/ModCommon.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/AnimatedLabel.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PictureSurface.h"
#include "platform/ui/ProgramEnd.h"
#include "platform/ui/Twips.h"
#include "records/RecordCommands.h"
#include "shell/Shell.h"
#include "shell/ShellDialogs.h"
#include "shell/ShellRules.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace shell {

using namespace platform::ui;

FrmMain::FrmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("orvikミルネ(メニュー画面)"));
    // The window is deleted after closing, so no pointer to it may be kept past that.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    Label2 = new QLabel(client);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label2->setStyleSheet(QStringLiteral("background: rgb(192, 192, 192); border: 1px solid rgb(128, 128, 128);"));
    placeTw(Label2, 0, 0, 8355, 60);

    FXImage1 = new PictureSurface(client);
    FXImage1->setObjectName(QStringLiteral("FXImage1"));
    FXImage1->setFill(PictureSurface::Fill::Tile);
    FXImage1->setPicture(ModCommon::GetAppPath() + QStringLiteral("image/menu_back.svg"));
    placeTw(FXImage1, 0, 60, 8355, 4755);

    // This label, the unit buttons and FXImage2 are children of FXImage1, so their positions count
    // from the corner of the background picture and not from that of the window.
    FXLabel1 = new AnimatedLabel(FXImage1);
    FXLabel1->setObjectName(QStringLiteral("FXLabel1"));
    placeTw(FXLabel1, 4380, 420, 3735, 3855);

    const int tops[5] = {780, 1440, 2100, 2760, 3420};
    for (int i = 0; i < 5; ++i) {
        MainCmd[i] = new QPushButton(FXImage1);
        MainCmd[i]->setObjectName(QStringLiteral("MainCmd(%1)").arg(i));
        MainCmd[i]->setFont(jpFont(QStringLiteral("ＭＳ 明朝"), 11.25, true));
        placeTw(MainCmd[i], 4740, tops[i], 3015, 495);
        // The index is captured by value, so each button keeps its own; a reference to i would be
        // dead once the loop ends.
        connect(MainCmd[i], &QPushButton::clicked, this, [this, i] { MainCmd_Click(i); });
    }
    useButtonKeys(this);

    FXImage2 = new PictureSurface(FXImage1);
    FXImage2->setObjectName(QStringLiteral("FXImage2"));
    FXImage2->setFill(PictureSurface::Fill::Stretch);
    FXImage2->setPicture(ModCommon::GetAppPath() + QStringLiteral("image/logo.svg"));
    placeTw(FXImage2, 120, 180, 4095, 1770);

    mnuFile = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    const char* fileItems[5] = {"初期設定", "成績データの消去", "成績データの最適化", "-", "終了(&X)"};
    for (int i = 0; i < 5; ++i) {
        // The separator is an action too and takes slot 3, which keeps the array indexes equal to
        // the case numbers in mnuFileNo_Click.
        QAction* a = i == 3 ? mnuFile->addSeparator() : mnuFile->addAction(QString::fromUtf8(fileItems[i]));
        a->setObjectName(QStringLiteral("mnuFileNo(%1)").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { mnuFileNo_Click(i); });
        mnuFileNo[i] = a;
    }
    mnuPro = menuBar()->addMenu(QStringLiteral("教材選択(&S)"));
    mnuPro->setObjectName(QStringLiteral("mnuPro"));
    for (int i = 0; i < 5; ++i) {
        // Created without text; Form_Load sets it together with the button of the same index.
        QAction* a = mnuPro->addAction(QString());
        a->setObjectName(QStringLiteral("mnuProNo(%1)").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { mnuProNo_Click(i); });
        mnuProNo[i] = a;
    }
    mnuHelp = menuBar()->addMenu(QStringLiteral("ヘルプ(&L)"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    const char* helpItems[4] = {"目次(&D)", "キーワードで検索(&S)", "-", "バージョン情報(&A)"};
    for (int i = 0; i < 4; ++i) {
        QAction* a = i == 2 ? mnuHelp->addSeparator() : mnuHelp->addAction(QString::fromUtf8(helpItems[i]));
        a->setObjectName(QStringLiteral("mnuHelpNo(%1)").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { mnuHelpNo_Click(i); });
        mnuHelpNo[i] = a;
    }

    // Has to follow the building of the controls, since it writes to the buttons and menu items.
    Form_Load();
}

void FrmMain::Form_Load()
{
    FXImage1->raise();
    // raise() works among siblings: FXImage2 comes above the label and buttons inside FXImage1,
    // while the call before it lifts FXImage1 above Label2.
    FXImage2->raise();

    // Must run before the titles are read in the loop below.
    fillUnitRegistry();
    for (int i = 0; i < 5; ++i) {
        MainCmd[i]->setText(ModCommon::UnitTitles[i]);
        mnuProNo[i]->setText(ModCommon::UnitTitles[i]);
    }

    resizeOuterTw(this, 8475, 5610);
    centreOnScreen(this);
}

bool FrmMain::event(QEvent* e)
{
    // This event comes each time the window becomes active, for example after a dialog closes, and
    // not just when it is first shown. The base class still gets it afterwards.
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QMainWindow::event(e);
}

void FrmMain::Form_Activate()
{
    // Errors are caught here because an exception must not pass through Qt's event handling.
    try {
        FXImage2->update();
        ModCommon::RestartDrawHistory();
    } catch (const std::exception& e) {
        errorBox(errorText(e));
    }
}

void FrmMain::openUnit(int index)
{
    // The range is tested first, so the array is never read outside 0 to 4. A unit without a form
    // does nothing and the menu stays open.
    if (index < 0 || index >= 5 || !ModCommon::UnitForms[index])
        return;
    // Lives until the function returns, so it also covers the closing of the menu.
    HourglassScope hourglass(this);
    ModCommon::UnitForms[index]();
    // Set after the unit's form has opened, so a form that throws leaves the menu open and the
    // flag clear. It must be set before close(), which runs closeEvent at once.
    leavingForUnit_ = true;
    close();
}

void FrmMain::MainCmd_Click(int index)
{
    openUnit(index);
}

void FrmMain::mnuProNo_Click(int index)
{
    openUnit(index);
}

void FrmMain::mnuFileNo_Click(int index)
{
    switch (index) {
    case 0:
        showSettingsDialog(this);
        break;
    case 1:
        records::showClearScoresDialog(this);
        break;
    case 2:
        ModCommon::CompactScoreFile();
        break;
    case 4:
        // The player dialog is unloaded before the program ends, as Form_Unload does when the
        // window is closed.
        records::unloadPlayerDialog();
        endProgram();
        break;
    // Index 3, the separator, ends up here and does nothing.
    default:
        break;
    }
}

void FrmMain::mnuHelpNo_Click(int index)
{
    switch (index) {
    case 0:
        invokeHelp(HelpContents);
        break;
    case 1:
        invokeHelp(HelpPartialKey);
        break;
    case 3:
        showVersionBox(this);
        break;
    default:
        break;
    }
}

void FrmMain::Form_Unload()
{
    // Runs at every close of the menu, whether a unit takes over or the program ends.
    records::unloadPlayerDialog();
}

void FrmMain::closeEvent(QCloseEvent* e)
{
    // No condition can refuse the close: the clean-up and the base handler run first, and only
    // then is it decided whether the program goes on.
    Form_Unload();
    QMainWindow::closeEvent(e);
    // Closed by its close box: no other window is open, so the program ends.
    if (!leavingForUnit_)
        endProgram();
}

}  // namespace shell
