// The usage-analytics client: configured at launch and switched on or off by the
// setting; it collects and sends nothing anywhere. Main thread.
#pragma once

namespace zem {

class V9Analytics {
public:
    void configure() { configured = true; }
    void setCollectionEnabled(bool enabled) { collecting = enabled; }
    bool isConfigured() const { return configured; }
    bool collectionEnabled() const { return collecting; }

private:
    bool configured = false;
    bool collecting = false;
};

} // namespace zem
