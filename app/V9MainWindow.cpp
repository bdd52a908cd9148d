#include "app/V9MainWindow.h"

#include "platform/ui/ViewHost.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace zem {

V9MainWindow::V9MainWindow(QWidget* parent) : QWidget(parent), viewHost(new ui::ViewHost(this)) {
    setWindowTitle(QStringLiteral("Zem"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewHost);
    resize(kInitialWidth, kInitialHeight);
    viewHost->setFocus();
}

V9MainWindow::~V9MainWindow() = default;

void V9MainWindow::closeEvent(QCloseEvent* event) {
    if (closeHandler && !closeHandler())
        event->ignore();
    else
        event->accept();
}

} // namespace zem
