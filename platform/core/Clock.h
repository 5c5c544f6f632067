// Tick counts, the multimedia time, the double-click time and Sleep, with a clock that tests
// replace by a fake one they move on by hand.
#pragma once

#include "platform/core/WinTypes.h"

#include <cstdint>

namespace platform {

// Milliseconds since the system started, wrapping after 2^32 ms like the platform's counter.
DWORD GetTickCount();
std::uint64_t GetTickCount64();
// The multimedia timer's time in milliseconds (same time base as the tick count).
DWORD timeGetTime();

// The system double-click time in milliseconds: 500 unless changed; 0 restores 500.
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT Milliseconds);

// Waits Milliseconds; with the fake clock the clock moves on instead and nothing waits.
void Sleep(DWORD Milliseconds);

// The fake clock: while it is on, every time above is the fake time, which changes only when a
// test moves it (or Sleep / a timed wait moves it). Thread-safe.
void SetFakeClock(std::uint64_t StartMilliseconds);
void AdvanceFakeClock(std::uint64_t Milliseconds);
void UseRealClock();
bool IsFakeClock();

// Turns the fake clock on for one scope.
class ScopedFakeClock {
public:
    explicit ScopedFakeClock(std::uint64_t StartMilliseconds = 1000) { SetFakeClock(StartMilliseconds); }
    ~ScopedFakeClock() { UseRealClock(); }
    ScopedFakeClock(const ScopedFakeClock&) = delete;
    ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;
    void Advance(std::uint64_t Milliseconds) { AdvanceFakeClock(Milliseconds); }
};

namespace detail {
// Called (outside any lock of the clock) whenever the fake clock moves or is switched, so that
// waits that depend on the time look again. One observer; the message queue installs it.
void SetClockObserver(void (*Observer)());
}  // namespace detail

}  // namespace platform
