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

namespace trazelle::test {
namespace {

class RouteHarnessTest : public GuideRunBoard {
protected:
    // the un-routed-net check needs the real analysis of the nets' pieces
    RouteHarnessTest() { InstallNetToolUnit(); }
};

TEST_F(RouteHarnessTest, TheFixtureBoardsAreRoutedCompletelyAndCleanly) {
    const struct {
        const char* Name;
        std::function<void(TBoard&)> Build;
        Integer Connections;
        bool NeedsVias;
    } Fixtures[] = {
        {"a crossing pair", [](TBoard& B) { gen::AddCrossingPair(B); }, 2, true},
        {"four layers with planes",
         [](TBoard& B) {
             gen::AddTwoPlanes(B);
             gen::AddCrossingPair(B);
             gen::AddTwoPinNets(B, 2, 0, 1500 * Mil);
         },
         4, true},
    };
    for (const auto& Fixture : Fixtures) {
        SCOPED_TRACE(Fixture.Name);
        Board = std::make_unique<TBoard>();
        gen::AddRouterRules(*Board);
        Fixture.Build(*Board);
        const routeharness::TRouteResult Routed = routeharness::RouteBoard(*Board);
        ASSERT_TRUE(Routed.Ran);
        EXPECT_EQ(Routed.Connections, Fixture.Connections);
        EXPECT_EQ(Routed.Routed, Routed.Connections) << routeharness::DescribeRouteResult(Routed);
        EXPECT_TRUE(Routed.MapFaults.empty()) << routeharness::DescribeRouteResult(Routed);
        // the crossing is made on the other side: through vias or, where the clean-up saved them
        // between through-hole pads, by a route wholly on the bottom layer
        if (Fixture.NeedsVias) EXPECT_TRUE(Routed.Vias >= 2 || Board->Tracks[eBottomLayer] != nullptr);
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

}  // namespace
}  // namespace trazelle::test
