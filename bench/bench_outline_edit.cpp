// Pointer events of the outline moves that work out more than the moved object: a polygon of
// 500 vertices moved over a polygon of the same net (the outlines it would merge into worked
// out and drawn on every event, with the online check), and a room moved with the 100
// components its scope selects and their copper inside it (each with the dynamic reconnector's
// links). Each event should take under 16 ms.
#include "GeneratedDRCBoard.h"
#include "ModalEditBench.h"
#include "editing/DynamicReconnector.h"
#include "editing/EditorTable.h"
#include "editing/GraphicalEditPolygon.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/gui/Controls.h"
#include "render/DrawPrimitive.h"
#include "render/GraphicalView.h"
#include "render/ViewState.h"
#include "rules/DRCSettings.h"
#include "rules/Rule.h"
#include "rules/RuleKinds.h"
#include "services/server/ViewServices.h"
#include "setup/preferences/SystemOptions.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>

using namespace trazelle;
using namespace trazelle::bench;

namespace {

constexpr int Width = 1920, Height = 1080;
constexpr Coord Centre = 20000 * Mil;

TNet* AddNet(TBoard& Board, const char* Name) {
    auto* Net = new TNet;
    Net->SetName(Name);
    Board.AddPrimitive(Net);
    return Net;
}

// A star of 500 vertices about (X, Y), between radii R and 0.8 R.
TPoly* AddStar(TBoard& Board, TNet* Net, Coord X, Coord Y, Coord R) {
    auto* Poly = new TPoly;
    Poly->Layer = eTopLayer;
    Poly->Net = Net;
    TPolySegmentArray S{};
    for (int I = 0; I <= MaxOutlineVertices; ++I) {
        const double A = 2 * M_PI * (I % MaxOutlineVertices) / MaxOutlineVertices;
        const double Rad = I % 2 == 0 ? R : 0.8 * R;
        S[std::size_t(I)].Vx = X + Coord(std::cos(A) * Rad);
        S[std::size_t(I)].Vy = Y + Coord(std::sin(A) * Rad);
    }
    Poly->SetSegments(S, MaxOutlineVertices);
    Board.AddPrimitive(Poly);
    Poly->Validate();
    return Poly;
}

struct TBench {
    TBench() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        InstallCheckUnits(Analyser);
        CreateDrawerTable();
        CreateEditorTable();
        GlobalSystemOptions->DoOnlineDRC = true;
        GlobalSystemOptions->SnapToCentre = false;
        Board = std::make_unique<TBoard>();
        for (Integer K : {0, 15, 24}) Board->AddPrimitive(CreateRuleByKind(K).release());
        TDRCSettings S;
        ReadDRCSettings(*Board, S);
        for (Integer K : {0, 15, 24}) S.OnLineRuleSetToCheck[static_cast<std::size_t>(K)] = true;
        WriteDRCSettings(*Board, S);
        Board->ElectricalGridEnabled = false;

        // A star and a rectangle of one net left of the centre; the rectangle covers a third
        // of the star wherever the pointer takes it, so the merged outline stays within the
        // 500 vertices a polygon holds.
        TNet* Gnd = AddNet(*Board, "GND");
        Moved = AddStar(*Board, Gnd, Centre - 400 * Mil, Centre, 300 * Mil);
        auto* Block = new TPoly;
        Block->Layer = eTopLayer;
        Block->Net = Gnd;
        TPolySegmentArray B{};
        const Coord Xs[5] = {-700, 100, 100, -700, -700}, Ys[5] = {-1000, -1000, 1000, 1000, -1000};
        for (std::size_t I = 0; I < 5; ++I) B[I].Vx = Centre + Xs[I] * Mil, B[I].Vy = Centre + Ys[I] * Mil;
        Block->SetSegments(B, 4);
        Board->AddPrimitive(Block);
        Block->Validate();

        // A room right of the centre holding 100 components of two pads, each pair of pads of
        // its own net joined by a track.
        Room = new TConfinementConstraint;
        Room->SetRectangle(Centre + 100 * Mil, Centre - 500 * Mil, Centre + 1100 * Mil, Centre + 500 * Mil);
        Board->AddPrimitive(Room);
        for (int I = 0; I < 100; ++I) {
            const Coord X = Centre + 150 * Mil + (I % 10) * 90 * Mil, Y = Centre - 450 * Mil + (I / 10) * 90 * Mil;
            TNet* Net = AddNet(*Board, ("N" + std::to_string(I)).c_str());
            auto* C = new TComp;
            C->Designator->SetText("U" + std::to_string(I + 1));
            C->X = X, C->Y = Y, C->Layer = eTopLayer;
            for (Coord DX : {Coord(0), 40 * Mil}) {
                auto* Pad = new TPad;
                Pad->X = X + DX, Pad->Y = Y, Pad->Layer = eTopLayer, Pad->Net = Net, Pad->HoleSize = 0;
                Pad->SetTopXSize(20 * Mil), Pad->SetTopYSize(20 * Mil);
                C->AddPrimitive(Pad);
            }
            Board->AddPrimitive(C);
            C->Validate();
            Components.push_back(C);
            auto* T = new TTrack;
            T->X1 = X, T->Y1 = Y, T->X2 = X + 40 * Mil, T->Y2 = Y + 30 * Mil;
            T->Width = 10 * Mil, T->Layer = eTopLayer, T->Net = Net;
            Board->AddPrimitive(T);
            Copper.push_back(T);
        }

        Frame = platform::TComponent::Create<TGraphicalViewFrame>(nullptr, Board.get());
        Frame->SetBounds(0, 0, Width, Height + 20);
        Frame->View().SetBounds(0, 0, Width, Height);
        for (Integer L = 1; L <= LastLayer; ++L) Frame->View().SetLayerShown(L, L != eGridColor1 && L != eGridColor10);
        const double Scale = 0.00005;  // about 5 mil a pixel
        Frame->View().SetView(Scale, CenteredWindow(Centre, Centre, Width, Height, Scale));
        Frame->View().Redraw();
        Views.Frame = Frame;
    }
    TOnePieceAnalyser Analyser;
    std::unique_ptr<TBoard> Board;
    TGraphicalViewFrame* Frame = nullptr;
    TPoly* Moved = nullptr;
    TConfinementConstraint* Room = nullptr;
    std::vector<TComp*> Components;
    std::vector<TTrack*> Copper;
    TOneViewServices Views;
};

TBench& Bench() {
    static TBench B;
    return B;
}

void BM_PolygonMoveWithLiveMergePointerEvent(benchmark::State& State) {
    TBench& B = Bench();
    InstallViewServices(&B.Views);
    B.Frame->JumpCursorTo(B.Moved->GetX(), B.Moved->GetY());
    {
        TStepped<TGraphicallyEditLocationForPolygon> Move(B.Board.get(), B.Frame, B.Moved);
        RunPointerEvents(State, *B.Frame, Move);
        State.counters["results"] = double(Move.Results.size());
        State.counters["overlapping"] = double(Move.Overlapping.size());
        State.counters["segments"] = double(Move.Segments.Count);
        Move.Cancel();
        Move.AfterExecute();
    }
    ResetViewServices();
}
BENCHMARK(BM_PolygonMoveWithLiveMergePointerEvent)->Unit(benchmark::kMillisecond);

void BM_RoomMoveWithComponentsPointerEvent(benchmark::State& State) {
    TBench& B = Bench();
    InstallViewServices(&B.Views);
    B.Frame->JumpCursorTo(B.Room->GetX(), B.Room->GetY());
    // The group the room editor's move makes: the room, its components and their copper.
    TGroup Group;
    Group.Board = B.Board.get();
    Group.X = B.Room->GetX(), Group.Y = B.Room->GetY();
    Group.AddPrimitive(B.Room);
    for (TComp* C : B.Components) Group.AddPrimitive(C);
    for (TTrack* T : B.Copper) Group.AddPrimitive(T);
    {
        TStepped<TDynamicReconnector> Move(B.Board.get(), &Group, B.Frame);
        Move.ContainsComponents = true;
        Move.BeforeExecute();
        RunPointerEvents(State, *B.Frame, Move);
        State.counters["members"] = double(Group.ChildCount());
        Move.Cancel();
        Move.AfterExecute();
    }
    Group.RemoveAllPrimitives();
    ResetViewServices();
}
BENCHMARK(BM_RoomMoveWithComponentsPointerEvent)->Unit(benchmark::kMillisecond);

}  // namespace
