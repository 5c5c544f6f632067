/*
 * Copies the layout of one room to others: outline, component placement and routing, as chosen in
 * a form. RunChannelFormatCopier starts a loop in which the user clicks a source room and then
 * destinations until a prompt is cancelled, and each confirmed pair goes to CopyRoomFormat. That
 * gathers the source once and treats each target in a fixed order: outline, removal of old
 * routing, placement, new routing. The form and the copier share the options held by
 * ChannelFormatOptions, which the form writes on OK and the copier reads afterwards.
 */
#include "server/ChannelCopier.h"

#include "editing/ChooseLocation.h"
#include "editing/SelectionTransforms.h"
#include "geometry/plane/PolyTools.h"
#include "model/base/MessageBoxes.h"
#include "model/base/PcbParam.h"
#include "model/base/Rt_FastParam.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/robots/Events.h"
#include "platform/core/Text.h"
#include "platform/gui/StdCtrls.h"
#include "rules/Rule.h"
#include "rules/RuleChoice.h"
#include "rules/RuleKinds.h"
#include "server/UnRoute.h"
#include "server/ViewManager.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace trazelle {

namespace {

constexpr Integer RoomRuleKind = 22;

// A room is told by its object kind, here 23 + 22 = 45, and that test is what permits the
// downcast. Nil comes back as nil.
TConfinementConstraint* AsRoom(TPrimitive* P) {
    return P && P->ObjectId == eRuleObject && P->GetObjectKind() == 23 + RoomRuleKind
               ? static_cast<TConfinementConstraint*>(P)
               : nullptr;
}

// Follows the Next links of the board's rules, so Proc must not unlink the room it is given. The
// walk cannot stop early; callers that want one room keep the first match themselves.
template <class F>
void ForEachRoom(const TBoard& Board, F&& Proc) {
    for (TPrimitive* P = Board.Rules; P; P = P->Next)
        if (TConfinementConstraint* Room = AsRoom(P)) Proc(*Room);
}

// The first corner of the object's bounding rectangle.
void ReferenceCorner(const TPrimitive& P, Coord& X, Coord& Y) {
    Coord X2, Y2;
    P.GetBoundingRect(X, Y, X2, Y2);
}

// Components and texts are measured by this rectangle, rooms by the bounding rectangle above. Two
// corners may only be subtracted as a move when both were taken the same way.
void SelectionCorner(const TPrimitive& P, Coord& X, Coord& Y) {
    Coord X2, Y2;
    P.GetSelectionRectangle(X, Y, X2, Y2);
}

// Free copper that routes a net: tracks, arcs and fills on signal layers, vias.
bool IsRoutedCopper(const TPrimitive& P) {
    // Copper without a net cannot be matched to the nets of a room, and parts of components and
    // polygons are not free copper.
    if (!P.Net || P.GetInComponent() || P.GetInPolygon()) return false;
    switch (P.ObjectId) {
        case eViaObject: return true;
        case eTrackObject:
        case eArcObject:
        case eFillObject: return IsSignalLayer(P.Layer);
        default: return false;
    }
}

// Lets the user click a room; nil when cancelled. A click beside every room asks again.
TPrimitive* ChooseRoom(TBoard& Board, IPCBGraphicalViewInterface* View, std::string_view Prompt) {
    Coord X = 0, Y = 0;
    while (ChooseLocation(&Board, View, X, Y, Prompt)) {
        TPrimitive* Found = nullptr;
        ForEachRoom(Board, [&](TConfinementConstraint& Room) {
            // Where rooms overlap, the first in the rule list wins. A room without vertices has no
            // outline to hit and cannot be chosen by a click.
            if (!Found && Room.VertexCount > 0 && PointInPolySegments(Room.GetOutline(), Room.VertexCount, X, Y))
                Found = &Room;
        });
        if (Found) return Found;
    }
    return nullptr;
}

// Parent is both the owner and the visual parent, so Top counts from the upper edge of the group,
// not of the form.
platform::TCheckBox* AddCheckBox(platform::TWinControl* Parent, const char* Name, const char* Caption, Integer Top) {
    auto* Box = new platform::TCheckBox(Parent);
    Box->SetName(Name);
    Box->SetCaption(Caption);
    Box->SetParent(Parent);
    Box->SetBounds(12, Top, 200, 19);
    return Box;
}

platform::TEdit* AddEdit(platform::TWinControl* Parent, const char* Name, Integer Top) {
    auto* Edit = new platform::TEdit(Parent);
    Edit->SetName(Name);
    Edit->SetParent(Parent);
    Edit->SetBounds(110, Top, 150, 21);
    Edit->ReadOnly = true;
    return Edit;
}

platform::TGroupBox* AddGroup(platform::TWinControl* Parent, const char* Name, const char* Caption, Integer Top,
                              Integer Height) {
    auto* Group = new platform::TGroupBox(Parent);
    Group->SetName(Name);
    Group->SetCaption(Caption);
    Group->SetParent(Parent);
    Group->SetBounds(8, Top, 280, Height);
    return Group;
}

void AddLabel(platform::TWinControl* Parent, const char* Caption, Integer Top) {
    auto* Label = new platform::TLabel(Parent);
    Label->SetCaption(Caption);
    Label->SetParent(Parent);
    // An edit with the same Top is 21 high; 3 down plus a height of 15 leaves 3 below, which
    // centres the label beside it.
    Label->SetBounds(12, Top + 3, 95, 15);
}

}  // namespace

TChannelFormatOptions& ChannelFormatOptions() {
    // Made on the first call and kept from then on, so the choices confirmed for one copy are the
    // form's defaults for the next.
    static TChannelFormatOptions Options;
    return Options;
}

TPrimitive* FindRoomByName(const TBoard& Board, std::string_view Name) {
    TPrimitive* Found = nullptr;
    ForEachRoom(Board, [&](TConfinementConstraint& Room) {
        if (!Found && platform::SameText(Room.GetName(), Name)) Found = &Room;
    });
    return Found;
}

bool RoomContainsObject(const TPrimitive& Room, const TPrimitive& Object) {
    // The cast only satisfies the signature of AsRoom; the room is not changed here.
    const TConfinementConstraint* R = AsRoom(const_cast<TPrimitive*>(&Room));
    if (!R || R->VertexCount <= 0) return false;
    Coord RX1, RY1, RX2, RY2, X1, Y1, X2, Y2;
    R->GetBoundingRect(RX1, RY1, RX2, RY2);
    Object.GetBoundingRect(X1, Y1, X2, Y2);
    // A cheap rejection by rectangles before the outline is tested. Edges that touch pass: in a
    // room from 0 to 100, an object from 90 to 100 goes on, while one from 90 to 110 fails because
    // 110 > 100.
    if (X1 < RX1 || Y1 < RY1 || X2 > RX2 || Y2 > RY2) return false;
    // The rectangle of an L-shaped room also covers its notch, so the corners must lie within the
    // outline itself. They are the corners of the object's bounding rectangle, so a slanted track
    // is not judged by its end points.
    for (const auto& [X, Y] : {std::pair{X1, Y1}, std::pair{X1, Y2}, std::pair{X2, Y2}, std::pair{X2, Y1}})
        if (!PointInPolySegments(R->GetOutline(), R->VertexCount, X, Y)) return false;
    return true;
}

// ---- The confirmation form ----------------------------------------------------------------------------

TChannelFormatCopierForm::TChannelFormatCopierForm(platform::TComponent* AOwner) : TServerDialog(AOwner) {
    SetName("ChannelFormatCopierForm");
    SetCaption("Confirm Channel Format Copy");
    SetBounds(0, 0, 300, 420);
    platform::TGroupBox* Options = AddGroup(this, "GroupBox_Options", "Options", 8, 112);
    SelectedOnly = AddCheckBox(Options, "CheckBox_SelectedOnly", "Selected Objects Only", 18);
    CopyRoomShape = AddCheckBox(Options, "CheckBox_CopyRoomShape", "Copy Room Size/Shape", 40);
    CopyRouting = AddCheckBox(Options, "CheckBox_CopyRouting", "Copy Routed Nets", 62);
    CopyPlacement = AddCheckBox(Options, "CheckBox_CopyPlacement", "Copy Component Placement", 84);
    platform::TGroupBox* Class = AddGroup(this, "GroupBox_ChannelClass", "Channel Class", 126, 150);
    ChannelClass = AddEdit(Class, "Edit_ChannelClass", 18);
    // AddEdit leaves space for a label on the left; this edit has none and moves into that column.
    ChannelClass->SetLeft(12);
    AddLabel(Class, "Members", 42);
    ChannelMembers = new platform::TListBox(Class);
    ChannelMembers->SetName("List_ChannelMembers");
    ChannelMembers->SetParent(Class);
    ChannelMembers->SetBounds(12, 60, 256, 60);
    ApplyToAllChannels = AddCheckBox(Class, "CheckBox_ApplyToAllChannels", "Apply To All Channels", 124);
    platform::TGroupBox* Rooms = AddGroup(this, "GroupBox_Rooms", "Rooms", 282, 70);
    AddLabel(Rooms, "Source Room", 18);
    SourceRoom = AddEdit(Rooms, "Edit_SourceRoom", 18);
    AddLabel(Rooms, "Destination Room", 42);
    DestinationRoom = AddEdit(Rooms, "Edit_DestinationRoom", 42);
    // The modal result also selects the keyboard role: the mrOk button becomes the default one,
    // the mrCancel button the cancel one.
    for (auto [Name, Caption, Result, Left] : {std::tuple{"OkButton", "OK", platform::mrOk, 128},
                                               std::tuple{"CancelButton", "Cancel", platform::mrCancel, 210}}) {
        auto* B = new platform::TButton(this);
        B->SetName(Name);
        B->SetCaption(Caption);
        B->ModalResult = Result;
        B->Default = Result == platform::mrOk;
        B->Cancel = Result == platform::mrCancel;
        B->SetParent(this);
        B->SetBounds(Left, 360, 75, 25);
    }
}

bool ConfirmChannelFormatCopy(TBoard& /*Board*/, const TPrimitive& Source, const TPrimitive& Destination,
                              const TObjectClass* Class) {
    TChannelFormatOptions& O = ChannelFormatOptions();
    // Applying to all channels is never carried over from an earlier copy. It is cleared before
    // the form opens, so it is also off after a cancel.
    O.ApplyToAllChannels = false;
    std::unique_ptr<TChannelFormatCopierForm> Form(platform::TComponent::Create<TChannelFormatCopierForm>(nullptr));
    Form->SelectedOnly->SetChecked(O.SelectedOnly);
    Form->CopyRoomShape->SetChecked(O.CopyRoomShape);
    Form->CopyRouting->SetChecked(O.CopyRouting);
    Form->CopyPlacement->SetChecked(O.CopyPlacement);
    Form->ApplyToAllChannels->SetChecked(false);
    // The casts rely on both objects being rules, which holds for the rooms ChooseRoom returns.
    Form->SourceRoom->SetText(static_cast<const TRule&>(Source).GetName());
    Form->DestinationRoom->SetText(static_cast<const TRule&>(Destination).GetName());
    if (Class) {
        Form->ChannelClass->SetText(Class->GetName());
        for (const std::string& Member : Class->GetMembers()) Form->ChannelMembers->Items().Add(Member);
    } else {
        Form->ChannelClass->SetText("");
        // Without a class there are no member rooms to apply the copy to.
        Form->ApplyToAllChannels->SetEnabled(false);
    }
    // The options are written back only after OK, so a cancel keeps the other choices as they were
    // remembered.
    if (Form->ShowModal() != platform::mrOk) return false;
    O.SelectedOnly = Form->SelectedOnly->Checked();
    O.CopyRoomShape = Form->CopyRoomShape->Checked();
    O.CopyRouting = Form->CopyRouting->Checked();
    O.CopyPlacement = Form->CopyPlacement->Checked();
    O.ApplyToAllChannels = Class && Form->ApplyToAllChannels->Checked();
    return true;
}

// ---- The copier -------------------------------------------------------------------------------------------

void RunChannelFormatCopier(TBoard& Board, IPCBGraphicalViewInterface* View, const std::string& Parameters) {
    GetBooleanParameter(Parameters, "REPEAT", ChannelFormatOptions().Repeat);
    TChannelFormatCopier Copier(Board, View);
    Copier.ChooseAndCopy();
}

void TChannelFormatCopier::ChooseAndCopy() {
    // Rooms are chosen by a click in the board view.
    TPrimitive* Source = ChooseRoom(Board, View, "Choose Source Room");
    if (!Source) return;
    // The source stays chosen while destinations are asked for one after another. An error or a
    // declined form leads back to this prompt, and only cancelling it ends the loop.
    while (TPrimitive* Destination = ChooseRoom(Board, View, "Choose Destination Room")) {
        // Two rooms outside every channel class both leave nil, which compares equal below, so
        // they may be copied to each other.
        FindChannelClasses(*Source, *Destination);
        if (Destination == Source) {
            ShowError("Source and Destination Rooms are the same");
        } else if (SourceClass != DestinationClass) {
            ShowError("The Source and Destination Rooms are members of different Channel Classes");
        } else if (ConfirmChannelFormatCopy(Board, *Source, *Destination, SourceClass)) {
            SetWaitCursor();
            CopyRoomFormat(*Source, *Destination);
            DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, nullptr);
            SetArrowCursor();
        }
        // FindChannelClasses sets these on a match but never clears them. Without the reset, a
        // room in no class would inherit the class found for the previous pair.
        SourceClass = DestinationClass = nullptr;
    }
}

// Both pointers must be nil on entry. A room named in several channel classes gets the last of
// them in the board's list, decided separately for source and destination.
void TChannelFormatCopier::FindChannelClasses(const TPrimitive& Source, const TPrimitive& Destination) {
    const std::string SourceName = static_cast<const TRule&>(Source).GetName();
    const std::string DestinationName = static_cast<const TRule&>(Destination).GetName();
    for (TPrimitive* P = Board.Classes; P; P = P->Next) {
        auto* Class = static_cast<TObjectClass*>(P);
        if (Class->Kind != ckDesignChannelClass) continue;
        if (Class->IsMember(SourceName)) SourceClass = Class;
        if (Class->IsMember(DestinationName)) DestinationClass = Class;
    }
}

// The two results follow different tests: a component belongs to the room when the rule's first
// scope matches it, wherever it lies, while copper must lie within the outline and carry the net
// of a pad of one of those components. The copper therefore has to be collected before the outline
// changes.
void TChannelFormatCopier::CollectRoom(TPrimitive& Room, std::vector<TComp*>& Components,
                                       std::vector<TPrimitive*>& Routed) {
    const bool SelectedOnly = ChannelFormatOptions().SelectedOnly;
    Components.clear();
    Routed.clear();
    std::unordered_set<const TNet*> Nets;
    const TRule* RoomRule = AsRule(&Room);
    Board.ForEachComponent([&](TPrimitive* P) {
        // An unselected component is left before its pads are read, so its nets do not bring in
        // copper either. The filter applies to target rooms as well, where a component must be
        // selected to receive a placement.
        if (SelectedOnly && !P->GetSelected()) return;
        if (!RoomRule || !Scope1Matches(*RoomRule, *P)) return;
        auto* C = static_cast<TComp*>(P);
        Components.push_back(C);
        C->ForEachChild([&](TPrimitive* Child) {
            if (Child->ObjectId == ePadObject && Child->Net) Nets.insert(Child->Net);
        });
    });
    // The copper of those nets that the room holds.
    Board.ForEachObject(
        [&](TPrimitive* P) {
            if (IsRoutedCopper(*P) && Nets.count(P->Net) && (!SelectedOnly || P->GetSelected()) &&
                RoomContainsObject(Room, *P))
                Routed.push_back(P);
        },
        MakeObjectSet({eArcObject, eViaObject, eTrackObject, eFillObject}), LayerSet::Range(1, LastObjectLayer), 0);
}

void TChannelFormatCopier::CopyRoomFormat(TPrimitive& Source, TPrimitive& Destination) {
    const TChannelFormatOptions& O = ChannelFormatOptions();
    RoomsUpdated = ComponentsUpdated = 0;
    std::vector<TComp*> SourceComponents, Components;
    std::vector<TPrimitive*> SourceRouted, Routed;
    // The source is gathered once, before anything changes, so all targets receive the same
    // components and copper.
    CollectRoom(Source, SourceComponents, SourceRouted);

    std::vector<TPrimitive*> Rooms;
    if (O.ApplyToAllChannels && SourceClass) {
        // Members that name no room on the board are skipped, and so is the source. The list may
        // end up empty; then nothing is copied and the error at the end is shown.
        for (const std::string& Member : SourceClass->GetMembers())
            if (TPrimitive* Room = FindRoomByName(Board, Member); Room && Room != &Source) Rooms.push_back(Room);
    } else {
        Rooms.push_back(&Destination);
    }
    TViewManager* Views = GetViewManager(Board);
    Coord SX, SY;
    ReferenceCorner(Source, SX, SY);
    for (TPrimitive* R : Rooms) {
        ++RoomsUpdated;
        CollectRoom(*R, Components, Routed);
        Coord RX, RY;
        ReferenceCorner(*R, RX, RY);
        // The shift from source to target. Corners at (1000, 2000) and (6000, 2500) give DX = 5000
        // and DY = 500. It has to be computed before the outline of the target is replaced.
        const Coord DX = RX - SX, DY = RY - SY;
        if (O.CopyRoomShape) {
            auto& To = static_cast<TConfinementConstraint&>(*R);
            const auto& From = static_cast<const TConfinementConstraint&>(Source);
            BeginObjectChange(To);
            To.SetOutline(From.GetOutline(), From.VertexCount);
            To.SetRoomLayer(From.Layer);
            // The outline just taken over still lies at the source. In the example its corner goes
            // from 1000 + 5000 to 6000 and from 2000 + 500 to 2500, where the target's corner was,
            // so the room changes shape but keeps its reference corner.
            To.MoveByXY(DX, DY);
            EndObjectChange(To);
        }
        // The old routing goes while it still touches the pads, before the placement moves them.
        if (O.CopyRouting) UnRouteRoom(Components);
        if (O.CopyPlacement)
            for (TComp* C : SourceComponents) {
                // A negative offset takes no part in the matching, so such components stay
                // uncopied.
                if (C->ChannelOffset < 0) continue;
                // Components correspond by equal ChannelOffset: one with offset 4 in the source
                // sets the place of the one with offset 4 in the target. If several share it, the
                // first collected is used, and a source component without a partner is skipped.
                const auto Match = std::find_if(Components.begin(), Components.end(),
                                                [&](TComp* M) { return M->ChannelOffset == C->ChannelOffset; });
                if (Match == Components.end()) continue;
                ++ComponentsUpdated;
                CopyComponentFormat(*C, **Match, Source, *R);
            }
        // Comes last because the copies take their nets from what they touch, so the pads must
        // already be in their new places.
        if (O.CopyRouting) CopyRouting(SourceRouted, DX, DY);
    }
    if (Views) {
        Views->RefreshSelectionDisplay();
        Views->UpdateNow();
    }
    if (RoomsUpdated > 0 || ComponentsUpdated > 0)
        ShowInformation("Updated " + std::to_string(ComponentsUpdated) + " Component(s) in " +
                        std::to_string(RoomsUpdated) + " room(s)");
    else
        ShowError("No Rooms or Components Updated");
}

void TChannelFormatCopier::CopyComponentFormat(TComp& C, TComp& M, TPrimitive& S, TPrimitive& R) {
    TViewManager* Views = GetViewManager(Board);
    // Asked for once here, while M is in its old place, and again at the end for the new one.
    if (Views) Views->RepaintPrimitive(&M);
    BeginObjectChange(M);
    // Side and rotation come before the position, because both can change the rectangle whose
    // corner Follow measures. With C at 90 degrees and M at 30, M turns by 60 about its own
    // origin.
    if (M.Layer != C.Layer) M.FlipLayer();
    M.RotateAroundXY(M.GetX(), M.GetY(), C.Rotation - M.Rotation);
    M.Validate();
    Coord SX, SY, RX, RY;
    ReferenceCorner(S, SX, SY);
    ReferenceCorner(R, RX, RY);
    // M takes the place within R that C has within S.
    auto Follow = [&](TPrimitive& From, TPrimitive& To) {
        // With S at (100, 100), R at (500, 100), C at (130, 150) and M at (900, 20), M moves by
        // 130 + 500 - 100 - 900 = -370 and 150 + 100 - 100 - 20 = 130. It lands at (530, 150),
        // which is (30, 50) from the corner of R, just as C is from S.
        Coord CX, CY, MX, MY;
        SelectionCorner(From, CX, CY);
        SelectionCorner(To, MX, MY);
        To.MoveByXY(CX + RX - SX - MX, CY + RY - SY - MY);
    };
    Follow(C, M);
    M.NameOn = C.NameOn;
    M.CommentOn = C.CommentOn;
    for (auto [From, To] :
         {std::pair{C.Designator.get(), M.Designator.get()}, std::pair{C.Comment.get(), M.Comment.get()}}) {
        // Each text is placed by its own corner after M has moved, so its earlier offset from M
        // does not matter. A text missing on either side is skipped.
        if (!From || !To) continue;
        To->RotateAroundXY(To->GetX(), To->GetY(), From->Rotation - To->Rotation);
        From->Validate();
        To->Validate();
        Follow(*From, *To);
    }
    EndObjectChange(M);
    if (Views) Views->RepaintPrimitive(&M);
}

void TChannelFormatCopier::UnRouteRoom(const std::vector<TComp*>& Components) {
    // The old routing goes without asking, also copper that leaves the room: every copper
    // object connected to the room's pads, as graphical editing finds it.
    TUnRouteRun Run;
    for (TComp* C : Components)
        C->ForEachChild([&](TPrimitive* P) {
            if (P->ObjectId == ePadObject && P->Net) Run.UnRouteConnectedCopper(Board, *P);
        });
}

// Routed is the copper of the source room, and DX, DY lead from the source to the target. The
// originals stay as they are.
void TChannelFormatCopier::CopyRouting(const std::vector<TPrimitive*>& Routed, Coord DX, Coord DY) {
    std::vector<TPrimitive*> Copies;
    for (const TPrimitive* P : Routed) {
        std::unique_ptr<TPrimitive> Copy = P->Replicate(false);
        // The net of the source would be wrong in the target room, so the copy starts without one.
        Copy->Net = nullptr;
        Copy->SetInNet(false);
        Copy->MoveByXY(DX, DY);
        Copy->SetBoard(&Board);
        Copy->Validate();
        // The plain pointer is noted for the second loop before release gives up ownership on the
        // next line.
        Copies.push_back(Copy.get());
        Board.AddPrimitive(Copy.release());
    }
    // The copies take their nets from what they touch in their new place.
    TViewManager* Views = GetViewManager(Board);
    for (TPrimitive* Copy : Copies) {
        // Runs only when all copies are on the board, so a track that touches just another copy
        // already has that neighbour in place. A copy that has a net by now keeps it.
        if (!Copy->Net) Copy->AssignNetFromConnections();
        if (Views) Views->ShowPrimitive(Copy);
    }
}

}  // namespace trazelle
