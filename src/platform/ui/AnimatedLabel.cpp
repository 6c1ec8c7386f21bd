#include "platform/ui/AnimatedLabel.h"

#include <QPainter>
#include <QTimerEvent>

namespace platform::ui {

AnimatedLabel::AnimatedLabel(QWidget* parent) : QWidget(parent) {}

void AnimatedLabel::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

void AnimatedLabel::setEffectColor(const QColor& color)
{
    color_ = color;
    update();
}

void AnimatedLabel::showCaption(const QString& caption)
{
    queue_.append(caption);
    played_.append(caption);
    update();
}

QString AnimatedLabel::currentCaption() const
{
    return queue_.isEmpty() ? QString() : queue_.last();
}

QStringList AnimatedLabel::captionsPlayed() const
{
    return played_;
}

void AnimatedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!picture_.isNull())
        p.drawPixmap(rect(), picture_);
    p.setPen(color_);
    p.drawText(rect(), Qt::AlignCenter, currentCaption());
}

void AnimatedLabel::timerEvent(QTimerEvent* event)
{
    QWidget::timerEvent(event);
}

}  // namespace platform::ui
