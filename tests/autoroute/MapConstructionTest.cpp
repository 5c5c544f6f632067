// The routing map as a run builds it: the fixture boards of the router's tests, each through the
// Guide run (whose test build checks every map it builds), triangulated and sound.
#include "autoroute/RouterControl.h"

#include "autoroute/Strategies.h"
#include "gen/routerboards/UnroutedBoards.h"
#include "geometry/PlaneRebuild.h"
#include "geometry/TrackArcIntersect.h"
#include "model/robots/Events.h"
#include "platform/core/Registry.h"
#include "services/server/MessageListServices.h"
#include "tests/rules/RuleCheckBoard.h"

#include "ScratchSettings.h"

#include <gtest/gtest.h>

#include <functional>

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
                const auto* E = static_cast<TZeltaMapEdge*>(O);
                if (!E->IsObstacle()) continue;
                ++Seen.Obstacles;
                Seen.Priced += E->ExtraCost == 8191;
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
        if (Name == std::string("two-pin nets in a keep-out")) EXPECT_GE(Seen.RingObstacles, 4);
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

}  // namespace
}  // namespace trazelle::test
