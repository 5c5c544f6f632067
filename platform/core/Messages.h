// Window messages for the module: the thread message queue, message windows, timers, mouse
// capture, focus, the cursor position on a virtual screen and the key state.
//
// Each thread that uses these services gets its own queue. Posted messages are kept in the
// order they were posted; a read takes, in this order, messages sent from other threads,
// posted messages, WM_QUIT (only for an unfiltered window), WM_PAINT for windows with an update
// region, and WM_TIMER for timers that are due. WM_PAINT and WM_TIMER are made when the queue
// is read, never queued: a timer that falls due twice before it is read yields one WM_TIMER.
//
// Window handles come from a table and carry a generation, so a handle of a destroyed window
// is refused (the call fails with ERROR_INVALID_WINDOW_HANDLE) instead of reaching another
// window.
#pragma once

#include "platform/core/WinTypes.h"

#include <functional>

namespace platform {

// ---- Message codes ----------------------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_SYSDEADCHAR = 0x0107;
constexpr UINT WM_KEYLAST = 0x0108;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSEHWHEEL = 0x020E;
constexpr UINT WM_MOUSELAST = 0x020E;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// PeekMessage options.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// Mouse message key flags (word parameter of the mouse messages).
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// One wheel notch.
constexpr int WHEEL_DELTA = 120;

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;

// Virtual-key codes.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_CANCEL = 0x03;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;  // Alt
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;  // Page Up
constexpr int VK_NEXT = 0x22;  // Page Down
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
// '0'..'9' and 'A'..'Z' are their own codes.
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_NUMPAD9 = 0x69;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SEPARATOR = 0x6C;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F6 = 0x75;
constexpr int VK_F7 = 0x76;
constexpr int VK_F8 = 0x77;
constexpr int VK_F9 = 0x78;
constexpr int VK_F10 = 0x79;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
constexpr int VK_OEM_1 = 0xBA;  // ;:
constexpr int VK_OEM_PLUS = 0xBB;  // =+
constexpr int VK_OEM_COMMA = 0xBC;  // ,<
constexpr int VK_OEM_MINUS = 0xBD;  // -_
constexpr int VK_OEM_PERIOD = 0xBE;  // .>
constexpr int VK_OEM_2 = 0xBF;  // /?
constexpr int VK_OEM_3 = 0xC0;  // `~
constexpr int VK_OEM_4 = 0xDB;  // [{
constexpr int VK_OEM_5 = 0xDC;  // backslash |
constexpr int VK_OEM_6 = 0xDD;  // ]}
constexpr int VK_OEM_7 = 0xDE;  // '"

// Error codes left by the window functions (GetLastError).
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_INVALID_THREAD_ID = 1444;

constexpr DWORD INFINITE = 0xFFFFFFFF;

// Timer limits: shorter periods are raised to the minimum, longer ones lowered to the maximum.
constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// ---- Windows ----------------------------------------------------------------------------------
// A window procedure. Subclassing replaces it with SetWindowProc and passes calls on with
// CallWindowProc.
using WNDPROC = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Creates a window owned by the calling thread. Bounds are in the parent's client coordinates
// (screen coordinates for a top-level window). WM_CREATE is sent; an answer of -1 destroys the
// window again and the result is 0.
HWND CreateWindow(WNDPROC Proc, HWND Parent = nullptr, const RECT& Bounds = {});
// Sends WM_DESTROY to the window and then to its descendants, WM_NCDESTROY to the descendants
// and then to the window; afterwards the handles are stale, their timers killed, their queued
// messages discarded, and capture and focus released if they held them.
BOOL DestroyWindow(HWND Window);
BOOL IsWindow(HWND Window);
HWND GetParent(HWND Window);
// True when Child lies below Parent (not when they are the same window).
BOOL IsChild(HWND Parent, HWND Child);
DWORD GetWindowThreadId(HWND Window);

WNDPROC GetWindowProc(HWND Window);
// Installs a new procedure and answers the old one (empty for a stale handle).
WNDPROC SetWindowProc(HWND Window, WNDPROC Proc);
LRESULT CallWindowProc(const WNDPROC& Proc, HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
// The default handling: WM_CLOSE destroys the window, WM_PAINT validates it, everything else
// answers 0.
LRESULT DefWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);

// One pointer per window for the layer that owns the window (a form or control object).
void SetWindowUserData(HWND Window, void* Data);
void* GetWindowUserData(HWND Window);

// Geometry, kept so that client and screen coordinates convert without a display.
BOOL MoveWindow(HWND Window, int X, int Y, int Width, int Height, BOOL Repaint = 1);
BOOL GetWindowRect(HWND Window, RECT* Rect);  // screen coordinates
BOOL GetClientRect(HWND Window, RECT* Rect);  // (0, 0, width, height)
BOOL ClientToScreen(HWND Window, POINT* Point);
BOOL ScreenToClient(HWND Window, POINT* Point);

// Update regions (kept as one bounding rectangle). A window with an update region gets
// WM_PAINT when its queue has nothing else; UpdateWindow sends it at once.
BOOL InvalidateRect(HWND Window, const RECT* Rect, BOOL Erase);
BOOL ValidateRect(HWND Window, const RECT* Rect);
BOOL GetUpdateRect(HWND Window, RECT* Rect, BOOL Erase);
BOOL UpdateWindow(HWND Window);

// ---- Messages ---------------------------------------------------------------------------------
// Queues the message for the window's thread; a window of 0 posts a thread message to the
// calling thread. Input messages update the asynchronous key state as they are posted.
BOOL PostMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
BOOL PostThreadMessage(DWORD ThreadId, UINT Message, WPARAM WParam, LPARAM LParam);
// Calls the window procedure at once; from another thread the call waits until the window's
// thread reads its queue. Answers 0 for a stale handle.
LRESULT SendMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
// Window 0 takes messages of any window of the thread and thread messages; a window takes its
// own messages and those of its descendants. A range of 0, 0 takes every message.
BOOL PeekMessage(MSG* Msg, HWND Window, UINT FilterMin, UINT FilterMax, UINT RemoveFlags);
// Blocks until a message passes the filter; answers 0 for WM_QUIT, -1 for a stale window
// filter, 1 otherwise.
BOOL GetMessage(MSG* Msg, HWND Window, UINT FilterMin, UINT FilterMax);
// Blocks, without using the processor, until a message, a due timer or a wake-up arrives.
BOOL WaitMessage();
// As WaitMessage, at most Milliseconds long; true when something arrived. With the fake clock
// an empty wait moves the clock on to the next due timer or the end of the wait.
bool WaitMessageTimeout(DWORD Milliseconds);
// WM_KEYDOWN / WM_SYSKEYDOWN of a character key posts WM_CHAR / WM_SYSCHAR (US layout, with the
// Shift, Ctrl and Caps Lock state). Nonzero for every key message.
BOOL TranslateMessage(const MSG* Msg);
LRESULT DispatchMessage(const MSG* Msg);
void PostQuitMessage(int ExitCode);
DWORD GetCurrentThreadId();
DWORD GetLastError();
void SetLastError(DWORD Code);

// Dispatches every message queued now (posted messages, windows waiting for paint and timers
// that are due), then returns. Long operations call it to keep the user interface alive.
// A pending WM_QUIT stays queued for the main loop.
void ProcessPendingMessages();

// ---- Timers -----------------------------------------------------------------------------------
using TIMERPROC = std::function<void(HWND, UINT, WPARAM, DWORD)>;
// With a window: starts or restarts the timer (Window, Id) and answers Id (1 for Id 0). Without
// a window: a thread timer with a new id (or the given one when it names an existing thread
// timer). With a callback, DispatchMessage of its WM_TIMER calls the callback instead of the
// window procedure. Answers 0 for a stale window.
WPARAM SetTimer(HWND Window, WPARAM Id, UINT Elapse, TIMERPROC Callback = {});
BOOL KillTimer(HWND Window, WPARAM Id);

// ---- Capture, focus, cursor ------------------------------------------------------------------
// SetCapture answers the previous capture window; the window losing the capture gets
// WM_CAPTURECHANGED with the new holder in the long parameter.
HWND SetCapture(HWND Window);
BOOL ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND Window);
HWND GetFocus();
BOOL GetCursorPos(POINT* Point);
BOOL SetCursorPos(int X, int Y);

// ---- Key state --------------------------------------------------------------------------------
// GetKeyState: the state as of the last input message taken from this thread's queue (high bit
// when down, low bit toggled). GetAsyncKeyState: the state as input arrives (high bit when down,
// low bit when pressed since the previous call).
SHORT GetKeyState(int VirtualKey);
SHORT GetAsyncKeyState(int VirtualKey);
// For tests and for the input layer: sets both states of one key at once.
void SetKeyDown(int VirtualKey, bool Down);

// ---- Input from the screen layer --------------------------------------------------------------
// Posts a mouse message as the pointer produced it: the cursor moves to ScreenPoint, the
// message goes to the capture window when there is one (else to Window) with client
// coordinates of that window in the long parameter, and the button and Shift/Ctrl flags in the
// word parameter come from the key state (after the message's own button change).
BOOL PostMouseInput(HWND Window, UINT Message, POINT ScreenPoint, int WheelDelta = 0);
// Posts a key message (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP) for the window.
BOOL PostKeyInput(HWND Window, UINT Message, int VirtualKey);

// The screen layer's event source. Poll fetches waiting input without blocking (it posts into
// this queue); Wait blocks until input arrives, Wake is called or TimeoutMs passes (-1: no
// limit); Wake may be called from any thread and must not call back into these functions (it
// runs while the queue is locked). Installed for the calling thread; all three empty removes it.
struct TInputSource {
    std::function<void()> Poll;
    std::function<void(int TimeoutMs)> Wait;
    std::function<void()> Wake;
};
void SetInputSource(TInputSource Source);
// The thread's installed source (empty when none), so that another can pass calls on to it.
TInputSource GetInputSource();
// Makes a waiting WaitMessage / GetMessage of the thread return and look again (thread-safe).
void WakeQueue(DWORD ThreadId);

// Forgets every window, timer, queued message, capture, focus, cursor and key state: for tests.
void ResetMessageSystem();

}  // namespace platform
