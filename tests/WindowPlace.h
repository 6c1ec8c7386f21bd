#pragma once

// Where a top-level window stands on its screen, checked against the placing
// rule of the windows: left = (screen width - frame width) x fx and
// top = (screen height - frame height) x fy, from the screen's top left
// (1/2 centres a window, 1/4 puts it at a quarter of the free screen).

#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <cstdlib>

namespace windowplace {

// The frame's distance in pixels from that place.
inline QPoint offPlace(const QWidget* w, double fx, double fy)
{
    const QRect screen = w->screen()->geometry();
    const QRect frame = w->frameGeometry();
    return {frame.left() - screen.left() - int((screen.width() - frame.width()) * fx),
            frame.top() - screen.top() - int((screen.height() - frame.height()) * fy)};
}

// Empty when the window stands there, give or take the few pixels of a frame
// that the window system adds only once the window is shown; else what is wrong.
inline QString misplaced(const QWidget* w, double fx, double fy)
{
    const QPoint off = offPlace(w, fx, fy);
    if (std::abs(off.x()) <= 8 && std::abs(off.y()) <= 8)
        return {};
    const QRect screen = w->screen()->geometry();
    const QRect frame = w->frameGeometry();
    return QStringLiteral("frame at %1, %2 (%3 x %4) on a screen of %5 x %6: %7, %8 off")
        .arg(frame.left()).arg(frame.top()).arg(frame.width()).arg(frame.height())
        .arg(screen.width()).arg(screen.height()).arg(off.x()).arg(off.y());
}

}  // namespace windowplace

// Fails the test when the window does not stand at fractions fx, fy of the free screen.
#define VERIFY_PLACED(window, fx, fy)                                                                              \
    do {                                                                                                           \
        const QString wrongPlace = windowplace::misplaced(window, fx, fy);                                         \
        QVERIFY2(wrongPlace.isEmpty(), qPrintable(wrongPlace));                                                   \
    } while (false)
