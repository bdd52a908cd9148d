/*
 * Opens the information screen on a prepared info.json and checks the band at the top, the table
 * below it and what a tap on a row or on the product-page button opens. Rows are reached through
 * the table view and tapped by touch, and each tap is settled before the state is read. A help
 * view opens on top of the information popover, so the tests keep two levels apart: closing the
 * upper one must leave the lower one in place.
 */
#include "InfoScreenTest.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PresentationOverlay.h"
#include "ui/info/InformationSettings.h"
#include "ui/info/OvraiAppTableViewCell.h"
#include "ui/info/V9HelpWebViewController.h"
#include "ui/info/V9InformationViewController.h"

namespace zem {
namespace {

class InformationScreen : public test::InfoScreenTest {
protected:
    void SetUp() override {
        InfoScreenTest::SetUp();
        // One section with four rows, shown as rows 0 to 3 in this order. The manual row uses
        // endetail as the address of its second page, while the iconlink row uses the same key as
        // its subtitle. The type "note" stands for a row that opens nothing.
        writeFile("info.json", R"([
            {"name": "m", "type": "section", "order": 1, "entext": "Manuals"},
            {"name": "man", "section": "m", "type": "manual", "order": 1, "entext": "User Manual",
             "enlink": "help/a.html", "endetail": "help/b.html"},
            {"name": "l", "section": "m", "type": "link", "order": 2, "entext": "Notes",
             "enbrowse": "Notes page", "enlink": "help/c.html"},
            {"name": "i", "section": "m", "type": "iconlink", "order": 3, "entext": "Sounds",
             "endetail": "The sound set", "icon": "InfoIconSoundFont", "enbrowse": "Sounds", "enlink": "help/c.html"},
            {"name": "t", "section": "m", "type": "note", "order": 4, "entext": "Plain"}
        ])");
        // The pages behind the rows and the button have to exist, or the help view would raise its
        // alert and the check for no alert would fail.
        for (const char* page : {"help/a.html", "help/b.html", "help/c.html"})
            writeFile(page, QByteArray("<p>") + page + "</p>");
        writeFile(QString::fromUtf8(info::kProductPage), "<p>about</p>");
    }
    // The file has a single section, so the row number alone names a cell.
    ui::TableCell* cell(V9InformationViewController* info, int row) {
        return info->tableView()->cellForRowAt({0, row});
    }
    // ASSERT_NE returns from this helper only; after a missing cell the calling test goes on.
    void tapRow(V9InformationViewController* info, int row) {
        ui::TableCell* c = cell(info, row);
        ASSERT_NE(c, nullptr);
        touches().tap(c, c->bounds().center(), now());
        settle();
    }
};

TEST_F(InformationScreen, LaysOutTheBandOverTheTable) {
    V9InformationViewController* info = openInformation();
    EXPECT_EQ(info->title(), "Information");
    EXPECT_EQ(info->preferredContentSize(), QSizeF(350, 550));
    const QRectF s = info->view()->bounds();
    EXPECT_EQ(s.size(), QSizeF(350, 550)) << "the screen is shown at its size under the bar";
    // The bar's height is added to the preferred size so that the content below it keeps its full
    // 550.
    EXPECT_EQ(info->navigationController()->preferredContentSize(),
              QSizeF(350, 550 + ui::NavigationController::kBarHeight));

    // The band takes the upper 150 points and the table the rest, 400 of 550. The separator at 149
    // is the band's last point row.
    EXPECT_EQ(info->infoBkgView()->frame(), QRectF(s.left(), s.top(), s.width(), 150));
    // The image is centred in the band, 45 + 60 + 45 = 150. The texts start at 15 + 60 + 15 = 90
    // and keep the same margin at the right: 350 - 90 - 15 = 245.
    EXPECT_EQ(info->appImageView()->frame(), QRectF(15, 45, 60, 60));
    EXPECT_EQ(info->appNameLabel()->frame(), QRectF(90, 18, 245, 24));
    EXPECT_EQ(info->appDescLabel()->frame(), QRectF(90, 42, 245, 24));
    EXPECT_EQ(info->appVersionLabel()->frame(), QRectF(90, 66, 245, 24));
    EXPECT_EQ(info->hpButton()->frame(), QRectF(90, 100, 245, 25));
    EXPECT_EQ(info->separator()->frame(), QRectF(s.left(), 149, s.width(), 1));
    EXPECT_EQ(info->tableView()->frame(), QRectF(s.left(), 150, s.width(), s.bottom() - 150));

    EXPECT_EQ(info->appNameLabel()->text(), "Open Source Zem");
    EXPECT_EQ(info->appNameLabel()->accessibilityLabel(), "Open Source Zem");
    EXPECT_EQ(info->appDescLabel()->text(), "Mobile Music Workstation");
    // The spoken text differs from the shown one in its capitals, so a label that merely repeats
    // the text would fail here.
    EXPECT_EQ(info->appDescLabel()->accessibilityLabel(), "mobile music workstation");
    EXPECT_EQ(info->appVersionLabel()->text(), "Version " + QString::fromUtf8(info::kShortVersion));
    EXPECT_EQ(info->hpButton()->titleForState(ui::StateNormal), "Product Page");
}

TEST_F(InformationScreen, HeadersAndRowsTakeTheirHeightsAndCells) {
    V9InformationViewController* info = openInformation();
    ui::TableView* table = info->tableView();
    ASSERT_EQ(table->numberOfSections(), 1);
    ASSERT_EQ(table->numberOfRows(0), 4);
    EXPECT_EQ(table->rectForHeader(0).height(), 42);
    auto* header = dynamic_cast<ui::Label*>(test::findByLabel(table, "Manuals"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(ui::fontDesignSize(header->font()), 18);
    EXPECT_EQ(header->font().family(), ui::font(".SystemFont", 18).family());
    EXPECT_TRUE(header->textAlignment() & Qt::AlignHCenter);

    // The type decides height and cell kind: manual and link rows are 42 high, while iconlink rows
    // and the type "note" get 78 and the other cell.
    const std::vector<std::pair<double, QString>> rows{
        {42, "AboutAppCell3"}, {42, "AboutAppCell3"}, {78, "AboutAppCell2"}, {78, "AboutAppCell2"}};
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(table->rectForRow({0, r}).height(), rows[size_t(r)].first);
        auto* c = dynamic_cast<OvraiAppTableViewCell*>(cell(info, r));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->reuseIdentifier(), rows[size_t(r)].second);
        EXPECT_TRUE(c->button()->isHidden());
        const QRectF b = c->bounds();
        // The button ends 15 before the right edge (85 - 70) and is centred in height: in a row of
        // 42 it starts at 21 - 14 = 7.
        EXPECT_EQ(c->button()->frame(), QRectF(b.right() - 85, b.top() + b.height() / 2 - 14, 70, 28));
        // A selected cell must not pass its state on to the button inside it.
        c->setSelected(true);
        EXPECT_FALSE(c->button()->isSelected());
        EXPECT_FALSE(c->button()->isHighlighted());
        c->setSelected(false);
    }
    EXPECT_EQ(cell(info, 0)->textLabel()->text(), "User Manual");
    EXPECT_EQ(cell(info, 2)->detailTextLabel()->text(), "The sound set");
    EXPECT_FALSE(cell(info, 2)->imageView()->image().isNull());
    EXPECT_EQ(cell(info, 3)->textLabel()->text(), "Plain");
}

TEST_F(InformationScreen, RowsAndTheButtonOpenTheirPagesFullScreenAndAreDeselected) {
    struct Case {
        int row; // -1: the product-page button
        QStringList urls;
        QStringList titles;
    };
    // Row 0 gets its two addresses from enlink and endetail, with titles that do not occur in
    // info.json. Row 1 shows that a single page is titled by enbrowse ("Notes page") and not by
    // the row's text ("Notes").
    const std::vector<Case> cases{
        {0, {"help/a.html", "help/b.html"}, {"Zem", "Original"}},
        {1, {"help/c.html"}, {"Notes page"}},
        {2, {"help/c.html"}, {"Sounds"}},
        {-1, {QString::fromUtf8(info::kProductPage)}, {QString::fromUtf8(info::kProductPageTitle)}},
    };
    V9InformationViewController* info = openInformation();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The comma keeps settle() inside the else branch; tapRow settles by itself.
        if (c.row >= 0)
            tapRow(info, c.row);
        else
            touches().tap(info->hpButton(), QPointF(20, 10), now()), settle();
        V9HelpWebViewController* help = info->openHelpView();
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->pageUrls_(), c.urls);
        EXPECT_EQ(help->titles_(), c.titles);
        EXPECT_EQ(info->presentedViewController()->presentationOptions().style,
                  ui::PresentationStyle::FullScreen);
        EXPECT_FALSE(info->tableView()->hasSelection());
        EXPECT_TRUE(host().openAlert() == nullptr) << "the page loaded";
        // Done (right) only closes the help view; the popover stays.
        ASSERT_EQ(help->navigationItem().rightItems.size(), 1u);
        EXPECT_EQ(help->navigationItem().rightItems[0].kind, ui::BarItem::Kind::Done);
        help->navigationItem().rightItems[0].handler();
        settle();
        // The help view is gone from the information screen while the popover is still presented,
        // and the next pass needs exactly that state.
        EXPECT_EQ(info->openHelpView(), nullptr);
        EXPECT_NE(presenter->presentedViewController(), nullptr);
    }
    tapRow(info, 3); // a plain row does nothing
    EXPECT_EQ(info->openHelpView(), nullptr);
    EXPECT_FALSE(info->tableView()->hasSelection());
    // The pages opened above are bundled files shown in the view, so none may have reached the
    // desktop.
    EXPECT_TRUE(desktop.urls.empty());
}

TEST_F(InformationScreen, AMissingFileShowsTheBandOverAnEmptyList) {
    // SetUp has already written the file, so it must be removed before the screen opens.
    QFile::remove(folder.filePath("info.json"));
    V9InformationViewController* info = openInformation();
    EXPECT_EQ(info->tableView()->numberOfSections(), 0);
    EXPECT_EQ(info->appImageView()->frame(), QRectF(15, 45, 60, 60));
}

} // namespace
} // namespace zem
