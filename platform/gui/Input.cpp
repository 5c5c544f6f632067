/*
 * Connects Qt to the platform message queue in two places. InstallQtInput gives the queue
 * functions to poll, wait in and wake Qt's event loop. InstallInputFilter puts an event filter on
 * a control's widget and its parts; the filter updates the key state at once and posts a message
 * that the queue delivers later. Apart from Tab, events are passed on, so the Qt widgets still
 * react to them themselves.
 */
#include "platform/gui/Input.h"

#include "platform/core/Messages.h"
#include "platform/gui/ControlsQt.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

namespace platform {

void InstallQtInput() {
    TInputSource Source;
    Source.Poll = [] {
        // Inside a paint the toolkit's events wait: running them would paint again.
        if (QCoreApplication::instance() && !InWidgetPaint()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    };
    // A negative timeout waits without limit. Without an application object there is nothing to
    // wait in, and the call returns at once.
    Source.Wait = [](int TimeoutMs) {
        if (!QCoreApplication::instance()) return;
        QEventLoop Loop;
        if (TimeoutMs >= 0) {
            // The timer's own event is what ends the wait when no input comes. It lives in this
            // block, so it is stopped if something else arrives first.
            QTimer Limit;
            Limit.setSingleShot(true);
            Limit.start(TimeoutMs);
            Loop.processEvents(QEventLoop::WaitForMoreEvents);
        } else {
            Loop.processEvents(QEventLoop::WaitForMoreEvents);
        }
    };
    // Looks up the dispatcher of the application's thread rather than the caller's, so a message
    // posted from a worker thread can end the wait; wakeUp may be called from any thread.
    Source.Wake = [] {
        if (QCoreApplication::instance())
            if (QAbstractEventDispatcher* D =
                    QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread()))
                D->wakeUp();
    };
    SetInputSource(std::move(Source));
}

// Letters and digits have their upper-case ASCII codes as virtual keys, so those ranges map by
// offset: Key_C gives 'A' + 2 = 'C'.
int VirtualKeyFromQtKey(int K) {
    if (K >= Qt::Key_A && K <= Qt::Key_Z) return 'A' + (K - Qt::Key_A);
    if (K >= Qt::Key_0 && K <= Qt::Key_9) return '0' + (K - Qt::Key_0);
    if (K >= Qt::Key_F1 && K <= Qt::Key_F12) return VK_F1 + (K - Qt::Key_F1);
    switch (K) {
        case Qt::Key_Backspace: return VK_BACK;
        // Qt reports Shift+Tab as Key_Backtab. Both become VK_TAB, and the Shift state tells them
        // apart.
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Shift: return VK_SHIFT;
        case Qt::Key_Control: return VK_CONTROL;
        case Qt::Key_Alt: return VK_MENU;
        case Qt::Key_Pause: return VK_PAUSE;
        case Qt::Key_CapsLock: return VK_CAPITAL;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Delete: return VK_DELETE;
        case Qt::Key_Plus: return VK_OEM_PLUS;
        case Qt::Key_Equal: return VK_OEM_PLUS;
        case Qt::Key_Comma: return VK_OEM_COMMA;
        case Qt::Key_Minus: return VK_OEM_MINUS;
        case Qt::Key_Period: return VK_OEM_PERIOD;
        case Qt::Key_Slash: return VK_OEM_2;
        case Qt::Key_Semicolon: return VK_OEM_1;
        case Qt::Key_BracketLeft: return VK_OEM_4;
        case Qt::Key_BracketRight: return VK_OEM_6;
        case Qt::Key_Backslash: return VK_OEM_5;
        case Qt::Key_Apostrophe: return VK_OEM_7;
        case Qt::Key_QuoteLeft: return VK_OEM_3;
        default: return 0;
    }
}

namespace {

// Forwards a widget's input to the platform queue as messages for the control's window.
class TInputFilter : public QObject {
public:
    // The watched widget becomes the filter's parent, so the filter is destroyed with it, and
    // eventFilter can recognise its widget through parent().
    TInputFilter(TControl* Control, QWidget* Root, QWidget* Watched)
        : QObject(Watched), FControl(Control), FRoot(Root) {}

    // Positions arrive relative to the part that got the event. For a viewport at (2, 2) inside
    // the root, (10, 5) becomes (12, 7); for the root itself nothing changes.
    QPoint ToControl(QObject* Watched, QPoint P) const {
        auto* W = qobject_cast<QWidget*>(Watched);
        return (W && FRoot && W != FRoot) ? W->mapTo(FRoot, P) : P;
    }

    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Watched != parent()) return false;
        // A control without a window of its own (labels, bevels ...) gets its mouse input
        // through its parent's window, which finds it under the pointer.
        TWinControl* Target = dynamic_cast<TWinControl*>(FControl);
        if (!Target) Target = FControl->Parent();
        if (!Target) return false;
        switch (Event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove: {
                auto* M = static_cast<QMouseEvent*>(Event);
                // Screen coordinates of the system: the control's own layout plus the form's
                // window position.
                const QPoint Local = ToControl(Watched, M->position().toPoint());
                const TPoint Screen = FControl->ClientToScreen(TPoint{Local.x(), Local.y()});
                UINT Msg = WM_MOUSEMOVE;
                const bool Down = Event->type() == QEvent::MouseButtonPress;
                const bool Dbl = Event->type() == QEvent::MouseButtonDblClick;
                if (Event->type() != QEvent::MouseMove) {
                    const Qt::MouseButton B = M->button();
                    const int Vk = B == Qt::RightButton ? VK_RBUTTON : B == Qt::MiddleButton ? VK_MBUTTON : VK_LBUTTON;
                    // Qt sends a double click in place of the second press, so it must count as
                    // down too; otherwise the button would read as up while held.
                    SetKeyDown(Vk, Down || Dbl);
                    if (B == Qt::RightButton)
                        Msg = Dbl ? WM_RBUTTONDBLCLK : Down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
                    else if (B == Qt::MiddleButton)
                        Msg = Dbl ? WM_MBUTTONDBLCLK : Down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
                    else
                        Msg = Dbl ? WM_LBUTTONDBLCLK : Down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
                }
                SetModifiers(M->modifiers());
                PostMouseInput(Target->Handle(), Msg, Screen);
                // False lets the widget handle the event as well, so its own clicking and
                // selecting keep working.
                return false;
            }
            case QEvent::Wheel: {
                auto* W = static_cast<QWheelEvent*>(Event);
                const QPoint Local = ToControl(Watched, W->position().toPoint());
                const TPoint Screen = FControl->ClientToScreen(TPoint{Local.x(), Local.y()});
                SetModifiers(W->modifiers());
                // Qt gives 120 for one notch of a usual wheel, the same unit WM_MOUSEWHEEL uses,
                // so the value needs no conversion.
                PostMouseInput(Target->Handle(), WM_MOUSEWHEEL, Screen, W->angleDelta().y());
                return false;
            }
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                // Keys for a control without a window are not posted to its parent, unlike mouse
                // input.
                if (!dynamic_cast<TWinControl*>(FControl)) return false;
                auto* K = static_cast<QKeyEvent*>(Event);
                const int Vk = VirtualKeyFromQtKey(K->key());
                // Keys without a virtual code are left to Qt alone; nothing is posted and the
                // modifier state is not refreshed.
                if (Vk == 0) return false;
                SetModifiers(K->modifiers());
                const bool Down = Event->type() == QEvent::KeyPress;
                const bool Alt = K->modifiers() & Qt::AltModifier;
                PostKeyInput(Target->Handle(),
                             Down ? (Alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (Alt ? WM_SYSKEYUP : WM_KEYUP), Vk);
                // Tab and the dialog keys are the form's, not Qt's focus chain.
                return Vk == VK_TAB;
            }
            case QEvent::Enter:
                // Parts have filters too, so the test against the root keeps a pointer moving
                // between parts from counting as entering the control again. The call is made
                // directly, not queued.
                if (Watched == FRoot) FControl->MouseEnter();
                return false;
            case QEvent::Leave:
                if (Watched == FRoot) {
                    FControl->MouseLeave();
                    if (auto* W = dynamic_cast<TWinControl*>(FControl)) PostMessage(W->Handle(), WM_MOUSELEAVE, 0, 0);
                }
                return false;
            case QEvent::FocusIn:
                // The cast makes sure Target is the control itself; otherwise the parent's window
                // would be told of a focus that is not its own.
                if (dynamic_cast<TWinControl*>(FControl)) PostMessage(Target->Handle(), WM_SETFOCUS, 0, 0);
                return false;
            case QEvent::FocusOut:
                if (dynamic_cast<TWinControl*>(FControl)) PostMessage(Target->Handle(), WM_KILLFOCUS, 0, 0);
                return false;
            default: return false;
        }
    }

private:
    // Copies the state of all three keys from the event each time, which corrects a modifier
    // pressed or released while another program had the focus.
    static void SetModifiers(Qt::KeyboardModifiers M) {
        SetKeyDown(VK_SHIFT, M & Qt::ShiftModifier);
        SetKeyDown(VK_CONTROL, M & Qt::ControlModifier);
        SetKeyDown(VK_MENU, M & Qt::AltModifier);
    }
    // A plain pointer that is not cleared, so the control must outlive the widgets it is installed
    // on.
    TControl* FControl;
    // Becomes null when the root widget is destroyed; ToControl then returns the point unchanged.
    QPointer<QWidget> FRoot;
};

}  // namespace

void InstallInputFilter(TControl& Control, QWidget* W) {
    if (!W) return;
    W->installEventFilter(new TInputFilter(&Control, W, W));
    // Widgets made of parts (a combo box's line edit, a list's viewport) send their input from
    // the parts.
    for (QWidget* Part : W->findChildren<QWidget*>()) {
        // A marked widget already has a filter for its own control; a second one would post its
        // input twice.
        if (Part->property("trazelleControl").isValid()) continue;
        Part->installEventFilter(new TInputFilter(&Control, W, Part));
    }
    W->setProperty("trazelleControl", true);
}

}  // namespace platform
