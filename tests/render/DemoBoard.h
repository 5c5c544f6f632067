// A small board built in memory for the view tests and their pictures, and the folder the
// pictures are saved in (under the build folder).
#pragma once

#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"
#include "platform/core/Messages.h"
#include "platform/gui/Png.h"
#include "render/DrawPrimitive.h"
#include "setup/preferences/SystemOptions.h"

#include <filesystem>
#include <string>
#include <vector>

namespace render_test {

// What a view needs of the module for one test: a fresh message system and event router, the
// system options and the drawer table; all of it undone in reverse.
struct TViewModule {
    TViewModule() {
        platform::ResetMessageSystem();
        trazelle::ResetModuleWideState();
        trazelle::CreateEventRouter();
        trazelle::CreateGlobalOptions();
        trazelle::CreateDrawerTable();
    }
    ~TViewModule() {
        trazelle::FreeDrawerTable();
        trazelle::FreeGlobalOptions();
        trazelle::FreeEventRouter();
        trazelle::ResetModuleWideState();
        platform::ResetMessageSystem();
    }
    TViewModule(const TViewModule&) = delete;
    TViewModule& operator=(const TViewModule&) = delete;
};

// A small board as a user would make it: two components with pads, tracks between them, vias,
// a poured polygon, texts and an outline of keep-out tracks.
inline void BuildDemoBoard(trazelle::TBoard& Board) {
    using namespace trazelle;
    auto AddTrack = [&](TLayer L, Coord X1, Coord Y1, Coord X2, Coord Y2, Coord W) {
        auto* T = new TTrack;
        T->Layer = L, T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = W;
        Board.AddPrimitive(T);
    };
    const Coord Mil = 10000;
    // Keep-out border 2000 x 1500 mil from (500, 500) mil.
    const Coord L = 500 * Mil, B = 500 * Mil, R = 2500 * Mil, T = 2000 * Mil;
    AddTrack(eKeepOutLayer, L, B, R, B, 10 * Mil);
    AddTrack(eKeepOutLayer, R, B, R, T, 10 * Mil);
    AddTrack(eKeepOutLayer, R, T, L, T, 10 * Mil);
    AddTrack(eKeepOutLayer, L, T, L, B, 10 * Mil);
    for (int C = 0; C < 2; ++C) {
        auto* Comp = new TComp;
        Comp->X = (900 + 900 * C) * Mil, Comp->Y = 1300 * Mil;
        Comp->Designator->SetText(C ? "U2" : "U1");
        for (int P = 0; P < 8; ++P) {
            auto* Pad = new TPad;
            Pad->Layer = eMultiLayer;
            Pad->X = Comp->X + (P % 4) * 100 * Mil;
            Pad->Y = Comp->Y + (P / 4) * 300 * Mil;
            Pad->SetTopXSize(60 * Mil), Pad->SetTopYSize(60 * Mil);
            Pad->Name.Set(std::to_string(P + 1));
            Comp->AddPrimitive(Pad);
        }
        Board.AddPrimitive(Comp);
        auto* Label = new TText;
        Label->Layer = eTopOverlay;
        Label->X = Comp->X, Label->Y = Comp->Y + 400 * Mil, Label->Height = 60 * Mil, Label->Width = 8 * Mil;
        Label->SetText(C ? "U2" : "U1");
        Board.AddPrimitive(Label);
    }
    // Tracks from U1's pads to U2's, on top and bottom, with vias where they change layer.
    for (int P = 0; P < 4; ++P) {
        const Coord Y = (1300 + (P % 2) * 300) * Mil;
        const Coord X1 = (900 + P * 100) * Mil;
        const TLayer Layer = P % 2 ? eBottomLayer : eTopLayer;
        AddTrack(Layer, X1, Y, X1 + 50 * Mil, Y - 150 * Mil - P * 20 * Mil, 12 * Mil);
        AddTrack(Layer, X1 + 50 * Mil, Y - 150 * Mil - P * 20 * Mil, X1 + 900 * Mil, Y - 150 * Mil - P * 20 * Mil,
                 12 * Mil);
        auto* V = new TVia;
        V->X = X1 + 900 * Mil, V->Y = Y - 150 * Mil - P * 20 * Mil;
        Board.AddPrimitive(V);
    }
    auto* A = new TArc;
    A->Layer = eTopLayer, A->XCenter = 2200 * Mil, A->YCenter = 800 * Mil, A->Radius = 150 * Mil;
    A->StartAngle = 0, A->EndAngle = 270, A->Width = 15 * Mil;
    Board.AddPrimitive(A);
    auto* F = new TFill;
    F->Layer = eBottomLayer, F->X1 = 600 * Mil, F->Y1 = 600 * Mil, F->X2 = 900 * Mil, F->Y2 = 800 * Mil;
    Board.AddPrimitive(F);
    auto* Poly = new TPoly;
    Poly->Layer = eBottomLayer;
    std::vector<TPolySegment> S(5);
    const Coord PX[4] = {1100 * Mil, 2400 * Mil, 2400 * Mil, 1100 * Mil},
                PY[4] = {550 * Mil, 550 * Mil, 950 * Mil, 950 * Mil};
    for (int I = 0; I < 5; ++I) S[I].Vx = PX[I % 4], S[I].Vy = PY[I % 4];
    Poly->SetSegments(S, 4);
    Board.AddPrimitive(Poly);
}

// Saves the picture of a memory context under the build folder's "pictures"; answers the path.
inline std::string SavePicture(platform::HDC Dc, const std::string& Name) {
#ifdef TRAZELLE_PICTURE_DIR
    const std::filesystem::path Dir = TRAZELLE_PICTURE_DIR;
#else
    const std::filesystem::path Dir = std::filesystem::temp_directory_path() / "trazelle-render-pictures";
#endif
    std::filesystem::create_directories(Dir);
    const std::string Path = (Dir / Name).string();
    platform::SavePng(Dc, Path);
    return Path;
}

}  // namespace render_test
