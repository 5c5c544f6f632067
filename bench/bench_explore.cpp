// The list adapters on a board of 100,000 tracks in 2,000 nets: the display texts the list
// panel and the query fields read per object (width, net, layer, location), and the net pick
// list of the Net cell (every net of the board, sorted).
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "panels/ExplorePrimitive.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

// A shared fixture builds the board once, nets before tracks because each track stores a pointer
// to its net. One benchmark walks the tracks and reads a single attribute's text per pass, the
// attribute coming from the benchmark argument. The other sets up the net cell's editor repeatedly
// for the first track.
constexpr int TrackCount = 100000;
constexpr int NetCount = 2000;

struct TBenchBoard {
    TBenchBoard() {
        CreateEventRouter();
        FillExploreAdapterTable();
        Board = std::make_unique<TBoard>();
        Board->OriginX = 1000000;
        for (int I = 0; I < NetCount; ++I) {
            auto* N = new TNet;
            // 7919 shares no factor with 2000, so the names are distinct but out of order: N0,
            // N1919, N1838 and so on, which gives the sort real work.
            N->SetName("N" + std::to_string((I * 7919) % NetCount));
            Board->AddPrimitive(N);
            Nets.push_back(N);
        }
        for (int I = 0; I < TrackCount; ++I) {
            auto* T = new TTrack;
            // A thousand tracks to a row: track 1234 starts at X 23400000, Y 100000.
            T->X1 = (I % 1000) * 100000, T->Y1 = (I / 1000) * 100000;
            T->X2 = T->X1 + 50000, T->Y2 = T->Y1;
            T->Width = 10000 + (I % 7) * 1000;
            T->Net = Nets[std::size_t(I % NetCount)];
            T->SetInNet(true);
            Board->AddPrimitive(T);
            Tracks.push_back(T);
        }
    }
    ~TBenchBoard() {
        // Reset by hand, because the member would otherwise outlive the adapter table and the
        // router freed below.
        Board.reset();
        FreeExploreAdapterTable();
        FreeEventRouter();
    }
    std::unique_ptr<TBoard> Board;
    std::vector<TNet*> Nets;
    std::vector<TTrack*> Tracks;
};

TBenchBoard& Bench() {
    static TBenchBoard B;
    return B;
}

void BM_AttributeTextPerObject(benchmark::State& State) {
    TBenchBoard& B = Bench();
    const Integer Attribute = static_cast<Integer>(State.range(0));
    std::string Text;
    std::size_t I = 0;
    for (auto _ : State) {
        GetExploreAttributeText(*B.Tracks[I], Attribute, Text);
        benchmark::DoNotOptimize(Text.data());
        // Wraps after the last track, so the pass count may exceed the number of tracks.
        if (++I == B.Tracks.size()) I = 0;
    }
}
BENCHMARK(BM_AttributeTextPerObject)->Arg(ea::Width)->Arg(ea::Net)->Arg(ea::Layer)->Arg(ea::X1);

void BM_NetPickList(benchmark::State& State) {
    TBenchBoard& B = Bench();
    TExplorePrimitive& Adapter = *ExploreAdapterFor(*B.Tracks[0]);
    TExplorePickEditor Editor;
    for (auto _ : State) {
        Adapter.SetupEditor(*B.Tracks[0], ea::Net, false, Editor);
        benchmark::DoNotOptimize(Editor.ItemIndex);
    }
    // Counts nets, so each pass adds 2000 items.
    State.SetItemsProcessed(State.iterations() * NetCount);
}
BENCHMARK(BM_NetPickList);

}  // namespace
