#include "gen/routerboards/UnroutedBoards.h"

#include "RouterRunFixture.h"
#include "autoroute/BoardImport.h"
#include "autoroute/RouterParameters.h"
#include "autoroute/RoutingLayers.h"
#include "autoroute/Traces.h"
#include "geometry/PlaneRebuild.h"
#include "geometry/TrackArcIntersect.h"
#include "model/groups/Compobj.h"
#include "tests/rules/RuleCheckBoard.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

class UnroutedBoardsTest : public TWithRouterRun<RuleCheckTest> {
protected:
    UnroutedBoardsTest() {
        // the planes' regions are cut as the module cuts them
        InstallTrackArcCrossings();
        InstallPlaneRebuildUnit();
    }
    ~UnroutedBoardsTest() override {
        ReleaseStaticPrimitives(Run);
        ClearConnections();
    }
    void Import() {
        TAdvancedRouteImporter Importer("generated.pcb");
        Importer.Run(Run, Layers, Parameters);
    }
    TRoutingLayers Layers;
    TRouterParameters Parameters;
};

TEST_F(UnroutedBoardsTest, TheTwoLayerBoardImportsAsItsConnections) {
    gen::BuildUnroutedBoard(*Board, gen::TwoLayerBoard());
    Import();
    EXPECT_EQ(Run.ConnectionCount, 400);
    for (Integer I = 1; I <= Run.ConnectionCount; ++I) {
        const TTrace& T = *GetConnection(I);
        ASSERT_EQ(T.GetCornerCount(), 2) << I;
        EXPECT_EQ(T.GetCorner(0)->Layer, 0) << I;
        EXPECT_EQ(T.GetCorner(0)->Width, 10 * Mil) << I;  // the width rule's preferred width
        ASSERT_TRUE(T.StartPin && T.EndPin);
        EXPECT_NE(T.GetEndComponent(0), T.GetEndComponent(1)) << I;
    }
    EXPECT_EQ(Run.StaticPrimitives.GetStaticPrimitiveCount(), 800 + 4);  // the pins and the keep-out
    // the nets join parts in neighbouring cells of the grid (1100 by 600 mil), as a placement
    // that keeps connected parts together gives; the last few pins pair with the nearest left
    Integer Far = 0;
    for (Integer I = 1; I <= Run.ConnectionCount; ++I) {
        const TTrace& T = *GetConnection(I);
        Far += std::abs(T.GetCorner(0)->X - T.GetCorner(1)->X) >= 2 * 1100 * Mil ||
               std::abs(T.GetCorner(0)->Y - T.GetCorner(1)->Y) >= 2 * 600 * Mil;
    }
    EXPECT_LE(Far, 4);
    ASSERT_EQ(Run.ViaTemplates.size(), 1u);
    EXPECT_EQ(Run.ViaTemplates[0]->Diameter, 50 * Mil);
    EXPECT_EQ(Layers.Records[eTopLayer].DirectionCode, rdHorizontal);
    EXPECT_EQ(Layers.Records[eBottomLayer].DirectionCode, rdVertical);
    EXPECT_LT(Run.Boundary->Points[0].X, Run.Boundary->Points[2].X);
}

TEST_F(UnroutedBoardsTest, TheFourLayerBoardHasTwoPlanesAndOneConnectionPerSignalNet) {
    // the benchmark's board in small: the same parts and planes, fewer of them
    gen::TUnroutedBoardSize Size = gen::FourLayerBoard();
    Size.Components = 30;
    Size.Connections = 200;
    gen::BuildUnroutedBoard(*Board, Size);
    Import();
    // the plane nets' pins join through their planes
    EXPECT_EQ(Run.ConnectionCount, 200);
    EXPECT_EQ(Layers.Stack, (std::vector<Integer>{eTopLayer, eInternalPlane1, eInternalPlane1 + 1, eBottomLayer}));
    EXPECT_EQ(Layers.Records[eInternalPlane1].KindWord, lkPlane);
    EXPECT_EQ(Layers.Records[eBottomLayer].KindWord, lkSignal);
}

TEST_F(UnroutedBoardsTest, Fixtures) {
    gen::AddRouterRules(*Board);
    gen::AddCrossingPair(*Board);
    gen::AddTwoPinNets(*Board, 3, 0, 2000 * Mil);
    TComp* Grid = gen::AddSMDGridComponent(*Board, 3, 4, 3000 * Mil, 0);
    gen::AddRoom(*Board, "BGA1", 2900 * Mil, -100 * Mil, 3300 * Mil, 200 * Mil);
    ASSERT_NE(Grid, nullptr);
    EXPECT_NE(Board->GetRuleList(22)->Count(), 0);
    Import();
    EXPECT_EQ(Run.ConnectionCount, 2 + 3 + 12);
}

}  // namespace
}  // namespace trazelle::test
