// The screens zem-shot can render: each file in screens/ registers one with
// ZEM_SHOT_SCREEN(name, description, design size, build). A screen's build puts its
// views into the context's content view (design size, scaled into the window like
// the main screen's tablet rule unless the screen fits itself), and may run a script
// of time steps and touches. Main thread.
#pragma once

#include "platform/ui/SyntheticTouches.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewHost.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace zem::shot {

class ShotContext {
public:
    ShotContext(ui::ViewHost& host, const QSize& designSize, bool fitsItself);

    ui::ViewHost& host() { return window; }
    // The design surface the screen builds on (the root view when the screen fits itself).
    ui::View* content() { return surface; }
    ui::SyntheticTouches& touches() { return synthetic; }
    double now() const;
    void advance(double seconds);
    // A dialog drawn centred over the screen.
    void showDialog(QWidget* dialog) { openDialog = dialog; }
    QWidget* dialog() const { return openDialog; }

private:
    ui::ViewHost& window;
    ui::View* surface;
    ui::SyntheticTouches synthetic;
    QPointer<QWidget> openDialog;
};

struct ShotScreen {
    QString name; // area/state
    QString description;
    QSize designSize; // points
    std::function<void(ShotContext&)> build;
    bool fitsItself = false;
};

// Registered screens sorted by name.
std::vector<ShotScreen> shotScreens();
const ShotScreen* findShotScreen(const QString& name);

struct ShotScreenRegistrar {
    explicit ShotScreenRegistrar(ShotScreen screen);
};

} // namespace zem::shot

#define ZEM_SHOT_CONCAT2(a, b) a##b
#define ZEM_SHOT_CONCAT(a, b) ZEM_SHOT_CONCAT2(a, b)
// ZEM_SHOT_SCREEN("area/state", "what it shows", QSize(1024, 768), [](zem::shot::ShotContext& c) { ... });
#define ZEM_SHOT_SCREEN(...)                                                                                 \
    static const ::zem::shot::ShotScreenRegistrar ZEM_SHOT_CONCAT(zemShotScreen, __LINE__)(                  \
        ::zem::shot::ShotScreen{__VA_ARGS__})
