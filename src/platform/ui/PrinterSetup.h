#pragma once

class QPrintDialog;
class QWidget;

namespace platform::ui {

// The printer set-up dialog; returns false when cancelled.
bool showPrinterSetup(QWidget* parent);

// Names the confirming button of a print dialog used for setting up: "OK", not
// Qt's "印刷".
void nameSetupButtons(QPrintDialog* dialog);

}  // namespace platform::ui
