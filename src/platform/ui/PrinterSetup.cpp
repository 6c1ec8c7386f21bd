#include "platform/ui/PrinterSetup.h"

#include <QPrintDialog>
#include <QPrinter>

namespace platform::ui {

bool showPrinterSetup(QWidget* parent)
{
    static QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("プリンタの設定"));
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace platform::ui
