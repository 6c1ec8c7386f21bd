#include "platform/ui/Fonts.h"

#include <QStringList>

namespace platform::ui {

void installFontSubstitutions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QFont::insertSubstitutions(QStringLiteral("ＭＳ 明朝"), {QStringLiteral("IPAMincho"), QStringLiteral("IPAexMincho")});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"), {QStringLiteral("IPAPMincho"), QStringLiteral("IPAMincho")});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), {QStringLiteral("IPAGothic"), QStringLiteral("IPAexGothic")});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    QFont::insertSubstitutions(QStringLiteral("ＦＡ ぽぽる"), {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
}

QFont jpFont(const QString& face, double points, bool bold, bool italic)
{
    installFontSubstitutions();
    QFont f(face);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    if (face == QStringLiteral("ＦＡ ぽぽる"))
        f.setWeight(QFont::Black);
    return f;
}

}  // namespace platform::ui
