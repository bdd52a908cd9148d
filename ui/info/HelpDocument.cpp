/*
 * Resolves each resource name against the page's base URL and loads it only when HelpAddress calls
 * it local, otherwise returning an empty variant.
 */
#include "ui/info/HelpDocument.h"

#include "ui/info/HelpAddress.h"

namespace zem {

QVariant HelpDocument::loadResource(int type, const QUrl& name) {
    const QUrl resolved = baseUrl().isValid() ? baseUrl().resolved(name) : name;
    const HelpAddress a = HelpAddress::resolve(resolved.toString());
    if (a.kind != HelpAddress::Kind::Local) return QVariant(); // nothing from elsewhere
    return QTextDocument::loadResource(type, a.url);
}

} // namespace zem
