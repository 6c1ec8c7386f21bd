/*
 * Builds the hint window and opens it at its fixed size and place. The constructor creates the
 * picture, strip and button first and calls Form_Load last, because Form_Load shows the picture
 * and sizes the finished window. The button closes the window, which then deletes itself.
 */
#include "units/equation/FrmHint13.h"

#include "common/ModCommon.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Twips.h"

#include <QFile>

namespace ui = platform::ui;

FrmHint13::FrmHint13(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmHint13"));
    // Code that keeps a pointer to this window has to expect it gone after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ヒント画面（反応式の書き方）"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);

    // The picture, 460 x 280; a missing file leaves it blank.
    auto* img = new ui::PictureSurface(this);
    img->setObjectName(QStringLiteral("Image1"));
    img->setProperty("Index", 0);
    img->setFill(ui::PictureSurface::Fill::Stretch);
    const QString file = ModCommon::GetAppPath() + QStringLiteral("image/pro13.svg");
    if (QFile::exists(file))
        img->setPicture(file);
    ui::placeTw(img, 0, 0, 6900, 4200);
    // Hidden here and shown by Form_Load, which finds it as Image1[0].
    img->hide();
    Image1.append(img);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->setFrame(false);
    {
        QPalette p = Text1->palette();
        p.setColor(QPalette::Base, QColor(192, 192, 192));
        // Text and background share one grey, so text set here would not show.
        p.setColor(QPalette::Text, QColor(192, 192, 192));
        Text1->setPalette(p);
    }
    ui::placeTw(Text1, 0, 4200, 6810, 630);

    Command1 = new QPushButton(QStringLiteral("閉じる"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 12, true));
    ui::placeTw(Command1, 5340, 4320, 1335, 435);
    connect(Command1, &QPushButton::clicked, this, &FrmHint13::Command1_Click);
    ui::useButtonKeys(this);

    Form_Load();
}

void FrmHint13::Form_Load()
{
    Image1[0]->show();
    ui::resizeOuterTw(this, 6960, 5295);
    // Locks the size that resizeOuterTw has just set, so this line has to follow it.
    setFixedSize(size());
    ui::placeOnScreen(this, 0.25, 0.25);
}

void FrmHint13::Command1_Click()
{
    close();
}
