#include "platform/core/Messages.h"

#include "platform/core/Clock.h"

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

constexpr std::uint8_t KeyDown = 0x80;
constexpr std::uint8_t KeyToggled = 0x01;

struct TWindow {
    std::shared_ptr<const WNDPROC> Proc;
    HWND Parent = nullptr;
    std::vector<HWND> Children;
    RECT Bounds{};  // in the parent's client coordinates
    void* UserData = nullptr;
    DWORD Thread = 0;
    bool PaintPending = false;
    RECT Update{};
    bool Destroying = false;
};

struct TWindowSlot {
    std::uint32_t Generation = 1;
    std::unique_ptr<TWindow> Window;
};

struct TTimer {
    HWND Window = nullptr;
    WPARAM Id = 0;
    UINT Elapse = 0;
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

struct TPosted {
    std::uint64_t Seq;
    MSG Msg;
};

struct TQueue {
    DWORD ThreadId = 0;
    std::condition_variable Cv;
    std::deque<TPosted> Posted;
    std::deque<TSentItem*> Sent;
    bool QuitPending = false;
    int QuitCode = 0;
    bool Woken = false;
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
    std::array<std::uint8_t, 256> AsyncKeys{};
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
    static TState* s = new TState;  // never destroyed: windows may be destroyed during exit
    return *s;
}

std::atomic<DWORD> NextThreadId{1};
thread_local DWORD ThisThreadId = 0;
thread_local DWORD LastErrorCode = 0;
thread_local bool InPoll = false;

DWORD CurrentThread() {
    if (ThisThreadId == 0) ThisThreadId = NextThreadId++;
    return ThisThreadId;
}

void OnClockChanged() {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    for (auto& [id, q] : s.Queues) q->Cv.notify_all();
}

// ---- Helpers that run with the lock held --------------------------------------------------------

TQueue& QueueOf(TState& s, DWORD Thread) {
    auto& q = s.Queues[Thread];
    if (!q) {
        q = std::make_unique<TQueue>();
        q->ThreadId = Thread;
    }
    return *q;
}

HWND EncodeWindow(std::size_t Index, std::uint32_t Generation) {
    const std::uint64_t v = (std::uint64_t(Generation) << 32) | std::uint64_t(Index + 1);
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(v));
}

TWindow* FindWindow(TState& s, HWND h) {
    if (!h) return nullptr;
    const std::uint64_t v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(h));
    const std::uint64_t index = v & 0xFFFFFFFFu;
    if (index == 0 || index > s.Windows.size()) return nullptr;
    TWindowSlot& slot = s.Windows[index - 1];
    if (!slot.Window || slot.Generation != std::uint32_t(v >> 32)) return nullptr;
    return slot.Window.get();
}

TWindow* FindOrFail(TState& s, HWND h) {
    TWindow* w = FindWindow(s, h);
    if (!w) LastErrorCode = ERROR_INVALID_WINDOW_HANDLE;
    return w;
}

bool IsDescendant(TState& s, HWND Ancestor, HWND Window) {
    TWindow* w = FindWindow(s, Window);
    for (int guard = 0; w && guard < 4096; ++guard) {
        if (w->Parent == Ancestor) return true;
        w = FindWindow(s, w->Parent);
    }
    return false;
}

const HWND ThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));

bool WindowMatches(TState& s, HWND Filter, HWND Window) {
    if (!Filter) return true;
    if (Filter == ThreadMessagesOnly) return Window == nullptr;
    return Window == Filter || IsDescendant(s, Filter, Window);
}

bool RangeMatches(UINT Min, UINT Max, UINT Message) {
    if (Min == 0 && Max == 0) return true;
    if (Min > Max) return true;
    return Message >= Min && Message <= Max;
}

bool IsKeyMessage(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }
bool IsMouseMessage(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }

void SetKey(std::array<std::uint8_t, 256>& Keys, int Vk, bool Down) {
    std::uint8_t& k = Keys[static_cast<std::size_t>(Vk & 0xFF)];
    if (Down) {
        if (!(k & KeyDown)) k ^= KeyToggled;
        k |= KeyDown;
    } else {
        k &= static_cast<std::uint8_t>(~KeyDown);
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

void ApplyInput(std::array<std::uint8_t, 256>& Keys, const MSG& m, std::array<bool, 256>* Pressed) {
    bool down = false;
    const int vk = KeyOfInput(m, down);
    if (vk < 0) return;
    SetKey(Keys, vk, down);
    if (Pressed && down) (*Pressed)[std::size_t(vk)] = true;
    const int generic = GenericKey(vk);
    if (generic >= 0) {
        SetKey(Keys, generic, down);
        if (Pressed && down) (*Pressed)[std::size_t(generic)] = true;
    }
}

void WakeLocked(TQueue& q) {
    q.Cv.notify_all();
    if (q.Source.Wake && q.ThreadId != CurrentThread()) q.Source.Wake();
}

bool PostLocked(TState& s, DWORD Thread, const MSG& Msg) {
    TQueue& q = QueueOf(s, Thread);
    if (IsKeyMessage(Msg.message) || IsMouseMessage(Msg.message)) ApplyInput(s.AsyncKeys, Msg, &s.AsyncPressed);
    q.Posted.push_back({s.NextSeq++, Msg});
    WakeLocked(q);
    return true;
}

MSG MakeMsg(TState& s, HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    MSG m;
    m.hwnd = Window;
    m.message = Message;
    m.wParam = WParam;
    m.lParam = LParam;
    m.time = GetTickCount();
    m.pt = s.Cursor;
    return m;
}

// What one read may take beyond the plain filter (ProcessPendingMessages limits itself to what
// was there when it started).
struct TReadLimits {
    std::uint64_t MaxSeq = UINT64_MAX;
    bool StopAtQuit = false;
    std::set<HWND>* Painted = nullptr;
    std::set<std::pair<HWND, WPARAM>>* Fired = nullptr;
};

bool TimerDue(const TTimer& t, std::uint64_t Now) { return Now - t.Last >= t.Elapse; }

enum class TTake { None, Message, Stop };

TTake Take(TState& s, TQueue& q, HWND Filter, UINT Min, UINT Max, bool Remove, const TReadLimits& Limits, MSG* Out) {
    // Posted messages, oldest first.
    for (auto it = q.Posted.begin(); it != q.Posted.end(); ++it) {
        if (it->Seq > Limits.MaxSeq) break;
        if (!WindowMatches(s, Filter, it->Msg.hwnd) || !RangeMatches(Min, Max, it->Msg.message)) continue;
        if (Limits.StopAtQuit && it->Msg.message == WM_QUIT) return TTake::Stop;
        *Out = it->Msg;
        if (Remove) {
            q.LastRemovedSeq = it->Seq;
            ApplyInput(q.Keys, it->Msg, nullptr);
            q.Posted.erase(it);
        }
        return TTake::Message;
    }
    // The quit request, after every posted message; a window filter never sees it.
    if (q.QuitPending && (!Filter || Filter == ThreadMessagesOnly) && RangeMatches(Min, Max, WM_QUIT)) {
        if (Limits.StopAtQuit) return TTake::Stop;
        *Out = MakeMsg(s, nullptr, WM_QUIT, WPARAM(q.QuitCode), 0);
        if (Remove) q.QuitPending = false;
        return TTake::Message;
    }
    // Windows waiting for paint. The message stays until the window is validated.
    if (RangeMatches(Min, Max, WM_PAINT) && Filter != ThreadMessagesOnly) {
        for (std::size_t i = 0; i < s.Windows.size(); ++i) {
            TWindow* w = s.Windows[i].Window.get();
            if (!w || !w->PaintPending || w->Thread != q.ThreadId) continue;
            const HWND h = EncodeWindow(i, s.Windows[i].Generation);
            if (!WindowMatches(s, Filter, h)) continue;
            if (Limits.Painted && !Limits.Painted->insert(h).second) continue;
            *Out = MakeMsg(s, h, WM_PAINT, 0, 0);
            return TTake::Message;
        }
    }
    // Timers that are due.
    if (RangeMatches(Min, Max, WM_TIMER)) {
        const std::uint64_t now = GetTickCount64();
        for (TTimer& t : s.Timers) {
            if (t.Thread != q.ThreadId || !TimerDue(t, now) || !WindowMatches(s, Filter, t.Window)) continue;
            if (Limits.Fired && !Limits.Fired->insert({t.Window, t.Id}).second) continue;
            *Out = MakeMsg(s, t.Window, WM_TIMER, t.Id, t.Proc ? t.Token : 0);
            if (Remove) t.Last = now;
            return TTake::Message;
        }
    }
    return TTake::None;
}

// Anything a read with this filter would find, or a reason to look again.
bool Available(TState& s, TQueue& q, HWND Filter, UINT Min, UINT Max) {
    if (!q.Sent.empty()) return true;
    MSG m;
    return Take(s, q, Filter, Min, Max, false, {}, &m) == TTake::Message;
}

// Milliseconds until the next timer of the thread falls due (UINT64_MAX: no timer).
std::uint64_t NextTimerWait(TState& s, TQueue& q) {
    const std::uint64_t now = GetTickCount64();
    std::uint64_t best = UINT64_MAX;
    for (const TTimer& t : s.Timers) {
        if (t.Thread != q.ThreadId) continue;
        const std::uint64_t due = t.Last + t.Elapse;
        best = std::min(best, due > now ? due - now : 0);
    }
    return best;
}

LRESULT CallProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);

// Calls the procedures of messages that other threads sent to this thread's windows.
void ServeSent() {
    TState& s = State();
    const DWORD self = CurrentThread();
    for (;;) {
        TSentItem* item = nullptr;
        {
            std::lock_guard<std::mutex> g(s.Lock);
            TQueue& q = QueueOf(s, self);
            if (q.Sent.empty()) return;
            item = q.Sent.front();
            q.Sent.pop_front();
        }
        const LRESULT r = CallProc(item->Msg.hwnd, item->Msg.message, item->Msg.wParam, item->Msg.lParam);
        std::lock_guard<std::mutex> g(s.Lock);
        item->Result = r;
        item->Done = true;
        QueueOf(s, item->Sender).Cv.notify_all();
    }
}

void PollInput() {
    if (InPoll) return;
    std::function<void()> poll;
    {
        TState& s = State();
        std::lock_guard<std::mutex> g(s.Lock);
        poll = QueueOf(s, CurrentThread()).Source.Poll;
    }
    if (!poll) return;
    InPoll = true;
    try {
        poll();
    } catch (...) {
        InPoll = false;
        throw;
    }
    InPoll = false;
}

// Waits until a read with the filter would find something, the queue is woken, or Timeout
// milliseconds pass. True unless the time ran out.
bool WaitFor(HWND Filter, UINT Min, UINT Max, DWORD Timeout) {
    TState& s = State();
    const DWORD self = CurrentThread();
    const std::uint64_t start = GetTickCount64();
    for (;;) {
        ServeSent();
        PollInput();
        std::unique_lock<std::mutex> g(s.Lock);
        TQueue& q = QueueOf(s, self);
        if (q.Woken) {
            q.Woken = false;
            return true;
        }
        if (Available(s, q, Filter, Min, Max)) return true;
        const std::uint64_t now = GetTickCount64();
        const std::uint64_t elapsed = now - start;
        std::uint64_t left = Timeout == INFINITE ? UINT64_MAX : (elapsed >= Timeout ? 0 : Timeout - elapsed);
        if (left == 0) return false;
        const std::uint64_t wait = std::min(left, NextTimerWait(s, q));
        if (IsFakeClock()) {
            if (wait == UINT64_MAX) {
                q.Cv.wait(g);  // a post, a wake-up or a move of the clock
                continue;
            }
            // Idle time passes at once on the fake clock.
            g.unlock();
            AdvanceFakeClock(wait);
            continue;
        }
        if (q.Source.Wait) {
            auto wait_fn = q.Source.Wait;
            g.unlock();
            wait_fn(wait == UINT64_MAX ? -1 : int(std::min<std::uint64_t>(wait, 0x7FFFFFFF)));
            continue;
        }
        if (wait == UINT64_MAX)
            q.Cv.wait(g);
        else
            q.Cv.wait_for(g, std::chrono::milliseconds(wait));
    }
}

LRESULT CallProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    std::shared_ptr<const WNDPROC> proc;
    {
        TState& s = State();
        std::lock_guard<std::mutex> g(s.Lock);
        TWindow* w = FindOrFail(s, Window);
        if (!w) return 0;
        proc = w->Proc;
    }
    if (proc && *proc) return (*proc)(Window, Message, WParam, LParam);
    return DefWindowProc(Window, Message, WParam, LParam);
}

bool ReadMessage(MSG* Msg, HWND Filter, UINT Min, UINT Max, bool Remove, const TReadLimits& Limits, bool* Stopped) {
    ServeSent();
    PollInput();
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    TQueue& q = QueueOf(s, CurrentThread());
    const TTake t = Take(s, q, Filter, Min, Max, Remove, Limits, Msg);
    if (Stopped) *Stopped = t == TTake::Stop;
    return t == TTake::Message;
}

// The character of a key as the US layout gives it; -1 for keys without one.
int CharOfKey(int Vk, bool Shift, bool Ctrl, bool Caps) {
    if (Vk >= 'A' && Vk <= 'Z') {
        if (Ctrl) return Vk - 'A' + 1;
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
    for (std::size_t i = Out.size() - 1; i < Out.size(); ++i) {
        TWindow* w = FindWindow(s, Out[i]);
        if (!w) continue;
        for (HWND c : w->Children) Out.push_back(c);
    }
}

RECT Union(const RECT& a, const RECT& b) {
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

RECT ClientRectOf(const TWindow& w) { return {0, 0, w.Bounds.Right - w.Bounds.Left, w.Bounds.Bottom - w.Bounds.Top}; }

// Screen position of the window's client origin.
POINT ClientOrigin(TState& s, TWindow* w) {
    POINT p{};
    for (int guard = 0; w && guard < 4096; ++guard) {
        p.X += w->Bounds.Left;
        p.Y += w->Bounds.Top;
        w = FindWindow(s, w->Parent);
    }
    return p;
}

}  // namespace

// ---- Windows --------------------------------------------------------------------------------

HWND CreateWindow(WNDPROC Proc, HWND Parent, const RECT& Bounds) {
    TState& s = State();
    HWND h = nullptr;
    {
        std::lock_guard<std::mutex> g(s.Lock);
        TWindow* parent = nullptr;
        if (Parent) {
            parent = FindOrFail(s, Parent);
            if (!parent) return nullptr;
        }
        std::size_t index;
        if (!s.FreeSlots.empty()) {
            index = s.FreeSlots.back();
            s.FreeSlots.pop_back();
        } else {
            index = s.Windows.size();
            s.Windows.emplace_back();
        }
        auto w = std::make_unique<TWindow>();
        w->Proc = std::make_shared<const WNDPROC>(std::move(Proc));
        w->Parent = Parent;
        w->Bounds = Bounds;
        w->Thread = CurrentThread();
        s.Windows[index].Window = std::move(w);
        h = EncodeWindow(index, s.Windows[index].Generation);
        if (parent) parent->Children.push_back(h);
    }
    if (SendMessage(h, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    return h;
}

BOOL DestroyWindow(HWND Window) {
    TState& s = State();
    std::vector<HWND> tree;
    {
        std::lock_guard<std::mutex> g(s.Lock);
        TWindow* w = FindOrFail(s, Window);
        if (!w) return 0;
        if (w->Thread != CurrentThread()) {
            LastErrorCode = ERROR_ACCESS_DENIED;
            return 0;
        }
        if (w->Destroying) return 1;
        CollectSubtree(s, Window, tree);
        for (HWND h : tree)
            if (TWindow* t = FindWindow(s, h)) t->Destroying = true;
    }
    for (HWND h : tree) SendMessage(h, WM_DESTROY, 0, 0);
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) SendMessage(*it, WM_NCDESTROY, 0, 0);

    std::lock_guard<std::mutex> g(s.Lock);
    std::set<HWND> gone(tree.begin(), tree.end());
    if (TWindow* w = FindWindow(s, Window)) {
        if (TWindow* p = FindWindow(s, w->Parent)) std::erase(p->Children, Window);
    }
    for (HWND h : tree) {
        const std::uint64_t v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(h));
        const std::size_t index = std::size_t(v & 0xFFFFFFFFu) - 1;
        if (!FindWindow(s, h)) continue;
        s.Windows[index].Window.reset();
        ++s.Windows[index].Generation;
        s.FreeSlots.push_back(index);
    }
    std::erase_if(s.Timers, [&](const TTimer& t) { return t.Window && gone.count(t.Window); });
    for (auto& [id, q] : s.Queues)
        std::erase_if(q->Posted, [&](const TPosted& p) { return p.Msg.hwnd && gone.count(p.Msg.hwnd); });
    if (gone.count(s.Capture)) s.Capture = nullptr;
    if (gone.count(s.Focus)) s.Focus = nullptr;
    return 1;
}

BOOL IsWindow(HWND Window) {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    return FindWindow(s, Window) ? 1 : 0;
}

HWND GetParent(HWND Window) {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    TWindow* w = FindOrFail(s, Window);
    return w ? w->Parent : nullptr;
}

BOOL IsChild(HWND Parent, HWND Child) {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    return Parent && IsDescendant(s, Parent, Child) ? 1 : 0;
}

DWORD GetWindowThreadId(HWND Window) {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    TWindow* w = FindOrFail(s, Window);
    return w ? w->Thread : 0;
}

WNDPROC GetWindowProc(HWND Window) {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    TWindow* w = FindOrFail(s, Window);
    return w && w->Proc ? *w->Proc : WNDPROC{};
}

WNDPROC SetWindowProc(HWND Window, WNDPROC Proc) {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    TWindow* w = FindOrFail(s, Window);
    if (!w) return {};
    WNDPROC old = w->Proc ? *w->Proc : WNDPROC{};
    w->Proc = std::make_shared<const WNDPROC>(std::move(Proc));
    return old;
}

LRESULT CallWindowProc(const WNDPROC& Proc, HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    if (Proc) return Proc(Window, Message, WParam, LParam);
    return DefWindowProc(Window, Message, WParam, LParam);
}

LRESULT DefWindowProc(HWND Window, UINT Message, WPARAM, LPARAM) {
    switch (Message) {
        case WM_CLOSE: DestroyWindow(Window); return 0;
        case WM_PAINT: ValidateRect(Window, nullptr); return 0;
        default: return 0;
    }
}

void SetWindowUserData(HWND Window, void* Data) {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    if (TWindow* w = FindOrFail(s, Window)) w->UserData = Data;
}

void* GetWindowUserData(HWND Window) {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    TWindow* w = FindOrFail(s, Window);
    return w ? w->UserData : nullptr;
}

BOOL MoveWindow(HWND Window, int X, int Y, int Width, int Height, BOOL Repaint) {
    {
        TState& s = State();
        std::lock_guard<std::mutex> g(s.Lock);
        TWindow* w = FindOrFail(s, Window);
        if (!w) return 0;
        w->Bounds = {X, Y, X + std::max(Width, 0), Y + std::max(Height, 0)};
    }
    if (Repaint) InvalidateRect(Window, nullptr, 1);
    return 1;
}

BOOL GetWindowRect(HWND Window, RECT* Rect) {
    if (!Rect) return 0;
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    TWindow* w = FindOrFail(s, Window);
    if (!w) return 0;
    const POINT o = ClientOrigin(s, w);
    *Rect = {o.X, o.Y, o.X + (w->Bounds.Right - w->Bounds.Left), o.Y + (w->Bounds.Bottom - w->Bounds.Top)};
    return 1;
}

BOOL GetClientRect(HWND Window, RECT* Rect) {
    if (!Rect) return 0;
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    TWindow* w = FindOrFail(s, Window);
    if (!w) return 0;
    *Rect = ClientRectOf(*w);
    return 1;
}

BOOL ClientToScreen(HWND Window, POINT* Point) {
    if (!Point) return 0;
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    TWindow* w = FindOrFail(s, Window);
    if (!w) return 0;
    const POINT o = ClientOrigin(s, w);
    Point->X += o.X;
    Point->Y += o.Y;
    return 1;
}

BOOL ScreenToClient(HWND Window, POINT* Point) {
    if (!Point) return 0;
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    TWindow* w = FindOrFail(s, Window);
    if (!w) return 0;
    const POINT o = ClientOrigin(s, w);
    Point->X -= o.X;
    Point->Y -= o.Y;
    return 1;
}

BOOL InvalidateRect(HWND Window, const RECT* Rect, BOOL) {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    auto invalidate = [&](TWindow& w) {
        const RECT r = Rect ? *Rect : ClientRectOf(w);
        w.Update = w.PaintPending ? Union(w.Update, r) : r;
        w.PaintPending = true;
        WakeLocked(QueueOf(s, w.Thread));
    };
    if (!Window) {
        const DWORD self = CurrentThread();
        for (auto& slot : s.Windows)
            if (slot.Window && slot.Window->Thread == self) invalidate(*slot.Window);
        return 1;
    }
    TWindow* w = FindOrFail(s, Window);
    if (!w) return 0;
    invalidate(*w);
    return 1;
}

BOOL ValidateRect(HWND Window, const RECT* Rect) {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    TWindow* w = FindOrFail(s, Window);
    if (!w) return 0;
    if (!w->PaintPending) return 1;
    // The update region is kept as its bounding rectangle: it goes when the rectangle covers it.
    const RECT& u = w->Update;
    if (!Rect || (Rect->Left <= u.Left && Rect->Top <= u.Top && Rect->Right >= u.Right && Rect->Bottom >= u.Bottom))
        w->PaintPending = false;
    return 1;
}

BOOL GetUpdateRect(HWND Window, RECT* Rect, BOOL) {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    TWindow* w = FindOrFail(s, Window);
    if (!w) return 0;
    if (Rect) *Rect = w->PaintPending ? w->Update : RECT{};
    return w->PaintPending ? 1 : 0;
}

BOOL UpdateWindow(HWND Window) {
    bool pending;
    {
        TState& s = State();
        std::lock_guard<std::mutex> g(s.Lock);
        TWindow* w = FindOrFail(s, Window);
        if (!w) return 0;
        pending = w->PaintPending;
    }
    if (pending) SendMessage(Window, WM_PAINT, 0, 0);
    return 1;
}

// ---- Messages -------------------------------------------------------------------------------

BOOL PostMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    DWORD thread = CurrentThread();
    if (Window) {
        TWindow* w = FindOrFail(s, Window);
        if (!w) return 0;
        thread = w->Thread;
    }
    return PostLocked(s, thread, MakeMsg(s, Window, Message, WParam, LParam)) ? 1 : 0;
}

BOOL PostThreadMessage(DWORD ThreadId, UINT Message, WPARAM WParam, LPARAM LParam) {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    if (ThreadId != CurrentThread() && !s.Queues.count(ThreadId)) {
        LastErrorCode = ERROR_INVALID_THREAD_ID;
        return 0;
    }
    return PostLocked(s, ThreadId, MakeMsg(s, nullptr, Message, WParam, LParam)) ? 1 : 0;
}

LRESULT SendMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    TState& s = State();
    const DWORD self = CurrentThread();
    TSentItem item;
    {
        std::unique_lock<std::mutex> g(s.Lock);
        TWindow* w = FindOrFail(s, Window);
        if (!w) return 0;
        if (w->Thread == self) {
            g.unlock();
            return CallProc(Window, Message, WParam, LParam);
        }
        item.Msg = MakeMsg(s, Window, Message, WParam, LParam);
        item.Sender = self;
        QueueOf(s, self);  // the queue through which the answer comes back
        TQueue& target = QueueOf(s, w->Thread);
        target.Sent.push_back(&item);
        WakeLocked(target);
    }
    // Wait for the window's thread, serving what is sent to this thread meanwhile.
    for (;;) {
        ServeSent();
        std::unique_lock<std::mutex> g(s.Lock);
        if (item.Done) return item.Result;
        TQueue& q = QueueOf(s, self);
        if (!q.Sent.empty()) continue;
        q.Cv.wait(g, [&] { return item.Done || !q.Sent.empty(); });
        if (item.Done) return item.Result;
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
    const UINT m = Msg->message;
    if (!IsKeyMessage(m) || m == WM_CHAR || m == WM_SYSCHAR || m == WM_DEADCHAR || m == WM_SYSDEADCHAR) return 0;
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return 1;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    const int ch = CharOfKey(int(Msg->wParam & 0xFF), shift, ctrl && m == WM_KEYDOWN, caps);
    if (ch < 0) return 1;
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    DWORD thread = CurrentThread();
    if (Msg->hwnd) {
        TWindow* w = FindWindow(s, Msg->hwnd);
        if (!w) return 1;
        thread = w->Thread;
    }
    // The character is read next, before anything posted after the key.
    TQueue& q = QueueOf(s, thread);
    MSG c = MakeMsg(s, Msg->hwnd, m == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, WPARAM(ch), Msg->lParam);
    q.Posted.push_front({q.LastRemovedSeq, c});
    WakeLocked(q);
    return 1;
}

LRESULT DispatchMessage(const MSG* Msg) {
    if (!Msg) return 0;
    if (Msg->message == WM_TIMER && Msg->lParam != 0) {
        std::shared_ptr<const TIMERPROC> proc;
        {
            TState& s = State();
            std::lock_guard<std::mutex> g(s.Lock);
            for (const TTimer& t : s.Timers)
                if (t.Window == Msg->hwnd && t.Id == Msg->wParam && t.Token == Msg->lParam) proc = t.Proc;
        }
        if (proc && *proc) {
            (*proc)(Msg->hwnd, WM_TIMER, Msg->wParam, GetTickCount());
            return 0;
        }
    }
    if (!Msg->hwnd) return 0;
    return CallProc(Msg->hwnd, Msg->message, Msg->wParam, Msg->lParam);
}

void PostQuitMessage(int ExitCode) {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    TQueue& q = QueueOf(s, CurrentThread());
    q.QuitPending = true;
    q.QuitCode = ExitCode;
    q.Cv.notify_all();
}

DWORD GetCurrentThreadId() { return CurrentThread(); }
DWORD GetLastError() { return LastErrorCode; }
void SetLastError(DWORD Code) { LastErrorCode = Code; }

void ProcessPendingMessages() {
    std::set<HWND> painted;
    std::set<std::pair<HWND, WPARAM>> fired;
    TReadLimits limits;
    limits.StopAtQuit = true;
    limits.Painted = &painted;
    limits.Fired = &fired;
    PollInput();
    {
        TState& s = State();
        std::lock_guard<std::mutex> g(s.Lock);
        limits.MaxSeq = s.NextSeq - 1;  // and what the input source just delivered
    }
    MSG msg;
    bool stopped = false;
    while (ReadMessage(&msg, nullptr, 0, 0, true, limits, &stopped)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// ---- Timers ---------------------------------------------------------------------------------

WPARAM SetTimer(HWND Window, WPARAM Id, UINT Elapse, TIMERPROC Callback) {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    DWORD thread = CurrentThread();
    if (Window) {
        TWindow* w = FindOrFail(s, Window);
        if (!w) return 0;
        thread = w->Thread;
    }
    Elapse = std::clamp(Elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    TTimer* timer = nullptr;
    for (TTimer& t : s.Timers)
        if (t.Window == Window && t.Id == Id && (Window || t.Thread == thread)) timer = &t;
    if (!timer) {
        if (!Window) {
            // A new thread timer gets an id of its own.
            auto used = [&](WPARAM id) {
                return std::any_of(s.Timers.begin(), s.Timers.end(),
                                   [&](const TTimer& t) { return !t.Window && t.Id == id; });
            };
            while (s.NextThreadTimerId == 0 || used(s.NextThreadTimerId)) ++s.NextThreadTimerId;
            Id = s.NextThreadTimerId++;
        }
        s.Timers.emplace_back();
        timer = &s.Timers.back();
        timer->Window = Window;
        timer->Id = Id;
        timer->Thread = thread;
        timer->Token = s.NextToken++;
    }
    timer->Elapse = Elapse;
    timer->Last = GetTickCount64();
    timer->Proc = Callback ? std::make_shared<const TIMERPROC>(std::move(Callback)) : nullptr;
    QueueOf(s, thread).Cv.notify_all();  // a waiting loop must look at the new due time
    return Window && Id == 0 ? 1 : Id;
}

BOOL KillTimer(HWND Window, WPARAM Id) {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    const DWORD self = CurrentThread();
    const auto n = std::erase_if(
        s.Timers, [&](const TTimer& t) { return t.Window == Window && t.Id == Id && (Window || t.Thread == self); });
    if (n == 0) {
        LastErrorCode = ERROR_INVALID_PARAMETER;
        return 0;
    }
    return 1;
}

// ---- Capture, focus, cursor ------------------------------------------------------------------

HWND SetCapture(HWND Window) {
    HWND previous;
    {
        TState& s = State();
        std::lock_guard<std::mutex> g(s.Lock);
        if (Window && !FindOrFail(s, Window)) return nullptr;
        previous = s.Capture;
        s.Capture = Window;
    }
    if (previous && previous != Window) SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(Window));
    return previous;
}

BOOL ReleaseCapture() {
    HWND previous;
    {
        TState& s = State();
        std::lock_guard<std::mutex> g(s.Lock);
        previous = s.Capture;
        s.Capture = nullptr;
    }
    if (previous) SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return 1;
}

HWND GetCapture() {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    return FindWindow(s, s.Capture) ? s.Capture : nullptr;
}

HWND SetFocus(HWND Window) {
    HWND previous;
    {
        TState& s = State();
        std::lock_guard<std::mutex> g(s.Lock);
        if (Window && !FindOrFail(s, Window)) return nullptr;
        previous = s.Focus;
        if (previous == Window) return previous;
        s.Focus = Window;
    }
    if (previous) SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(Window), 0);
    if (Window) SendMessage(Window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    return FindWindow(s, s.Focus) ? s.Focus : nullptr;
}

BOOL GetCursorPos(POINT* Point) {
    if (!Point) return 0;
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    *Point = s.Cursor;
    return 1;
}

BOOL SetCursorPos(int X, int Y) {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    s.Cursor = {X, Y};
    return 1;
}

// ---- Key state ------------------------------------------------------------------------------

SHORT GetKeyState(int VirtualKey) {
    if (VirtualKey < 0 || VirtualKey > 255) return 0;
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    const std::uint8_t k = QueueOf(s, CurrentThread()).Keys[std::size_t(VirtualKey)];
    return static_cast<SHORT>(((k & KeyDown) ? 0xFF80 : 0) | (k & KeyToggled));
}

SHORT GetAsyncKeyState(int VirtualKey) {
    if (VirtualKey < 0 || VirtualKey > 255) return 0;
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    const std::size_t vk = std::size_t(VirtualKey);
    const bool pressed = std::exchange(s.AsyncPressed[vk], false);
    return static_cast<SHORT>(((s.AsyncKeys[vk] & KeyDown) ? 0x8000 : 0) | (pressed ? 1 : 0));
}

void SetKeyDown(int VirtualKey, bool Down) {
    if (VirtualKey < 0 || VirtualKey > 255) return;
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    SetKey(QueueOf(s, CurrentThread()).Keys, VirtualKey, Down);
    SetKey(s.AsyncKeys, VirtualKey, Down);
    if (Down) s.AsyncPressed[std::size_t(VirtualKey)] = true;
}

// ---- Input ----------------------------------------------------------------------------------

BOOL PostMouseInput(HWND Window, UINT Message, POINT ScreenPoint, int WheelDelta) {
    if (!IsMouseMessage(Message)) {
        LastErrorCode = ERROR_INVALID_PARAMETER;
        return 0;
    }
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    s.Cursor = ScreenPoint;
    const HWND target = FindWindow(s, s.Capture) ? s.Capture : Window;
    TWindow* w = FindOrFail(s, target);
    if (!w) return 0;
    MSG m = MakeMsg(s, target, Message, 0, 0);
    ApplyInput(s.AsyncKeys, m, &s.AsyncPressed);
    WPARAM flags = 0;
    if (s.AsyncKeys[VK_LBUTTON] & KeyDown) flags |= MK_LBUTTON;
    if (s.AsyncKeys[VK_RBUTTON] & KeyDown) flags |= MK_RBUTTON;
    if (s.AsyncKeys[VK_MBUTTON] & KeyDown) flags |= MK_MBUTTON;
    if (s.AsyncKeys[VK_SHIFT] & KeyDown) flags |= MK_SHIFT;
    if (s.AsyncKeys[VK_CONTROL] & KeyDown) flags |= MK_CONTROL;
    POINT p = ScreenPoint;
    if (Message == WM_MOUSEWHEEL || Message == WM_MOUSEHWHEEL) {
        flags |= WPARAM(WORD(SHORT(WheelDelta))) << 16;  // wheel messages carry screen coordinates
    } else {
        const POINT o = ClientOrigin(s, w);
        p.X -= o.X;
        p.Y -= o.Y;
    }
    m.wParam = flags;
    m.lParam = MAKELPARAM(WORD(SHORT(p.X)), WORD(SHORT(p.Y)));
    // The button change is already in the asynchronous state; post without applying it twice.
    TQueue& q = QueueOf(s, w->Thread);
    q.Posted.push_back({s.NextSeq++, m});
    WakeLocked(q);
    return 1;
}

BOOL PostKeyInput(HWND Window, UINT Message, int VirtualKey) {
    if (Message != WM_KEYDOWN && Message != WM_KEYUP && Message != WM_SYSKEYDOWN && Message != WM_SYSKEYUP) {
        LastErrorCode = ERROR_INVALID_PARAMETER;
        return 0;
    }
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    const HWND target = Window ? Window : s.Focus;
    DWORD thread = CurrentThread();
    if (target) {
        TWindow* w = FindOrFail(s, target);
        if (!w) return 0;
        thread = w->Thread;
    }
    const bool up = Message == WM_KEYUP || Message == WM_SYSKEYUP;
    const bool wasDown = (s.AsyncKeys[std::size_t(VirtualKey & 0xFF)] & KeyDown) != 0;
    std::uint32_t lp = 1;  // repeat count
    if (s.AsyncKeys[VK_MENU] & KeyDown || Message == WM_SYSKEYDOWN || Message == WM_SYSKEYUP) lp |= 1u << 29;
    if (wasDown || up) lp |= 1u << 30;
    if (up) lp |= 1u << 31;
    return PostLocked(s, thread, MakeMsg(s, target, Message, WPARAM(VirtualKey & 0xFF), LPARAM(lp))) ? 1 : 0;
}

void SetInputSource(TInputSource Source) {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    QueueOf(s, CurrentThread()).Source = std::move(Source);
}

void WakeQueue(DWORD ThreadId) {
    std::function<void()> wake;
    {
        TState& s = State();
        std::lock_guard<std::mutex> g(s.Lock);
        auto it = s.Queues.find(ThreadId);
        if (it == s.Queues.end()) return;
        it->second->Woken = true;
        it->second->Cv.notify_all();
        wake = it->second->Source.Wake;
    }
    if (wake) wake();
}

void ResetMessageSystem() {
    TState& s = State();
    std::lock_guard<std::mutex> g(s.Lock);
    for (auto& slot : s.Windows) {
        if (slot.Window) {
            slot.Window.reset();
            ++slot.Generation;
        }
    }
    s.FreeSlots.clear();
    for (std::size_t i = s.Windows.size(); i-- > 0;) s.FreeSlots.push_back(i);
    s.Timers.clear();
    for (auto& [id, q] : s.Queues) {
        for (TSentItem* item : q->Sent) {  // release senders that wait for these calls
            item->Done = true;
            auto sender = s.Queues.find(item->Sender);
            if (sender != s.Queues.end()) sender->second->Cv.notify_all();
        }
        q->Sent.clear();
        q->Posted.clear();
        q->QuitPending = false;
        q->Woken = false;
        q->Keys.fill(0);
        q->Source = {};
    }
    s.AsyncKeys.fill(0);
    s.AsyncPressed.fill(false);
    s.Capture = nullptr;
    s.Focus = nullptr;
    s.Cursor = {};
}

}  // namespace platform
