// The net engine on a generated board of 2,000 components (four pads each), 17,000 track
// segments and 3,000 vias on 4 copper layers: the connectivity analysis of every net (with and
// without connection lines), and the connection lines of the nets of one component after it
// moved.
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"
#include "tools/nets/NetAnalyzer.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

constexpr Coord Mil = 10000;
constexpr int Columns = 50, Rows = 40;  // 2,000 components
constexpr Coord Pitch = 400 * Mil;

struct TNetBench {
    TNetBench() {
        ResetModuleWideState();
        CreateEventRouter();
        Board = std::make_unique<TBoard>();
        // Every component has four surface pads on a 100 mil square.
        TNet* Ground = AddNet("GND");
        std::vector<std::vector<TPad*>> Pads(Columns * Rows);
        for (int C = 0; C < Columns; ++C)
            for (int R = 0; R < Rows; ++R)
                for (int P = 0; P < 4; ++P) {
                    auto* Pad = new TPad;
                    Pad->SetName(std::to_string(P + 1));
                    Pad->Layer = eTopLayer;
                    Pad->HoleSize = 0;
                    Pad->X = C * Pitch + (P % 2) * 100 * Mil;
                    Pad->Y = R * Pitch + (P / 2) * 100 * Mil;
                    for (auto& S : Pad->StackXSize) S = 40 * Mil;
                    for (auto& S : Pad->StackYSize) S = 40 * Mil;
                    Pads[C * Rows + R].push_back(Pad);
                }
        // Pads 1 and 2 of every component and pad 3 of its right neighbour form one net: pad 2
        // is tied to pad 1, and pad 1 is routed to the neighbour. Pad 4 belongs to GND.
        int Tracks = 0, Vias = 0;
        for (int C = 0; C < Columns; ++C)
            for (int R = 0; R < Rows; ++R) {
                std::vector<TPad*>& Mine = Pads[C * Rows + R];
                Put(Mine[3], Ground);
                TNet* N = AddNet("N" + std::to_string(C) + "_" + std::to_string(R));
                Put(Mine[0], N);
                Put(Mine[1], N);
                Track(N, Mine[0]->X, Mine[0]->Y, Mine[1]->X, Mine[1]->Y, eTopLayer);
                ++Tracks;
                if (C + 1 == Columns) continue;
                TPad* From = Mine[0];
                TPad* To = Pads[(C + 1) * Rows + R][2];
                Put(To, N);
                // Every seventh net is left unrouted. Of the others five in nine drop through a
                // via to an inner layer and come back up; the rest stay on the top layer.
                const int Index = C * Rows + R;
                if (Index % 7 == 0) continue;
                const bool Inner = Index % 9 < 5;
                const TLayer Middle = Inner ? static_cast<TLayer>(eMidLayer1 + Index % 2) : eTopLayer;
                const Coord StartX = From->X, StartY = From->Y - 50 * Mil;
                Track(N, From->X, From->Y, StartX, StartY, eTopLayer);
                if (Inner) Via(N, StartX, StartY);
                const int Segments = 6;
                Coord X = StartX, Y = StartY;
                for (int S = 1; S <= Segments; ++S) {
                    const Coord NX = StartX + (To->X - StartX) * S / Segments;
                    const Coord NY = S % 2 ? StartY - 20 * Mil : StartY;
                    Track(N, X, Y, NX, NY, Middle);
                    X = NX, Y = NY;
                }
                if (Inner) Via(N, X, Y);
                Track(N, X, Y, To->X, To->Y, eTopLayer);
                Tracks += Segments + 2;
                Vias += Inner ? 2 : 0;
            }
        // The ground pads are joined in columns on the bottom layer through a via each.
        for (int C = 0; C < Columns; ++C)
            for (int R = 0; R + 1 < Rows; ++R) {
                if (Tracks >= 17000) break;
                TPad* G = Pads[C * Rows + R][3];
                Track(Ground, G->X, G->Y, G->X + 20 * Mil, G->Y, eTopLayer);
                if (Vias < 3000) {
                    Via(Ground, G->X + 20 * Mil, G->Y);
                    ++Vias;
                }
                Track(Ground, G->X + 20 * Mil, G->Y, G->X + 20 * Mil, G->Y + Pitch, eBottomLayer);
                Tracks += 2;
            }
        for (auto& List : Pads)
            for (TPad* P : List)
                if (!P->GetInBoard()) Put(P, AddNet("END" + std::to_string(Nets.size() + ++Spare)));
        Board->ForEachNet([this](TPrimitive* N) { Nets.push_back(static_cast<TNet*>(N)); });
        Moved = Pads[(Columns / 2) * Rows + Rows / 2];
        TrackCount = Tracks;
        ViaCount = Vias;
    }

    TNet* AddNet(const std::string& Name) {
        auto* N = new TNet;
        N->SetName(Name);
        Board->AddPrimitive(N);
        return N;
    }
    void Put(TPrimitive* P, TNet* N) {
        P->Net = N;
        Board->AddPrimitive(P);
    }
    void Track(TNet* N, Coord X1, Coord Y1, Coord X2, Coord Y2, TLayer L) {
        auto* T = new TTrack;
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = 10 * Mil, T->Layer = L;
        Put(T, N);
    }
    void Via(TNet* N, Coord X, Coord Y) {
        auto* V = new TVia;
        V->X = X, V->Y = Y, V->Diameter = 30 * Mil, V->HoleSize = 15 * Mil;
        Put(V, N);
    }

    std::unique_ptr<TBoard> Board;
    std::vector<TNet*> Nets;
    std::vector<TPad*> Moved;
    int Spare = 0;
    int TrackCount = 0;
    int ViaCount = 0;
};

TNetBench& Bench() {
    static TNetBench B;
    return B;
}

void BM_ConnectivityOfEveryNet(benchmark::State& State) {
    TNetBench& B = Bench();
    std::size_t Pieces = 0;
    for (auto _ : State) {
        Pieces = 0;
        for (TNet* N : B.Nets) {
            TNetAnalyzer A(N);
            A.AnalyzeConnectivity();
            Pieces += A.SubGraphs.size();
        }
    }
    State.counters["nets"] = static_cast<double>(B.Nets.size());
    State.counters["tracks"] = B.TrackCount;
    State.counters["vias"] = B.ViaCount;
    State.counters["pieces"] = static_cast<double>(Pieces);
}
BENCHMARK(BM_ConnectivityOfEveryNet)->Unit(benchmark::kMillisecond);

void BM_AnalyzeEveryNetWithConnectionLines(benchmark::State& State) {
    TNetBench& B = Bench();
    for (auto _ : State)
        for (TNet* N : B.Nets) {
            TNetAnalyzer A(N);
            A.Analyze();
        }
    std::size_t Lines = 0;
    B.Board->ForEachConnection([&Lines](TPrimitive*) { ++Lines; });
    State.counters["lines"] = static_cast<double>(Lines);
}
BENCHMARK(BM_AnalyzeEveryNetWithConnectionLines)->Unit(benchmark::kMillisecond);

void BM_ConnectionLinesAfterOneMove(benchmark::State& State) {
    TNetBench& B = Bench();
    Coord Step = 30 * Mil;
    for (auto _ : State) {
        std::vector<TNet*> Touched;
        for (TPad* P : B.Moved) {
            P->MoveByXY(Step, 0);
            B.Board->ReindexAfterLayerChange(P);
            if (TNet* N = NetOfLink(P->Net)) Touched.push_back(N);
        }
        for (TNet* N : Touched) {
            TNetAnalyzer A(N);
            A.Analyze();
        }
        Step = -Step;
    }
}
BENCHMARK(BM_ConnectionLinesAfterOneMove)->Unit(benchmark::kMicrosecond);

}  // namespace
