/*
 * Draws a progress bar whose setters repaint only when a value really changes. The percentage text
 * is drawn twice, once clipped to the bar in the back colour and once clipped to the rest in
 * black, so its colour switches exactly where the bar ends.
 */
#include "gui/install/gauge.h"

#include <QPainter>

#include <algorithm>

namespace gui {

Gauge::Gauge(QWidget* parent) : QWidget(parent) {}

void Gauge::Change(int& field, int value) {
    // Equal values skip the update, so callers can set every value on each report without extra
    // repaints.
    if (field == value)
        return;
    field = value;
    update();
}

void Gauge::SetMinValue(int value) {
    Change(min_, value);
}

void Gauge::SetMaxValue(int value) {
    Change(max_, value);
}

void Gauge::SetProgress(int value) {
    Change(progress_, value);
}

void Gauge::SetForeColor(const QColor& color) {
    fore_ = color;
    update();
}

void Gauge::SetBackColor(const QColor& color) {
    back_ = color;
    update();
}

int Gauge::PercentDone() const {
    // The arithmetic is done in 64 bits so that a wide range cannot overflow; e.g. min 0, max 2000
    // and progress 500 give 25.
    const int64_t range = int64_t{max_} - min_;
    if (range <= 0)
        return 0;
    return static_cast<int>(std::clamp<int64_t>((int64_t{progress_} - min_) * 100 / range, 0, 100));
}

void Gauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(inside, back_);
    // Progress is clamped into the range, so progress below the minimum draws no bar and progress
    // above the maximum draws a full one.
    const int64_t range = int64_t{max_} - min_;
    const int64_t done =
        std::clamp<int64_t>(int64_t{progress_} - min_, 0, std::max<int64_t>(range, 0));
    // Example: an inside width of 200, a range of 2000 and 500 done give a 50-pixel bar.
    const int barWidth = range > 0 ? static_cast<int>(done * inside.width() / range) : 0;
    const QRect bar(inside.left(), inside.top(), barWidth, inside.height());
    // The rest starts one pixel after the bar; with a zero-width bar, that is the inside's left
    // edge.
    const QRect rest(bar.right() + 1, inside.top(), inside.width() - barWidth, inside.height());
    painter.fillRect(bar, fore_);

    const QString text = QString::number(PercentDone()) + "%";
    painter.setFont(font());
    painter.setClipRect(bar);
    painter.setPen(back_);
    painter.drawText(inside, Qt::AlignCenter, text);
    painter.setClipRect(rest);
    painter.setPen(Qt::black);
    painter.drawText(inside, Qt::AlignCenter, text);
}

} // namespace gui
