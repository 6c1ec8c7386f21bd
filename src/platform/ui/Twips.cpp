/*
 * Turns designed places in twips into Qt geometry. An outer size becomes a client size by taking
 * off the frame, with clientNeeds as the lower limit. Controls therefore have to be placed before
 * resizeOuterTw is called, and placeOnScreen comes after it, since it reads the window's size.
 */
#include "platform/ui/Twips.h"

#include <QGuiApplication>
#include <QLayout>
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
    // For 6480 x 2685 twips and the assumed frame this gives 432 - 8 = 424 by 179 - 30 = 149
    // pixels.
    const QSize designed(qMax(1, px(width) - extraW), qMax(1, px(height) - extraH));
    window->resize(designed.expandedTo(clientNeeds(window)));
}

QSize clientNeeds(const QWidget* window)
{
    QSize need(0, 0);
    const QLayout* layout = window->layout();
    for (const QObject* o : window->children()) {
        const auto* c = qobject_cast<const QWidget*>(o);
        // isHidden() is false for an ordinary child of a window not yet shown, so controls count
        // before the first show; isVisible() would miss them. What the layout manages enters
        // through its minimum size below.
        if (!c || c->isWindow() || c->isHidden()
            || (layout && (layout->indexOf(c) >= 0 || layout->menuBar() == c)))
            continue;
        // QRect's right() and bottom() name the last pixel inside, hence the + 1.
        const QRect r = c->geometry();
        need = need.expandedTo(QSize(r.right() + 1, r.bottom() + 1));
    }
    if (layout)
        need = need.expandedTo(layout->totalMinimumSize());
    return need;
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
    // On a screen 1920 wide, an outer width of 432 and the fraction 0.5 give an offset of 744.
    const int x = avail.left() + int((avail.width() - outer.width()) * fractionX);
    const int y = avail.top() + int((avail.height() - outer.height()) * fractionY);
    window->move(x, y);
}

}  // namespace platform::ui
