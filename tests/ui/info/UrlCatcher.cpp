/*
 * Hands each scheme in the list to this object's openUrl slot and gives the same schemes back to
 * the desktop on destruction.
 */
#include "UrlCatcher.h"

#include <QDesktopServices>

namespace zem::test {

namespace {
const char* const kSchemes[] = {"http", "https", "file"};
} // namespace

UrlCatcher::UrlCatcher() {
    for (const char* scheme : kSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "openUrl");
}

UrlCatcher::~UrlCatcher() {
    for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

} // namespace zem::test
