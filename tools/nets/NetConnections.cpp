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
#include "platform/core/ScopeExit.h"
#include "tools/nets/NetAnalyzer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>

namespace trazelle {

namespace {

// ManhattanDistance of the two points, worked out in line: the joins measure millions of pairs.
inline Integer Manhattan(const TLayerPoint& A, const TLayerPoint& B) {
    const std::int64_t D = std::abs(std::int64_t{B.X} - A.X) + std::abs(std::int64_t{B.Y} - A.Y);
    return static_cast<Integer>(std::min<std::int64_t>(D, MaxRoundedInt));
}

void ConnectionPointsOf(const TPrimitive& P, std::vector<TLayerPoint>& Points) {
    Points.clear();
    // One list serves every call (the analysis runs on the UI thread only): a new one would
    // clear its 2.4 KB for the two points of each track.
    static TCoordinates C;
    C.Count = 0;
    if (!P.GetConnectionPoints(C)) return;
    for (Integer I = 0; I < C.Count; ++I) Points.push_back({C.X[I], C.Y[I], C.Layer[I]});
}

struct TPointPair {
    TLayerPoint A;
    TLayerPoint B;
    Integer Distance = NoConnectionDistance;
};

// The closest pair of two point lists, the first found on ties.
// The least distance and its places are kept in registers, the pair made once: a grid join
// measures millions of pairs, and a pair written back at each step held up the next compare.
// A distance past the clamp of Manhattan is never below the least, so it needs no clamp here.
// With ByBox (for longer lists), a point of First whose distance to the box around Second is
// no less than the least distance so far has no pair below it and is passed over; the pairs
// measured keep their order, so the pair found is the same.
TPointPair ClosestPair(const std::vector<TLayerPoint>& First, const std::vector<TLayerPoint>& Second,
                       bool ByBox = false) {
    if (Second.empty()) return {};
    std::int64_t X1 = Second[0].X, Y1 = Second[0].Y, X2 = X1, Y2 = Y1;
    if (ByBox)
        for (const TLayerPoint& P : Second) {
            X1 = std::min<std::int64_t>(X1, P.X), X2 = std::max<std::int64_t>(X2, P.X);
            Y1 = std::min<std::int64_t>(Y1, P.Y), Y2 = std::max<std::int64_t>(Y2, P.Y);
        }
    std::int64_t Least = NoConnectionDistance;
    std::size_t BestA = 0, BestB = 0;
    const TLayerPoint* const S = Second.data();
    const std::size_t Count = Second.size();
    for (std::size_t I = 0; I < First.size(); ++I) {
        const std::int64_t AX = First[I].X, AY = First[I].Y;
        if (ByBox &&
            std::max<std::int64_t>({X1 - AX, AX - X2, 0}) + std::max<std::int64_t>({Y1 - AY, AY - Y2, 0}) >= Least)
            continue;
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

constexpr Integer GridCells = 21;

class TSpace {
public:
    struct THolder {
        TConnectiveSubGraph* SubGraph;
        TLayerPoint Point;
    };
    struct TCell {
        // The cell's points in the order they were met, in one list for all cells (a list per
        // cell grew by steps in each of the 441 cells of every large net).
        std::span<const THolder> Points;
        std::uint32_t Count = 0;  // points met, until they are placed
        bool Occupied = false;
        TConnectiveSubGraph* Owner = nullptr;
        Integer SourceColumn = 0;
        Integer SourceRow = 0;
        bool Reached = false;
        Integer Column = 0;
        Integer Row = 0;
    };

    TSpace(TNet& ANet, TNetAnalyzer& AAnalyzer) : Net(ANet), Analyzer(AAnalyzer) {
        for (Integer C = 0; C < GridCells; ++C)
            for (Integer R = 0; R < GridCells; ++R) Cell(C, R).Column = C, Cell(C, R).Row = R;
        StepX = static_cast<Coord>((std::int64_t{Net.X2} - Net.X1) / 20);
        StepY = static_cast<Coord>((std::int64_t{Net.Y2} - Net.Y1) / 20);
    }

    // What a join left in the analyser's list goes, whatever stopped the join; lines made and
    // not added (a join stopped by an exception) go too.
    ~TSpace() {
        DropJoined();
        for (TPrimitive* C : Lines) delete C;
    }
    TSpace(const TSpace&) = delete;
    TSpace& operator=(const TSpace&) = delete;

    void AddSubGraph(TConnectiveSubGraph* S) {
        S->JoinedInto = nullptr;
        S->GroupStamp = 0;
        for (TPrimitive* M : S->Members) {
            ConnectionPointsOf(*M, Points);
            for (const TLayerPoint& P : Points) {
                TCell& C = Cell(Index(P.X, Net.X1, StepX), Index(P.Y, Net.Y1, StepY));
                if (!C.Occupied) {
                    C.Occupied = true;
                    C.SourceColumn = C.Column;
                    C.SourceRow = C.Row;
                    C.Reached = true;
                }
                ++C.Count;
                Met.push_back({S, P});
                MetCell.push_back(static_cast<std::uint16_t>(&C - Cells.data()));
                C.Owner = S;
            }
        }
    }

    void Connect() {
        PlacePoints();
        for (Integer Col = 0; Col < GridCells; ++Col)
            for (Integer Row = 0; Row < GridCells; ++Row) JoinInside(Cell(Col, Row));
        if (Live() <= 1) return DropJoined();
        std::vector<TCell*> Active;
        for (TCell& C : Cells)
            if (C.Occupied) Active.push_back(&C);
        std::vector<TCell*> Next;
        while (Live() > 1 && !Active.empty()) {
            Next.clear();
            for (TCell* C : Active) {
                const Integer Around[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
                for (const auto& D : Around) {
                    const Integer NC = C->Column + D[0], NR = C->Row + D[1];
                    if (NC < 0 || NC >= GridCells || NR < 0 || NR >= GridCells) continue;
                    TCell& N = Cell(NC, NR);
                    if (!N.Reached) {
                        N.Reached = true;
                        N.Owner = Find(C->Owner);
                        N.SourceColumn = C->SourceColumn;
                        N.SourceRow = C->SourceRow;
                        Next.push_back(&N);
                    } else if (Find(N.Owner) != Find(C->Owner)) {
                        Meet(*C, N);
                    }
                }
            }
            Active.swap(Next);
        }
        DropJoined();
    }

private:
    TCell& Cell(Integer C, Integer R) { return Cells[static_cast<std::size_t>(C * GridCells + R)]; }

    // The points met, cell by cell, each cell's in the order met.
    void PlacePoints() {
        std::array<std::uint32_t, GridCells * GridCells> Next;
        std::uint32_t At = 0;
        for (std::size_t I = 0; I < Cells.size(); ++I) Next[I] = At, At += Cells[I].Count;
        Placed.resize(Met.size());
        for (std::size_t I = 0; I < Met.size(); ++I) Placed[Next[MetCell[I]]++] = Met[I];
        for (std::size_t I = 0, From = 0; I < Cells.size(); From += Cells[I].Count, ++I)
            Cells[I].Points = std::span<const THolder>(Placed.data() + From, Cells[I].Count);
    }

    static Integer Index(Coord V, Coord Origin, Coord Step) {
        if (Step <= 0) return 0;
        const Integer I = RoundToInt(static_cast<double>(V - static_cast<double>(Origin)) / Step);
        return std::clamp<Integer>(I, 0, GridCells - 1);
    }

    // The sub-graph a cell owner or a point's sub-graph stands for now: renaming a sub-graph
    // in every cell and point is one link on it, followed (and shortened) on reading.
    static TConnectiveSubGraph* Find(TConnectiveSubGraph* S) {
        if (!S) return nullptr;
        TConnectiveSubGraph* Root = S;
        while (Root->JoinedInto) Root = Root->JoinedInto;
        while (S != Root) {
            TConnectiveSubGraph* Next = S->JoinedInto;
            S->JoinedInto = Root;
            S = Next;
        }
        return Root;
    }
    static void Rename(TConnectiveSubGraph* From, TConnectiveSubGraph* To) {
        if (From != To) From->JoinedInto = To;
    }

    // Joins the sub-graphs of the cell's points, closest points first (the first pair in point
    // order on ties), until one is left. Pairs are ordered by distance, then point order, so no
    // two are equal; a join only merges two sub-graphs, so the pairs joined are those of the
    // least spanning tree over the sub-graphs (unique under that order), least first. The tree
    // is grown from the largest sub-graph, each point outside it keeping its least pair into
    // it, and its pairs are then joined in order: a cell costs its points times those outside
    // the largest sub-graph, and no list of pairs.
    void JoinInside(TCell& C) {
        if (!C.Occupied) return;
        GroupPoints(C);
        if (GroupCount < 2) return;
        std::size_t Largest = 0;
        for (std::size_t G = 1; G < GroupCount; ++G)
            if (Groups[G].size() > Groups[Largest].size()) Largest = G;
        // Each point outside carries its place, group and coordinates: the scans below read
        // the list from start to end and nothing else per point.
        Outside.clear();
        for (std::size_t I = 0; I < C.Points.size(); ++I)
            if (PointGroup[I] != Largest)
                Outside.push_back({static_cast<std::uint32_t>(I),
                                   static_cast<std::uint32_t>(PointGroup[I]),
                                   C.Points[I].Point.X,
                                   C.Points[I].Point.Y,
                                   {NoPairDistance, 0, 0}});
        Tree.clear();
        for (std::size_t Added = Largest; !Outside.empty();) {
            // Each point outside takes its pairs into the group just added; the least of all
            // names the next group. The group's points are read from a list of their own
            // coordinates, in point order.
            std::size_t Kept = 0, Next = 0;
            const std::vector<std::size_t>& Joined = Groups[Added];
            JoinedX.resize(Joined.size());
            JoinedY.resize(Joined.size());
            for (std::size_t T = 0; T < Joined.size(); ++T) {
                const TLayerPoint& B = C.Points[Joined[T]].Point;
                JoinedX[T] = B.X, JoinedY[T] = B.Y;
            }
            const std::int64_t* const BX = JoinedX.data();
            const std::int64_t* const BY = JoinedY.data();
            const std::size_t Count = Joined.size();
            const auto AddedGroup = static_cast<std::uint32_t>(Added);
            TOutsidePoint* const Out = Outside.data();
            TCellPair NextNearest{NoPairDistance, 0, 0};
            for (std::size_t O = 0, End = Outside.size(); O < End; ++O) {
                if (Out[O].Group == AddedGroup) continue;
                TOutsidePoint& K = Out[Kept] = Out[O];
                // The group's points come in rising point order, so of the pairs of one
                // distance the first met is the least (it names the lower point first or the
                // same point with the lower second): the least distance and its first place
                // are all the scan keeps, and one compare sets it against the pair kept.
                const std::int64_t AX = K.X, AY = K.Y;
                std::int64_t Least = std::numeric_limits<std::int64_t>::max();
                std::size_t At = 0;
                for (std::size_t T = 0; T < Count; ++T) {
                    const std::int64_t D =
                        std::min<std::int64_t>(std::abs(BX[T] - AX) + std::abs(BY[T] - AY), MaxRoundedInt);
                    if (D < Least) Least = D, At = T;
                }
                if (Count != 0 && Least <= K.Nearest.Distance) {
                    const auto J = static_cast<std::uint32_t>(Joined[At]);
                    const TCellPair P{static_cast<Integer>(Least), std::min(K.Index, J), std::max(K.Index, J)};
                    if (Less(P, K.Nearest)) K.Nearest = P;
                }
                // The first of equal pairs stays, as the scan in point order found it.
                if (Kept == 0 || Less(K.Nearest, NextNearest)) Next = Kept, NextNearest = K.Nearest;
                ++Kept;
            }
            Outside.resize(Kept);
            if (Outside.empty()) break;
            Tree.push_back(Outside[Next].Nearest);
            Added = Outside[Next].Group;
        }
        std::sort(Tree.begin(), Tree.end(), Less);
        for (const TCellPair& P : Tree) Join(C.Points[P.I], C.Points[P.J]);
    }

    // The cell's points by the sub-graph they stand for now (the first GroupCount lists of
    // Groups; the lists beyond stay allocated for the next cell).
    void GroupPoints(const TCell& C) {
        ++Stamp;
        GroupCount = 0;
        PointGroup.resize(C.Points.size());
        for (std::size_t I = 0; I < C.Points.size(); ++I) {
            TConnectiveSubGraph* S = Find(C.Points[I].SubGraph);
            if (S->GroupStamp != Stamp) {
                S->GroupStamp = Stamp;
                S->GroupIndex = GroupCount++;
                if (Groups.size() < GroupCount) Groups.emplace_back();
                Groups[S->GroupIndex].clear();
            }
            Groups[S->GroupIndex].push_back(I);
            PointGroup[I] = S->GroupIndex;
        }
    }

    // The first point's sub-graph joins the second's, the line drawn from the second point.
    void Join(const THolder& First, const THolder& Second) {
        TConnectiveSubGraph* Absorbed = Find(First.SubGraph);
        TConnectiveSubGraph* Kept = Find(Second.SubGraph);
        const TLayerPoint A = Second.Point, B = First.Point;
        Rename(Absorbed, Kept);
        JoinInto(Kept, Absorbed, A, B);
    }

    void Meet(TCell& C, TCell& N) {
        TConnectiveSubGraph* Kept = Find(C.Owner);
        TConnectiveSubGraph* Absorbed = Find(N.Owner);
        const TCell& SC = Cell(C.SourceColumn, C.SourceRow);
        const TCell& SN = Cell(N.SourceColumn, N.SourceRow);
        PC.clear(), PN.clear();
        for (const THolder& H : SC.Points) PC.push_back(H.Point);
        for (const THolder& H : SN.Points) PN.push_back(H.Point);
        const TPointPair Pair = ClosestPair(PC, PN, true);
        if (!PC.empty() && !PN.empty()) JoinInto(Kept, Absorbed, Pair.A, Pair.B);
        Rename(Absorbed, Kept);
    }

    // Absorbed joins Kept by a line from A to B. Outside path mode the joined sub-graph leaves
    // the analyser's list once, at the end: a search and shift of the list per join made a net
    // of n pieces cost n squared.
    void JoinInto(TConnectiveSubGraph* Kept, TConnectiveSubGraph* Absorbed, const TLayerPoint& A,
                  const TLayerPoint& B) {
        if (Analyzer.PathMode || !Kept || !Absorbed || Kept == Absorbed) {
            Analyzer.JoinSubGraphs(Kept, Absorbed, A.X, A.Y, A.Layer, B.X, B.Y, B.Layer);
            return;
        }
        if (std::unique_ptr<TConnection> C = Analyzer.MakeConnection(A.X, A.Y, B.X, B.Y, A.Layer, B.Layer)) {
            Lines.reserve(Analyzer.SubGraphs.size());
            Lines.push_back(C.release());
        }
        Analyzer.MoveMembers(*Absorbed, *Kept);
        // Marked by its stamp, which only a sub-graph that still stands for itself takes again.
        Absorbed->GroupStamp = JoinedMark;
        ++Joined;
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
    // The connection lines made and not yet added to the board.
    std::vector<TPrimitive*> Lines;
    // The sub-graphs joined into others and still in the analyser's list; their stamp.
    std::size_t Joined = 0;
    static constexpr std::uint32_t JoinedMark = std::numeric_limits<std::uint32_t>::max();
    std::array<TCell, GridCells * GridCells> Cells{};
    Coord StepX = 0;
    Coord StepY = 0;
    std::vector<std::vector<std::size_t>> Groups;  // JoinInside's points by sub-graph
    std::vector<std::size_t> PointGroup;  // the group of each point of the cell
    std::size_t GroupCount = 0;
    std::uint32_t Stamp = 0;
    std::vector<TLayerPoint> Points, PC, PN;  // scratch lists
    std::vector<THolder> Met, Placed;  // the points as met, and placed cell by cell
    std::vector<std::uint16_t> MetCell;  // the cell of each point met
    struct TCellPair {
        Integer Distance;
        std::uint32_t I, J;
    };
    static constexpr Integer NoPairDistance = std::numeric_limits<Integer>::max();
    static bool Less(const TCellPair& X, const TCellPair& Y) {
        return X.Distance != Y.Distance ? X.Distance < Y.Distance : X.I != Y.I ? X.I < Y.I : X.J < Y.J;
    }
    struct TOutsidePoint {
        std::uint32_t Index;  // in the cell's points
        std::uint32_t Group;
        Coord X, Y;
        TCellPair Nearest;  // its least pair into the tree grown so far
    };
    std::vector<TOutsidePoint> Outside;
    std::vector<TCellPair> Tree;
    std::vector<std::int64_t> JoinedX, JoinedY;  // the coordinates of the group just added to the tree
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Joining every sub-graph.

void TNetAnalyzer::ConnectSubGraphs() {
    if (SubGraphs.size() <= 1) return;
    if (SubGraphs.size() >= 20 || Net->GetPrimitiveCount(GroupedKinds) >= 50) {
        TSpace Space(*Net, *this);
        for (TConnectiveSubGraph* S : std::vector<TConnectiveSubGraph*>(SubGraphs)) Space.AddSubGraph(S);
        // The grid holds every point it needs; only path mode reads the members again.
        MemberOrderMatters = PathMode;
        auto Restore = platform::ScopeExit([this] { MemberOrderMatters = true; });
        Space.Connect();
        Space.AddLines();
        return;
    }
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
    Net->ForEachChild([&](TPrimitive* C) {
        if (C->ObjectId == eConnectionObject) Connections.push_back(static_cast<TConnection*>(C));
    });
    for (TConnection* C : Connections) {
        const TConnectiveGraphNode* N = GraphNodeOf(C);
        C->NodeHasNonPad = N && std::any_of(N->Neighbours.begin(), N->Neighbours.end(),
                                            [](const auto* X) { return X->Primitive->ObjectId != ePadObject; });
        C->ShowInViews();
    }
}

}  // namespace trazelle
