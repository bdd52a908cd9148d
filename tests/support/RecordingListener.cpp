/*
 * Filters the recorded texts by operation name, skipping any tag before the first colon and
 * returning copies in recorded order.
 */
#include "support/RecordingListener.h"

namespace zem::test {

std::vector<std::string> RecordingListener::eventsNamed(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& e : *sink) {
        const auto start = e.find(':') == std::string::npos ? 0 : e.find(':') + 1;
        // The name must be followed by the end or a space, so multisoundNameChanged does not match
        // multisoundNameChanged2.
        if (e.compare(start, name.size(), name) == 0 &&
            (e.size() == start + name.size() || e[start + name.size()] == ' '))
            out.push_back(e);
    }
    return out;
}

} // namespace zem::test
