// Pictures of the routing map of the demo board as the Guide run builds it, one per mapped
// layer, saved under the build folder's pictures (routing-map-L1.png ...): free edges grey,
// lattice columns blue, board obstacles red, shared edges yellow, point obstacles orange, over
// the density cells in brown (hot spots with blue); potential vias as crosses by fit class.
#include "RoutingMapPictures.h"

#include "autoroute/RouterControl.h"
#include "demo/DemoBoard.h"
#include "model/board/Boardobj.h"
#include "platform/core/Paths.h"
#include "server/Main.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace trazelle::test {
namespace {

TEST(RoutingMapPictures, TheDemoBoardsMapLayerByLayer) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string Settings = platform::CreateTempFolder("trazelle-routing-map-pictures");
    setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Settings).c_str(), 1);
    InitModuleUnits();
    {
        auto Board = std::make_unique<TBoard>();
        demo::BuildDemoBoard(*Board);
        std::vector<std::string> Written;
        std::vector<std::string> Faults;
        bool Triangulated = false;
        std::size_t Layers = 0;
        Integer Vias = 0;
        autoroute::MapBuildHooks().AfterBuild = [&](autoroute::TAutorouter& R) {
            Triangulated = R.Map->Triangulated;
            Faults = R.MapFaults;
            Layers = R.Map->Layers.size();
            if (!Triangulated) return;
            // the potential vias of every edge and the board's densities, for the pictures
            autoroute::AttachRouterCoreState(R);
            R.PotentialVias->UpdateAllPotentialVias();
            for (auto* O = R.Map->PotentialViaList(); O; O = O->NextInList) ++Vias;
            R.Density.Calculate();
            R.Density.FindHotSpots(25);
            Written = SaveMapPictures(*R.Map, TRAZELLE_PICTURE_DIR, "routing-map", 1400, &R.Density);
        };
        autoroute::RunAutoRoute(*Board, autoroute::raGuide, false, nullptr);
        autoroute::MapBuildHooks() = {};
        EXPECT_TRUE(Triangulated);
        EXPECT_TRUE(Faults.empty()) << (Faults.empty() ? "" : Faults[0]);
        EXPECT_GT(Layers, 0u);
        EXPECT_GT(Vias, 0);
        EXPECT_EQ(Written.size(), Layers);
        for (const std::string& File : Written) EXPECT_TRUE(std::filesystem::exists(File)) << File;
    }
    FinalizeModuleUnits();
    unsetenv("TRAZELLE_SETTINGS_DIR");
    std::filesystem::remove_all(platform::ToPosixPath(Settings));
}

}  // namespace
}  // namespace trazelle::test
