/*
 * Forwards each input request of a modal process to the platform call of the same purpose, and
 * holds the pointer that decides which TModalInput object answers.
 */
#include "editing/InputSeam.h"

#include "platform/core/Clock.h"

namespace trazelle {

using namespace platform;

bool TModalInput::Peek(MSG& Msg, HWND Window, UINT Min, UINT Max, bool Remove) {
    // Nonzero means a message was found; with PM_NOREMOVE it stays queued and the next call can
    // return it again.
    return PeekMessage(&Msg, Window, Min, Max, Remove ? PM_REMOVE : PM_NOREMOVE) != 0;
}

void TModalInput::Wait(DWORD TimeoutMs) {
    if (TimeoutMs == INFINITE)
        WaitMessage();
    else
        WaitMessageTimeout(TimeoutMs);
}

LRESULT TModalInput::Send(const MSG& Msg) { return SendMessage(Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam); }
LRESULT TModalInput::Dispatch(const MSG& Msg) { return DispatchMessage(&Msg); }

void TModalInput::Post(const MSG& Msg) {
    // A message for a destroyed window is dropped, while a null window passes and posts to the
    // thread's own queue.
    if (Msg.hwnd && !IsWindow(Msg.hwnd)) return;
    PostMessage(Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam);
}

void TModalInput::PostQuit(int ExitCode) { PostQuitMessage(ExitCode); }
void TModalInput::UpdateWindow(HWND Window) {
    // The platform qualifier is needed here and below: the bare name would find the member itself.
    platform::UpdateWindow(Window);
    // The paint is served: a window that does not validate itself must not keep the pump busy.
    ValidateRect(Window, nullptr);
}
HWND TModalInput::GetCapture() { return platform::GetCapture(); }
void TModalInput::SetCapture(HWND Window) { platform::SetCapture(Window); }
void TModalInput::ReleaseCapture() { platform::ReleaseCapture(); }

POINT TModalInput::GetCursorPos() {
    // Zeroed first, so a failed call yields (0, 0) rather than garbage.
    POINT P{};
    platform::GetCursorPos(&P);
    return P;
}

POINT TModalInput::ScreenToClient(HWND Window, POINT P) {
    platform::ScreenToClient(Window, &P);
    return P;
}

RECT TModalInput::ClientRect(HWND Window) {
    RECT R{};
    GetClientRect(Window, &R);
    return R;
}

// Only the high bit counts; the low bit is the toggle state, as for Caps Lock.
bool TModalInput::KeyDown(int VirtualKey) { return (GetKeyState(VirtualKey) & 0x8000) != 0; }
UINT TModalInput::DoubleClickTime() { return GetDoubleClickTime(); }
DWORD TModalInput::TickCount() { return GetTickCount(); }
DWORD TModalInput::TimeMs() { return timeGetTime(); }

namespace {
TModalInput PlatformInput;
TModalInput* Installed = nullptr;
}  // namespace

TModalInput& ModalInput() { return Installed ? *Installed : PlatformInput; }
// Stores the pointer without taking ownership, so the object must outlive its installation.
void SetModalInput(TModalInput* Input) { Installed = Input; }

}  // namespace trazelle
