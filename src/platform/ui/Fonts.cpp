/*
 * Makes fonts by face name and shrinks them until given texts fit a width in pixels. fitTexts
 * drives the rest: it takes the control's stored font, asks textRoom for the width unless the
 * caller gives one, and lets fittedFont step the size down, measuring with textWidth at each step.
 * jpFont registers the substitute faces before it builds a font, so its callers need no setup
 * call.
 */
#include "platform/ui/Fonts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>
#include <QWidget>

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
    // This has to follow setBold, which sets the weight too; for this face the `bold` argument
    // therefore has no effect.
    if (face == QStringLiteral("ＦＡ ぽぽる"))
        f.setWeight(QFont::Black);
    return f;
}

int textWidth(const QFont& font, const QString& text)
{
    // The two-character break comes first in the pattern, so "\r\n" splits once instead of leaving
    // an empty line between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    const QFontMetrics fm(font);
    int widest = 0;
    for (const QString& line : text.split(lineBreak))
        widest = qMax(widest, fm.horizontalAdvance(line));
    return widest;
}

QFont fittedFont(const QFont& font, const QStringList& texts, int room, double minPoints)
{
    QFont f = font;
    auto fits = [&] {
        for (const QString& t : texts)
            if (textWidth(f, t) > room)
                return false;
        return true;
    };
    // The next size is checked before the step, so the size never passes below minPoints: with
    // 6.0, a font at 6.5 may still go to 6.0 and then stays there, even if a text is still too
    // wide. A font sized in pixels reports -1 points and comes back unchanged.
    while (f.pointSizeF() - 0.5 >= minPoints && !fits())
        f.setPointSizeF(f.pointSizeF() - 0.5);
    return f;
}

int textRoom(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        // A framed label without an indent of its own keeps half an x clear.
        int indent = label->indent();
        if (indent < 0)
            indent = label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
        return label->contentsRect().width() - 2 * label->margin() - indent;
    }
    if (const auto* box = qobject_cast<const QLineEdit*>(control)) {
        // Inside its frame a box keeps its text margins and two pixels clear on
        // each side; a wider text scrolls, its first characters out of sight.
        QStyleOptionFrame option;
        option.initFrom(box);
        option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
        const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
        const QMargins m = box->textMargins();
        return contents.width() - m.left() - m.right() - 2 * 2;
    }
    return control->contentsRect().width();
}

void fitTexts(QWidget* control, const QStringList& texts, int room)
{
    static const char* const designed = "designedFont";
    if (!control->property(designed).isValid())
        control->setProperty(designed, control->font());
    // Fitting starts from the stored font, not the control's present one, so repeated calls do not
    // shrink it further and further.
    const QFont font = control->property(designed).value<QFont>();
    control->setFont(fittedFont(font, texts, room >= 0 ? room : textRoom(control)));
}

}  // namespace platform::ui
