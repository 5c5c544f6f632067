// Pictures of the router's fixture boards after the route loop (through the harness; the SMD
// grid with crossings of other routes allowed at a rip-up cost of 3000), drawn by
// the board view into the off-screen raster and saved under the build folder's pictures
// (routed-two-pin.png, routed-crossing.png, routed-planes.png, routed-smd-grid.png), and the SMD
// grid routed by AutoRoute Start with the multi-layer strategy, whose passes fan it out first
// (routed-smd-grid-by-strategy.png). Each picture frames the fixture's copper.
#include "BoardPicture.h"
#include "autoroute/RouterControl.h"
#include "autoroute/Strategies.h"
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
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace trazelle::test {
namespace {

constexpr Coord Mil = 10000;

struct TPictureFixture {
    const char* File;
    std::function<void(TBoard&)> Build;
    // routed by AutoRoute Start with this built-in strategy, else by the harness's route loop
    const char* Strategy = nullptr;
    // the harness's rip-up base cost
    Word RipUpCost = 9999;
};

// The box of the pads, tracks and vias on the board, widened by a margin.
void CopperBox(TBoard& Board, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) {
    X1 = Y1 = MaxViewCoord, X2 = Y2 = 0;
    const auto Take = [&](Coord X, Coord Y) {
        X1 = std::min(X1, X), Y1 = std::min(Y1, Y), X2 = std::max(X2, X), Y2 = std::max(Y2, Y);
    };
    Board.ForEachObject(
        [&](TPrimitive* P) {
            Coord A, B, C, D;
            P->GetBoundingRect(A, B, C, D);
            Take(A, B), Take(C, D);
        },
        MakeObjectSet({ePadObject, eTrackObject, eViaObject}), LayerSet::All(), 0);
    const Coord Margin = 100 * Mil;
    X1 = std::max<Coord>(0, X1 - Margin), Y1 = std::max<Coord>(0, Y1 - Margin);
    X2 += Margin, Y2 += Margin;
}

TEST(RoutedFixturePictures, TheFixturesAfterTheRouteLoop) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string Settings = platform::CreateTempFolder("trazelle-routed-pictures");
    setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Settings).c_str(), 1);
    InitModuleUnits();
    const TPictureFixture Fixtures[] = {
        {"routed-two-pin.png", [](TBoard& B) { gen::AddTwoPinNets(B, 3, 1000 * Mil, 1000 * Mil); }},
        {"routed-crossing.png", [](TBoard& B) { gen::AddCrossingPair(B, 1000 * Mil, 1000 * Mil); }},
        {"routed-planes.png",
         [](TBoard& B) {
             gen::AddTwoPlanes(B);
             gen::AddCrossingPair(B, 1000 * Mil, 1000 * Mil);
             gen::AddTwoPinNets(B, 2, 1000 * Mil, 2500 * Mil);
         }},
        {"routed-smd-grid.png",
         [](TBoard& B) {
             gen::AddSMDGridComponent(B, 2, 4, 1000 * Mil, 1000 * Mil);
             gen::AddKeepOutRectangle(B, 700 * Mil, 700 * Mil, 2000 * Mil, 2000 * Mil);
         },
         nullptr, 3000},
        {"routed-smd-grid-by-strategy.png",
         [](TBoard& B) {
             gen::AddSMDGridComponent(B, 2, 4, 1000 * Mil, 1000 * Mil);
             gen::AddKeepOutRectangle(B, 700 * Mil, 700 * Mil, 2000 * Mil, 2000 * Mil);
         },
         "Default Multi Layer Board"},
    };
    for (const TPictureFixture& Fixture : Fixtures) {
        SCOPED_TRACE(Fixture.File);
        auto Board = std::make_unique<TBoard>();
        gen::AddRouterRules(*Board);
        Fixture.Build(*Board);
        if (Fixture.Strategy) {
            autoroute::TZeltaStrategies All;
            All.AddBuiltIns();
            ASSERT_NE(All.Find(Fixture.Strategy), nullptr);
            Board->GetAutorouterStrategy()->Passes = All.Find(Fixture.Strategy)->Passes;
            autoroute::RunAutoRoute(*Board, autoroute::raStart, false, nullptr);
        } else {
            routeharness::TRouteOptions Options;
            Options.RipUpCost = Fixture.RipUpCost;
            ASSERT_TRUE(routeharness::RouteBoard(*Board, Options).Ran);
        }

        Coord X1, Y1, X2, Y2;
        CopperBox(*Board, X1, Y1, X2, Y2);
        constexpr Integer Width = 1000, Height = 800;
        SaveBoardPicture(*Board, Width, Height, FitScale(X1, Y1, X2, Y2, Width, Height), (X1 + X2) / 2, (Y1 + Y2) / 2,
                         Fixture.File);
    }
    FinalizeModuleUnits();
    unsetenv("TRAZELLE_SETTINGS_DIR");
    std::error_code Ignored;
    std::filesystem::remove_all(platform::ToPosixPath(Settings), Ignored);
}

}  // namespace
}  // namespace trazelle::test
