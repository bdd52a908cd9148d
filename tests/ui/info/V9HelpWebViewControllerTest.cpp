/*
 * Runs the help view on three small pages that the fixture writes into the resource folder. A test
 * creates a controller with a first address and title, applies extra pages or settings before
 * openHelp, and then reads the page text, the load count, the alert and the addresses caught from
 * the desktop. Together the tests settle which addresses the view shows itself, which go to the
 * desktop and which are refused with an alert.
 */
#include "InfoScreenTest.h"

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextBrowserView.h"
#include "ui/info/HelpDocument.h"
#include "ui/info/V9HelpWebViewController.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBrowser>

namespace zem {
namespace {

class HelpView : public test::InfoScreenTest {
protected:
    void SetUp() override {
        InfoScreenTest::SetUp();
        // Seen from help/, the first ".." reaches the resource folder and the second one leaves
        // it, so page one has one link to a sibling page and one to a place outside.
        writeFile("help/one.html",
                  "<h1>One</h1><p><a href=\"two.html\">next</a> <a href=\"../../x.html\">out</a></p>");
        writeFile("help/two.html", "<h1>Two</h1>");
        writeFile("help/three.html", "<h1>Three</h1>");
    }
    QString text(V9HelpWebViewController* help) {
        return help->pageView()->browser()->toPlainText().trimmed();
    }
    // Both halves are needed: something is still presented, and this help view counts as appeared.
    bool isShown(V9HelpWebViewController* help) {
        return presenter->presentedViewController() != nullptr && help->isAppeared();
    }
};

TEST_F(HelpView, OnePageHasItsTitleAndNoSegments) {
    auto* help = new V9HelpWebViewController("help/one.html", "First");
    openHelp(help);
    EXPECT_EQ(help->segmentedControl(), nullptr);
    EXPECT_EQ(help->navigationItem().title, "First");
    EXPECT_TRUE(text(help).startsWith("One"));
    EXPECT_EQ(help->loadsStarted(), 1);
    EXPECT_FALSE(help->indicatorView_()->isAnimating()) << "a finished load stops the indicator";
    EXPECT_TRUE(help->indicatorView_()->isHidden());
    // The size is asserted rather than expected because the next line indexes the list.
    ASSERT_EQ(help->navigationItem().leftItems.size(), 1u);
    EXPECT_EQ(help->navigationItem().leftItems[0].kind, ui::BarItem::Kind::Action);
    EXPECT_TRUE(takeAlert().isEmpty());
}

TEST_F(HelpView, ThreePagesMakeThreeWidenedSegmentsAndANullTitleIsEmpty) {
    auto* help = new V9HelpWebViewController("help/one.html", "First");
    help->addUrl("help/two.html", QString());
    help->addUrl("help/three.html", "Third");
    // A null address adds neither a page nor a title: four pages are offered and three segments
    // result. A null title, by contrast, keeps its page and becomes an empty string.
    help->addUrl(QString(), "ignored");
    openHelp(help);
    ui::SegmentedControl* segments = help->segmentedControl();
    ASSERT_NE(segments, nullptr);
    ASSERT_EQ(segments->segmentCount(), 3);
    EXPECT_EQ(help->titles_(), (QStringList{"First", "", "Third"}));
    EXPECT_EQ(segments->titleForSegment(1), "");
    // A second control with the same titles at its natural size serves as the reference. Each of
    // the three segments is 80 wider than there, so the whole control gains 3 * 80 = 240.
    ui::SegmentedControl natural(help->titles_());
    natural.setFrame(QRectF(QPointF(0, 0), natural.sizeThatFits(QSizeF())));
    EXPECT_EQ(segments->bounds().width(), natural.bounds().width() + 240);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(segments->segmentRect(i).width(), natural.segmentRect(i).width() + 80, 0.01);
    EXPECT_EQ(segments->selectedSegmentIndex(), 0);
    EXPECT_NE(segments->superview(), nullptr) << "the bar's title view";

    // The tap loads just the chosen page: page one brought the count to 1 and page three makes it
    // 2, so page two was not loaded on the way.
    touches().tap(segments, segments->segmentRect(2).center(), now());
    settle();
    EXPECT_EQ(help->urlIndex_(), 2u);
    EXPECT_EQ(text(help), "Three");
    EXPECT_EQ(help->loadsStarted(), 2);
}

TEST_F(HelpView, HiddenOpenButtonAndAnIndexOutsideTheListDoNothing) {
    auto* help = new V9HelpWebViewController("help/one.html", "First");
    help->setOpenButtonHidden(true);
    // The list has a single page at index 0, so index 4 selects nothing: no address is shown, no
    // load starts and no alert appears.
    help->setUrlIndex_(4);
    openHelp(help);
    EXPECT_TRUE(help->navigationItem().leftItems.empty());
    EXPECT_FALSE(help->openButtonAvailable());
    EXPECT_TRUE(help->shownUrl().isEmpty());
    EXPECT_EQ(help->loadsStarted(), 0);
    // Called directly, since the hidden button leaves no bar item to press.
    help->webViewDoneButtonPushed();
    EXPECT_TRUE(desktop.urls.empty());
    EXPECT_TRUE(takeAlert().isEmpty());
}

TEST_F(HelpView, AWebAddressGoesToTheDesktopAndIsShownAsALink) {
    auto* help = new V9HelpWebViewController("https://example.org/zem?a=1", "Web");
    openHelp(help);
    // Opening the view already hands the address over once. The Action item hands it over again,
    // which is why the list then holds two equal entries.
    ASSERT_EQ(desktop.urls.size(), 1u);
    EXPECT_EQ(desktop.urls[0], QUrl("https://example.org/zem?a=1"));
    EXPECT_EQ(text(help), "https://example.org/zem?a=1");
    help->navigationItem().leftItems[0].handler(); // the Action item
    ASSERT_EQ(desktop.urls.size(), 2u);
    EXPECT_EQ(desktop.urls[1], QUrl("https://example.org/zem?a=1"));
    EXPECT_TRUE(takeAlert().isEmpty());
}

TEST_F(HelpView, TheActionItemHandsABundledPageToTheDesktop) {
    auto* help = new V9HelpWebViewController("help/two.html", "Two");
    openHelp(help);
    help->webViewDoneButtonPushed();
    ASSERT_EQ(desktop.urls.size(), 1u);
    // The desktop gets an absolute file address resolved against the resource folder, not the
    // relative text given to the constructor.
    EXPECT_TRUE(desktop.urls[0].isLocalFile());
    EXPECT_TRUE(desktop.urls[0].toLocalFile().endsWith("/help/two.html"));
}

TEST_F(HelpView, AddressesOutsideOurPagesFailWithTheAlertAndTheViewStays) {
    // A folder beside the resource folder, reached by "..".
    QTemporaryDir beside;
    // The last part of the path is enough, because one step up from the resource folder lands in
    // the directory that holds both folders.
    const QString name = QFileInfo(beside.path()).fileName();
    {
        // The file really exists, so its refusal below comes from its place and not from its
        // absence. The scope closes it before the first address is tried.
        QFile f(beside.filePath("outside.html"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<p>outside</p>");
    }
    // The fifth address begins inside help/ and still ends outside, so looking at the leading
    // folder alone would not be enough to refuse it.
    const QStringList refused{
        "help/missing.html",
        "javascript:alert(1)",
        "file:///etc/hostname",
        "../" + name + "/outside.html",
        "help/../../" + name + "/outside.html",
        QUrl::fromLocalFile(beside.filePath("outside.html")).toString(),
        "ftp://example.org/x",
        "data:text/html,<p>x</p>",
        "images/AboutIcon@2x.png", // a link inside the folder that leads out of it
    };
    for (const QString& address : refused) {
        SCOPED_TRACE(address.toStdString());
        auto* help = new V9HelpWebViewController(address, "Page");
        openHelp(help);
        const QStringList alert = takeAlert();
        ASSERT_EQ(alert.size(), 3);
        EXPECT_EQ(alert[0], "Cannot open web page");
        EXPECT_FALSE(alert[1].isEmpty());
        EXPECT_EQ(alert[2], "OK");
        EXPECT_TRUE(isShown(help)) << "the view stays";
        EXPECT_FALSE(help->indicatorView_()->isAnimating());
        // The open button must not hand over what the view has refused.
        help->webViewDoneButtonPushed();
        EXPECT_TRUE(desktop.urls.empty());
        // The same presenter is used again by the next pass, so this view has to be gone first.
        presenter->dismiss(false);
        settle();
    }
}

TEST_F(HelpView, LinksInsideAPageFollowTheSameRule) {
    auto* help = new V9HelpWebViewController("help/one.html", "First");
    openHelp(help);
    ASSERT_TRUE(help->pageView()->onLinkClicked);
    // A link is resolved against the page being shown, so two.html means help/two.html.
    help->pageView()->onLinkClicked(QUrl("two.html"));
    EXPECT_EQ(text(help), "Two");
    help->pageView()->onLinkClicked(QUrl("../../x.html"));
    EXPECT_EQ(takeAlert().value(0), "Cannot open web page");
    EXPECT_EQ(text(help), "Two") << "a refused link leaves the page";
    help->pageView()->onLinkClicked(QUrl("http://example.org/"));
    ASSERT_EQ(desktop.urls.size(), 1u);
}

TEST_F(HelpView, APageLoadsImagesFromOurFolderOnly) {
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder.filePath("help/dot.png")));
    QTemporaryDir beside;
    ASSERT_TRUE(red.save(beside.filePath("outside.png")));
    auto* help = new V9HelpWebViewController("help/one.html", "First");
    openHelp(help);
    // The cast gives null unless the browser works on a HelpDocument, whose loadResource decides
    // about the images of a page.
    auto* document = qobject_cast<HelpDocument*>(help->pageView()->browser()->document());
    ASSERT_NE(document, nullptr);
    // The name is relative to the open page, so dot.png means help/dot.png. The outside picture
    // was saved as well, so its null result below comes from where it lies.
    EXPECT_FALSE(document->loadResource(QTextDocument::ImageResource, QUrl("dot.png")).isNull());
    const QString outside = "../../" + QFileInfo(beside.path()).fileName() + "/outside.png";
    EXPECT_TRUE(document->loadResource(QTextDocument::ImageResource, QUrl(outside)).isNull());
    EXPECT_TRUE(
        document->loadResource(QTextDocument::ImageResource, QUrl("https://example.org/x.png")).isNull());
}

TEST_F(HelpView, AClickedLinkOfThePageReachesTheView) {
    auto* help = new V9HelpWebViewController("help/one.html", "First");
    openHelp(help);
    QTextBrowser* browser = help->pageView()->browser();
    // Emitting the browser's signal by hand tests the wiring up to the view without having to know
    // where the link is drawn.
    emit browser->anchorClicked(QUrl("two.html"));
    EXPECT_EQ(text(help), "Two");
    EXPECT_TRUE(help->shownUrl().toLocalFile().endsWith("/help/two.html"));
}

} // namespace
} // namespace zem
