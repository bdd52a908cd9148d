/*
 * Fills in the two hooks of the shared name dialog; the base class asks for the first text while
 * its view loads and passes the typed name to acceptName.
 */
#include "app/documents/V9FileNewDialogViewController.h"

#include "app/V9LocalizedMessage.h"
#include "app/documents/V9EditBuffer.h"

namespace zem {

V9FileNewDialogViewController::V9FileNewDialogViewController(QObject* parent)
    : V9NameDialogViewController(V9LocalizedMessage::getText(kMessageFileNew), parent) {}

QString V9FileNewDialogViewController::initialText() const {
    return QString::fromLatin1(V9EditBuffer::kNewSessionName);
}

void V9FileNewDialogViewController::acceptName(const QString& name, std::function<void()> done) {
    // Without a shared edit buffer no session is made, but done still runs, so the dialog closes
    // either way.
    if (V9EditBuffer* buffer = V9EditBuffer::sharedInstance()) buffer->createNewSession(name);
    done();
}

} // namespace zem
