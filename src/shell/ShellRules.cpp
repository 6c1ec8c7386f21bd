/*
 * Turns stored settings and database fields into paths, numbers and texts, throwing
 * std::runtime_error with a Japanese message where a field cannot be used; errorText turns such an
 * exception back into text.
 */
#include "shell/ShellRules.h"

#include <limits>
#include <stdexcept>

namespace shell {

QString applyFolderRule(const QString& folder)
{
    // Blanks only, as the folder was typed; other white space is kept.
    qsizetype b = 0, e = folder.size();
    while (b < e && folder.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && folder.at(e - 1) == QLatin1Char(' '))
        --e;
    QString f = folder.mid(b, e - b);
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

QString scoreDbPathFor(std::int16_t pathflag, const QString& pathname, const QString& appPath,
                       const QString& scoreFileName)
{
    // appPath skips the folder rule, so it must already end in a separator: "/prog/" and "s.db"
    // give "/prog/s.db".
    return (pathflag == 1 ? applyFolderRule(pathname) : appPath) + scoreFileName;
}

std::int16_t fieldToInt16(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        throw std::runtime_error("Null の使い方が不正です。");
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        throw std::runtime_error("型が一致しません。");
    // The limits allow for the rounding below: 32767.4 passes and becomes 32767, while 32767.5
    // would round to 32768 and is refused before the cast.
    if (d < std::numeric_limits<std::int16_t>::min() - 0.5 || d >= std::numeric_limits<std::int16_t>::max() + 0.5)
        throw std::runtime_error("オーバーフローしました。");
    return static_cast<std::int16_t>(qRound(d));
}

QString fieldToText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        throw std::runtime_error("Null の使い方が不正です。");
    return value.toString();
}

QString errorText(const std::exception& e)
{
    // The messages are thrown as UTF-8 bytes, so any other decoding would garble the Japanese.
    return QString::fromUtf8(e.what());
}

}  // namespace shell
