/*
 * Builds a window filled by a single ViewHost, sizes it once from the primary screen's available
 * area, and lets a replaceable handler veto each close.
 */
#include "app/V9MainWindow.h"

#include "platform/ui/ViewHost.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace zem {

V9MainWindow::V9MainWindow(QWidget* parent) : QWidget(parent), viewHost(new ui::ViewHost(this)) {
    setWindowTitle(QStringLiteral("Zem"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewHost);
    const QScreen* screen = QGuiApplication::primaryScreen();
    resize(screen ? initialSize(screen->availableGeometry()) : QSize(kInitialWidth, kInitialHeight));
    viewHost->setFocus();
}

V9MainWindow::~V9MainWindow() = default;

QSize V9MainWindow::initialSize(const QRect& available) {
    if (available.isEmpty()) return QSize(kInitialWidth, kInitialHeight);
    const int roomW = available.width() * 9 / 10;
    const int roomH = available.height() * 9 / 10;
    // An area of 1920x1080 leaves room for 1728x972, so the height is 972 and the width 1296. For
    // 1280x800 the first result is 720, below 768, so the whole area counts and the size becomes
    // 1024x768.
    int height = std::min(roomH, roomW * 3 / 4);
    if (height < kInitialHeight)
        height = std::min(kInitialHeight, std::min(available.height(), available.width() * 3 / 4));
    return QSize(height * 4 / 3, height);
}

void V9MainWindow::closeEvent(QCloseEvent* event) {
    if (closeHandler && !closeHandler())
        event->ignore();
    else
        event->accept();
}

} // namespace zem
