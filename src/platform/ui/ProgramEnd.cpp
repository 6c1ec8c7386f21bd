/*
 * Ends the program, or runs the installed hook in place of that, and counts the calls either way.
 */
#include "platform/ui/ProgramEnd.h"

#include <QApplication>
#include <QWidget>

namespace platform::ui {
namespace {
std::function<void()>& hook()
{
    static std::function<void()> h;
    return h;
}
int requests = 0;
}  // namespace

void endProgram()
{
    ++requests;
    if (hook()) {
        hook()();
        return;
    }
    // Hidden, not closed, so a window's close handling cannot hold up the end.
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    QApplication::exit(0);
}

std::function<void()> setEndHook(std::function<void()> h)
{
    auto old = std::move(hook());
    hook() = std::move(h);
    return old;
}

int endRequests()
{
    return requests;
}

}  // namespace platform::ui
