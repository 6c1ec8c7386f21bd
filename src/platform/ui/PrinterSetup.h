#pragma once

class QWidget;

namespace platform::ui {

// The printer set-up dialog; returns false when cancelled.
bool showPrinterSetup(QWidget* parent);

}  // namespace platform::ui
