/*
 * Turns calls about a board into notifications that the board's host document is asked to pass to
 * its views. The manager methods go through Send, which drops a notice while the manager is
 * disabled, while a hold is on and a full redraw would cover it, or when no host document is
 * found. Model code gets there through one stateless object installed in two service slots; it
 * looks up the board's manager on each call, or drives a given view directly. A manager starts
 * disabled, so Enabled must be set before anything is sent, and holds must be paired with
 * releases.
 */
#include "server/ViewManager.h"

#include "editing/ValuePrompts.h"
#include "model/base/Rt_FastParam.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "render/GraphicalView.h"
#include "server/Document.h"
#include "server/PanelViews.h"
#include "server/ServerBase.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"

#include <utility>

namespace trazelle {

// ABoard may be null: the document lookup then answers null and Send stops there, so such a
// manager sends nothing.
TViewManager::TViewManager(TBoard* ABoard) : Board(ABoard) {}

ComPtr<IServerDocument> TViewManager::GetDocumentInterface() const {
    // The test protects the GetDocument call below. A board whose GetDocument answers null needs
    // no test, as dynamic_cast of a null pointer gives null.
    if (!Board) return nullptr;
    // The board's document is the server document that made it; a board of no document (a
    // preview, a scratch board) or of a document that is not a host document has no views.
    return ComPtr<IServerDocument>(dynamic_cast<IServerDocument*>(Board->GetDocument()));
}

namespace {

// The notices that a redraw of everything covers: about one object, or asking the views to
// bring themselves up to date.
bool CoveredByRedrawAll(Integer Code) {
    // A code listed here is lost during a hold and made good by one full redraw, so list a code
    // only if a redraw really replaces it. State changes such as the draw colour, display mode,
    // layers, zooms and the modal edit pair fall to the default and go out at once, even within a
    // hold. A new notice code does the same until it is added here.
    switch (Code) {
        case vnPrimitiveAdded:
        case vnPrimitiveRemoved:
        case vnPrimitiveModified:
        case vnSelectionChanged:
        case vnDrawPrimitive:
        case vnInvertPrimitive:
        case vnShowPrimitive:
        case vnHidePrimitive:
        case vnRepaintPrimitive:
        case vnFocusPrimitive:
        case vnScreenDisplay:
        case vnUpdateNow:
        case vnRefreshSelectionDisplay:
        case vnDrawLine:
        case vnDrawOctagon:
        case vnDrawCircle:
        case vnDrawRectangle:
        case vnDrawLineOutline:
        case vnDrawArc:
        case vnDrawRotatedRect:
        case vnDrawFocusRect:
        case vnUpdateViews: return true;
        default: return false;
    }
}

}  // namespace

void TViewManager::HoldNotices() {
    // Holds nest by counting, and the flag is cleared only when the outermost one starts; clearing
    // it in an inner hold would forget notices the outer one has already dropped. Example: hold
    // (1), a line is dropped, hold (2), release (1) answers false, release (0) answers true.
    if (HoldCount++ == 0) DroppedWhileHeld = false;
}

bool TViewManager::ReleaseNotices() {
    // A release without a hold is ignored. Without this test the count would go negative, and the
    // next hold would no longer suppress anything.
    if (HoldCount == 0) return false;
    if (--HoldCount > 0) return false;
    // Reads and clears the flag in one step, so a dropped notice is reported to one caller. True
    // means that the caller owes the views a full redraw; this method does not send it.
    return std::exchange(DroppedWhileHeld, false);
}

// T is the notification class and must be named by the caller, since it can't be deduced from the
// arguments. Nothing here checks that T suits Code: a new method must pair them correctly itself.
template <class T, class... Args>
void TViewManager::Send(Integer Code, Args... A) {
    // Tested before the hold, so a notice given while disabled does not set DroppedWhileHeld and
    // causes no redraw at the release.
    if (!Enabled) return;
    if (HoldCount > 0 && CoveredByRedrawAll(Code)) {
        // Just the fact of the drop is kept, not the code or its arguments. No pointer to a
        // primitive therefore survives from a dropped notice until the release.
        DroppedWhileHeld = true;
        return;
    }
    // Looked up anew for each notice rather than cached, and kept in a ComPtr until the broadcast
    // returns.
    const ComPtr<IServerDocument> Document = GetDocumentInterface();
    if (!Document) return;
    // Held for the whole broadcast: a view that takes and drops a reference must not free
    // the notification under the views that follow.
    const ComPtr<IViewNotification> Notification(new T(Code, A...));
    // Passes the bare pointer; the local ComPtr above keeps its own reference until this call is
    // over.
    Document->NotifyViews(Notification.Get());
}

void TViewManager::PrimitiveAdded(TPrimitive* P) { Send<TViewNotification_Primitive>(Integer(vnPrimitiveAdded), P); }
void TViewManager::PrimitiveRemoved(TPrimitive* P) {
    Send<TViewNotification_Primitive>(Integer(vnPrimitiveRemoved), P);
}
void TViewManager::PrimitiveModified(TPrimitive* P) {
    Send<TViewNotification_Primitive>(Integer(vnPrimitiveModified), P);
}
// Args are deduced from what is passed, so the cast makes the notification receive a Boolean and
// not a C++ bool.
void TViewManager::SelectionChanged(TPrimitive* P, bool Selected) {
    Send<TViewNotification_SelectionChanged>(Integer(vnSelectionChanged), P, Boolean(Selected));
}

void TViewManager::RedrawAll() {
    // Send makes the same test, but the two handlers below run outside Send and must stay quiet
    // too while the manager is disabled.
    if (!Enabled) return;
    // Both handlers run before the views are told to redraw. They are called even for a board
    // without a host document, because that is found out later, in Send.
    NetUpdateHandler.Call();
    ComponentUpdateHandler.Call();
    // A redraw of everything covers what a hold dropped so far.
    DroppedWhileHeld = false;
    // This code is not among the covered ones, so the redraw goes out even during a hold. The hold
    // itself goes on: a covered notice dropped after this point sets the flag again and leads to
    // another redraw at the release.
    Send<TViewNotification_NoParameter>(Integer(vnRedrawAll));
}

void TViewManager::RefreshLists() { Send<TViewNotification_NoParameter>(Integer(vnRefreshLists)); }
void TViewManager::DrawPrimitive(TPrimitive* P) { Send<TViewNotification_Primitive>(Integer(vnDrawPrimitive), P); }
void TViewManager::InvertPrimitive(TPrimitive* P) { Send<TViewNotification_Primitive>(Integer(vnInvertPrimitive), P); }
void TViewManager::ShowPrimitive(TPrimitive* P) { Send<TViewNotification_Primitive>(Integer(vnShowPrimitive), P); }
void TViewManager::HidePrimitive(TPrimitive* P) { Send<TViewNotification_Primitive>(Integer(vnHidePrimitive), P); }
void TViewManager::RepaintPrimitive(TPrimitive* P) {
    Send<TViewNotification_Primitive>(Integer(vnRepaintPrimitive), P);
}
// Shares its notification class with DrawRectangle and DrawFocusRect, so the code alone tells the
// three apart. This one passes through a hold; the other two are dropped.
void TViewManager::ZoomToRect(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    Send<TViewNotification_Rect>(Integer(vnZoomToRect), X1, Y1, X2, Y2);
}
void TViewManager::FocusPrimitive(TPrimitive* P) { Send<TViewNotification_Primitive>(Integer(vnFocusPrimitive), P); }
void TViewManager::ShowLibraryWorkspace() { Send<TViewNotification_NoParameter>(Integer(vnShowLibraryWorkspace)); }
// Gets through a hold although the drawing notices do not, so the views are still told of a colour
// change made in between.
void TViewManager::SetDrawColor(Cardinal Color) { Send<TViewNotification_Color>(Integer(vnSetDrawColor), Color); }
void TViewManager::ScreenDisplay(TPrimitive* P, Byte Mode, Byte Parts) {
    Send<TViewNotification_ScreenDisplay>(Integer(vnScreenDisplay), P, Mode, Parts);
}
// Counts as covered: a lone UpdateNow inside a hold is dropped and turns into a full redraw when
// the hold ends.
void TViewManager::UpdateNow() { Send<TViewNotification_NoParameter>(Integer(vnUpdateNow)); }
void TViewManager::RefreshSelectionDisplay() {
    Send<TViewNotification_NoParameter>(Integer(vnRefreshSelectionDisplay));
}
void TViewManager::LayersChanged() { Send<TViewNotification_NoParameter>(Integer(vnLayersChanged)); }
void TViewManager::SetDisplayMode(Byte Mode) { Send<TViewNotification_DisplayMode>(Integer(vnSetDisplayMode), Mode); }
void TViewManager::DrawLine(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width) {
    Send<TViewNotification_Line>(Integer(vnDrawLine), X1, Y1, X2, Y2, Width);
}
void TViewManager::DrawOctagon(Coord X, Coord Y, Coord XSize, Coord YSize, double Angle) {
    Send<TViewNotification_Octagon>(Integer(vnDrawOctagon), X, Y, XSize, YSize, Angle);
}
void TViewManager::DrawCircle(Coord X, Coord Y, Coord Radius) {
    Send<TViewNotification_Circle>(Integer(vnDrawCircle), X, Y, Radius);
}
void TViewManager::DrawRectangle(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    Send<TViewNotification_Rect>(Integer(vnDrawRectangle), X1, Y1, X2, Y2);
}
void TViewManager::DrawLineOutline(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width) {
    Send<TViewNotification_Line>(Integer(vnDrawLineOutline), X1, Y1, X2, Y2, Width);
}
// The order of the arguments is that of the notification's constructor. Swapping the two angles,
// or Radius and Width, would still compile.
void TViewManager::DrawArc(Coord X, Coord Y, double StartAngle, double EndAngle, Coord Radius, Coord Width) {
    Send<TViewNotification_Arc>(Integer(vnDrawArc), X, Y, StartAngle, EndAngle, Radius, Width);
}
void TViewManager::DrawRotatedRect(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord X3, Coord Y3, Coord X4, Coord Y4) {
    Send<TViewNotification_RotatedRect>(Integer(vnDrawRotatedRect), X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}
void TViewManager::DrawFocusRect(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    Send<TViewNotification_Rect>(Integer(vnDrawFocusRect), X1, Y1, X2, Y2);
}

void TViewManager::ZoomToBoard(bool RecomputeExtents) {
    // Repeats Send's test so that a disabled manager does not spend time on the extents either.
    if (!Enabled) return;
    // Must come before the notice, so that views which zoom on receiving it find the new extents.
    if (RecomputeExtents && Board) Board->UpdateExtents();
    Send<TViewNotification_NoParameter>(Integer(vnZoomToBoard));
}

// Neither this notice nor its counterpart is covered by a redraw, so a hold keeps back neither.
// Enabled should not change between the two calls, or the views would get one without the other.
void TViewManager::ModalEditBegin() { Send<TViewNotification_NoParameter>(Integer(vnModalEditBegin)); }
void TViewManager::ModalEditEnd() { Send<TViewNotification_NoParameter>(Integer(vnModalEditEnd)); }
void TViewManager::UpdateViews() { Send<TViewNotification_NoParameter>(Integer(vnUpdateViews)); }
void TViewManager::SetFilterContrast(Byte Level) {
    Send<TViewNotification_FilterContrastAdjustment>(Integer(vnSetFilterContrast), Level);
}

// ---- The board's manager -----------------------------------------------------------------------

TViewManager* CreateViewManager(TBoard& Board) {
    // A second call answers the existing manager with its Enabled state and hold count untouched.
    if (!Board.ViewManager) {
        Board.ViewManager = new TViewManager(&Board);
        // The new manager stays silent until other code enables it, so changes made to the board
        // before then are not announced.
        Board.ViewManager->Enabled = false;
    }
    return Board.ViewManager;
}

void FreeViewManager(TBoard& Board) {
    // The board's pointer is cleared before the delete, so a lookup during destruction finds null
    // instead of a half-destroyed object. A second call finds null and does nothing.
    if (TViewManager* M = std::exchange(Board.ViewManager, nullptr)) {
        M->Enabled = false;
        delete M;
    }
}

// Answers null for a board that was given no manager; callers must test for it, as the service
// methods below do.
TViewManager* GetViewManager(const TBoard& Board) { return Board.ViewManager; }

// ---- The model's seams -------------------------------------------------------------------------

namespace {

// Adapts the two service interfaces to the manager of whichever board is passed in. It has no
// fields, so one instance can serve several boards; a call for a board without a manager does
// nothing.
class TViewManagerSeams final : public TViewServices, public TViewManagerServices {
public:
    void Notify(TBoard& Board, TPrimitive& Object, TViewNotice Notice, Integer A, Integer B) override {
        TViewManager* M = GetViewManager(Board);
        if (!M) return;
        // A and B matter to ScreenDisplay alone, where they become Mode and Parts, narrowed to
        // Byte. A notice with no case here is ignored.
        switch (Notice) {
            case TViewNotice::Hide: M->HidePrimitive(&Object); break;
            case TViewNotice::Show: M->ShowPrimitive(&Object); break;
            case TViewNotice::Invert: M->InvertPrimitive(&Object); break;
            case TViewNotice::ScreenDisplay: M->ScreenDisplay(&Object, Byte(A), Byte(B)); break;
        }
    }
    void ModalEditBegin(TBoard& Board) override {
        if (TViewManager* M = GetViewManager(Board)) M->ModalEditBegin();
    }
    void ModalEditEnd(TBoard& Board) override {
        if (TViewManager* M = GetViewManager(Board)) M->ModalEditEnd();
    }
    void SetDisplayMode(TBoard& Board, Byte Mode) override {
        if (TViewManager* M = GetViewManager(Board)) M->SetDisplayMode(Mode);
    }
    void SetDrawColor(TBoard& Board, Cardinal Color) override {
        if (TViewManager* M = GetViewManager(Board)) M->SetDrawColor(Color);
    }
    void DrawRectangle(TBoard& Board, Coord X1, Coord Y1, Coord X2, Coord Y2) override {
        if (TViewManager* M = GetViewManager(Board)) M->DrawRectangle(X1, Y1, X2, Y2);
    }
    // The array references fix the count at four corners, and the call interleaves them into
    // pairs. X {0, 10, 10, 0} with Y {0, 0, 5, 5} is sent as (0,0), (10,0), (10,5), (0,5).
    void DrawRotatedRect(TBoard& Board, const Coord (&X)[4], const Coord (&Y)[4]) override {
        if (TViewManager* M = GetViewManager(Board)) M->DrawRotatedRect(X[0], Y[0], X[1], Y[1], X[2], Y[2], X[3], Y[3]);
    }
    void DrawFocusRect(TBoard& Board, Coord X1, Coord Y1, Coord X2, Coord Y2) override {
        if (TViewManager* M = GetViewManager(Board)) M->DrawFocusRect(X1, Y1, X2, Y2);
    }
    void DrawLineOutline(TBoard& Board, Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width) override {
        if (TViewManager* M = GetViewManager(Board)) M->DrawLineOutline(X1, Y1, X2, Y2, Width);
    }
    void DrawArc(TBoard& Board, Coord X, Coord Y, double StartAngle, double EndAngle, Coord Radius,
                 Coord Width) override {
        if (TViewManager* M = GetViewManager(Board)) M->DrawArc(X, Y, StartAngle, EndAngle, Radius, Width);
    }
    void DrawLine(TBoard& Board, Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width) override {
        if (TViewManager* M = GetViewManager(Board)) M->DrawLine(X1, Y1, X2, Y2, Width);
    }
    void DrawOctagon(TBoard& Board, Coord X, Coord Y, Coord XSize, Coord YSize, double Angle) override {
        if (TViewManager* M = GetViewManager(Board)) M->DrawOctagon(X, Y, XSize, YSize, Angle);
    }
    void DrawCircle(TBoard& Board, Coord X, Coord Y, Coord Radius) override {
        if (TViewManager* M = GetViewManager(Board)) M->DrawCircle(X, Y, Radius);
    }
    void LayersChanged(TBoard& Board) override {
        if (TViewManager* M = GetViewManager(Board)) M->LayersChanged();
    }
    void UpdateViews(TBoard& Board) override {
        if (TViewManager* M = GetViewManager(Board)) M->UpdateViews();
    }
    void PrimitiveAdded(TBoard& Board, TPrimitive& Object) override {
        if (TViewManager* M = GetViewManager(Board)) M->PrimitiveAdded(&Object);
    }
    void PrimitiveRemoved(TBoard& Board, TPrimitive& Object) override {
        if (TViewManager* M = GetViewManager(Board)) M->PrimitiveRemoved(&Object);
    }
    void PrimitiveModified(TBoard& Board, TPrimitive& Object) override {
        if (TViewManager* M = GetViewManager(Board)) M->PrimitiveModified(&Object);
    }
    void RedrawAll(TBoard& Board) override {
        if (TViewManager* M = GetViewManager(Board)) M->RedrawAll();
    }
    void RefreshLists(TBoard& Board) override {
        if (TViewManager* M = GetViewManager(Board)) M->RefreshLists();
    }
    void HoldNotices(TBoard& Board) override {
        if (TViewManager* M = GetViewManager(Board)) M->HoldNotices();
    }
    void ReleaseNotices(TBoard& Board) override {
        TViewManager* M = GetViewManager(Board);
        // The manager answers true just for the release that ends the outermost hold, and only if
        // something was dropped. A hundred modifications within two nested holds thus cost one
        // redraw, and an idle hold costs none.
        if (M && M->ReleaseNotices()) M->RedrawAll();
    }
    void ZoomToRect(TBoard& Board, Coord X1, Coord Y1, Coord X2, Coord Y2) override {
        if (TViewManager* M = GetViewManager(Board)) M->ZoomToRect(X1, Y1, X2, Y2);
    }
    void UpdateNow(TBoard& Board) override {
        if (TViewManager* M = GetViewManager(Board)) M->UpdateNow();
    }
    void SetFilterContrast(TBoard& Board, Byte Level) override {
        if (TViewManager* M = GetViewManager(Board)) M->SetFilterContrast(Level);
    }
    void RefreshSelectionDisplay(TBoard& Board) override {
        if (TViewManager* M = GetViewManager(Board)) {
            // Does more than the manager's method of the same name: the refresh is followed by
            // UpdateNow, in that order, so that the update comes after the refresh request.
            M->RefreshSelectionDisplay();
            M->UpdateNow();
        }
    }
    void SelectionChanged(TBoard& Board, TPrimitive& Object, bool Selected) override {
        if (TViewManager* M = GetViewManager(Board)) M->SelectionChanged(&Object, Selected);
    }
    void RepaintPrimitive(TBoard& Board, TPrimitive& Object) override {
        if (TViewManager* M = GetViewManager(Board)) M->RepaintPrimitive(&Object);
    }

    // ---- the board view as the processes drive it ----
    bool GraphicalViewOf(platform::IUnknown* Context, IPCBGraphicalViewInterface*& View) override {
        // Cleared first, so a null or unknown Context leaves a null view and not the caller's old
        // value.
        View = nullptr;
        // The first type that matches decides. An editor view without a frame ends here with a
        // null View; the later branches are not tried.
        if (auto* Editor = dynamic_cast<TPCBGraphicalServerView*>(Context)) {
            if (Editor->Frame()) View = Editor->Frame();
        } else if (auto* Direct = dynamic_cast<IPCBGraphicalViewInterface*>(Context)) {
            View = Direct;
        } else if (auto* Panel = dynamic_cast<TServerDocumentView*>(Context)) {
            // A process given in a side panel drives its document's board view.
            if (auto* Document = dynamic_cast<TBoardDocument*>(Panel->GetOwnerDocument().Get()))
                View = Document->GetGraphicalView();
        }
        // True does not mean that a view was found, so the caller has to test View as well.
        return true;
    }
    // Without a level in the parameters the user is asked for one, starting from the view's own.
    static void ZoomToLevel(IPCBGraphicalViewInterface& View, const std::string& Parameters) {
        std::string Level;
        // Level serves only to find out whether the parameter is there; the view gets the whole
        // parameter text and reads the level from it.
        if (GetParameter(Parameters, "ZoomLevel", Level)) {
            View.ZoomToLevel(Parameters);
            return;
        }
        // The level in the text is the scale times 10000: a view at scale 0.5 offers 5000 as the
        // starting value.
        double Value = View.GetScale() * 10000;
        // If the prompt answers false, the zoom stays as it is. Otherwise the answer is put into
        // the same parameter form that a process would pass, so both ways end in the same view
        // method.
        if (AskZoomValue(Value)) View.ZoomToLevel("ZoomLevel=" + RealToTrimmedText(Value, 6));
    }
    bool Zoom(IPCBGraphicalViewInterface& View, TZoomAction Action, const std::string& Parameters) override {
        // Parameters is used by Point and ToLevel alone. An action without a case leaves the
        // switch and answers false.
        switch (Action) {
            case TZoomAction::RedrawCurrent:
            case TZoomAction::Redraw: View.Redraw(); return true;
            case TZoomAction::In: View.ZoomInDouble(); return true;
            case TZoomAction::Out: View.ZoomOutHalf(); return true;
            case TZoomAction::Area: View.ZoomToChosenArea(); return true;
            case TZoomAction::All: View.ZoomFitDocument(); return true;
            case TZoomAction::Board: View.ZoomFitBoard(true); return true;
            case TZoomAction::Sheet: View.ZoomFitSheet(); return true;
            case TZoomAction::Last: View.ZoomPrevious(); return true;
            case TZoomAction::MicroIn: View.ZoomInFine(); return true;
            case TZoomAction::MicroOut: View.ZoomOutFine(); return true;
            case TZoomAction::Pan: View.CenterOnLocation(); return true;
            case TZoomAction::Point: View.ZoomToLocations(Parameters); return true;
            case TZoomAction::Selected: View.ZoomToSelection(); return true;
            case TZoomAction::Filtered: View.ZoomToFiltered(); return true;
            // Answers true even when the user gives up the prompt, as the action itself was
            // handled.
            case TZoomAction::ToLevel: ZoomToLevel(View, Parameters); return true;
        }
        return false;
    }
    bool MoveCursor(IPCBGraphicalViewInterface& View, TCursorStep Step) override {
        // Unlike Zoom, this answers true for a step without a case too, and the cursor then stays
        // where it is.
        switch (Step) {
            case TCursorStep::Up: View.MoveLocationUp(); break;
            case TCursorStep::Down: View.MoveLocationDown(); break;
            case TCursorStep::Left: View.MoveLocationLeft(); break;
            case TCursorStep::Right: View.MoveLocationRight(); break;
            case TCursorStep::Up10: View.MoveLocationUp10(); break;
            case TCursorStep::Down10: View.MoveLocationDown10(); break;
            case TCursorStep::Left10: View.MoveLocationLeft10(); break;
            case TCursorStep::Right10: View.MoveLocationRight10(); break;
        }
        return true;
    }
    bool GetCurrentLayer(IPCBGraphicalViewInterface& View, Integer& Layer) override {
        Layer = View.GetCurrentLayer();
        return true;
    }
    bool SetCurrentLayer(IPCBGraphicalViewInterface& View, Integer Layer) override {
        View.SetCurrentLayer(Layer);
        return true;
    }
    bool StepCurrentLayer(IPCBGraphicalViewInterface& View, TLayerStep Step) override {
        // The names cross over here: plain Next and Previous go to the view's "shown layer"
        // methods, while the signal steps go to its NextLayer and PreviousLayer.
        switch (Step) {
            case TLayerStep::Next: View.NextShownLayer(); break;
            case TLayerStep::Previous: View.PreviousShownLayer(); break;
            case TLayerStep::NextSignal: View.NextLayer(); break;
            case TLayerStep::PreviousSignal: View.PreviousLayer(); break;
        }
        return true;
    }
    void CurrentLayerChanged(IPCBGraphicalViewInterface& View, TBoard& /*Board*/) override {
        View.CurrentLayerChanged();
    }
    bool GetMouseLocation(IPCBGraphicalViewInterface& View, Coord& X, Coord& Y) override {
        View.GetMouseBoardPoint(X, Y);
        return true;
    }
    TPrimitive* PickPrimitiveAt(IPCBGraphicalViewInterface& View, Coord X, Coord Y, Integer Mode,
                                const LayerSet& /*Layers*/, ObjectSet Objects) override {
        // The layer set takes no part in the pick; the position, Mode and the object set are what
        // the view receives from the caller.
        return View.PickObjectAt(X, Y, Mode, Objects, 0);
    }
};

// Has static storage, so the address handed to the service slots stays valid while the program
// runs, and nobody has to delete it.
TViewManagerSeams Seams;

}  // namespace

void InstallViewManagers() {
    InstallViewServices(&Seams);
    // The same object fills both slots, here through its second base class.
    InstallViewManagerServices(static_cast<TViewManagerServices*>(&Seams));
}

void ResetViewManagers() {
    // Each slot is emptied only if it still holds this object, so a service that other code has
    // installed since then stays in place. The two slots are checked separately because one may
    // have been replaced without the other.
    if (&ViewServices() == &Seams) InstallViewServices(nullptr);
    if (&ViewManagerServices() == &Seams) ResetViewManagerServices();
}

}  // namespace trazelle
