// The routing map as a run builds it: the fixture boards of the router's tests, each through the
// Guide run (whose test build checks every map it builds), triangulated and sound.
#include "ScratchSettings.h"
#include "autoroute/RouterControl.h"
#include "autoroute/Strategies.h"
#include "autoroute/Traces.h"
#include "gen/routerboards/UnroutedBoards.h"
#include "geometry/PlaneRebuild.h"
#include "geometry/TrackArcIntersect.h"
#include "model/robots/Events.h"
#include "platform/core/Registry.h"
#include "services/server/MessageListServices.h"
#include "tests/rules/RuleCheckBoard.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

class TQuietMessages : public TMessageListServices {
public:
    bool WorkspaceExists() override { return true; }
    void ClearMessages() override {}
    void AddMessage(const THostMessage& M) override { Last = M.Text; }
    std::string Last;
};

struct TBuiltMap {
    Integer Builds = 0;
    bool Triangulated = false;
    Integer Obstacles = 0, Vertices = 0;
    Integer Priced = 0;  // obstacle edges with the cost of a board obstacle
    Integer RingObstacles = 0;
    std::vector<std::string> Faults;
};

class MapConstructionTest : public RuleCheckTest {
protected:
    MapConstructionTest() {
        platform::ResetRegistry();
        if (!EventRouter()) CreateEventRouter();
        InstallMessageListServices(&Messages);
        InstallStrategyUnit();
        InstallTrackArcCrossings();
        InstallPlaneRebuildUnit();
        RouterHostHooks() = {};
    }
    ~MapConstructionTest() override {
        MapBuildHooks() = {};
        RouterHostHooks() = {};
        Board.reset();
        ResetStrategyUnit();
        ResetMessageListServices();
        platform::ResetRegistry();
    }
    // The last map the Guide run built.
    TBuiltMap Guide(const std::function<void(TAutorouter&)>& Before = nullptr) {
        TBuiltMap Seen;
        MapBuildHooks().BeforeBuild = [&](TAutorouter& R) {
            ++Seen.Builds;
            if (Before) Before(R);
        };
        MapBuildHooks().AfterBuild = [&](TAutorouter& R) {
            Seen.Triangulated = R.Map->Triangulated;
            Seen.Vertices = R.Map->VertexCount();
            Seen.Obstacles = Seen.Priced = Seen.RingObstacles = 0;
            for (auto* O = R.Map->EdgeList(); O; O = O->NextInList) {
                const auto* E = TZeltaMapEdge::OfListObject(O);
                if (!E->IsObstacle()) continue;
                ++Seen.Obstacles;
                Seen.Priced += E->Cold().ExtraCost == 8191;
                if (!E->IsOffPlane() && R.Map->FindRingEdge(E->Vertices[0], E->Vertices[1]) == E) ++Seen.RingObstacles;
            }
            Seen.Faults = R.MapFaults;
        };
        RunAutoRoute(*Board, raGuide, false, nullptr);
        MapBuildHooks() = {};
        return Seen;
    }
    ScratchSettingsFolder Settings;
    TQuietMessages Messages;
};

TEST_F(MapConstructionTest, EveryFixtureBoardBuildsASoundTriangulatedMap) {
    const std::vector<std::pair<const char*, std::function<void(TBoard&)>>> Boards = {
        {"two-pin nets in a keep-out",
         [](TBoard& B) {
             gen::AddTwoPinNets(B, 4);
             gen::AddKeepOutRectangle(B, 200 * Mil, 50 * Mil, 800 * Mil, 250 * Mil);
         }},
        {"a crossing pair", [](TBoard& B) { gen::AddCrossingPair(B); }},
        {"four layers with planes",
         [](TBoard& B) {
             gen::TUnroutedBoardSize Size = gen::FourLayerBoard();
             Size.Components = 12;
             Size.Connections = 40;
             gen::BuildUnroutedBoard(B, Size);
         }},
        {"an SMD grid component", [](TBoard& B) { gen::AddSMDGridComponent(B, 3, 4, 3000 * Mil, 0); }},
        {"a room",
         [](TBoard& B) {
             gen::AddTwoPinNets(B, 2);
             gen::AddRoom(B, "R1", -100 * Mil, -100 * Mil, 1200 * Mil, 600 * Mil);
         }},
    };
    for (const auto& [Name, Make] : Boards) {
        Board = std::make_unique<TBoard>();
        gen::AddRouterRules(*Board);
        Make(*Board);
        const TBuiltMap Seen = Guide();
        EXPECT_TRUE(Seen.Triangulated) << Name;
        EXPECT_GT(Seen.Obstacles, 0) << Name;
        EXPECT_TRUE(Seen.Faults.empty()) << Name << ": " << (Seen.Faults.empty() ? "" : Seen.Faults[0]);
        // no board obstacle may be crossed: the default table prices every one 8191
        EXPECT_EQ(Seen.Priced, Seen.Obstacles) << Name;
        // the keep-out's sides are constraints of the triangulation
        if (Name == std::string("two-pin nets in a keep-out")) {
            EXPECT_GE(Seen.RingObstacles, 4);
        }
    }
}

TEST_F(MapConstructionTest, AFailedBuildIsRebuiltAndTheRebuildsAreBounded) {
    gen::AddRouterRules(*Board);
    gen::AddTwoPinNets(*Board, 3);
    // two builds fail as if the map work had broken: the rebuild gets there
    Integer Failures = 2;
    TBuiltMap Seen = Guide([&](TAutorouter& R) {
        if (Failures > 0) --Failures, R.InjectedMapFailures = 1;
    });
    EXPECT_TRUE(Seen.Triangulated);
    EXPECT_TRUE(Seen.Faults.empty());
    EXPECT_EQ(Seen.Builds, 3);
    // a failure that never goes away stops after at most 10 attempts, with no map left
    Integer Builds = 0;
    MapBuildHooks().BeforeBuild = [&](TAutorouter& R) {
        ++Builds;
        R.InjectedMapFailures = 1;
    };
    bool Reached = false;
    MapBuildHooks().AfterBuild = [&](TAutorouter&) { Reached = true; };
    RunAutoRoute(*Board, raStart, false, nullptr);
    MapBuildHooks() = {};
    EXPECT_FALSE(Reached);
    EXPECT_LE(Builds, 1 + 10 + 1);
}

TEST_F(MapConstructionTest, TheBuildReportsItsProgressAndLeavesNoLevelOpen) {
    gen::AddRouterRules(*Board);
    gen::AddTwoPinNets(*Board, 5);
    std::vector<Integer> Seen;
    SmallInt LevelBefore = -1, LevelAfter = -1;
    MapBuildHooks().BeforeBuild = [&](TAutorouter& R) {
        Seen.clear();
        LevelBefore = R.Alternates.GetLevel();
    };
    MapBuildHooks().AfterBuild = [&](TAutorouter& R) { LevelAfter = R.Alternates.GetLevel(); };
    MapBuildHooks().Progress = [&](TAutorouter& R, Integer Percent) {
        EXPECT_EQ(R.MapProgress, Percent);
        Seen.push_back(Percent);
    };
    RunAutoRoute(*Board, raGuide, false, nullptr);
    MapBuildHooks() = {};
    // 0 at the start, 5 with the connection records, 40 + i x 100 / 5 x 30 / 100 while the five
    // connections are mapped, 70 after them and 100 when the map is ready
    EXPECT_EQ(Seen, (std::vector<Integer>{0, 5, 40, 46, 52, 58, 64, 70, 100}));
    EXPECT_EQ(LevelAfter, LevelBefore);
}

TEST_F(MapConstructionTest, TheBuildRecordsTheConflictsOfATraceThatBreaksTheRules) {
    // Net B's route dips toward net A's straight route: 10-mil tracks whose centre lines lie
    // Gap apart against a clearance of 10 mil.
    const struct {
        Coord Gap;
        bool Breaks;
    } Cases[] = {{15 * Mil, true}, {40 * Mil, false}};
    for (const auto& Case : Cases) {
        Board = std::make_unique<TBoard>();
        gen::AddRouterRules(*Board);
        TNet* A = Net("A");
        FreePad("1", 0, 0, eTopLayer, A);
        FreePad("2", 1000 * Mil, 0, eTopLayer, A);
        Track(0, 0, 1000 * Mil, 0, A)->Width = 10 * Mil;
        TNet* B = Net("B");
        FreePad("3", 0, 100 * Mil, eTopLayer, B);
        FreePad("4", 1000 * Mil, 100 * Mil, eTopLayer, B);
        const Coord Dip = Case.Gap;
        const Coord Path[][2] = {{0, 100 * Mil},   {300 * Mil, 100 * Mil}, {300 * Mil, Dip},
                                 {700 * Mil, Dip}, {700 * Mil, 100 * Mil}, {1000 * Mil, 100 * Mil}};
        for (std::size_t I = 0; I + 1 < std::size(Path); ++I)
            Track(Path[I][0], Path[I][1], Path[I + 1][0], Path[I + 1][1], B)->Width = 10 * Mil;
        Integer Maps = 0;
        MapBuildHooks().AfterBuild = [&](TAutorouter& R) {
            ++Maps;
            ASSERT_EQ(R.RouterRun.ConnectionCount, 2);
            ASSERT_NE(R.Conflicts, nullptr);
            TTrace* First = GetConnection(1);
            TTrace* Second = GetConnection(2);
            // found whichever of the two the check met first
            EXPECT_EQ(R.Conflicts->FindConflictRecord(First, Second) != nullptr ||
                          R.Conflicts->FindConflictRecord(Second, First) != nullptr,
                      Case.Breaks)
                << Case.Gap;
            EXPECT_EQ(R.Alternates.GetLevel(), 0);
            const std::vector<std::string> Faults = CheckRoutingMap(*R.Map);
            EXPECT_TRUE(Faults.empty()) << (Faults.empty() ? "" : Faults[0]);
        };
        RunAutoRoute(*Board, raGuide, false, nullptr);
        MapBuildHooks() = {};
        EXPECT_EQ(Maps, 2) << Case.Gap;  // the lattice-only map, then the triangulated one
    }
}

TEST_F(MapConstructionTest, ARebuiltMapHasItsPushRecordsAndThePadEscapeMarksOfAFreshScan) {
    // A part of three pads: a small square one between two tall ones, each in a net with a test
    // point far below, and locked tracks beyond the tall ones. The middle pad's way out along x
    // passes the tall pads (which could give way) and meets the tracks on both sides.
    gen::AddRouterRules(*Board);
    auto* Part = new TComp;
    Part->X = 500 * Mil, Part->Y = 500 * Mil, Part->Layer = eTopLayer;
    Part->Pattern.SetText("TRIO");
    Part->Designator->SetText("U1");
    const struct {
        Coord DX, XSize, YSize;
    } Pads[] = {{-40 * Mil, 20 * Mil, 100 * Mil}, {0, 25 * Mil, 25 * Mil}, {40 * Mil, 20 * Mil, 100 * Mil}};
    for (const auto& Pad : Pads) {
        const std::string Name = std::to_string(&Pad - Pads + 1);
        TNet* N = Net("N" + Name);
        TPad* P = ComponentPad(*Part, 500 * Mil + Pad.DX, 500 * Mil, Name, N);
        P->Layer = eTopLayer, P->HoleSize = 0;
        P->SetTopShape(PadShape::Rectangular), P->SetTopXSize(Pad.XSize), P->SetTopYSize(Pad.YSize);
        TPad* TestPoint = FreePad("TP", Pad.DX * 25, 0, eTopLayer, N);
        TestPoint->SetTopXSize(30 * Mil), TestPoint->SetTopYSize(30 * Mil);
    }
    Add(Part);
    for (const Coord X : {430 * Mil, 570 * Mil}) {
        TTrack* Wall = Track(X, 400 * Mil, X, 600 * Mil);
        Wall->Width = 10 * Mil;
        Wall->SetMoveable(false);
    }
    using TMark = std::tuple<Integer, Integer, Integer, Integer, Integer, Word>;
    const auto Marks = [](const TRoutingMap& Map) {
        std::vector<TMark> Found;
        for (auto* O = Map.EdgeList(); O; O = O->NextInList) {
            const auto* E = TZeltaMapEdge::OfListObject(O);
            if (const Word Bits = E->Flags & (efEscape0 | efEscape1))
                Found.emplace_back(E->Vertices[0]->Layer, E->Vertices[0]->X, E->Vertices[0]->Y, E->Vertices[1]->X,
                                   E->Vertices[1]->Y, Bits);
        }
        std::sort(Found.begin(), Found.end());
        return Found;
    };
    bool Rebuilt = false, Nested = false;
    std::vector<Integer> Without;  // the progress steps at which the push engine had no records
    MapBuildHooks().BeforeBuild = [&](TAutorouter& R) {
        R.Start.Current.Searches = 7;
        R.Start.Current.Failures = 3;
    };
    MapBuildHooks().Progress = [&](TAutorouter& R, Integer Percent) {
        if (Percent >= 5 && !R.Push.HasRecords()) Without.push_back(Percent);
    };
    MapBuildHooks().AfterBuild = [&](TAutorouter& R) {
        if (Nested || !R.Map->Triangulated || Rebuilt) return;
        Nested = true;
        // map work broke: the rebuild makes a new map
        // (a new map can lie at the old one's address: its heap's number tells them apart)
        const std::uint64_t Before = R.Map->HeapGeneration();
        R.AbortFlags |= afEngineFailure;
        ASSERT_TRUE(R.RebuildTopologyMap());
        Nested = false;
        Rebuilt = true;
        ASSERT_NE(R.Map, nullptr);
        EXPECT_NE(R.Map->HeapGeneration(), Before);
        EXPECT_EQ(R.MapAttempt, 0);
        EXPECT_TRUE(R.Push.HasRecords());
        EXPECT_EQ(R.Push.Depth(), 0);
        EXPECT_EQ(R.Start.Current.Searches, 0);
        EXPECT_EQ(R.Start.Current.Failures, 0);
        EXPECT_EQ(R.Alternates.GetLevel(), 0);
        EXPECT_TRUE(CheckRoutingMap(*R.Map).empty());
        const std::vector<TMark> AfterRebuild = Marks(*R.Map);
        EXPECT_FALSE(AfterRebuild.empty());
        EXPECT_FALSE(R.Escapes.ResetMapEdgeMarks(false));
        ASSERT_TRUE(Marks(*R.Map).empty());
        R.Escapes.ScanComponentPads();
        EXPECT_EQ(AfterRebuild, Marks(*R.Map));
    };
    RunAutoRoute(*Board, raGuide, false, nullptr);
    MapBuildHooks() = {};
    EXPECT_TRUE(Rebuilt);
    EXPECT_TRUE(Without.empty()) << Without.size();
}

}  // namespace
}  // namespace trazelle::test
