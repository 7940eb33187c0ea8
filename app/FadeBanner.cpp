/*
 * Draws one line of text at a time in the link colour and, when there are two or more, cycles
 * through them on a 50 ms timer. step advances the tick and line, and paintEvent turns the tick
 * into an opacity. setLines restarts the cycle from the first line, and a left click released
 * inside the widget emits clicked with the current target.
 */
#include "app/FadeBanner.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace zk {

namespace {

// One line's life in ticks of 50 ms: 0.6 s in, 3 s resting, 0.6 s out.
constexpr int kFadeTicks = 12;
constexpr int kRestTicks = 60;
// 84 ticks in all, so each line takes 4.2 s before the next one starts.
constexpr int kLineTicks = kFadeTicks + kRestTicks + kFadeTicks;

} // namespace

FadeBanner::FadeBanner(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(sizeHint());
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, &FadeBanner::step);
}

void FadeBanner::setLines(const QStringList& lines) {
    lines_ = lines;
    line_ = 0;
    tick_ = 0;
    // A single line needs no animation; an empty banner none at all.
    if (lines_.size() > 1)
        timer_.start();
    else
        timer_.stop();
    setToolTip(lines_.value(0));
    setMinimumSize(sizeHint());
    updateGeometry();
    update();
}

QSize FadeBanner::sizeHint() const {
    int widest = 190;
    for (const QString& line : lines_)
        widest = std::max(widest, fontMetrics().horizontalAdvance(line) + 8);
    return {widest, 22};
}

void FadeBanner::setTarget(const QString& target) {
    target_ = target;
    setCursor(target_.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void FadeBanner::step() {
    if (++tick_ >= kLineTicks) {
        tick_ = 0;
        // Wraps to the first line after the last; the timer runs only with two or more lines, so
        // the size is never zero here.
        line_ = (line_ + 1) % int(lines_.size());
        setToolTip(lines_.value(line_));
    }
    update();
}

void FadeBanner::paintEvent(QPaintEvent*) {
    if (lines_.isEmpty())
        return;
    qreal opacity = 1.0;
    if (lines_.size() > 1) {
        // Tick 6 gives 0.5 while fading in, and tick 78 gives (84 − 78) / 12 = 0.5 while fading
        // out; a single line stays fully opaque.
        if (tick_ < kFadeTicks)
            opacity = qreal(tick_) / kFadeTicks;
        else if (tick_ >= kFadeTicks + kRestTicks)
            opacity = qreal(kLineTicks - tick_) / kFadeTicks;
    }
    QPainter painter(this);
    painter.setOpacity(std::clamp(opacity, 0.0, 1.0));
    painter.setPen(palette().color(QPalette::Link));
    const QString text = fontMetrics().elidedText(lines_.value(line_), Qt::ElideRight, width() - 4);
    painter.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
}

void FadeBanner::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked(target_);
}

} // namespace zk
