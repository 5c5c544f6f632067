#include "autoroute/PatternRouting.h"

#include "GuideRunBoard.h"
#include "TraceShape.h"
#include "autoroute/CostTable.h"
#include "autoroute/PatternWalks.h"
#include "autoroute/Traces.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Trackobj.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

// The top layer runs horizontally, the bottom layer vertically (the router rules of the fixtures).
class PatternRoutingTest : public GuideRunBoard {
protected:
    void TwoPinNet(Coord X1, Coord Y1, Coord X2, Coord Y2, bool ThroughHole = false, const char* Name = "A") {
        gen::AddPadPair(*Board, Name, X1, Y1, X2, Y2, ThroughHole);
    }
    // A fixed track of no net on the top layer.
    void Wall(Coord X1, Coord Y1, Coord X2, Coord Y2) {
        auto* T = new TTrack;
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = 10 * Mil, T->Layer = eTopLayer;
        Board->AddPrimitive(T);
    }
    // The pattern table of a sub-pass: unrouted connections, no searches.
    static void PatternTable(TAutorouter& R, Word Mode) {
        TCostTable& T = R.Parameters.CurrentCosts;
        TCostTable::Assign(R.Parameters.DefaultCosts, T);
        for (auto& F : T.Filters) F.reset();
        for (auto& S : T.Sorters) S.reset();
        T.FilterCount = T.SortCount = 0;
        T.SelectRouted = T.SelectConflicting = false;
        T.SelectUnrouted = true;
        T.Iterations = 0;
        T.RerouteRounds = 0;
        T.MemoryRouteMode = Mode;
    }
    static Integer ViasOf(const TTrace& T) {
        Integer Vias = 0;
        for (Integer I = 0; I < T.GetCornerCount(); ++I) Vias += T.GetCorner(I)->Via ? 1 : 0;
        return Vias;
    }
    // The route is installed, clear of the rules, and the map and the tentative routes are sound.
    static void ExpectInstalled(TAutorouter& R, SmallInt K) {
        TTrace* T = GetConnection(K);
        EXPECT_TRUE(T->IsFullyRouted());
        EXPECT_TRUE(R.CornerCheck.CheckTraceCornersForViolations(T, *T, 0, SmallInt(T->GetCornerCount() - 1)));
        EXPECT_EQ(R.Loop.State(K) & (csAttempted | csTouched | csRoutedInPick | csNotStraightened),
                  csAttempted | csTouched | csRoutedInPick | csNotStraightened);
        EXPECT_EQ(R.Alternates.GetLevel(), 0);
        EXPECT_TRUE(CheckRoutingMap(*R.Map).empty());
    }
    // The pattern fails and leaves the committed trace, the levels and the map as they were.
    static void ExpectRefused(TAutorouter& R, SmallInt K) {
        const TTraceShape<> Before = ShapeOf(*GetConnection(K));
        TTrace Working;
        LoadConnectionTrace(K, Working);
        EXPECT_FALSE(PatternRoute(R, K, *GetConnection(K), Working));
        EXPECT_EQ(ShapeOf(*GetConnection(K)), Before);
        EXPECT_EQ(R.Alternates.GetLevel(), 0);
        EXPECT_TRUE(CheckRoutingMap(*R.Map).empty());
    }
};

TEST_F(PatternRoutingTest, PinsInLineOnTheHorizontalLayerRouteByOneStraightPatternThroughTheLoop) {
    TwoPinNet(0, 0, 1000 * Mil, 0);
    OnFullMap([&](TAutorouter& R) {
        PatternTable(R, 1);
        TCostTable SubPass;
        TCostTable::Assign(R.Parameters.CurrentCosts, SubPass);
        // the loop finds no search to run: a search would mean the pattern was not taken
        R.Loop.Steps.Search = [](TSearchContext&, const TTrace&) -> TZeltaMapEdge* {
            ADD_FAILURE() << "searched";
            return nullptr;
        };
        EXPECT_TRUE(R.Loop.RunSubPassLoop(SubPass));
        ExpectInstalled(R, 1);
        const TTrace& T = *GetConnection(1);
        EXPECT_EQ(ViasOf(T), 0);
        // one straight run along the layer's direction
        for (Integer I = 0; I + 1 < T.GetCornerCount(); ++I) {
            EXPECT_EQ(T.GetCorner(I)->Layer, eTopLayer);
            EXPECT_EQ(T.GetCorner(I)->Y, 0) << I;
        }
    });
}

TEST_F(PatternRoutingTest, PinsOffsetAcrossBothDirectionsRouteByOneViaAndAreNotRoutedAgain) {
    TwoPinNet(0, 0, 1000 * Mil, 1000 * Mil, true);
    OnFullMap([&](TAutorouter& R) {
        // too far off the direction of either layer for a single-layer pattern
        PatternTable(R, 1);
        ExpectRefused(R, 1);
        EXPECT_TRUE(R.Loop.State(1) & csAttempted);

        PatternTable(R, 2);
        TTrace Working;
        LoadConnectionTrace(1, Working);
        ASSERT_TRUE(PatternRoute(R, 1, *GetConnection(1), Working));
        ExpectInstalled(R, 1);
        const TTrace& T = *GetConnection(1);
        EXPECT_EQ(ViasOf(T), 1);
        bool Top = false, Bottom = false;
        for (Integer I = 0; I + 1 < T.GetCornerCount(); ++I) {
            Top |= T.GetCorner(I)->Layer == eTopLayer;
            Bottom |= T.GetCorner(I)->Layer == eBottomLayer;
        }
        EXPECT_TRUE(Top && Bottom);
        // the routed parts on either side of the via meet: nothing is left to route
        ExpectRefused(R, 1);
    });
}

TEST_F(PatternRoutingTest, AWallAcrossTheCorridorMakesThePatternFailAndLeavesTheTraceAsItWas) {
    TwoPinNet(0, 0, 1000 * Mil, 0);
    // the way round the wall lies beyond the corridor's reach (a quarter inch), inside the map
    Wall(500 * Mil, -300 * Mil, 500 * Mil, 300 * Mil);
    TwoPinNet(-500 * Mil, -500 * Mil, 1500 * Mil, 500 * Mil, false, "B");
    OnFullMap([&](TAutorouter& R) {
        PatternTable(R, 1);
        const SmallInt K = GetConnection(1)->Net->GetName() == "A" ? 1 : 2;
        ExpectRefused(R, K);
        EXPECT_FALSE(R.Loop.State(K) & csTouched);
    });
}

TEST_F(PatternRoutingTest, TheOffsetLimitRefusesEndsTooFarOffTheLayersDirection) {
    // 50 mil off the horizontal over 1000 mil
    TwoPinNet(0, 0, 1000 * Mil, 50 * Mil);
    Wall(500 * Mil, -40 * Mil, 500 * Mil, 90 * Mil);
    // a net that takes the routing area half an inch beyond the first
    TwoPinNet(-500 * Mil, -500 * Mil, 1500 * Mil, 550 * Mil, false, "B");
    const struct {
        const char* Name;
        Integer OffsetMils, ReachMils;
        bool Routed;
    } Cases[] = {
        {"within both", 100, 250, true},
        {"the way round the wall beyond the reach", 100, 20, false},
        {"offset beyond its limit", 40, 250, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        OnFullMap([&](TAutorouter& R) {
            PatternTable(R, 1);
            R.Parameters.CurrentCosts.MemoryOffsetLimit = Case.OffsetMils * Mil;
            R.Parameters.CurrentCosts.MemoryReachLimit = Case.ReachMils * Mil;
            const SmallInt K = GetConnection(1)->Net->GetName() == "A" ? 1 : 2;
            if (!Case.Routed) return ExpectRefused(R, K);
            TTrace Working;
            LoadConnectionTrace(K, Working);
            EXPECT_TRUE(PatternRoute(R, K, *GetConnection(K), Working));
            ExpectInstalled(R, K);
        });
    }
}

double LengthOf(const TPathNodeList& Path) {
    double L = 0;
    for (const TPathNode* N = Path.Head; N && N->Next; N = N->Next)
        L += std::hypot(double(N->Next->X) - N->X, double(N->Next->Y) - N->Y);
    return L;
}

TEST_F(PatternRoutingTest, ShortenPathPullsASearchedPathStraightAndAnswersFalseOnAStop) {
    TwoPinNet(0, 0, 1000 * Mil, 0);
    OnFullMap([&](TAutorouter& R) {
        PatternTable(R, 0);
        R.Start.Current.Index = 1;
        R.Start.Current.Committed = GetConnection(1);
        TSearchContext Context = R.SearchContextFor(1);
        ASSERT_TRUE(R.SearchConnection(Context));
        const double Before = LengthOf(R.Path);
        EXPECT_TRUE(ShortenPath(R));
        EXPECT_LT(LengthOf(R.Path), Before);
        // every node stays on its edge
        for (const TPathNode* N = R.Path.Head; N; N = N->Next) {
            if (!N->Edge || N->Vertex) continue;
            const TZeltaMapVertex *A = N->Edge->Vertices[0], *B = N->Edge->Vertices[1];
            const double Along = std::hypot(double(N->X) - A->X, double(N->Y) - A->Y) +
                                 std::hypot(double(N->X) - B->X, double(N->Y) - B->Y);
            EXPECT_NEAR(Along, std::hypot(double(B->X) - A->X, double(B->Y) - A->Y), 2.0);
        }
        R.AbortFlags |= afStopRequested;
        EXPECT_FALSE(ShortenPath(R));
        R.AbortFlags = 0;
        R.Path.ClearPathNodes();
        R.Path.Context = nullptr;
    });
}

TEST_F(PatternRoutingTest, APathWindingRoundAPadTheLongWayIsMovedToItsShorterSide) {
    TwoPinNet(0, 0, 1000 * Mil, 0);
    // a pad of another net in the middle, and a net that widens the routing area
    TwoPinNet(500 * Mil, 300 * Mil, 500 * Mil, 700 * Mil, false, "C");
    TwoPinNet(-500 * Mil, -500 * Mil, 1500 * Mil, 800 * Mil, false, "B");
    OnFullMap([&](TAutorouter& R) {
        PatternTable(R, 1);
        R.Start.Current = {};
        R.Pattern.Source = R.Pattern.Target = nullptr;
        R.Pattern.TargetPrimitive = nullptr;
        TSearchContext Context = R.SearchContextFor(1);
        R.Path.Context = &Context;
        // the pad's vertex and its ring of free edges
        TZeltaMapVertex* V = R.Map->FindObjectAt(500 * Mil, 300 * Mil, eTopLayer);
        ASSERT_TRUE(V);
        ASSERT_GE(V->EdgeCount, 5);
        std::vector<TZeltaMapEdge*> Ring;
        for (TZeltaMapEdge* E = V->FirstEdge; E && Ring.size() < std::size_t(V->EdgeCount); E = E->NextEdgeAt(V)) {
            ASSERT_FALSE(E->IsObstacle());
            Ring.push_back(E);
        }
        // from the far end of the first edge round the pad the long way to the far end of the last
        R.Path.ClearPathNodes();
        R.Path.PathWidth = 10 * Mil;
        TPathNode* N = R.Path.StartPathAtEdge(Ring.front());
        N->X = Ring.front()->FarEnd(V)->X, N->Y = Ring.front()->FarEnd(V)->Y;
        for (std::size_t I = 1; I + 1 < Ring.size(); ++I) N = AddWalkNode(R, N, Ring[I]);
        TPathNode* End = R.Path.InsertPathNode(N, Ring.back()->FarEnd(V)->X, Ring.back()->FarEnd(V)->Y, false);
        End->Flags = pnPreRouted;
        End->Edge = nullptr;
        const double Before = LengthOf(R.Path);
        EXPECT_TRUE(ShortenPath(R));
        EXPECT_LT(LengthOf(R.Path), Before / 2);
        // no node is left on the long side
        for (const TPathNode* M = R.Path.Head; M; M = M->Next)
            for (std::size_t I = 2; I + 2 < Ring.size(); ++I) EXPECT_NE(M->Edge, Ring[I]) << I;
        R.Path.ClearPathNodes();
        R.Path.Context = nullptr;
    });
}

}  // namespace
}  // namespace trazelle::test
