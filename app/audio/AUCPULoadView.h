// The load meter: the audio callback's average and maximum load as two superimposed
// bars with "AU:…%", and the process's CPU usage as a third bar with "CPU:…%", on a
// dark rounded plate, refreshed 30 times a second. Ignores the mouse. Main thread.
#pragma once

#include "app/V9TimerObject.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace zem {

class CPULoadIndicator;

class AUCPULoadView : public QWidget, public V9TimerObjectDelegate {
    Q_OBJECT

public:
    struct AudioLoad {
        double average = 0.0; // fractions of the callback's time
        double maximum = 0.0;
    };
    // Where the figures come from; empty members read the audio I/O engine
    // (AudioIO::instance(), nothing while there is none) and processCpuUsage.
    struct Sources {
        std::function<std::optional<AudioLoad>()> audioLoad;
        std::function<double()> cpuUsage;
    };

    static constexpr double kRefreshInterval = 1.0 / 30.0;                      // s
    static constexpr int kBarInset = 4;                                         // points on every side
    static constexpr int kBarHeight = 8;                                        // points
    static constexpr int kLabelInsetX = 5, kLabelInsetY = 2, kLabelHeight = 14; // points

    explicit AUCPULoadView(const QRect& frame, QWidget* parent = nullptr, Sources sources = {});
    ~AUCPULoadView() override;

    double auLoadAverage() const { return auLoadAverage_; }
    double auLoadMax() const { return auLoadMax_; }
    double cpuUsage() const { return cpuUsage_; }
    CPULoadIndicator* indicatorCpu() const { return indicatorCpu_; }
    CPULoadIndicator* indicatorMax() const { return indicatorMax_; }
    CPULoadIndicator* indicatorAverage() const { return indicatorAverage_; }
    QLabel* auLabel() const { return auLabel_; }
    QLabel* cpuLabel() const { return cpuLabel_; }
    V9TimerObject* timerObj() const { return timerObj_.get(); }
    int numOfCore() const { return numOfCore_; }
    QRect indicatorBarRect() const;

    void update();
    // Hides the meter, takes it out of its parent and stops its timer.
    void removeFromSuperview();

    void timerFiredFunction(MainThreadTimer* timer, V9TimerObject* sender) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setupSubviews();
    void createTimer();
    void disposeTimer();
    void updateAuItems();
    void updateCpuItems();

    double auLoadAverage_ = 0.0;
    double auLoadMax_ = 0.0;
    double cpuUsage_ = 0.0;
    CPULoadIndicator* indicatorCpu_ = nullptr; // the indicators and labels: owned as children
    CPULoadIndicator* indicatorMax_ = nullptr;
    CPULoadIndicator* indicatorAverage_ = nullptr;
    QLabel* auLabel_ = nullptr;
    QLabel* cpuLabel_ = nullptr;
    std::unique_ptr<V9TimerObject> timerObj_;
    int numOfCore_ = 1;
    Sources sources;
};

} // namespace zem
