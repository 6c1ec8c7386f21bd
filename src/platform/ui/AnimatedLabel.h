#pragma once

// The animated label: caption effects in a colour over a picture. A script of
// steps (picture, colour, caption) plays in order; the effects are the label's own.

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace platform::ui {

class AnimatedLabel : public QWidget {
    Q_OBJECT
public:
    explicit AnimatedLabel(QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    void setEffectColor(const QColor& color);
    // Queues a caption; captions play in the order given, each with its effect.
    void showCaption(const QString& caption);
    // The caption shown now (the last one whose effect has begun).
    QString currentCaption() const;
    QStringList captionsPlayed() const;
    const QPixmap& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QPixmap picture_;
    QColor color_ = Qt::red;
    QStringList queue_;
    QStringList played_;
    int phase_ = 0;
    int timerId_ = 0;
};

}  // namespace platform::ui
