// The board clipboard in the module as the host starts it (all its robots, the undo history of
// the board's document), each operation inside the process brackets of one command: an array
// paste of 1,000 copies of a 50-object clipboard, the copy and the paste of 100,000 objects,
// and the undo of that paste. The board holds 100,000 netted tracks.
#include "bench/StartedModule.h"
#include "editing/BoardClipboard.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "model/robots/UndoRedo.h"
#include "server/Document.h"
#include "server/Main.h"
#include "server/ServerBase.h"

#include <benchmark/benchmark.h>
#include <string>

using namespace trazelle;

namespace {

// Drives copy, paste, array paste and undo on a real server document. TWorld starts the module,
// fills the document's board and keeps pointers to its tracks and undo history. The benchmarks
// select tracks, run each edit through Command, and undo it before the next pass so that the board
// does not grow. The history is cleared after each undo, so passes do not pile up in it.
constexpr int BoardTracks = 100000;
constexpr Coord Mil = 10000;

struct TWorld {
    // Member order matters: the module is started first and shut down last, and Document must
    // exist before Board and History are fetched from it.
    bench::TStartedModule Started{"benchClipboard"};
    ComPtr<TTrazelleServerModule> Module = CreateServerObject<TTrazelleServerModule>(nullptr);
    ComPtr<IServerDocument> Document = Module->CreateServerDocument("PCB", "C:\\Clipboard.PcbDoc");
    TBoard* Board = Document.As<IPCBDocumentInterface>()->GetBoard();
    TUndoRedo* History = Document.As<IPCBDocumentInterface>()->GetUndoRedo();
    std::vector<TPrimitive*> Tracks;

    TWorld() {
        TNet* Nets[40];
        for (int I = 0; I < 40; ++I) {
            Nets[I] = new TNet;
            Nets[I]->SetName("N" + std::to_string(I));
            Board->AddPrimitive(Nets[I]);
        }
        Command([&] {
            for (int I = 0; I < BoardTracks; ++I) {
                auto* T = new TTrack;
                // Rows of 500 tracks, 20 mil apart: track 1234 is in column 234, row 2, at 4680,
                // 40 mil. Each is 15 mil long, which leaves gaps between neighbours.
                const Coord X = (I % 500) * 20 * Mil, Y = (I / 500) * 20 * Mil;
                T->X1 = X, T->Y1 = Y, T->X2 = X + 15 * Mil, T->Y2 = Y, T->Width = 5 * Mil, T->Layer = eTopLayer;
                T->Net = Nets[I % 40];
                Board->AddPrimitive(T);
                Tracks.push_back(T);
            }
        });
        // Drops the filling of the board from the history, so an undo can only reach what a
        // benchmark did.
        History->Clear();
    }
    ~TWorld() {
        // The document is closed while the module still exists, then both references are released
        // before Started is destroyed. Board, History and Tracks must not be used after this.
        Module->DestroyServerDocument(Document.Get());
        Document = nullptr;
        Module = nullptr;
    }
    template <class F>
    void Command(F&& Body) {
        // The operation encloses the batch, and the batch closes in two steps, connectivity first,
        // before the operation ends.
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginOperation, Board);
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginBatch, nullptr);
        Body();
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchConnectivity, nullptr);
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, nullptr);
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndOperation, nullptr);
    }
    void SelectFirst(int N) {
        // Also clears the bit on the tracks from N on, so an earlier, larger selection does not
        // survive.
        for (int I = 0; I < BoardTracks; ++I) Tracks[std::size_t(I)]->SetSelectedBit(I < N);
    }
    // Copies the selection and pastes it beside the board's tracks, in one command each.
    void CopyAndPaste() {
        Command([&] { CopySelectionToClipboardAt(*Board, 0, 0); });
        Command([&] {
            // This moves the clipboard's own contents, so a second paste without a fresh copy
            // would land another 10500 mil up. The board's rows end at 3980 mil, well below.
            ModuleClipboard()->MoveByXY(0, 10500 * Mil);
            PasteIntoTarget(*Board, nullptr, TPasteOptions{});
        });
    }
    void Undo() {
        History->Undo();
        History->Clear();
    }
};

void BM_ArrayPasteOf1000CopiesOfA50ObjectClipboard(benchmark::State& State) {
    TWorld W;
    W.SelectFirst(50);
    W.Command([&] { CopySelectionToClipboardAt(*W.Board, 0, 0); });
    for (auto _ : State) {
        W.Command([&] {
            ArrayPaste(*W.Board, nullptr, [] {
                TArrayPasteRequest R;
                R.StartX = 0, R.StartY = 10500 * Mil;
                R.Settings.Count = 1000;
                // The 50 copied tracks span 995 mil, so a step of 1000 mil sets the copies side by
                // side without overlap.
                R.Settings.StepX = 1000 * Mil;
                R.Settings.StepY = 0;
                return R;
            }());
        });
        State.PauseTiming();
        W.Undo();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * 1000 * 50);
}
BENCHMARK(BM_ArrayPasteOf1000CopiesOfA50ObjectClipboard)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyAndPasteOf100000Objects(benchmark::State& State) {
    TWorld W;
    W.SelectFirst(BoardTracks);
    for (auto _ : State) {
        W.CopyAndPaste();
        State.PauseTiming();
        W.Undo();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * BoardTracks);
}
BENCHMARK(BM_CopyAndPasteOf100000Objects)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UndoOfAPasteOf100000Objects(benchmark::State& State) {
    TWorld W;
    W.SelectFirst(BoardTracks);
    for (auto _ : State) {
        State.PauseTiming();
        W.CopyAndPaste();
        State.ResumeTiming();
        // Called directly instead of through W.Undo(), which would put the clearing of the history
        // inside the timed part.
        W.History->Undo();
        State.PauseTiming();
        W.History->Clear();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * BoardTracks);
}
BENCHMARK(BM_UndoOfAPasteOf100000Objects)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
