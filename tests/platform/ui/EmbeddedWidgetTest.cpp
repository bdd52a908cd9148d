/*
 * Tests that a real Qt widget placed inside the view tree behaves as part of it. The text field's
 * line edit is a child of the host, so its place, font size and visibility must be carried over
 * from the view's transform and ancestors, which the tests read after settle(). The browser test
 * checks that a link click is handed to the owner and the page stays as it was.
 */
#include "harness/UiTest.h"

#include "platform/ui/TextBrowserView.h"
#include "platform/ui/TextField.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>

namespace zem::ui {
namespace {

using test::UiTest;
using Embedded = UiTest;

TEST_F(Embedded, ATextFieldFollowsItsViewHidesWithAnAncestorAndReports) {
    auto* surface = add(new View(QRectF(0, 0, 1024, 768)));
    auto* field = new TextField(QRectF(100, 100, 200, 30));
    field->setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    surface->addSubview(field);
    surface->setTransform(QTransform::fromScale(0.707, 0.707));
    surface->setCenter(QPointF(400, 300));
    settle();
    // Passing nullptr gives the rectangle in the host's coordinates, which the widget's geometry
    // uses. The field's 200 by 30 points become about 141 by 21 there.
    const QRectF expected = field->convertRectTo(field->bounds(), nullptr);
    QLineEdit* edit = field->lineEdit();
    EXPECT_EQ(edit->parentWidget(), &host());
    EXPECT_EQ(edit->geometry(), expected.toRect());
    EXPECT_NEAR(edit->font().pointSizeF() / QFont(QStringLiteral("DejaVu Sans"), 20).pointSizeF(), 0.707,
                0.02);

    field->setCenter(field->center() + QPointF(50, 0));
    settle();
    EXPECT_EQ(edit->geometry(), field->convertRectTo(field->bounds(), nullptr).toRect());

    // isVisible() is false for a child of a window that is not shown, so the host must be shown
    // before visibility can be tested.
    host().show();
    settle();
    EXPECT_TRUE(edit->isVisible());
    surface->setHidden(true);
    settle();
    EXPECT_FALSE(edit->isVisible());
    surface->setHidden(false);
    surface->setAlpha(0);
    settle();
    EXPECT_FALSE(edit->isVisible());
    surface->setAlpha(1);
    settle();
    EXPECT_TRUE(edit->isVisible());

    int returns = 0, ended = 0;
    field->onReturn = [&] { ++returns; };
    field->onEditingEnded = [&] { ++ended; };
    field->becomeFirstResponder();
    QTest::keyClicks(edit, QStringLiteral("42"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(field->text(), QStringLiteral("42"));
    QTest::keyClicks(edit, QStringLiteral("1"));
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    // A FocusOut event sent by hand needs no real focus change. Editing ends again but no Return
    // is counted, so the totals are 1 and 2.
    QApplication::sendEvent(edit, &out);
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(ended, 2) << "focus loss ends editing";

    QPointer<QLineEdit> guard(edit);
    delete field;
    EXPECT_TRUE(guard.isNull()) << "the widget never outlives its view";
}

TEST_F(Embedded, ALinkClickReachesTheOwnerAndLoadsNothing) {
    auto* page = add(new TextBrowserView(QRectF(0, 0, 400, 300)));
    host().show();
    page->setHtml(
        QStringLiteral("<p style='font-size:40px'><a href='https://example.org/x'>LINK LINK</a></p>"));
    settle();
    std::vector<QUrl> clicked;
    page->onLinkClicked = [&](const QUrl& url) { clicked.push_back(url); };
    const QString before = page->browser()->toHtml();
    QWidget* viewport = page->browser()->viewport();
    // The caret rectangle near (30, 30) gives a spot on the text line, and 10 pixels further right
    // lies inside the large letters of the link.
    const QRect link = page->browser()->cursorRect(page->browser()->cursorForPosition(QPoint(30, 30)));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, link.center() + QPoint(10, 0));
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], QUrl(QStringLiteral("https://example.org/x")));
    EXPECT_EQ(page->browser()->toHtml(), before);
    EXPECT_TRUE(page->browser()->source().isEmpty());
}

} // namespace
} // namespace zem::ui
