/*
 * Lets the user choose the folder of the score file and keeps the choice in the first record of
 * ValTeble. The constructor builds the controls and ends with Form_Load, which shows the stored
 * choice. Cmd1_Click works the other way: it takes the folder from the controls, stores it, then
 * sets ModCommon::ScoreDbPath and opens ModCommon::ScoreDb, which the rest of the program shares.
 * FrmOpen::OpenInitial reads the same two fields at the next start.
 */
#include "shell/FrmInit.h"

#include "common/ModCommon.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Twips.h"
#include "shell/ShellRules.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace shell {

using namespace platform::ui;
namespace db = platform::db;

FrmInit::FrmInit(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmInit"));
    setWindowTitle(QStringLiteral("初期設定（成績ファイルのパス変更）"));
    // Qt deletes the dialog once it is closed, so create it with new, as FrmOpen::CheckStart does,
    // and do not use the pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    Label1 = new QLabel(QStringLiteral("成績ファイルをカレントフォルダー以外にコピーして利用する場合、別フォルダーを選択し、そのパス名を設定して下さい。"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setFont(jpFont(QStringLiteral("ＭＳ 明朝"), 12));
    Label1->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));
    placeTw(Label1, 540, 300, 4935, 1035);

    Frame1 = new QGroupBox(QStringLiteral("成績ファイル場所の設定"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTw(Frame1, 540, 1290, 4875, 615);
    const int optLeft[2] = {240, 2715};
    const char* optText[2] = {"カレントフォルダー", "別フォルダー"};
    for (int i = 0; i < 2; ++i) {
        // Both buttons have Frame1 as parent, which makes Qt treat them as one group: checking one
        // clears the other. They carry no text; the captions are the separate labels below.
        Option1[i] = new QRadioButton(Frame1);
        Option1[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        placeTw(Option1[i], optLeft[i], 240, 255, 255);
        auto* l = new QLabel(QString::fromUtf8(optText[i]), Frame1);
        l->setObjectName(i == 0 ? QStringLiteral("Label3") : QStringLiteral("Label4"));
        // Each label ends inside the frame, clear of its border.
        placeTw(l, optLeft[i] + 300, 240, i == 0 ? 1900 : 1800, 255);
        l->setBuddy(Option1[i]);
        (i == 0 ? Label3 : Label4) = l;
    }
    // Stays in force if Form_Load cannot read the stored choice.
    Option1[0]->setChecked(true);

    Label2 = new QLabel(QStringLiteral("パスの設定"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    placeTw(Label2, 555, 2055, 1500, 255);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 11.25, true));
    placeTw(Text1, 540, 2370, 4890, 375);

    Command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setFont(jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 12, true));
    placeTw(Command2, 2520, 3000, 1395, 435);
    Cmd1 = new QPushButton(QStringLiteral("設　定"), this);
    Cmd1->setObjectName(QStringLiteral("Cmd1"));
    Cmd1->setFont(jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 12, true));
    placeTw(Cmd1, 4020, 3000, 1395, 435);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter typed in Text1
    // would then click one of them.
    Command2->setAutoDefault(false);
    Cmd1->setAutoDefault(false);

    connect(Cmd1, &QPushButton::clicked, this, &FrmInit::Cmd1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmInit::Command2_Click);
    useButtonKeys(this, Command2);

    // Comes last because it fills Option1 and Text1, which must exist by then.
    Form_Load();
}

void FrmInit::Form_Load()
{
    resizeOuterTw(this, 6270, 4200);
    // Freezes the size just set, so it has to follow the resize.
    setFixedSize(size());
    centreOnScreen(this);
    try {
        auto rs = ModCommon::problemDb().openRecordset(QStringLiteral("ValTeble"), db::RecordsetType::Table);
        rs->moveFirst();
        const std::int16_t pathflag = fieldToInt16(rs->field(QStringLiteral("pathflag")));
        const QString pathname = fieldToText(rs->field(QStringLiteral("pathname")));
        rs->close();
        // Only the value 1 means another folder. With any other value the stored pathname is
        // ignored and the program folder is shown.
        if (pathflag == 1) {
            Option1[1]->setChecked(true);
            Text1->setText(pathname);
        } else {
            Option1[0]->setChecked(true);
            Text1->setText(ModCommon::GetAppPath());
        }
    } catch (const std::exception& e) {
        errorBox(errorText(e));
    }
}

void FrmInit::Cmd1_Click()
{
    // Any answer but Yes leaves the stored settings, the shared path and the dialog as they are.
    if (msgBox(QStringLiteral("データファイルのパスを更新します。よろしいですか？"), MsgStyle::YesNoQuestion,
               QStringLiteral("確認メッセージ"))
        != MsgAnswer::Yes)
        return;
    try {
        QString folder;
        std::int16_t flag = 0;
        // Folder and flag are chosen together. The text in Text1 counts only while the second
        // option is checked; with the first it is ignored, even if it was edited.
        if (Option1[1]->isChecked()) {
            folder = Text1->text();
            flag = 1;
        } else {
            folder = ModCommon::GetAppPath();
            flag = 0;
        }
        // Applied to both choices, since the result is stored and also put directly before
        // ScoreFileName below, where no separator is added.
        folder = applyFolderRule(folder);

        auto rs = ModCommon::problemDb().openRecordset(QStringLiteral("ValTeble"), db::RecordsetType::Table);
        rs->moveFirst();
        // Flag and path are set within one edit and update, so they change as a pair.
        rs->edit();
        rs->setField(QStringLiteral("pathflag"), QVariant::fromValue<qint16>(flag));
        rs->setField(QStringLiteral("pathname"), folder);
        rs->update();
        rs->close();

        // Reached only when the record was stored without an error, so the shared path does not
        // run ahead of ValTeble.
        ModCommon::ScoreDbPath = folder + ModCommon::ScoreFileName;
        if (!QFileInfo::exists(ModCommon::ScoreDbPath)) {
            msgBox(QStringLiteral("成績ファイルが見つかりません。") + ModCommon::CrLf + QStringLiteral("初期設定をして下さい！"),
                   MsgStyle::OkExclamation, QStringLiteral("エラーメッセージ"));
        } else {
            ModCommon::ScoreDb = db::Database::open(ModCommon::ScoreDbPath);
        }
        // Shown even when the score file was not found, because the settings themselves have been
        // stored by then.
        msgBox(QStringLiteral("設定の更新が完了しました！"), MsgStyle::OkInformation, QStringLiteral("確認メッセージ"));
        close();
    } catch (const std::exception& e) {
        // The dialog stays open after an error, with the user's entries still in it for another
        // try.
        errorBox(errorText(e));
    }
}

void FrmInit::Command2_Click()
{
    // Nothing typed needs undoing: the controls are read only in Cmd1_Click.
    close();
}

}  // namespace shell
