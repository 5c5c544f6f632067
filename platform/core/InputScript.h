// Input scripts: pointer moves, button presses, clicks, keys with modifiers, wheel turns and
// waits written one a line, played into the thread's message queue as the screen layer posts
// real input. A step is handed over each time the queue has run empty while a window holds
// the mouse capture, that is while an interactive process (or a drag) waits for input; a wait
// lets its time pass (on the fake clock, at once) in slices of 10 ms, each waking the queue, so
// that the waiting process sees the time go by. So a script drives a modal process in a run without a display
// exactly as in the window, and the same script gives the same events every time. The steps
// that no process took can then be played on the idle view (PlayOnIdleView): a press there
// starts what a press of the user would, a drag or a click in the view.
//
// The format, one step a line ('#' starts a comment, blank lines are skipped; words in any case):
//   move X Y            the pointer to view pixels X, Y (from the view's top-left corner)
//   move Xmil Ymil      the pointer to a board point in mils (or "mm"; both in one unit)
//   press [BUTTON]      presses a button where the pointer is: left (the default), right, middle
//   release [BUTTON]    releases it
//   click [BUTTON]      presses and releases it at once
//   key [MOD+]...NAME   presses and releases a key, e.g. "key Esc", "key Shift+Space", "key L"
//   wheel N             turns the wheel by N (120 is one notch away from the user, -120 toward)
//   wait MS             lets MS milliseconds pass
//   picture FILE.png    saves a picture of the window now (where the player is given a way to)
// Key names: a letter or digit, Esc, Enter, Tab, Space, Backspace, Delete, Insert, Home, End,
// PageUp, PageDown, Left, Right, Up, Down, F1 to F12, Add, Subtract, Multiply (the numeric pad);
// modifiers Shift, Ctrl, Alt.
#pragma once

#include "platform/core/WinTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct TInputStep {
    enum TKind { Move, Press, Release, Click, Key, Wheel, Wait, Picture };
    enum TUnit { Pixels, Mils, Millimetres };
    TKind Kind = Move;
    int Line = 0;
    TUnit Unit = Pixels;
    double X = 0, Y = 0;
    int Button = 0;  // 0 left, 1 right, 2 middle
    int VirtualKey = 0;
    bool Shift = false, Ctrl = false, Alt = false;
    int WheelDelta = 0;
    DWORD Milliseconds = 0;
    std::string File;  // of a picture
};

// False with "line N: ..." in Error at the first line that is not a step.
bool ParseInputScript(std::string_view Text, std::vector<TInputStep>& Steps, std::string& Error);

// The window that takes the script's input and, for a move, the screen point of the step's
// position; false when there is no such window (no view is open).
using TInputLocator = std::function<bool(const TInputStep& Step, HWND& Window, POINT& Screen)>;

class TInputScriptPlayer {
public:
    // Starts playing on the calling thread (its input source passes every call on to the one
    // installed before). Nothing is handed over while no window holds the capture.
    // TakePicture saves the picture of a picture step (none: the step is skipped); false with
    // the reason when it could not.
    TInputScriptPlayer(std::vector<TInputStep> Steps, TInputLocator Locate,
                       std::function<bool(const std::string& File, std::string& Why)> TakePicture = {});
    // Puts the earlier input source back.
    ~TInputScriptPlayer();
    TInputScriptPlayer(const TInputScriptPlayer&) = delete;
    TInputScriptPlayer& operator=(const TInputScriptPlayer&) = delete;

    // Hands the steps left over to the view although no window holds the capture, dispatching
    // the thread's messages, until every step is handed over and the queue has run empty; a
    // process the steps start takes its input as before, and gets Esc should it still wait
    // when they run out. A quit request ends the playing and is posted again.
    void PlayOnIdleView();
    // Every step was handed over.
    bool Finished() const;
    // Steps were left when the script ran out of captures, or a step found no window: why.
    std::string Problem() const;

private:
    struct TState;
    std::shared_ptr<TState> State;
};

}  // namespace platform
