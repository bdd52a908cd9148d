/*
 * Reports the pairing screen as unavailable and hands out no instance.
 */
#include "app/midi/V9BTMIDICentralViewController.h"

namespace zem {

std::unique_ptr<V9BTMIDICentralViewController> V9BTMIDICentralViewController::createInstance() {
    return nullptr;
}

bool V9BTMIDICentralViewController::isAvailable() {
    return false;
}

} // namespace zem
