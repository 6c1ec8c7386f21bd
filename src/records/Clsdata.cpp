/*
 * Lets the user tick units and deletes their scores after a confirmation. The constructor builds
 * and places the controls, sizes the window and fills the labels through Form_Load; the buttons
 * lead to Cmd1_Click, which clears and closes, and Command1_Click, which just closes. One index
 * joins the parts: row i has Checkdata[i], Label1[i] and entry i of both ModCommon::UnitTitles and
 * ModCommon::UnitProNos, so these must keep the same order.
 */
#include "records/Clsdata.h"

#include "common/ModCommon.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Twips.h"
#include "records/RecordCommands.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using platform::ui::jpFont;
using platform::ui::MsgStyle;
using platform::ui::placeTw;

namespace records {

Clsdata::Clsdata(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Clsdata"));
    setWindowTitle(QStringLiteral("成績データの初期化"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
    Frame1 = new QGroupBox(QStringLiteral("初期化する成績データ"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTw(Frame1, 360, 240, 3345, 2415);
    // The spacing is uneven, 360 twips and then 420, so the tops cannot be computed from i with
    // one step.
    static const int tops[] = {300, 660, 1080, 1500, 1920};
    for (int i = 0; i < 5; ++i) {
        Checkdata[i] = new QCheckBox(Frame1);
        Checkdata[i]->setObjectName(QStringLiteral("Checkdata_%1").arg(i));
        placeTw(Checkdata[i], 240, tops[i], 300, 375);
        Label1[i] = new QLabel(Frame1);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Label1[i]->setFont(jpFont(gothic, 11.25));
        Label1[i]->setAttribute(Qt::WA_TranslucentBackground);
        placeTw(Label1[i], 540, tops[i] + 60, 2535, 315);
    }
    Command1 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    placeTw(Command1, 540, 2760, 1395, 435);
    Cmd1 = new QPushButton(QStringLiteral("初期化"), this);
    Cmd1->setObjectName(QStringLiteral("Cmd1"));
    placeTw(Cmd1, 2280, 2760, 1395, 450);
    for (QPushButton* b : {Command1, Cmd1}) {
        b->setFont(jpFont(gothic, 12));
        // QDialog makes its push buttons auto-default; with that off, Enter does not press one of
        // them by that route.
        b->setAutoDefault(false);
    }
    connect(Cmd1, &QPushButton::clicked, this, &Clsdata::Cmd1_Click);
    connect(Command1, &QPushButton::clicked, this, &Clsdata::Command1_Click);
    platform::ui::useButtonKeys(this, Command1);

    // The designed place and size.
    platform::ui::resizeOuterTw(this, 4065, 3390);
    // Fixed only now, as the size may have grown: 3390 twips are 226 pixels, less an assumed frame
    // of 30 leaves 196, but Cmd1 ends at 184 + 30 = 214, so the client area becomes 214 high.
    setFixedSize(size());
    move(platform::ui::px(3525), platform::ui::px(2145));
    Form_Load();
}

void Clsdata::Form_Load()
{
    for (int i = 0; i < 5; ++i)
        Label1[i]->setText(ModCommon::UnitTitles[i]);
}

void Clsdata::Cmd1_Click()
{
    // Any answer but Yes leaves before a score is touched.
    if (platform::ui::msgBox(QStringLiteral("全成績データを消去します。") + QStringLiteral("\r\n")
                                 + QStringLiteral("よろしいですか？"),
                             MsgStyle::YesNoQuestion, QStringLiteral("確認ウィンドウ"))
        != platform::ui::MsgAnswer::Yes)
        return;
    // Scores are cleared by the unit's entry in UnitProNos, not by the row index.
    for (int i = 0; i < 5; ++i)
        if (Checkdata[i]->isChecked())
            ModCommon::ClearUnitScores(ModCommon::UnitProNos[i]);
    platform::ui::msgBox(QStringLiteral("終了しました。"), MsgStyle::OkInformation, QStringLiteral("確認ウィンド"));
    close();
}

void Clsdata::Command1_Click()
{
    close();
}

void showClearScoresDialog(QWidget* parent)
{
    // The dialog lives on the stack for one run, so the ticks start empty each time.
    Clsdata dialog(parent);
    dialog.exec();
}

}  // namespace records
