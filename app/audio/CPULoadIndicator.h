// One bar of the load meter: a child bar filled with the indicator's colour, as wide
// as the value's share of the indicator (clipped at its edge above 1). Ignores the
// mouse and draws no background. Main thread.
#pragma once

#include <QColor>
#include <QWidget>

namespace zem {

class CPULoadIndicator : public QWidget {
    Q_OBJECT

public:
    explicit CPULoadIndicator(QWidget* parent = nullptr);

    double value() const { return value_; } // fraction; 0 at creation
    const QColor& color() const { return color_; }
    QWidget* bar() const { return bar_; }

    // A value equal to the current one changes nothing.
    void setValue(double value);
    void setColor(const QColor& color);

    int barLayoutCount() const { return layouts; } // times the bar was laid out

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutBar();

    double value_ = 0.0;
    QColor color_{Qt::black};
    QWidget* bar_; // owned by this widget
    int layouts = 0;
};

} // namespace zem
