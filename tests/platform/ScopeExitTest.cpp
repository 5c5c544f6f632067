/*
 * Drives scope guards through a normal exit and through an exception, checking which callbacks
 * run, which error reaches the handler and that a released guard stays quiet.
 */
#include "platform/core/ScopeExit.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

TEST(ScopeExitTest, ExitRunsOnBothRoadsAndFailureOnlyWhenAnExceptionLeaves) {
    for (bool Fail : {false, true}) {
        int Exits = 0, Failures = 0;
        try {
            auto A = platform::ScopeExit([&] { ++Exits; });
            auto B = platform::ScopeFailure([&] { ++Failures; });
            // Both guards are alive here, so unwinding destroys B and then A before the handler is
            // entered, and the counters are final when they are read.
            if (Fail) throw std::runtime_error("step failed");
        } catch (const std::runtime_error&) {}
        EXPECT_EQ(Exits, 1) << Fail;
        EXPECT_EQ(Failures, Fail ? 1 : 0) << Fail;
    }
}

TEST(ScopeExitTest, TheFirstFailureReachesTheCallerAndAReleasedCleanupNeverRuns) {
    std::string Caught;
    try {
        // This runs during unwinding, where an exception escaping a destructor would end in
        // std::terminate.
        auto Cleanup = platform::ScopeExit([] { throw std::runtime_error("cleanup failed"); });
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error& E) {
        Caught = E.what();
    }
    EXPECT_EQ(Caught, "step failed");
    // Without an exception on its way the cleanup's own failure leaves the scope.
    EXPECT_THROW({ auto Cleanup = platform::ScopeExit([] { throw std::runtime_error("cleanup failed"); }); },
                 std::runtime_error);
    int Runs = 0;
    {
        auto Cleanup = platform::ScopeExit([&] { ++Runs; });
        Cleanup.Release();
    }
    EXPECT_EQ(Runs, 0);
}

}  // namespace
