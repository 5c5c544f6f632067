// Un-routing: the routed copper of nets (free tracks, arcs and fills on signal layers, free
// pads and vias) taken off the board by scope: the whole board, the nets or connections the
// user chooses, the nets or connections of chosen components.
#include "server/UnRoute.h"

#include "editing/ChooseLocation.h"
#include "editing/ConnectedCopper.h"
#include "model/base/MessageBoxes.h"
#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/robots/Events.h"
#include "rules/RoomRules.h"
#include "rules/RuleKinds.h"
#include "server/ChannelCopier.h"
#include "server/Document.h"
#include "server/ProcessSupport.h"
#include "server/ViewManager.h"
#include "services/server/StatusBarServices.h"

#include <memory>
#include <vector>

namespace trazelle {

namespace {

// The value is 2 + 4 + 8 + 16 + 64, one set bit for each of the five kinds named beside it.
constexpr ObjectSet UnRoutableObjects = 94;  // arcs, pads, vias, tracks and fills

// Takes over ownership of the object, so the caller must not use the pointer after the call. The
// repaint comes first, while the object is still part of the board.
void Remove(TBoard& Board, TPrimitive* Object) {
    if (TViewManager* Views = GetViewManager(Board)) Views->RepaintPrimitive(Object);
    Board.RemovePrimitive(Object);
    // The undo history takes it over while its records name it.
    Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(Object));
}

void EndBatchProcess() { DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, nullptr); }

}  // namespace

bool TUnRouteRun::CanUnRoute(const TPrimitive* Object) {
    if (!Object || !InObjectSet(UnRoutableObjects, Object->ObjectId)) return false;
    // Objects that belong to a component or a polygon stay, whatever the user answers about locked
    // ones.
    if (Object->GetInComponent() || Object->GetInPolygon()) return false;
    const bool PadOrVia = Object->ObjectId == ePadObject || Object->ObjectId == eViaObject;
    if (!PadOrVia && !(Object->Layer >= eTopLayer && Object->Layer <= eBottomLayer)) return false;
    if (Object->GetMoveable()) return true;
    // The question waits for the first locked object that has passed every other test, so a run
    // that meets none never shows it. A No is remembered as well: later locked objects are then
    // refused silently.
    if (!LockedAsked) {
        LockedAllowed = ConfirmYesNo("Allow Un-Route of Locked Primitives?");
        LockedAsked = true;
    }
    return LockedAllowed;
}

void TUnRouteRun::UnRouteNet(TBoard& Board, TNet& Net) {
    ShowStatusText2("Unrouting net " + Net.GetName() + "...");
    // Removing members while ForEachChild walks them would change the list under it, so the
    // candidates are gathered first. A question about locked objects therefore comes up before
    // anything of this net is gone.
    std::vector<TPrimitive*> Collected;
    Net.ForEachChild([&](TPrimitive* P) {
        if (CanUnRoute(P)) Collected.push_back(P);
    });
    for (TPrimitive* P : Collected) Remove(Board, P);
    ShowStatusText2("");
}

void TUnRouteRun::UnRouteConnectedCopper(TBoard& Board, TPrimitive& Object) {
    if (!Object.Net) return;
    std::vector<TPrimitive*> Copper;
    CollectNetCopperToPads(&Object, Copper);
    for (TPrimitive* P : Copper) {
        // Deselecting comes before removal, so the selection is not left with a pointer to an
        // object given away. It applies to each piece found: a locked track that the user wants to
        // keep stays on the board but is no longer selected.
        if (Board.Selection) Board.Selection->Remove(P);
        if (CanUnRoute(P)) Remove(Board, P);
    }
}

void TUnRouteRun::UnRouteComponentNets(TBoard& Board, TComp& Component) {
    // A net is listed once for each pad on it, so two pads on one net give two calls. The second
    // call finds just what the first left, such as refused locked tracks.
    std::vector<TNet*> Nets;
    Component.ForEachChild([&](TPrimitive* P) {
        if (P->ObjectId == ePadObject && P->Net) Nets.push_back(P->Net);
    });
    for (TNet* N : Nets) UnRouteNet(Board, *N);
}

void TUnRouteRun::UnRouteAll(TBoard& Board) {
    LockedAsked = false;
    std::vector<TNet*> Nets;
    Board.ForEachNet([&](TPrimitive* P) { Nets.push_back(static_cast<TNet*>(P)); });
    for (TNet* N : Nets) UnRouteNet(Board, *N);
    if (TViewManager* Views = GetViewManager(Board)) Views->RefreshSelectionDisplay();
}

void TUnRouteRun::UnRouteRoom(TBoard& Board, TConfinementConstraint& Room, bool Ask) {
    std::vector<TPrimitive*> Components;
    CollectComponentsInRoomScope(Board, Room, Components);
    std::vector<TPrimitive*> Pads;
    for (TPrimitive* C : Components)
        static_cast<TComp*>(C)->ForEachChild([&](TPrimitive* P) {
            if (P->ObjectId == ePadObject) Pads.push_back(P);
        });
    // Whether the copper connected to a pad leaves the room.
    std::vector<bool> Outside(Pads.size(), false);
    bool AnyOutside = false;
    // Every pad is judged before any copper goes, because removal would change what a later search
    // finds. A pad without a net keeps false, and UnRouteConnectedCopper passes over it.
    for (std::size_t I = 0; I < Pads.size(); ++I) {
        if (!Pads[I]->Net) continue;
        std::vector<TPrimitive*> Copper;
        CollectNetCopperToPads(Pads[I], Copper);
        for (TPrimitive* P : Copper)
            if (!RoomContainsObject(Room, *P)) Outside[I] = true;
        AnyOutside = AnyOutside || Outside[I];
    }
    // The user is asked only when Ask is set and some copper leaves the room; otherwise everything
    // goes. With three pads, one of them leading outside, a No skips that pad and still un-routes
    // from the other two.
    const bool RemoveOutside = !(Ask && AnyOutside) || ConfirmYesNo("Un-Route connections that extend outside room?");
    for (std::size_t I = 0; I < Pads.size(); ++I)
        if (RemoveOutside || !Outside[I]) UnRouteConnectedCopper(Board, *Pads[I]);
}

void TPCBDocument::UnRoute(IUnknown* Context, std::string& Parameters) {
    static constexpr const char* Objects[] = {"All", "Net", "Connection", "Component", "ComponentNets", "Room"};
    int Found = -1;
    if (!ReadKeyword("UnRoute", Parameters, "Object", Objects, TKeywordNeed::Required, Found)) return;
    const std::string Object = UpperParameter(Parameters, "Object");
    TUnRouteRun Run;
    if (Object == "ALL") {
        Run.UnRouteAll(*Board);
        EndBatchProcess();
        return;
    }
    using TChoose = bool (*)(TBoard&, IPCBGraphicalViewInterface&, TPrimitive*&);
    TChoose Choose = nullptr;
    if (Object == "NET")
        Choose = &GraphicallyChooseNet;
    else if (Object == "CONNECTION")
        Choose = &GraphicallyChooseTrackOrArc;
    else if (Object == "COMPONENT" || Object == "COMPONENTNETS")
        Choose = &GraphicallyChooseComponent;
    // The view is needed for picking, so the whole-board case has already returned. Choose stays
    // null for a room, which is why that case must return before the loop that calls Choose.
    IPCBGraphicalViewInterface* View = ProcessBoardView(Context, "UnRoute", Parameters);
    if (!View) return;
    if (Object == "ROOM") {
        TConfinementConstraint* Room = nullptr;
        while (ChooseRoomInteractively(*Board, View, "Choose room to Un-Route", Room)) {
            Run.UnRouteRoom(*Board, *Room, true);
            EndBatchProcess();
        }
        return;
    }
    for (;;) {
        TPrimitive* Chosen = nullptr;
        if (!Choose(*Board, *View, Chosen) || !Chosen) return;
        if (Object == "NET")
            Run.UnRouteNet(*Board, *static_cast<TNet*>(Chosen));
        else if (Object == "CONNECTION")
            Run.UnRouteConnectedCopper(*Board, *Chosen);
        else if (Object == "COMPONENTNETS")
            Run.UnRouteComponentNets(*Board, *static_cast<TComp*>(Chosen));
        else
            static_cast<TComp*>(Chosen)->ForEachChild([&](TPrimitive* P) {
                if (P->ObjectId == ePadObject) Run.UnRouteConnectedCopper(*Board, *P);
            });
        // Each pick ends its own batch; the loop then offers another until choosing fails or
        // yields nothing.
        EndBatchProcess();
    }
}

}  // namespace trazelle
