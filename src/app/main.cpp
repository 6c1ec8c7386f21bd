#include "platform/ui/Fonts.h"
#include "shell/Shell.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::ui::installFontSubstitutions();
    shell::startProgram();
    return QApplication::exec();
}
