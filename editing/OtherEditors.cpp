/*
 * Adapts the shared editor behaviour to each kind of object, mostly by asking the base editor and
 * then overriding its answer at the kind's own handles. Hit tests and edits look up handles the
 * same way, so the code reported for a point agrees with the edit started there. Each editor casts
 * the primitive without a check and so must be given its own kind. Moving a text can also change
 * the component or dimension it belongs to, in a separate modify bracket. A component move lends
 * the union's members to a temporary group, runs the reconnector on it and then closes each
 * member's bracket.
 */
#include "editing/OtherEditors.h"

#include "editing/AttributeEdit.h"
#include "editing/BoardEditor.h"
#include "editing/DynamicReconnector.h"
#include "editing/GraphicalEdit.h"
#include "geometry/plane/BaseGeometry.h"
#include "model/base/MessageBoxes.h"
#include "model/board/Boardobj.h"
#include "model/dimensions/Dimension.h"
#include "model/groups/Compobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "platform/core/MessageBox.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewServices.h"
#include "setup/preferences/SystemOptions.h"

#include <utility>
#include <vector>

namespace trazelle {

namespace {

// The one stored question, shared by the setter and the component placement. It is built on first
// use, so the setter may be called at any point of start-up.
TPlaceComponentQuestion& PlaceComponentQuestion() {
    static TPlaceComponentQuestion Question;
    return Question;
}

// One change of the primitive outside an edit process: its begin-modify event, the change,
// its end-modify event.
template <class F>
void ModifyBracket(TPrimitive& P, F&& Change) {
    // P is the object that Change alters, which need not be the one under the cursor: moving a
    // designator brackets its component.
    P.BeginModify();
    DispatchPCBEvent(&P, nullptr, TPCBEventCode::BeginModify, nullptr);
    Change();
    P.EndModify();
    DispatchPCBEvent(&P, nullptr, TPCBEventCode::EndModify, nullptr);
}

bool At(Coord X, Coord Y, const TPoint& H, IPCBGraphicalViewInterface* View) {
    return TGraphicallyEditPrimitive::IsAtHandle(X, Y, H.X, H.Y, View);
}

// The fill handles in the order they are tried (the rotation handle first, so that it wins
// over a corner it lies on in a narrow fill), with the edit handle and the hit code of each.
struct TFillHandle {
    // The number that both HandlePoint and EditFillHandle take for this handle.
    Byte Handle;
    // The code for an unturned fill; HitTest turns a copy of it by the fill's rotation.
    Byte Code;
};
// Corner handles do not run in corner order: corners 1 to 4 are handles 4, 6, 7 and 5, so handle 7
// is the corner opposite the first.
constexpr TFillHandle FillHandles[] = {
    {8, HitCode::AxisHandle},  // rotation
    {0, HitCode::AxisHandleTurned},     {1, HitCode::AxisHandle},  // sides 1-2, 2-3
    {2, HitCode::AxisHandleTurned},     {3, HitCode::AxisHandle},  // sides 3-4, 4-1
    {4, HitCode::DiagonalHandleTurned}, {6, HitCode::DiagonalHandle},  // corners 1, 2
    {7, HitCode::DiagonalHandleTurned}, {5, HitCode::DiagonalHandle},  // corners 3, 4
};

// The first match in table order wins. The result points into the constant table, so it stays
// valid after the call; null means that no handle is near.
const TFillHandle* FillHandleAt(const TRectangularPrimitive& Fill, Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    for (const TFillHandle& H : FillHandles)
        if (At(X, Y, TGraphicallyEditFillAttribute::HandlePoint(Fill, H.Handle), View)) return &H;
    return nullptr;
}

// A dimension whose text was put somewhere by hand keeps it there.
void MakeDimensionTextManual(TText& Text, IPCBGraphicalViewInterface* View) {
    // Texts outside a dimension leave here, so callers need not check the kind of text first.
    if (!Text.IsDimensionPart()) return;
    TDimension& D = *Text.Dimension;
    ModifyBracket(D, [&] {
        // Set before Rebuild, so that the dimension is rebuilt with the manual setting already in
        // force.
        D.TextPosition = tpManual;
        D.Rebuild();
        if (View) View->InvalidatePrimitive(&D);
    });
}

// The components that move together with this one: its union on the board, else itself.
std::vector<TComp*> UnionOf(TComp& Component) {
    // Union index 0 means no union. Without this test, all components that belong to no union
    // would move together.
    if (Component.UnionIndex == 0 || !Component.Board || !Component.GetInBoard()) return {&Component};
    std::vector<TComp*> Members;
    Component.Board->ForEachComponent([&](TPrimitive* P) {
        auto* C = static_cast<TComp*>(P);
        if (C->UnionIndex == Component.UnionIndex) Members.push_back(C);
    });
    // Keeps the result from being empty, so the component itself is still moved if the walk did
    // not meet it.
    if (Members.empty()) Members.push_back(&Component);
    return Members;
}

}  // namespace

// An empty function takes the question away again; a placement that has to ask is then cancelled.
void SetPlaceComponentQuestion(TPlaceComponentQuestion Question) { PlaceComponentQuestion() = std::move(Question); }

// ---- Rectangular primitives --------------------------------------------------------------------

bool TGraphicallyEditRectangularPrimitive::SnapToPrimitive(TPrimitive& Primitive, TCoordinates& Points,
                                                           IPCBGraphicalViewInterface* /*View*/) {
    const auto& R = static_cast<const TRectangularPrimitive&>(Primitive);
    for (const TPoint& C : R.GetCorners(0)) AddHotSpot(Points, C.X, C.Y, R.Layer);
    return true;
}

// ---- Fills -------------------------------------------------------------------------------------

Byte TGraphicallyEditFill::HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    Byte Code = TGraphicallyEditPrimitive::HitTest(Primitive, X, Y, View);
    const auto& F = static_cast<const TRectangularPrimitive&>(Primitive);
    // Without a board the base answer stands and no handle is tried.
    if (!F.Board) return Code;
    if (const TFillHandle* H = FillHandleAt(F, X, Y, View)) {
        Code = H->Code;
        RotateHitCode(Code, F.Rotation);
    }
    return Code;
}

void TGraphicallyEditFill::PrepareForPlacement(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    // The base preparation runs first, so that the second corner copies the first one as the base
    // left it. In the other order a first corner moved by the base would give the fill a size.
    TGraphicallyEditPrimitive::PrepareForPlacement(Primitive, View);
    auto& F = static_cast<TRectangularPrimitive&>(Primitive);
    F.X2 = F.X1;
    F.Y2 = F.Y1;
}

bool TGraphicallyEditFill::PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    // Handle 7 is the corner with X2 and Y2, which preparation laid on the first corner; dragging
    // it opens the fill from a point.
    return EditFillHandle(Primitive, 7, View);
}

bool TGraphicallyEditFill::EditAtPoint(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    const auto& F = static_cast<const TRectangularPrimitive&>(Primitive);
    if (!F.Board) return false;
    // The same lookup as in HitTest, so a point where a side lies under the rotation handle turns
    // the fill here too.
    if (const TFillHandle* H = FillHandleAt(F, X, Y, View)) return EditFillHandle(Primitive, H->Handle, View);
    return TGraphicallyEditPrimitive::EditAtPoint(Primitive, X, Y, View);
}

// ---- Texts -------------------------------------------------------------------------------------

TPoint TGraphicallyEditText::Handle(const TPrimitive& Text) {
    TPoint P;
    // The extent already includes the text's rotation, so callers compare it with the pointer
    // directly.
    static_cast<const TText&>(Text).GetRotatedExtent(P.X, P.Y);
    return P;
}

Byte TGraphicallyEditText::HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    Byte Code = TGraphicallyEditPrimitive::HitTest(Primitive, X, Y, View);
    if (Primitive.Board && At(X, Y, Handle(Primitive), View)) {
        Code = HitCode::AxisHandle;
        RotateHitCode(Code, static_cast<const TText&>(Primitive).Rotation);
    }
    return Code;
}

bool TGraphicallyEditText::MoveInteractively(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    // A move that was given up leaves here, before any automatic position is turned into a manual
    // one.
    if (!TGraphicallyEditPrimitive::MoveInteractively(Primitive, View)) return false;
    auto& T = static_cast<TText&>(Primitive);
    if (TComp* C = T.Component; C && (T.IsDesignator() || T.IsComment())) {
        const bool Designator = T.IsDesignator();
        ModifyBracket(*C, [&] {
            // The text moved by hand stays there; the other one is placed by its own rule again.
            if (Designator) {
                // Position 0 is the manual setting. The moved text is fixed first, then the other
                // is placed.
                C->SetNameAutoPosition(0);
                // The value handed back is the one already stored; the call is made for the
                // placing that the setter does.
                C->SetCommentAutoPosition(C->CommentAutoPosition);
            } else {
                C->SetCommentAutoPosition(0);
                C->SetNameAutoPosition(C->NameAutoPosition);
            }
        });
    } else {
        MakeDimensionTextManual(T, View);
    }
    return true;
}

bool TGraphicallyEditText::EditAtPoint(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    if (!Primitive.Board) return false;
    if (!At(X, Y, Handle(Primitive), View)) return TGraphicallyEditPrimitive::EditAtPoint(Primitive, X, Y, View);
    // Only a completed turn makes a dimension's text manual; a cancelled one leaves the dimension
    // alone.
    if (!EditTextHandle(Primitive, 0, View)) return false;
    MakeDimensionTextManual(static_cast<TText&>(Primitive), View);
    return true;
}

bool TGraphicallyEditText::IsEditableAt(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    // The base test comes first, so the component's display flags can only narrow its answer,
    // never widen it.
    if (!TGraphicallyEditPrimitive::IsEditableAt(Primitive, View)) return false;
    const auto& T = static_cast<const TText&>(Primitive);
    if (T.IsDesignator()) return T.Component->NameOn;
    if (T.IsComment()) return T.Component->CommentOn;
    return true;
}

// ---- Pads --------------------------------------------------------------------------------------

bool TGraphicallyEditPad::SnapToPrimitive(TPrimitive& Primitive, TCoordinates& Points,
                                          IPCBGraphicalViewInterface* /*View*/) {
    AddHotSpot(Points, Primitive.GetX(), Primitive.GetY(), Primitive.Layer);
    return true;
}

// ---- Connections -------------------------------------------------------------------------------

Byte TGraphicallyEditConnection::HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    if (!Primitive.Board) return HitCode::None;
    const auto& C = static_cast<const TConnection&>(Primitive);
    // Three screen pixels in board units, so the reach follows the zoom. If they come to 3000
    // units, a point 2500 from the line is hit and one 3500 away is not. Without a view only a
    // point exactly on the line counts.
    const double Reach = View ? View->DeviceToBoard(3) : 0;
    return PointToSegmentDistance(X, Y, C.X1, C.Y1, C.X2, C.Y2) <= Reach ? 1 : HitCode::None;
}

void TGraphicallyEditConnection::PrepareForPlacement(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    TGraphicallyEditPrimitive::PrepareForPlacement(Primitive, View);
    auto& C = static_cast<TConnection&>(Primitive);
    C.X2 = C.X1;
    C.Y2 = C.Y1;
}

bool TGraphicallyEditConnection::EditAtPoint(TPrimitive&, Coord, Coord, IPCBGraphicalViewInterface*) { return false; }

bool TGraphicallyEditConnection::IsEditableAt(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    if (!Primitive.Net) return true;
    if (!Primitive.Net->GetVisible()) return false;
    // The connection layer is asked for by name; the primitive's own Layer plays no part.
    return TGraphicallyEditBoard::IsLayerReachable(Primitive.Board, eConnectLayer, View);
}

// ---- Nets --------------------------------------------------------------------------------------

void TGraphicallyEditNet::Deselect(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    TGraphicallyEditGroup::Deselect(Primitive, View);
    // The state is read back after the base call rather than passed as false, so the members
    // follow the net even if the base left its state unchanged.
    static_cast<TNet&>(Primitive).SetMembersSelected(Primitive.GetSelected());
}

void TGraphicallyEditNet::Select(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    TGraphicallyEditGroup::Select(Primitive, View);
    // Read back for the same reason as in Deselect.
    static_cast<TNet&>(Primitive).SetMembersSelected(Primitive.GetSelected());
}

bool TGraphicallyEditNet::EditAtPoint(TPrimitive&, Coord, Coord, IPCBGraphicalViewInterface*) { return false; }

// ---- Coordinates -------------------------------------------------------------------------------

Byte TGraphicallyEditCoordinate::HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    const auto& C = static_cast<const TCoordinate&>(Primitive);
    const TPrimitive* Parts[] = {C.GetText(), C.GetTrack1(), C.GetTrack2()};
    for (const TPrimitive* Part : Parts) {
        if (!Part) continue;
        // Each part is tested by the editor of its own kind. Any hit is reported as Body, so a
        // handle of the text does not show up as a handle of the coordinate.
        TGraphicallyEditPrimitive* Editor = EditorOf(*Part);
        if (Editor && Editor->HitTest(const_cast<TPrimitive&>(*Part), X, Y, View) != HitCode::None)
            return HitCode::Body;
    }
    return HitCode::None;
}

void TGraphicallyEditCoordinate::PrepareForPlacement(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    if (!Primitive.Board || !View) return;
    Primitive.SetX(View->GetLocationX());
    Primitive.SetY(View->GetLocationY());
    // Follows both setters, so the coordinate is validated once, at its final place.
    Primitive.Validate();
}

// ---- Components --------------------------------------------------------------------------------

Byte TGraphicallyEditComp::HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* /*View*/) {
    const auto& C = static_cast<const TComp&>(Primitive);
    if (!C.Board) return HitCode::None;
    Integer PX = X, PY = Y;
    // The point is turned back instead of the rectangle being turned, so a plain box test is
    // enough. With the component at (1000, 1000) turned by 180 degrees, a press at (1500, 1200) is
    // tested as (500, 800).
    RotatePointAbout(PX, PY, C.X, C.Y, -C.Rotation);
    constexpr Coord Margin = 100;
    const TCoordRect& R = C.UnrotatedRect;
    // The sides become doubles before the margin is applied, so a rectangle near the limit of the
    // coordinate range cannot overflow. A left side at 2000 is hit from 1900 on.
    return PointInRealBox(PX, PY, double(R.X1) - Margin, double(R.Y1) - Margin, double(R.X2) + Margin,
                          double(R.Y2) + Margin)
               ? HitCode::Body
               : HitCode::None;
}

void TGraphicallyEditComp::ToggleSelection(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    if (View && !View->GetLayerShown(Primitive.Layer)) return;
    if (IsObjectKindHidden(Primitive.ObjectId)) return;
    const bool Redraw = Primitive.Board && View;
    // Invalidated before and after the change, so that both the old and the new look are covered.
    if (Redraw) View->InvalidatePrimitive(&Primitive);
    Primitive.SetSelected(!Primitive.GetSelected());
    if (Redraw) View->InvalidatePrimitive(&Primitive);
}

bool TGraphicallyEditComp::MoveInteractively(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    return MoveComponentInteractively(static_cast<TComp&>(Primitive), View);
}

Integer TGraphicallyEditComp::PlaceInteractively(TPrimitive& Primitive, Integer Mode,
                                                 IPCBGraphicalViewInterface* View) {
    auto& C = static_cast<TComp&>(Primitive);
    if (!C.Board) return PlaceResult::Cancelled;
    if (AskFirst) {
        // Cleared before asking, so a cancelled question is not repeated by the next placement
        // unless the flag is set again.
        AskFirst = false;
        const TPlaceComponentQuestion& Ask = PlaceComponentQuestion();
        if (!Ask || !Ask(*C.Board, C)) return PlaceResult::Cancelled;
    }
    // Loaded after the question, since the answer may have changed the footprint the component
    // names. A placement cancelled at the question leaves the flag as it was.
    FootprintRefused = !C.ReloadFootprint();
    if (FootprintRefused) {
        platform::MessageBeep(0);
        ShowInformation("Component Not Found In Library");
        return PlaceResult::StepFailed;
    }
    // The texts are placed after the reload, so their automatic positions are worked out for the
    // new footprint.
    C.ApplyTextAutoPositions();
    const Integer Answer = TGraphicallyEditGroup::PlaceInteractively(C, Mode, View);
    // Cancelled therefore leaves this method only for a missing board or a question not answered
    // with yes; giving up the move itself counts as a failed step.
    return Answer == PlaceResult::Cancelled ? PlaceResult::StepFailed : Answer;
}

bool TGraphicallyEditComp::IsEditableAt(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    const auto& C = static_cast<const TComp&>(Primitive);
    auto Editable = [View](TPrimitive* P) {
        TGraphicallyEditPrimitive* Editor = P ? EditorOf(*P) : nullptr;
        return Editor && Editor->IsEditableAt(*P, View);
    };
    // This shortcut needs both texts to be present; with either one missing, the children alone
    // decide.
    if (C.Designator && C.Comment && (Editable(C.Designator.get()) || Editable(C.Comment.get()))) return true;
    bool Any = false;
    C.ForEachChild([&](TPrimitive* P) {
        // The walk goes on after a hit, but the remaining children are no longer tested.
        if (!Any) Any = Editable(P);
    });
    return Any;
}

// ---- The component move ------------------------------------------------------------------------

bool RunComponentGroupMove(TBoard& Board, TGroup& Group, IPCBGraphicalViewInterface& View) {
    // The reconnector shows the nets' links as the components move; the brackets of the
    // members are MoveComponentInteractively's.
    TDynamicReconnector Process(&Board, &Group, &View);
    // Both flags have to be set before Execute starts the move.
    Process.ContainsComponents = true;
    Process.BracketsMembers = false;
    return Process.Execute();
}

bool MoveComponentInteractively(TComp& Component, IPCBGraphicalViewInterface* View) {
    if (!Component.Board || !View) return false;
    TBoard& Board = *Component.Board;
    const std::vector<TComp*> Members = UnionOf(Component);
    // The group only carries the members along: it is not on the board, and its container
    // holds them without owning them.
    TGroup Group;
    Group.SetBoard(&Board);
    // The group takes the grabbed component's reference point, not the middle of the union.
    Group.X = Component.X;
    Group.Y = Component.Y;
    for (TComp* C : Members) Group.AddPrimitive(C);
    // Needs all members to be in the group, so it follows the loop.
    Group.UpdateBoundingRectangle();

    std::string Text = "Moving Component " + Component.Pattern.GetText();
    if (Component.Designator) Text += " " + Component.Designator->GetText();
    SetStatusPaneText(2, Text);
    // Every member's bracket is opened before the move starts, so no component is shifted outside
    // one.
    for (TComp* C : Members) {
        C->BeginModify();
        DispatchPCBEvent(C, nullptr, TPCBEventCode::BeginModify, nullptr);
    }
    const bool Moved = RunComponentGroupMove(Board, Group, *View);
    for (TComp* C : Members) {
        // A committed move closes each bracket with EndModify and its event. A cancelled one sends
        // only ModifyCancelled, without calling EndModify.
        if (Moved) {
            C->EndModify();
            DispatchPCBEvent(C, nullptr, TPCBEventCode::EndModify, nullptr);
        } else {
            DispatchPCBEvent(C, nullptr, TPCBEventCode::ModifyCancelled, nullptr);
        }
        // Done for both outcomes, so members also return to view after a cancelled move.
        ViewServices().Notify(Board, *C, TViewNotice::Show, 0, 0);
        View->InvalidatePrimitive(C);
    }
    // The members are taken out before the local group is destroyed at the end of this method, so
    // it goes away without holding components that belong to the board.
    Group.RemoveAllPrimitives();
    Group.SetBoard(nullptr);
    SetStatusPaneText(2, " ");
    return Moved;
}

}  // namespace trazelle
