// The application window "Zem": a view host over the whole window, rooted at the
// main view controller's view. Closing it asks the delegate first, which may keep it
// open (a backup that could not be saved). Main thread.
#pragma once

#include <QWidget>
#include <functional>

namespace zem::ui {
class ViewHost;
}

namespace zem {

class V9MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInitialWidth = 1024; // points
    static constexpr int kInitialHeight = 768;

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
