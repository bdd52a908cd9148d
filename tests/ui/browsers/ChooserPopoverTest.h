// The fixture of the chooser tests: a presenting controller with a test button and a
// second button beside it; the chooser is shown in a navigation controller as a
// popover from the button, as the pages that open it do. Main thread.
#pragma once

#include "harness/UiTest.h"

#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace zem::test {

class ChooserPopoverTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        presenter = new ui::ViewController;
        host().setRootViewController(presenter);
        button = new ui::Button(QRectF(40, 40, 120, 40));
        presenter->view()->addSubview(button);
        other = new ui::Button(QRectF(860, 700, 120, 40));
        presenter->view()->addSubview(other);
    }

    // Presents `chooser` from the test button; the test keeps no ownership.
    void open(ui::ViewController* chooser) {
        shown = chooser;
        ui::PresentationOptions o;
        o.sourceView = button;
        o.onDismiss = [this] { ++dismissals; };
        presenter->present(new ui::NavigationController(chooser), o, false);
        settle();
    }
    bool isOpen() const { return presenter->presentedViewController() != nullptr; }

    // Scrolls the row into view and taps it.
    void tapRow(ui::TableView* table, const ui::IndexPath& path) {
        table->scrollRectTo(table->rectForRow(path), ui::ScrollPosition::Middle, false);
        settle();
        ui::TableCell* cell = table->cellForRowAt(path);
        ASSERT_NE(cell, nullptr);
        touches().tap(cell, cell->bounds().center(), now());
        settle();
    }
    // The text of a row, scrolled into view.
    QString rowText(ui::TableView* table, const ui::IndexPath& path);

    // Where the row's centre sits in the visible list, 0 top to 1 bottom.
    static double placeInList(ui::TableView* table, const ui::IndexPath& path) {
        const QRectF r = table->rectForRow(path);
        return (r.center().y() - table->contentOffset().y()) / table->bounds().height();
    }

    ui::ViewController* presenter = nullptr;
    ui::Button* button = nullptr;
    ui::Button* other = nullptr;
    QPointer<ui::ViewController> shown;
    int dismissals = 0;
};

} // namespace zem::test
