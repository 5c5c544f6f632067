/*
 * Provides windows, per-thread message queues, timers and input state in the manner of the Win32
 * API. Posting stores a message in the queue of the window's thread. A read first serves calls
 * sent by other threads and polls the input source, then takes a posted message, the quit request,
 * a paint or a due timer, in that order; dispatching calls the window's procedure. Shared state
 * sits in one TState under one non-recursive mutex, which is released before window procedures and
 * timer callbacks run. A thread that owns windows must keep reading or waiting, or senders on
 * other threads stay blocked.
 */
#include "platform/core/Messages.h"

#include "platform/core/Clock.h"
#include "platform/core/ScopeExit.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {
namespace {

// One byte per key holds both bits: 0x81 is held and toggled on, 0x01 is released but still
// toggled on.
constexpr std::uint8_t KeyDown = 0x80;
constexpr std::uint8_t KeyToggled = 0x01;

struct TWindow {
    // Shared and const so that a call in progress keeps its procedure alive while SetWindowProc or
    // DestroyWindow drops the window's own reference.
    std::shared_ptr<const WNDPROC> Proc;
    HWND Parent = nullptr;
    std::vector<HWND> Children;
    RECT Bounds{};  // in the parent's client coordinates
    void* UserData = nullptr;
    // The creating thread. Its queue receives the window's messages, and only this thread may
    // destroy the window.
    DWORD Thread = 0;
    bool PaintPending = false;
    // Meaningful only while PaintPending is true; validating clears the flag and leaves the old
    // rectangle behind.
    RECT Update{};
    bool Destroying = false;
};

// Slots are reused, and Generation goes up whenever a window leaves its slot, so an old handle
// does not reach the next window stored there.
struct TWindowSlot {
    std::uint32_t Generation = 1;
    std::unique_ptr<TWindow> Window;
};

struct TTimer {
    HWND Window = nullptr;
    WPARAM Id = 0;
    UINT Elapse = 0;
    // Tick count of the setting or of the last WM_TIMER taken out; the timer is due once Elapse
    // milliseconds have passed since then.
    std::uint64_t Last = 0;
    std::shared_ptr<const TIMERPROC> Proc;
    LPARAM Token = 0;  // the long parameter of its WM_TIMER when it has a callback
    DWORD Thread = 0;
};

// A message sent from another thread, waiting for the window's thread to call the procedure.
struct TSentItem {
    MSG Msg;
    LRESULT Result = 0;
    bool Done = false;
    DWORD Sender = 0;
};

// Seq comes from one counter shared by all queues, which lets ProcessPendingMessages tell what was
// posted before it began.
struct TPosted {
    std::uint64_t Seq;
    MSG Msg;
};

struct TQueue {
    DWORD ThreadId = 0;
    std::condition_variable Cv;
    std::deque<TPosted> Posted;
    // Points to items on the senders' stacks. They stay valid because SendMessage does not return
    // before Done is set under the lock.
    std::deque<TSentItem*> Sent;
    bool QuitPending = false;
    int QuitCode = 0;
    // Remembers a WakeQueue call until WaitFor consumes it, so a wake-up that arrives before the
    // wait begins is not lost.
    bool Woken = false;
    // TranslateMessage gives this number to the character it makes, so the character counts as
    // being as old as its key.
    std::uint64_t LastRemovedSeq = 0;
    std::array<std::uint8_t, 256> Keys{};  // as of the last input message taken
    TInputSource Source;
};

void OnClockChanged();

struct TState {
    std::mutex Lock;
    std::vector<TWindowSlot> Windows;
    std::vector<std::size_t> FreeSlots;
    std::unordered_map<DWORD, std::unique_ptr<TQueue>> Queues;
    std::vector<TTimer> Timers;
    // Changes as soon as input is posted, while a queue's Keys change when its thread removes the
    // message. The two differ as long as input is still waiting to be read.
    std::array<std::uint8_t, 256> AsyncKeys{};
    // Set by a press and cleared when GetAsyncKeyState reads it, so a press that was released
    // again between two reads is still noticed.
    std::array<bool, 256> AsyncPressed{};
    HWND Capture = nullptr;
    HWND Focus = nullptr;
    POINT Cursor{};
    std::uint64_t NextSeq = 1;
    LPARAM NextToken = 1;
    WPARAM NextThreadTimerId = 1;

    TState() { detail::SetClockObserver(&OnClockChanged); }
};

TState& State() {
    static TState* S = new TState;  // never destroyed: windows may be destroyed during exit
    return *S;
}

std::atomic<DWORD> NextThreadId{1};
thread_local DWORD ThisThreadId = 0;
thread_local DWORD LastErrorCode = 0;
// Stops a poll function that itself reads messages from being entered again on the same thread.
thread_local bool InPoll = false;

// Ids start at 1 and are handed out on a thread's first use, which leaves 0 free to mean "none
// yet". They are this system's own numbers, not those of the operating system.
DWORD CurrentThread() {
    if (ThisThreadId == 0) ThisThreadId = NextThreadId++;
    return ThisThreadId;
}

// Waiting threads work out their timeouts from the clock, so a change of it must make them
// calculate again. It takes the lock, so the clock must not be moved while the lock is held.
void OnClockChanged() {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    for (auto& [id, q] : S.Queues) q->Cv.notify_all();
}

// ---- Helpers that run with the lock held --------------------------------------------------------

TQueue& QueueOf(TState& s, DWORD Thread) {
    // Creates the queue on first use. Queues are never erased here, so a reference stays good
    // after the lock has been released and taken again.
    auto& Q = s.Queues[Thread];
    if (!Q) {
        Q = std::make_unique<TQueue>();
        Q->ThreadId = Thread;
    }
    return *Q;
}

// The low 32 bits hold the index plus one and the high 32 bits the generation, so no handle is
// null. Slot 0 in generation 1 becomes 0x100000001. The layout needs 64-bit pointers.
HWND EncodeWindow(std::size_t Index, std::uint32_t Generation) {
    const std::uint64_t V = (std::uint64_t(Generation) << 32) | std::uint64_t(Index + 1);
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(V));
}

TWindow* FindWindow(TState& s, HWND h) {
    if (!h) return nullptr;
    const std::uint64_t V = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(h));
    const std::uint64_t Index = V & 0xFFFFFFFFu;
    if (Index == 0 || Index > s.Windows.size()) return nullptr;
    TWindowSlot& Slot = s.Windows[Index - 1];
    // Both checks are needed: an empty slot has no window, and a refilled one has a window of a
    // later generation.
    if (!Slot.Window || Slot.Generation != std::uint32_t(V >> 32)) return nullptr;
    return Slot.Window.get();
}

TWindow* FindOrFail(TState& s, HWND h) {
    TWindow* W = FindWindow(s, h);
    if (!W) LastErrorCode = ERROR_INVALID_WINDOW_HANDLE;
    return W;
}

bool IsDescendant(TState& s, HWND Ancestor, HWND Window) {
    TWindow* W = FindWindow(s, Window);
    // The bound ends the walk even if the parent links formed a loop. A null Ancestor would match
    // any top-level window, so callers rule it out first.
    for (int Guard = 0; W && Guard < 4096; ++Guard) {
        if (W->Parent == Ancestor) return true;
        W = FindWindow(s, W->Parent);
    }
    return false;
}

// A filter value, not a window: it selects messages without a window. FindWindow does not resolve
// it, so PeekMessage and GetMessage let it past their handle check.
const HWND ThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));

bool WindowMatches(TState& s, HWND Filter, HWND Window) {
    if (!Filter) return true;
    if (Filter == ThreadMessagesOnly) return Window == nullptr;
    return Window == Filter || IsDescendant(s, Filter, Window);
}

// Two zeros mean no filter, and a reversed range does not filter either.
bool RangeMatches(UINT Min, UINT Max, UINT Message) {
    if (Min == 0 && Max == 0) return true;
    if (Min > Max) return true;
    return Message >= Min && Message <= Max;
}

bool IsKeyMessage(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }
bool IsMouseMessage(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }

void SetKey(std::array<std::uint8_t, 256>& Keys, int Vk, bool Down) {
    std::uint8_t& K = Keys[static_cast<std::size_t>(Vk & 0xFF)];
    if (Down) {
        // The toggle flips only when the key goes from up to down, so auto-repeat leaves it alone.
        // From 0, press, repeat, release, press gives 0x81, 0x81, 0x01, 0x80.
        if (!(K & KeyDown)) K ^= KeyToggled;
        K |= KeyDown;
    } else {
        K &= static_cast<std::uint8_t>(~KeyDown);
    }
}

// The key or button that an input message presses (true) or releases (false); -1 for none.
int KeyOfInput(const MSG& m, bool& Down) {
    switch (m.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: Down = true; return int(m.wParam & 0xFF);
        case WM_KEYUP:
        case WM_SYSKEYUP: Down = false; return int(m.wParam & 0xFF);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: Down = true; return VK_LBUTTON;
        case WM_LBUTTONUP: Down = false; return VK_LBUTTON;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK: Down = true; return VK_RBUTTON;
        case WM_RBUTTONUP: Down = false; return VK_RBUTTON;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK: Down = true; return VK_MBUTTON;
        case WM_MBUTTONUP: Down = false; return VK_MBUTTON;
        default: return -1;
    }
}

// The side-specific keys also move the plain Shift, Ctrl and Alt keys.
int GenericKey(int Vk) {
    switch (Vk) {
        case VK_LSHIFT:
        case VK_RSHIFT: return VK_SHIFT;
        case VK_LCONTROL:
        case VK_RCONTROL: return VK_CONTROL;
        case VK_LMENU:
        case VK_RMENU: return VK_MENU;
        default: return -1;
    }
}

// Updates the queue's or the asynchronous key table from one message; messages that press or
// release nothing leave it as it is. Pressed is null for queue tables, which keep no record of
// presses since the last read.
void ApplyInput(std::array<std::uint8_t, 256>& Keys, const MSG& m, std::array<bool, 256>* Pressed) {
    bool Down = false;
    const int Vk = KeyOfInput(m, Down);
    if (Vk < 0) return;
    SetKey(Keys, Vk, Down);
    if (Pressed && Down) (*Pressed)[std::size_t(Vk)] = true;
    const int Generic = GenericKey(Vk);
    if (Generic >= 0) {
        SetKey(Keys, Generic, Down);
        if (Pressed && Down) (*Pressed)[std::size_t(Generic)] = true;
    }
}

void WakeLocked(TQueue& q) {
    q.Cv.notify_all();
    // The condition variable does not reach a thread that is blocked inside its input source's own
    // wait, hence the extra hook. It runs with the lock held, so it must not call functions here
    // that take the lock.
    if (q.Source.Wake && q.ThreadId != CurrentThread()) q.Source.Wake();
}

bool PostLocked(TState& s, DWORD Thread, const MSG& Msg) {
    TQueue& Q = QueueOf(s, Thread);
    // Applied at posting time, before the receiving thread has seen the message; the queue's own
    // table follows in Take.
    if (IsKeyMessage(Msg.message) || IsMouseMessage(Msg.message)) ApplyInput(s.AsyncKeys, Msg, &s.AsyncPressed);
    Q.Posted.push_back({s.NextSeq++, Msg});
    WakeLocked(Q);
    return true;
}

MSG MakeMsg(TState& s, HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    MSG M;
    M.hwnd = Window;
    M.message = Message;
    M.wParam = WParam;
    M.lParam = LParam;
    M.time = GetTickCount();
    M.pt = s.Cursor;
    return M;
}

// What one read may take beyond the plain filter (ProcessPendingMessages limits itself to what
// was there when it started).
struct TReadLimits {
    std::uint64_t MaxSeq = UINT64_MAX;
    bool StopAtQuit = false;
    // When set, a window or timer is handed out once per pass. Without this, a window that does
    // not validate itself would keep ProcessPendingMessages busy forever.
    std::set<HWND>* Painted = nullptr;
    std::set<std::pair<HWND, WPARAM>>* Fired = nullptr;
};

// With Last 1000 and Elapse 100 the timer is not due at 1099 and is due at 1100.
bool TimerDue(const TTimer& t, std::uint64_t Now) { return Now - t.Last >= t.Elapse; }

enum class TTake { None, Message, Stop };

// Picks the next message for one queue, with the lock held. Paints and timers are not stored
// anywhere: they are made on the spot from window and timer state, so they never pile up. Stop
// means that a quit was met and left in place for the outer loop.
TTake Take(TState& s, TQueue& q, HWND Filter, UINT Min, UINT Max, bool Remove, const TReadLimits& Limits, MSG* Out) {
    // Posted messages, oldest first.
    for (auto It = q.Posted.begin(); It != q.Posted.end(); ++It) {
        if (It->Seq > Limits.MaxSeq) break;
        if (!WindowMatches(s, Filter, It->Msg.hwnd) || !RangeMatches(Min, Max, It->Msg.message)) continue;
        if (Limits.StopAtQuit && It->Msg.message == WM_QUIT) return TTake::Stop;
        *Out = It->Msg;
        if (Remove) {
            q.LastRemovedSeq = It->Seq;
            // The thread's key table moves with the messages it removes, so GetKeyState reflects
            // the moment of the message being handled, not the keys as they are now.
            ApplyInput(q.Keys, It->Msg, nullptr);
            q.Posted.erase(It);
        }
        return TTake::Message;
    }
    // The quit request, after every posted message; a window filter never sees it.
    if (q.QuitPending && (!Filter || Filter == ThreadMessagesOnly) && RangeMatches(Min, Max, WM_QUIT)) {
        // QuitPending stays set, so the loop that called ProcessPendingMessages still receives the
        // quit and can end.
        if (Limits.StopAtQuit) return TTake::Stop;
        *Out = MakeMsg(s, nullptr, WM_QUIT, WPARAM(q.QuitCode), 0);
        if (Remove) q.QuitPending = false;
        return TTake::Message;
    }
    // Windows waiting for paint. The message stays until the window is validated.
    if (RangeMatches(Min, Max, WM_PAINT) && Filter != ThreadMessagesOnly) {
        for (std::size_t I = 0; I < s.Windows.size(); ++I) {
            TWindow* W = s.Windows[I].Window.get();
            // Paint messages go only to the thread that created the window, in slot order rather
            // than in order of invalidation.
            if (!W || !W->PaintPending || W->Thread != q.ThreadId) continue;
            const HWND H = EncodeWindow(I, s.Windows[I].Generation);
            if (!WindowMatches(s, Filter, H)) continue;
            if (Limits.Painted && !Limits.Painted->insert(H).second) continue;
            *Out = MakeMsg(s, H, WM_PAINT, 0, 0);
            return TTake::Message;
        }
    }
    // Timers that are due.
    if (RangeMatches(Min, Max, WM_TIMER)) {
        const std::uint64_t Now = GetTickCount64();
        for (TTimer& T : s.Timers) {
            if (T.Thread != q.ThreadId || !TimerDue(T, Now) || !WindowMatches(s, Filter, T.Window)) continue;
            // The insert fails for a timer already handed out in this pass, and the search goes on
            // to the next one.
            if (Limits.Fired && !Limits.Fired->insert({T.Window, T.Id}).second) continue;
            *Out = MakeMsg(s, T.Window, WM_TIMER, T.Id, T.Proc ? T.Token : 0);
            // Counted from now, not from the missed due time: a 100 ms timer read 350 ms late
            // gives one message and is next due 100 ms later. A peek without removal leaves it
            // due.
            if (Remove) T.Last = Now;
            return TTake::Message;
        }
    }
    return TTake::None;
}

// Anything a read with this filter would find, or a reason to look again.
bool Available(TState& s, TQueue& q, HWND Filter, UINT Min, UINT Max) {
    // A waiting call from another thread is reason enough to stop waiting, whatever the filter,
    // because its sender is blocked until it is served.
    if (!q.Sent.empty()) return true;
    MSG M;
    return Take(s, q, Filter, Min, Max, false, {}, &M) == TTake::Message;
}

// Milliseconds until the next timer of the thread falls due (UINT64_MAX: no timer).
std::uint64_t NextTimerWait(TState& s, TQueue& q) {
    const std::uint64_t Now = GetTickCount64();
    std::uint64_t Best = UINT64_MAX;
    for (const TTimer& T : s.Timers) {
        if (T.Thread != q.ThreadId) continue;
        const std::uint64_t Due = T.Last + T.Elapse;
        // An overdue timer counts as 0, which avoids the wrap-around of the unsigned subtraction.
        Best = std::min(Best, Due > Now ? Due - Now : 0);
    }
    return Best;
}

LRESULT CallProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);

// Calls the procedures of messages that other threads sent to this thread's windows.
void ServeSent() {
    TState& S = State();
    const DWORD Self = CurrentThread();
    for (;;) {
        TSentItem* Item = nullptr;
        {
            std::lock_guard<std::mutex> G(S.Lock);
            TQueue& Q = QueueOf(S, Self);
            if (Q.Sent.empty()) return;
            // One item is taken per round and called with the lock released, so the procedure may
            // send, post or serve further calls itself.
            Item = Q.Sent.front();
            Q.Sent.pop_front();
        }
        const LRESULT R = CallProc(Item->Msg.hwnd, Item->Msg.message, Item->Msg.wParam, Item->Msg.lParam);
        std::lock_guard<std::mutex> G(S.Lock);
        // Result is written before Done, under the lock the sender takes to read them. After Done
        // the sender may return and its item vanish, so Item must not be used once the lock is
        // released.
        Item->Result = R;
        Item->Done = true;
        QueueOf(S, Item->Sender).Cv.notify_all();
    }
}

void PollInput() {
    if (InPoll) return;
    std::function<void()> Poll;
    {
        TState& S = State();
        std::lock_guard<std::mutex> G(S.Lock);
        // Copied under the lock and run without it, because a poll function normally posts the
        // input it finds, and posting takes the lock.
        Poll = QueueOf(S, CurrentThread()).Source.Poll;
    }
    if (!Poll) return;
    InPoll = true;
    auto Cleanup = platform::ScopeExit([&] { InPoll = false; });
    Poll();
}

// Waits until a read with the filter would find something, the queue is woken, or Timeout
// milliseconds pass. True unless the time ran out.
bool WaitFor(HWND Filter, UINT Min, UINT Max, DWORD Timeout) {
    TState& S = State();
    const DWORD Self = CurrentThread();
    const std::uint64_t Start = GetTickCount64();
    for (;;) {
        // Both run before each check and without the lock; either may add messages, which the
        // check below then sees.
        ServeSent();
        PollInput();
        std::unique_lock<std::mutex> G(S.Lock);
        TQueue& Q = QueueOf(S, Self);
        // Consumed once, and reported even when no message matches, so callers have to look again
        // instead of assuming one is there.
        if (Q.Woken) {
            Q.Woken = false;
            return true;
        }
        // This check and the condition wait below share one hold of the lock, so a message posted
        // by another thread cannot slip in between unnoticed.
        if (Available(S, Q, Filter, Min, Max)) return true;
        const std::uint64_t Now = GetTickCount64();
        const std::uint64_t Elapsed = Now - Start;
        // INFINITE becomes UINT64_MAX, which then acts as "no limit" in the minimum with the next
        // timer. With Timeout 50 and 30 elapsed, 20 remain; a timer due in 5 shortens the wait to
        // 5.
        std::uint64_t Left = Timeout == INFINITE ? UINT64_MAX : (Elapsed >= Timeout ? 0 : Timeout - Elapsed);
        if (Left == 0) return false;
        const std::uint64_t Wait = std::min(Left, NextTimerWait(S, Q));
        if (IsFakeClock()) {
            if (Wait == UINT64_MAX) {
                Q.Cv.wait(G);  // a post, a wake-up or a move of the clock
                continue;
            }
            // Idle time passes at once on the fake clock.
            G.unlock();
            // The lock is dropped first because OnClockChanged, the registered clock observer,
            // takes it. The loop then looks again at the new time, where the timer is due or the
            // timeout is used up.
            AdvanceFakeClock(Wait);
            continue;
        }
        if (Q.Source.Wait) {
            auto WaitFn = Q.Source.Wait;
            G.unlock();
            // Takes -1 for no limit and caps longer waits to what an int holds. A post from
            // another thread ends this wait through the source's Wake hook.
            WaitFn(Wait == UINT64_MAX ? -1 : int(std::min<std::uint64_t>(Wait, 0x7FFFFFFF)));
            continue;
        }
        if (Wait == UINT64_MAX)
            Q.Cv.wait(G);
        else
            Q.Cv.wait_for(G, std::chrono::milliseconds(Wait));
    }
}

LRESULT CallProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    std::shared_ptr<const WNDPROC> Proc;
    {
        TState& S = State();
        std::lock_guard<std::mutex> G(S.Lock);
        TWindow* W = FindOrFail(S, Window);
        if (!W) return 0;
        // Holding a reference of its own lets the procedure run without the lock, and it survives
        // even if it replaces itself or destroys its window.
        Proc = W->Proc;
    }
    if (Proc && *Proc) return (*Proc)(Window, Message, WParam, LParam);
    return DefWindowProc(Window, Message, WParam, LParam);
}

// Serving and polling come first, so that input delivered by this very poll can be returned by the
// same read.
bool ReadMessage(MSG* Msg, HWND Filter, UINT Min, UINT Max, bool Remove, const TReadLimits& Limits, bool* Stopped) {
    ServeSent();
    PollInput();
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    TQueue& Q = QueueOf(S, CurrentThread());
    const TTake T = Take(S, Q, Filter, Min, Max, Remove, Limits, Msg);
    if (Stopped) *Stopped = T == TTake::Stop;
    return T == TTake::Message;
}

// The character of a key as the US layout gives it; -1 for keys without one.
int CharOfKey(int Vk, bool Shift, bool Ctrl, bool Caps) {
    if (Vk >= 'A' && Vk <= 'Z') {
        // Ctrl with a letter gives its control code: Ctrl+A is 1 and Ctrl+Z is 26, with or without
        // Shift.
        if (Ctrl) return Vk - 'A' + 1;
        // Shift and Caps Lock cancel each other out: either one gives a capital letter, both
        // together a small one.
        return (Shift != Caps) ? Vk : Vk - 'A' + 'a';
    }
    if (Ctrl) {
        switch (Vk) {
            case VK_RETURN: return 10;
            case VK_BACK: return 127;
            case VK_SPACE: return ' ';
            case VK_ESCAPE: return 27;
            case VK_OEM_4: return 27;
            case VK_OEM_5: return 28;
            case VK_OEM_6: return 29;
            default: return -1;
        }
    }
    // The string is indexed by the digit, so Shift+2 gives '@' and Shift+0 gives ')'.
    if (Vk >= '0' && Vk <= '9') return Shift ? ")!@#$%^&*("[Vk - '0'] : Vk;
    if (Vk >= VK_NUMPAD0 && Vk <= VK_NUMPAD9) return '0' + (Vk - VK_NUMPAD0);
    switch (Vk) {
        case VK_SPACE: return ' ';
        case VK_RETURN: return '\r';
        case VK_BACK: return 8;
        case VK_TAB: return 9;
        case VK_ESCAPE: return 27;
        case VK_MULTIPLY: return '*';
        case VK_ADD: return '+';
        case VK_SUBTRACT: return '-';
        case VK_DECIMAL: return '.';
        case VK_DIVIDE: return '/';
        case VK_OEM_1: return Shift ? ':' : ';';
        case VK_OEM_PLUS: return Shift ? '+' : '=';
        case VK_OEM_COMMA: return Shift ? '<' : ',';
        case VK_OEM_MINUS: return Shift ? '_' : '-';
        case VK_OEM_PERIOD: return Shift ? '>' : '.';
        case VK_OEM_2: return Shift ? '?' : '/';
        case VK_OEM_3: return Shift ? '~' : '`';
        case VK_OEM_4: return Shift ? '{' : '[';
        case VK_OEM_5: return Shift ? '|' : '\\';
        case VK_OEM_6: return Shift ? '}' : ']';
        case VK_OEM_7: return Shift ? '"' : '\'';
        default: return -1;
    }
}

void CollectSubtree(TState& s, HWND Root, std::vector<HWND>& Out) {
    Out.push_back(Root);
    // Out grows while the loop walks it, which lists the tree level by level: a parent always
    // comes before its children. DestroyWindow relies on that order.
    for (std::size_t I = Out.size() - 1; I < Out.size(); ++I) {
        TWindow* W = FindWindow(s, Out[I]);
        if (!W) continue;
        for (HWND C : W->Children) Out.push_back(C);
    }
}

RECT Union(const RECT& a, const RECT& b) {
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

RECT ClientRectOf(const TWindow& w) { return {0, 0, w.Bounds.Right - w.Bounds.Left, w.Bounds.Bottom - w.Bounds.Top}; }

// Screen position of the window's client origin.
POINT ClientOrigin(TState& s, TWindow* w) {
    // Adds up the offsets of the window and its ancestors: a child at (5, 5) in a top-level window
    // at (100, 50) starts at (105, 55).
    POINT P{};
    for (int Guard = 0; w && Guard < 4096; ++Guard) {
        P.X += w->Bounds.Left;
        P.Y += w->Bounds.Top;
        w = FindWindow(s, w->Parent);
    }
    return P;
}

}  // namespace

// ---- Windows --------------------------------------------------------------------------------

HWND CreateWindow(WNDPROC Proc, HWND Parent, const RECT& Bounds) {
    TState& S = State();
    HWND H = nullptr;
    {
        std::lock_guard<std::mutex> G(S.Lock);
        TWindow* ParentWindow = nullptr;
        if (Parent) {
            // The parent is checked before a slot is taken, so a bad parent leaves nothing to
            // undo.
            ParentWindow = FindOrFail(S, Parent);
            if (!ParentWindow) return nullptr;
        }
        std::size_t Index;
        if (!S.FreeSlots.empty()) {
            Index = S.FreeSlots.back();
            S.FreeSlots.pop_back();
        } else {
            Index = S.Windows.size();
            S.Windows.emplace_back();
        }
        auto W = std::make_unique<TWindow>();
        W->Proc = std::make_shared<const WNDPROC>(std::move(Proc));
        W->Parent = Parent;
        W->Bounds = Bounds;
        // The window belongs to the calling thread, even when its parent belongs to another one.
        W->Thread = CurrentThread();
        S.Windows[Index].Window = std::move(W);
        H = EncodeWindow(Index, S.Windows[Index].Generation);
        if (ParentWindow) ParentWindow->Children.push_back(H);
    }
    // Sent after the lock is released and with the window already registered, so the handler can
    // use the handle. An answer of -1 refuses the creation, and the window is taken down in the
    // usual way.
    if (SendMessage(H, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(H);
        return nullptr;
    }
    return H;
}

BOOL DestroyWindow(HWND Window) {
    TState& S = State();
    std::vector<HWND> Tree;
    {
        std::lock_guard<std::mutex> G(S.Lock);
        TWindow* W = FindOrFail(S, Window);
        if (!W) return 0;
        if (W->Thread != CurrentThread()) {
            LastErrorCode = ERROR_ACCESS_DENIED;
            return 0;
        }
        // A destroy handler may call this again for the same window or a child of it; the call
        // then reports success and leaves the work to the outer one.
        if (W->Destroying) return 1;
        CollectSubtree(S, Window, Tree);
        for (HWND H : Tree)
            if (TWindow* T = FindWindow(S, H)) T->Destroying = true;
    }
    // WM_DESTROY reaches parents first, WM_NCDESTROY children first. The handles still resolve
    // during both rounds, so handlers can fetch their user data; the slots are freed only
    // afterwards.
    for (HWND H : Tree) SendMessage(H, WM_DESTROY, 0, 0);
    for (auto It = Tree.rbegin(); It != Tree.rend(); ++It) SendMessage(*It, WM_NCDESTROY, 0, 0);

    std::lock_guard<std::mutex> G(S.Lock);
    std::set<HWND> Gone(Tree.begin(), Tree.end());
    // Only the root has to be unlinked from its parent; the other windows of the tree go together
    // with the lists that name them.
    if (TWindow* W = FindWindow(S, Window)) {
        if (TWindow* P = FindWindow(S, W->Parent)) std::erase(P->Children, Window);
    }
    for (HWND H : Tree) {
        const std::uint64_t V = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(H));
        const std::size_t Index = std::size_t(V & 0xFFFFFFFFu) - 1;
        // Handlers ran without the lock, so a window may be gone by now; skipping it keeps its
        // slot from being listed as free twice.
        if (!FindWindow(S, H)) continue;
        S.Windows[Index].Window.reset();
        ++S.Windows[Index].Generation;
        S.FreeSlots.push_back(Index);
    }
    // Thread timers have no window and stay. Calls already sent to a destroyed window stay queued
    // too: CallProc then answers 0 and the sender is released.
    std::erase_if(S.Timers, [&](const TTimer& t) { return t.Window && Gone.count(t.Window); });
    for (auto& [id, q] : S.Queues)
        std::erase_if(q->Posted, [&](const TPosted& p) { return p.Msg.hwnd && Gone.count(p.Msg.hwnd); });
    if (Gone.count(S.Capture)) S.Capture = nullptr;
    if (Gone.count(S.Focus)) S.Focus = nullptr;
    return 1;
}

BOOL IsWindow(HWND Window) {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    return FindWindow(S, Window) ? 1 : 0;
}

HWND GetParent(HWND Window) {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    TWindow* W = FindOrFail(S, Window);
    return W ? W->Parent : nullptr;
}

BOOL IsChild(HWND Parent, HWND Child) {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    return Parent && IsDescendant(S, Parent, Child) ? 1 : 0;
}

DWORD GetWindowThreadId(HWND Window) {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    TWindow* W = FindOrFail(S, Window);
    return W ? W->Thread : 0;
}

WNDPROC GetWindowProc(HWND Window) {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    TWindow* W = FindOrFail(S, Window);
    return W && W->Proc ? *W->Proc : WNDPROC{};
}

WNDPROC SetWindowProc(HWND Window, WNDPROC Proc) {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    TWindow* W = FindOrFail(S, Window);
    if (!W) return {};
    // Returns a copy of the replaced procedure; passing it to CallWindowProc from the new one
    // chains the two.
    WNDPROC Old = W->Proc ? *W->Proc : WNDPROC{};
    W->Proc = std::make_shared<const WNDPROC>(std::move(Proc));
    return Old;
}

LRESULT CallWindowProc(const WNDPROC& Proc, HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    if (Proc) return Proc(Window, Message, WParam, LParam);
    return DefWindowProc(Window, Message, WParam, LParam);
}

LRESULT DefWindowProc(HWND Window, UINT Message, WPARAM, LPARAM) {
    switch (Message) {
        case WM_CLOSE: DestroyWindow(Window); return 0;
        // Validating is what ends a paint request. A procedure that handles WM_PAINT must do it as
        // well, or the next read reports the same window again.
        case WM_PAINT: ValidateRect(Window, nullptr); return 0;
        default: return 0;
    }
}

void SetWindowUserData(HWND Window, void* Data) {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    if (TWindow* W = FindOrFail(S, Window)) W->UserData = Data;
}

void* GetWindowUserData(HWND Window) {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    TWindow* W = FindOrFail(S, Window);
    return W ? W->UserData : nullptr;
}

BOOL MoveWindow(HWND Window, int X, int Y, int Width, int Height, BOOL Repaint) {
    {
        TState& S = State();
        std::lock_guard<std::mutex> G(S.Lock);
        TWindow* W = FindOrFail(S, Window);
        if (!W) return 0;
        // A negative size counts as 0, so Right and Bottom never fall below Left and Top. With X 5
        // and Width -3 both edges are at 5.
        W->Bounds = {X, Y, X + std::max(Width, 0), Y + std::max(Height, 0)};
    }
    // Outside the block on purpose: InvalidateRect takes the lock itself.
    if (Repaint) InvalidateRect(Window, nullptr, 1);
    return 1;
}

BOOL GetWindowRect(HWND Window, RECT* Rect) {
    if (!Rect) return 0;
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    TWindow* W = FindOrFail(S, Window);
    if (!W) return 0;
    const POINT O = ClientOrigin(S, W);
    *Rect = {O.X, O.Y, O.X + (W->Bounds.Right - W->Bounds.Left), O.Y + (W->Bounds.Bottom - W->Bounds.Top)};
    return 1;
}

BOOL GetClientRect(HWND Window, RECT* Rect) {
    if (!Rect) return 0;
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    TWindow* W = FindOrFail(S, Window);
    if (!W) return 0;
    *Rect = ClientRectOf(*W);
    return 1;
}

BOOL ClientToScreen(HWND Window, POINT* Point) {
    if (!Point) return 0;
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    TWindow* W = FindOrFail(S, Window);
    if (!W) return 0;
    const POINT O = ClientOrigin(S, W);
    Point->X += O.X;
    Point->Y += O.Y;
    return 1;
}

BOOL ScreenToClient(HWND Window, POINT* Point) {
    if (!Point) return 0;
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    TWindow* W = FindOrFail(S, Window);
    if (!W) return 0;
    const POINT O = ClientOrigin(S, W);
    Point->X -= O.X;
    Point->Y -= O.Y;
    return 1;
}

BOOL InvalidateRect(HWND Window, const RECT* Rect, BOOL) {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    auto Invalidate = [&](TWindow& w) {
        const RECT R = Rect ? *Rect : ClientRectOf(w);
        // Grows the pending area to one box around both parts: {0,0,10,10} and {20,5,30,15} become
        // {0,0,30,15}. The flag must be tested before it is set below, or a stale rectangle would
        // be merged in.
        w.Update = w.PaintPending ? Union(w.Update, R) : R;
        w.PaintPending = true;
        WakeLocked(QueueOf(S, w.Thread));
    };
    if (!Window) {
        // A null window means all windows of the calling thread, each with its whole client area
        // when no rectangle is given.
        const DWORD Self = CurrentThread();
        for (auto& Slot : S.Windows)
            if (Slot.Window && Slot.Window->Thread == Self) Invalidate(*Slot.Window);
        return 1;
    }
    TWindow* W = FindOrFail(S, Window);
    if (!W) return 0;
    Invalidate(*W);
    return 1;
}

BOOL ValidateRect(HWND Window, const RECT* Rect) {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    TWindow* W = FindOrFail(S, Window);
    if (!W) return 0;
    if (!W->PaintPending) return 1;
    // The update region is kept as its bounding rectangle: it goes when the rectangle covers it.
    const RECT& U = W->Update;
    // A rectangle that covers just a part of the update area changes nothing: the whole area stays
    // pending.
    if (!Rect || (Rect->Left <= U.Left && Rect->Top <= U.Top && Rect->Right >= U.Right && Rect->Bottom >= U.Bottom))
        W->PaintPending = false;
    return 1;
}

BOOL GetUpdateRect(HWND Window, RECT* Rect, BOOL) {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    TWindow* W = FindOrFail(S, Window);
    if (!W) return 0;
    if (Rect) *Rect = W->PaintPending ? W->Update : RECT{};
    return W->PaintPending ? 1 : 0;
}

BOOL UpdateWindow(HWND Window) {
    bool Pending;
    {
        TState& S = State();
        std::lock_guard<std::mutex> G(S.Lock);
        TWindow* W = FindOrFail(S, Window);
        if (!W) return 0;
        Pending = W->PaintPending;
    }
    // Sends the paint directly, ahead of posted messages, and returns after the procedure has run.
    // The lock is released first because that procedure will call back here.
    if (Pending) SendMessage(Window, WM_PAINT, 0, 0);
    return 1;
}

// ---- Messages -------------------------------------------------------------------------------

BOOL PostMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    DWORD Thread = CurrentThread();
    if (Window) {
        TWindow* W = FindOrFail(S, Window);
        if (!W) return 0;
        Thread = W->Thread;
    }
    return PostLocked(S, Thread, MakeMsg(S, Window, Message, WParam, LParam)) ? 1 : 0;
}

BOOL PostThreadMessage(DWORD ThreadId, UINT Message, WPARAM WParam, LPARAM LParam) {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    // Another thread can be reached once it has a queue, which it gets on its first use of a
    // function that needs one; the calling thread's queue is made on demand.
    if (ThreadId != CurrentThread() && !S.Queues.count(ThreadId)) {
        LastErrorCode = ERROR_INVALID_THREAD_ID;
        return 0;
    }
    return PostLocked(S, ThreadId, MakeMsg(S, nullptr, Message, WParam, LParam)) ? 1 : 0;
}

LRESULT SendMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    TState& S = State();
    const DWORD Self = CurrentThread();
    TSentItem Item;
    {
        std::unique_lock<std::mutex> G(S.Lock);
        TWindow* W = FindOrFail(S, Window);
        if (!W) return 0;
        if (W->Thread == Self) {
            G.unlock();
            // On the window's own thread this is a plain call that passes by the queue, so
            // messages posted earlier are still waiting when it returns.
            return CallProc(Window, Message, WParam, LParam);
        }
        Item.Msg = MakeMsg(S, Window, Message, WParam, LParam);
        Item.Sender = Self;
        QueueOf(S, Self);  // the queue through which the answer comes back
        TQueue& Target = QueueOf(S, W->Thread);
        Target.Sent.push_back(&Item);
        WakeLocked(Target);
    }
    // Wait for the window's thread, serving what is sent to this thread meanwhile.
    for (;;) {
        // Serving while waiting is what lets two threads send to each other at the same time: each
        // answers the other's call instead of both blocking.
        ServeSent();
        std::unique_lock<std::mutex> G(S.Lock);
        if (Item.Done) return Item.Result;
        TQueue& Queue = QueueOf(S, Self);
        if (!Queue.Sent.empty()) continue;
        // The condition covers both reasons to wake up: the answer has arrived, or someone has
        // sent this thread a call that must be served first.
        Queue.Cv.wait(G, [&] { return Item.Done || !Queue.Sent.empty(); });
        if (Item.Done) return Item.Result;
    }
}

BOOL PeekMessage(MSG* Msg, HWND Window, UINT FilterMin, UINT FilterMax, UINT RemoveFlags) {
    if (!Msg) {
        LastErrorCode = ERROR_INVALID_PARAMETER;
        return 0;
    }
    if (Window && Window != ThreadMessagesOnly && !IsWindow(Window)) {
        LastErrorCode = ERROR_INVALID_WINDOW_HANDLE;
        return 0;
    }
    return ReadMessage(Msg, Window, FilterMin, FilterMax, (RemoveFlags & PM_REMOVE) != 0, {}, nullptr) ? 1 : 0;
}

BOOL GetMessage(MSG* Msg, HWND Window, UINT FilterMin, UINT FilterMax) {
    if (!Msg) {
        LastErrorCode = ERROR_INVALID_PARAMETER;
        return -1;
    }
    for (;;) {
        // Checked on every round, since the window can be destroyed while this thread waits;
        // without the check the wait might never end.
        if (Window && Window != ThreadMessagesOnly && !IsWindow(Window)) {
            LastErrorCode = ERROR_INVALID_WINDOW_HANDLE;
            return -1;
        }
        if (ReadMessage(Msg, Window, FilterMin, FilterMax, true, {}, nullptr)) return Msg->message == WM_QUIT ? 0 : 1;
        WaitFor(Window, FilterMin, FilterMax, INFINITE);
    }
}

BOOL WaitMessage() {
    while (!WaitFor(nullptr, 0, 0, INFINITE)) {}
    return 1;
}

bool WaitMessageTimeout(DWORD Milliseconds) { return WaitFor(nullptr, 0, 0, Milliseconds); }

BOOL TranslateMessage(const MSG* Msg) {
    if (!Msg) return 0;
    const UINT M = Msg->message;
    // Messages that already are characters are refused, so a translated message does not produce
    // another one.
    if (!IsKeyMessage(M) || M == WM_CHAR || M == WM_SYSCHAR || M == WM_DEADCHAR || M == WM_SYSDEADCHAR) return 0;
    if (M != WM_KEYDOWN && M != WM_SYSKEYDOWN) return 1;
    // These calls take the lock themselves, so they must come before it is taken below.
    const bool Shift = GetKeyState(VK_SHIFT) < 0;
    const bool Ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool Caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    // Ctrl is ignored for system keys: they give the plain character of the key rather than a
    // control code.
    const int Ch = CharOfKey(int(Msg->wParam & 0xFF), Shift, Ctrl && M == WM_KEYDOWN, Caps);
    if (Ch < 0) return 1;
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    DWORD Thread = CurrentThread();
    if (Msg->hwnd) {
        TWindow* W = FindWindow(S, Msg->hwnd);
        if (!W) return 1;
        Thread = W->Thread;
    }
    // The character is read next, before anything posted after the key.
    TQueue& Q = QueueOf(S, Thread);
    MSG C = MakeMsg(S, Msg->hwnd, M == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, WPARAM(Ch), Msg->lParam);
    // The key's number keeps the character inside a running ProcessPendingMessages pass. If the
    // key had 12 and the pass ends at 12, a new number 13 would leave the character behind.
    Q.Posted.push_front({Q.LastRemovedSeq, C});
    WakeLocked(Q);
    return 1;
}

LRESULT DispatchMessage(const MSG* Msg) {
    if (!Msg) return 0;
    if (Msg->message == WM_TIMER && Msg->lParam != 0) {
        std::shared_ptr<const TIMERPROC> Proc;
        {
            TState& S = State();
            std::lock_guard<std::mutex> G(S.Lock);
            // The callback is looked up at dispatch time, so a timer killed after its message was
            // read does not run it. The copied pointer lets the callback kill or replace its own
            // timer.
            for (const TTimer& T : S.Timers)
                if (T.Window == Msg->hwnd && T.Id == Msg->wParam && T.Token == Msg->lParam) Proc = T.Proc;
        }
        if (Proc && *Proc) {
            (*Proc)(Msg->hwnd, WM_TIMER, Msg->wParam, GetTickCount());
            return 0;
        }
    }
    if (!Msg->hwnd) return 0;
    return CallProc(Msg->hwnd, Msg->message, Msg->wParam, Msg->lParam);
}

void PostQuitMessage(int ExitCode) {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    TQueue& Q = QueueOf(S, CurrentThread());
    // Only a flag, not a queued message: Take reports it after the posted messages, and a second
    // call before that just replaces the exit code.
    Q.QuitPending = true;
    Q.QuitCode = ExitCode;
    Q.Cv.notify_all();
}

DWORD GetCurrentThreadId() { return CurrentThread(); }
DWORD GetLastError() { return LastErrorCode; }
void SetLastError(DWORD Code) { LastErrorCode = Code; }

void ProcessPendingMessages() {
    std::set<HWND> Painted;
    std::set<std::pair<HWND, WPARAM>> Fired;
    TReadLimits Limits;
    Limits.StopAtQuit = true;
    Limits.Painted = &Painted;
    Limits.Fired = &Fired;
    // Polled before the limit is read, so the input waiting now belongs to this pass. What
    // handlers post later gets higher numbers and stays for the next one, which keeps the loop
    // finite.
    PollInput();
    {
        TState& S = State();
        std::lock_guard<std::mutex> G(S.Lock);
        Limits.MaxSeq = S.NextSeq - 1;  // and what the input source just delivered
    }
    MSG Msg;
    bool Stopped = false;
    while (ReadMessage(&Msg, nullptr, 0, 0, true, Limits, &Stopped)) {
        TranslateMessage(&Msg);
        DispatchMessage(&Msg);
    }
}

// ---- Timers ---------------------------------------------------------------------------------

WPARAM SetTimer(HWND Window, WPARAM Id, UINT Elapse, TIMERPROC Callback) {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    DWORD Thread = CurrentThread();
    if (Window) {
        TWindow* W = FindOrFail(S, Window);
        if (!W) return 0;
        Thread = W->Thread;
    }
    Elapse = std::clamp(Elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    TTimer* Timer = nullptr;
    // Setting a timer that exists restarts it in place with its token and id kept. Thread timers
    // are matched by thread as well, since they have no window to tell them apart.
    for (TTimer& T : S.Timers)
        if (T.Window == Window && T.Id == Id && (Window || T.Thread == Thread)) Timer = &T;
    if (!Timer) {
        if (!Window) {
            // A new thread timer gets an id of its own.
            auto Used = [&](WPARAM id) {
                return std::any_of(S.Timers.begin(), S.Timers.end(),
                                   [&](const TTimer& t) { return !t.Window && t.Id == id; });
            };
            while (S.NextThreadTimerId == 0 || Used(S.NextThreadTimerId)) ++S.NextThreadTimerId;
            // The id passed in is dropped for a new thread timer; the caller must keep the
            // returned one to kill it.
            Id = S.NextThreadTimerId++;
        }
        S.Timers.emplace_back();
        Timer = &S.Timers.back();
        Timer->Window = Window;
        Timer->Id = Id;
        Timer->Thread = Thread;
        Timer->Token = S.NextToken++;
    }
    Timer->Elapse = Elapse;
    Timer->Last = GetTickCount64();
    Timer->Proc = Callback ? std::make_shared<const TIMERPROC>(std::move(Callback)) : nullptr;
    QueueOf(S, Thread).Cv.notify_all();  // a waiting loop must look at the new due time
    // 0 means failure, so a window timer with id 0 reports 1, although it is stored, delivered and
    // killed under 0.
    return Window && Id == 0 ? 1 : Id;
}

BOOL KillTimer(HWND Window, WPARAM Id) {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    const DWORD Self = CurrentThread();
    const auto N = std::erase_if(
        S.Timers, [&](const TTimer& t) { return t.Window == Window && t.Id == Id && (Window || t.Thread == Self); });
    if (N == 0) {
        LastErrorCode = ERROR_INVALID_PARAMETER;
        return 0;
    }
    return 1;
}

// ---- Capture, focus, cursor ------------------------------------------------------------------

HWND SetCapture(HWND Window) {
    HWND Previous;
    {
        TState& S = State();
        std::lock_guard<std::mutex> G(S.Lock);
        if (Window && !FindOrFail(S, Window)) return nullptr;
        Previous = S.Capture;
        S.Capture = Window;
    }
    // Sent once the lock is released and the new capture is in place, so a handler that calls
    // GetCapture already sees the new window.
    if (Previous && Previous != Window) SendMessage(Previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(Window));
    return Previous;
}

BOOL ReleaseCapture() {
    HWND Previous;
    {
        TState& S = State();
        std::lock_guard<std::mutex> G(S.Lock);
        Previous = S.Capture;
        S.Capture = nullptr;
    }
    if (Previous) SendMessage(Previous, WM_CAPTURECHANGED, 0, 0);
    return 1;
}

HWND GetCapture() {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    // Filters out a handle whose window no longer exists.
    return FindWindow(S, S.Capture) ? S.Capture : nullptr;
}

HWND SetFocus(HWND Window) {
    HWND Previous;
    {
        TState& S = State();
        std::lock_guard<std::mutex> G(S.Lock);
        if (Window && !FindOrFail(S, Window)) return nullptr;
        Previous = S.Focus;
        // Setting the focus to the window that has it sends no messages, so a focus handler may
        // repeat the call without looping.
        if (Previous == Window) return Previous;
        S.Focus = Window;
    }
    // The old window hears of the loss before the new one hears of the gain, and GetFocus already
    // answers the new window in both handlers.
    if (Previous) SendMessage(Previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(Window), 0);
    if (Window) SendMessage(Window, WM_SETFOCUS, reinterpret_cast<WPARAM>(Previous), 0);
    return Previous;
}

HWND GetFocus() {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    return FindWindow(S, S.Focus) ? S.Focus : nullptr;
}

BOOL GetCursorPos(POINT* Point) {
    if (!Point) return 0;
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    *Point = S.Cursor;
    return 1;
}

BOOL SetCursorPos(int X, int Y) {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    S.Cursor = {X, Y};
    return 1;
}

// ---- Key state ------------------------------------------------------------------------------

SHORT GetKeyState(int VirtualKey) {
    if (VirtualKey < 0 || VirtualKey > 255) return 0;
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    const std::uint8_t K = QueueOf(S, CurrentThread()).Keys[std::size_t(VirtualKey)];
    // A held key sets the sign bit, which is why callers test for a negative value: 0xFF80 reads
    // as -128. Bit 0 is the toggle state.
    return static_cast<SHORT>(((K & KeyDown) ? 0xFF80 : 0) | (K & KeyToggled));
}

SHORT GetAsyncKeyState(int VirtualKey) {
    if (VirtualKey < 0 || VirtualKey > 255) return 0;
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    const std::size_t Vk = std::size_t(VirtualKey);
    const bool Pressed = std::exchange(S.AsyncPressed[Vk], false);
    return static_cast<SHORT>(((S.AsyncKeys[Vk] & KeyDown) ? 0x8000 : 0) | (Pressed ? 1 : 0));
}

void SetKeyDown(int VirtualKey, bool Down) {
    if (VirtualKey < 0 || VirtualKey > 255) return;
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    // Changes both tables at once without posting a message, so both state functions of this
    // thread see it immediately.
    SetKey(QueueOf(S, CurrentThread()).Keys, VirtualKey, Down);
    SetKey(S.AsyncKeys, VirtualKey, Down);
    if (Down) S.AsyncPressed[std::size_t(VirtualKey)] = true;
}

// ---- Input ----------------------------------------------------------------------------------

BOOL PostMouseInput(HWND Window, UINT Message, POINT ScreenPoint, int WheelDelta) {
    if (!IsMouseMessage(Message)) {
        LastErrorCode = ERROR_INVALID_PARAMETER;
        return 0;
    }
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    S.Cursor = ScreenPoint;
    // A window that has the capture receives the mouse message in place of the one named, and the
    // coordinates below are made relative to it.
    const HWND Target = FindWindow(S, S.Capture) ? S.Capture : Window;
    TWindow* W = FindOrFail(S, Target);
    if (!W) return 0;
    MSG M = MakeMsg(S, Target, Message, 0, 0);
    // Applied before the flags are collected, so WM_LBUTTONDOWN carries MK_LBUTTON and
    // WM_LBUTTONUP no longer does.
    ApplyInput(S.AsyncKeys, M, &S.AsyncPressed);
    WPARAM Flags = 0;
    if (S.AsyncKeys[VK_LBUTTON] & KeyDown) Flags |= MK_LBUTTON;
    if (S.AsyncKeys[VK_RBUTTON] & KeyDown) Flags |= MK_RBUTTON;
    if (S.AsyncKeys[VK_MBUTTON] & KeyDown) Flags |= MK_MBUTTON;
    if (S.AsyncKeys[VK_SHIFT] & KeyDown) Flags |= MK_SHIFT;
    if (S.AsyncKeys[VK_CONTROL] & KeyDown) Flags |= MK_CONTROL;
    POINT P = ScreenPoint;
    if (Message == WM_MOUSEWHEEL || Message == WM_MOUSEHWHEEL) {
        // Going through SHORT and WORD keeps the sign within 16 bits: a delta of -120 becomes
        // 0xFF88 in the high word and does not spill into higher bits.
        Flags |= WPARAM(WORD(SHORT(WheelDelta))) << 16;  // wheel messages carry screen coordinates
    } else {
        const POINT O = ClientOrigin(S, W);
        P.X -= O.X;
        P.Y -= O.Y;
    }
    M.wParam = Flags;
    M.lParam = MAKELPARAM(WORD(SHORT(P.X)), WORD(SHORT(P.Y)));
    // The button change is already in the asynchronous state; post without applying it twice.
    TQueue& Q = QueueOf(S, W->Thread);
    Q.Posted.push_back({S.NextSeq++, M});
    WakeLocked(Q);
    return 1;
}

BOOL PostKeyInput(HWND Window, UINT Message, int VirtualKey) {
    if (Message != WM_KEYDOWN && Message != WM_KEYUP && Message != WM_SYSKEYDOWN && Message != WM_SYSKEYUP) {
        LastErrorCode = ERROR_INVALID_PARAMETER;
        return 0;
    }
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    const HWND Target = Window ? Window : S.Focus;
    DWORD Thread = CurrentThread();
    if (Target) {
        TWindow* W = FindOrFail(S, Target);
        if (!W) return 0;
        Thread = W->Thread;
    }
    const bool Up = Message == WM_KEYUP || Message == WM_SYSKEYUP;
    // Read before PostLocked marks the key as down; afterwards a first press would look like a
    // repeat.
    const bool WasDown = (S.AsyncKeys[std::size_t(VirtualKey & 0xFF)] & KeyDown) != 0;
    std::uint32_t Lp = 1;  // repeat count
    // Bit 29 tells that Alt is involved, bit 30 that the key was down before, bit 31 that it is
    // being released. A first press gives 1, a repeat 0x40000001, a release 0xC0000001.
    if (S.AsyncKeys[VK_MENU] & KeyDown || Message == WM_SYSKEYDOWN || Message == WM_SYSKEYUP) Lp |= 1u << 29;
    if (WasDown || Up) Lp |= 1u << 30;
    if (Up) Lp |= 1u << 31;
    return PostLocked(S, Thread, MakeMsg(S, Target, Message, WPARAM(VirtualKey & 0xFF), LPARAM(Lp))) ? 1 : 0;
}

void SetInputSource(TInputSource Source) {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    QueueOf(S, CurrentThread()).Source = std::move(Source);
}

TInputSource GetInputSource() {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    return QueueOf(S, CurrentThread()).Source;
}

void WakeQueue(DWORD ThreadId) {
    std::function<void()> Wake;
    {
        TState& S = State();
        std::lock_guard<std::mutex> G(S.Lock);
        auto It = S.Queues.find(ThreadId);
        if (It == S.Queues.end()) return;
        // Set as well as notified, because the thread may be busy at this moment and start waiting
        // later.
        It->second->Woken = true;
        It->second->Cv.notify_all();
        Wake = It->second->Source.Wake;
    }
    // Called without the lock, unlike the hook call in WakeLocked, and also when a thread wakes
    // its own queue.
    if (Wake) Wake();
}

void ResetMessageSystem() {
    TState& S = State();
    std::lock_guard<std::mutex> G(S.Lock);
    for (auto& Slot : S.Windows) {
        if (Slot.Window) {
            Slot.Window.reset();
            // Windows go without any destroy messages; the new generation makes handles from
            // before the reset invalid.
            ++Slot.Generation;
        }
    }
    S.FreeSlots.clear();
    // Pushed in descending order because CreateWindow takes from the back, so slot 0 is used first
    // again.
    for (std::size_t I = S.Windows.size(); I-- > 0;) S.FreeSlots.push_back(I);
    S.Timers.clear();
    for (auto& [id, q] : S.Queues) {
        for (TSentItem* Item : q->Sent) {  // release senders that wait for these calls
            // The procedure is never called for these items; their senders return the initial
            // result, 0.
            Item->Done = true;
            auto Sender = S.Queues.find(Item->Sender);
            if (Sender != S.Queues.end()) Sender->second->Cv.notify_all();
        }
        q->Sent.clear();
        q->Posted.clear();
        q->QuitPending = false;
        q->Woken = false;
        q->Keys.fill(0);
        q->Source = {};
    }
    S.AsyncKeys.fill(0);
    S.AsyncPressed.fill(false);
    S.Capture = nullptr;
    S.Focus = nullptr;
    S.Cursor = {};
}

}  // namespace platform
