// Connection lines: the sub-graphs of an analysed net are joined by connection lines until one
// is left. Topology pairs are joined first (path mode); the rest go by shortest Manhattan
// distance, exhaustively for small nets and through a coarse 21 by 21 grid for large ones.
#include "geometry/plane/BaseGeometry.h"
#include "model/base/SpatialStorage.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Primitives.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/ScopeExit.h"
#include "tools/nets/GridJoin.h"
#include "tools/nets/NetAnalyzer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>
#include <typeinfo>

namespace trazelle {

namespace {

// ManhattanDistance of the two points, worked out in line: the joins measure millions of pairs.
inline Integer Manhattan(const TLayerPoint& A, const TLayerPoint& B) {
    const std::int64_t D = std::abs(std::int64_t{B.X} - A.X) + std::abs(std::int64_t{B.Y} - A.Y);
    return static_cast<Integer>(std::min<std::int64_t>(D, MaxRoundedInt));
}

// P's connection points, nil when it has none. One list serves every call (the analysis runs
// on the UI thread only): a new one would clear its 2.4 KB for the two points of each track.
const TCoordinates* ConnectionPointList(const TPrimitive& P) {
    static TCoordinates C;
    C.Count = 0;
    return P.GetConnectionPoints(C) ? &C : nullptr;
}

void ConnectionPointsOf(const TPrimitive& P, std::vector<TLayerPoint>& Points) {
    Points.clear();
    if (const TCoordinates* C = ConnectionPointList(P))
        for (Integer I = 0; I < C->Count; ++I) Points.push_back({C->X[I], C->Y[I], C->Layer[I]});
}

struct TPointPair {
    TLayerPoint A;
    TLayerPoint B;
    Integer Distance = NoConnectionDistance;
};

// The closest pair of two point lists, the first found on ties.
// The least distance and its places are kept in registers, the pair made once: a pair written
// back at each step held up the next compare. A distance past the clamp of Manhattan is never
// below the least, so it needs no clamp here.
TPointPair ClosestPair(const std::vector<TLayerPoint>& First, const std::vector<TLayerPoint>& Second) {
    std::int64_t Least = NoConnectionDistance;
    std::size_t BestA = 0, BestB = 0;
    const TLayerPoint* const S = Second.data();
    const std::size_t Count = Second.size();
    for (std::size_t I = 0; I < First.size(); ++I) {
        const std::int64_t AX = First[I].X, AY = First[I].Y;
        for (std::size_t J = 0; J < Count; ++J) {
            const std::int64_t D = std::abs(std::int64_t{S[J].X} - AX) + std::abs(std::int64_t{S[J].Y} - AY);
            if (D < Least) Least = D, BestA = I, BestB = J;
        }
    }
    TPointPair Best;
    if (Least < NoConnectionDistance) Best = {First[BestA], Second[BestB], static_cast<Integer>(Least)};
    return Best;
}

bool IsUsed(const TPrimitive* P) {
    const TConnectiveGraphNode* N = GraphNodeOf(P);
    return N && N->Used;
}

const ObjectSet GroupedKinds = PrimitiveKinds;

void ClearVisited(const TConnectiveSubGraph& S) {
    for (TPrimitive* M : S.Members)
        if (TConnectiveGraphNode* N = GraphNodeOf(M)) N->Visited = false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Joining two sub-graphs.

std::unique_ptr<TConnection> TNetAnalyzer::MakeConnection(Coord X1, Coord Y1, Coord X2, Coord Y2, TLayer Layer1,
                                                          TLayer Layer2) const {
    if (!Net || !Net->Board) return nullptr;
    auto C = std::make_unique<TConnection>();
    C->X1 = X1, C->Y1 = Y1, C->X2 = X2, C->Y2 = Y2;
    C->Layer1 = Layer1, C->Layer2 = Layer2;
    if (C->IsDegenerate()) return nullptr;
    C->Net = Net;
    C->SetInNet(false);
    return C;
}

TConnection* TNetAnalyzer::CreateConnection(Coord X1, Coord Y1, Coord X2, Coord Y2, TLayer Layer1, TLayer Layer2) {
    std::unique_ptr<TConnection> C = MakeConnection(X1, Y1, X2, Y2, Layer1, Layer2);
    if (!C) return nullptr;
    TConnection* Raw = C.release();
    // The board takes it and hands it to its net.
    Net->Board->AddPrimitive(Raw);
    return Raw;
}

void TNetAnalyzer::DropSubGraph(TConnectiveSubGraph* S) {
    const auto It = std::find(SubGraphs.begin(), SubGraphs.end(), S);
    if (It != SubGraphs.end()) SubGraphs.erase(It);
}

void TNetAnalyzer::CollectUnconnectedPoints(TConnectiveSubGraph& S, std::vector<TLayerPoint>& Points) {
    Points.clear();
    LayerSet Layers{eMultiLayer, eConnectLayer};
    for (Integer L = eTopLayer; L <= eBottomLayer; ++L) Layers.Include(L);
    std::vector<TLayerPoint> Own;
    for (TPrimitive* M : S.Members) {
        if (M->ObjectId == eFillObject) continue;
        ConnectionPointsOf(*M, Own);
        for (const TLayerPoint& P : Own) {
            Integer Hits = 0;
            TPrimitive* Only = nullptr;
            const auto It = TSpatialIterator::CreateWithFilter(Net->Board, P.X, P.Y, P.X, P.Y, Layers, AllObjects);
            for (TPrimitive* H = It->First(); H; H = It->Next()) {
                if (H == M) continue;
                const TConnectiveGraphNode* N = GraphNodeOf(H);
                if (!N || N->SubGraph != &S || !PointTouches(P.X, P.Y, *H)) continue;
                ++Hits;
                Only = H;
            }
            if (Hits == 0 || (Hits == 1 && Only->ObjectId == eViaObject)) Points.push_back(P);
        }
    }
    if (!Points.empty()) return;
    for (TPrimitive* M : S.Members)
        if (M->ObjectId == ePadObject) Points.push_back({M->GetX(), M->GetY(), M->Layer});
}

TConnection* TNetAnalyzer::JoinSubGraphs(TConnectiveSubGraph* Keep, TConnectiveSubGraph* Absorb, Coord AX, Coord AY,
                                         TLayer ALayer, Coord BX, Coord BY, TLayer BLayer) {
    if (!Keep || !Absorb || Keep == Absorb) return nullptr;
    TLayerPoint A{AX, AY, ALayer}, B{BX, BY, BLayer};
    if (PathMode) {
        // Path mode joins free ends, so that a route is not joined in its middle.
        std::vector<TLayerPoint> KeepPoints, AbsorbPoints;
        CollectUnconnectedPoints(*Keep, KeepPoints);
        CollectUnconnectedPoints(*Absorb, AbsorbPoints);
        if (KeepPoints.empty()) KeepPoints.push_back(A);
        if (AbsorbPoints.empty()) AbsorbPoints.push_back(B);
        const TPointPair Pair = ClosestPair(KeepPoints, AbsorbPoints);
        A = Pair.A;
        B = Pair.B;
    }
    TConnection* C = CreateConnection(A.X, A.Y, B.X, B.Y, A.Layer, B.Layer);
    // The absorbed list's memory goes too: a net whose pieces join one by one into ever new
    // sub-graphs would otherwise keep every earlier copy of the growing list.
    MoveMembers(*Absorb, *Keep);
    if (PathMode && C) {
        Keep->Members.push_back(C);
        TConnectiveGraphNode* CN = MakeNode(C, Keep);
        for (const TLayerPoint& End : {A, B}) {
            std::vector<TPrimitive*> Touching;
            VisitInArea(*Net->GetChildren(), End.X, End.Y, End.X, End.Y, [&](TContainedObject* O) {
                Touching.push_back(static_cast<TPrimitive*>(O));
                return false;
            });
            for (TPrimitive* P : Touching) {
                if (P->ObjectId == eConnectionObject || (P->Layer != eMultiLayer && P->Layer != End.Layer)) continue;
                if (!PointTouches(End.X, End.Y, *P)) continue;
                TConnectiveGraphNode* PN = MakeNode(P, Keep);
                PN->AddNeighbour(CN);
                CN->AddNeighbour(PN);
            }
        }
        PruneNeighbours(CN);
    }
    DropSubGraph(Absorb);
    return C;
}

// ---------------------------------------------------------------------------------------------
// Topology pairs.

namespace {

// Marks one route from From to To (From included, To not) by depth-first search.
void MarkRoute(TConnectiveGraphNode* From, TConnectiveGraphNode* To) {
    struct TFrame {
        TConnectiveGraphNode* Node;
        std::size_t Next;
    };
    std::vector<TFrame> Stack{{From, 0}};
    From->Visited = true;
    while (!Stack.empty()) {
        TFrame& F = Stack.back();
        if (F.Next >= F.Node->Neighbours.size()) {
            Stack.pop_back();
            continue;
        }
        TConnectiveGraphNode* X = F.Node->Neighbours[F.Next++];
        if (X == To) {
            for (const TFrame& On : Stack) On.Node->Used = true;
            return;
        }
        if (X->Visited) continue;
        X->Visited = true;
        Stack.push_back({X, 0});
    }
}

// The node and every node reachable from it without passing through a pad become used.
void MarkReachable(TConnectiveGraphNode* Start) {
    std::vector<TConnectiveGraphNode*> Work{Start};
    Start->Visited = true;
    while (!Work.empty()) {
        TConnectiveGraphNode* N = Work.back();
        Work.pop_back();
        N->Used = true;
        for (TConnectiveGraphNode* X : N->Neighbours) {
            if (X->Visited || X->Primitive->ObjectId == ePadObject) continue;
            X->Visited = true;
            Work.push_back(X);
        }
    }
}

}  // namespace

void TNetAnalyzer::MakeTopologyConnections() {
    if (SubGraphs.size() <= 1 || TopologyPairs.empty()) return;
    for (const TTopologyFromTo& Pair : TopologyPairs) {
        TConnectiveGraphNode* From = GraphNodeOf(Pair.FromPad);
        TConnectiveGraphNode* To = GraphNodeOf(Pair.ToPad);
        if (!From || !To || !From->SubGraph || !To->SubGraph) continue;
        if (From->SubGraph == To->SubGraph) {
            ClearVisited(*From->SubGraph);
            MarkRoute(From, To);
            continue;
        }
        TConnectiveSubGraph* Keep = From->SubGraph;
        TConnection* C = JoinSubGraphs(Keep, To->SubGraph, Pair.FromPad->X, Pair.FromPad->Y, Pair.FromPad->Layer,
                                       Pair.ToPad->X, Pair.ToPad->Y, Pair.ToPad->Layer);
        if (!C) continue;
        ClearVisited(*Keep);
        if (TConnectiveGraphNode* CN = GraphNodeOf(C)) MarkReachable(CN);
    }
}

// ---------------------------------------------------------------------------------------------
// The grid of large nets.

namespace {

constexpr Integer GridCells = TGridAxis::Cells;
constexpr std::size_t CellCount = GridCells * GridCells;

// The cells beside each cell (Cells[Column * GridCells + Row]), in the order the fronts look:
// the next row, the row before, the next column, the column before; -1 past the grid's edge.
const std::array<std::array<std::int16_t, 4>, CellCount>& CellsAround() {
    static const auto Around = [] {
        std::array<std::array<std::int16_t, 4>, CellCount> A{};
        const Integer Steps[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
        for (Integer C = 0; C < GridCells; ++C)
            for (Integer R = 0; R < GridCells; ++R)
                for (std::size_t D = 0; D < 4; ++D) {
                    const Integer NC = C + Steps[D][0], NR = R + Steps[D][1];
                    A[static_cast<std::size_t>(C * GridCells + R)][D] =
                        NC < 0 || NC >= GridCells || NR < 0 || NR >= GridCells
                            ? std::int16_t{-1}
                            : static_cast<std::int16_t>(NC * GridCells + NR);
                }
        return A;
    }();
    return Around;
}

// The grid join names the sub-graphs by their place in the list it was given (their number):
// its renaming, point groups and member lists are arrays of the numbers, not fields read
// through each sub-graph.
class TSpace {
public:
    static constexpr std::uint32_t NoOwner = std::numeric_limits<std::uint32_t>::max();
    struct TCell {
        // The cell's points in the order they were met, from First in the lists of all cells'
        // points and their sub-graphs (a list per cell grew by steps in each of the 441 cells of
        // every large net), and the box around them.
        std::uint32_t First = 0;
        std::uint32_t Count = 0;
        bool Occupied = false;
        bool Boxed = false;
        TLeastPairSearch::TBox Box;  // set once Boxed (by BoxOf)
    };

    TSpace(TNet& ANet, TNetAnalyzer& AAnalyzer)
        : Net(ANet), Analyzer(AAnalyzer), Deferred(!AAnalyzer.PathMode && !AAnalyzer.HasGraphNodes()) {
        Columns.Set(Net.X1, static_cast<Coord>((std::int64_t{Net.X2} - Net.X1) / 20));
        Rows.Set(Net.Y1, static_cast<Coord>((std::int64_t{Net.Y2} - Net.Y1) / 20));
    }

    // Room for the points of sub-graphs of Members members in all (a hint: most have two).
    void Reserve(std::size_t Members) {
        Met.reserve(2 * Members);
        MetCell.reserve(2 * Members);
    }

    // What a join left in the analyser's list goes, whatever stopped the join (a sub-graph whose
    // members have not moved yet stays); lines made and not added (a join stopped by an
    // exception) go too.
    ~TSpace() {
        DropJoined();
        for (TPrimitive* C : Lines) delete C;
    }
    TSpace(const TSpace&) = delete;
    TSpace& operator=(const TSpace&) = delete;

    // Numbers the sub-graphs in list order and meets their points. The arrays by number are
    // sized once for all of them (a large net of loose pieces brings hundreds of sub-graphs
    // of one member each).
    void AddSubGraphs(std::span<TConnectiveSubGraph* const> List) {
        const std::size_t Count = List.size();
        // Only the deferred moves take a lone piece's member as it is.
        if (!Deferred)
            for (TConnectiveSubGraph* S : List) S->TakeLone();
        SubGraphOf.assign(List.begin(), List.end());
        Parent.resize(Count);
        if (Deferred) {
            Head.resize(Count), Tail.resize(Count), NextPart.assign(Count, NoOwner);
            MemberCount.resize(Count);
        }
        for (std::size_t K = 0; K < Count; ++K) {
            // Sub-graphs of one member each: the member of the one a few places ahead is
            // fetched meanwhile.
            if (K + MembersAhead < Count) __builtin_prefetch(FirstMemberOf(*List[K + MembersAhead]));
            const auto Number = static_cast<std::uint32_t>(K);
            TConnectiveSubGraph* const S = List[K];
            S->GroupStamp = 0;
            Parent[K] = Number;
            const std::span<TPrimitive* const> Members = MembersOf(*S);
            if (Deferred) Head[K] = Tail[K] = Number, MemberCount[K] = Members.size();
            AddPointsOf(Number, Members);
        }
    }

    void Connect() {
        PlacePoints();
        Stamp.assign(SubGraphOf.size(), 0);
        GroupOf.resize(SubGraphOf.size());
        for (const TCell& C : Cells) JoinInside(C);
        if (Live() > 1) Spread();
        MoveJoinedMembers();
        DropJoined();
    }

private:
    static constexpr std::size_t MembersAhead = 8;
    // A sub-graph's members: its lone piece while its list is not made.
    static std::span<TPrimitive* const> MembersOf(const TConnectiveSubGraph& S) {
        return S.Lone ? std::span<TPrimitive* const>(&S.Lone, 1) : std::span<TPrimitive* const>(S.Members);
    }
    static const TPrimitive* FirstMemberOf(const TConnectiveSubGraph& S) {
        return S.Lone ? S.Lone : S.Members.empty() ? nullptr : S.Members.front();
    }
    // The connection points of the members of the sub-graph numbered Number.
    void AddPointsOf(std::uint32_t Number, std::span<TPrimitive* const> Members) {
        // The members lie all over memory: the one a few places ahead is fetched meanwhile.
        for (std::size_t K = 0, N = Members.size(); K < N; ++K) {
            if (K + MembersAhead < N) __builtin_prefetch(Members[K + MembersAhead]);
            const TPrimitive& M = *Members[K];
            // A track's connection points are its two ends on its layer (TTrack's
            // GetConnectionPoints), taken without the call: most members of a poured net are.
            // The ends of a level or upright track (a poured net's hatch) share their row or
            // column: its cell is found once.
            if (typeid(M) == typeid(TTrack)) {
                const auto& T = static_cast<const TTrack&>(M);
                const Integer C1 = Columns.Of(T.X1), R1 = Rows.Of(T.Y1);
                const Integer C2 = T.X2 == T.X1 ? C1 : Columns.Of(T.X2);
                const Integer R2 = T.Y2 == T.Y1 ? R1 : Rows.Of(T.Y2);
                AddPointIn(CellAt(C1, R1), Number, {T.X1, T.Y1, T.Layer});
                AddPointIn(CellAt(C2, R2), Number, {T.X2, T.Y2, T.Layer});
                continue;
            }
            const TCoordinates* List = ConnectionPointList(M);
            if (!List) continue;
            for (Integer I = 0, Count = List->Count; I < Count; ++I)
                AddPoint(Number, {List->X[I], List->Y[I], List->Layer[I]});
        }
    }
    // The point P of the sub-graph numbered Number, met in its cell.
    void AddPoint(std::uint32_t Number, const TLayerPoint& P) {
        AddPointIn(CellAt(Columns.Of(P.X), Rows.Of(P.Y)), Number, P);
    }
    static std::size_t CellAt(Integer Column, Integer Row) {
        return static_cast<std::size_t>(Column * GridCells + Row);
    }
    // The same, P's cell At known.
    void AddPointIn(std::size_t At, std::uint32_t Number, const TLayerPoint& P) {
        TCell& C = Cells[At];
        if (!C.Occupied) {
            C.Occupied = true;
            Source[At] = static_cast<std::uint16_t>(At);
            Reached[At] = true;
        }
        ++C.Count;
        Met.push_back({Number, P});
        MetCell.push_back(static_cast<std::uint16_t>(At));
        Owner[At] = Number;
    }

    // The fronts of the occupied cells grow a cell a round; where two fronts of different
    // sub-graphs meet, their source cells' closest points are joined. A cell's owner is set to
    // the sub-graph it stands for whenever that is looked up.
    void Spread() {
        const auto& Around = CellsAround();
        std::vector<std::uint16_t> Active, Next;
        for (std::size_t I = 0; I < CellCount; ++I)
            if (Cells[I].Occupied) Active.push_back(static_cast<std::uint16_t>(I));
        while (Live() > 1 && !Active.empty()) {
            Next.clear();
            for (const std::uint16_t From : Active) {
                // A meeting renames the other front's sub-graph to this one's: this one's stays.
                const std::uint32_t Own = Owner[From] = Find(Owner[From]);
                for (const std::int16_t To : Around[From]) {
                    if (To < 0) continue;
                    if (!Reached[To]) {
                        Reached[To] = true;
                        Owner[To] = Own;
                        Source[To] = Source[From];
                        Next.push_back(static_cast<std::uint16_t>(To));
                    } else if (Owner[To] != Own && (Owner[To] = Find(Owner[To])) != Own) {
                        Meet(From, static_cast<std::uint16_t>(To));
                    }
                }
            }
            Active.swap(Next);
        }
    }

    // The points met, cell by cell, each cell's in the order met.
    void PlacePoints() {
        std::array<std::uint32_t, CellCount> Next;
        std::uint32_t At = 0;
        for (std::size_t I = 0; I < CellCount; ++I) Cells[I].First = Next[I] = At, At += Cells[I].Count;
        PlacedPoints.resize(Met.size());
        PlacedSubGraphs.resize(Met.size());
        for (std::size_t I = 0; I < Met.size(); ++I) {
            const std::uint32_t To = Next[MetCell[I]]++;
            PlacedPoints[To] = Met[I].Point;
            PlacedSubGraphs[To] = Met[I].SubGraph;
        }
        std::vector<TMet>().swap(Met);
        for (TCell& C : Cells) C.Boxed = false;
    }
    // The box around the cell's points, made when a meeting first needs it.
    const TLeastPairSearch::TBox& BoxOf(TCell& C) {
        if (!C.Boxed) C.Box = TLeastPairSearch::BoxOf(PointsOf(C)), C.Boxed = true;
        return C.Box;
    }
    std::span<const TLayerPoint> PointsOf(const TCell& C) const {
        return std::span<const TLayerPoint>(PlacedPoints.data() + C.First, C.Count);
    }

    // The sub-graph a cell owner or a point's sub-graph stands for now: renaming a sub-graph
    // in every cell and point is one link, followed (and shortened) on reading.
    std::uint32_t Find(std::uint32_t S) {
        std::uint32_t Root = S;
        while (Parent[Root] != Root) Root = Parent[Root];
        while (S != Root) {
            const std::uint32_t Next = Parent[S];
            Parent[S] = Root;
            S = Next;
        }
        return Root;
    }
    void Rename(std::uint32_t From, std::uint32_t To) { Parent[From] = To; }

    // Joins the sub-graphs of the cell's points, closest points first (the first pair in point
    // order on ties), until one is left: the pairs joined are those of the least spanning tree
    // over the sub-graphs under the order of pairs by distance, then point order (unique: a join
    // only merges two sub-graphs), least first.
    void JoinInside(const TCell& C) {
        if (!C.Occupied) return;
        GroupPoints(C);
        if (GroupCount < 2) return;
        for (const TCellPair& P : CellTree.Grow(PointsOf(C), PointGroup, GroupCount))
            Join(C.First + P.I, C.First + P.J);
    }

    // The group of each of the cell's points: the sub-graph it stands for now, numbered in the
    // order first met.
    // A cell's points of one sub-graph mostly come one after another (each sub-graph's points
    // were met together), and nothing is renamed meanwhile: a point of the number before takes
    // its group again.
    void GroupPoints(const TCell& C) {
        ++CellStamp;
        GroupCount = 0;
        PointGroup.resize(C.Count);
        std::uint32_t Before = NoOwner, Its = 0;
        for (std::uint32_t I = 0; I < C.Count; ++I) {
            if (const std::uint32_t Number = PlacedSubGraphs[C.First + I]; Number != Before) {
                const std::uint32_t S = Find(Number);
                if (Stamp[S] != CellStamp) Stamp[S] = CellStamp, GroupOf[S] = GroupCount++;
                Before = Number, Its = GroupOf[S];
            }
            PointGroup[I] = Its;
        }
    }

    // The first point's sub-graph joins the second's, the line drawn from the second point.
    void Join(std::uint32_t First, std::uint32_t Second) {
        const std::uint32_t Absorbed = Find(PlacedSubGraphs[First]);
        const std::uint32_t Kept = Find(PlacedSubGraphs[Second]);
        const TLayerPoint A = PlacedPoints[Second], B = PlacedPoints[First];
        if (Absorbed != Kept) Rename(Absorbed, Kept);
        JoinInto(Kept, Absorbed, A, B);
    }

    // Out of line: in line, its search took the registers of the fronts' loop around it.
    [[gnu::noinline]] void Meet(std::uint16_t C, std::uint16_t N) {
        const std::uint32_t Kept = Find(Owner[C]);
        const std::uint32_t Absorbed = Find(Owner[N]);
        TCell& SC = Cells[Source[C]];
        TCell& SN = Cells[Source[N]];
        const std::span<const TLayerPoint> PC = PointsOf(SC), PN = PointsOf(SN);
        if (!PC.empty() && !PN.empty()) {
            // No pair nearer than the no-connection distance: a line between two nil points.
            const TLeastPair Pair = LeastPairs.Find(PC, BoxOf(SC), PN, BoxOf(SN));
            JoinInto(Kept, Absorbed, Pair.Found ? PC[Pair.I] : TLayerPoint{}, Pair.Found ? PN[Pair.J] : TLayerPoint{});
        }
        if (Absorbed != Kept) Rename(Absorbed, Kept);
    }

    // Absorbed joins Kept by a line from A to B. Outside path mode the joined sub-graph leaves
    // the analyser's list once, at the end: a search and shift of the list per join made a net
    // of n pieces cost n squared.
    void JoinInto(std::uint32_t KeptNumber, std::uint32_t AbsorbedNumber, const TLayerPoint& A, const TLayerPoint& B) {
        TConnectiveSubGraph* Kept = SubGraphOf[KeptNumber];
        TConnectiveSubGraph* Absorbed = SubGraphOf[AbsorbedNumber];
        if (Analyzer.PathMode || Kept == Absorbed) {
            Analyzer.JoinSubGraphs(Kept, Absorbed, A.X, A.Y, A.Layer, B.X, B.Y, B.Layer);
            return;
        }
        if (std::unique_ptr<TConnection> C = Analyzer.MakeConnection(A.X, A.Y, B.X, B.Y, A.Layer, B.Layer)) {
            Lines.reserve(Analyzer.SubGraphs.size());
            Lines.push_back(C.release());
        }
        ++Joined;
        if (Deferred) return JoinParts(KeptNumber, AbsorbedNumber);
        Analyzer.MoveMembers(*Absorbed, *Kept);
        // Marked by its stamp once its members have moved.
        Absorbed->GroupStamp = JoinedMark;
    }

    // The member lists as MoveMembers would leave them, kept as a chain of the joined
    // sub-graphs' lists until the end: MoveMembers keeps the longer list first where the
    // members' order does not matter, and appends the other.
    void JoinParts(std::uint32_t Kept, std::uint32_t Absorbed) {
        const bool AbsorbedFirst = !Analyzer.MemberOrderMatters && MemberCount[Absorbed] > MemberCount[Kept];
        const std::uint32_t Front = AbsorbedFirst ? Absorbed : Kept, Back = AbsorbedFirst ? Kept : Absorbed;
        NextPart[Tail[Front]] = Head[Back];
        Head[Kept] = Head[Front], Tail[Kept] = Tail[Back];
        MemberCount[Kept] += MemberCount[Absorbed];
    }

    // Each sub-graph that took others takes their members, in the chain's order, in one list.
    void MoveJoinedMembers() {
        if (!Deferred || Joined == 0) return;
        std::vector<TPrimitive*> Members;
        for (std::uint32_t S = 0; S < SubGraphOf.size(); ++S) {
            if (Parent[S] != S || Head[S] == Tail[S]) continue;
            Members.clear();
            Members.reserve(MemberCount[S]);
            for (std::uint32_t Part = Head[S]; Part != NoOwner; Part = NextPart[Part]) {
                TConnectiveSubGraph& P = *SubGraphOf[Part];
                if (P.Lone)
                    Members.push_back(P.Lone);
                else
                    Members.insert(Members.end(), P.Members.begin(), P.Members.end());
            }
            SubGraphOf[S]->Members.swap(Members);
            SubGraphOf[S]->Lone = nullptr;
            for (std::uint32_t Part = Head[S]; Part != NoOwner; Part = NextPart[Part])
                if (Part != S) {
                    TConnectiveSubGraph& P = *SubGraphOf[Part];
                    P.Lone = nullptr;
                    std::vector<TPrimitive*>().swap(P.Members);  // its memory too
                    P.GroupStamp = JoinedMark;
                }
            Head[S] = Tail[S] = S;
        }
    }
    std::size_t Live() const { return Analyzer.SubGraphs.size() - Joined; }

public:
    // The lines of the joins outside path mode join the board after the grid join, in the order
    // made, the robots told of them in one batch: nothing of the join reads them, and no
    // robot's handler of a connection line's add reads another's.
    void AddLines() {
        if (Lines.empty()) return;
        std::vector<TPrimitive*> Made;
        Made.swap(Lines);
        auto FreeLeft = platform::ScopeFailure([&Made] {
            for (TPrimitive* C : Made)
                if (!C->GetInBoard()) delete C;
        });
        Net.Board->AddPrimitives(Made);
    }

private:
    void DropJoined() {
        if (Joined == 0) return;
        std::erase_if(Analyzer.SubGraphs, [](const TConnectiveSubGraph* S) { return S->GroupStamp == JoinedMark; });
        Joined = 0;
    }

    TNet& Net;
    TNetAnalyzer& Analyzer;
    // Whether the joins' members move at the end (no graph nodes to follow them).
    const bool Deferred;
    // The connection lines made and not yet added to the board.
    std::vector<TPrimitive*> Lines;
    // The sub-graphs joined into others and still in the analyser's list; the stamp of those
    // whose members have moved.
    std::size_t Joined = 0;
    static constexpr std::uint32_t JoinedMark = std::numeric_limits<std::uint32_t>::max();
    // Not cleared as a whole: a cell's box, owner and source are set before they are read (a
    // net's grid is made for every large net).
    std::array<TCell, CellCount> Cells;
    // Each cell's front: reached, the sub-graph whose front holds it (set when reached), the
    // occupied cell it started from (the same).
    std::array<bool, CellCount> Reached{};
    std::array<std::uint32_t, CellCount> Owner;
    std::array<std::uint16_t, CellCount> Source;
    TGridAxis Columns, Rows;  // from the net's box's corner
    // By sub-graph number: the sub-graph, the number it was renamed to, the cell's stamp and
    // group, and (Deferred) its chain of member lists with their count.
    std::vector<TConnectiveSubGraph*> SubGraphOf;
    std::vector<std::uint32_t> Parent, Stamp, GroupOf;
    std::vector<std::uint32_t> Head, Tail, NextPart;
    std::vector<std::size_t> MemberCount;
    std::vector<std::uint32_t> PointGroup;  // the group of each point of the cell
    std::uint32_t GroupCount = 0;
    std::uint32_t CellStamp = 0;
    struct TMet {
        std::uint32_t SubGraph;
        TLayerPoint Point;
    };
    std::vector<TMet> Met;  // the points as met
    std::vector<std::uint16_t> MetCell;  // the cell of each point met
    std::vector<TLayerPoint> PlacedPoints;  // the points placed cell by cell
    std::vector<std::uint32_t> PlacedSubGraphs;  // and their sub-graphs' numbers
    TCellSpanningTree CellTree;
    TLeastPairSearch LeastPairs;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Joining every sub-graph.

void TNetAnalyzer::ConnectSubGraphs() {
    if (SubGraphs.size() <= 1) return;
    if (SubGraphs.size() >= 20 || Net->GetPrimitiveCount(GroupedKinds) >= 50) {
        // What the joins leave unjoined takes its list (an exception too).
        auto Made = platform::ScopeExit([this] { TakeLoneMembers(); });
        TSpace Space(*Net, *this);
        std::size_t Members = 0;
        for (const TConnectiveSubGraph* S : SubGraphs) Members += S->Lone ? 1 : S->Members.size();
        Space.Reserve(Members);
        Space.AddSubGraphs(SubGraphs);
        // The grid holds every point it needs; only path mode reads the members again.
        MemberOrderMatters = PathMode;
        auto Restore = platform::ScopeExit([this] { MemberOrderMatters = true; });
        Space.Connect();
        Space.AddLines();
        return;
    }
    TakeLoneMembers();
    std::vector<TLayerPoint> PA, PB;
    while (SubGraphs.size() > 1) {
        std::size_t BestI = 0, BestJ = 1;
        TPointPair Best;
        for (std::size_t I = 0; I < SubGraphs.size(); ++I)
            for (std::size_t J = I + 1; J < SubGraphs.size(); ++J) {
                TPointPair Pair;
                for (bool SkipUsed : {true, false}) {
                    for (TPrimitive* A : SubGraphs[I]->Members) {
                        if (SkipUsed && IsUsed(A)) continue;
                        ConnectionPointsOf(*A, PA);
                        for (TPrimitive* B : SubGraphs[J]->Members) {
                            if (SkipUsed && IsUsed(B)) continue;
                            ConnectionPointsOf(*B, PB);
                            const TPointPair P = ClosestPair(PA, PB);
                            if (P.Distance < Pair.Distance) Pair = P;
                        }
                    }
                    if (Pair.Distance < NoConnectionDistance) break;
                }
                if (Pair.Distance < Best.Distance) Best = Pair, BestI = I, BestJ = J;
            }
        JoinSubGraphs(SubGraphs[BestI], SubGraphs[BestJ], Best.A.X, Best.A.Y, Best.A.Layer, Best.B.X, Best.B.Y,
                      Best.B.Layer);
    }
}

// ---------------------------------------------------------------------------------------------
// Connection states.

void TNetAnalyzer::UpdateConnectionStates() {
    if (!Net) return;
    std::vector<TConnection*> Connections;
    // The children of ForEachChild, in its order; in an array its slots are read in place (what
    // its GetItem gives), the child some places ahead fetched meanwhile: most children are not
    // lines, and each is met only for its kind.
    constexpr Integer Ahead = 8;
    const auto [Slots, Held] = ArraySlotsOf(*Net->GetChildren());
    const Integer Count = Slots ? Held : Net->ChildCount();
    // Room for every child: a net joined by the grid join holds about as many lines as pieces.
    Connections.reserve(static_cast<std::size_t>(Count));
    for (Integer I = 0; I < Count; ++I) {
        if (I + Ahead < Held) __builtin_prefetch(Slots[I + Ahead]);
        auto* C = static_cast<TPrimitive*>(Slots ? static_cast<TContainedObject*>(Slots[I]) : Net->ChildAt(I));
        if (C && InObjectSet(GroupChildObjects, C->ObjectId) && C->ObjectId == eConnectionObject)
            Connections.push_back(static_cast<TConnection*>(C));
    }
    for (TConnection* C : Connections) {
        const TConnectiveGraphNode* N = GraphNodeOf(C);
        C->NodeHasNonPad = N && std::any_of(N->Neighbours.begin(), N->Neighbours.end(),
                                            [](const auto* X) { return X->Primitive->ObjectId != ePadObject; });
        C->ShowInViews();
    }
}

}  // namespace trazelle
