#pragma once

// The Japanese faces the windows name, rendered in the installed IPA faces:
// "ＭＳ 明朝" -> IPAMincho, "ＭＳ Ｐ明朝" -> IPAPMincho, "ＭＳ ゴシック" -> IPAGothic,
// "ＭＳ Ｐゴシック" -> IPAPGothic, "ＦＡ ぽぽる" -> a bold rounded gothic stand-in.

#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;

namespace platform::ui {

// Registers the substitutions with Qt once; safe to call again.
void installFontSubstitutions();

// A font of a named face at a size in points.
QFont jpFont(const QString& face, double points, bool bold = false, bool italic = false);

// Where a text is wider than the room a control gives it, the same font made just
// small enough (in steps of half a point, not below minPoints) that every line of
// each text fits `room` pixels; a text that fits keeps the font as it is.
QFont fittedFont(const QFont& font, const QStringList& texts, int room, double minPoints = 6.0);

// The width of the widest line of a text in a font.
int textWidth(const QFont& font, const QString& text);

// The room a label or box gives its text: its contents width less its indent.
int textRoom(const QWidget* control);

// Sets a control's font to its designed font fitted to the texts it will show, so
// each shows whole; `room` replaces the control's own room where a neighbour
// begins before the control ends. The designed font is kept with the control, so
// a short text after a long one shows at the designed size again.
void fitTexts(QWidget* control, const QStringList& texts, int room = -1);

}  // namespace platform::ui
