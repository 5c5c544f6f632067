// The board document's open road to an editable board (a reader that fills a large board, then
// the classes, rules, outline and plane steps of the road), and the net list the list panel
// asks of PrimitiveSelect.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "platform/core/Paths.h"
#include "query/QueryRuns.h"
#include "server/Document.h"
#include "services/formats/BoardFileServices.h"

using namespace trazelle;

namespace {

// A version-5 reader that puts a grid of tracks on the board, on 40 nets.
class TGridReader : public TBoardFileServices {
public:
    int Tracks = 0;
    bool IsBoardFile(TBoardFileFormat Format, const std::string&) override {
        return Format == TBoardFileFormat::BinaryV5;
    }
    bool LoadBoard(TBoardFileFormat, const std::string&, TBoard& Board) override {
        TNet* Nets[40];
        for (int I = 0; I < 40; ++I) {
            Nets[I] = new TNet;
            Nets[I]->SetName("N" + std::to_string(I));
            Board.AddPrimitive(Nets[I]);
        }
        for (int I = 0; I < Tracks; ++I) {
            auto* T = new TTrack;
            const Coord X = (I % 500) * 200000, Y = (I / 500) * 200000;
            T->X1 = X, T->Y1 = Y, T->X2 = X + 150000, T->Y2 = Y, T->Layer = eTopLayer;
            T->Net = Nets[I % 40];
            Board.AddPrimitive(T);
        }
        return true;
    }
};

struct TBenchFolder {
    std::string Folder = platform::CreateTempFolder("benchDocument");
    std::string File = Folder + "\\Board.PcbDoc";
    TBenchFolder() { std::ofstream(platform::ToPosixPath(File)) << "board"; }
    ~TBenchFolder() {
        std::error_code Ec;
        std::filesystem::remove_all(platform::ToPosixPath(Folder), Ec);
    }
};

void BM_OpenRoadToAnEditableBoard(benchmark::State& State) {
    CreateEventRouter();
    InitQueryRuns();
    TBenchFolder Folder;
    TGridReader Reader;
    Reader.Tracks = static_cast<int>(State.range(0));
    InstallBoardFileServices(&Reader);
    for (auto _ : State) {
        const ComPtr<TPCBDocument> D = CreateServerObject<TPCBDocument>(nullptr, Folder.File, "PCB");
        benchmark::DoNotOptimize(D->LoadFromFile());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
    ResetBoardFileServices();
    FreeQueryRuns();
    FreeEventRouter();
}
BENCHMARK(BM_OpenRoadToAnEditableBoard)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_NetListOfPrimitiveSelect(benchmark::State& State) {
    CreateEventRouter();
    const ComPtr<TPCBDocument> D = CreateServerObject<TPCBDocument>(nullptr, "", "PCB");
    for (int I = 0; I < State.range(0); ++I) {
        auto* N = new TNet;
        N->SetName("NET" + std::to_string(I));
        D->GetBoard()->AddPrimitive(N);
    }
    for (auto _ : State) {
        const Integer Buffer = CreateResultBuffer();
        std::string Parameters = "Kind=Net|_GetList_=" + std::to_string(Buffer);
        D->PrimitiveSelect(nullptr, Parameters);
        benchmark::DoNotOptimize(TakeResultBuffer(Buffer));
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
    FreeEventRouter();
}
BENCHMARK(BM_NetListOfPrimitiveSelect)->Arg(10000);

}  // namespace
