/*
 * Shows the opening window with its flame animation, then opens the databases and hands over to
 * the menu. The constructor only prepares the controls; Form_Load has to be called to start
 * Timer1. The timer changes the picture until about four seconds have passed, then calls
 * CheckStart once. CheckStart lets OpenInitial fill the shared paths and databases in ModCommon
 * and acts on the status it returns: open the menu, show the settings dialog and end, or do
 * nothing more.
 */
#include "shell/FrmOpen.h"

#include "common/ModCommon.h"
#include "platform/ui/AnimatedLabel.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PictureSurface.h"
#include "platform/ui/ProgramEnd.h"
#include "platform/ui/Twips.h"
#include "shell/FrmInit.h"
#include "shell/Shell.h"
#include "shell/ShellRules.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <cmath>

namespace shell {

using namespace platform::ui;
namespace db = platform::db;

namespace {

// The hidden label serves only to hold a loaded picture and is owned by parent. Its name is also
// the file name in the image folder and the picture name that Timer1_Timer passes on.
QLabel* pictureStore(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setPixmap(loadPicture(ModCommon::GetAppPath() + QStringLiteral("image/") + name + QStringLiteral(".svg")));
    l->hide();
    return l;
}

}  // namespace

FrmOpen::FrmOpen() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmOpen"));
    setWindowTitle(QStringLiteral("オープニング"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Needed for the black palette colour below to be painted as the window's background.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 0));
    setPalette(pal);

    FXLabel1 = new AnimatedLabel(this);
    FXLabel1->setObjectName(QStringLiteral("FXLabel1"));
    FXLabel1->hide();
    fire1 = pictureStore(this, QStringLiteral("fire1"));
    fire2 = pictureStore(this, QStringLiteral("fire2"));
    fire3 = pictureStore(this, QStringLiteral("fire3"));
    fire4 = pictureStore(this, QStringLiteral("fire4"));
    fxblue = pictureStore(this, QStringLiteral("fxblue"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // At 150 ms a picture, the four flames take 600 ms for one round.
    Timer1->setInterval(150);
    connect(Timer1, &QTimer::timeout, this, &FrmOpen::Timer1_Timer);
}

void FrmOpen::Form_Load()
{
    try {
        resizeOuterTw(this, 6525, 2600);
        centreOnScreen(this);
        // Takes the window's size, so it has to follow the resize above.
        FXLabel1->setGeometry(0, 0, width(), height());
        PlayLabelScript();
    } catch (const std::exception& e) {
        errorBox(errorText(e));
    }
    // Whatever failed above, the window goes on to the start-up with its usual timing.
    Timer1->start();
    // Rounded to whole seconds, so the wait varies by up to half a second each way: a start at
    // 10.4 counts as 10 and ends after 14, a start at 10.6 counts as 11 and ends after 15.
    SplashStart = std::round(ModCommon::monotonicSeconds());
}

void FrmOpen::PlayLabelScript()
{
    FXLabel1->setPicture(fxblue->pixmap(), QStringLiteral("fxblue"));
    FXLabel1->setEffectColor(QColor(255, 0, 0));
    FXLabel1->showCaption(QStringLiteral("ヨモ"));
    FXLabel1->showCaption(QStringLiteral("ネルカ"));
    FXLabel1->setPicture(fire4->pixmap(), QStringLiteral("fire4"));
    // The label was hidden in the constructor and appears only now, when its picture, colour and
    // captions are set.
    FXLabel1->show();
}

void FrmOpen::Timer1_Timer()
{
    FlameFrame = FlameFrame + 1;
    // The frame number runs from 1 to 4 and then starts again at 1; the array index below is one
    // less.
    if (FlameFrame > 4)
        FlameFrame = 1;
    QLabel* const frames[4] = {fire1, fire2, fire3, fire4};
    FXLabel1->setPicture(frames[FlameFrame - 1]->pixmap(), frames[FlameFrame - 1]->objectName());

    if (ModCommon::monotonicSeconds() - SplashStart > 4) {
        // Stopped first, because the message boxes and the dialog that CheckStart may open run
        // their own event loop, in which further ticks would start it again.
        Timer1->stop();
        CheckStart();
    }
}

void FrmOpen::CheckStart()
{
    // Set before any close() below, since closeEvent ends the program while this is false.
    startingUp_ = true;
    setCursor(Qt::WaitCursor);
    std::int16_t status = StartOk;
    OpenInitial(status);
    // OpenInitial has already called endProgram, so neither the menu nor the dialog may follow.
    if (status == StartEnded)
        return;
    if (status == StartError) {
        // This window is deleted after closing, so the lines below use none of its members and the
        // dialog gets no parent.
        close();
        auto* dialog = new FrmInit;
        dialog->exec();
        // Ends whatever was chosen in the dialog; a new folder is read from ValTeble at the next
        // start.
        endProgram();
        return;
    }
    // The menu opens before this window closes, so the program is not left without a window in
    // between.
    showMenu();
    close();
}

void FrmOpen::OpenInitial(std::int16_t& status)
{
    status = StartOk;
    try {
        // Set first, because the messages below already use it; likewise the file names must be
        // set before the paths built from them.
        ModCommon::CrLf = QStringLiteral("\r\n");
        ModCommon::ProblemFileName = QStringLiteral("mirune1.pro");
        ModCommon::ScoreFileName = QStringLiteral("seiseki.dat");
        ModCommon::HelpFilePath = ModCommon::GetAppPath() + QStringLiteral("mirune1.hlp");

        ModCommon::ProblemDbPath = ModCommon::GetAppPath() + ModCommon::ProblemFileName;
        // Nothing can run without this file, not even the settings, which are stored in it. So the
        // program ends here instead of offering the dialog.
        if (!QFileInfo::exists(ModCommon::ProblemDbPath)) {
            msgBox(QStringLiteral("問題ファイルが見つかりません。") + ModCommon::CrLf + QStringLiteral("強制終了します！"),
                   MsgStyle::OkExclamation, QStringLiteral("エラーメッセージ"));
            endProgram();
            status = StartEnded;
            return;
        }
        ModCommon::ProblemDb = db::Database::open(ModCommon::ProblemDbPath);

        auto rs = ModCommon::ProblemDb->openRecordset(QStringLiteral("ValTeble"), db::RecordsetType::Table);
        rs->moveFirst();
        const std::int16_t pathflag = fieldToInt16(rs->field(QStringLiteral("pathflag")));
        const QString pathname = fieldToText(rs->field(QStringLiteral("pathname")));
        rs->close();

        ModCommon::ScoreDbPath = scoreDbPathFor(pathflag, pathname, ModCommon::GetAppPath(), ModCommon::ScoreFileName);
        // A missing score file is no failed start: status stays StartOk, and after the message the
        // menu opens, where the folder can be set.
        if (!QFileInfo::exists(ModCommon::ScoreDbPath)) {
            msgBox(QStringLiteral("成績ファイルが見つかりません。") + ModCommon::CrLf + QStringLiteral("初期設定をして下さい！"),
                   MsgStyle::OkExclamation, QStringLiteral("エラーメッセージ"));
        } else {
            ModCommon::ScoreDb = db::Database::open(ModCommon::ScoreDbPath);
        }
    } catch (const std::exception& e) {
        // Any error while opening or reading either database ends here and leads CheckStart to the
        // settings dialog.
        msgBox(errorText(e), MsgStyle::OkPlain, ProgramTitle);
        status = StartError;
    }
}

void FrmOpen::Form_Unload()
{
    // Takes back the wait cursor set in CheckStart; harmless if it was never set.
    unsetCursor();
}

void FrmOpen::closeEvent(QCloseEvent* event)
{
    // Keeps a late tick from starting CheckStart on a window that is already closed.
    Timer1->stop();
    Form_Unload();
    QWidget::closeEvent(event);
    // Closed by the user (the window has no close box, but a window manager may
    // close it): no other window is open, so the program ends.
    if (!startingUp_)
        endProgram();
}

}  // namespace shell
