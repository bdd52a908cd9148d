/*
 * Fills in the hooks of the shared name dialog for saving under a new name. The string that
 * saveAsSession returns decides the way on: when it is empty, done waits for the alert's OK.
 */
#include "app/documents/V9FileSaveAsDialogViewController.h"

#include "app/V9LocalizedMessage.h"
#include "app/documents/V9EditBuffer.h"
#include "platform/ui/Alert.h"
#include "platform/ui/View.h"

namespace zem {

V9FileSaveAsDialogViewController::V9FileSaveAsDialogViewController(QObject* parent)
    : V9NameDialogViewController(V9LocalizedMessage::getText(kMessageFileSaveAs), parent) {}

QString V9FileSaveAsDialogViewController::initialText() const {
    V9EditBuffer* buffer = V9EditBuffer::sharedInstance();
    return buffer ? buffer->name() : QString();
}

void V9FileSaveAsDialogViewController::acceptName(const QString& name, std::function<void()> done) {
    V9EditBuffer* buffer = V9EditBuffer::sharedInstance();
    // A missing edit buffer also leaves this empty and is treated like a failed save.
    const QString saved =
        buffer ? buffer->saveAsSession(name, V9EditBuffer::sessionFileExtension()) : QString();
    ui::ViewHost* host = view()->host();
    // Without a host there is no window for an alert, so even a failed save closes at once;
    // otherwise done would never be called.
    if (!saved.isEmpty() || !host) {
        done();
        return;
    }
    // The session stays on its old file; the user hears of the failure before the menu closes.
    auto* alert = new ui::Alert(host, QString::fromLatin1(kAlertTitle),
                                V9LocalizedMessage::textForKey(kFileSaveFailedKey));
    alert->addAction(QStringLiteral("OK"), ui::AlertActionStyle::Default, std::move(done));
    alert->open();
}

} // namespace zem
