#pragma once

// The help viewer: a separate, non-modal window that reads the program's help
// file. Command 3 shows the contents; command 261 the keyword index with an empty
// search key. A missing or unreadable help file is reported by the viewer itself.

#include <QString>

namespace platform::ui {

inline constexpr int HelpContents = 3;
inline constexpr int HelpPartialKey = 261;

// Opens (or brings forward) the viewer on the file with a command.
void showHelp(const QString& helpFilePath, int command);

}  // namespace platform::ui
