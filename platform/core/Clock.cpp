/*
 * Keeps one clock for the process, held in atomics, that is either the steady clock or a counter
 * moved by hand. GetTickCount64 picks the source on each call, and the 32-bit times are its value
 * cut down. Switching or moving the clock stores the new state first and then calls the observer,
 * so that the observer finds the new time.
 */
#include "platform/core/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {

std::atomic<bool> FakeOn{false};
std::atomic<std::uint64_t> FakeNow{0};
std::atomic<UINT> DoubleClickTime{500};
std::atomic<void (*)()> Observer{nullptr};

void Notify() {
    if (auto* F = Observer.load()) F();
}

std::uint64_t RealNow() {
    // CLOCK_MONOTONIC on Linux counts from system start, as the platform's tick count does.
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

std::uint64_t GetTickCount64() { return FakeOn.load() ? FakeNow.load() : RealNow(); }
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }
DWORD timeGetTime() { return static_cast<DWORD>(GetTickCount64()); }

UINT GetDoubleClickTime() { return DoubleClickTime.load(); }
BOOL SetDoubleClickTime(UINT Milliseconds) {
    DoubleClickTime.store(Milliseconds == 0 ? 500 : Milliseconds);
    return 1;
}

void Sleep(DWORD Milliseconds) {
    if (FakeOn.load()) {
        AdvanceFakeClock(Milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

void SetFakeClock(std::uint64_t StartMilliseconds) {
    // The time is stored before the switch, so a reader that finds the fake clock on gets no stale
    // count.
    FakeNow.store(StartMilliseconds);
    FakeOn.store(true);
    Notify();
}

void AdvanceFakeClock(std::uint64_t Milliseconds) {
    FakeNow.fetch_add(Milliseconds);
    Notify();
}

void UseRealClock() {
    FakeOn.store(false);
    Notify();
}

bool IsFakeClock() { return FakeOn.load(); }

namespace detail {
void SetClockObserver(void (*f)()) { Observer.store(f); }
}  // namespace detail

}  // namespace platform
