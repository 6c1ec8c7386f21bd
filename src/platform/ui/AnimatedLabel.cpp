/*
 * Plays captions over a picture, each letter dropping and fading in after the one before. Captions
 * wait in a queue; startNext takes the next one and starts the timer, each tick raises step_, and
 * paintEvent works out every letter's place and opacity from step_. Painting keeps no progress of
 * its own, so a repaint at any moment shows the same frame.
 */
#include "platform/ui/AnimatedLabel.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace platform::ui {
namespace {

constexpr int StepMs = 30;          // one animation step
constexpr int StepsPerLetter = 6;   // a new letter begins every 180 ms
constexpr int DropSteps = 14;       // a letter drops and fades in within 420 ms
constexpr int HoldSteps = 25;       // a caption stays 750 ms before the next one

// Steps until the last letter has landed: three letters need 2 * 6 + 14 = 26 steps, or 780 ms. An
// empty caption still takes 14.
int stepsFor(const QString& caption)
{
    return std::max<int>(0, caption.size() - 1) * StepsPerLetter + DropSteps;
}

}  // namespace

AnimatedLabel::AnimatedLabel(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void AnimatedLabel::setPicture(const QPixmap& picture, const QString& name)
{
    picture_ = picture;
    pictures_.append(name);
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
    // While the timer runs the caption just waits its turn; timerEvent picks it up.
    if (!timer_.isActive())
        startNext();
}

QString AnimatedLabel::currentCaption() const
{
    return current_;
}

QStringList AnimatedLabel::captionsPlayed() const
{
    return played_;
}

void AnimatedLabel::startNext()
{
    if (queue_.isEmpty()) {
        timer_.stop();
        return;
    }
    current_ = queue_.takeFirst();
    played_.append(current_);
    step_ = 0;
    timer_.start(StepMs, this);
    update();
}

void AnimatedLabel::finishEffects()
{
    while (!queue_.isEmpty())
        startNext();
    // Must follow the loop, because startNext resets step_ and restarts the timer. The skipped
    // captions still enter played_, and the last one is shown landed.
    step_ = stepsFor(current_) + HoldSteps;
    timer_.stop();
    update();
}

void AnimatedLabel::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timer_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    ++step_;
    const int settled = stepsFor(current_);
    // The hold applies only when another caption waits: three letters then give way at step 26 +
    // 25 = 51. Otherwise the timer stops as soon as the last letter lands.
    if (step_ >= settled + (queue_.isEmpty() ? 0 : HoldSteps)) {
        if (queue_.isEmpty()) {
            timer_.stop();
            step_ = settled + HoldSteps;
        } else {
            startNext();
            return;
        }
    }
    update();
}

void AnimatedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!picture_.isNull())
        p.drawPixmap(rect(), picture_);
    if (current_.isEmpty())
        return;

    // The caption fills about half the label's height, letters side by side.
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(std::max(8, int(height() * 0.5)));
    const QFontMetricsF fm(f);
    const int n = current_.size();
    double total = 0;
    for (int i = 0; i < n; ++i)
        total += fm.horizontalAdvance(current_.at(i));
    // Shrinks a caption wider than 90% of the label: 900 pixels of text in a width of 500 halve
    // the font size, and total becomes 450.
    if (total > width() * 0.9) {
        f.setPixelSize(std::max(8, int(f.pixelSize() * width() * 0.9 / total)));
        total *= width() * 0.9 / total;
    }
    const QFontMetricsF fm2(f);
    double x = (width() - total) / 2.0;
    const double baseline = (height() + fm2.ascent() - fm2.descent()) / 2.0;

    for (int i = 0; i < n; ++i) {
        const QString letter = current_.at(i);
        const double advance = fm2.horizontalAdvance(letter);
        // Each letter runs on its own clock, 6 steps behind its left neighbour. The first one not
        // yet begun ends the loop, as those after it start later still.
        const int local = step_ - i * StepsPerLetter;
        if (local < 0)
            break;
        // t runs 0 to 1 while the letter drops in; the halo shrinks as it lands.
        const double t = std::min(1.0, local / double(DropSteps));
        // Fast at first, slow at the end: at local 7, t is 0.5 and ease 0.875, so an eighth of the
        // drop height remains.
        const double ease = 1.0 - std::pow(1.0 - t, 3.0);
        const double drop = (1.0 - ease) * -height() * 0.35;

        QPainterPath path;
        path.addText(QPointF(x, baseline + drop), f, letter);

        QColor halo = color_.lighter(150);
        const double haloWidth = 2.0 + (1.0 - ease) * f.pixelSize() * 0.25;
        // Widest ring first. The strokes overlap, which makes the halo densest close to the
        // letter.
        for (int ring = 3; ring >= 1; --ring) {
            halo.setAlphaF(0.12 * ease + 0.25 * (1.0 - ease));
            p.strokePath(path, QPen(halo, haloWidth * ring / 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        QColor body = color_;
        body.setAlphaF(std::clamp(0.25 + 0.75 * ease, 0.0, 1.0));
        p.fillPath(path, body);
        p.strokePath(path, QPen(QColor(255, 255, 255, int(90 * ease)), 1.0));
        x += advance;
    }
}

}  // namespace platform::ui
