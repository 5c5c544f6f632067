// The base of every interactive process that takes the board view over for one operation
// (moving, placing, dragging, picking points and rectangles, measuring, the exported
// interface's event handler). While Execute runs it holds the mouse capture of the view
// window, takes every message of the thread from the queue itself (through the input seam,
// editing/InputSeam.h), turns the ones it understands into one pending event code, hands the
// event to one virtual handler, keeps its exclusive-or feedback drawn on the view, pans the
// view when the pointer leaves it, and ends by committing or cancelling.
//
// A creator makes the handler, calls Execute once (true when it committed), reads its results
// and frees it. A quit or close request that arrives while it runs ends the run cancelled and
// is put back in the queue for the main loop. While the queue is empty the pump sleeps.
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/WinTypes.h"

#include <cstdint>

namespace trazelle {

class TBoard;
class IPCBGraphicalViewInterface;

// Event codes: 0 means that no event is pending.
namespace ModalEvent {
constexpr Byte None = 0;
constexpr Byte KeyDown = 20;
constexpr Byte ViewUpdate = 21;
constexpr Byte LeftClick = 22;
constexpr Byte RightUp = 23;
constexpr Byte CursorMoved = 24;
constexpr Byte AutoPan = 25;
constexpr Byte RightDown = 26;
constexpr Byte WheelUp = 27;
constexpr Byte WheelDown = 28;
}  // namespace ModalEvent

// Bits of the finish and cancel masks: bit n for event n (n at most 31), bit 19 for any
// event, and one bit for each of these keys.
namespace ModalMask {
constexpr Cardinal Event(Byte Code) { return Code <= 31 ? Cardinal(1) << Code : 0; }
constexpr Cardinal AnyEvent = Cardinal(1) << 19;
constexpr Cardinal Backspace = Cardinal(1) << 8;
constexpr Cardinal PageUp = Cardinal(1) << 9;
constexpr Cardinal PageDown = Cardinal(1) << 10;
constexpr Cardinal Home = Cardinal(1) << 11;
constexpr Cardinal End = Cardinal(1) << 12;
constexpr Cardinal Tab = Cardinal(1) << 13;
constexpr Cardinal Space = Cardinal(1) << 14;
constexpr Cardinal Escape = Cardinal(1) << 15;
constexpr Cardinal Enter = Cardinal(1) << 16;
constexpr Cardinal BaseFinish = Enter | Event(ModalEvent::LeftClick);
constexpr Cardinal BaseCancel = Escape | Event(ModalEvent::RightUp);
}  // namespace ModalMask

// The click wait after a left press: 3 x (double-click time div 4), less 75 while over 75, at
// most twice (500 ms gives 225 ms).
Cardinal ClickWaitTime(Cardinal DoubleClickTime);

class TModalEventHandler {
public:
    // Keeps the board (not owned) and the view (not owned; it outlives the handler) and the
    // box every pointer position is held in. Processes that do not restrict the cursor pass
    // (0, 0, 999990000, 999990000).
    TModalEventHandler(TBoard* ABoard, IPCBGraphicalViewInterface* AView, Coord XMin, Coord YMin, Coord XMax,
                       Coord YMax);
    // Releases the mouse capture and tells the views that the modal edit ended.
    virtual ~TModalEventHandler();
    TModalEventHandler(const TModalEventHandler&) = delete;
    TModalEventHandler& operator=(const TModalEventHandler&) = delete;

    // True while a modal process runs on this thread (board-changing commands are refused).
    static bool AnyRunning();

    // ---- The virtual handlers, in the order of their slots ----
    virtual void DispatchEvent();
    virtual Byte GetAutoPanDirection();
    virtual void AutoPan();
    virtual void HandleKeyF1();
    virtual void HandleKeyAdd();
    virtual void HandleKeyX() {}
    virtual void HandleKeyY() {}
    virtual void HandleKeyL() {}
    virtual void HandleKeySubtract();
    virtual void HandleKeyMultiply();
    virtual void HandleKeyBackspace();
    virtual void HandleKeyTab();
    virtual void HandleSpareKey();
    virtual void HandleKeySpace();
    virtual void HandleKeyEscape();
    virtual void HandleKeyEnter();
    virtual void HandleKeyInsert();
    virtual void HandleKeyDelete();
    virtual void HandleLeftClick() {}
    virtual void HandleRightClick() {}
    virtual void HandleMouseMove();
    virtual void HandleViewUpdate();
    virtual void HandleKeyArrowRight();
    virtual void HandleKeyArrowLeft();
    virtual void HandleKeyArrowUp();
    virtual void HandleKeyArrowDown();
    virtual void HandleKeyPageUp();
    virtual void HandleKeyPageDown();
    virtual void HandleKeyHome();
    virtual void HandleKeyEnd();
    virtual void HandleWheelUp() {}
    virtual void HandleWheelDown() {}
    // True when the process consumed the event.
    virtual bool HandleOtherKey() { return false; }
    virtual void WaitForEvent();
    // Runs the process: true when it committed, false when it cancelled.
    virtual bool Execute();
    // Exclusive-or: a second call erases what the first drew. The base toggles the view's
    // cursor.
    virtual void DrawFeedback();
    virtual void Commit() {}
    virtual void Cancel() {}
    virtual bool IsFinished();
    virtual bool IsCancelled();
    virtual void HandleAutoPan();
    virtual bool ReservedQuery() { return true; }
    virtual void AfterDispatch();
    virtual void GetFeedbackRect();
    virtual void DrawFeedbackRect();
    virtual void BeforeShowFeedback() { GetFeedbackRect(); }
    virtual void BeforeHideFeedback() {}
    virtual void BeforeExecute() {}
    virtual void AfterExecute() {}
    virtual void AfterKeyPassedToHost() {}

    // ---- Non-virtual operations ----
    // Offers KeyCode to the host's shortcuts; when the host does not take it, one waiting
    // WM_COMMAND is dispatched.
    void PassKeyToHost();
    bool TestEventMask(Cardinal Mask) const;
    // The pointer lies in the client area of the view window.
    bool IsPointerInView();
    bool IsShiftDown();
    bool IsCtrlDown();
    void ShowFeedback();
    void HideFeedback();
    void ClampToBox(Coord& X, Coord& Y) const;

    // ---- Fields ----
    platform::MSG PendingTimerMessage{};
    bool TimerPending = false;
    double PanSpeedHistory = 0;
    Integer PanSpeedCount = 0;
    Integer LastPanTime = 0;
    Integer LastPanStep = 0;
    TBoard* Board;
    Byte EventCode = ModalEvent::None;
    Word KeyCode = 0;
    platform::MSG CurrentMessage{};
    bool CancelRequested = false;
    bool FinishRequested = false;
    platform::POINT StartPointer{};
    platform::POINT EndPointer{};
    Cardinal StartTick = 0;
    Coord ClampXMin, ClampYMin, ClampXMax, ClampYMax;
    Coord LastSnappedX = 0, LastSnappedY = 0;
    // The pixel last converted (from the view's top-left corner).
    Integer LastPixelX = -999990000, LastPixelY = -999990000;
    bool FastMove = false;
    Integer IdleTime = 0;
    bool IdleStarted = false;
    Cardinal IdleStartTick = 0;
    Cardinal HandlingTime = 0;
    Coord FeedbackX1 = 0, FeedbackY1 = 0, FeedbackX2 = 0, FeedbackY2 = 0;
    static constexpr int PointerHistorySize = 21;
    platform::POINT PointerHistory[PointerHistorySize]{};
    bool CommitWithoutMove = false;
    double AutoPanStep = 0;
    Integer AutoPanDistance = 0;
    bool PointerEntered = false;
    IPCBGraphicalViewInterface* View;

    // The pointer in screen coordinates as the last mouse message left it (the pointer's
    // position when the handler was made until then).
    platform::POINT Pointer{};

protected:
    // The pointer step of a mouse move: history, conversion, clamp, snap, event 24 when the
    // snapped location changed.
    void PointerMoved();
    // Waits after a left press for its release (the click wait).
    void WaitForClickRelease();
    // The pointer in client coordinates of the view, Y from the bottom edge.
    void PointerInView(Integer& X, Integer& YB, platform::RECT& Client);
    platform::HWND ViewWindow();

private:
    // A quit or close request taken from the queue during the run, put back at its end.
    bool QuitKept = false;
    int QuitCode = 0;
    bool CloseKept = false;
    platform::MSG CloseMessage{};
    bool Running = false;
    void PutBackRequests();
};

}  // namespace trazelle
