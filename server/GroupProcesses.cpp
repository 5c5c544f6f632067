/*
 * Carries out the commands that regroup board objects, steered by the process name and then by a
 * keyword. The dispatcher at the end sends each command to a worker, and the interactive workers
 * loop or stop depending on what the user picks in the view. Union membership is just a number on
 * each component, where zero or less means no union, so making or breaking a union only rewrites
 * that number inside a change bracket. Joining free objects to a component relinks the objects
 * themselves, while exploding a group replaces its children with unowned copies and hands the
 * originals to the board's release call.
 */
#include "server/GroupProcesses.h"

#include "editing/BoardEditor.h"
#include "editing/Location.h"
#include "editing/SelectionTransforms.h"
#include "geometry/PourConnect.h"
#include "model/base/MessageBoxes.h"
#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/groups/Compobj.h"
#include "model/primitives/EditAccess.h"
#include "model/primitives/Primitives.h"
#include "model/robots/Events.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Text.h"
#include "platform/gui/StdCtrls.h"
#include "server/ProcessSupport.h"
#include "server/Rt_forms.h"
#include "server/ServerUtils.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"

#include <algorithm>
#include <memory>

namespace trazelle {

namespace {

// A pick for changing (edit action 2) among every primitive layer.
constexpr Integer PickForChange = 2;
// How long, in milliseconds, the members of a new union stay hidden before they are shown again.
constexpr Integer UnionFlashMs = 150;

std::string IdentifierOf(const TPrimitive& P) {
    std::string Text;
    P.GetIdentifier(Text);
    return Text;
}

// Every write of a union index in these processes goes through here, so that each one sits inside
// its own begin and end change pair. An index of 0 takes the component out of its union.
void ChangeUnion(TComp& C, Integer Index) {
    BeginObjectChange(C);
    C.UnionIndex = Index;
    EndObjectChange(C);
}

// Gathers the components into a separate list first, so callers can change them without being
// inside the board's own iteration.
std::vector<TComp*> Components(const TBoard& Board) {
    std::vector<TComp*> List;
    Board.ForEachComponent([&](TPrimitive* P) {
        if (auto* C = dynamic_cast<TComp*>(P)) List.push_back(C);
    });
    return List;
}

// A board without a selection object gives an empty list, and null entries are dropped. Since the
// result is a copy, a caller can clear selected flags while walking it.
std::vector<TPrimitive*> SelectedObjects(const TBoard& Board) {
    std::vector<TPrimitive*> List;
    if (Board.Selection)
        for (Integer I = 0; I < Board.Selection->Count(); ++I)
            if (TPrimitive* P = Board.Selection->Items(I)) List.push_back(P);
    return List;
}

// The component the user picks at a chosen point; false when the choice was given up.
bool ChooseComponent(TBoard& Board, IPCBGraphicalViewInterface& View, TPrimitive*& Picked) {
    // The result only tells whether a point was chosen. Picked can still be null after true, when
    // no component was found at the point, so both callers test it with a cast before use.
    Coord X = 0, Y = 0;
    if (!ChooseLocationInView(&Board, &View, "Select Component", X, Y)) return false;
    Picked = TGraphicallyEditBoard::ChooseObjectAtPoint(&Board, &View, PickForChange, AllPrimitiveLayers(),
                                                        ObjectBit(eComponentObject), X, Y);
    return true;
}

// Keeps asking for components until the user gives up choosing a point. A miss, a component
// without a union or a refused dialog only leads to the next pick.
void BreakChosenUnions(TBoard& Board, IPCBGraphicalViewInterface& View) {
    TPrimitive* Picked = nullptr;
    while (ChooseComponent(Board, View, Picked)) {
        auto* C = dynamic_cast<TComp*>(Picked);
        if (!C) continue;
        if (C->UnionIndex <= 0) {
            ShowError(IdentifierOf(*C) + " is not part of a union");
            continue;
        }
        // The index is copied before any member is changed, and the members are collected by
        // comparing with it. The picked component is itself one of them.
        const Integer Index = C->UnionIndex;
        std::vector<TComp*> Members;
        std::vector<std::string> Names;
        for (TComp* M : Components(Board))
            if (M->UnionIndex == Index) {
                Members.push_back(M);
                Names.push_back(IdentifierOf(*M));
            }
        // The dialog rewrites Names to the entries left in its list, so Members still holds the
        // whole union while Names holds those to be released. With members U1, U2 and U3 and U2
        // removed from the list, U1 and U3 get index 0 and U2 keeps the old index.
        if (!RunBreakComponentUnionDialog(Names)) continue;
        for (TComp* M : Members)
            if (std::find(Names.begin(), Names.end(), IdentifierOf(*M)) != Names.end()) ChangeUnion(*M, 0);
    }
}

// GroupPrimitives without an action: the selected free objects join the component the user
// picks.
void AddFreePrimitivesToComponent(TBoard& Board, IPCBGraphicalViewInterface& View) {
    std::vector<TPrimitive*> Free;
    // One selected object that already has an owner ends the whole command, and this happens
    // before anything is changed. An unowned object of an unsuitable kind is merely left out.
    for (TPrimitive* P : SelectedObjects(Board)) {
        static constexpr struct {
            bool (TPrimitive::*In)() const;
            const char* Kind;
        } Owners[] = {{&TPrimitive::GetInPolygon, "polygon"},
                      {&TPrimitive::GetInComponent, "component"},
                      {&TPrimitive::GetInDimension, "dimension"},
                      {&TPrimitive::GetInCoordinate, "coordinate"}};
        for (const auto& O : Owners)
            if ((P->*O.In)()) {
                ShowError(std::string("Selection contains ") + O.Kind + " objects.  Action aborted");
                return;
            }
        // Only the simple kinds join a component (groups, connections and rules do not).
        static const ObjectSet Simple =
            MakeObjectSet({eArcObject, ePadObject, eViaObject, eTrackObject, eTextObject, eFillObject});
        if (InObjectSet(Simple, P->ObjectId)) Free.push_back(P);
    }
    if (Free.empty()) {
        ShowError("No selected free primitives found.");
        return;
    }
    TPrimitive* Picked = nullptr;
    if (!ChooseComponent(Board, View, Picked)) return;
    auto* C = dynamic_cast<TComp*>(Picked);
    if (!C) {
        platform::MessageBeep(0);
        return;
    }
    if (GetOwnerPrimitiveLock(*C)) {
        ShowError("Component primitives are locked.  Action aborted");
        return;
    }
    Board.SetModified();
    // Only Yes goes on; No and Cancel both leave the objects as they were.
    if (ConfirmYesNoCancel("Add selected free primitives to component " + IdentifierOf(*C) + "?") != platform::IDYES)
        return;
    // The component is hidden while its set of children changes and shown again after Validate, so
    // the redraw covers the new children too.
    ViewServices().Notify(Board, *C, TViewNotice::Hide, 0, 0);
    for (TPrimitive* P : Free) {
        BeginObjectChange(*P);
        C->AddPrimitive(P);
        EndObjectChange(*P);
        P->Component = C;
        P->SetInComponent(true);
        P->SetSelected(false);
    }
    C->Validate();
    ViewServices().Notify(Board, *C, TViewNotice::Show, 0, 0);
}

// ExplodeComponent: the group the user picks becomes free copies of its children.
void ExplodeGroups(TBoard& Board, IPCBGraphicalViewInterface& View, std::string_view Object) {
    // Without a matching keyword the pick accepts every kind in OwnerKinds and the general
    // question is asked. The comparison is exact, so Object has to arrive in upper case: "POLYGON"
    // narrows the pick to polygons, "Polygon" does not.
    ObjectSet Kinds = OwnerKinds;
    std::string Question = "Confirm Convert Group Object To Primitives";
    static constexpr struct {
        std::string_view Keyword;
        TObjectId Id;
        const char* Question;
    } Objects[] = {{"COMPONENT", eComponentObject, "Confirm Convert Component To Primitives"},
                   {"DIMENSION", eDimensionObject, "Confirm Convert Dimension To Primitives"},
                   {"COORDINATE", eCoordinateObject, "Confirm Convert Coordinate To Primitives"},
                   {"POLYGON", ePolyObject, "Conform Convert Polygon To Primitives"}};
    for (const auto& O : Objects)
        if (O.Keyword == Object) {
            Kinds = ObjectBit(O.Id);
            Question = O.Question;
        }
    Coord X = 0, Y = 0;
    while (ChooseLocationInView(&Board, &View, "Select Object", X, Y)) {
        auto* Group = dynamic_cast<TGroup*>(TGraphicallyEditBoard::ChooseObjectAtPoint(
            &Board, &View, PickForChange, AllPrimitiveLayers(), Kinds, X, Y));
        if (!Group) {
            platform::MessageBeep(0);
            continue;
        }
        // Declining here ends the command, whereas declining the conversion question below only
        // returns to picking.
        if (!Group->GetMoveable() && !ConfirmYesNo("This primitive is locked. Continue?")) return;
        Board.SetModified();
        if (!ConfirmYesNo(Question)) continue;
        ViewManagerServices().RepaintPrimitive(Board, *Group);
        // The copies are made first: the group's children go with it.
        std::vector<std::unique_ptr<TPrimitive>> Copies;
        // The group and its children are deselected before they are copied and removed.
        Group->SetSelected(false);
        Group->ForEachChild([&](TPrimitive* Child) {
            Child->SetSelected(false);
            std::unique_ptr<TPrimitive> Copy = Child->Replicate(false);
            // Children of a component keep their own nets, children of a polygon take the
            // polygon's net, and those of other groups get none. The in-net flag set below follows
            // the same value, so pointer and flag agree.
            TNet* Net = Group->ObjectId == eComponentObject ? Child->Net
                        : Group->ObjectId == ePolyObject    ? Group->Net
                                                            : nullptr;
            // Owner pointers and owner flags are cleared together: a copy that kept either would
            // still count as part of the group that is about to go.
            Copy->Polygon = nullptr;
            Copy->Component = nullptr;
            Copy->Coordinate = nullptr;
            Copy->Dimension = nullptr;
            Copy->SetInPolygon(false);
            Copy->SetInComponent(false);
            Copy->SetInCoordinate(false);
            Copy->SetInDimension(false);
            Copy->Net = Net;
            Copy->SetInNet(Net != nullptr);
            Copy->SetSelected(false);
            Copies.push_back(std::move(Copy));
        });
        // The child pointers are noted before the group is removed, because they are needed
        // afterwards to hand over each child that is not on the board.
        std::vector<TPrimitive*> Children;
        Group->ForEachChild([&](TPrimitive* Child) { Children.push_back(Child); });
        Board.RemovePrimitive(Group);
        // The undo history takes the group and its children over while its records name them
        // (the group keeps its children off the board but does not free them).
        for (TPrimitive* Child : Children)
            if (!Child->GetInBoard()) Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(Child));
        Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(Group));
        for (std::unique_ptr<TPrimitive>& Copy : Copies) {
            // The board is given the raw pointer, so the unique_ptr must let go first or the copy
            // would be freed when Copies is destroyed.
            TPrimitive* P = Copy.release();
            Board.AddPrimitive(P);
            ViewManagerServices().RepaintPrimitive(Board, *P);
        }
        // Sent once for each group taken apart, after its copies are on the board.
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, &Board);
    }
}

}  // namespace

// The new index is one past the largest in use: with indexes 0, 2 and 5 on the board it is 6, and
// with no unions at all it is 1. A selected component that was in another union moves to the new
// one, and a single selected component is enough.
bool CreateComponentUnion(TBoard& Board) {
    const std::vector<TComp*> All = Components(Board);
    Integer Largest = 0;
    for (const TComp* C : All) Largest = std::max(Largest, C->UnionIndex);
    const Integer Index = Largest + 1;
    std::vector<TComp*> Joined;
    for (TComp* C : All)
        if (C->GetSelected()) {
            ChangeUnion(*C, Index);
            Joined.push_back(C);
        }
    if (Joined.empty()) {
        ShowError("No selected components were found to create a union");
        return false;
    }
    // The new union flashes.
    for (TComp* C : Joined) ViewServices().Notify(Board, *C, TViewNotice::Hide, 0, 0);
    // The wait lies between hiding all members and showing them all, so the whole union blinks
    // together.
    WaitMilliseconds(UnionFlashMs);
    for (TComp* C : Joined) ViewServices().Notify(Board, *C, TViewNotice::Show, 0, 0);
    return true;
}

// Components without a union are skipped and so get no change bracket.
void BreakAllComponentUnions(TBoard& Board) {
    if (!ConfirmYesNo("This operation will break ALL component groups! Continue?")) return;
    for (TComp* C : Components(Board))
        if (C->UnionIndex > 0) ChangeUnion(*C, 0);
}

// Names is touched only after OK, so a cancelled dialog leaves the caller's list as it was.
// Confirming with an emptied list also answers false, as there is nothing left to break.
bool RunBreakComponentUnionDialog(std::vector<std::string>& Names) {
    using namespace platform;
    std::unique_ptr<TServerDialog> Dialog(TComponent::Create<TServerDialog>(nullptr));
    Dialog->SetName("BreakComponentUnionForm");
    Dialog->SetCaption(" Confirm Break Component Union");
    Dialog->SetBounds(0, 0, 300, 300);
    MakeNamedControl<TLabel>(Dialog.get(), Dialog.get(), "LabelQuestion", "Break the union of these components?", 8, 8,
                             276, 16);
    auto* List = MakeNamedControl<TListBox>(Dialog.get(), Dialog.get(), "ComponentList", "", 8, 28, 276, 190);
    for (const std::string& N : Names) List->Items().Add(N);
    auto* Remove = MakeNamedControl<TButton>(Dialog.get(), Dialog.get(), "RemoveBtn", "&Remove", 8, 226, 75, 25);
    // The handler keeps a plain pointer to the list, which stays valid because the dialog owns
    // both controls. ItemIndex is -1 when no row is chosen, and the click then does nothing.
    Remove->OnClick = [List](TObject*) {
        if (List->ItemIndex() >= 0) List->Items().Delete(List->ItemIndex());
    };
    auto* Ok = MakeNamedControl<TButton>(Dialog.get(), Dialog.get(), "OKBtn", "&OK", 128, 262, 75, 25);
    Ok->ModalResult = mrOk;
    auto* Cancel = MakeNamedControl<TButton>(Dialog.get(), Dialog.get(), "CancelBtn", "&Cancel", 209, 262, 75, 25);
    Cancel->ModalResult = mrCancel;
    Cancel->Cancel = true;
    if (Dialog->ShowModal() != mrOk) return false;
    Names.clear();
    for (Integer I = 0; I < List->Items().Count(); ++I) Names.push_back(List->Items().Strings(I));
    return !Names.empty();
}

// The match is exact and case-sensitive. The dispatcher uses the same test to turn away other
// processes.
bool IsGroupProcess(std::string_view Process) {
    return Process == "GroupPrimitives" || Process == "ExplodeComponent" || Process == "OutlineSelectedObjects";
}

// True means the command belongs here, not that something changed: a missing view, an unknown
// action or a user who backs out still gives true. False comes back only without a board or for
// another process.
bool RunGroupProcess(const TServiceCommand& Command, std::string& Parameters) {
    (void)Parameters;
    if (!Command.Board || !IsGroupProcess(Command.Process)) return false;
    TBoard& Board = *Command.Board;
    if (Command.Process == "OutlineSelectedObjects") {
        OutlineSelectedPrimitives(Board);
        return true;
    }
    if (Command.Process == "ExplodeComponent") {
        if (Command.View) ExplodeGroups(Board, *Command.View, Command.Keyword);
        return true;
    }
    const std::string& Action = Command.Keyword;
    if (Action == "EXPLODE") {
        // Here the kind of group comes from the Object parameter, trimmed and upper-cased to suit
        // the keyword table, because the command's keyword already holds the action.
        // ExplodeComponent passes its keyword directly instead.
        std::string Object;
        GetParameter(Command.Parameters, "Object", Object);
        if (Command.View) ExplodeGroups(Board, *Command.View, platform::UpperCase(platform::Trim(Object)));
    } else if (Action == "CREATECOMPONENTUNION") {
        CreateComponentUnion(Board);
    } else if (Action == "BREAKALLCOMPONENTUNIONS") {
        BreakAllComponentUnions(Board);
    } else if (Action == "BREAKCOMPONENTUNION") {
        if (Command.View) BreakChosenUnions(Board, *Command.View);
    } else if (Action.empty()) {
        if (Command.View) AddFreePrimitivesToComponent(Board, *Command.View);
    }
    return true;
}

}  // namespace trazelle
