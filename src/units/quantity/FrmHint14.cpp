/*
 * Supplies the texts, pictures and button places of one hint window and hands them to HintPages,
 * whose constructor receives them as a single layout structure.
 */
#include "units/quantity/FrmHint14.h"

const QStringList FrmHint14::PageCaptions = {
    QStringLiteral("量的関係１"),       QStringLiteral("量的関係２"),     QStringLiteral("量的関係３"),
    QStringLiteral("質量保存の法則"),   QStringLiteral("定比例の法則"),   QStringLiteral("倍数比例の法則"),
    QStringLiteral("気体反応の法則"),   QStringLiteral("ｱﾎﾞｶﾞﾄﾞﾛの法則"),
};

namespace {

HintPagesLayout pagesLayout()
{
    HintPagesLayout l;
    l.name = QStringLiteral("FrmHint14");
    l.title = QStringLiteral("ヒント画面（反応式の量的関係）");
    // Nine pictures, pro141.svg to pro149.svg: the cover and one for each of the eight captions.
    for (int i = 0; i < 9; ++i)
        l.pictures.append(QStringLiteral("pro%1.svg").arg(141 + i));
    l.pageCaptions = FrmHint14::PageCaptions;
    l.buttons = {{
        {135, 3900, 11.25}, {2280, 3900, 11.25}, {4425, 3915, 11.25}, {150, 4350, 12}, {2280, 4380, 12},
        {4380, 4380, 12},   {135, 4800, 12},     {2280, 4800, 12},    {4380, 4815, 12},
    }};
    return l;
}

}  // namespace

FrmHint14::FrmHint14(QWidget* parent) : HintPages(pagesLayout(), parent) {}
