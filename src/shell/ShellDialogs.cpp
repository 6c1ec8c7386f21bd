#include "shell/ShellDialogs.h"

namespace shell {
void showVersionBox(QWidget*) {}
void showSettingsDialog(QWidget*) {}
void invokeHelp(int) {}
}  // namespace shell
