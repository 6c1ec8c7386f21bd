/*
 * Describes the hint window as data, namely its title, pictures, captions and button places, and
 * leaves the behaviour to HintPages.
 */
#include "units/amount/FrmHint11.h"

const QStringList FrmHint11::PageCaptions = {
    QStringLiteral("相対質量"), QStringLiteral("原子量"),       QStringLiteral("分子量"),     QStringLiteral("式量"),
    QStringLiteral("質量と体積"), QStringLiteral("物質量の計算"), QStringLiteral("１個の質量"),
};

namespace {

HintPagesLayout pagesLayout()
{
    HintPagesLayout l;
    l.name = QStringLiteral("FrmHint11");
    l.title = QStringLiteral("ヒント画面（物質量の計算）");
    // Gives pro110.svg to pro117.svg, one more than there are page captions because of the start
    // picture; a new page needs both a caption and a picture.
    for (int i = 0; i < 8; ++i)
        l.pictures.append(QStringLiteral("pro11%1.svg").arg(i));
    l.pageCaptions = FrmHint11::PageCaptions;
    l.buttons = {{
        {135, 3900, 11.25}, {2280, 3900, 11.25}, {4395, 3900, 11.25}, {135, 4350, 12}, {2280, 4380, 12},
        {4380, 4350, 12},   {120, 4800, 12},     {2280, 4800, 12},    {4380, 4815, 12},
    }};
    l.startPictureLeft = 15;
    return l;
}

}  // namespace

FrmHint11::FrmHint11(QWidget* parent) : HintPages(pagesLayout(), parent) {}
