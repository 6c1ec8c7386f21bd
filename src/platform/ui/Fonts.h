#pragma once

// The Japanese faces the windows name, rendered in the installed IPA faces:
// "ＭＳ 明朝" -> IPAMincho, "ＭＳ Ｐ明朝" -> IPAPMincho, "ＭＳ ゴシック" -> IPAGothic,
// "ＭＳ Ｐゴシック" -> IPAPGothic, "ＦＡ ぽぽる" -> a bold rounded gothic stand-in.

#include <QFont>
#include <QString>

namespace platform::ui {

// Registers the substitutions with Qt once; safe to call again.
void installFontSubstitutions();

// A font of a named face at a size in points.
QFont jpFont(const QString& face, double points, bool bold = false, bool italic = false);

}  // namespace platform::ui
