/*
 * Feeds three bars and two text labels from two callable figures, one for the audio load and one
 * for the process's CPU usage. Construction fills in missing sources, builds the child widgets and
 * then starts the timer. Each tick passes through timerFiredFunction to update, which pushes fresh
 * figures into the children. The plate behind them is painted separately in paintEvent and does
 * not depend on the figures.
 */
#include "app/audio/AUCPULoadView.h"

#include "app/audio/AudioIO.h"
#include "app/audio/CPULoadIndicator.h"
#include "app/audio/ProcessorStatistics.h"

#include <QFont>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <cstdio>

namespace zem {
namespace {

QLabel* makeLabel(QWidget* parent, const QRect& frame, Qt::Alignment alignment) {
    auto* label = new QLabel(parent);
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setGeometry(frame);
    return label;
}

} // namespace

AUCPULoadView::AUCPULoadView(const QRect& frame, QWidget* parent, Sources loadSources)
    : QWidget(parent), sources(std::move(loadSources)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    // The geometry has to be set before setupSubviews, which lays out the children from rect()
    // once; a later resize does not move them.
    setGeometry(frame);
    if (!sources.audioLoad) {
        sources.audioLoad = []() -> std::optional<AudioLoad> {
            AudioIO* io = AudioIO::instance();
            if (io == nullptr) {
                return std::nullopt;
            }
            // Reading the maximum also resets it to zero in AudioIO, so the meter shows the peak
            // since its previous refresh, and a second reader would take peaks away from it.
            return AudioLoad{io->getCPULoad(), io->getMaxCPULoad()};
        };
    }
    if (!sources.cpuUsage) {
        sources.cpuUsage = [] { return double(processCpuUsage()); };
    }
    numOfCore_ = processorCoreCount();
    setupSubviews();
    createTimer();
}

AUCPULoadView::~AUCPULoadView() {
    disposeTimer();
}

QRect AUCPULoadView::indicatorBarRect() const {
    const QRect inset = rect().adjusted(kBarInset, kBarInset, -kBarInset, -kBarInset);
    // Computed from top and height because QRect::bottom() is one less than their sum. A 100 by 40
    // view gives an inset of 92 by 32 at (4, 4), so the bar is 92 by 8 at (4, 28).
    return {inset.left(), inset.top() + inset.height() - kBarHeight, inset.width(), kBarHeight};
}

void AUCPULoadView::setupSubviews() {
    const QRect barRect = indicatorBarRect();
    const auto makeIndicator = [&](const QColor& color) {
        auto* indicator = new CPULoadIndicator(this);
        indicator->setGeometry(barRect);
        indicator->setColor(color);
        return indicator;
    };
    // The bars share one rectangle, and later siblings lie on top: the average covers the maximum,
    // which covers the CPU bar.
    indicatorCpu_ = makeIndicator(QColor::fromRgbF(0.3f, 0.3f, 1.0f));
    indicatorMax_ = makeIndicator(QColor::fromRgbF(0.7f, 0.2f, 0.2f));
    indicatorAverage_ = makeIndicator(QColor::fromRgbF(0.0f, 0.8f, 0.0f));

    const QRect labels = rect().adjusted(kLabelInsetX, kLabelInsetY, -kLabelInsetX, -kLabelInsetY);
    const QRect labelFrame(labels.left(), labels.top(), labels.width(), kLabelHeight);
    auLabel_ = makeLabel(this, labelFrame, Qt::AlignRight);
    cpuLabel_ = makeLabel(this, labelFrame, Qt::AlignLeft);
}

void AUCPULoadView::createTimer() {
    disposeTimer();
    timerObj_ = std::make_unique<V9TimerObject>();
    timerObj_->setDelegate(this);
    timerObj_->startWithInterval(kRefreshInterval);
}

void AUCPULoadView::disposeTimer() {
    if (timerObj_) {
        timerObj_->stop();
        timerObj_.reset();
    }
}

// Once detached, the meter is no longer deleted by its former parent, so whoever holds it must
// delete it. The timer is not restarted if it is shown again.
void AUCPULoadView::removeFromSuperview() {
    hide();
    setParent(nullptr);
    disposeTimer();
}

void AUCPULoadView::timerFiredFunction(MainThreadTimer* /*timer*/, V9TimerObject* sender) {
    if (sender != nullptr && sender == timerObj_.get()) {
        update();
    }
}

// Hides QWidget::update(): a call through a QWidget pointer schedules a repaint instead of reading
// new figures.
void AUCPULoadView::update() {
    updateAuItems();
    updateCpuItems();
}

void AUCPULoadView::updateAuItems() {
    const std::optional<AudioLoad> load = sources.audioLoad();
    if (!load) {
        return; // without the audio engine the figures keep their last values
    }
    auLoadAverage_ = load->average;
    auLoadMax_ = load->maximum;
    indicatorMax_->setValue(auLoadMax_);
    indicatorAverage_->setValue(auLoadAverage_);
    char text[32];
    // The load is a fraction and is not capped: 0.256 gives "AU:25.6%", 1.5 gives "AU:150.0%".
    std::snprintf(text, sizeof text, "AU:%3.1f%%", auLoadAverage_ * 100.0);
    auLabel_->setText(QString::fromLatin1(text));
}

void AUCPULoadView::updateCpuItems() {
    cpuUsage_ = sources.cpuUsage();
    indicatorCpu_->setValue(cpuUsage_);
    char text[32];
    std::snprintf(text, sizeof text, "CPU:%3.1f%%", cpuUsage_ * 100.0);
    cpuLabel_->setText(QString::fromLatin1(text));
}

void AUCPULoadView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    // Erases the old pixels first, since the translucent plate would otherwise darken with each
    // repaint.
    painter.fillRect(event->rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.75f));
    painter.drawRoundedRect(QRectF(rect()), 6.0, 6.0);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    // Cuts a strip one pixel larger than the bars on each side out of the plate, so that the bars
    // do not lie on the dark fill.
    painter.fillRect(indicatorBarRect().adjusted(-1, -1, 1, 1), Qt::transparent);
}

} // namespace zem

#include "moc_AUCPULoadView.cpp"
