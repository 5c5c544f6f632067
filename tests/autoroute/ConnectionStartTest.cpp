/*
 * Exercises the step that prepares a connection for routing: rip back violating pieces, open
 * alternate levels, choose layers and exit directions, and hand over a trace from which the search
 * can be seeded. One group of tests runs inside a Guide run, where a hook stores a route before
 * the map is built and a check then works on the finished map. The other group calls the single
 * choices on a bare TConnectionStart. Checks that open levels close them down to the earlier level
 * afterwards, because the router's alternates and map are shared with what runs next.
 */
#include "autoroute/ConnectionStart.h"

#include "GuideRunBoard.h"
#include "RouterProbeBoard.h"
#include "TraceShape.h"
#include "autoroute/CornerChecks.h"
#include "autoroute/RoutingLayers.h"
#include "autoroute/Wavefront.h"
#include "model/groups/Netobj.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

// the corners with their flags
using TShape = TTraceShape<5>;

// Sets the trace's corners between its two ends (which keep their places) on the layer.
void Reshape(TTrace& T, const std::vector<std::pair<Integer, Integer>>& Inner, Byte Layer) {
    // The width is read before the corners are rebuilt, then given to old and new ones alike. The
    // last corner starts no segment and gets layer 0: with four inner points, corners 0 to 4 get
    // Layer and corner 5 gets 0.
    const Integer Width = T.GetCorner(0)->Width;
    T.SetCornerCount(2);
    T.InsertCorners(0, static_cast<Integer>(Inner.size()));
    for (std::size_t I = 0; I < Inner.size(); ++I) {
        TCorner& C = *T.GetCorner(static_cast<Integer>(I) + 1);
        C.SetX(Inner[I].first);
        C.SetY(Inner[I].second);
    }
    for (Integer I = 0; I < T.GetCornerCount(); ++I) {
        TCorner& C = *T.GetCorner(I);
        C.SetWidth(Width);
        C.SetVia(nullptr);
        C.SetLayer(I + 1 < T.GetCornerCount() ? Layer : 0);
    }
}

// ---- over the module's maps ------------------------------------------------------------------------

class ConnectionStartRunTest : public GuideRunBoard {
protected:
    TNet* Net(const std::string& Name) {
        auto* N = new TNet;
        N->SetName(Name);
        Board->AddPrimitive(N);
        return N;
    }
    // The pad has no hole and lies on the top layer, so it blocks or connects there alone. It is
    // added to the board and, separately, to its net; a null net gives a pad without one.
    TPad* SurfacePad(TNet* N, Coord X, Coord Y, Coord XSize, Coord YSize) {
        auto* P = new TPad;
        P->SetName("1");
        P->X = X, P->Y = Y, P->Layer = eTopLayer, P->HoleSize = 0;
        P->SetTopShape(PadShape::Rectangular), P->SetTopXSize(XSize), P->SetTopYSize(YSize);
        Board->AddPrimitive(P);
        if (N) N->AddPrimitive(P);
        return P;
    }
    // Runs the check on the triangulated map of a Guide run; Prepare runs before the first build.
    void GuideFull(const std::function<void(TAutorouter&)>& Check,
                   const std::function<void(TAutorouter&)>& Prepare = {}) {
        // The build hook can fire more than once in a run, and Prepared lets Prepare act just the
        // first time. It has to act before the build so that the map is made with the stored route
        // in it.
        bool Prepared = false;
        MapBuildHooks().BeforeBuild = [&](TAutorouter& R) {
            if (!Prepared && Prepare) Prepare(R);
            Prepared = true;
        };
        bool Full = false;
        Guide([&](TAutorouter& R) {
            // Calls that come without a triangulated map are skipped. Full records that one did
            // arrive; otherwise a run that never reached the check would pass unnoticed.
            if (!R.Map || !R.Map->Triangulated) return;
            Full = true;
            Check(R);
        });
        EXPECT_TRUE(Full);
    }
    // A two-pin net 1000 mil long and another net's pad 300 mil above its middle.
    void BlockedNet(const std::string& Name) {
        TNet* N = Net(Name);
        SurfacePad(N, 0, 0, 40 * Mil, 40 * Mil);
        SurfacePad(N, 1000 * Mil, 0, 40 * Mil, 40 * Mil);
        SurfacePad(Net("BLOCK"), 500 * Mil, 300 * Mil, 40 * Mil, 40 * Mil);
    }
    // Before the map is built: the net's route on the top layer goes up and over, its third
    // segment through the other net's pad; Original becomes its corners.
    std::function<void(TAutorouter&)> RouteThroughBlock(const std::string& Name, bool Held) {
        // Name is captured by value because the returned function runs later, during the map
        // build, when the caller's string may be gone.
        return [this, Name, Held](TAutorouter&) {
            const SmallInt K = ConnectionOf(Name);
            ASSERT_NE(K, 0);
            TTrace T;
            LoadConnectionTrace(K, T);
            Reshape(T, {{200 * Mil, 0}, {200 * Mil, 300 * Mil}, {800 * Mil, 300 * Mil}, {800 * Mil, 0}}, eTopLayer);
            if (Held)
                for (Integer I = 0; I < T.GetCornerCount(); ++I) T.GetCorner(I)->Flags |= cfHeld;
            // The route is stored and loaded again so that Original holds what the run gives back,
            // which later comparisons need.
            StoreConnectionTrace(K, T);
            LoadConnectionTrace(K, T);
            Original = ShapeOf<5>(T);
        };
    }
    TShape Original;
    // Connections are numbered from 1, which leaves 0 free to mean that no connection has this net
    // name.
    static SmallInt ConnectionOf(const std::string& NetName) {
        for (Integer I = 1; I <= CurrentRouterRun()->ConnectionCount; ++I)
            if (GetConnection(I)->Net && GetConnection(I)->Net->GetName() == NetName) return SmallInt(I);
        return 0;
    }
};

TEST_F(ConnectionStartRunTest, AStartedConnectionSeedsTheSearchFromBothPins) {
    gen::AddTwoPinNets(*Board, 1);
    for (const Integer Pass : {0, 1}) {
        GuideFull([&](TAutorouter& R) {
            R.PassCounter = Pass;
            TTrace* Committed = GetConnection(1);
            // Both pins are noted before the start, because an odd pass swaps them in the
            // committed trace itself and not just in the working copy.
            TZeltaPrimitive* const From = Committed->StartPin;
            TZeltaPrimitive* const To = Committed->EndPin;
            const SmallInt Before = R.Alternates.GetLevel();
            TTrace Trace;
            ASSERT_TRUE(R.Start.BeginConnection(1, Trace));
            // the rip-back's level and the reduced route's above it
            EXPECT_EQ(R.Alternates.GetLevel(), Before + 2);
            EXPECT_EQ(R.Start.Current.Index, 1);
            EXPECT_EQ(R.Start.Current.Committed, Committed);
            EXPECT_EQ(R.Start.Current.Width, Committed->GetCorner(0)->Width);
            EXPECT_EQ(R.Start.Current.WidthClass, R.Geometry.Widths.Index(R.Start.Current.Width));
            EXPECT_TRUE(R.Conflicts->RecordOf(Committed)->Flags & cmRouting);
            EXPECT_FALSE(R.Start.LayerClosed[eTopLayer]);
            // an odd pass routes from the other end, and that order is kept
            EXPECT_EQ(Trace.StartPin, Pass ? To : From);
            EXPECT_EQ(Committed->StartPin, Pass ? To : From);

            // The layers closed by the start are applied to the context before the wavefront is
            // made from it, and Reset comes before the seeding. After that the start pin's edge
            // carries the start stamp and the end pin's edge the goal bit; a first expansion shows
            // that the search can move.
            TSearchContext C = R.SearchContextFor(1);
            R.Start.ApplyClosedLayers(C);
            TRoutingWavefront Search(C);
            Search.Reset();
            ASSERT_TRUE(Search.SeedFromTrace(Trace, false));
            const TZeltaMapEdge* Start = FindStaticPrimitiveEdge(*R.Map, Trace.StartPin, eTopLayer);
            const TZeltaMapEdge* Goal = FindStaticPrimitiveEdge(*R.Map, Trace.EndPin, eTopLayer);
            ASSERT_TRUE(Start && Goal);
            EXPECT_EQ(R.Map->StampOf(*Start), ssStart);
            EXPECT_TRUE(Goal->KindBits & kbGoal);
            EXPECT_NE(Search.Expand(), nullptr);

            R.Alternates.CloseLevelsDownTo(Before);
            EXPECT_TRUE(CheckRoutingMap(*R.Map).empty());
        });
    }
}

// The start leaves two versions of the route: the repaired one, with the violating middle taken
// out, and above it the reduced one the search begins with. Closing both levels must restore the
// committed route and a consistent map.
TEST_F(ConnectionStartRunTest, ARipBackTakesOutTheViolatingPiecesAndAClosedLevelBringsThemBack) {
    BlockedNet("RIP");
    GuideFull(
        [&](TAutorouter& R) {
            const SmallInt K = ConnectionOf("RIP");
            ASSERT_EQ(ShapeOf<5>(*GetConnection(K)), Original);
            const SmallInt Before = R.Alternates.GetLevel();
            TTrace Trace;
            ASSERT_TRUE(R.Start.BeginConnection(K, Trace));
            EXPECT_TRUE(CheckRoutingMap(*R.Map).empty());
            // the level below keeps the good pieces at both pins, the violating one is unrouted
            TTrace Repaired;
            TAlternateEntryInfo Info;
            ASSERT_TRUE(R.Alternates.GetPreviousVersion(R.Alternates.FindEntry(K)->Index, Info, Repaired));
            const TShape Kept = ShapeOf<5>(Repaired);
            ASSERT_GE(Kept.size(), 4u);
            EXPECT_LT(Kept.size(), Original.size());
            EXPECT_EQ(Kept.front(), Original.front());
            EXPECT_EQ(Kept[Kept.size() - 2], Original[Original.size() - 2]);
            EXPECT_EQ(Kept.back(), Original.back());
            bool Unrouted = false;
            // C[2] is the corner's layer, and 0 marks an unrouted leg. The last corner has 0 in
            // any case, so it is left out of the search by its address.
            for (const auto& C : Kept) Unrouted = Unrouted || (C[2] == 0 && &C != &Kept.back());
            EXPECT_TRUE(Unrouted);
            // the search starts from the route reduced to its kept corners: none
            EXPECT_EQ(Trace.GetCornerCount(), 2);
            // Two corners with layer 0 on the first make a plain unrouted connection from pin to
            // pin.
            EXPECT_EQ(Trace.GetCorner(0)->Layer, 0);

            R.Alternates.CloseLevelsDownTo(Before);
            EXPECT_EQ(ShapeOf<5>(*R.Alternates.GetPrimitive(K)), Original);
            EXPECT_TRUE(CheckRoutingMap(*R.Map).empty());
        },
        RouteThroughBlock("RIP", false));
}

// With cfHeld on all corners the route stays as it is, even though its third segment runs through
// a foreign pad. Both levels are opened all the same, so a caller can close them without knowing
// whether anything was ripped.
TEST_F(ConnectionStartRunTest, ARouteWhoseCornersAreAllKeptIsNotRippedButGetsItsLevel) {
    BlockedNet("HELD");
    GuideFull(
        [&](TAutorouter& R) {
            const SmallInt K = ConnectionOf("HELD");
            const SmallInt Before = R.Alternates.GetLevel();
            TTrace Trace;
            ASSERT_TRUE(R.Start.BeginConnection(K, Trace));
            EXPECT_EQ(R.Alternates.GetLevel(), Before + 2);
            EXPECT_EQ(ShapeOf<5>(Trace), Original);
            EXPECT_EQ(ShapeOf<5>(*R.Alternates.GetPrimitive(K)), Original);
            R.Alternates.CloseLevelsDownTo(Before);
            EXPECT_TRUE(CheckRoutingMap(*R.Map).empty());
        },
        RouteThroughBlock("HELD", true));
}

// A failed rebuild must make the start return false with the level where it was; a successful one
// lets it go on and open its two levels. Either way the rebuild is tried once.
TEST_F(ConnectionStartRunTest, ABrokenMapThatCannotBeRebuiltEndsTheStartWithNoLevelLeftOpen) {
    BlockedNet("RIP");
    GuideFull(
        [&](TAutorouter& R) {
            const SmallInt K = ConnectionOf("RIP");
            const SmallInt Before = R.Alternates.GetLevel();
            const Cardinal Flags = R.AbortFlags;
            const auto Rebuild = R.Start.RebuildMap;
            for (const bool Rebuilds : {false, true}) {
                Integer Calls = 0;
                R.Start.RebuildMap = [&] {
                    ++Calls;
                    if (Rebuilds) R.AbortFlags &= ~afEngineFailure;
                    return Rebuilds;
                };
                R.AbortFlags |= afEngineFailure;
                TTrace Trace;
                EXPECT_EQ(R.Start.BeginConnection(K, Trace), Rebuilds);
                EXPECT_EQ(Calls, 1);
                EXPECT_EQ(R.Alternates.GetLevel(), Rebuilds ? Before + 2 : Before);
                R.Alternates.CloseLevelsDownTo(Before);
                EXPECT_EQ(ShapeOf<5>(*R.Alternates.GetPrimitive(K)), Original);
            }
            R.Start.RebuildMap = Rebuild;
            R.AbortFlags = Flags;
            // a connection the run does not hold opens nothing
            TTrace Trace;
            // These are the two numbers just outside the valid range of 1 to ConnectionCount.
            for (const Integer Stale : {0, CurrentRouterRun()->ConnectionCount + 1})
                EXPECT_FALSE(R.Start.BeginConnection(SmallInt(Stale), Trace)) << Stale;
            EXPECT_EQ(R.Alternates.GetLevel(), Before);
        },
        RouteThroughBlock("RIP", false));
}

TEST_F(ConnectionStartRunTest, ARouteLeavesAnOblongPadAlongItsLongAxisAndASquarePadKeepsItsExit) {
    const struct {
        const char* Net;
        Coord XSize, YSize, Y;
        bool NewExit;
    } Cases[] = {{"WIDE", 120 * Mil, 40 * Mil, 0, true}, {"SQUARE", 40 * Mil, 40 * Mil, 1000 * Mil, false}};
    for (const auto& C : Cases) {
        TNet* N = Net(C.Net);
        SurfacePad(N, 0, C.Y, C.XSize, C.YSize);
        SurfacePad(N, 1000 * Mil, C.Y, 40 * Mil, 40 * Mil);
    }
    GuideFull([&](TAutorouter& R) {
        for (const auto& C : Cases) {
            const SmallInt K = ConnectionOf(C.Net);
            TTrace* Committed = GetConnection(K);
            TTrace T;
            LoadConnectionTrace(K, T);
            // The connection may begin at either pad. Turning it round puts corner 0 on the pad at
            // x = 0, the one whose shape is under test.
            if (T.GetCorner(0)->X != 0) T.Reverse();
            // up and away from the pad's short side first
            Reshape(T, {{200 * Mil, C.Y + 300 * Mil}, {1000 * Mil, C.Y + 300 * Mil}}, eTopLayer);
            const TShape Before = ShapeOf<5>(T);
            // a stop request ends the walk out of the pad at once: no exit
            R.AbortFlags |= afStopRequested;
            EXPECT_FALSE(R.Start.PadAdjustExit(Committed, T)) << C.Net;
            R.AbortFlags &= ~afStopRequested;
            EXPECT_EQ(ShapeOf<5>(T), Before);
            EXPECT_EQ(R.Start.PadAdjustExit(Committed, T), C.NewExit) << C.Net;
            if (!C.NewExit) {
                EXPECT_EQ(ShapeOf<5>(T), Before) << C.Net;
                continue;
            }
            // straight out along x, clear of the pad's copper, and still to the other pin
            const TCorner& Exit = *T.GetCorner(1);
            EXPECT_EQ(Exit.Y, C.Y);
            // Half of the 120 mil pad is 60 mil, so the new corner must lie more than 60 mil plus
            // the exit clearance from the pad's centre.
            EXPECT_GT(Exit.X, C.XSize / 2 + PadExitClearance);
            EXPECT_EQ(T.GetCorner(0)->X, 0);
            EXPECT_EQ(T.LastCorner()->X, 1000 * Mil);
            TCornerCheck Check(R.Probes);
            EXPECT_TRUE(Check.CheckTraceCornersForViolations(Committed, T, 0, SmallInt(T.GetCornerCount() - 1)));
            // a trace of three corners is never given a new exit
            Reshape(T, {{200 * Mil, C.Y + 300 * Mil}}, eTopLayer);
            EXPECT_FALSE(R.Start.PadAdjustExit(Committed, T));
        }
    });
}

// ---- the choices without a map -----------------------------------------------------------------------

class ConnectionStartTest : public RouterProbeBoard {
protected:
    // The vector stores pointers, so a returned reference stays valid when later calls make the
    // vector grow.
    TTrace& Line(std::vector<TCornerSpec> Corners) {
        Traces.push_back(std::make_unique<TTrace>());
        Fill(*Traces.back(), Corners, ViaTemplate.get());
        return *Traces.back();
    }
    std::vector<std::unique_ptr<TTrace>> Traces;
    TConnectionStart Start;
    TRoutingLayers Layers;
};

// The choice is made from the larger offset to a reference corner, then narrowed by two sets.
// Excluded directions are avoided while something else is allowed, but with all of them excluded
// an allowed one is still taken.
TEST_F(ConnectionStartTest, TheExitDirectionFollowsItsRulesInOrder) {
    Run.Units.Resolution = 10000;
    const Integer Far = 200 * Mil;
    const struct {
        const char* Name;
        Integer DX, DY;
        DirectionSet Allowed, Excluded;
        bool Allow45;
        DirectionSet Expected;
    } Cases[] = {
        {"dominant axis", Far, Far / 2, 255, 0, true, dirEast},
        {"diagonal when the axis is excluded", Far, Far / 2, 255, dirEast, true, dirNorthEast},
        {"no diagonal without 45-degree routing", Far, Far / 2, 255, dirEast, false, dirNorth},
        {"the axes in order when equal", Far, -Far, dirAxes, 0, true, dirSouth},
        {"excluded but allowed", -Far, Far / 2, dirWest | dirEast, 255, true, dirWest},
        {"the minor axis when the dominant one is not allowed", Far, Far / 2, dirNorth | dirSouth, 255, true, dirNorth},
        {"nothing toward the reference", Far, 0, dirNorth | dirSouth, 255, true, 0},
    };
    for (const auto& C : Cases) {
        Start.Allow45 = C.Allow45;
        // The second corner, at (DX, DY), is the reference. The last one lies a further Far away
        // along y and must not influence the result.
        TTrace& T = Line({{0, 0, 1, 10000}, {C.DX, C.DY, 1, 10000}, {C.DX, C.DY + Far}});
        EXPECT_EQ(Start.ChooseExitDirection(T, C.Allowed, C.Excluded), C.Expected) << C.Name;
    }
    // the reference is the first corner farther than 150 resolution steps, not a near one
    TTrace& T = Line({{0, 0, 1, 10000}, {0, 100 * Mil, 1, 10000}, {Far, 100 * Mil, 1, 10000}, {Far, Far}});
    // The limit is 150 * 10000 = 1500000 units, or 150 mil. Corner 1 is 100 mil away and would
    // give north; corner 2, at 200 mil across and 100 mil up, gives east.
    EXPECT_EQ(Start.ChooseExitDirection(T, 255, 0), dirEast);
}

// A layer stays open when its angle is close to the connection's direction. The angles are in
// radians: 0.05 is about 2.9 degrees, and layer 3 stands at 90. Layer 32 has angle 0 too, but a
// layer for any direction does not count as a match.
TEST_F(ConnectionStartTest, DirectionLayersKeepTheBestMatchesOpen) {
    const auto Layer = [&](Integer L, Byte Code, double Angle) {
        Layers.Records[L].Mapped = true;
        Layers.Records[L].WorkingCode = Code;
        Layers.Records[L].DirectionAngle = Angle;
        Layers.Stack.push_back(L);
    };
    Layer(1, 1, 0.0);
    Layer(2, 1, 0.05);  // within 5 degrees of layer 1
    Layer(3, 2, 1.5707963267948966);
    Layer(32, rdAny, 0.0);
    Start.Layers = &Layers;
    // a connection running along x (from its last corner back to its first)
    TTrace& Along = Line({{1000000, 0, 1, 10000}, {0, 0}});
    Start.ChooseDirectionLayers(Along);
    EXPECT_FALSE(Start.LayerClosed[1]);
    EXPECT_FALSE(Start.LayerClosed[2]);
    EXPECT_TRUE(Start.LayerClosed[3]);
    EXPECT_TRUE(Start.LayerClosed[32]);
    TTrace& Across = Line({{0, 1000000, 1, 10000}, {0, 0}});
    Start.ChooseDirectionLayers(Across);
    EXPECT_TRUE(Start.LayerClosed[1]);
    // Layer 3 was closed by the call before, so this also shows that each choice starts afresh.
    EXPECT_FALSE(Start.LayerClosed[3]);
    // every layer routes in any direction: nothing suits, everything closes
    for (Integer L : {1, 2, 3}) Layers.Records[L].WorkingCode = rdAny;
    Start.ChooseDirectionLayers(Along);
    for (Integer L : {1, 2, 3, 32}) EXPECT_TRUE(Start.LayerClosed[L]) << L;
    // the connection's own layers: only mapped layers the net may use
    Layers.Records[2].Mapped = false;
    // This call replaces the closures just made: layer 1 opens again although it had been closed,
    // while layer 2 is shut because it is no longer mapped.
    Start.SetConnectionLayers(nullptr);
    EXPECT_FALSE(Start.LayerClosed[1]);
    EXPECT_TRUE(Start.LayerClosed[2]);
}

// The route runs on layers 1, 32 and 1 with a via at each change. Moving the middle segment to
// layer 1 makes both vias needless, provided that layer is clear there.
TEST_F(ConnectionStartTest, ASegmentBetweenTwoViasMovesToItsNeighboursLayerWhenThatLayerIsClear) {
    Start.Probes = &Probes;
    const Integer W = 10 * Mil;
    for (const bool Blocked : {false, true}) {
        TTrace* T = Connection(Net(Blocked ? "BLOCKED" : "FREE"), {{1000000, 1000000, 1, W},
                                                                   {3000000, 1000000, 32, W, true},
                                                                   {5000000, 1000000, 1, W, true},
                                                                   {7000000, 1000000}});
        // The wall crosses the middle segment at x = 4000000 on layer 1, the layer it would move
        // to. The free case runs first, while there is no wall on the board.
        if (Blocked) Obstacle(Net("WALL"), {{4000000, 500000}, {4000000, 1500000}}, W);
        AllocRecords();
        TTrace& Route = Line({});
        T->CopyTo(Route);
        // The swap must report success exactly when nothing blocks it, and a refused swap must
        // leave the route untouched.
        EXPECT_NE(Start.SwapLayersToSaveVias(T, false, Route), Blocked);
        if (Blocked) {
            EXPECT_TRUE(Route.SameAs(*T));
            continue;
        }
        // one layer and no via left
        for (Integer I = 0; I + 1 < Route.GetCornerCount(); ++I) {
            EXPECT_EQ(Route.GetCorner(I)->Layer, 1) << I;
            EXPECT_EQ(Route.GetCorner(I)->Via, nullptr) << I;
        }
    }
}

}  // namespace
}  // namespace trazelle::test
