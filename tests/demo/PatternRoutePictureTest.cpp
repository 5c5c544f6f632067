// A picture of connections routed by pattern in a Guide run of the started module, through the
// board view, saved under the build folder's pictures (pattern-routes.png): a straight run along
// the top layer, a one-via pattern between through-hole pads and a run round a short wall.
#include "BoardPicture.h"
#include "autoroute/CostTable.h"
#include "autoroute/PatternRouting.h"
#include "autoroute/RouterControl.h"
#include "autoroute/Traces.h"
#include "gen/routerboards/UnroutedBoards.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/Paths.h"
#include "render/BoardView.h"
#include "render/ViewState.h"
#include "server/Main.h"
#include "tests/render/RenderFixture.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace trazelle::test {
namespace {

// Coord units in one mil, so 1500 * Mil is 15,000,000.
constexpr Coord Mil = 10000;

TEST(PatternRoutePicture, StraightOneViaAndRoundAWall) {
    // Qt reads this when its application object is created, so it is set first; the offscreen
    // platform needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string Settings = platform::CreateTempFolder("trazelle-pattern-pictures");
    setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Settings).c_str(), 1);
    InitModuleUnits();
    {
        // The inner block destroys the board before FinalizeModuleUnits runs.
        auto Board = std::make_unique<TBoard>();
        gen::AddRouterRules(*Board);
        gen::AddPadPair(*Board, "STRAIGHT", 0, 0, 1500 * Mil, 0, false);
        gen::AddPadPair(*Board, "VIA", 0, 400 * Mil, 1500 * Mil, 1300 * Mil, true);
        gen::AddPadPair(*Board, "WALL", 0, -500 * Mil, 1500 * Mil, -450 * Mil, false);
        // The wall stands at x = 750 mil from y = -560 to -400. The direct line between the WALL
        // pads passes there at y = -475, so a straight top-layer run is blocked.
        auto* Wall = new TTrack;
        Wall->X1 = Wall->X2 = 750 * Mil, Wall->Y1 = -560 * Mil, Wall->Y2 = -400 * Mil;
        Wall->Width = 10 * Mil, Wall->Layer = eTopLayer;
        Board->AddPrimitive(Wall);
        Integer Routed = 0;
        bool Done = false;
        autoroute::MapBuildHooks().AfterBuild = [&](autoroute::TAutorouter& R) {
            // Acts on the first triangulated map only; Done keeps a later build from routing again
            // and raising the count.
            if (!R.Map || !R.Map->Triangulated || Done) return;
            Done = true;
            // T is a reference, so the mode set in the loop changes the run's current costs.
            autoroute::TCostTable& T = R.Parameters.CurrentCosts;
            autoroute::TCostTable::Assign(R.Parameters.DefaultCosts, T);
            for (const Word Mode : {Word(1), Word(2)}) {
                T.MemoryRouteMode = Mode;
                for (SmallInt K = 1; K <= R.RouterRun.ConnectionCount; ++K) {
                    autoroute::TTrace* C = autoroute::GetConnection(K);
                    // Connections completed under mode 1 are skipped under mode 2.
                    if (C->IsFullyRouted()) continue;
                    autoroute::TTrace Working;
                    autoroute::LoadConnectionTrace(K, Working);
                    Routed += autoroute::PatternRoute(R, K, *C, Working) ? 1 : 0;
                }
            }
        };
        autoroute::RunAutoRoute(*Board, autoroute::raGuide, false, nullptr);
        // The hook holds references to Routed and Done, so it is cleared before they go out of
        // scope.
        autoroute::MapBuildHooks() = {};
        EXPECT_EQ(Routed, 3);

        // 800 pixels span 2100 mil of height, so centring on y = 370 shows -680 to 1420 mil, which
        // takes in the wall and the upper VIA pad.
        SaveBoardPicture(*Board, 1000, 800, 800.0 / (2100 * Mil), 750 * Mil, 370 * Mil, "pattern-routes.png");
    }
    FinalizeModuleUnits();
    unsetenv("TRAZELLE_SETTINGS_DIR");
}

}  // namespace
}  // namespace trazelle::test
