/*
 * Checks that error codes go to the innermost living test sink. With two sinks nested, the outer
 * one gets 23 and 17 but not 24, and reporting without a sink is harmless.
 */
#include "app/V9ErrorReporter.h"

#include <gtest/gtest.h>

namespace zem {
namespace {

TEST(V9ErrorReporter, ATestSinkSeesTheCodesReportedWhileItLives) {
    V9ErrorReporter::reportError(11); // no sink: nothing happens
    {
        V9ErrorReporter::TestSink outer;
        V9ErrorReporter::reportError(23);
        {
            V9ErrorReporter::TestSink inner;
            V9ErrorReporter::reportError(24);
            EXPECT_EQ(inner.codes(), std::vector<int>{24});
        }
        V9ErrorReporter::reportError(17);
        EXPECT_EQ(outer.codes(), (std::vector<int>{23, 17}));
    }
    EXPECT_EQ(&V9ErrorReporter::sharedInstance(), &V9ErrorReporter::sharedInstance());
}

} // namespace
} // namespace zem
