#pragma once

// The animated label: caption effects in a colour over a picture. Captions play
// in the order given, each with the label's own effect: its letters drop in one
// after another, fading in from a glow of the effect colour, and the caption then
// settles with a soft halo. The effect runs on the label's own animation timer.
// The label keeps a log of the captions and pictures it was given, in order.

#include <QBasicTimer>
#include <QColor>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

namespace platform::ui {

class AnimatedLabel : public QWidget {
    Q_OBJECT
public:
    explicit AnimatedLabel(QWidget* parent = nullptr);

    // The picture under the caption, stretched over the label; `name` goes to the log.
    void setPicture(const QPixmap& picture, const QString& name = {});
    void setEffectColor(const QColor& color);
    QColor effectColor() const { return color_; }
    // Queues a caption; captions play in the order given, each with its effect.
    void showCaption(const QString& caption);
    // The caption shown now (the last one whose effect has begun).
    QString currentCaption() const;
    QStringList captionsPlayed() const;
    // The names of the pictures in the order they were set (unnamed ones as "").
    QStringList picturesShown() const { return pictures_; }
    const QPixmap& picture() const { return picture_; }
    // Whether an effect is still running (a caption dropping in or waiting its turn).
    bool effectRunning() const { return timer_.isActive(); }
    // Ends the running effects at once, every queued caption played.
    void finishEffects();

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void startNext();

    QPixmap picture_;
    QColor color_ = Qt::red;
    QStringList queue_;     // captions waiting for their turn
    QStringList played_;    // captions whose effect has begun
    QStringList pictures_;
    QString current_;
    int step_ = 0;          // animation steps since the current caption began
    QBasicTimer timer_;
};

}  // namespace platform::ui
