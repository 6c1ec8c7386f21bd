#pragma once

// Key sequences as the tests write them: tokens separated by blanks.
//   0 to 9      digit keys          ．     the decimal key
//   ＋ － × ÷ ＝ operator keys       ％     the percent key
//   C  CE       clear, clear entry
//   [text]      the readout must read text at this point

#include <QString>
#include <QStringList>

namespace calctest {

// A key pressed several times in a row.
inline QString repeatKey(const QString& key, int times)
{
    QStringList keys;
    for (int i = 0; i < times; ++i)
        keys << key;
    return keys.join(QLatin1Char(' '));
}

inline QStringList keyTokens(const QString& sequence)
{
    return sequence.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

inline bool isCheckpoint(const QString& token)
{
    return token.size() >= 2 && token.startsWith(QLatin1Char('[')) && token.endsWith(QLatin1Char(']'));
}

inline QString checkpointText(const QString& token) { return token.mid(1, token.size() - 2); }

// The object name of the key a token presses, after the key table of the window.
inline QString keyObjectName(const QString& token)
{
    static const QStringList operators = {QStringLiteral("÷"), QStringLiteral("＋"), QStringLiteral("×"),
                                          QStringLiteral("－"), QStringLiteral("＝")};
    if (token.size() == 1 && token[0].isDigit())
        return QStringLiteral("Number_") + token;
    if (const int i = operators.indexOf(token); i >= 0)
        return QStringLiteral("Operator_%1").arg(i);
    if (token == QStringLiteral("．"))
        return QStringLiteral("Decimal");
    if (token == QStringLiteral("％"))
        return QStringLiteral("Percent");
    if (token == QStringLiteral("C"))
        return QStringLiteral("Cancel");
    if (token == QStringLiteral("CE"))
        return QStringLiteral("CancelEntry");
    return {};
}

}  // namespace calctest
