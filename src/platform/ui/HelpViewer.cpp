#include "platform/ui/HelpViewer.h"

namespace platform::ui {

void showHelp(const QString&, int) {}

}  // namespace platform::ui
