/*
 * Hosts a QTextBrowser inside a WidgetView and reports link clicks through onLinkClicked instead
 * of navigating. Pages come either from a local file read as UTF-8 or from a string of HTML.
 */
#include "platform/ui/TextBrowserView.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>

namespace zem::ui {

TextBrowserView::TextBrowserView(const QRectF& frame) : WidgetView(frame, new QTextBrowser()) {
    QTextBrowser* b = browser();
    b->setOpenLinks(false);
    b->setOpenExternalLinks(false);
    connect(b, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (onLinkClicked) onLinkClicked(url);
    });
}

QTextBrowser* TextBrowserView::browser() const {
    return static_cast<QTextBrowser*>(widget());
}

bool TextBrowserView::loadFile(const QString& path) {
    QFile file(path);
    if (!browser() || !file.open(QIODevice::ReadOnly)) return false;
    const QFileInfo info(path);
    browser()->setSearchPaths({info.absolutePath()});
    // The trailing slash marks the last part as a directory; without it, relative links would
    // resolve against the parent folder.
    browser()->document()->setBaseUrl(QUrl::fromLocalFile(info.absolutePath() + QLatin1Char('/')));
    browser()->setHtml(QString::fromUtf8(file.readAll()));
    return true;
}

void TextBrowserView::setHtml(const QString& html) {
    if (browser()) browser()->setHtml(html);
}

} // namespace zem::ui
