// Saves what a board view of the started module shows, drawn off screen, as a PNG in the
// build folder's pictures, for looking at.
#pragma once

#include "model/board/Boardobj.h"
#include "render/BoardView.h"
#include "render/ViewState.h"
#include "tests/render/RenderFixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace trazelle::test {

// The scale at which a view of Width x Height pixels fits the whole board.
inline double FitBoardViewScale(TBoard& Board, int Width, int Height) {
    struct TQuietOwner : TPcbViewOwner {
    } Owner;
    auto* View = platform::TComponent::Create<TPcbView>(nullptr, &Owner, &Board);
    View->SetBounds(0, 0, Width, Height);
    (void)View->Handle();
    View->ZoomFitBoard(true);
    const double Scale = View->Scale();
    delete View;
    return Scale;
}

// Draws the board at Scale (pixels per board unit) centred on (CentreX, CentreY) in a view of
// Width x Height pixels and saves it as Name in the pictures folder; the path written.
inline std::string SaveBoardPicture(TBoard& Board, int Width, int Height, double Scale, Coord CentreX, Coord CentreY,
                                    const std::string& Name) {
    struct TQuietOwner : TPcbViewOwner {
    } Owner;
    auto* View = platform::TComponent::Create<TPcbView>(nullptr, &Owner, &Board);
    View->SetBounds(0, 0, Width, Height);
    (void)View->Handle();
    View->SetView(Scale, CenteredWindow(CentreX, CentreY, Width, Height, Scale));
    render_test::TRaster Raster(Width, Height);
    View->Paint(Raster.Dc);
    delete View;
    const std::filesystem::path Folder = TRAZELLE_PICTURE_DIR;
    std::filesystem::create_directories(Folder);
    const std::string File = (Folder / Name).string();
    platform::SavePng(Raster.Dc, File);
    EXPECT_TRUE(std::filesystem::exists(File));
    return File;
}

}  // namespace trazelle::test
