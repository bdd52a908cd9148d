/*
 * Hands each reported code to the current TestSink, or drops it when there is none; one mutex
 * guards both the sink pointer and the codes gathered.
 */
#include "app/V9ErrorReporter.h"

#include <mutex>

namespace zem {

namespace {

std::mutex sinkLock;
V9ErrorReporter::TestSink* currentSink = nullptr; // guarded by sinkLock

} // namespace

V9ErrorReporter& V9ErrorReporter::sharedInstance() {
    static V9ErrorReporter instance;
    return instance;
}

void V9ErrorReporter::reportError(int code) {
    std::lock_guard guard(sinkLock);
    if (currentSink != nullptr) currentSink->reported.push_back(code);
}

V9ErrorReporter::TestSink::TestSink() {
    std::lock_guard guard(sinkLock);
    previous = currentSink;
    currentSink = this;
}

V9ErrorReporter::TestSink::~TestSink() {
    std::lock_guard guard(sinkLock);
    if (currentSink == this) currentSink = previous;
}

std::vector<int> V9ErrorReporter::TestSink::codes() const {
    std::lock_guard guard(sinkLock);
    // The copy is made under the lock, so codes reported later leave it untouched.
    return reported;
}

} // namespace zem
