// The router's fixture boards routed by AutoRoute Start with the multi-layer strategy, whose
// passes fan the surface pads out first: every connection routed, the routed board clear of the
// clearance, short-circuit and un-routed-net rules, and after the signal fan-out every pad of the
// SMD grid left by a stub that ends in a via.
#include "GuideRunBoard.h"
#include "autoroute/Strategies.h"
#include "autoroute/Traces.h"
#include "gen/routerboards/UnroutedBoards.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"
#include "tools/nets/NetToolUnit.h"
#include "tools/routeharness/RouteHarness.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

// Counts, when the signal fan-out completes, the connections whose route leaves their grid pad
// by routed segments without a via up to a via followed by an unrouted segment.
class TFanoutWatch : public TMessageListServices {
public:
    bool WorkspaceExists() override { return true; }
    void ClearMessages() override {}
    void AddMessage(const THostMessage& M) override {
        if (M.Class != ZeltaEventClass || M.Text.rfind("Completed Fan out Signal", 0) != 0) return;
        Seen = true;
        for (Integer I = 1; I <= CurrentRouterRun()->ConnectionCount; ++I) {
            TTrace Trace;
            GetConnection(I)->CopyTo(Trace);
            if (Trace.EndPin && GridPad(Trace.EndPin)) Trace.Reverse();
            if (Trace.StartPin && GridPad(Trace.StartPin) && EndsInVia(Trace)) ++Stubs;
        }
    }
    bool GridPad(const TZeltaPrimitive* Pin) const {
        const auto* S = dynamic_cast<const TZeltaStaticPrimitive*>(Pin);
        const TPrimitive* Pad = S ? S->GetBoardObject() : nullptr;
        return Pad && Pad->GetInComponent() && Pad->Component == Grid;
    }
    static bool EndsInVia(const TTrace& T) {
        for (Integer C = 1; C + 1 < T.GetCornerCount(); ++C) {
            if (T.GetCorner(C - 1)->Layer == 0) return false;
            if (T.GetCorner(C)->Via) return T.GetCorner(C)->Layer == 0;
        }
        return false;
    }
    const TComp* Grid = nullptr;
    bool Seen = false;
    Integer Stubs = 0;
};

class FixtureStrategyTest : public GuideRunBoard {
protected:
    FixtureStrategyTest() {
        // the un-routed-net check needs the real analysis of the nets' pieces
        InstallNetToolUnit();
        InstallMessageListServices(&Watch);
    }

    void StartWithTheMultiLayerStrategy() {
        TZeltaStrategies All;
        All.AddBuiltIns();
        const TZeltaStrategy* S = All.Find("Default Multi Layer Board");
        ASSERT_NE(S, nullptr);
        Board->GetAutorouterStrategy()->Passes = S->Passes;
        RunAutoRoute(*Board, raStart, false, nullptr);
    }
    void ExpectRoutedAndClean(Integer Connections) {
        const routeharness::TImportCounts Again = routeharness::ImportRoutedBoard(*Board);
        EXPECT_EQ(Again.Connections, Connections);
        EXPECT_EQ(Again.FullyRouted, Again.Connections);
        const routeharness::TCheckCounts Check = routeharness::CheckRoutedBoard(*Board);
        EXPECT_EQ(Check.Clearance, 0);
        EXPECT_EQ(Check.ShortCircuit, 0);
        EXPECT_EQ(Check.UnroutedNet, 0);
        for (const std::string& D : Check.Described) ADD_FAILURE() << D;
    }
    TFanoutWatch Watch;
};

TEST_F(FixtureStrategyTest, TheFixtureBoardsAreRoutedCompletely) {
    const struct {
        const char* Name;
        std::function<void(TBoard&)> Build;
        Integer Connections;
    } Fixtures[] = {
        {"two-pin nets", [](TBoard& B) { gen::AddTwoPinNets(B, 3); }, 3},
        {"a crossing pair", [](TBoard& B) { gen::AddCrossingPair(B); }, 2},
        {"four layers with planes",
         [](TBoard& B) {
             gen::AddTwoPlanes(B);
             gen::AddCrossingPair(B);
             gen::AddTwoPinNets(B, 2, 0, 1500 * Mil);
         },
         4},
    };
    for (const auto& F : Fixtures) {
        SCOPED_TRACE(F.Name);
        Board = std::make_unique<TBoard>();
        gen::AddRouterRules(*Board);
        F.Build(*Board);
        StartWithTheMultiLayerStrategy();
        ExpectRoutedAndClean(F.Connections);
    }
}

TEST_F(FixtureStrategyTest, TheSmdGridIsFannedOutToViasThenRoutedCompletely) {
    Watch.Grid = gen::AddSMDGridComponent(*Board, 2, 4, 1000 * Mil, 1000 * Mil);
    gen::AddKeepOutRectangle(*Board, 700 * Mil, 700 * Mil, 2000 * Mil, 2000 * Mil);
    StartWithTheMultiLayerStrategy();
    EXPECT_TRUE(Watch.Seen);
    EXPECT_EQ(Watch.Stubs, 8);
    ExpectRoutedAndClean(8);
}

}  // namespace
}  // namespace trazelle::test
