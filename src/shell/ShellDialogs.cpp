/*
 * Opens the version and settings dialogs, each call blocking until its dialog closes, and passes
 * help commands on with ModCommon's help file path.
 */
#include "shell/ShellDialogs.h"

#include "common/ModCommon.h"
#include "platform/ui/HelpViewer.h"
#include "shell/FrmInit.h"
#include "shell/FrmVer.h"

namespace shell {

void showVersionBox(QWidget* parent)
{
    auto* box = new FrmVer(parent);
    // FrmVer deletes itself on closing, so box must not be used after exec returns.
    box->exec();
}

void showSettingsDialog(QWidget* parent)
{
    auto* dialog = new FrmInit(parent);
    dialog->exec();
}

void invokeHelp(int command)
{
    platform::ui::showHelp(ModCommon::HelpFilePath, command);
}

}  // namespace shell
