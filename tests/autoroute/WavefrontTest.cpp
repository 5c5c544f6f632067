// The wavefront's queue on a small hand-made map, and whole searches over the maps the module
// builds for small boards in a Guide run.
#include "autoroute/Wavefront.h"

#include "GuideRunBoard.h"
#include "OutsideEdge.h"
#include "autoroute/CostTable.h"
#include "autoroute/MapTraces.h"
#include "autoroute/PathNodes.h"
#include "autoroute/RouterControl.h"
#include "autoroute/Traces.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"

#include <deque>
#include <gtest/gtest.h>
#include <random>
#include <tuple>
#include <vector>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

// ---- the queue -----------------------------------------------------------------------------------

class WavefrontQueueTest : public ::testing::Test {
protected:
    WavefrontQueueTest() {
        Map.MinX = Map.MinY = 0;
        Map.MaxX = Map.MaxY = 20000000;
        Map.RoutingPitch = 200000;
        Map.Layers = {1};
        Map.LayerCount = 1;
        Map.BuildCells();
        Context.Map = &Map;
        Context.LayerStack = {1};
        Context.LayerFlags[1] = lfRouting | lfMapped;
        for (Integer I = 0; I < 8; ++I) {
            TZeltaMapVertex* A = Map.AddVertex(I * 1000000, 0, 1);
            TZeltaMapVertex* B = Map.AddVertex(I * 1000000, 1000000, 1);
            Edges.push_back(Map.AddFreeEdge(A, B, AngleOfVector(0, 1)));
        }
    }
    TRoutingMap Map;
    TSearchContext Context;
    std::vector<TZeltaMapEdge*> Edges;
};

TEST_F(WavefrontQueueTest, CostsAboveTheReachAndBlockedEdgesAreDroppedAndEqualCostsLeaveInPushOrder) {
    TRoutingWavefront W(Context);
    W.Reset();
    struct Case {
        Integer Cost;
        bool Queued;
    };
    for (const Case& C : {Case{8190, true}, Case{8191, false}, Case{-1, false}, Case{0, true}}) {
        const Integer Before = W.Queued();
        W.Push(Edges[0], ssFromEnd0, 0, C.Cost);
        EXPECT_EQ(W.Queued() - Before, C.Queued ? 1 : 0) << C.Cost;
    }
    Edges[1]->Flags |= efBlocked;
    W.Push(Edges[1], ssFromEnd0, 0, 5);
    EXPECT_EQ(W.Queued(), 2);
    Edges[1]->Flags &= ~efBlocked;

    // bucket 0 first, then bucket 7 in push order, then the node a sweep ahead
    for (Integer I : {2, 3, 4}) W.Push(Edges[std::size_t(I)], ssFromEnd0, 0, 7);
    std::vector<TZeltaMapEdge*> Order;
    while (TWavefrontNode* N = W.PopNode(false)) Order.push_back(N->Edge);
    EXPECT_EQ(Order, (std::vector<TZeltaMapEdge*>{Edges[0], Edges[2], Edges[3], Edges[4], Edges[0]}));
    EXPECT_EQ(W.CurrentBucket(), 8190);
    // offsets count from the bucket in hand and wrap round
    W.Push(Edges[5], ssFromEnd0, 0, 2);
    ASSERT_NE(W.PopNode(false), nullptr);
    EXPECT_EQ(W.CurrentBucket(), 0);
}

TEST_F(WavefrontQueueTest, AFanOutSearchDropsEdgesWhollyOutsideItsWindow) {
    Context.WindowMinX = 1500000, Context.WindowMaxX = 4000000;
    Context.WindowMinY = -100, Context.WindowMaxY = 2000000;
    TDispersionWavefront W(Context);
    W.Reset();
    // the edges stand at x = 0, 1, ... 7 million, from y = 0 to 1 million
    for (TZeltaMapEdge* E : Edges) W.Push(E, ssFromEnd0, 0, 1);
    std::vector<TZeltaMapEdge*> Kept;
    while (TWavefrontNode* N = W.PopNode(false)) Kept.push_back(N->Edge);
    EXPECT_EQ(Kept, (std::vector<TZeltaMapEdge*>{Edges[2], Edges[3], Edges[4]}));
    // an edge reaching into the window from outside is kept
    Context.WindowMinY = 500000;
    TDispersionWavefront Low(Context);
    Low.Reset();
    Low.Push(Edges[2], ssFromEnd0, 0, 1);
    EXPECT_EQ(Low.Queued(), 1);
    Context.WindowMinY = 1000001;
    TDispersionWavefront Above(Context);
    Above.Reset();
    Above.Push(Edges[2], ssFromEnd0, 0, 1);
    EXPECT_EQ(Above.Queued(), 0);
}

TEST_F(WavefrontQueueTest, BeyondTheNodeLimitAPushStealsFromBucketZeroOrIsDropped) {
    TRoutingWavefront W(Context);
    W.Reset();
    for (Integer I = 0; I < TAbstractWavefront::DefaultNodeLimit; ++I) W.Push(Edges[0], ssFromEnd0, 0, 5);
    EXPECT_EQ(W.NodeCount(), 5000u);
    // bucket 0 is empty: nothing to take
    W.Push(Edges[1], ssFromEnd0, 0, 1);
    EXPECT_EQ(W.Queued(), 5000);
    EXPECT_EQ(W.NodeCount(), 5000u);

    // with nodes in bucket 0 the one whose edge is already stamped goes first
    TRoutingWavefront S(Context);
    S.Reset();
    S.NodeLimit = 3;
    S.Push(Edges[2], ssFromEnd0, 0, 0);
    S.Push(Edges[3], ssFromEnd0, 0, 0);
    S.Push(Edges[4], ssFromEnd0, 0, 0);
    Edges[3]->SearchStamp = ssFromEnd1;
    S.Push(Edges[5], ssFromEnd0, 0, 9);
    EXPECT_EQ(S.Queued(), 3);
    std::vector<TZeltaMapEdge*> Order;
    while (TWavefrontNode* N = S.PopNode(false)) Order.push_back(N->Edge);
    EXPECT_EQ(Order, (std::vector<TZeltaMapEdge*>{Edges[2], Edges[4], Edges[5]}));
    Edges[3]->SearchStamp = 0;
}

TEST_F(WavefrontQueueTest, ABucketEmptiedAndFilledAgainKeepsPushOrder) {
    // the tails are read only while their bucket has a head: a bucket emptied by pops or by a
    // steal of its last node starts a new chain
    TRoutingWavefront W(Context);
    W.Reset();
    W.Push(Edges[0], ssFromEnd0, 0, 4);
    W.Push(Edges[1], ssFromEnd0, 0, 4);
    ASSERT_NE(W.PopNode(false), nullptr);
    ASSERT_NE(W.PopNode(false), nullptr);
    for (Integer I : {2, 3, 4}) W.Push(Edges[std::size_t(I)], ssFromEnd0, 0, 0);
    std::vector<TZeltaMapEdge*> Order;
    while (TWavefrontNode* N = W.PopNode(false)) Order.push_back(N->Edge);
    EXPECT_EQ(Order, (std::vector<TZeltaMapEdge*>{Edges[2], Edges[3], Edges[4]}));

    TRoutingWavefront S(Context);
    S.Reset();
    S.NodeLimit = 1;
    S.Push(Edges[0], ssFromEnd0, 0, 0);
    S.Push(Edges[1], ssFromEnd0, 0, 0);  // takes the one node from bucket 0
    S.Push(Edges[2], ssFromEnd0, 0, 0);  // and again
    ASSERT_EQ(S.Queued(), 1);
    TWavefrontNode* N = S.PopNode(false);
    ASSERT_NE(N, nullptr);
    EXPECT_EQ(N->Edge, Edges[2]);
    EXPECT_EQ(S.PopNode(false), nullptr);
}

TEST_F(WavefrontQueueTest, ANodeLimitRaisedPastThePoolKeepsEveryQueuedStateInOrder) {
    // a seeded run of pushes and pops against a plain model of the buckets, far past the pool
    // the search takes first: the nodes moved into a larger pool keep their order, edge, kind,
    // pivot and via side, and the freed nodes are taken again
    TRoutingWavefront W(Context);
    W.Reset();
    W.NodeLimit = 200000;
    struct State {
        TZeltaMapEdge* Edge;
        Byte Kind;
        Integer Pivot, Side;
    };
    std::vector<std::deque<State>> Model(std::size_t(TAbstractWavefront::BucketCount));
    Integer Current = 0, Queued = 0;
    std::mt19937 Random(81);
    const auto Pop = [&] {
        ASSERT_GT(Queued, 0);
        while (Model[std::size_t(Current)].empty()) Current = (Current + 1) % TAbstractWavefront::BucketCount;
        const State Want = Model[std::size_t(Current)].front();
        Model[std::size_t(Current)].pop_front();
        --Queued;
        TWavefrontNode* N = W.PopNode(false);
        ASSERT_NE(N, nullptr);
        EXPECT_EQ(N->Edge, Want.Edge);
        EXPECT_EQ(N->Kind, Want.Kind);
        EXPECT_EQ(N->PivotEnd, Want.Pivot);
        EXPECT_EQ(N->ViaSide, Want.Side);
        EXPECT_EQ(N->EdgeNumber, Want.Edge->Number);
        EXPECT_EQ(W.CurrentBucket(), Current);
    };
    for (Integer Round = 0; Round < 3; ++Round) {
        for (Integer I = 0; I < 50000; ++I) {
            const State S{Edges[Random() % Edges.size()], Byte(1 + Random() % 8), Integer(Random() % 2),
                          Integer(Random() % 2)};
            const Integer Cost = Integer(Random() % 40);
            W.ViaSide = S.Side;
            W.Push(S.Edge, S.Kind, S.Pivot, Cost);
            Model[std::size_t((Cost + Current) % TAbstractWavefront::BucketCount)].push_back(S);
            ++Queued;
        }
        for (Integer I = 0; I < 20000; ++I) Pop();
        ASSERT_EQ(W.Queued(), Queued);
    }
    // 150,000 pushes, never more than 110,000 queued: the freed nodes went first
    EXPECT_EQ(W.NodeCount(), 110000u);
    while (Queued > 0) Pop();
    EXPECT_EQ(W.PopNode(false), nullptr);
}

TEST_F(WavefrontQueueTest, AStoppedRunEndsTheSearchWithoutAResult) {
    Cardinal Flags = 0;
    Context.AbortFlags = &Flags;
    TRoutingWavefront W(Context);
    W.Reset();
    W.Push(Edges[0], ssFromEnd0, 0, 3000);
    Flags = afStopRequested;
    EXPECT_EQ(W.Expand(), nullptr);
    // at once: the node is still queued, and a polling pop stops at the empty buckets before it
    EXPECT_EQ(W.Queued(), 1);
    EXPECT_EQ(W.PopNode(true), nullptr);
    EXPECT_TRUE(W.Stopped);
    Flags = 0;
    EXPECT_NE(W.PopNode(true), nullptr);
}

TEST_F(WavefrontQueueTest, TurningStepsPassOwnCopperAndOtherNetsTracesButNeverOtherObstacles) {
    // two edges round the vertex at the origin: the current one along x, the next one along y
    TZeltaMapVertex* P = Map.AddVertex(10000000, 10000000, 1);
    TZeltaMapVertex* A = Map.AddVertex(11000000, 10000000, 1);
    TZeltaMapVertex* B = Map.AddVertex(10000000, 11000000, 1);
    TZeltaMapEdge* E = Map.AddFreeEdge(P, A, AngleOfVector(1, 0));
    TZeltaMapEdge* N = Map.AddFreeEdge(P, B, AngleOfVector(0, 1));
    ASSERT_EQ(E->Next[0], N);
    Map.AllocConnectionMapRecords(2);
    Map.ConnectionRecords[2]->Cost = 300;
    TTrace Own, Other;
    Own.ConnectionIndex = 1;
    Other.ConnectionIndex = 2;
    auto* Net = reinterpret_cast<TNet*>(&Map);
    Own.Net = Net;
    TZeltaObstacle Keepout;
    TCostTable Costs;
    Costs.Costs[3][0] = 77;
    Context.Costs = &Costs;
    Context.Net = Net;
    Context.Committed = &Own;
    Context.RequiredWidth = 1;
    E->FreeWidth[0] = 5;
    struct Case {
        const char* Name;
        TZeltaPrimitive* Primitive;  // nil: a free edge
        Word Flags;  // of the current edge
        Integer FreeWidth;
        Integer Cost;  // -1: nothing pushed
    };
    const Case Cases[] = {
        {"a free edge", nullptr, 0, 5, 0},
        {"the connection's own trace", &Own, 0, 5, 0},
        {"a trace of another net at its rip-up cost and the extra cost", &Other, 0, 5, 320},
        {"an obstacle of another net", &Keepout, 0, 5, -1},
        {"a narrow wedge without its side mark", nullptr, 0, 0, -1},
        {"a narrow wedge with its side mark", nullptr, efSqueeze0, 0, 77},
        {"a narrow wedge with its end mark too", nullptr, efSqueeze0 | efEscape0, 0, -1},
        {"own copper is entered whatever the wedge", &Own, 0, 0, 0},
    };
    for (const Case& C : Cases) {
        TRoutingWavefront W(Context);
        W.Reset();
        N->SearchStamp = 0;
        N->Cold().Primitive = C.Primitive;
        N->Cold().ExtraCost = 20;
        N->Flags = C.Primitive ? Word(N->Flags | efObstacle) : Word(N->Flags & ~efObstacle);
        E->Flags = Word((E->Flags & ~(efSqueeze0 | efEscape0)) | C.Flags);
        E->FreeWidth[0] = C.FreeWidth;
        W.Edge = E;
        W.PivotEnd = 0;
        W.PushRingNext();
        ASSERT_EQ(W.Queued(), C.Cost < 0 ? 0 : 1) << C.Name;
        if (C.Cost < 0) continue;
        TWavefrontNode* Node = W.PopNode(false);
        EXPECT_EQ(Node->Edge, N) << C.Name;
        EXPECT_EQ(Node->Kind, ssNextAtEnd0) << C.Name;
        EXPECT_EQ(W.CurrentBucket(), C.Cost) << C.Name;
    }
}

TEST_F(WavefrontQueueTest, AReachKeepsAsBackEdgeTheNeighbourItsArrivingEdgeTurnedFromWhereItMeetsTheVertex) {
    // three edges round P (to A, B and D), each stamp kind on each arriving edge at each of the
    // four vertices, and a turning stamp whose link is nil: the back edge against the plain rule
    TZeltaMapVertex* P = Map.AddVertex(10000000, 10000000, 1);
    TZeltaMapVertex* A = Map.AddVertex(11000000, 10000000, 1);
    TZeltaMapVertex* B = Map.AddVertex(10000000, 11000000, 1);
    TZeltaMapVertex* D = Map.AddVertex(9000000, 9000000, 1);
    TZeltaMapEdge* E = Map.AddFreeEdge(P, A, AngleOfVector(1, 0));
    TZeltaMapEdge* N = Map.AddFreeEdge(P, B, AngleOfVector(0, 1));
    TZeltaMapEdge* Q = Map.AddFreeEdge(D, P, AngleOfVector(1, 1));
    const auto Plain = [](const TZeltaMapVertex* V, TZeltaMapEdge* Arriving) {
        TZeltaMapEdge* Back = nullptr;
        switch (Arriving->SearchStamp) {
            case ssPrevAtEnd0: Back = Arriving->Next[0]; break;
            case ssPrevAtEnd1: Back = Arriving->Next[1]; break;
            case ssNextAtEnd0: Back = Arriving->Prev[0]; break;
            case ssNextAtEnd1: Back = Arriving->Prev[1]; break;
            default: break;
        }
        return Back && (Back->Vertices[0] == V || Back->Vertices[1] == V) ? Back : Arriving;
    };
    Integer Neighbours = 0;
    const auto Check = [&](TZeltaMapVertex* V, TZeltaMapEdge* Arriving, Byte Kind) {
        TRoutingWavefront W(Context);
        W.Reset();
        Arriving->SearchStamp = Kind;
        const TZeltaMapEdge* Expected = Plain(V, Arriving);
        if (Expected != Arriving) ++Neighbours;
        W.Reach(V, Arriving);
        EXPECT_EQ(V->BackEdge, Expected) << "kind " << int(Kind) << " at (" << V->X << ", " << V->Y << ")";
        Arriving->SearchStamp = ssNone;
        V->BackEdge = nullptr;
    };
    for (TZeltaMapVertex* V : {P, A, B, D})
        for (TZeltaMapEdge* Arriving : {E, N, Q})
            for (Byte Kind = ssNone; Kind <= ssThroughVia; ++Kind) Check(V, Arriving, Kind);
    EXPECT_GT(Neighbours, 0);
    TZeltaMapEdge* Linked = E->Prev[0];
    E->Prev[0] = nullptr;
    Check(P, E, ssNextAtEnd0);
    E->Prev[0] = Linked;
}

// ---- searches over the module's maps -------------------------------------------------------------

class WavefrontRunTest : public GuideRunBoard {
protected:
    // Runs the checks on the triangulated map of a Guide run.
    void GuideFull(const std::function<void(TAutorouter&)>& Check) {
        bool Full = false;
        Guide([&](TAutorouter& R) {
            if (!R.Map || !R.Map->Triangulated) return;
            Full = true;
            Check(R);
        });
        EXPECT_TRUE(Full);
    }
    TNet* SurfaceNet(const std::string& Name, Coord X1, Coord Y1, Coord X2, Coord Y2) {
        auto* N = new TNet;
        N->SetName(Name);
        Board->AddPrimitive(N);
        for (const auto& [X, Y] : {std::pair{X1, Y1}, std::pair{X2, Y2}}) {
            auto* P = new TPad;
            P->SetName("1");
            P->X = X, P->Y = Y, P->Layer = eTopLayer, P->HoleSize = 0;
            P->SetTopShape(PadShape::Rectangular), P->SetTopXSize(40 * Mil), P->SetTopYSize(40 * Mil);
            Board->AddPrimitive(P);
            N->AddPrimitive(P);
        }
        return N;
    }
    // No vertex of a mapped layer keeps a search mark, no edge a stamp, no via a state.
    static Integer MarksLeft(const TRoutingMap& Map) {
        Integer Left = 0;
        for (const TZeltaMapObject* O = Map.VertexList(); O; O = O->NextInList) {
            const auto* V = static_cast<const TZeltaMapVertex*>(O);
            if (V->Flags & (vfChanged | vfVisited | vfSearchMark) || V->BackEdge) ++Left;
        }
        for (const TZeltaMapObject* O = Map.EdgeList(); O; O = O->NextInList) {
            const auto* E = TZeltaMapEdge::OfListObject(O);
            if (Map.StampOf(*E) || (E->IsObstacle() && (E->KindBits & kbGoal))) ++Left;
        }
        for (const TZeltaMapObject* O = Map.PotentialViaList(); O; O = O->NextInList)
            if (Map.ViaStateOf(*static_cast<const TZeltaMapPotentialVia*>(O))) ++Left;
        return Left;
    }
    static const TZeltaStaticPrimitive& Pin(const TZeltaPrimitive* P) {
        return *dynamic_cast<const TZeltaStaticPrimitive*>(P);
    }
};

TEST_F(WavefrontRunTest, AStraightTwoPinNetIsFoundOnItsLayerAndReadBackIntoATrace) {
    gen::AddTwoPinNets(*Board, 1);
    GuideFull([&](TAutorouter& R) {
        // a via of any class costs more than the way round on the top layer
        TCostTable Costs;
        TCostTable::Assign(R.Parameters.CurrentCosts, Costs);
        for (Integer Row = 4; Row < 8; ++Row) Costs.Costs[Row][0] = 4000;
        TSearchContext C = R.SearchContextFor(1);
        C.Costs = &Costs;
        ASSERT_TRUE(R.SearchConnection(C));
        TTrace* Committed = GetConnection(1);
        // the path runs back from the goal (the end pin) to the start pin, all on the top layer
        ASSERT_GE(R.Path.Count, 3);
        EXPECT_EQ(R.Path.StartObject, Committed->EndPin);
        EXPECT_EQ(R.Path.EndObject, Committed->StartPin);
        const TPathNode* Last = R.Path.LastNode();
        EXPECT_EQ(R.Path.Head->X, Pin(Committed->EndPin).GetX());
        EXPECT_EQ(Last->X, Pin(Committed->StartPin).GetX());
        Integer MaxDeviation = 0;
        for (const TPathNode* N = R.Path.Head; N; N = N->Next) {
            EXPECT_EQ(N->Layer, eTopLayer);
            MaxDeviation = std::max(MaxDeviation, std::abs(N->Y - R.Path.Head->Y));
        }
        // the cheapest way stays near the straight line between the pins
        EXPECT_LE(MaxDeviation, 500 * Mil);

        R.Path.CompactPath(nullptr);
        TTrace Trace;
        ASSERT_TRUE(R.Path.PathToTrace(Trace));
        EXPECT_EQ(Trace.GetCornerCount(), R.Path.Count);
        EXPECT_EQ(Trace.Net, Committed->Net);

        // the clearing of the next search leaves the map sound and without marks
        EXPECT_GT(MarksLeft(*R.Map), 0);
        TRoutingWavefront Next(C);
        Next.Reset();
        EXPECT_EQ(MarksLeft(*R.Map), 0);
        EXPECT_TRUE(CheckRoutingMap(*R.Map).empty());

        // marks set after a clearing are found by the next one: a search's again, and a map
        // change's at a vertex the search left unmarked
        ASSERT_TRUE(R.SearchConnection(C));
        for (const TZeltaMapObject* O = R.Map->VertexList(); O; O = O->NextInList) {
            auto* V = const_cast<TZeltaMapVertex*>(static_cast<const TZeltaMapVertex*>(O));
            if (!(V->Flags & (vfChanged | vfVisited))) {
                R.Map->TouchVertex(V);
                break;
            }
        }
        Next.Reset();
        EXPECT_EQ(MarksLeft(*R.Map), 0);

        // an edge marked changed at a vertex only the search marked is refreshed by the clearing
        ASSERT_TRUE(R.SearchConnection(C));
        TZeltaMapEdge* Changed = nullptr;
        for (const TZeltaMapObject* O = R.Map->EdgeList(); O && !Changed; O = O->NextInList) {
            auto* E = const_cast<TZeltaMapEdge*>(TZeltaMapEdge::OfListObject(O));
            if (!E->IsObstacle() && E->Next[0] && (E->Vertices[0]->Flags & vfVisited)) Changed = E;
        }
        ASSERT_NE(Changed, nullptr);
        const SmallInt Width = Changed->FreeWidth[0];
        Changed->FreeWidth[0] = SmallInt(Width + 7);
        MarkEdgeChanged(*Changed);
        Next.Reset();
        EXPECT_FALSE(Changed->Flags & efChanged);
        EXPECT_EQ(Changed->FreeWidth[0], Width);
        EXPECT_EQ(MarksLeft(*R.Map), 0);
    });
}

TEST_F(WavefrontRunTest, ACrossingOfSurfaceNetsGoesThroughPotentialVias) {
    const Coord S = 1000 * Mil;
    SurfaceNet("RISE", 0, 0, S, S);
    SurfaceNet("FALL", 0, S, S, 0);
    GuideFull([&](TAutorouter& R) {
        // the rising connection is routed straight on the top layer and too dear to rip
        const SmallInt RiseIndex = GetConnection(1)->Net->GetName() == "RISE" ? 1 : 2;
        const SmallInt FallIndex = SmallInt(3 - RiseIndex);
        TTrace* Rise = GetConnection(RiseIndex);
        TTrace* Fall = GetConnection(FallIndex);
        ASSERT_EQ(Rise->Net->GetName(), "RISE");
        for (Integer K = 0; K + 1 < Rise->GetCornerCount(); ++K) {
            Rise->GetCorner(K)->SetLayer(eTopLayer);
            Rise->GetCorner(K)->SetWidth(10 * Mil);
        }
        MapTraceRange(*R.Map, RiseIndex, *Rise, 0, MapAdd, Rise->GetCornerCount() - 1);
        R.Map->ProcessFlipQueues();
        ASSERT_FALSE(R.Map->Failed());
        R.Map->ConnectionRecords[std::size_t(RiseIndex)]->Cost = 9000;
        R.PotentialVias->UpdateAllPotentialVias();

        TSearchContext C = R.SearchContextFor(FallIndex);
        ASSERT_TRUE(R.SearchConnection(C));
        Integer ViaNodes = 0;
        bool OnBottom = false;
        for (const TPathNode* N = R.Path.Head; N; N = N->Next) {
            if (N->PotentialVia) ++ViaNodes;
            OnBottom = OnBottom || N->Layer == eBottomLayer;
        }
        // the way round a pin and the way down and up again cost about the same: a way through
        // potential vias goes down and up again, each via giving two nodes, one on either layer
        EXPECT_EQ(ViaNodes % 2, 0);
        EXPECT_EQ(OnBottom, ViaNodes >= 4);
        EXPECT_EQ(R.Path.Head->Layer, eTopLayer);
        EXPECT_EQ(R.Path.LastNode()->Layer, eTopLayer);
        EXPECT_EQ(R.Path.EndObject, Fall->StartPin);

        TRoutingWavefront Next(C);
        Next.Reset();
        EXPECT_EQ(MarksLeft(*R.Map), 0);
        EXPECT_TRUE(CheckRoutingMap(*R.Map).empty());

        // the walks that start at the map's heads by edge number find the path the walks of the
        // lists alone find (a via to an edge outside the map drops the heads; the walk passes
        // that via by, its other edge being detached)
        const auto PathOf = [&] {
            std::vector<std::tuple<Integer, Integer, Byte, const void*>> P;
            for (const TPathNode* N = R.Path.Head; N; N = N->Next)
                P.emplace_back(N->X, N->Y, N->Layer, N->PotentialVia);
            return P;
        };
        const auto WithHeads = PathOf();
        test::TOutsideEdge Detached;
        // (on a free edge: a board obstacle's edge with vias is entered otherwise)
        TZeltaMapEdge* Free = nullptr;
        for (TZeltaMapObject* O = R.Map->EdgeList(); O && !Free; O = O->NextInList)
            if (!TZeltaMapEdge::OfListObject(O)->IsObstacle()) Free = TZeltaMapEdge::OfListObject(O);
        ASSERT_NE(Free, nullptr);
        TZeltaMapPotentialVia* Dropper = R.Map->AddPotentialVia(Free, &Detached.Edge());
        ASSERT_FALSE(R.Map->PotentialViaHeadsKept());
        ASSERT_TRUE(R.SearchConnection(C));
        EXPECT_EQ(PathOf(), WithHeads);
        R.Map->DeletePotentialVia(Dropper);

        // with the bottom layer closed the rising trace is too dear to pass: the way goes round
        // one of its pins, outside the square
        C.LayerFlags[eBottomLayer] |= lfClosed;
        ASSERT_TRUE(R.SearchConnection(C));
        bool Outside = false;
        for (const TPathNode* N = R.Path.Head; N; N = N->Next) {
            EXPECT_EQ(N->Layer, eTopLayer);
            Outside = Outside || N->X < 0 || N->Y < 0 || N->X > S || N->Y > S;
        }
        EXPECT_TRUE(Outside);
        MapTraceRange(*R.Map, RiseIndex, *Rise, 0, MapRemove, Rise->GetCornerCount() - 1);
    });
}

TEST_F(WavefrontRunTest, AGoalGrowsByThePinsThatRoutedTracesOfItsNetJoinToIt) {
    // one net of three pins in a row: two connections
    auto* N = new TNet;
    N->SetName("ROW");
    Board->AddPrimitive(N);
    for (const Coord X : {Coord{0}, 1000 * Mil, 2000 * Mil}) {
        auto* P = new TPad;
        P->SetName("1");
        P->X = X, P->Y = 0, P->Layer = eTopLayer, P->HoleSize = 0;
        P->SetTopShape(PadShape::Rectangular), P->SetTopXSize(40 * Mil), P->SetTopYSize(40 * Mil);
        Board->AddPrimitive(P);
        N->AddPrimitive(P);
    }
    GuideFull([&](TAutorouter& R) {
        ASSERT_EQ(R.RouterRun.ConnectionCount, 2);
        TTrace* First = GetConnection(1);
        TTrace* Second = GetConnection(2);
        // the pin the two connections share, and the far end of the second one
        TZeltaPrimitive* Shared =
            First->EndPin == Second->StartPin || First->EndPin == Second->EndPin ? First->EndPin : First->StartPin;
        TZeltaPrimitive* Beyond = Second->StartPin == Shared ? Second->EndPin : Second->StartPin;
        ASSERT_TRUE(Shared == Second->StartPin || Shared == Second->EndPin);
        TZeltaMapEdge* BeyondEdge = FindStaticPrimitiveEdge(*R.Map, Beyond, eTopLayer);
        ASSERT_NE(BeyondEdge, nullptr);
        TCostTable Costs;
        TCostTable::Assign(R.Parameters.CurrentCosts, Costs);
        TSearchContext C = R.SearchContextFor(1);
        C.Costs = &Costs;
        struct Case {
            const char* Name;
            bool SecondRouted;
            Byte SingleObject;
            bool BeyondIsGoal;
        };
        for (const Case& K : {Case{"an unrouted connection joins nothing", false, 0, false},
                              Case{"a routed one joins its far pin", true, 0, true},
                              Case{"unless the goal is its object alone", true, 1, false}}) {
            for (Integer I = 0; I + 1 < Second->GetCornerCount(); ++I)
                Second->GetCorner(I)->Layer = K.SecondRouted ? eTopLayer : 0;
            Costs.SingleObjectSeeding = K.SingleObject;
            TRoutingWavefront W(C);
            W.Reset();
            W.SeedFromObject(Shared, TSeedEnd::Goal, false);
            EXPECT_TRUE(FindStaticPrimitiveEdge(*R.Map, Shared, eTopLayer)->KindBits & kbGoal) << K.Name;
            EXPECT_EQ((BeyondEdge->KindBits & kbGoal) != 0, K.BeyondIsGoal) << K.Name;
            EXPECT_FALSE(Shared->Flags & pfGroupMark) << K.Name;
        }
        for (Integer I = 0; I + 1 < Second->GetCornerCount(); ++I) Second->GetCorner(I)->Layer = 0;
        TRoutingWavefront Clear(C);
        Clear.Reset();
        EXPECT_EQ(MarksLeft(*R.Map), 0);
    });
}

}  // namespace
}  // namespace trazelle::test
