/*
 * Exercises a Win32-style message system: posting and sending, filtered peeks, timers, painting,
 * waiting, capture, focus and input state. Most tests create windows through the fixture, whose
 * procedure writes each call to Log and passes it to DefWindowProc, then compare the log or the
 * messages taken with an expected order. Windows, queues, timers and key state outlast a single
 * call, so the fixture resets them around each test. Timer tests run on a fake clock that moves
 * only when advanced or waited on; the tests with a second thread use real time.
 */
#include "platform/core/Messages.h"

#include "platform/core/Clock.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <time.h>
#include <utility>
#include <vector>

using namespace platform;

namespace {

struct TLogged {
    HWND Window;
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
};

class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetMessageSystem(); }
    // Windows are not destroyed by the end of a test body, while some of their procedures capture
    // its locals by reference. The reset keeps later tests from reaching them.
    void TearDown() override {
        ResetMessageSystem();
        UseRealClock();
    }
    // A window that logs every message and answers DefWindowProc.
    HWND Logging(HWND Parent = nullptr, RECT Bounds = {}) {
        // All windows made here share one Log through the captured fixture. Creating a window
        // sends messages too, so tests that compare the log clear it after the windows exist.
        return CreateWindow(
            [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                Log.push_back({h, m, w, l});
                return DefWindowProc(h, m, w, l);
            },
            Parent, Bounds);
    }
    // A null handle gives the codes of all windows, in the order they arrived.
    std::vector<UINT> Codes(HWND Window = nullptr) const {
        std::vector<UINT> v;
        for (const auto& e : Log)
            if (!Window || e.Window == Window) v.push_back(e.Message);
        return v;
    }
    std::vector<TLogged> Log;
};

// Counts the calling thread only, so the work of a helper thread does not disturb the measurement.
// A reading of 2 s and 500000000 ns gives 2500.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

}  // namespace

TEST_F(MessagesTest, PeekFiltersByWindowRangeAndRemoval) {
    // These three handles serve only as labels in the table. Each case resets the system, which
    // makes them stale, and maps them to fresh windows.
    const HWND a = Logging();
    const HWND child = Logging(a);
    const HWND b = Logging();
    struct Case {
        const char* Name;
        HWND Filter;
        UINT Min, Max;
        std::vector<std::pair<HWND, UINT>> Taken;  // in order
    };
    // Min and Max both 0 mean no limit on the code. A window filter takes in its children, so the
    // filter a also yields the click posted to child. The handle -1 selects only messages posted
    // without a window.
    const Case cases[] = {
        {"all",
         nullptr,
         0,
         0,
         {{a, WM_USER}, {b, WM_KEYDOWN}, {child, WM_LBUTTONDOWN}, {nullptr, WM_USER + 1}, {a, WM_KEYUP}}},
        {"keys", nullptr, WM_KEYFIRST, WM_KEYLAST, {{b, WM_KEYDOWN}, {a, WM_KEYUP}}},
        {"mouse", nullptr, WM_MOUSEFIRST, WM_MOUSELAST, {{child, WM_LBUTTONDOWN}}},
        {"window and its child", a, 0, 0, {{a, WM_USER}, {child, WM_LBUTTONDOWN}, {a, WM_KEYUP}}},
        {"child only", child, 0, 0, {{child, WM_LBUTTONDOWN}}},
        {"window and range", a, WM_KEYFIRST, WM_KEYLAST, {{a, WM_KEYUP}}},
        {"one code", nullptr, WM_USER, WM_USER, {{a, WM_USER}}},
        {"thread messages", reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)), 0, 0, {{nullptr, WM_USER + 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Also drops the messages that the previous filter left in the queue.
        ResetMessageSystem();
        Log.clear();
        // The handles were reset with everything else: make the same tree again.
        const HWND na = Logging();
        const HWND nchild = Logging(na);
        const HWND nb = Logging();
        // Null and -1 are not part of the tree and pass through unchanged.
        auto map = [&](HWND h) { return h == a ? na : h == child ? nchild : h == b ? nb : h; };
        // The order mixes windows and kinds, so a filtered peek has to reach past messages that do
        // not match: the key range takes the second and the fifth and skips those between.
        PostMessage(na, WM_USER, 1, 2);
        PostMessage(nb, WM_KEYDOWN, VK_SPACE, 0);
        PostMessage(nchild, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        PostMessage(nullptr, WM_USER + 1, 0, 0);
        PostMessage(na, WM_KEYUP, VK_SPACE, 0);
        const HWND filter = map(c.Filter);

        MSG m;
        // Looking without removing shows the first match again and again.
        if (!c.Taken.empty()) {
            ASSERT_TRUE(PeekMessage(&m, filter, c.Min, c.Max, PM_NOREMOVE));
            ASSERT_TRUE(PeekMessage(&m, filter, c.Min, c.Max, PM_NOREMOVE));
            EXPECT_EQ(m.hwnd, map(c.Taken[0].first));
            EXPECT_EQ(m.message, c.Taken[0].second);
        }
        std::vector<std::pair<HWND, UINT>> taken;
        while (PeekMessage(&m, filter, c.Min, c.Max, PM_REMOVE)) taken.push_back({m.hwnd, m.message});
        std::vector<std::pair<HWND, UINT>> expected;
        for (auto [h, code] : c.Taken) expected.push_back({map(h), code});
        EXPECT_EQ(taken, expected);
    }
}

TEST_F(MessagesTest, SendRunsAtOncePostWaitsForTheQueue) {
    const HWND w = Logging();
    Log.clear();
    PostMessage(w, WM_USER + 1, 0, 0);
    // The result is what the procedure returned, here the 0 of DefWindowProc. The message posted
    // earlier is still waiting, so the log shows the sent one alone.
    EXPECT_EQ(SendMessage(w, WM_USER + 2, 5, 6), 0);
    EXPECT_EQ(Codes(), (std::vector<UINT>{WM_USER + 2}));
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    // Taking a message does not run the procedure; the log grows only with this call.
    DispatchMessage(&m);
    EXPECT_EQ(Codes(), (std::vector<UINT>{WM_USER + 2, WM_USER + 1}));
    EXPECT_EQ(Log.back().Window, w);
}

TEST_F(MessagesTest, QuitComesAfterPostedMessagesAndOnlyUnfiltered) {
    const HWND w = Logging();
    // The quit is kept as a request beside the queue, not as an entry in it. The message posted
    // after it is therefore still delivered first.
    PostQuitMessage(3);
    PostMessage(w, WM_USER, 0, 0);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, w, WM_QUIT, WM_QUIT, PM_NOREMOVE));  // a window filter never sees it
    EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_USER);
    // GetMessage answers 1 for a message, 0 for WM_QUIT and -1 for an error, so 0 is what ends a
    // message loop.
    EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    // Taking the quit clears the request; a later loop on this thread would not end because of it.
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(MessagesTest, StaleHandlesAreRefused) {
    const HWND w = Logging();
    ASSERT_TRUE(IsWindow(w));
    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_FALSE(IsWindow(w));
    const HWND reuse = Logging();  // may take the same slot, never the same handle
    // A handle has to differ even when its slot is used again, or an old copy would silently
    // address the new window.
    EXPECT_NE(reuse, w);
    Log.clear();
    EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 0);
    EXPECT_TRUE(Log.empty());
    EXPECT_FALSE(DestroyWindow(w));
    EXPECT_EQ(SetTimer(w, 1, 100), 0u);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, w, 0, 0, PM_REMOVE));
    // A dead window gives -1 at once instead of a wait that could not end. A loop that tests only
    // for a non-zero result would take this for a message.
    EXPECT_EQ(GetMessage(&m, w, 0, 0), -1);
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x12345678))));
}

TEST_F(MessagesTest, DestroyWindowOrderAndCleanUp) {
    const HWND parent = Logging();
    const HWND child = Logging(parent);
    const HWND grandchild = Logging(child);
    // The message, the timer and the capture each hang on a window below the parent, so destroying
    // the parent has to clear them through the whole tree.
    PostMessage(child, WM_USER, 0, 0);
    SetTimer(grandchild, 1, 10);
    SetCapture(child);
    Log.clear();
    // WM_CLOSE reaches DefWindowProc, which destroys the window.
    SendMessage(parent, WM_CLOSE, 0, 0);
    std::vector<std::pair<HWND, UINT>> order;
    for (const auto& e : Log) order.push_back({e.Window, e.Message});
    // WM_DESTROY goes from the parent down, while its children still exist; WM_NCDESTROY comes
    // back up, so the parent gets the last message. The child held the capture, yet no
    // WM_CAPTURECHANGED is part of the sequence.
    const std::vector<std::pair<HWND, UINT>> expected = {
        {parent, WM_CLOSE},         {parent, WM_DESTROY},  {child, WM_DESTROY},   {grandchild, WM_DESTROY},
        {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    for (HWND h : {parent, child, grandchild}) EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(GetCapture(), nullptr);
    ScopedFakeClock clock;
    clock.Advance(1000);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));  // no message and no timer left
}

TEST_F(MessagesTest, CreateFailsWhenWmCreateAnswersMinusOne) {
    int destroyed = 0;
    const HWND w = CreateWindow([&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        // Answering -1 refuses the creation. The caller gets a null handle, but WM_DESTROY is
        // still sent once, so a procedure must be able to handle it after a failed WM_CREATE.
        if (m == WM_CREATE) return -1;
        if (m == WM_DESTROY) ++destroyed;
        return DefWindowProc(h, m, wp, lp);
    });
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(CreateWindow({}, reinterpret_cast<HWND>(static_cast<std::uintptr_t>(99))), nullptr);  // bad parent
}

TEST_F(MessagesTest, TimersFallDueOnTheFakeClock) {
    // The clock starts at 10000, so a timer of 100 ms falls due at 10100: nothing at 10099, one
    // message a millisecond later.
    ScopedFakeClock clock(10000);
    const HWND w = Logging();
    EXPECT_EQ(SetTimer(w, 7, 100), 7u);
    MSG m;
    clock.Advance(99);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    clock.Advance(1);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));  // looking leaves it due
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, w);
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));  // taken: the period starts again

    clock.Advance(350);  // due three times over: still one message
    // Elapsed periods do not pile up. 350 ms cover three periods of 100, yet one WM_TIMER is given
    // and the next period counts from when it is taken.
    EXPECT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));

    // Posted messages come first, then paint, then the timer.
    clock.Advance(100);
    InvalidateRect(w, nullptr, 1);
    PostMessage(w, WM_USER, 0, 0);
    std::vector<UINT> order;
    // The loop ends only because each source runs dry: the posted message is removed, the paint is
    // validated during dispatch and the timer starts a new period.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(m.message);
        DispatchMessage(&m);  // DefWindowProc validates the paint
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));

    EXPECT_TRUE(KillTimer(w, 7));
    // The timer is already gone, so the second call reports failure.
    EXPECT_FALSE(KillTimer(w, 7));
    clock.Advance(1000);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));

    // A period below the minimum is raised to it; SetTimer again restarts the period.
    SetTimer(w, 1, 0);
    clock.Advance(9);
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    // Without a restart, 18 ms would have passed by the next check and the timer would be due.
    // With it only 9 count, and one more reaches the minimum of 10.
    SetTimer(w, 1, 0);
    clock.Advance(9);
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    clock.Advance(1);
    EXPECT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
}

TEST_F(MessagesTest, TimerCallbacksRunFromDispatch) {
    ScopedFakeClock clock;
    std::vector<WPARAM> calls;
    const HWND w = Logging();
    Log.clear();
    // Without a window the id passed in is not used; the system picks one and returns it. Two
    // calls that both pass 0 therefore get different timers, and the returned id is what the
    // callback receives.
    const WPARAM threadTimer = SetTimer(nullptr, 0, 50, [&](HWND h, UINT m, WPARAM id, DWORD) {
        EXPECT_EQ(h, nullptr);
        EXPECT_EQ(m, WM_TIMER);
        calls.push_back(id);
    });
    EXPECT_NE(threadTimer, 0u);
    const WPARAM other = SetTimer(nullptr, 0, 50, [&](HWND, UINT, WPARAM id, DWORD) { calls.push_back(id); });
    EXPECT_NE(other, threadTimer);
    SetTimer(w, 3, 50, [&](HWND h, UINT, WPARAM id, DWORD) {
        EXPECT_EQ(h, w);
        // Adding 100 marks the window's timer, so 103 in the result cannot be taken for one of the
        // ids picked by the system.
        calls.push_back(100 + id);
    });
    clock.Advance(50);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    // All three fall due at the same tick and are served in the order they were set.
    EXPECT_EQ(calls, (std::vector<WPARAM>{threadTimer, other, 103}));
    EXPECT_TRUE(Log.empty());  // the callbacks, not the window procedure
}

TEST_F(MessagesTest, PaintStaysUntilValidated) {
    const HWND w = Logging(nullptr, {0, 0, 100, 50});
    MSG m;
    // A new window has nothing to paint until part of it is invalidated.
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    InvalidateRect(w, nullptr, 1);
    RECT r;
    EXPECT_TRUE(GetUpdateRect(w, &r, 0));
    // A null rectangle invalidates the whole client area, which gives the full 100 by 50.
    EXPECT_EQ(r, (RECT{0, 0, 100, 50}));
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    EXPECT_TRUE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));  // removing does not validate
    const RECT part{10, 10, 20, 20};
    ValidateRect(w, &part);  // a part of the region leaves it pending
    EXPECT_TRUE(GetUpdateRect(w, nullptr, 0));
    Log.clear();
    UpdateWindow(w);  // sends WM_PAINT at once; DefWindowProc validates
    EXPECT_EQ(Codes(), (std::vector<UINT>{WM_PAINT}));
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    UpdateWindow(w);  // nothing to paint: nothing sent
    // Still the one entry from the first UpdateWindow.
    EXPECT_EQ(Log.size(), 1u);
}

TEST_F(MessagesTest, ProcessPendingMessagesDispatchesWhatIsQueuedNow) {
    ScopedFakeClock clock;
    std::vector<UINT> seen;
    // The procedure never calls DefWindowProc, so its paint stays pending after each delivery. A
    // loop that ran until nothing was left would not end.
    const HWND w = CreateWindow([&](HWND h, UINT m, WPARAM, LPARAM) -> LRESULT {
        seen.push_back(m);
        if (m == WM_USER) PostMessage(h, WM_USER + 1, 0, 0);  // arrives during the call
        return 0;  // never validates its paint
    });
    seen.clear();
    SetTimer(w, 1, 10);
    clock.Advance(10);
    InvalidateRect(w, nullptr, 0);
    PostMessage(w, WM_USER, 0, 0);
    PostQuitMessage(0);
    ProcessPendingMessages();
    // Only what was queued at the start is dispatched. WM_USER + 1, posted from inside the
    // procedure, has to wait, and the quit comes before the paint and the timer, so neither is
    // reached.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER}));  // stops at the quit request, which stays
    MSG m;
    // The message that arrived during the call is still there, followed by the quit request.
    EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_USER + 1);
    EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 0);

    seen.clear();
    PostMessage(w, WM_USER + 5, 0, 0);
    ProcessPendingMessages();  // the unvalidated paint is served once, not forever
    // With no quit in the way, the call goes on from posted messages to one paint and one timer.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 5, WM_PAINT, WM_TIMER}));
}

TEST_F(MessagesTest, WaitMessageBlocksUntilAnotherThreadPosts) {
    const HWND w = Logging();
    const double cpuBefore = ThreadCpuMs();
    const auto wallBefore = std::chrono::steady_clock::now();
    // The handle is captured by value; the thread needs nothing else from this stack frame.
    std::thread poster([w] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        PostMessage(w, WM_USER + 9, 0, 0);
    });
    EXPECT_TRUE(WaitMessage());
    const double cpu = ThreadCpuMs() - cpuBefore;
    const auto wall = std::chrono::steady_clock::now() - wallBefore;
    // Joined ahead of the ASSERT below, which returns from the test when it fails. Destroying a
    // thread that is still joinable would end the whole program.
    poster.join();
    // The two limits work together: the wall time shows that the call really waited for the post,
    // and the processor time shows that it slept. A loop that kept polling would use close to 200
    // ms.
    EXPECT_GE(wall, std::chrono::milliseconds(150));
    EXPECT_LT(cpu, 100.0) << "the wait used the processor";
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 9);
}

TEST_F(MessagesTest, WakeAndThreadMessagesEndAWait) {
    // Taken here because the same call inside the lambda would give the id of the helper thread.
    const DWORD self = GetCurrentThreadId();
    std::thread waker([self] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Ends the wait without queuing anything, so a true result from WaitMessage does not
        // promise a message; the caller has to look again.
        WakeQueue(self);
    });
    EXPECT_TRUE(WaitMessage());
    waker.join();
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));  // woken without a message

    std::thread poster([self] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        PostThreadMessage(self, WM_APP, 4, 5);
    });
    EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    poster.join();
    // A message posted to a thread belongs to no window, so its handle is null and a window filter
    // would not return it.
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(m.message, WM_APP);
    // No thread has this id, so the post is refused and the reason is left in GetLastError.
    EXPECT_FALSE(PostThreadMessage(987654, WM_APP, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST_F(MessagesTest, SendFromAnotherThreadRunsOnTheWindowsThread) {
    const DWORD self = GetCurrentThreadId();
    DWORD ranOn = 0;
    const HWND w = CreateWindow([&](HWND, UINT m, WPARAM wp, LPARAM) -> LRESULT {
        if (m == WM_USER) {
            ranOn = GetCurrentThreadId();
            return LRESULT(wp * 2);
        }
        return 0;
    });
    // Atomic because the sender writes it while this thread polls it. 0 stands for "no answer
    // yet", which works because the procedure returns 42. The variable ranOn needs no such care:
    // it is written and read on this thread.
    std::atomic<LRESULT> answer{0};
    // SendMessage blocks the sender until the window's own thread runs the procedure. That thread
    // must therefore keep waiting or peeking; joining here first would leave both stuck.
    std::thread sender([&] { answer = SendMessage(w, WM_USER, 21, 0); });
    while (answer == 0) WaitMessageTimeout(1000);  // the wait serves the sent call
    sender.join();
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(ranOn, self);
}

TEST_F(MessagesTest, TimedWaitOnTheFakeClock) {
    ScopedFakeClock clock(0);
    // On the fake clock a timed wait does not sleep. With nothing due it moves the clock from 0 to
    // 500 and reports false.
    EXPECT_FALSE(WaitMessageTimeout(500));  // nothing: the clock moves on to the end of the wait
    EXPECT_EQ(GetTickCount(), 500u);
    const HWND w = Logging();
    SetTimer(w, 1, 100);
    // The timer set at 500 with a period of 100 bounds even an endless wait, which moves the clock
    // to 600 and returns true.
    EXPECT_TRUE(WaitMessageTimeout(INFINITE));  // ends when the timer falls due
    EXPECT_EQ(GetTickCount(), 600u);
    MSG m;
    EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_TIMER);
}

TEST_F(MessagesTest, CaptureChangesAreAnnounced) {
    const HWND a = Logging();
    const HWND b = Logging();
    Log.clear();
    // The result is the previous holder, null when there was none.
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_EQ(GetCapture(), a);
    EXPECT_EQ(SetCapture(a), a);  // the holder again: nothing announced
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(SetCapture(b), a);
    ASSERT_EQ(Log.size(), 1u);
    // The window that loses the capture is told, and LParam names the one that gains it. The new
    // holder gets no message.
    EXPECT_EQ(Log[0].Window, a);
    EXPECT_EQ(Log[0].Message, WM_CAPTURECHANGED);
    EXPECT_EQ(Log[0].LParam, reinterpret_cast<LPARAM>(b));
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_EQ(Log.size(), 2u);
    EXPECT_EQ(Log[1].Window, b);
    // Nobody takes over on a release, so LParam is 0.
    EXPECT_EQ(Log[1].LParam, 0);
}

TEST_F(MessagesTest, KeyStateFollowsTheMessagesTaken) {
    const HWND w = Logging();
    // Two states are kept for each key. GetAsyncKeyState follows input as it is posted,
    // GetKeyState only as its messages are removed from the queue, so code that handles a message
    // sees the keys as they were at that point.
    PostKeyInput(w, WM_KEYDOWN, VK_CONTROL);
    // The high bit of a SHORT means "down", which makes the value negative.
    EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);  // as it arrives
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);  // not taken yet
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);  // looking is not taking
    PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    EXPECT_EQ(m.wParam, WPARAM(VK_CONTROL));
    // Bit 31 is 0 for a press and 1 for a release.
    EXPECT_EQ(m.lParam & (LPARAM(1) << 31), 0);
    PostKeyInput(w, WM_KEYUP, VK_CONTROL);
    PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
    // Only the high bit is tested, because the toggle bit in the low position stays set after a
    // single press.
    EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);

    // The toggle bit flips with each press (Caps Lock); side keys move the plain key.
    struct Step {
        UINT Message;
        int Key;
    } steps[] = {{WM_KEYDOWN, VK_CAPITAL}, {WM_KEYUP, VK_CAPITAL}, {WM_KEYDOWN, VK_LSHIFT}, {WM_SYSKEYDOWN, VK_MENU}};
    for (const Step& s : steps) PostKeyInput(w, s.Message, s.Key);
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {}
    // Released but toggled on: the high bit is clear and the low bit set, which makes exactly 1.
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetKeyState(VK_MENU), 0);

    // Buttons follow the mouse messages; tests may also set a key directly.
    PostMessage(w, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    EXPECT_LT(GetAsyncKeyState(VK_RBUTTON), 0);
    PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
    EXPECT_LT(GetKeyState(VK_RBUTTON), 0);
    // Changes the state at once, with no message to take first.
    SetKeyDown(VK_ESCAPE, true);
    EXPECT_LT(GetKeyState(VK_ESCAPE), 0);
    // The low bit reports a press since the last call and is cleared by asking, so 0x8001 becomes
    // 0x8000 on the second call.
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), SHORT(0x8001));  // pressed since the last question
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), SHORT(0x8000));
    // A code outside the key table answers 0.
    EXPECT_EQ(GetKeyState(1000), 0);
}

TEST_F(MessagesTest, MouseInputGoesToTheCaptureInClientCoordinates) {
    const HWND top = Logging(nullptr, {100, 200, 500, 600});
    // The bounds of a child are relative to its parent, so this view starts at 110, 220 on the
    // screen.
    const HWND view = Logging(top, {10, 20, 110, 120});
    const HWND other = Logging(nullptr, {0, 0, 50, 50});
    POINT p{5, 6};
    ClientToScreen(view, &p);
    // Offsets add up through the parents: 5 + 10 + 100 = 115 and 6 + 20 + 200 = 226.
    EXPECT_EQ(p, (POINT{115, 226}));
    ScreenToClient(view, &p);
    EXPECT_EQ(p, (POINT{5, 6}));
    RECT r;
    GetWindowRect(view, &r);
    EXPECT_EQ(r, (RECT{110, 220, 210, 320}));
    GetClientRect(view, &r);
    EXPECT_EQ(r, (RECT{0, 0, 100, 100}));

    SetKeyDown(VK_SHIFT, true);
    SetCapture(view);
    // Sent to other, but the view holds the capture and receives it. The screen point becomes 130
    // - 110 = 20 and 250 - 220 = 30, while the pt field keeps the screen position.
    PostMouseInput(other, WM_LBUTTONDOWN, {130, 250});
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, view);
    EXPECT_EQ(GET_X_LPARAM(m.lParam), 20);
    EXPECT_EQ(GET_Y_LPARAM(m.lParam), 30);
    // The button comes from this message and Shift from the key state set above.
    EXPECT_EQ(m.wParam, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(m.pt, (POINT{130, 250}));
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor, (POINT{130, 250}));
    ReleaseCapture();
    PostMouseInput(other, WM_LBUTTONUP, {-3, 4});  // left of the window: negative client X
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, other);
    // The macro reads the coordinate as a signed 16-bit number; taken as unsigned, -3 would become
    // 65533.
    EXPECT_EQ(GET_X_LPARAM(m.lParam), -3);
    // The button being released is no longer among the flags.
    EXPECT_EQ(m.wParam, MK_SHIFT);
    PostMouseInput(other, WM_MOUSEWHEEL, {7, 8}, -120);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    // The wheel movement sits in the high word of WParam and is signed; 120 is one notch.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(m.wParam), -120);
    SetCursorPos(1, 2);
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor, (POINT{1, 2}));
}

TEST_F(MessagesTest, TranslateMessageMakesCharacters) {
    const HWND w = Logging();
    // Shift and Caps Lock cancel each other for letters, so both together give 'a'. Ctrl with a
    // letter gives its place in the alphabet, 3 for C. Function and arrow keys make no character.
    struct Case {
        int Key;
        bool Shift, Caps, Ctrl;
        int Char;  // -1: none
    } cases[] = {
        {'A', false, false, false, 'a'},
        {'A', true, false, false, 'A'},
        {'A', false, true, false, 'A'},
        {'A', true, true, false, 'a'},
        {'C', false, false, true, 3},
        {'1', true, false, false, '!'},
        {VK_RETURN, false, false, false, '\r'},
        {VK_ESCAPE, false, false, false, 27},
        {VK_OEM_MINUS, true, false, false, '_'},
        {VK_NUMPAD0 + 7, false, false, false, '7'},
        {VK_F1, false, false, false, -1},
        {VK_LEFT, false, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        // Clears the Caps Lock toggle and the held keys of the previous case, so the window has to
        // be made again.
        ResetMessageSystem();
        const HWND win = Logging();
        SetKeyDown(VK_SHIFT, c.Shift);
        SetKeyDown(VK_CONTROL, c.Ctrl);
        if (c.Caps) {
            // A press and a release turn the toggle on; the press alone would also leave the key
            // held down.
            SetKeyDown(VK_CAPITAL, true);
            SetKeyDown(VK_CAPITAL, false);
        }
        PostKeyInput(win, WM_KEYDOWN, c.Key);
        // Queued behind the key as a marker: WM_CHAR has to come out before it, and where no
        // character is made the marker is next.
        PostMessage(win, WM_USER, 0, 0);
        MSG m;
        ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
        // True for F1 and the arrow key as well. The result says that a key message was given, not
        // that a character was made.
        EXPECT_TRUE(TranslateMessage(&m));
        ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
        if (c.Char < 0) {
            EXPECT_EQ(m.message, WM_USER);
        } else {
            EXPECT_EQ(m.message, WM_CHAR);  // before what was posted after the key
            EXPECT_EQ(m.wParam, WPARAM(c.Char));
        }
    }
    (void)w;
    MSG notKey{};
    notKey.message = WM_USER;
    EXPECT_FALSE(TranslateMessage(&notKey));
}

TEST_F(MessagesTest, SubclassingPassesCallsOn) {
    const HWND w = Logging();
    // The first call exists to fetch the present procedure. The new one needs it as a captured
    // value, so it has to be known before the lambda is built.
    WNDPROC old = SetWindowProc(w, {});
    SetWindowProc(w, [old](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_GETDLGCODE) return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
        return CallWindowProc(old, h, m, wp, lp);
    });
    Log.clear();
    // The three flags are 1, 2 and 4, together 7. The new procedure answers by itself, which is
    // why this message is missing from the log below.
    EXPECT_EQ(SendMessage(w, WM_GETDLGCODE, 0, 0), 7);
    SendMessage(w, WM_USER, 0, 0);
    EXPECT_EQ(Codes(), (std::vector<UINT>{WM_USER}));
    int data = 0;
    // The window only hands the pointer back; the object stays the caller's and has to live as
    // long as it is used.
    SetWindowUserData(w, &data);
    EXPECT_EQ(GetWindowUserData(w), &data);
}

TEST_F(MessagesTest, FocusMovesWithItsMessages) {
    const HWND a = Logging();
    const HWND b = Logging();
    Log.clear();
    EXPECT_EQ(SetFocus(a), nullptr);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), b);
    std::vector<std::pair<HWND, UINT>> order;
    for (const auto& e : Log) order.push_back({e.Window, e.Message});
    // The old holder hears of its loss before the new one hears of its gain. The first call has no
    // holder to tell.
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{{a, WM_SETFOCUS}, {a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));
    PostKeyInput(nullptr, WM_KEYDOWN, 'Q');  // key input goes to the focus
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, b);
}

TEST_F(MessagesTest, InputSourceIsPolledAndWaitedOn) {
    const HWND w = Logging();
    int polls = 0;
    int waits = 0;
    TInputSource source;
    source.Poll = [&] {
        // Delivers on the third poll, so GetMessage finds the queue empty twice and has to go on
        // polling and waiting before it can return.
        if (++polls == 3) PostMessage(w, WM_USER, 0, 0);
    };
    source.Wait = [&](int) { ++waits; };
    // Nothing needs waking, since Wait returns at once.
    source.Wake = [] {};
    SetInputSource(source);
    MSG m;
    EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 1);  // polled until the source delivered
    EXPECT_EQ(m.message, WM_USER);
    EXPECT_GE(waits, 1);
    // The functions capture this test's locals by reference, so the source is removed before they
    // go out of scope.
    SetInputSource({});
}
