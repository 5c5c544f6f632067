/*
 * Finds the copper that a new route has made redundant and takes it off the board. Analyze gathers
 * the net's copper, the route and two probe pads standing for the route's ends, links what touches
 * into a graph and cuts that down to the region around the ends. A candidate is an object that
 * reaches both ends without passing through the route, and it goes only if the rest still hangs
 * together without it. The searches share Nodes and name objects by index, so the order is fixed:
 * build, isolate, renumber, mark, remove.
 */
#include "MANROUTE/LoopRemoval.h"

#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "services/server/ViewManagerServices.h"
#include "setup/preferences/SystemOptions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <unordered_map>

namespace trazelle {

namespace {

// The probe pads take the route's width at its ends; 10 mil where it ends in an arc or a via.
constexpr Coord DefaultProbeSize = 100000;
// The cells of the grid the touching graph is built through.
constexpr Coord GridCell = 2000000;

bool IsCopperMember(const TPrimitive& P) {
    switch (P.ObjectId) {
        case eArcObject:
        case ePadObject:
        case eViaObject:
        case eTrackObject:
        case eFillObject: return true;
        default: return false;
    }
}

// The cell's Y goes in as unsigned, so a negative one fills only the low 32 bits. Sign-extended, a
// Y of -1 would flip every bit of the X half as well.
std::int64_t CellKey(Coord CX, Coord CY) { return (std::int64_t(CX) << 32) ^ std::uint32_t(CY); }

// Each box is low X, low Y, high X, high Y. Edges that just meet count as meeting, so the exact
// touch test still gets to see such pairs.
bool BoxesMeet(const Coord (&A)[4], const Coord (&B)[4]) {
    return A[0] <= B[2] && B[0] <= A[2] && A[1] <= B[3] && B[1] <= A[3];
}

}  // namespace

TLoopRemover::TLoopRemover(Coord StartX, Coord StartY, Coord EndX, Coord EndY, TNet* ANet, TBoard* ABoard,
                           const std::vector<TPrimitive*>& Primitives)
    : TNetAnalyzer(ANet), Board(ABoard), Route(Primitives) {
    CreateProbePads(StartX, StartY, EndX, EndY);
}

// Defined here, where TPad is a complete type; the header only declares it, and the unique_ptr
// members need the full type to delete their pads.
TLoopRemover::~TLoopRemover() = default;

// The pad serves only as a node of the graph and is not put on the board. At a track it lies on
// that track's layer, so copper on other layers does not count as being at the end; otherwise it
// is multi-layer.
std::unique_ptr<TPad> TLoopRemover::MakeProbePad(Coord X, Coord Y, const TPrimitive* From) const {
    auto Pad = std::make_unique<TPad>();
    Pad->SetDefaults();
    Pad->X = X, Pad->Y = Y;
    Pad->HoleSize = 0;
    Coord Size = DefaultProbeSize;
    Pad->Layer = eMultiLayer;
    if (From && From->ObjectId == eTrackObject) {
        Pad->Layer = From->Layer;
        Size = static_cast<const TTrack*>(From)->Width;
    }
    Pad->SetTopXSize(Size), Pad->SetTopYSize(Size);
    Pad->SetMidXSize(Size), Pad->SetMidYSize(Size);
    Pad->SetBotXSize(Size), Pad->SetBotYSize(Size);
    Pad->Net = Net;
    Pad->SetBoard(Board);
    return Pad;
}

void TLoopRemover::CreateProbePads(Coord StartX, Coord StartY, Coord EndX, Coord EndY) {
    // The first primitive of the route must be the one at its start and the last the one at its
    // end, since they give the probes their layer and size.
    StartProbe = MakeProbePad(StartX, StartY, Route.empty() ? nullptr : Route.front());
    EndProbe = MakeProbePad(EndX, EndY, Route.empty() ? nullptr : Route.back());
}

void TLoopRemover::BuildGraph(const std::vector<TPrimitive*>& Objects) {
    Nodes.clear();
    Nodes.reserve(Objects.size());
    // Node indices equal the positions in Objects; Analyze relies on this when it flags the route.
    // The probes are pads too, so they carry the Pad flag.
    for (TPrimitive* P : Objects) Nodes.push_back({P, {}, false, false, false, P->ObjectId == ePadObject});
    std::vector<std::array<Coord, 4>> Boxes(Nodes.size());
    std::unordered_map<std::int64_t, std::vector<Integer>> Cells;
    std::vector<Integer> Seen(Nodes.size(), -1);
    for (Integer I = 0; I < Integer(Nodes.size()); ++I) {
        Coord B[4];
        Nodes[I].Object->GetBoundingRect(B[0], B[1], B[2], B[3]);
        std::copy(B, B + 4, Boxes[I].begin());
        // The division truncates towards zero, so cell 0 covers both sides of the origin. The
        // mapping still never decreases, so two boxes that overlap share at least one cell.
        const Coord CX1 = B[0] / GridCell, CY1 = B[1] / GridCell, CX2 = B[2] / GridCell, CY2 = B[3] / GridCell;
        for (Coord CX = CX1; CX <= CX2; ++CX)
            for (Coord CY = CY1; CY <= CY2; ++CY) {
                std::vector<Integer>& Cell = Cells[CellKey(CX, CY)];
                for (Integer J : Cell) {
                    if (Seen[J] == I) continue;
                    Seen[J] = I;
                    Coord O[4];
                    std::copy(Boxes[J].begin(), Boxes[J].end(), O);
                    if (!BoxesMeet(B, O)) continue;
                    if (!PrimitivesTouchCapped(*Nodes[I].Object, *Nodes[J].Object)) continue;
                    Nodes[I].Touching.push_back(J);
                    Nodes[J].Touching.push_back(I);
                }
                // Entered after the scan, so an object meets only earlier ones in the cell and is
                // never linked to itself.
                Cell.push_back(I);
            }
    }
}

// Walks outwards from one seed. Pads are kept but not walked through, so copper beyond another pad
// stays out of the region. Kept and Expanded add up over several floods, while Visited belongs to
// this one.
void TLoopRemover::FloodKeep(Integer Seed, std::vector<bool>& Kept, std::vector<bool>& Expanded) const {
    std::vector<bool> Visited(Nodes.size(), false);
    std::deque<Integer> Work{Seed};
    Visited[Seed] = true;
    std::vector<Integer> Pads, Tracks;
    while (!Work.empty()) {
        const Integer O = Work.front();
        Work.pop_front();
        Expanded[O] = true;
        Pads.clear(), Tracks.clear();
        for (Integer N : Nodes[O].Touching) {
            if (N == StartNode || N == EndNode || Visited[N]) continue;
            Visited[N] = true;
            (Nodes[N].Pad ? Pads : Tracks).push_back(N);
        }
        for (Integer T : Tracks) {
            const auto& Near = Nodes[T].Touching;
            const bool AtPad = std::any_of(Pads.begin(), Pads.end(), [&Near](Integer P) {
                return std::find(Near.begin(), Near.end(), P) != Near.end();
            });
            // An object that also touches a pad found in this same step is kept but not followed.
            // If the current object touches pad P and track T, and T touches P as well, T is taken
            // to lead away from the pad.
            if (!AtPad) Work.push_back(T);
        }
    }
    for (std::size_t I = 0; I < Nodes.size(); ++I)
        if (Visited[I]) Kept[I] = true;
}

std::vector<bool> TLoopRemover::IsolateRegion() const {
    std::vector<bool> Kept(Nodes.size(), false), Expanded(Nodes.size(), false);
    // Every object at a route end starts a flood of its own unless a flood already went on
    // from it: one flood may reach another seed at a pad, where it stops, and the region must
    // not depend on which of them comes first.
    for (Integer Probe : {StartNode, EndNode})
        for (Integer N : Nodes[Probe].Touching)
            if (!Nodes[N].Pad && !Expanded[N] && N != StartNode && N != EndNode) FloodKeep(N, Kept, Expanded);
    return Kept;
}

// Searches from one object for a way to both probes. The start object itself is expanded even when
// it lies at an end or belongs to the route; the barriers apply to the objects met later.
bool TLoopRemover::ConnectsBothEnds(Integer Node) const {
    auto TouchesProbe = [this](Integer N, Integer Probe) {
        const auto& T = Nodes[N].Touching;
        return std::find(T.begin(), T.end(), Probe) != T.end();
    };
    std::vector<bool> Visited(Nodes.size(), false);
    std::deque<Integer> Work{Node};
    Visited[Node] = true;
    bool Start = false, End = false;
    while (!Work.empty()) {
        const Integer Q = Work.front();
        Work.pop_front();
        for (Integer N : Nodes[Q].Touching) {
            if (N == StartNode) Start = true;
            if (N == EndNode) End = true;
        }
        if (Start && End) return true;
        for (Integer N : Nodes[Q].Touching) {
            if (N == StartNode || N == EndNode || Visited[N]) continue;
            // Neither the new route nor the objects at the route's ends are passed: a search
            // through them would find the route itself. An object at an end reaches that end.
            const bool AtStart = TouchesProbe(N, StartNode), AtEnd = TouchesProbe(N, EndNode);
            if (AtStart || AtEnd || Nodes[N].Route) {
                if (!Nodes[N].Route) Start = Start || AtStart, End = End || AtEnd;
                continue;
            }
            Visited[N] = true;
            Work.push_back(N);
        }
        if (Start && End) return true;
    }
    return false;
}

// Tries the graph without this object: floods from the probes and the route through everything
// still kept, then looks for something left behind. If a branch to another pad hangs on this track
// alone, that branch is not reached and the track is needed. Anything cut off for another reason
// also answers true, which errs towards keeping copper.
bool TLoopRemover::IsNeeded(Integer Node) const {
    if (Nodes[Node].Route) return true;
    std::vector<bool> Reached(Nodes.size(), false);
    std::deque<Integer> Work;
    // Marked as reached without being queued, so the flood cannot pass through it and the final
    // check does not count it as lost.
    Reached[Node] = true;
    for (Integer I = 0; I < Integer(Nodes.size()); ++I)
        if (I == StartNode || I == EndNode || (Nodes[I].Route && !Nodes[I].Object->IsDegenerate())) {
            Reached[I] = true;
            Work.push_back(I);
        }
    while (!Work.empty()) {
        const Integer Q = Work.front();
        Work.pop_front();
        for (Integer N : Nodes[Q].Touching)
            if (!Reached[N] && Nodes[N].Keep) {
                Reached[N] = true;
                Work.push_back(N);
            }
    }
    // Candidates that are cut off do not count, as they are pieces of a loop themselves. Pads
    // always count.
    for (Integer I = 0; I < Integer(Nodes.size()); ++I)
        if (!Reached[I] && !(Nodes[I].Candidate && !Nodes[I].Pad)) return true;
    return false;
}

void TLoopRemover::MarkLoopCandidates() {
    std::vector<Integer> Candidates;
    // IsNeeded walks only kept nodes, so all must start as kept. Every candidate is found before
    // the first is dropped.
    for (TNode& N : Nodes) N.Keep = true;
    for (Integer I = 0; I < Integer(Nodes.size()); ++I) {
        const TPrimitive& P = *Nodes[I].Object;
        if (I == StartNode || I == EndNode || Nodes[I].Pad || P.GetInComponent() || P.GetInPolygon()) continue;
        // Objects of the route can become candidates as well; IsNeeded answers true for them, so
        // they are never dropped.
        if (ConnectsBothEnds(I)) {
            Nodes[I].Candidate = true;
            Candidates.push_back(I);
        }
    }
    // The end with more objects of its own (not candidates) is pruned first; a tie starts at
    // the route's end.
    auto Others = [this](Integer Probe) {
        Integer Count = 0;
        for (Integer N : Nodes[Probe].Touching)
            if (!Nodes[N].Candidate) ++Count;
        return Count;
    };
    // The order matters, since each dropped object changes what IsNeeded finds for the next. With
    // 3 other objects at the start and 2 at the end, the candidates at the start are tried first.
    const Integer First = Others(StartNode) > Others(EndNode) ? StartNode : EndNode;
    for (Integer N : Nodes[First].Touching)
        if (Nodes[N].Candidate && Nodes[N].Keep && !IsNeeded(N)) Nodes[N].Keep = false;
    for (Integer N : Candidates)
        if (Nodes[N].Keep && !IsNeeded(N)) Nodes[N].Keep = false;
}

void TLoopRemover::RemoveUnkept() {
    for (Integer I = 0; I < Integer(Nodes.size()); ++I) {
        // The probes belong to this object and not to the board.
        if (I == StartNode || I == EndNode) continue;
        TPrimitive* P = Nodes[I].Object;
        if (Nodes[I].Keep) {
            P->ShowInViews();
            continue;
        }
        if (!P->GetInBoard() || !Board) continue;
        // Repainting is asked for while the object is still on the board. The board then takes
        // ownership, and Removed keeps plain pointers only.
        ViewManagerServices().RepaintPrimitive(*Board, *P);
        Board->RemovePrimitive(P);
        Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
        Removed.push_back(P);
    }
}

void TLoopRemover::Analyze() {
    // Cleared before the early return, so GetRemoved never shows the result of an earlier run.
    Removed.clear();
    if (!Net || !Board || Route.empty()) return;
    // The net's copper and the route; connection lines, texts and the like never carry current.
    std::vector<TPrimitive*> Objects;
    Net->ForEachChild([&Objects](TPrimitive* P) {
        if (IsCopperMember(*P) && P->GetInBoard()) Objects.push_back(P);
    });
    for (TPrimitive* P : Route)
        if (std::find(Objects.begin(), Objects.end(), P) == Objects.end()) Objects.push_back(P);
    // The probes go in last, start before end, so their indices follow from the size alone. The
    // renumbering below keeps that order, and the same two lines find them again.
    Objects.push_back(StartProbe.get());
    Objects.push_back(EndProbe.get());
    BuildGraph(Objects);
    EndNode = Integer(Nodes.size()) - 1;
    StartNode = EndNode - 1;
    for (TPrimitive* P : Route) {
        auto I = std::find(Objects.begin(), Objects.end(), P);
        Nodes[I - Objects.begin()].Route = true;
    }

    // Only the region around the route's ends takes part; teardrops never do.
    const std::vector<bool> Region = IsolateRegion();
    // Maps old indices to new ones, -1 for a dropped node. If node 1 of five is dropped, 0, 2, 3
    // and 4 become 0, 1, 2 and 3.
    std::vector<Integer> NewIndex(Nodes.size(), -1);
    std::vector<TNode> Part;
    for (Integer I = 0; I < Integer(Nodes.size()); ++I) {
        const bool Probe = I == StartNode || I == EndNode;
        if (!Probe && (!(Region[I] || Nodes[I].Route) || Nodes[I].Object->GetTearDrop())) continue;
        NewIndex[I] = Integer(Part.size());
        Part.push_back(std::move(Nodes[I]));
    }
    // A second pass is needed because a neighbour may come later in the list and have no new index
    // until the first pass is over.
    for (TNode& N : Part) {
        std::vector<Integer> Touching;
        for (Integer J : N.Touching)
            if (NewIndex[J] >= 0) Touching.push_back(NewIndex[J]);
        N.Touching = std::move(Touching);
    }
    Nodes = std::move(Part);
    EndNode = Integer(Nodes.size()) - 1;
    StartNode = EndNode - 1;
    MarkLoopCandidates();
    RemoveUnkept();
}

std::vector<TPrimitive*> RemoveLoop(Coord StartX, Coord StartY, Coord EndX, Coord EndY, TNet* Net, TBoard* Board,
                                    const std::vector<TPrimitive*>& Primitives) {
    if (!Board || !Net || Primitives.empty() || !GlobalSystemOptions || !GlobalSystemOptions->LoopRemoval) return {};
    TLoopRemover Remover(StartX, StartY, EndX, EndY, Net, Board, Primitives);
    Remover.Analyze();
    // Returned as a copy, since the remover and its list end with this function.
    return Remover.GetRemoved();
}

}  // namespace trazelle
