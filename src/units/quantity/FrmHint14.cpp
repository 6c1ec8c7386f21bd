#include "units/quantity/FrmHint14.h"

#include "common/ModCommon.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Twips.h"

#include <QFile>

namespace ui = platform::ui;

const QStringList FrmHint14::PageCaptions = {
    QStringLiteral("量的関係１"),       QStringLiteral("量的関係２"),     QStringLiteral("量的関係３"),
    QStringLiteral("質量保存の法則"),   QStringLiteral("定比例の法則"),   QStringLiteral("倍数比例の法則"),
    QStringLiteral("気体反応の法則"),   QStringLiteral("ｱﾎﾞｶﾞﾄﾞﾛの法則"),
};

FrmHint14::FrmHint14(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmHint14"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ヒント画面（反応式の量的関係）"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);

    // The pictures, 440 x 250 each, pro141 to pro149; a missing file leaves its
    // picture blank.
    for (int i = 0; i < 9; ++i) {
        auto* img = new ui::PictureSurface(this);
        img->setObjectName(QStringLiteral("Image1"));
        img->setProperty("Index", i);
        img->setFill(ui::PictureSurface::Fill::Stretch);
        const QString file = ModCommon::GetAppPath() + QStringLiteral("image/pro%1.svg").arg(141 + i);
        if (QFile::exists(file))
            img->setPicture(file);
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
        {135, 3900, 11.25}, {2280, 3900, 11.25}, {4425, 3915, 11.25}, {150, 4350, 12}, {2280, 4380, 12},
        {4380, 4380, 12},   {135, 4800, 12},     {2280, 4800, 12},    {4380, 4815, 12},
    };
    for (int i = 0; i < 9; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("Combu"));
        b->setProperty("Index", i);
        b->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐ明朝"), places[i].points, true));
        b->setText(i < 8 ? PageCaptions[i] : QStringLiteral("閉じる"));
        ui::placeTw(b, places[i].left, places[i].top, 2040, 405);
        connect(b, &QPushButton::clicked, this, [this, i] { Combu_Click(i); });
        Combu.append(b);
    }

    Form_Load();
}

void FrmHint14::Form_Load()
{
    Image1[0]->show();
    for (int i = 1; i <= 8; ++i)
        Image1[i]->hide();
    ShownPage = 9;
    ui::resizeOuterTw(this, 6690, 5805);
    setFixedSize(size());
    ui::placeOnScreen(this, 0.25, 0.25);
}

void FrmHint14::Combu_Click(int index)
{
    for (int i = 1; i <= 8; ++i)
        Image1[i]->hide();
    for (int i = 0; i < 8; ++i)
        Combu[i]->setText(PageCaptions[i]);

    if (index == 8) {
        close();
    } else if (index >= 0 && index <= 7) {
        if (ShownPage == index) {
            ShownPage = 9;
        } else {
            Image1[index + 1]->show();
            Image1[index + 1]->raise();
            Combu[index]->setText(QStringLiteral("戻る"));
            ShownPage = static_cast<std::int16_t>(index);
        }
    }
}
