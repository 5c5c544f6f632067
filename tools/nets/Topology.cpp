/*
 * Orders a net's pads into pad pairs by greedy nearest-neighbour steps. Build sorts the pads into
 * the three role lists and hands over to one topology method, which appends to Pairs. Those
 * methods consume the lists: taking a pad removes it, which keeps a pad from being picked twice
 * and ends the loops. After Build the role lists therefore no longer describe the whole net. The
 * daisy methods with preconditions test them before taking any pad, so their fallback to
 * DaisySimple still sees full lists.
 */
#include "tools/nets/Topology.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"

#include <algorithm>
#include <cstdint>

namespace trazelle {

double PadCentreDistance(const TPad& A, const TPad& B) { return RealDistance(A.X, A.Y, B.X, B.Y); }

Integer NearestPadDistance(const std::vector<TPad*>& List, const TPad* Pad) {
    // The sentinel is also a ceiling: a pad farther away than NoPadDistance reports the same value
    // as an empty list.
    Integer Best = NoPadDistance;
    if (!Pad) return Best;
    for (const TPad* P : List) Best = std::min(Best, RoundToInt(PadCentreDistance(*Pad, *P)));
    return Best;
}

TPad* TakeNearestPad(std::vector<TPad*>& List, const TPad* Pad) {
    if (List.empty()) return nullptr;
    std::size_t Found = List.size();
    if (!Pad) {
        Found = 0;
    } else {
        Integer Best = NoPadDistance;
        for (std::size_t I = 0; I < List.size(); ++I) {
            // Distances are compared after rounding, so pads at 10.2 and 10.4 both count as 10 and
            // the one listed earlier wins.
            const Integer D = RoundToInt(PadCentreDistance(*Pad, *List[I]));
            if (D < Best) Best = D, Found = I;
        }
        // Found still holds the list size when no pad lay closer than NoPadDistance; nothing is
        // removed then, and nil is returned although the list has pads.
        if (Found == List.size()) return nullptr;
    }
    TPad* Taken = List[Found];
    List.erase(List.begin() + static_cast<std::ptrdiff_t>(Found));
    return Taken;
}

namespace {

TPad* TakeFirst(std::vector<TPad*>& List) { return TakeNearestPad(List, nullptr); }

// The pad of Ends with the smallest nearest distance to Loads, the first on ties; its index.
std::size_t ClosestEnd(const std::vector<TPad*>& Ends, const std::vector<TPad*>& Loads) {
    // Ends must hold at least one pad, as the first is read unconditionally. With no loads left
    // every end scores NoPadDistance and index 0 is returned.
    std::size_t Best = 0;
    Integer BestDistance = NearestPadDistance(Loads, Ends[0]);
    for (std::size_t I = 1; I < Ends.size(); ++I) {
        const Integer D = NearestPadDistance(Loads, Ends[I]);
        if (D < BestDistance) BestDistance = D, Best = I;
    }
    return Best;
}

}  // namespace

void TTopologyMap::Build() {
    Pairs.clear();
    Message.clear();
    Sources.clear();
    Terminators.clear();
    Loads.clear();
    if (!Net) return;
    Net->ForEachChild([this](TPrimitive* C) {
        if (C->ObjectId != ePadObject) return;
        auto* Pad = static_cast<TPad*>(C);
        switch (Pad->DaisyChain) {
            case DaisyChainSource: Sources.push_back(Pad); break;
            case DaisyChainTerminator: Terminators.push_back(Pad); break;
            // Any role value other than source or terminator counts as a load.
            default: Loads.push_back(Pad); break;
        }
    });
    // A net without pads has nothing to chain and nothing to explain.
    if (Sources.empty() && Terminators.empty() && Loads.empty()) return;
    switch (Topology) {
        case TopologyDaisySimple: DaisySimple(); break;
        case TopologyDaisyMidDriven: DaisyMidDriven(); break;
        case TopologyDaisyBalanced: DaisyBalanced(); break;
        case TopologyStarburst: Starburst(); break;
        default: break;
    }
}

// Walks from Start to the nearest remaining pad, then on from that one, until List yields none.
// Returns the last pad reached, which is Start itself when List was empty; callers use it as the
// far end of the source chain.
TPad* TTopologyMap::Chain(std::vector<TPad*>& List, TPad* Start) {
    TPad* Current = Start;
    while (TPad* Next = TakeNearestPad(List, Current)) {
        AddPair(Current, Next);
        Current = Next;
    }
    return Current;
}

void TTopologyMap::DaisySimple() {
    TPad* Current = TakeFirst(Sources);
    if (!Current) Current = TakeFirst(Terminators);
    if (!Current) Current = TakeFirst(Loads);
    if (!Current) return;
    // Loads are tried only once the sources are used up, and terminators only after the loads, so
    // terminators end the chain. With a source at 0, loads at 30 and 10 and a terminator at 20 on
    // one line, the pairs are 0-10, 10-30 and 30-20.
    for (;;) {
        TPad* Next = TakeNearestPad(Sources, Current);
        if (!Next) Next = TakeNearestPad(Loads, Current);
        if (!Next) Next = TakeNearestPad(Terminators, Current);
        if (!Next) return;
        AddPair(Current, Next);
        Current = Next;
    }
}

void TTopologyMap::DaisyMidDriven() {
    if (Sources.empty()) {
        Message = "Error: No source specified. Simple daisy topology used instead.";
        DaisySimple();
        return;
    }
    if (Terminators.size() < 2) {
        Message = "Error: Not enough terminators. Simple daisy topology used instead.";
        DaisySimple();
        return;
    }
    if (Terminators.size() > 2) {
        Message = "Error: Too many terminators. Simple daisy topology used instead.";
        DaisySimple();
        return;
    }
    TPad* S1 = TakeFirst(Sources);
    TPad* S2 = Chain(Sources, S1);
    TPad* T1 = Terminators[0];
    TPad* T2 = Terminators[1];
    // Grows two arms inward from the terminators, one load each per round, so their load counts
    // differ by at most one. The swap lets the arm nearer to a load choose first, which also gives
    // it the last load of an odd count. Without loads the body runs once and adds nothing.
    do {
        if (NearestPadDistance(Loads, T2) < NearestPadDistance(Loads, T1)) std::swap(T1, T2);
        if (TPad* L = TakeNearestPad(Loads, T1)) {
            AddPair(T1, L);
            T1 = L;
        }
        if (TPad* L = TakeNearestPad(Loads, T2)) {
            AddPair(T2, L);
            T2 = L;
        }
    } while (!Loads.empty());
    const double A = PadCentreDistance(*T1, *S2) + PadCentreDistance(*T2, *S1);
    const double B = PadCentreDistance(*T1, *S1) + PadCentreDistance(*T2, *S2);
    // A and B are the total lengths of the two ways to join the arms to the ends of the source
    // chain; the shorter is used. With a single source S1 equals S2, the sums match and both arms
    // meet at that pad.
    if (A >= B) {
        AddPair(T2, S2);
        AddPair(T1, S1);
    } else {
        AddPair(T1, S2);
        AddPair(T2, S1);
    }
}

void TTopologyMap::DaisyBalanced() {
    if (Sources.empty() || Loads.empty() || Terminators.empty() || Loads.size() < Terminators.size()) {
        if (Sources.empty())
            Message = "Error: No source specified. Simple daisy topology used instead.";
        else if (Loads.empty())
            Message = "Error: No load specified. Simple daisy topology used instead.";
        else if (Terminators.empty())
            Message = "Error: No terminator specified. Simple daisy topology used instead.";
        DaisySimple();
        return;
    }
    if (Loads.size() % Terminators.size() != 0) {
        DaisySimple();
        Message = "Error: terminators do not match the number of loads. Simple daisy topology used instead.";
        return;
    }
    TPad* S1 = TakeFirst(Sources);
    TPad* S2 = Chain(Sources, S1);
    std::vector<TPad*> Ends = Terminators;
    std::vector<TPad*> NewEnds;
    // Each round extends every arm by one load, the arm closest to a load choosing first. Six
    // loads and two terminators take three rounds, leaving three loads on each arm.
    for (;;) {
        NewEnds.clear();
        while (!Ends.empty()) {
            const std::size_t Picked = ClosestEnd(Ends, Loads);
            if (TPad* L = TakeNearestPad(Loads, Ends[Picked])) {
                AddPair(Ends[Picked], L);
                NewEnds.push_back(L);
            }
            Ends.erase(Ends.begin() + static_cast<std::ptrdiff_t>(Picked));
        }
        // Leaving before Ends is refilled keeps the last round's loads in NewEnds, the inner arm
        // ends that are joined to the hub below. The NewEnds test stops the loop when a round
        // placed no load.
        if (Loads.empty() || NewEnds.empty()) break;
        Ends = NewEnds;
    }
    TPad* Hub = S1;
    if (S1 != S2) {
        std::int64_t Sum1 = 0, Sum2 = 0;
        for (const TPad* E : NewEnds) {
            Sum1 += RoundToInt(PadCentreDistance(*S1, *E));
            Sum2 += RoundToInt(PadCentreDistance(*S2, *E));
        }
        // The hub is the end of the source chain with the smaller summed distance to the arm ends;
        // a tie goes to S2.
        if (Sum1 >= Sum2) Hub = S2;
    }
    for (TPad* E : NewEnds) AddPair(E, Hub);
}

void TTopologyMap::Starburst() {
    TPad* Hub = nullptr;
    if (!Sources.empty()) {
        TPad* First = TakeFirst(Sources);
        // The last pad of the source chain becomes the hub, not the first.
        Hub = Chain(Sources, First);
    } else if (!Terminators.empty()) {
        Hub = TakeFirst(Terminators);
    } else {
        Hub = TakeFirst(Loads);
    }
    if (!Hub) return;
    // Each terminator takes its nearest load and hangs behind it, giving hub-load-terminator. Once
    // the loads run out, L falls back to the terminator, which is then joined straight to the hub.
    while (!Terminators.empty()) {
        const std::size_t Picked = ClosestEnd(Terminators, Loads);
        TPad* T = Terminators[Picked];
        TPad* L = TakeNearestPad(Loads, T);
        if (L)
            AddPair(T, L);
        else
            L = T;
        AddPair(Hub, L);
        Terminators.erase(Terminators.begin() + static_cast<std::ptrdiff_t>(Picked));
    }
    while (TPad* L = TakeNearestPad(Loads, Hub)) AddPair(Hub, L);
}

}  // namespace trazelle
