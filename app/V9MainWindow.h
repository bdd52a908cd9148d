// The application window "Zem": a view host over the whole window, rooted at the
// main view controller's view. Closing it asks the delegate first, which may keep it
// open (a backup that could not be saved). Main thread.
#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>

namespace zem::ui {
class ViewHost;
}

namespace zem {

class V9MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInitialWidth = 1024; // points: the design surface
    static constexpr int kInitialHeight = 768;

    // The first size: the largest 4:3 size within 90 % of the available screen area, and
    // never below the design surface unless the screen itself is smaller.
    static QSize initialSize(const QRect& available);

    explicit V9MainWindow(QWidget* parent = nullptr);
    ~V9MainWindow() override;

    ui::ViewHost& host() { return *viewHost; }
    // Answers whether the window may close; null: it may.
    void setCloseHandler(std::function<bool()> handler) { closeHandler = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ui::ViewHost* viewHost; // child widget
    std::function<bool()> closeHandler;
};

} // namespace zem
