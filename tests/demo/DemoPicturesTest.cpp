// Pictures of the demo board through the board view of the started module, the whole board and
// two closer zoom levels, saved under the build folder's pictures (demo-board-1.png ...).
#include "demo/DemoBoard.h"
#include "model/board/Boardobj.h"
#include "platform/core/Paths.h"
#include "render/BoardView.h"
#include "render/ViewState.h"
#include "server/Main.h"
#include "tests/render/RenderFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// The system's font configuration keeps a cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace trazelle::test {
namespace {

struct TQuietOwner : TPcbViewOwner {};

TEST(DemoPictures, TheBoardAtThreeZoomLevels) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string Settings = platform::CreateTempFolder("trazelle-demo-pictures");
    setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Settings).c_str(), 1);
    InitModuleUnits();
    {
        auto Board = std::make_unique<TBoard>();
        demo::BuildDemoBoard(*Board);
        TQuietOwner Owner;
        auto* View = platform::TComponent::Create<TPcbView>(nullptr, &Owner, Board.get());
        View->SetBounds(0, 0, 1000, 700);
        (void)View->Handle();
        View->ZoomFitBoard(true);
        const double Fit = View->Scale();
        // The whole board; the resistors and the connector jogs; the SOIC, its fan-out and arc.
        const struct {
            double Scale;
            Coord X, Y;
        } Shots[] = {{Fit, demo::BoardWidth / 2, demo::BoardHeight / 2},
                     {Fit * 3, 1800 * demo::Mil, 1300 * demo::Mil},
                     {Fit * 10, 800 * demo::Mil, 2900 * demo::Mil}};
        const std::filesystem::path Folder = TRAZELLE_PICTURE_DIR;
        std::filesystem::create_directories(Folder);
        for (int I = 0; I < 3; ++I) {
            View->SetView(Shots[I].Scale, CenteredWindow(Shots[I].X, Shots[I].Y, 1000, 700, Shots[I].Scale));
            render_test::TRaster R(1000, 700);
            View->Paint(R.Dc);
            const auto Pixels = R.Pixels();
            const platform::COLORREF Background = Pixels.front();
            EXPECT_GT(
                std::count_if(Pixels.begin(), Pixels.end(), [&](platform::COLORREF C) { return C != Background; }),
                20000);
            const std::string File = (Folder / ("demo-board-" + std::to_string(I + 1) + ".png")).string();
            platform::SavePng(R.Dc, File);
            EXPECT_TRUE(std::filesystem::exists(File));
        }
        delete View;
    }
    FinalizeModuleUnits();
    unsetenv("TRAZELLE_SETTINGS_DIR");
}

}  // namespace
}  // namespace trazelle::test
