#include "platform/core/Clock.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Clock, FakeClockDrivesEveryTimeAndSleep) {
    ScopedFakeClock clock(5000);
    EXPECT_TRUE(IsFakeClock());
    EXPECT_EQ(GetTickCount(), 5000u);
    EXPECT_EQ(timeGetTime(), 5000u);
    clock.Advance(250);
    EXPECT_EQ(GetTickCount(), 5250u);
    Sleep(300);  // moves the fake clock instead of waiting
    EXPECT_EQ(GetTickCount64(), 5550u);

    // The 32-bit counter wraps; differences taken unsigned stay right across the wrap.
    SetFakeClock((std::uint64_t(1) << 32) - 10);
    const DWORD before = GetTickCount();
    AdvanceFakeClock(25);
    EXPECT_EQ(GetTickCount(), 15u);
    EXPECT_EQ(DWORD(GetTickCount() - before), 25u);
}

TEST(Clock, RealClockAfterTheFakeOne) {
    { ScopedFakeClock clock(1); }
    EXPECT_FALSE(IsFakeClock());
    const std::uint64_t start = GetTickCount64();
    Sleep(15);
    EXPECT_GE(GetTickCount64() - start, 15u);
}

TEST(Clock, DoubleClickTime) {
    EXPECT_EQ(GetDoubleClickTime(), 500u);
    SetDoubleClickTime(300);
    EXPECT_EQ(GetDoubleClickTime(), 300u);
    SetDoubleClickTime(0);  // 0 restores the default
    EXPECT_EQ(GetDoubleClickTime(), 500u);
}
