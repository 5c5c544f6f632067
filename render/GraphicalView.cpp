/*
 * Builds the frame around one board view and carries messages between the view, the layer tabs,
 * the buttons and the overview. Clicks come back from the view through the TPcbViewOwner calls,
 * change the board's selection or open an editor, and end in invalidated areas that are painted
 * again. Layer changes run both ways, from tab to view and from view to tab, and the shared
 * ChangingTab flag keeps one direction from setting off the other. The fader popup writes the mask
 * level into the view's painter and repaints. View and overview hold pointers back to the frame,
 * so its destructor cuts them.
 */
#include "render/GraphicalView.h"

#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/board/Selection.h"
#include "model/board/Sheet.h"
#include "model/primitives/Primitives.h"
#include "model/robots/BoardProcess.h"
#include "model/robots/Events.h"
#include "platform/core/Cursor.h"
#include "platform/core/Messages.h"
#include "render/DrawBoard.h"
#include "services/editing/GraphicalEditServices.h"
#include "services/editing/HandleServices.h"
#include "services/server/ModuleServices.h"
#include "services/server/ProcessControl.h"
#include "services/server/ViewServices.h"
#include "setup/preferences/SystemOptions.h"

#include <atomic>
#include <vector>

using namespace platform;

namespace trazelle {

namespace {
// More selected objects than this are shown again as a whole instead of one by one.
constexpr Integer LargeSelection = 500;
// Counts the frames made in this process, so that each gets a name of its own; the first is
// PCBView_Graphical1. Being atomic, it cannot give two frames the same number even when they are
// made on different threads.
std::atomic<Integer> FrameNumber{0};
}  // namespace

// ---- The fader ---------------------------------------------------------------------------------

TFaderControl::TFaderControl(TComponent* AOwner, TPainter* APainter, IPCBGraphicalViewInterface* AView)
    : TForm(AOwner), Painter(APainter), ViewInterface(AView) {
    SetCaption("Mask Level");
    SetBounds(0, 0, 90, 180);
    // A popup: no border, gone when it loses activation or on Esc (hidden, kept for the next
    // time by the frame that owns it).
    BorderStyle = TFormBorderStyle::bsNone;
    // The form sees keys before its controls do. Without this, Esc would go to the focused track
    // bar and the popup would stay open.
    KeyPreview = true;
    OnDeactivate = [this](TObject*) { Close(); };
    OnKeyDown = [this](TObject*, std::uint16_t& Key, TShiftState) {
        if (Key == VK_ESCAPE) Close();
    };
    OnClose = [](TObject*, TCloseAction& Action) { Action = TCloseAction::caHide; };
    Title = TComponent::Create<TPanel>(this);
    Title->SetParent(this);
    Title->SetAlign(TAlign::alTop);
    Title->SetHeight(25);
    Title->SetCaption("Mask Level");
    Track = TComponent::Create<TTrackBar>(this);
    Track->SetParent(this);
    Track->Orientation = TTrackBarOrientation::trVertical;
    Track->TickMarks = TTickMark::tmBoth;
    Track->SetMin(10);
    Track->SetMax(95);
    Track->SetBounds((90 - 48) / 2, 23, 48, 141);
    // The position is set before OnChange is assigned, so filling in the start value does not run
    // TrackChanged and repaint the view. Without a painter the bar starts at 60.
    Track->SetPosition(Painter ? Painter->MaskLevel : 60);
    Track->OnChange = [this](TObject*) { TrackChanged(); };
}

void TFaderControl::TrackChanged() {
    if (!Painter) return;
    // The bar's range of 10 to 95 fits a Byte, so the cast loses nothing.
    Painter->SetMaskLevel(Byte(Track->Position()));
    if (ViewInterface) {
        // Invalidating and then updating at once lets the board fade while the bar is still being
        // dragged, instead of when the next paint message comes round.
        ViewInterface->InvalidateAll();
        ViewInterface->UpdateNow();
    }
}

// ---- The frame ---------------------------------------------------------------------------------

TGraphicalViewFrame::TGraphicalViewFrame(TComponent* AOwner, TBoard* ABoard) : TFrame(AOwner), FBoard(ABoard) {
    SetName("PCBView_Graphical" + std::to_string(++FrameNumber));
    BottomPanel = TComponent::Create<TPanel>(this);
    BottomPanel->SetParent(this);
    BottomPanel->SetAlign(TAlign::alBottom);
    BottomPanel->SetHeight(20);
    BottomPanel->ShowCaption = false;
    ButtonFadeControl = TComponent::Create<TSpeedButton>(this);
    ButtonFadeControl->SetParent(BottomPanel);
    ButtonFadeControl->Flat = true;
    ButtonFadeControl->SetCaption("Mask Level");
    ButtonFadeControl->SetWidth(70);
    ButtonFadeControl->SetAlign(TAlign::alRight);
    ButtonFadeControl->OnClick = [this](TObject*) { ShowFader(); };
    ButtonClearFilter = TComponent::Create<TSpeedButton>(this);
    ButtonClearFilter->SetParent(BottomPanel);
    ButtonClearFilter->Flat = true;
    ButtonClearFilter->SetCaption("Clear");
    ButtonClearFilter->SetWidth(40);
    ButtonClearFilter->SetAlign(TAlign::alRight);
    ButtonClearFilter->OnClick = [this](TObject*) { ClearFilter(); };
    FTabWindow = TComponent::Create<TTabSet>(this);
    FTabWindow->SetParent(BottomPanel);
    FTabWindow->SetAlign(TAlign::alClient);
    FTabWindow->SetVisible(false);
    FTabWindow->OnChange = [this](TObject*, Integer NewTab, bool&) { TabWindowChange(NewTab); };
    PanelGraphical = TComponent::Create<TPanel>(this);
    PanelGraphical->SetParent(this);
    PanelGraphical->SetAlign(TAlign::alClient);
    PanelGraphical->ShowCaption = false;
    PanelGraphical->BevelOuter = TBevelCut::bvNone;
    FView = TComponent::Create<TPcbView>(this, this, ABoard);
    FView->SetName("BoardView");
    FView->SetParent(PanelGraphical);
    FView->SetAlign(TAlign::alClient);
    // Comes last because the tabs are built from the layers FView shows and are put into
    // FTabWindow, so both have to exist.
    UpdateLayerTabs();
}

TGraphicalViewFrame::~TGraphicalViewFrame() {
    // The view and the overview outlive this part of the frame for a moment: they must not
    // call back into it.
    FView->DetachOwner();
    if (Overview) Overview->SetView(nullptr);
}

Coord TGraphicalViewFrame::GetLocationX() {
    Coord X, Y;
    FView->GetLocation(X, Y);
    return X;
}

Coord TGraphicalViewFrame::GetLocationY() {
    Coord X, Y;
    FView->GetLocation(X, Y);
    return Y;
}

// Takes a new overview or, with null, lets go of the current one. An overview that is replaced or
// dropped here gets no SetView(nullptr) from this method. A new one learns the frame first, then
// the shown layers, then scale and window.
void TGraphicalViewFrame::AttachOverview(IPanelPCBView* AOverview) {
    Overview = AOverview;
    if (!Overview) return;
    Overview->SetView(this);
    Overview->SetLayersShown(Painter().LayerShown);
    ReportView();
}

void TGraphicalViewFrame::ReportView() {
    if (!Overview) return;
    const TBoardWindow& W = FView->Window();
    Overview->SetViewScale(FView->Scale());
    Overview->SetViewArea(W.LeftX, W.BottomY, W.RightX, W.TopY);
    Overview->SetViewDeviceRect(RECT{0, 0, FView->ClientWidth(), FView->ClientHeight()});
}

// The codes fall into three groups: changes to a primitive mark its area for a later paint, 7 to
// 11 draw it at once through Direct, and the rest concern the view as a whole or its tabs. A null
// Prim turns the primitive codes into no-ops, and a code without a case is ignored.
void TGraphicalViewFrame::ViewNotification(Integer Code, TPrimitive* Prim) {
    // Drawing through the painter outside a paint goes into the view's bitmap.
    auto Direct = [this, Prim](void (TPainter::*Draw)(TPrimitive*)) {
        if (!Prim) return;
        // EndDraw is owed only when this BeginDraw fetched the context. After false, a context
        // that is there belongs to a caller further up, and ending it here would take it away in
        // the middle of that drawing.
        const bool Fetched = FView->BeginDraw();
        (Painter().*Draw)(Prim);
        if (Fetched) FView->EndDraw();
    };
    switch (Code) {
        case 0:  // added
        case 2:  // modified
        case 3:  // selected or deselected: its marks change
        case 12:
        case 15:
            if (Prim) FView->InvalidatePrimitive(Prim);
            break;
        case 4: FView->Redraw(); break;
        case 7: Direct(&TPainter::DrawPrimitive); break;
        case 8: Direct(&TPainter::InvertPrimitive); break;
        case 9: Direct(&TPainter::ShowPrimitive); break;
        case 10: Direct(&TPainter::HidePrimitive); break;
        case 11: Direct(&TPainter::DrawPrimitiveDirect); break;
        case 16: FView->ZoomWorkspace(); break;
        case 22:
        case 42: FView->UpdateNow(); break;
        case 23: FView->InvalidateAll(); break;
        case 24: UpdateLayerTabs(); break;
        case 35:
            if (FBoard && FBoard->Sheet && FBoard->Sheet->ShowSheet)
                FView->ZoomFitSheet();
            else
                FView->ZoomFitBoard(false);
            break;
        default: break;
    }
}

// The view changes first, because the overview is then given the painter's whole set of shown
// layers. The tabs are not rebuilt here; that takes notification 24 or a direct call of
// UpdateLayerTabs.
void TGraphicalViewFrame::SetLayerShown(Integer Layer, bool Shown) {
    FView->SetLayerShown(Layer, Shown);
    if (Overview) Overview->SetLayersShown(Painter().LayerShown);
}

void TGraphicalViewFrame::InvalidatePrimitive(TPrimitive* Prim) { FView->InvalidatePrimitive(Prim); }

// Decides by the object under the pick point, the modifier keys and ClickClearsSelection. Shift or
// Ctrl toggles the object and leaves the others. A plain click on the sole selected object
// deselects it. With the option on, a plain click on one of several selected objects clears them
// all, on an unselected object it selects just that one, and on empty board it clears. With the
// option off, a plain click toggles the object and one on empty board leaves the selection alone.
void TGraphicalViewFrame::Click(TShiftState Shift) {
    if (!FBoard || !FBoard->Selection) return;
    TSelectedObjects& Selection = *FBoard->Selection;
    FView->SetLocation(FView->GetPickX(), FView->GetPickY());
    FView->SnapLocation();
    // The pick uses the raw pick point and not the snapped location, so a small object between two
    // grid points can still be hit.
    TPrimitive* Object = FView->PickObjectAt(FView->GetPickX(), FView->GetPickY(), 4, AllObjects);
    const bool ShiftOrCtrl = (Shift & (ssShift | ssCtrl)) != 0;
    const bool ClickClears = PainterOptions().ClickClearsSelection;
    // Runs before the selection is changed, while Count still has the old size: 501 objects are
    // refreshed as a whole, 500 are not.
    auto RefreshLarge = [&] {
        if (Selection.Count() > LargeSelection) ViewServices().RefreshSelectionDisplay(*FBoard);
    };
    auto Toggle = [&](TPrimitive* P) {
        P->SetSelected(!P->GetSelected());
        FView->InvalidatePrimitive(P);
    };
    auto ClearAll = [&] {
        for (Integer I = 0; I < Selection.Count(); ++I) FView->InvalidatePrimitive(Selection.Items(I));
        // Counts down, so that an object leaving the list when it is deselected does not shift the
        // ones still to be visited.
        for (Integer I = Selection.Count() - 1; I >= 0; --I)
            if (TPrimitive* P = Selection.Items(I)) P->SetSelected(false);
        Selection.Clear();
    };
    if (Object) {
        if ((Shift & ssShift) && (Shift & ssCtrl) && Object->ObjectId == eTrackObject) {
            // The track breaks at the location.
            Coord X, Y;
            FView->GetLocation(X, Y);
            // Moves the pick point to the snapped location before the track is broken, so that raw
            // mouse coordinates are no longer in it.
            FView->SetPickPoint(X, Y);
            GraphicalEditServices().BreakPrimitive(this, *FBoard, *Object);
            return;
        }
        if (ShiftOrCtrl) {
            Toggle(Object);
        } else if (Selection.Count() == 1 && Selection.Items(0) == Object) {
            Toggle(Object);
        } else {
            RefreshLarge();
            if (!ClickClears) {
                Toggle(Object);
            } else if (Object->GetSelected()) {
                ClearAll();
            } else {
                ClearAll();
                Object->SetSelected(true);
                FView->InvalidatePrimitive(Object);
            }
        }
    } else if (!ShiftOrCtrl) {
        RefreshLarge();
        if (ClickClears) ClearAll();
    }
    FView->UpdateNow();
}

void TGraphicalViewFrame::ViewDoubleClick(TShiftState Shift) {
    // Shift reverses the preference. With DoubleClickRunsInspector on, a plain double click gives
    // true != false and opens the inspector; with Shift it is true != true and the property dialog
    // opens.
    const bool Inspector = PainterOptions().DoubleClickRunsInspector != ((Shift & ssShift) != 0);
    if (Inspector)
        DoubleClickInspect();
    else
        EditObjectAtPick();
}

// Makes the picked object the whole selection and then has the host show the inspector panel. The
// object itself is passed over in the loop, so it is not deselected and selected again. With
// nothing under the pick point the selection stays as it was and no panel is shown.
void TGraphicalViewFrame::DoubleClickInspect() {
    TPrimitive* Object = FView->PickObjectAt(FView->GetPickX(), FView->GetPickY(), 4, AllObjects);
    if (!Object || !FBoard || !FBoard->Selection) return;
    for (Integer I = FBoard->Selection->Count() - 1; I >= 0; --I)
        if (TPrimitive* P = FBoard->Selection->Items(I); P && P != Object) {
            P->SetSelected(false);
            FView->InvalidatePrimitive(P);
        }
    Object->SetSelected(true);
    FView->InvalidatePrimitive(Object);
    std::string Reply;
    ModuleServices().RunHostProcess("Client:CustomizeResources",
                                    "Action=Show| SetFocus=True | ObjectKind=Panel | ID=PCBObjectInspector", Reply);
}

void TGraphicalViewFrame::EditObjectAtPick() {
    TPrimitive* Object = FView->PickObjectAt(FView->GetPickX(), FView->GetPickY(), 2, AllObjects);
    if (!Object) return;
    Object->SetVisible(false);
    FView->InvalidatePrimitive(Object);
    FView->UpdateNow();
    // A destructor brings the object back, so it reappears even when the dialog throws. Command is
    // declared after Again and is therefore destroyed first: the board command is closed before
    // the object is shown again.
    struct TShowAgain {
        TPrimitive* Object;
        TPcbView* View;
        ~TShowAgain() {
            Object->SetVisible(true);
            View->InvalidatePrimitive(Object);
            View->UpdateNow();
        }
    } Again{Object, FView};
    // The edit is one command of the board: one undo step, and the robots see the object's
    // begin-modify and its end-modify (or, for no change, modify-cancelled).
    const TBoardProcessBracket Command(Object->Board ? Object->Board : FBoard);
    Object->EditPrimitiveWithDialog(this);
}

TPrimitive* TGraphicalViewFrame::GetObjectForEdit(Coord X, Coord Y, Integer Mode) {
    // A selected object whose editor finds a handle or its body under the point comes first (a
    // polygon only on the current layer). A small selection is asked whole, since its handles
    // reach beyond the objects; a large one shows no handles, so the objects at the point are
    // found through the board's indexes.
    if (FBoard && FBoard->Selection) {
        std::vector<TPrimitive*> Candidates;
        const TSelectedObjects& Selection = *FBoard->Selection;
        if (Selection.IsSmall()) {
            for (Integer I = 0; I < Selection.Count(); ++I) Candidates.push_back(Selection.Items(I));
        } else {
            FBoard->CollectObjectsAt(X, Y, LayerSet::Range(1, eMultiLayer), AllObjects, Candidates);
        }
        for (TPrimitive* P : Candidates) {
            // A HandleAtPoint result of 1 or less counts as no hit. Selection is tested here too,
            // because the search through the indexes also returns unselected objects at the point.
            if (!P || !P->GetSelected() || HandleServices().HandleAtPoint(*P, X, Y, this, 0) <= 1) continue;
            if (P->ObjectId == ePolyObject && P->Layer != FView->GetCurrentLayer()) continue;
            return P;
        }
    }
    return FView->PickObjectAt(X, Y, Mode, AllObjects);
}

// ---- Layer tabs ----------------------------------------------------------------------------------

void TGraphicalViewFrame::UpdateLayerTabs() {
    // Changing the tab set can fire its OnChange, and the flag makes TabWindowChange ignore that
    // until list and index agree again. Each way out has to reset it, or the tabs would stop
    // responding. Tabs come in stack order, then the enabled mechanical layers, then the other
    // shown layers without internal planes.
    ChangingTab = true;
    FTabWindow->Tabs().Clear();
    FTabLayers.clear();
    if (!Visible()) {
        FTabWindow->SetVisible(false);
        ChangingTab = false;
        return;
    }
    const TLayerStack* Stack = FBoard ? FBoard->LayerStack.get() : nullptr;
    auto Add = [&](TLayer L) {
        const TLayerObject* Object = Stack ? Stack->GetLayerObject(L) : nullptr;
        std::string Name = Object ? Object->GetName() : std::string();
        if (Name.empty()) Name = std::string(LayerName(L));
        FTabWindow->Tabs().Add(Name);
        FTabLayers.push_back(L);
    };
    std::array<bool, LastLayer + 1> Done{};
    if (Stack)
        for (const TLayerObject* L = Stack->FirstLayer(); L; L = Stack->NextLayer(L)) {
            // Ends the walk at a layer past eMultiLayer or at one met before. The first test keeps
            // the index within Done, the second stops a chain that runs in a circle.
            if (L->LayerId > eMultiLayer || Done[L->LayerId]) break;
            Done[L->LayerId] = true;
            if (FView->GetLayerShown(L->LayerId)) Add(L->LayerId);
        }
    for (TLayer L = eMechanical1; L <= eMechanical16; ++L) {
        const TLayerObject* Object = Stack ? Stack->GetLayerObject(L) : nullptr;
        if (Object && Object->MechanicalEnabled && FView->GetLayerShown(L)) Add(L);
    }
    for (TLayer L = eTopLayer; L <= eMultiLayer; ++L)
        if (!Done[L] && !IsMechanicalLayer(L) && !IsInternalPlane(L) && FView->GetLayerShown(L)) Add(L);
    FTabWindow->SetVisible(true);
    // When the current layer has no tab the index stays 0 and the first tab is marked. An empty
    // list gives -1.
    Integer Index = 0;
    for (std::size_t I = 0; I < FTabLayers.size(); ++I)
        if (FTabLayers[I] == FView->GetCurrentLayer()) Index = Integer(I);
    FTabWindow->SetTabIndex(FTabLayers.empty() ? -1 : Index);
    ChangingTab = false;
}

void TGraphicalViewFrame::TabWindowChange(Integer NewTab) {
    if (ChangingTab || NewTab < 0 || std::size_t(NewTab) >= FTabLayers.size()) return;
    // If the view reports its new layer while it is being set, ViewLayerChanged sees the flag and
    // leaves the tab alone.
    ChangingTab = true;
    if (FTabLayers[NewTab] != FView->GetCurrentLayer()) {
        FView->SetCurrentLayer(FTabLayers[NewTab]);
        CurrentLayerChanged();
    }
    ChangingTab = false;
}

void TGraphicalViewFrame::ViewShowMenu(const std::string& MenuName) {
    POINT At{};
    GetCursorPos(&At);
    ModuleServices().ShowHostPopupMenu(MenuName, At.X, At.Y);
}

// The way back: the view has changed its layer and the tab follows, with the flag stopping
// OnChange from returning to the view. A layer without a tab leaves the marked tab as it is.
void TGraphicalViewFrame::ViewLayerChanged() {
    if (ChangingTab) return;
    ChangingTab = true;
    for (std::size_t I = 0; I < FTabLayers.size(); ++I)
        if (FTabLayers[I] == FView->GetCurrentLayer()) FTabWindow->SetTabIndex(Integer(I));
    ChangingTab = false;
}

// With both options off nothing is redrawn here, and the image stays as it was drawn for the
// earlier layer.
void TGraphicalViewFrame::CurrentLayerChanged() {
    const TSystemOptions& O = PainterOptions();
    if (O.SingleLayerMode)
        FView->Redraw();
    else if (O.RedrawLayerOnToggle)
        ShowBoardArea(FBoard);
}

void TGraphicalViewFrame::ShowBoardArea(TBoard* ABoard) {
    // The image is drawn again with the current layer's objects on top of the others.
    (void)ABoard;
    FView->Redraw();
}

// ---- Buttons -----------------------------------------------------------------------------------------

void TGraphicalViewFrame::ClearFilter() {
    if (!FBoard) return;
    FBoard->UnmarkAll();
    FView->Redraw();
}

void TGraphicalViewFrame::ShowFader() {
    // Made at the first use and kept from then on. It holds a plain pointer to the view's painter,
    // so the painter has to outlive it.
    if (!FFader) FFader = TComponent::Create<TFaderControl>(this, &Painter(), this);
    TPoint P = TPoint{0, 0};
    POINT C{};
    GetCursorPos(&C);
    // Puts the popup's lower right corner at the mouse: with the pointer at (500, 400) and a size
    // of 90 by 180, it opens at (410, 220).
    P.X = C.X - 90, P.Y = C.Y - 180;
    FFader->SetBounds(P.X, P.Y, 90, 180);
    FFader->TrackBar()->SetPosition(Painter().MaskLevel);
    FFader->SetVisible(true);
}

}  // namespace trazelle
