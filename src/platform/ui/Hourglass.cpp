#include "platform/ui/Hourglass.h"

#include <QApplication>

namespace platform::ui {

void hourglassOn()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void hourglassOff()
{
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

}  // namespace platform::ui
