/*
 * Builds a fixed-size dialog in its constructor: labels and a button are placed in twips, then
 * Form_Load fills the two centred labels from the first row of ValTeble. A failure of that load is
 * reported in a message box and does not leave the constructor, so the dialog still opens. The
 * window deletes itself when closed, so it has to be created with new and its pointer must not be
 * used afterwards.
 */
#include "shell/FrmVer.h"

#include "common/ModCommon.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PictureSurface.h"
#include "platform/ui/Twips.h"
#include "shell/ShellRules.h"

#include <QLabel>
#include <QPushButton>

namespace shell {

using namespace platform::ui;
namespace db = platform::db;

namespace {

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QFont& font,
                  const QColor& color, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(font);
    l->setAlignment(align);
    l->setAttribute(Qt::WA_TranslucentBackground);
    // The palette is a copy, so the changed text colour takes effect only once it is set back on
    // the label.
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

}  // namespace

FrmVer::FrmVer(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmVer"));
    setWindowTitle(QStringLiteral("orvik ﾐﾙﾈのﾊﾞｰｼﾞｮﾝ情報"));
    setAttribute(Qt::WA_DeleteOnClose);
    // This position and size last only if Form_Load fails; on success it replaces the size with
    // 5715 by 4815 twips and centres the window.
    move(px(3480), px(1680));
    resizeOuterTw(this, 5595, 4410);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    placeTw(Image2, 480, 240, 480, 480);
    Image2->setPixmap(loadPicture(ModCommon::GetAppPath() + QStringLiteral("image/mirune.svg"), QSize(32, 32)));

    const QFont brand = jpFont(QStringLiteral("ＦＡ ぽぽる"), 14.25, true, true);
    const QColor navy(0, 0, 128);
    // Siblings made later are drawn on top, so element 1 has to be created before element 0. The
    // two navy copies lie 30 twips apart.
    Label1[1] = makeLabel(this, QStringLiteral("Label1(1)"), QStringLiteral("orvik"), brand, navy);
    placeTw(Label1[1], 1290, 180, 1035, 315);
    Label1[0] = makeLabel(this, QStringLiteral("Label1(0)"), QStringLiteral("orvik"), brand, navy);
    placeTw(Label1[0], 1320, 180, 1035, 315);

    // The dark copy lies behind the red one, as its shadow.
    const QFont brand2 = jpFont(QStringLiteral("ＦＡ ぽぽる"), 20.25, true);
    Label2[1] = makeLabel(this, QStringLiteral("Label2(1)"), QStringLiteral("ミルネ"), brand2, QColor(128, 0, 0));
    placeTw(Label2[1], 1590, 495, 2835, 435);
    Label2[0] = makeLabel(this, QStringLiteral("Label2(0)"), QStringLiteral("ミルネ"), brand2, QColor(192, 0, 0));
    placeTw(Label2[0], 1560, 480, 2835, 435);

    ValName = makeLabel(this, QStringLiteral("ValName"), QString(), jpFont(QStringLiteral("ＭＳ 明朝"), 14.25, true, true),
                        Qt::black, Qt::AlignHCenter | Qt::AlignTop);
    placeTw(ValName, 600, 1260, 4515, 315);
    ValSname = makeLabel(this, QStringLiteral("ValSname"), QString(), jpFont(QStringLiteral("ＭＳ 明朝"), 14.25, false, true),
                         Qt::black, Qt::AlignHCenter | Qt::AlignTop);
    placeTw(ValSname, 540, 1620, 4635, 435);

    // A strip only 75 twips high that serves as a dividing line, hence no text and no makeLabel.
    Label7 = new QLabel(this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label7->setAutoFillBackground(true);
    Label7->setStyleSheet(QStringLiteral("background: rgb(192, 192, 192); border: 1px solid rgb(128, 128, 128);"));
    placeTw(Label7, 360, 2100, 4935, 75);

    const QFont small = jpFont(QStringLiteral("ＭＳ Ｐ明朝"), 9.75, true);
    Label8 = makeLabel(this, QStringLiteral("Label8"), QStringLiteral("Product Version  Ver1.2"), small, Qt::black);
    placeTw(Label8, 840, 3840, 3015, 285);
    Label9 = makeLabel(this, QStringLiteral("Label9"), QStringLiteral("Product Data      97.1.10"), small, Qt::black);
    placeTw(Label9, 840, 4080, 3015, 285);

    Command1 = new QPushButton(QStringLiteral("ＯＫ"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 12, true));
    placeTw(Command1, 4440, 3840, 900, 420);
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &FrmVer::Command1_Click);
    // ＯＫ is the box's only button and closes it: Esc does the same.
    useButtonKeys(this, Command1);

    // The load comes after every label it writes to exists and before the size is fixed:
    // setFixedSize freezes the size Form_Load left. The other way round, the resize in Form_Load
    // would be held to the earlier size.
    Form_Load();
    setFixedSize(size());
}

void FrmVer::Form_Load()
{
    try {
        auto rs = ModCommon::problemDb().openRecordset(QStringLiteral("ValTeble"), db::RecordsetType::Table);
        rs->moveFirst();
        // fieldToText throws on a null name; the catch below then takes over, with the subtitle,
        // the resize and the centring skipped.
        ValName->setText(fieldToText(rs->field(QStringLiteral("ValName"))));
        // A null subtitle is accepted and shows as empty brackets, "（）".
        const QVariant sub = rs->field(QStringLiteral("ValSname"));
        ValSname->setText(QStringLiteral("（") + (sub.isNull() ? QString() : sub.toString()) + QStringLiteral("）"));
        rs->close();
        resizeOuterTw(this, 5715, 4815);
        centreOnScreen(this);
    } catch (const std::exception& e) {
        errorBox(errorText(e));
    }
}

void FrmVer::Command1_Click()
{
    close();
}

}  // namespace shell
