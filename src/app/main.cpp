/*
 * Installs fonts and Japanese texts before starting the shell; closing the last window does not
 * end the event loop.
 */
#include "platform/ui/Fonts.h"
#include "platform/ui/QtTexts.h"
#include "shell/Shell.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::ui::installFontSubstitutions();
    platform::ui::installJapaneseQtTexts();
    shell::startProgram();
    return QApplication::exec();
}
