// The object inspector's rebuild at an update notification: reloading the selection of a large
// board, opening the dataset and building the rows, for no, one and 500 selected tracks on a
// board of 20,000 and 200,000 tracks; and one typed edit posted to 500 selected tracks.
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "panels/ExplorePrimitive.h"
#include "panels/InspectorPanel.h"
#include "services/server/PanelDocumentServices.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace trazelle;

namespace {

// A stand-alone board is offered to the inspector through a small document service that answers
// for kind 0 and returns null for other kinds. The fixture installs that service, fills and
// selects the tracks, and creates the frame last, so the frame starts with the selection in place.
// Each benchmark builds its own fixture outside the timed loop, then either marks the frame dirty
// and updates it, or posts a value through its inspector.
class TBenchDocuments : public TPanelDocumentServices {
public:
    TBoard* Board = nullptr;
    TBoard* CurrentViewBoard(Integer Kind) override { return Kind == 0 ? Board : nullptr; }
};

struct TInspectorBench {
    explicit TInspectorBench(int Tracks, int Selected) {
        CreateEventRouter();
        FillExploreAdapterTable();
        // Board comes from its member initializer, so it already exists when this body starts.
        Documents.Board = Board.get();
        InstallPanelDocumentServices(&Documents);
        for (int I = 0; I < Tracks; ++I) {
            auto* T = new TTrack;
            T->Layer = eTopLayer;
            T->X1 = (I % 1000) * 200000, T->X2 = T->X1 + 150000;
            T->Y1 = T->Y2 = (I / 1000) * 200000;
            T->Width = 100000;
            Board->AddPrimitive(T);
            // Selects the first tracks laid: 0 leaves the selection empty, 500 takes half of the
            // first row of 1000.
            if (I < Selected) Board->Selection->Add(T);
        }
        Frame = platform::TComponent::Create<TPCBView_BoardObjectInspector>(nullptr, Board.get());
    }
    ~TInspectorBench() {
        // The frame goes first, while the board and the services it was given still exist.
        Frame->Free();
        Board.reset();
        ResetPanelDocumentServices();
        FreeExploreAdapterTable();
        FreeEventRouter();
    }
    TBenchDocuments Documents;
    std::unique_ptr<TBoard> Board = std::make_unique<TBoard>();
    TPCBView_ObjectInspector* Frame = nullptr;
};

void BM_InspectorRebuild(benchmark::State& State) {
    TInspectorBench B(int(State.range(0)), int(State.range(1)));
    for (auto _ : State) {
        B.Frame->MarkDirty();
        B.Frame->UpdateIfDirty();
        benchmark::DoNotOptimize(B.Frame->DataSet()->RecordCount());
    }
}
BENCHMARK(BM_InspectorRebuild)
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Args({20000, 500})
    ->Args({200000, 0})
    ->Args({200000, 500})
    ->Unit(benchmark::kMillisecond);

void BM_InspectorEditOfManyObjects(benchmark::State& State) {
    TInspectorBench B(20000, 500);
    bool On = false;
    for (auto _ : State) {
        // Flipped before posting, so the first pass sends True and no pass repeats the value of
        // the one before.
        On = !On;
        B.Frame->Inspector()->SetScriptValue(On ? "Locked=True" : "Locked=False");
    }
}
BENCHMARK(BM_InspectorEditOfManyObjects)->Unit(benchmark::kMillisecond);

}  // namespace
