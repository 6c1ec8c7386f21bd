#include "platform/ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform::ui {

void placeTw(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(rectTw(left, top, width, height));
}

void resizeOuterTw(QWidget* window, int width, int height)
{
    // Without a window-system frame known yet, the title bar and border of an
    // ordinary window are taken as the classic 26 and 4 pixels.
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    int extraW = frame.width() - client.width();
    int extraH = frame.height() - client.height();
    if (extraW <= 0 && extraH <= 0 && !window->isVisible()) {
        const bool frameless = window->windowFlags().testFlag(Qt::FramelessWindowHint);
        extraW = frameless ? 0 : 8;
        extraH = frameless ? 0 : 30;
    }
    window->resize(qMax(1, px(width) - extraW), qMax(1, px(height) - extraH));
}

void placeOnScreen(QWidget* window, double fractionX, double fractionY)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect avail = screen->geometry();
    QSize outer = window->frameGeometry().size();
    if (!window->isVisible() && !window->windowFlags().testFlag(Qt::FramelessWindowHint))
        outer += QSize(8, 30);
    const int x = avail.left() + int((avail.width() - outer.width()) * fractionX);
    const int y = avail.top() + int((avail.height() - outer.height()) * fractionY);
    window->move(x, y);
}

}  // namespace platform::ui
