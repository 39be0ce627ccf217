#pragma once

#include <QColor>
#include <QWidget>

#include <cstdint>

namespace gui {

// A horizontal gauge: a single black border, the bar in the fore colour over
// the back colour, the percentage centred in the widget's font, white over the
// bar and black beside it.
class Gauge : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int Progress READ Progress WRITE SetProgress)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE SetBackColor)

public:
    explicit Gauge(QWidget* parent = nullptr);

    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    int Progress() const { return progress_; }
    QColor ForeColor() const { return fore_; }
    QColor BackColor() const { return back_; }
    void SetMinValue(int value);
    void SetMaxValue(int value);
    void SetProgress(int value);
    void SetForeColor(const QColor& color);
    void SetBackColor(const QColor& color);

    // (Progress - MinValue) * 100 / (MaxValue - MinValue), cut to a whole
    // number within 0..100; 0 for an empty range.
    int PercentDone() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Change(int& field, int value);

    int min_ = 0;
    int max_ = 100;
    int progress_ = 0;
    QColor fore_ = Qt::black;
    QColor back_ = Qt::white;
};

} // namespace gui
