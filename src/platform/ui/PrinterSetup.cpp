#include "platform/ui/PrinterSetup.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace platform::ui {

void nameSetupButtons(QPrintDialog* dialog)
{
    // A set-up dialog confirms its choice; it prints nothing.
    if (auto* box = dialog->findChild<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
}

bool showPrinterSetup(QWidget* parent)
{
    static QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("プリンタの設定"));
    nameSetupButtons(&dialog);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace platform::ui
