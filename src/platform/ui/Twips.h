#pragma once

// Places and sizes in twips: 15 twips are one pixel at 96 dots per inch; Qt scales
// logical pixels for other screens.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace platform::ui {

inline constexpr int TwipsPerPixel = 15;

constexpr int px(int twips) { return (twips + TwipsPerPixel / 2) / TwipsPerPixel; }
constexpr int twips(int pixels) { return pixels * TwipsPerPixel; }
inline QRect rectTw(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

// Places a control (child widget) at a place and size given in twips.
void placeTw(QWidget* w, int left, int top, int width, int height);

// The outer size of a window in twips, frame included as far as the window system
// tells it; sets the client size so that the outer size matches. Where that client
// area cannot hold the window's own controls, it is made as large as they need
// (see clientNeeds), so a control never lies partly outside its window.
void resizeOuterTw(QWidget* window, int width, int height);

// The client size a window needs to hold its controls: the bottom right corner of
// every control it shows (placed or laid out) and the minimum of its layout.
QSize clientNeeds(const QWidget* window);

// Screen placement of a top-level window by its outer size: the free area of the
// screen minus the window, times a fraction (1/2 centres it).
void placeOnScreen(QWidget* window, double fractionX, double fractionY);
inline void centreOnScreen(QWidget* window) { placeOnScreen(window, 0.5, 0.5); }

}  // namespace platform::ui
