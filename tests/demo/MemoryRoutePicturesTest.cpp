// A picture of the memory fixture after the pure, near and adjacent memory passes of a Guide run
// of the started module, through the board view, saved under the build folder's pictures
// (memory-routes.png): the detour round the middle pin of J1, J2 left (two pins in the way), the
// jog from U1 to U2, U3 to U4 left (too far out of line), the U between U5's first two pads, and
// U5's pads 5 and 7 left (the detour's legs round pad 6 would come too close to it).
#include "BoardPicture.h"
#include "autoroute/MemoryPasses.h"
#include "autoroute/RouterControl.h"
#include "gen/routerboards/UnroutedBoards.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/Paths.h"
#include "render/BoardView.h"
#include "render/ViewState.h"
#include "server/Main.h"
#include "tests/autoroute/MemoryPassBoard.h"
#include "tests/render/RenderFixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

namespace trazelle::test {
namespace {

TEST(MemoryRoutePictures, TheFixtureRoutedByTheMemoryPasses) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string Settings = platform::CreateTempFolder("trazelle-memory-pictures");
    setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Settings).c_str(), 1);
    InitModuleUnits();
    {
        auto Board = std::make_unique<TBoard>();
        gen::AddRouterRules(*Board);
        memory::AddMemoryFixture(*Board);
        bool Routed = false;
        autoroute::MapBuildHooks().AfterBuild = [&](autoroute::TAutorouter& R) {
            if (!R.Map->Triangulated || Routed) return;
            Routed = true;
            autoroute::TMemoryPass(R).Run();
            autoroute::TAdjacentMemoryPass(R).Run();
            autoroute::TNearMemoryPass(R).Run();
        };
        autoroute::RunAutoRoute(*Board, autoroute::raGuide, false, nullptr);
        autoroute::MapBuildHooks() = {};
        EXPECT_TRUE(Routed);
        // the nets that reached the board as tracks
        std::set<std::string> Nets;
        Board->ForEachTrack([&](TPrimitive* P) {
            if (P->Net && (P->Layer == eTopLayer || P->Layer == eBottomLayer)) Nets.insert(P->Net->GetName());
        });
        EXPECT_EQ(Nets, (std::set<std::string>{"Adjacent", "Detour", "Jog"}));

        SaveBoardPicture(*Board, 1200, 500, 0.45 / memory::Mil, 2175 * memory::Mil, 1300 * memory::Mil,
                         "memory-routes.png");
    }
    FinalizeModuleUnits();
    unsetenv("TRAZELLE_SETTINGS_DIR");
    std::filesystem::remove_all(platform::ToPosixPath(Settings));
}

}  // namespace
}  // namespace trazelle::test
