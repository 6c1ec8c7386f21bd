#pragma once

class QWidget;

namespace shell {

void showVersionBox(QWidget* parent);   // FrmVer, modal
void showSettingsDialog(QWidget* parent); // FrmInit, modal
// Help invocation of the menu and the drill screens: command 3 or 261.
void invokeHelp(int command);

}  // namespace shell
