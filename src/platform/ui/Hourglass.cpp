#include "platform/ui/Hourglass.h"

#include <QWidget>

namespace platform::ui {

HourglassScope::HourglassScope(QWidget* window) : window_(window)
{
    if (!window)
        return;
    windowHadCursor_ = window->testAttribute(Qt::WA_SetCursor);
    windowCursor_ = window->cursor();
    // Controls with a pointer of their own (text boxes: the I-beam) would keep it
    // over the hourglass window; windows opened from it are not its controls.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->testAttribute(Qt::WA_SetCursor))
            continue;
        own_.append({w, w->cursor()});
        w->setCursor(Qt::WaitCursor);
    }
    window->setCursor(Qt::WaitCursor);
}

HourglassScope::~HourglassScope()
{
    for (auto& [w, cursor] : own_)
        if (w)
            w->setCursor(cursor);
    if (!window_)
        return;
    if (windowHadCursor_)
        window_->setCursor(windowCursor_);
    else
        window_->unsetCursor();
}

}  // namespace platform::ui
