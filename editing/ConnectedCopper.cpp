#include "editing/ConnectedCopper.h"

#include "editing/InputSeam.h"
#include "editing/SelectionScopes.h"
#include "model/base/Layers.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/Messages.h"
#include "rules/RuleChoice.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewManagerServices.h"

#include <array>
#include <unordered_set>

namespace trazelle {

namespace {

// What a walk reaches: the copper kinds (connections and rules included, as the collection
// hands them back) on the signal layers and MultiLayer.
constexpr ObjectSet CollectedKinds = PrimitiveKinds;

bool OnCopperLayer(const TPrimitive& P) { return IsSignalLayer(P.Layer) || P.Layer == eMultiLayer; }

// The copper walk. Marks live in a set of its own, so nothing on the board has to be cleared
// before or after.
class TCopperHighlighter {
public:
    TCopperHighlighter(TBoard& ABoard, bool ASelect, bool AThroughPlanes)
        : Board(ABoard), Select(ASelect), ThroughPlanes(AThroughPlanes) {}

    void Run(TPrimitive& Start) {
        ShowStatusText2("Selecting connected copper... (ESC to cancel)");
        Mark(Start);
        TWalkEscapeCheck Escape;
        bool Aborted = false;
        for (std::size_t Next = 0; Next < Queue.size() && !Aborted; ++Next) {
            TPrimitive& P = *Queue[Next];
            if (ThroughPlanes && (P.ObjectId == ePadObject || P.ObjectId == eViaObject)) FollowPlanes(P);
            Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
            P.GetBoundingRect(X1, Y1, X2, Y2);
            auto Visit = [&](TPrimitive* Q) {
                if (Q->ObjectId == eConnectionObject || Q->GetKeepout() || Marked.contains(Q)) return;
                if (PrimitivesTouch(P, *Q)) Mark(*Q);
            };
            // Copper touches only on a layer both lie on: a single-layer object meets its own
            // layer and MultiLayer, a multi-layer one every signal layer.
            if (P.Layer == eMultiLayer)
                for (Integer L = eTopLayer; L <= eBottomLayer; ++L) Board.ForEachInArea(L, X1, Y1, X2, Y2, Visit);
            else if (IsSignalLayer(P.Layer))
                Board.ForEachInArea(P.Layer, X1, Y1, X2, Y2, Visit);
            Board.ForEachInArea(eMultiLayer, X1, Y1, X2, Y2, Visit);
            Aborted = Escape.Confirmed();
        }
        ShowStatusText2("");
    }

    // Every reached object in the order reached.
    const std::vector<TPrimitive*>& Reached() const { return Queue; }

private:
    void Mark(TPrimitive& P) {
        Marked.insert(&P);
        if (Select) {
            P.SetSelected(true);
            ViewManagerServices().RepaintPrimitive(Board, P);
        }
        Queue.push_back(&P);
    }

    static TPlaneConnectStyle PlaneStyle(const TPrimitive& P, Integer L) {
        return P.ObjectId == ePadObject ? static_cast<const TPad&>(P).GetPlaneConnectStyleOnLayer(L)
                                        : static_cast<const TVia&>(P).GetPlaneConnectStyleOnLayer(L);
    }
    // The split plane that holds the pad or via on the plane layer (current after PlaneStyle).
    static TPrimitive* SplitPlaneOf(const TPrimitive& P, Integer L) {
        const Integer I = L - eInternalPlane1;
        return P.ObjectId == ePadObject ? static_cast<const TPad&>(P).PlaneLinks[I]
                                        : static_cast<const TVia&>(P).PlaneLinks[I];
    }

    // The pads and vias of the same plane region joined to the plane, found once per whole
    // plane layer and once per split plane.
    void FollowPlanes(TPrimitive& P) {
        for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L) {
            if (PlaneStyle(P, L) == NoConnect) continue;
            TPrimitive* Split = SplitPlaneOf(P, L);
            if (Split ? Marked.contains(Split) : PlaneDone[L - eInternalPlane1]) continue;
            auto Visit = [&](TPrimitive* Q) {
                if (Q == &P || Q->Layer != eMultiLayer || Marked.contains(Q)) return;
                if (PlaneStyle(*Q, L) != NoConnect && SplitPlaneOf(*Q, L) == Split) Mark(*Q);
            };
            Board.ForEachPad(Visit);
            Board.ForEachVia(Visit);
            if (Split)
                Marked.insert(Split);
            else
                PlaneDone[L - eInternalPlane1] = true;
        }
    }

    TBoard& Board;
    const bool Select;
    const bool ThroughPlanes;
    std::vector<TPrimitive*> Queue;
    std::unordered_set<const TPrimitive*> Marked;
    std::array<bool, eInternalPlane16 - eInternalPlane1 + 1> PlaneDone{};
};

// The layers a net's members lie on: the signal layers, the internal planes and MultiLayer.
bool IsNetMemberLayer(Integer L) { return IsSignalLayer(L) || IsInternalPlane(L) || L == eMultiLayer; }

// The walk along one net's members; pads are taken as ends and never followed. Answers the
// reached members in the order reached, the start first.
std::vector<TPrimitive*> WalkPhysicalConnection(TBoard& Board, TNet& Net, TPrimitive& Start) {
    std::vector<TPrimitive*> Queue{&Start};
    std::unordered_set<const TPrimitive*> Marked{&Start};
    std::vector<TPrimitive*> Pads, Others;
    for (std::size_t Next = 0; Next < Queue.size(); ++Next) {
        TPrimitive& P = *Queue[Next];
        Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
        P.GetBoundingRect(X1, Y1, X2, Y2);
        auto Visit = [&](TPrimitive* Q) {
            if (Q->Net != &Net || Marked.contains(Q) || !PrimitivesTouch(P, *Q)) return;
            (Q->ObjectId == ePadObject ? Pads : Others).push_back(Q);
        };
        // A single-layer member meets its own layer and MultiLayer, a multi-layer one all.
        if (P.Layer == eMultiLayer) {
            for (Integer L = 1; L <= LastObjectLayer; ++L)
                if (IsNetMemberLayer(L)) Board.ForEachInArea(L, X1, Y1, X2, Y2, Visit);
        } else {
            Board.ForEachInArea(P.Layer, X1, Y1, X2, Y2, Visit);
            Board.ForEachInArea(eMultiLayer, X1, Y1, X2, Y2, Visit);
        }
        for (TPrimitive* Q : Others) {
            if (Marked.contains(Q)) continue;
            bool AtPad = false;
            for (TPrimitive* Pad : Pads)
                if (PrimitivesTouch(*Q, *Pad)) {
                    AtPad = true;
                    break;
                }
            if (AtPad) continue;
            Marked.insert(Q);
            Queue.push_back(Q);
        }
        Pads.clear();
        Others.clear();
    }
    return Queue;
}

}  // namespace

bool SelectConnectedCopper(TPrimitive* Start, bool ThroughPlanes, std::vector<TPrimitive*>* Collected) {
    if (!Start || !Start->Board || Start->ObjectId == eRuleObject || Start->GetKeepout()) return false;
    TCopperHighlighter Walk(*Start->Board, Collected == nullptr, ThroughPlanes);
    Walk.Run(*Start);
    if (Collected)
        for (TPrimitive* P : Walk.Reached())
            if (InObjectSet(CollectedKinds, P->ObjectId) && OnCopperLayer(*P)) Collected->push_back(P);
    return true;
}

bool CollectPhysicalConnection(TPrimitive* Start, std::vector<TPrimitive*>& Members) {
    if (!Start || !Start->Net || !Start->Board) return false;
    TNet& Net = *Start->Net;
    Net.ForEachChild([](TPrimitive* P) { P->SetSelected(false); });
    for (TPrimitive* P : WalkPhysicalConnection(*Start->Board, Net, *Start)) {
        P->SetSelected(true);
        if (InObjectSet(CollectedKinds, P->ObjectId)) Members.push_back(P);
    }
    return true;
}

bool CollectNetCopperToPads(TPrimitive* Start, std::vector<TPrimitive*>& Members) {
    if (!Start || !Start->Net || !Start->Board) return false;
    for (TPrimitive* P : WalkPhysicalConnection(*Start->Board, *Start->Net, *Start))
        if (InObjectSet(CollectedKinds, P->ObjectId)) Members.push_back(P);
    return true;
}

void SelectPhysicalConnection(TPrimitive* Start, IPCBGraphicalViewInterface* View) {
    if (!Start || !Start->Net) return;
    SetWaitCursor();
    std::vector<TPrimitive*> Members;
    CollectPhysicalConnection(Start, Members);
    for (TPrimitive* P : Members) {
        P->SetSelected(false);
        SelectIfVisible(*P, View);
    }
    SetArrowCursor();
}

bool TWalkEscapeCheck::Confirmed() {
    if (Aborted) return true;
    TModalInput& Input = ModalInput();
    platform::MSG Msg{};
    while (Input.Peek(Msg, nullptr, platform::WM_PAINT, platform::WM_PAINT, true)) Input.Dispatch(Msg);
    for (platform::UINT Code : {platform::WM_KEYDOWN, platform::WM_SYSKEYDOWN})
        while (Input.Peek(Msg, nullptr, Code, Code, true)) {
            if (Aborted || Msg.wParam != static_cast<platform::WPARAM>(platform::VK_ESCAPE)) continue;
            if (ConfirmAbort())
                Aborted = true;
            else
                Kept.push_back(Msg);
        }
    return Aborted;
}

TWalkEscapeCheck::~TWalkEscapeCheck() {
    for (const platform::MSG& M : Kept) ModalInput().Post(M);
}

}  // namespace trazelle
