/*
 * Runs an interactive operation as a private message loop. Execute alternates between
 * WaitForEvent, which boils queue messages down to one EventCode, and DispatchEvent, which hands
 * that code to a virtual handler. Pointer, EventCode and KeyCode carry the input from the pump to
 * the handlers and to the finish and cancel tests. The feedback is a toggle, so the loop must pair
 * its showing and hiding exactly around whatever changes the state it is drawn from. When the
 * queue is empty and the pointer is outside the view, the pump makes auto-pan events itself.
 */
#include "editing/ModalEventHandler.h"

#include "editing/InputSeam.h"
#include "model/board/Boardobj.h"
#include "platform/core/Clock.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/ModuleServices.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"
#include "setup/preferences/SystemOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace trazelle {

using namespace platform;

namespace {

// The upper board limit on both axes, where panning right or up stops; the lower limit is 0.
constexpr Coord BoardMax = 999990000;
// Stands for "no pixel converted yet". It matches no real pointer position, so the next
// PointerMoved has to convert.
constexpr Integer NoPixel = -999990000;
// How long an auto-pan tick waits for input first: the pan runs at most this often.
constexpr DWORD AutoPanInterval = 10;
// Idle time after which a pointer that came to rest gets one more cursor event.
constexpr Integer RestTime = 100;

// A count rather than a flag, so that a handler started from inside another one does not make
// AnyRunning false when the inner run ends.
thread_local int RunningHandlers = 0;

const TSystemOptions* Options() { return GlobalSystemOptions; }

// These keys make no event when pressed alone; their state is read where it matters, as AutoPan
// does with Shift.
bool IsModifierKey(Word Key) { return Key == VK_SHIFT || Key == VK_CONTROL || Key == VK_MENU; }

}  // namespace

Cardinal ClickWaitTime(Cardinal DoubleClickTime) {
    // The division comes first and drops the remainder. 200 ms gives 150, then 75, and the second
    // subtraction is skipped because 75 is not over 75.
    Cardinal Wait = 3 * (DoubleClickTime / 4);
    if (Wait > 75) Wait -= 75;
    if (Wait > 75) Wait -= 75;
    return Wait;
}

TModalEventHandler::TModalEventHandler(TBoard* ABoard, IPCBGraphicalViewInterface* AView, Coord XMin, Coord YMin,
                                       Coord XMax, Coord YMax)
    : Board(ABoard), ClampXMin(XMin), ClampYMin(YMin), ClampXMax(XMax), ClampYMax(YMax), View(AView) {
    Pointer = ModalInput().GetCursorPos();
    // A history filled with one position counts as still, so the first event of a run cannot pass
    // for a fast move.
    for (POINT& P : PointerHistory) P = Pointer;
    AutoPanStep = Options() ? Options()->AutoPanSmallStep : 30;
    if (Board) ViewManagerServices().UpdateNow(*Board);
}

// Closes what the run opened: the capture that WaitForEvent takes and the modal edit that
// AfterDispatch announces.
TModalEventHandler::~TModalEventHandler() {
    ModalInput().ReleaseCapture();
    if (Board) ViewServices().ModalEditEnd(*Board);
}

bool TModalEventHandler::AnyRunning() { return RunningHandlers > 0; }

HWND TModalEventHandler::ViewWindow() { return View ? View->GetViewHandle() : nullptr; }

// ---- The run loop ---------------------------------------------------------------------------------

bool TModalEventHandler::Execute() {
    // Scope guard: the flag and the thread's count are also restored when a handler throws.
    struct TRunning {
        bool& Flag;
        explicit TRunning(bool& F) : Flag(F) {
            Flag = true;
            ++RunningHandlers;
        }
        ~TRunning() {
            --RunningHandlers;
            Flag = false;
        }
    } Guard(Running);
    // Runs before the start position is recorded, so an override that changes Pointer also changes
    // the point from which movement is measured.
    BeforeExecute();
    StartPointer = Pointer;
    StartTick = ModalInput().TickCount();
    // From here on the feedback is on the screen whenever WaitForEvent is entered, and the paint
    // branch there relies on it.
    ShowFeedback();
    for (;;) {
        WaitForEvent();
        const DWORD Started = ModalInput().TickCount();
        if (IsCancelled()) {
            // The feedback stays drawn on this path; the HideFeedback after the loop erases it.
            // Hiding it here as well would draw it again.
            DispatchEvent();
        } else {
            // The erasing draw must use the same state as the draw that it undoes, so it comes
            // before the handlers change anything.
            HideFeedback();
            // The fast-move test: the pointer is moving, the queue was busy and the previous
            // event took long.
            FastMove = false;
            // Compares the 20 neighbouring pairs of the history. One step of more than 10 pixels
            // on either axis makes the pointer count as moving until 20 further moves have pushed
            // that step out.
            bool Still = true;
            for (int I = 0; I + 1 < PointerHistorySize; ++I)
                if (std::abs(PointerHistory[I].X - PointerHistory[I + 1].X) > 10 ||
                    std::abs(PointerHistory[I].Y - PointerHistory[I + 1].Y) > 10)
                    Still = false;
            FastMove = !Still && IdleTime <= RestTime && HandlingTime >= 60;
            DispatchEvent();
            ShowFeedback();
        }
        // Covers hiding, dispatching and showing, and feeds the fast-move test of the next event.
        // The unsigned difference stays right when the tick count wraps.
        HandlingTime = ModalInput().TickCount() - Started;
        if (IsFinished() || IsCancelled()) break;
    }
    HideFeedback();
    EndPointer = Pointer;
    const DWORD Elapsed = ModalInput().TickCount() - StartTick;
    // Tells a real operation from a stray click. With a double-click time of 500 ms, a finish
    // after 200 ms and 3 pixels of movement cancels, while 6 pixels on one axis, or 501 ms,
    // commits. CommitWithoutMove turns this test off.
    const bool Moved = std::abs(EndPointer.X - StartPointer.X) > 5 || std::abs(EndPointer.Y - StartPointer.Y) > 5;
    bool Result = false;
    if (IsFinished() && (CommitWithoutMove || Moved || Elapsed > ModalInput().DoubleClickTime())) {
        Commit();
        Result = true;
    } else {
        Cancel();
    }
    // The guard lives until the function returns, so AnyRunning is still true in Commit, Cancel
    // and AfterExecute. The kept requests go back last, so that a message loop run by one of those
    // does not take them.
    AfterExecute();
    PutBackRequests();
    return Result;
}

void TModalEventHandler::PutBackRequests() {
    if (CloseKept) {
        CloseKept = false;
        ModalInput().Post(CloseMessage);
    }
    if (QuitKept) {
        QuitKept = false;
        ModalInput().PostQuit(QuitCode);
    }
}

// ---- The message pump -----------------------------------------------------------------------------

void TModalEventHandler::WaitForEvent() {
    // Returns with one event pending, or with none once CancelRequested is set. In order of
    // priority it serves paint requests, queued messages, auto-panning, a held timer message and
    // the rest event, and then it sleeps.
    TModalInput& In = ModalInput();
    // A handler may have scrolled or zoomed the view since the last wait, so the first move must
    // be converted even if the pixel is the same.
    LastPixelX = LastPixelY = NoPixel;
    // Starting from the view's present location means that a move which snaps to that same point
    // raises no event.
    LastSnappedX = View ? View->GetLocationX() : 0;
    LastSnappedY = View ? View->GetLocationY() : 0;
    EventCode = ModalEvent::None;
    KeyCode = 0;
    // Small wheel steps add up within one wait: three deltas of 40 reach 120 and make one WheelUp.
    // The sum starts again at zero with the next wait.
    Integer WheelSum = 0;
    while (EventCode == ModalEvent::None && !CancelRequested) {
        const HWND Window = ViewWindow();
        // Checked on each pass because another window can take the capture during the run. With it
        // the view window keeps getting mouse messages when the pointer is outside, which
        // auto-panning depends on.
        if (Window && In.GetCapture() != Window) In.SetCapture(Window);
        MSG Msg{};
        // The paint message is only looked at; UpdateWindow makes the window paint. The feedback
        // is taken off first, because erasing it after the repaint would toggle pixels that no
        // longer hold it.
        if (In.Peek(Msg, nullptr, WM_PAINT, WM_PAINT, false)) {
            IdleStarted = false;
            IdleTime = 0;
            HideFeedback();
            In.UpdateWindow(Msg.hwnd);
            ShowFeedback();
            continue;
        }
        if (In.Peek(Msg, nullptr, 0, 0, true)) {
            CurrentMessage = Msg;
            switch (Msg.message) {
                case WM_QUIT:
                    // The run ends cancelled; the request goes back to the main loop afterwards.
                    QuitKept = true;
                    QuitCode = int(Msg.wParam);
                    CancelRequested = true;
                    break;
                case WM_CLOSE:
                    // The first close request is the one kept; later ones only confirm the cancel,
                    // so a single message is put back.
                    if (!CloseKept) CloseMessage = Msg;
                    CloseKept = true;
                    CancelRequested = true;
                    break;
                case WM_KEYDOWN:
                    if (!IsModifierKey(LOWORD(Msg.wParam))) {
                        EventCode = ModalEvent::KeyDown;
                        KeyCode = LOWORD(Msg.wParam);
                    }
                    break;
                // Delivered at once and without an event, so the wait goes on.
                case WM_COMMAND: In.Send(Msg); break;
                case WM_TIMER:
                    // Only the latest timer message is held, until the queue is empty and no pan
                    // is due. Several ticks during busy input therefore arrive as one.
                    PendingTimerMessage = Msg;
                    TimerPending = true;
                    break;
                case WM_MOUSEMOVE:
                    Pointer = Msg.pt;
                    // Latches on: auto-panning stays off until the pointer has been inside the
                    // view once, so a run started from outside it does not pan at once.
                    PointerEntered = PointerEntered || IsPointerInView();
                    PointerMoved();
                    break;
                case WM_LBUTTONDOWN:
                    Pointer = Msg.pt;
                    // A release within the click wait is swallowed, so a quick click gives one
                    // event. If the button is held longer, the later release gives a second
                    // LeftClick, and a drag thus delivers both its ends.
                    WaitForClickRelease();
                    EventCode = ModalEvent::LeftClick;
                    break;
                case WM_LBUTTONUP:
                    Pointer = Msg.pt;
                    EventCode = ModalEvent::LeftClick;
                    break;
                case WM_RBUTTONDOWN:
                    Pointer = Msg.pt;
                    EventCode = ModalEvent::RightDown;
                    break;
                case WM_RBUTTONUP:
                    Pointer = Msg.pt;
                    EventCode = ModalEvent::RightUp;
                    break;
                case WM_MOUSEWHEEL:
                    WheelSum += SHORT(HIWORD(Msg.wParam));
                    if (WheelSum >= WHEEL_DELTA)
                        EventCode = ModalEvent::WheelUp;
                    else if (WheelSum <= -WHEEL_DELTA)
                        EventCode = ModalEvent::WheelDown;
                    break;
                default:
                    // Everything else, input for other windows of the thread too, is dropped:
                    // the run holds the user interface.
                    break;
            }
            // Messages that lead to no event, such as moves that snap to the same point, leave the
            // idle clock running.
            if (EventCode != ModalEvent::None) {
                IdleStarted = false;
                IdleTime = 0;
            }
            continue;
        }
        // The queue is empty.
        if (GetAutoPanDirection() != 0) {
            // Input that arrives within the pan interval comes first.
            In.Wait(AutoPanInterval);
            // The message is left in the queue; the next pass takes it, ahead of any pan.
            if (In.Peek(Msg, nullptr, 0, 0, false)) continue;
            if (GetAutoPanDirection() != 0) EventCode = ModalEvent::AutoPan;
            continue;
        }
        if (TimerPending) {
            TimerPending = false;
            In.Send(PendingTimerMessage);
        }
        const DWORD Now = In.TickCount();
        if (!IdleStarted) {
            IdleStartTick = Now;
            IdleStarted = true;
        }
        IdleTime = Integer(std::abs(std::int64_t(Now) - std::int64_t(IdleStartTick)));
        if (IdleTime > RestTime && FastMove) {
            // The pointer came to rest: one more cursor event, after which the fast-move test
            // finds the history still.
            for (POINT& P : PointerHistory) P = Pointer;
            EventCode = ModalEvent::CursorMoved;
            continue;
        }
        // Sleep until input arrives, or until the rest event is due.
        In.Wait(FastMove ? DWORD(RestTime + 1 - IdleTime) : INFINITE);
    }
}

void TModalEventHandler::WaitForClickRelease() {
    TModalInput& In = ModalInput();
    const DWORD Start = In.TickCount();
    const DWORD Wait = ClickWaitTime(In.DoubleClickTime());
    const HWND Window = ViewWindow();
    for (;;) {
        const DWORD Elapsed = In.TickCount() - Start;
        // Returning here also keeps Wait - Elapsed below from wrapping around. Pointer then stays
        // where the button was pressed.
        if (Elapsed >= Wait) return;
        MSG Up{};
        // Takes nothing but the release out of the queue; other input keeps its order for
        // WaitForEvent.
        if (In.Peek(Up, Window, WM_LBUTTONUP, WM_LBUTTONUP, true)) {
            Pointer = Up.pt;
            return;
        }
        In.Wait(Wait - Elapsed);
        // Other messages wake the wait at once; they stay queued, so time must pass.
        MSG Any{};
        if (In.Peek(Any, nullptr, 0, 0, false) && !In.Peek(Any, Window, WM_LBUTTONUP, WM_LBUTTONUP, false))
            platform::Sleep(1);
    }
}

void TModalEventHandler::PointerInView(Integer& X, Integer& YB, RECT& Client) {
    const HWND Window = ViewWindow();
    Client = ModalInput().ClientRect(Window);
    const POINT C = ModalInput().ScreenToClient(Window, Pointer);
    X = C.X;
    // Negative below the view and larger than its height above it: in a client area 600 high,
    // client Y 620 gives -20.
    YB = Client.Bottom - C.Y;
}

void TModalEventHandler::PointerMoved() {
    // Shifts from the old end so that no entry is overwritten before it is copied; the newest
    // position is at index 0.
    for (int I = PointerHistorySize - 1; I > 0; --I) PointerHistory[I] = PointerHistory[I - 1];
    PointerHistory[0] = Pointer;
    if (!View) return;
    // The pixel from the view's top-left corner; the board point from the visible window's
    // top-left, which the view's own client area (without its scroll bars) maps to pixel 0.
    const POINT C = ModalInput().ScreenToClient(ViewWindow(), Pointer);
    const Integer X = C.X, Y = C.Y;
    // Skips the conversion while the pixel is unchanged. Code that moves the board under a resting
    // pointer must first reset both values to NoPixel.
    if (X != LastPixelX || Y != LastPixelY) {
        Coord BX = View->GetWindowLeft() + View->DeviceToBoard(X);
        // Client Y grows downwards and board Y upwards, hence the subtraction.
        Coord BY = View->GetWindowTop() - View->DeviceToBoard(Y);
        ClampToBox(BX, BY);
        View->SetLocation(BX, BY);
        View->SnapLocation();
        const Coord SX = View->GetLocationX(), SY = View->GetLocationY();
        // The event depends on the snapped point, so pointer moves within one snap step stay
        // silent.
        if (SX != LastSnappedX || SY != LastSnappedY) {
            LastSnappedX = SX;
            LastSnappedY = SY;
            EventCode = ModalEvent::CursorMoved;
        }
    }
    LastPixelX = X;
    LastPixelY = Y;
}

void TModalEventHandler::ClampToBox(Coord& X, Coord& Y) const {
    // The lower limit is applied last, so it wins if a box is given with its limits reversed.
    X = std::max(std::min(X, ClampXMax), ClampXMin);
    Y = std::max(std::min(Y, ClampYMax), ClampYMin);
}

// ---- Tests and state ------------------------------------------------------------------------------

bool TModalEventHandler::TestEventMask(Cardinal Mask) const {
    // Bit n stands for event code n; the range test keeps the shift defined. For BaseFinish a left
    // click matches here through bit 22, whereas Enter arrives as KeyDown and matches through its
    // key bit in the switch below.
    if (EventCode <= 31 && (Mask & (Cardinal(1) << EventCode))) return true;
    if ((Mask & ModalMask::AnyEvent) && EventCode != ModalEvent::None) return true;
    if (EventCode != ModalEvent::KeyDown) return false;
    switch (KeyCode) {
        case VK_BACK: return Mask & ModalMask::Backspace;
        case VK_PRIOR: return Mask & ModalMask::PageUp;
        case VK_NEXT: return Mask & ModalMask::PageDown;
        case VK_HOME: return Mask & ModalMask::Home;
        case VK_END: return Mask & ModalMask::End;
        case VK_TAB: return Mask & ModalMask::Tab;
        case VK_SPACE: return Mask & ModalMask::Space;
        case VK_ESCAPE: return Mask & ModalMask::Escape;
        case VK_RETURN: return Mask & ModalMask::Enter;
        default: return false;
    }
}

// Execute asks this after the dispatch, so a handler can end the run by setting FinishRequested,
// and the event that finishes the run has still been handled.
bool TModalEventHandler::IsFinished() { return FinishRequested || TestEventMask(ModalMask::BaseFinish); }
bool TModalEventHandler::IsCancelled() { return CancelRequested || TestEventMask(ModalMask::BaseCancel); }

bool TModalEventHandler::IsPointerInView() {
    if (!View) return false;
    const HWND Window = ViewWindow();
    const RECT Client = ModalInput().ClientRect(Window);
    const POINT C = ModalInput().ScreenToClient(Window, Pointer);
    // Column 0 counts as outside, so a pointer stopped by the left screen edge can still pan a
    // view that touches that edge.
    return C.X >= 1 && C.X <= Client.Right && C.Y >= 0 && C.Y <= Client.Bottom;
}

bool TModalEventHandler::IsShiftDown() { return ModalInput().KeyDown(VK_SHIFT); }
bool TModalEventHandler::IsCtrlDown() { return ModalInput().KeyDown(VK_CONTROL); }

// ---- Dispatch ---------------------------------------------------------------------------------------

void TModalEventHandler::DispatchEvent() {
    using namespace ModalEvent;
    const bool Key = EventCode == KeyDown;
    switch (EventCode) {
        case LeftClick: HandleLeftClick(); break;
        case RightUp: HandleRightClick(); break;
        case CursorMoved: HandleMouseMove(); break;
        case WheelUp: HandleWheelUp(); break;
        case WheelDown: HandleWheelDown(); break;
        case ViewUpdate: HandleViewUpdate(); break;
        // Qualified because inside the class the plain name finds the AutoPan method before the
        // event code.
        case ModalEvent::AutoPan: HandleAutoPan(); break;
        // Also reached by events without a case of their own, such as RightDown. They are offered
        // to HandleOtherKey but, not being keys, do not go on to the host.
        default: {
            bool Done = true;
            if (Key) {
                switch (KeyCode) {
                    case VK_F1: HandleKeyF1(); break;
                    case 'X': HandleKeyX(); break;
                    case 'Y': HandleKeyY(); break;
                    case 'L': HandleKeyL(); break;
                    case VK_ADD: HandleKeyAdd(); break;
                    case VK_SUBTRACT: HandleKeySubtract(); break;
                    case VK_MULTIPLY: HandleKeyMultiply(); break;
                    case VK_RIGHT: HandleKeyArrowRight(); break;
                    case VK_LEFT: HandleKeyArrowLeft(); break;
                    case VK_UP: HandleKeyArrowUp(); break;
                    case VK_DOWN: HandleKeyArrowDown(); break;
                    case VK_BACK: HandleKeyBackspace(); break;
                    case VK_PRIOR: HandleKeyPageUp(); break;
                    case VK_NEXT: HandleKeyPageDown(); break;
                    case VK_HOME: HandleKeyHome(); break;
                    case VK_END: HandleKeyEnd(); break;
                    case VK_TAB: HandleKeyTab(); break;
                    case VK_SPACE: HandleKeySpace(); break;
                    case VK_ESCAPE: HandleKeyEscape(); break;
                    case VK_INSERT: HandleKeyInsert(); break;
                    case VK_DELETE: HandleKeyDelete(); break;
                    case VK_RETURN: HandleKeyEnter(); break;
                    default: Done = false; break;
                }
            } else {
                Done = false;
            }
            if (!Done && !HandleOtherKey() && Key) {
                PassKeyToHost();
                // Called on this path only; a key handler that calls PassKeyToHost itself does not
                // trigger it.
                AfterKeyPassedToHost();
            }
            break;
        }
    }
    // Runs after each dispatched event, including one that cancels. The matching ModalEditEnd is
    // in the destructor.
    AfterDispatch();
}

void TModalEventHandler::PassKeyToHost() {
    if (ModuleServices().PassKeyToHost(KeyCode) != 0) return;
    // A shortcut that posted a command is carried out while the process runs.
    MSG Msg{};
    if (ModalInput().Peek(Msg, nullptr, WM_COMMAND, WM_COMMAND, true)) ModalInput().Dispatch(Msg);
}

// The base key handlers below leave their key to the host. An override that does not call
// PassKeyToHost keeps the key for the process.
void TModalEventHandler::HandleKeyF1() { PassKeyToHost(); }
void TModalEventHandler::HandleKeyAdd() { PassKeyToHost(); }
void TModalEventHandler::HandleKeySubtract() { PassKeyToHost(); }
void TModalEventHandler::HandleKeyMultiply() { PassKeyToHost(); }
void TModalEventHandler::HandleKeyBackspace() { PassKeyToHost(); }
void TModalEventHandler::HandleKeyTab() { PassKeyToHost(); }
void TModalEventHandler::HandleSpareKey() { PassKeyToHost(); }
void TModalEventHandler::HandleKeySpace() { PassKeyToHost(); }
// Escape still reaches the host here, since Execute dispatches the cancelling event before it
// leaves the loop.
void TModalEventHandler::HandleKeyEscape() { PassKeyToHost(); }
void TModalEventHandler::HandleKeyEnter() { PassKeyToHost(); }
void TModalEventHandler::HandleKeyInsert() { PassKeyToHost(); }
void TModalEventHandler::HandleKeyDelete() { PassKeyToHost(); }
void TModalEventHandler::HandleKeyArrowRight() { PassKeyToHost(); }
void TModalEventHandler::HandleKeyArrowLeft() { PassKeyToHost(); }
void TModalEventHandler::HandleKeyArrowUp() { PassKeyToHost(); }
void TModalEventHandler::HandleKeyArrowDown() { PassKeyToHost(); }
void TModalEventHandler::HandleKeyPageUp() { PassKeyToHost(); }
void TModalEventHandler::HandleKeyPageDown() { PassKeyToHost(); }
void TModalEventHandler::HandleKeyHome() { PassKeyToHost(); }
void TModalEventHandler::HandleKeyEnd() { PassKeyToHost(); }

void TModalEventHandler::HandleMouseMove() {
    if (View) View->ShowLocationStatus();
}

void TModalEventHandler::HandleViewUpdate() {
    if (Board) ViewManagerServices().UpdateNow(*Board);
}

void TModalEventHandler::HandleAutoPan() {
    HandleMouseMove();
    AutoPan();
    // The board moved under the pointer: the cursor follows it to the view's edge.
    LastPixelX = LastPixelY = NoPixel;
    // PointerMoved may set CursorMoved. Restoring the code lets AfterDispatch and the finish and
    // cancel tests see the event that was really handled.
    const Byte Code = EventCode;
    PointerMoved();
    EventCode = Code;
}

void TModalEventHandler::AfterDispatch() {
    if (Board) ViewServices().ModalEditBegin(*Board);
}

// ---- Feedback ---------------------------------------------------------------------------------------

void TModalEventHandler::DrawFeedback() {
    if (!View) return;
    if (View->IsCursorShown())
        View->HideCursor();
    else
        View->ShowCursor();
}

void TModalEventHandler::ShowFeedback() {
    // This hook, which sets the feedback corners by default, belongs to showing only. HideFeedback
    // must draw with the old corners, or the second draw would not erase the first.
    BeforeShowFeedback();
    const bool Began = View && View->BeginDraw();
    DrawFeedback();
    // EndDraw answers only a BeginDraw that succeeded; the feedback is toggled in either case, so
    // showing and hiding stay in step.
    if (Began) View->EndDraw();
}

void TModalEventHandler::HideFeedback() {
    BeforeHideFeedback();
    const bool Began = View && View->BeginDraw();
    DrawFeedback();
    if (Began) View->EndDraw();
}

void TModalEventHandler::GetFeedbackRect() {
    FeedbackX1 = 0;
    FeedbackY1 = 0;
    FeedbackX2 = 10;
    FeedbackY2 = 10;
}

void TModalEventHandler::DrawFeedbackRect() {
    if (!Board) return;
    ViewServices().SetDisplayMode(*Board, 3);
    ViewServices().SetDrawColor(*Board, GetSystemLayerColor(78));
    ViewServices().DrawRectangle(*Board, FeedbackX1, FeedbackY1, FeedbackX2, FeedbackY2);
}

// ---- Auto-pan ---------------------------------------------------------------------------------------

Byte TModalEventHandler::GetAutoPanDirection() {
    // The result is 0 for no pan, 1 left, 2 right, 3 up, 4 down, 5 left-down, 6 right-down, 7
    // left-up and 8 right-up. AutoPanDistance is set as a side effect, and AutoPan reads it
    // afterwards.
    const TSystemOptions* O = Options();
    if (!View || !PointerEntered || !O || O->AutoPanMode == 0 || IsPointerInView()) return 0;
    Integer PX, YB;
    RECT Client;
    PointerInView(PX, YB, Client);
    const double L = 0, T = 0, R = Client.Right, B = Client.Bottom;
    const bool CanLeft = View->GetWindowLeft() > 0, CanRight = View->GetWindowRight() < BoardMax;
    const bool CanDown = View->GetWindowBottom() > 0, CanUp = View->GetWindowTop() < BoardMax;
    auto Diagonal = [&](double EX, double EY) {
        return RoundToInt(std::sqrt((EX - PX) * (EX - PX) + (YB - EY) * (YB - EY)));
    };
    const bool AtLeft = PX <= L + 1, AtRight = PX >= R - 1, Below = YB <= T - 1, Above = YB >= B + 1;
    // Corners are tested before sides. A corner that is blocked on one axis falls through to the
    // other: left-down with the window's bottom already at 0 gives plain left.
    if (AtLeft && Below && CanLeft && CanDown) return AutoPanDistance = Diagonal(L, T), 5;
    if (AtRight && Below && CanRight && CanDown) return AutoPanDistance = Diagonal(R, T), 6;
    if (AtLeft && Above && CanLeft && CanUp) return AutoPanDistance = Diagonal(L, B), 7;
    // In an 800 by 600 client area, a pointer at X 803 and 604 above the bottom edge is 3 and 4
    // pixels past the corner, so the distance is 5.
    if (AtRight && Above && CanRight && CanUp) return AutoPanDistance = Diagonal(R, B), 8;
    if (AtLeft && CanLeft) return AutoPanDistance = Integer(std::abs(L - PX)) + 1, 1;
    // The added 1 keeps a pointer exactly on the edge from giving a step of 0; at X 810 in a view
    // 800 wide the distance is 11.
    if (AtRight && CanRight) return AutoPanDistance = Integer(std::abs(R - PX)) + 1, 2;
    if (Below && CanDown) return AutoPanDistance = Integer(std::abs(T - YB)) + 1, 4;
    if (Above && CanUp) return AutoPanDistance = Integer(std::abs(B - YB)) + 1, 3;
    AutoPanStep = O->AutoPanSmallStep;
    return 0;
}

void TModalEventHandler::AutoPan() {
    const TSystemOptions* O = Options();
    if (!O || !View || GetAutoPanDirection() == 0) return;
    const bool Shift = IsShiftDown();
    const double Small = O->AutoPanSmallStep, Large = O->AutoPanLargeStep;
    Integer Step = 0;
    DWORD T0 = 0;
    switch (O->AutoPanMode) {
        case 1: {
            // Read before centring, so the cursor returns to the same board point whatever
            // centring does to the location.
            const Coord X = View->GetLocationX(), Y = View->GetLocationY();
            View->CenterOnLocation();
            View->JumpCursorTo(X, Y);
            return;
        }
        case 2: Step = Integer(Shift ? Large : Small); break;
        case 3:
        case 4: {
            // Mode 3 speeds up while Shift is down and slows down without it; mode 4 is the
            // reverse. In mode 4 without Shift a step of 30 grows to 31.5 on the next pan, held
            // between the small and large steps.
            const bool Grow = (O->AutoPanMode == 3) == Shift;
            AutoPanStep = Grow ? AutoPanStep * 1.05 : AutoPanStep / 1.1;
            AutoPanStep = std::min(std::max(AutoPanStep, Small), Large);
            Step = RoundToInt(AutoPanStep);
            break;
        }
        case 5: Step = Shift ? 5 * AutoPanDistance : AutoPanDistance; break;
        case 6: {
            double Target = O->AutoPanSpeed;
            if (O->AutoPanUnit == 0) Target = View->BoardToDevice(MilsToCoord(Target));
            // Scales the step by wanted speed over measured speed, in pixels per second. If a step
            // of 20 took 40 ms, the speed was 500; for a target of 1000 the next step is 40. The
            // first pan has no measurement and uses the step as it is.
            if (PanSpeedCount > 0 && PanSpeedHistory > 0) AutoPanStep = AutoPanStep * Target / PanSpeedHistory;
            Step = std::min(std::max(RoundToInt(AutoPanStep), 1), 250);
            LastPanStep = Step;
            T0 = ModalInput().TimeMs();
            // Doubled after LastPanStep is stored; the elapsed time is doubled below too, so Shift
            // does not look like a higher speed that the next step would correct away.
            if (Shift) Step *= 2;
            break;
        }
        default: return;
    }
    const Byte Direction = GetAutoPanDirection();
    // Indexed by the direction code. The signs are opposite to the pan direction, with Y counted
    // upwards: left is +1 in X and up is -1 in Y.
    static constexpr int DX[] = {0, 1, -1, 0, 0, 1, -1, 1, -1};
    static constexpr int DY[] = {0, 0, 0, -1, 1, 1, 1, -1, -1};
    if (Direction != 0) View->ScrollBy(DX[Direction] * Step, DY[Direction] * Step);
    if (O->AutoPanMode == 6) {
        Integer Elapsed = Integer(ModalInput().TimeMs() - T0);
        LastPanTime = Elapsed;
        // A diagonal pan moves by Step on both axes and so covers more ground. Counting 40 ms as
        // 26 raises the measured speed and makes the next step smaller.
        if (Direction >= 5) Elapsed = RoundToInt(Elapsed * 0.65);
        if (Shift) Elapsed *= 2;
        // A pan shorter than the clock's resolution would otherwise divide by zero.
        Elapsed = std::max(Elapsed, 1);
        // Marks that a measurement exists; the speed of the latest pan replaces the previous one,
        // without averaging.
        PanSpeedCount = 1;
        PanSpeedHistory = double(Step) * 1000.0 / Elapsed;
    }
}

}  // namespace trazelle
