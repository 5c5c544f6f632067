// The one way in which a modal process reads input: the thread's message queue, the mouse
// capture, the pointer and key state, the double-click time and the millisecond clocks. The
// default answers every call from the platform (platform/core/Messages.h, Clock.h), whose
// queue the screen layer feeds with real input and tests and the host's input scripts feed
// with scripted messages under the fake clock. A test may install another implementation.
#pragma once

#include "platform/core/Messages.h"
#include "platform/core/WinTypes.h"

namespace trazelle {

class TModalInput {
public:
    virtual ~TModalInput() = default;
    // Takes (Remove) or looks at the next message of the thread within the filter.
    virtual bool Peek(platform::MSG& Msg, platform::HWND Window, platform::UINT Min, platform::UINT Max, bool Remove);
    // Sleeps until a message arrives or TimeoutMs passes (INFINITE: no limit).
    virtual void Wait(platform::DWORD TimeoutMs);
    virtual platform::LRESULT Send(const platform::MSG& Msg);
    virtual platform::LRESULT Dispatch(const platform::MSG& Msg);
    virtual void Post(const platform::MSG& Msg);
    virtual void PostQuit(int ExitCode);
    // Serves the window's paint now; its update region is empty afterwards.
    virtual void UpdateWindow(platform::HWND Window);
    virtual platform::HWND GetCapture();
    virtual void SetCapture(platform::HWND Window);
    virtual void ReleaseCapture();
    virtual platform::POINT GetCursorPos();
    virtual platform::POINT ScreenToClient(platform::HWND Window, platform::POINT P);
    virtual platform::RECT ClientRect(platform::HWND Window);
    // The key is held (the high bit of its state).
    virtual bool KeyDown(int VirtualKey);
    virtual platform::UINT DoubleClickTime();
    virtual platform::DWORD TickCount();
    virtual platform::DWORD TimeMs();
};

// The installed input; the platform's until a test installs another (nil puts it back).
TModalInput& ModalInput();
void SetModalInput(TModalInput* Input);

}  // namespace trazelle
