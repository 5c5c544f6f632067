// A picture of the fan-out of a grid of surface pads, saved under the build folder's pictures
// (fanout-smd-grid.png): a Guide run of the started module fans the pads out to the signal
// layers, and the board view paints the stubs it left as copper. The demo board's fan-out is
// checked against the rules the same way.
#include "BoardPicture.h"
#include "autoroute/FanoutPasses.h"
#include "autoroute/PassDispatcher.h"
#include "autoroute/PassParameters.h"
#include "autoroute/RouterControl.h"
#include "demo/DemoBoard.h"
#include "gen/routerboards/UnroutedBoards.h"
#include "model/board/Boardobj.h"
#include "platform/core/Paths.h"
#include "render/BoardView.h"
#include "render/ViewState.h"
#include "server/Main.h"
#include "tests/render/RenderFixture.h"
#include "tools/routeharness/RouteHarness.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace trazelle::test {
namespace {

constexpr Coord Mil = 10000;

TEST(FanoutBoards, TheFannedOutSmdGrid) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string Settings = platform::CreateTempFolder("trazelle-fanout-picture");
    setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Settings).c_str(), 1);
    InitModuleUnits();
    {
        auto Board = std::make_unique<TBoard>();
        gen::AddRouterRules(*Board);
        gen::AddSMDGridComponent(*Board, 4, 4, 1000 * Mil, 1000 * Mil);
        bool Ran = false;
        autoroute::MapBuildHooks().AfterBuild = [&](autoroute::TAutorouter& R) {
            if (!R.Map->Triangulated || Ran) return;
            Ran = true;
            R.Parameters.Fanout.Rule = 2;
            autoroute::TDispersionPass Pass(R);
            Pass.Run();
        };
        autoroute::RunAutoRoute(*Board, autoroute::raGuide, false, nullptr);
        autoroute::MapBuildHooks() = {};
        ASSERT_TRUE(Ran);
        Integer Vias = 0;
        for (TPrimitive* P = Board->Vias; P; P = P->Next) ++Vias;
        EXPECT_GE(Vias, 12);

        // the grid and its vias
        SaveBoardPicture(*Board, 900, 700, FitBoardViewScale(*Board, 900, 700) * 3, 1075 * Mil, 1075 * Mil,
                         "fanout-smd-grid.png");
    }
    FinalizeModuleUnits();
    unsetenv("TRAZELLE_SETTINGS_DIR");
    std::error_code Ignored;
    std::filesystem::remove_all(platform::ToPosixPath(Settings), Ignored);
}

TEST(FanoutBoards, TheDemoBoardsFanOutBreaksNoRule) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string Settings = platform::CreateTempFolder("trazelle-fanout-demo");
    setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Settings).c_str(), 1);
    InitModuleUnits();
    {
        auto Board = std::make_unique<TBoard>();
        demo::BuildDemoBoard(*Board);
        const routeharness::TCheckCounts Before = routeharness::CheckRoutedBoard(*Board);
        Integer ViasBefore = 0, Vias = 0;
        for (TPrimitive* P = Board->Vias; P; P = P->Next) ++ViasBefore;
        bool Ran = false;
        autoroute::MapBuildHooks().AfterBuild = [&](autoroute::TAutorouter& R) {
            if (!R.Map->Triangulated || Ran) return;
            Ran = true;
            autoroute::SetPassParameterDefaults();
            autoroute::ResetFanoutParameters();
            // the plane fan-out first, then the signal fan-out
            autoroute::DispatchPass(R, "Fan out Signal");
        };
        autoroute::RunAutoRoute(*Board, autoroute::raGuide, false, nullptr);
        autoroute::MapBuildHooks() = {};
        ASSERT_TRUE(Ran);
        for (TPrimitive* P = Board->Vias; P; P = P->Next) ++Vias;
        EXPECT_GT(Vias, ViasBefore);
        const routeharness::TCheckCounts After = routeharness::CheckRoutedBoard(*Board);
        // the stubs add no violation to those the demo board has
        EXPECT_LE(After.Clearance, Before.Clearance);
        EXPECT_LE(After.ShortCircuit, Before.ShortCircuit);
    }
    FinalizeModuleUnits();
    unsetenv("TRAZELLE_SETTINGS_DIR");
    std::error_code Ignored;
    std::filesystem::remove_all(platform::ToPosixPath(Settings), Ignored);
}

}  // namespace
}  // namespace trazelle::test
