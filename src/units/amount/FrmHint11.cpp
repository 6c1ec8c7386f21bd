#include "units/amount/FrmHint11.h"

#include "common/ModCommon.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Twips.h"

#include <QFile>

namespace ui = platform::ui;

const QStringList FrmHint11::PageCaptions = {
    QStringLiteral("相対質量"), QStringLiteral("原子量"),       QStringLiteral("分子量"),     QStringLiteral("式量"),
    QStringLiteral("質量と体積"), QStringLiteral("物質量の計算"), QStringLiteral("１個の質量"),
};

FrmHint11::FrmHint11(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmHint11"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ヒント画面（物質量の計算）"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);

    // The pictures, 440 x 250 each; a missing file leaves its picture blank.
    for (int i = 0; i < 8; ++i) {
        auto* img = new ui::PictureSurface(this);
        img->setObjectName(QStringLiteral("Image1"));
        img->setProperty("Index", i);
        img->setFill(ui::PictureSurface::Fill::Stretch);
        const QString file = ModCommon::GetAppPath() + QStringLiteral("image/pro11%1.svg").arg(i);
        if (QFile::exists(file))
            img->setPicture(file);
        if (i == 0)
            ui::placeTw(img, 15, 0, 6600, 3750);
        else
            ui::placeTw(img, 0, 0, 6600, 3750);
        img->hide();
        Image1.append(img);
    }

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->setFrame(false);
    {
        QPalette p = Text1->palette();
        p.setColor(QPalette::Base, QColor(192, 192, 192));
        p.setColor(QPalette::Text, QColor(192, 192, 192));
        Text1->setPalette(p);
    }
    ui::placeTw(Text1, 0, 3780, 6570, 1530);

    struct Place {
        int left, top;
        double points;
    };
    const Place places[9] = {
        {135, 3900, 11.25}, {2280, 3900, 11.25}, {4395, 3900, 11.25}, {135, 4350, 12}, {2280, 4380, 12},
        {4380, 4350, 12},   {120, 4800, 12},     {2280, 4800, 12},    {4380, 4815, 12},
    };
    for (int i = 0; i < 9; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("Combu"));
        b->setProperty("Index", i);
        b->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐ明朝"), places[i].points, true));
        if (i < 7)
            b->setText(PageCaptions[i]);
        else if (i == 8)
            b->setText(QStringLiteral("閉じる"));
        ui::placeTw(b, places[i].left, places[i].top, 2040, 405);
        connect(b, &QPushButton::clicked, this, [this, i] { Combu_Click(i); });
        Combu.append(b);
    }

    Form_Load();
}

void FrmHint11::Form_Load()
{
    Image1[0]->show();
    ShownPage = 9;
    ui::resizeOuterTw(this, 6690, 5805);
    setFixedSize(size());
    ui::placeOnScreen(this, 0.25, 0.25);
}

void FrmHint11::Combu_Click(int index)
{
    for (int i = 1; i <= 7; ++i)
        Image1[i]->hide();
    for (int i = 0; i < 7; ++i)
        Combu[i]->setText(PageCaptions[i]);

    if (index >= 0 && index <= 6) {
        if (ShownPage == index) {
            ShownPage = 9;
        } else {
            Image1[index + 1]->show();
            Image1[index + 1]->raise();
            Combu[index]->setText(QStringLiteral("戻る"));
            ShownPage = static_cast<std::int16_t>(index);
        }
    } else if (index == 7) {
        ShownPage = 9;
    } else if (index == 8) {
        close();
    }
}
