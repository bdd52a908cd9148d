// The sink of the frame's numeric error codes (11, 12 and 16-22 from installing the
// shared resources, 17 from removing them, 23 and 24 from the card-library copies in
// the shared container). It records nothing; tests watch the codes through a
// TestSink. Any thread.
#pragma once

#include <vector>

namespace zem {

class V9ErrorReporter {
public:
    static V9ErrorReporter& sharedInstance();
    static void reportError(int code);

    // While one exists, every reported code is kept in it (the latest sink wins).
    class TestSink {
    public:
        TestSink();
        ~TestSink();
        TestSink(const TestSink&) = delete;
        TestSink& operator=(const TestSink&) = delete;

        std::vector<int> codes() const;

    private:
        friend class V9ErrorReporter;
        TestSink* previous = nullptr;
        std::vector<int> reported;
    };

private:
    V9ErrorReporter() = default;
};

} // namespace zem
