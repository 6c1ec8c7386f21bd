#include "platform/ui/PrinterSetup.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace platform::ui {
namespace {

// Names the confirming button of a print dialog used for setting up "OK", not
// Qt's "印刷": a set-up dialog confirms its choice; it prints nothing.
void nameSetupButtons(QPrintDialog* dialog)
{
    if (auto* box = dialog->findChild<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
}

}  // namespace

bool showPrinterSetup(QWidget* parent)
{
    static QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("プリンタの設定"));
    nameSetupButtons(&dialog);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace platform::ui
