#pragma once

// The hourglass pointer over one window while a command of that window runs,
// including the time a modal window it opened is up: the modal window itself
// keeps its own pointer, so the learner types and clicks there as usual.

#include <QCursor>
#include <QList>
#include <QPair>
#include <QPointer>

class QWidget;

namespace platform::ui {

class HourglassScope {
public:
    explicit HourglassScope(QWidget* window);
    ~HourglassScope();
    HourglassScope(const HourglassScope&) = delete;
    HourglassScope& operator=(const HourglassScope&) = delete;

private:
    // The window and its controls that show a pointer of their own, with the
    // pointer each had (an unset pointer where it had none).
    QList<QPair<QPointer<QWidget>, QCursor>> own_;
    QPointer<QWidget> window_;
    bool windowHadCursor_ = false;
    QCursor windowCursor_;
};

}  // namespace platform::ui
