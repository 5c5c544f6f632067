// The fixture boards routed through the harness as a run of the module prepares them: every
// connection routed, the routed board clear of the clearance, short-circuit and un-routed-net
// rules, and a new import of it fully routed.
#include "tools/routeharness/RouteHarness.h"

#include "GuideRunBoard.h"
#include "gen/routerboards/UnroutedBoards.h"
#include "model/primitives/Trackobj.h"
#include "tools/nets/NetToolUnit.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace trazelle::test {
namespace {

struct TFixture {
    const char* Name;
    std::function<void(TBoard&)> Build;
    Integer Connections;
    // the routes use both layers (the crossing is made on the other side)
    bool BothLayers;
};

// A wall of copper without a net on both layers across the way between two surface pads, taller
// than the box of the pads: the route goes round one of its ends, inside the board's keep-out.
void AddWalledPair(TBoard& Board) {
    gen::AddPadPair(Board, "WALLED", 0, 0, 1000 * Mil, 0, false);
    for (const TLayer Layer : {eTopLayer, eBottomLayer}) {
        auto* Wall = new TTrack;
        Wall->X1 = Wall->X2 = 500 * Mil, Wall->Y1 = -150 * Mil, Wall->Y2 = 150 * Mil;
        Wall->Width = 10 * Mil, Wall->Layer = Layer;
        Board.AddPrimitive(Wall);
    }
    gen::AddKeepOutRectangle(Board, -300 * Mil, -400 * Mil, 1300 * Mil, 400 * Mil);
}

class RouteHarnessTest : public GuideRunBoard {
protected:
    // the un-routed-net check needs the real analysis of the nets' pieces
    RouteHarnessTest() { InstallNetToolUnit(); }

    void RouteAndCheck(const std::vector<TFixture>& Fixtures) {
        for (const TFixture& Fixture : Fixtures) {
            SCOPED_TRACE(Fixture.Name);
            Board = std::make_unique<TBoard>();
            gen::AddRouterRules(*Board);
            Fixture.Build(*Board);
            const routeharness::TRouteResult Routed = routeharness::RouteBoard(*Board);
            ASSERT_TRUE(Routed.Ran);
            EXPECT_EQ(Routed.Connections, Fixture.Connections);
            EXPECT_EQ(Routed.Routed, Routed.Connections) << routeharness::DescribeRouteResult(Routed);
            EXPECT_TRUE(Routed.MapFaults.empty()) << routeharness::DescribeRouteResult(Routed);
            if (Fixture.BothLayers) {
                Integer Top = 0, Bottom = 0;
                for (TPrimitive* P = Board->Tracks[eTopLayer]; P; P = P->Next) ++Top;
                for (TPrimitive* P = Board->Tracks[eBottomLayer]; P; P = P->Next) ++Bottom;
                EXPECT_GT(Top, 0);
                EXPECT_GT(Bottom, 0);
            }
            const routeharness::TCheckCounts Check = routeharness::CheckRoutedBoard(*Board);
            EXPECT_EQ(Check.Clearance, 0);
            EXPECT_EQ(Check.ShortCircuit, 0);
            EXPECT_EQ(Check.UnroutedNet, 0);
            for (const std::string& D : Check.Described) ADD_FAILURE() << D;
            const routeharness::TImportCounts Again = routeharness::ImportRoutedBoard(*Board);
            EXPECT_EQ(Again.Connections, Fixture.Connections);
            EXPECT_EQ(Again.FullyRouted, Again.Connections);
        }
    }
};

TEST_F(RouteHarnessTest, TheFixtureBoardsAreRoutedCompletelyAndCleanly) {
    RouteAndCheck({
        {"two-pin nets side by side on one layer", [](TBoard& B) { gen::AddTwoPinNets(B, 3); }, 3, false},
        {"a crossing pair", [](TBoard& B) { gen::AddCrossingPair(B); }, 2, true},
        {"four layers with planes",
         [](TBoard& B) {
             gen::AddTwoPlanes(B);
             gen::AddCrossingPair(B);
             gen::AddTwoPinNets(B, 2, 0, 1500 * Mil);
         },
         4, true},
        // the map reaches the keep-out, not only one routing pitch beyond the pads
        {"round a wall beyond the pads' box", AddWalledPair, 1, false},
    });
}

TEST_F(RouteHarnessTest, DISABLED_AnSMDGridIsRoutedCompletelyAndCleanly) {
    RouteAndCheck({{"an SMD grid component",
                    [](TBoard& B) {
                        gen::AddSMDGridComponent(B, 2, 4);
                        gen::AddKeepOutRectangle(B, -300 * Mil, -300 * Mil, 1000 * Mil, 1000 * Mil);
                    },
                    8, false}});
}

}  // namespace
}  // namespace trazelle::test
