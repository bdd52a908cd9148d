// browser/program-carousel, browser/write-carousel and cards/pictures: the program
// browser's card carousel over a page area of 938 x 542 on the real engine and the
// built factory banks (a program browse at full width, a write program browse with
// its eight writable cards), and a contact sheet of the 42 card pictures.
#include "app/bridge/AppEnvironment.h"
#include "engine/host/CV9Host.h"

#include "engine/host/HostMode.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "screens/browsers/BrowserShot.h"
#include "screens/files/FileScreens.h"
#include "ui/browsers/CardBankTable.h"
#include "ui/browsers/V9BrowserPart.h"
#include "ui/browsers/V9ProgramBrowserViewController.h"

namespace zem::shot {
namespace {

const QSize kPageArea = kBrowserPageArea;

void showCarousel(ShotContext& c, int type, int tab, int card) {
    BrowseRequest r{kHostModeProgram, type, 0, tab};
    r.settle = 0;
    V9ProgramBrowserViewController* browser = showProgramBrowser(c, r);
    browser->setCardIndex(card);
    if (auto* carousel = dynamic_cast<V9BrowserPart*>(browser->cardView)) carousel->resetScrollPosition();
    c.advance(1.33);
}

ZEM_SHOT_SCREEN("browser/program-carousel",
                "a program browse at full width: the card carousel on bank 6 and its grid", kPageArea,
                [](ShotContext& c) { showCarousel(c, kBrowserProgram, 0, 6); });

ZEM_SHOT_SCREEN("browser/write-carousel", "a write program browse: the eight writable cards", kPageArea,
                [](ShotContext& c) { showCarousel(c, kBrowserWriteProgram, 3, 37); });

ZEM_SHOT_SCREEN("cards/pictures", "the 42 card pictures", QSize(1240, 800), [](ShotContext& c) {
    auto* page = new ui::View(QRectF(0, 0, 1240, 800));
    page->setBackgroundColor(QColor(34, 34, 34));
    c.content()->addSubview(page);
    for (int bank = 0; bank < CardBankTable::kCount; ++bank) {
        const ui::Image image = ui::Image::named(QString::fromUtf8(CardBankTable::pictureName(bank)));
        const int column = bank % 11, row = bank / 11;
        const QSizeF size = image.isNull() ? QSizeF(115, 175) : image.size();
        page->addSubview(new ui::ImageView(
            QRectF(QPointF(5 + column * 112, 5 + row * 197), size / 1.0 * (105.0 / 150)), image));
    }
    c.advance(0);
});

} // namespace
} // namespace zem::shot
