/*
 * An event filter that turns key presses into button clicks. It sits on the window and on the push
 * buttons found in it, so one eventFilter serves both: Enter is handled where the watched object
 * is a button, Esc where it is the window. The window's Show event makes it look for buttons
 * again.
 */
#include "platform/ui/ButtonKeys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace platform::ui {
namespace {

class ButtonKeys : public QObject {
public:
    ButtonKeys(QWidget* window, QAbstractButton* escapeButton) : QObject(window), window_(window), escape_(escapeButton)
    {
        window->installEventFilter(this);
        watchButtons();
    }

    // Installing again is harmless: a filter is called once per object.
    void watchButtons()
    {
        for (auto* b : window_->findChildren<QPushButton*>())
            if (b->window() == window_)
                b->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show) {
            watchButtons();
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries the keypad modifier, so that one is masked out; with
        // Shift, Ctrl or Alt held the key passes on untouched.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods != Qt::NoModifier)
            return false;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && watched != window_) {
            auto* button = qobject_cast<QPushButton*>(watched);
            if (!button || !button->isEnabled() || !button->isVisible())
                return false;
            // Repeats of a held key are swallowed without a click, so one press gives one click.
            if (!key->isAutoRepeat())
                button->click();
            return true;
        }
        // Esc reaches the window when the focused control leaves it alone.
        if (key->key() == Qt::Key_Escape && watched == window_) {
            if (escape_ && escape_->isEnabled() && escape_->isVisible() && !key->isAutoRepeat())
                escape_->click();
            return true;
        }
        return false;
    }

private:
    QWidget* window_;
    QPointer<QAbstractButton> escape_;
};

}  // namespace

void useButtonKeys(QWidget* window, QAbstractButton* escapeButton)
{
    // The window is the filter's QObject parent and deletes it along with itself.
    new ButtonKeys(window, escapeButton);
}

}  // namespace platform::ui
