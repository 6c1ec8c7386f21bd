#pragma once

// Plain rules of the start-up and the settings dialog.

#include <QString>
#include <QVariant>

#include <cstdint>
#include <exception>

namespace shell {

// The folder rule: blanks trimmed from both ends, then a trailing "/" unless the
// folder already ends in one (an empty folder becomes "/").
QString applyFolderRule(const QString& folder);

// Where the score database lies: the stored folder (after the folder rule) when
// pathflag is 1, else the program folder; followed by the file name.
QString scoreDbPathFor(std::int16_t pathflag, const QString& pathname, const QString& appPath,
                       const QString& scoreFileName);

// A field read as a 16-bit integer, as a text: a null value or one that is no
// number is a run-time error with its usual text.
std::int16_t fieldToInt16(const QVariant& value);
QString fieldToText(const QVariant& value);

// The text of a caught run-time error, for its message box.
QString errorText(const std::exception& e);

}  // namespace shell
