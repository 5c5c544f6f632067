// Undo and redo of one command that moves 10,000 tracks: recording the step (images at
// BeginModify, byte comparison at EndModify), undoing it and redoing it, and the memory one
// recorded change costs.
#include "model/board/Boardobj.h"
#include "model/primitives/Primitives.h"
#include "model/robots/Events.h"
#include "model/robots/UndoRedo.h"
#include "model/robots/UndoRobot.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace trazelle;

namespace {

// Measures what the undo history costs in time and memory when one command changes many objects.
// TBenchWorld sets up a board full of small segments together with a history and an undo robot,
// and its Command wraps any body in the events of one user operation. MoveAll uses it to record a
// step, and the benchmarks then time recording, undo alone, or undo with redo. The segments write
// their fields as one block into the state image, after the state of their base class.
struct TSegmentFields {
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Width = 0;
    Integer Reserved = 0;
};

// A track-sized segment with its own state block, as a track keeps one.
class TBenchSegment : public TPrimitive, public TSegmentFields {
public:
    TBenchSegment(Coord AX, Coord AY) {
        ObjectId = eTrackObject;
        Layer = eTopLayer;
        X1 = AX, Y1 = AY, X2 = AX + 500000, Y2 = AY, Width = 100000;
    }
    // Assumes a horizontal segment running left to right, which the constructor sets up and moves
    // preserve. The segment at the origin spans -50,000 to 550,000 in X and -50,000 to 50,000 in
    // Y.
    void GetBoundingRect(Coord& A1, Coord& B1, Coord& A2, Coord& B2) const override {
        A1 = X1 - Width / 2, B1 = Y1 - Width / 2, A2 = X2 + Width / 2, B2 = Y2 + Width / 2;
    }
    Coord GetX() const override { return X1; }
    Coord GetY() const override { return Y1; }
    void MoveByXY(Coord DX, Coord DY) override { X1 += DX, X2 += DX, Y1 += DY, Y2 += DY; }

protected:
    void WriteState(TStateImage& I) const override {
        TPrimitive::WriteState(I);
        I.Put(static_cast<const TSegmentFields&>(*this));
    }
    // Must read in the order WriteState wrote: the base part first, which moves Pos on to where
    // this block starts.
    void ReadState(const TStateImage& I, std::size_t& Pos) override {
        TPrimitive::ReadState(I, Pos);
        I.Get(static_cast<TSegmentFields&>(*this), Pos);
    }
};

class TBenchDocument : public TBoardDocument {
public:
    Integer GetDocumentKind() const override { return 0; }
    std::string GetFileName() const override { return "Bench.PcbDoc"; }
};

constexpr int TrackCount = 10000;

struct TBenchWorld {
    TBenchWorld() {
        CreateEventRouter();
        Board = std::make_unique<TBoard>(&Document);
        History = std::make_unique<TUndoRedo>(Board.get());
        Robot = std::make_unique<TUndoRedoRobot>();
        for (int I = 0; I < TrackCount; ++I) {
            // Fills a 100 by 100 grid row by row: I = 4321 lands at column 21, row 43, so X =
            // 21,000,000 and Y = 43,000,000.
            auto* T = new TBenchSegment((I % 100) * 1000000, (I / 100) * 1000000);
            Board->AddPrimitive(T);
            Tracks.push_back(T);
        }
    }
    // Takes things down in the reverse order of the constructor. The resets are explicit because
    // members are destroyed only after this body ends, which would be after FreeEventRouter.
    ~TBenchWorld() {
        Robot.reset();
        History.reset();
        Board.reset();
        FreeEventRouter();
    }

    // Whatever Body does falls inside one operation and one batch. The batch is closed by two
    // events, connectivity before process, and the operation ends last.
    template <class F>
    void Command(F&& Body) {
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginOperation, Board.get());
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginBatch, nullptr);
        Body();
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchConnectivity, nullptr);
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, nullptr);
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndOperation, nullptr);
    }
    void MoveAll(Coord DX) {
        Command([&] {
            for (TPrimitive* T : Tracks) {
                // The move has to lie between the begin and end pairs: an image taken after it
                // would already hold the new coordinates, and the comparison would find no
                // difference.
                T->BeginModify();
                DispatchPCBEvent(T, nullptr, TPCBEventCode::BeginModify, nullptr);
                T->MoveByXY(DX, 0);
                T->EndModify();
                DispatchPCBEvent(T, nullptr, TPCBEventCode::EndModify, nullptr);
            }
        });
    }

    TBenchDocument Document;
    std::unique_ptr<TBoard> Board;
    std::unique_ptr<TUndoRedo> History;
    std::unique_ptr<TUndoRedoRobot> Robot;
    std::vector<TPrimitive*> Tracks;
};

// The heap bytes a recorded modification really takes: the record, its slot in the cluster,
// its patch and the patch's items.
double HeapBytesPerRecord(const TUndoRedoCluster& C) {
    double Bytes = 0;
    for (const auto& R : C.Records) {
        Bytes += sizeof(std::unique_ptr<TUndoRedoObject>) + sizeof(TUndoRedoModify);
        if (const auto* M = dynamic_cast<const TUndoRedoModify*>(R.get())) {
            // Capacity rather than size, since spare room in the vectors occupies the heap too.
            Bytes += double(M->Patches.capacity() * sizeof(TBytePatch));
            for (const TBytePatch& P : M->Patches) Bytes += double(P.Items.capacity() * sizeof(TBytePatchItem));
        }
    }
    return C.Records.empty() ? 0 : Bytes / double(C.Records.size());
}

void BM_RecordMoveOf10000Tracks(benchmark::State& State) {
    TBenchWorld W;
    // Taken once the tracks are on the board, so that only growth caused by the recorded steps is
    // counted.
    const Integer Empty = W.History->GetMemorySize();
    Coord DX = 10000;
    for (auto _ : State) {
        W.MoveAll(DX);
        DX = -DX;  // back and forth, each one step
    }
    const TUndoRedoCluster& Last = *W.History->GetUndoStack().back();
    State.counters["records"] = double(Last.Count());
    State.counters["steps_kept"] = double(W.History->GetUndoStack().size());
    // Growth divided by kept steps, then by tracks: 80,000,000 bytes over 50 steps would read 160
    // bytes per change.
    State.counters["reported_bytes_per_change"] =
        double(W.History->GetMemorySize() - Empty) / double(W.History->GetUndoStack().size()) / TrackCount;
    State.counters["heap_bytes_per_change"] = HeapBytesPerRecord(Last);
    State.SetItemsProcessed(State.iterations() * TrackCount);
}
BENCHMARK(BM_RecordMoveOf10000Tracks)->Unit(benchmark::kMillisecond);

void BM_UndoMoveOf10000Tracks(benchmark::State& State) {
    TBenchWorld W;
    W.MoveAll(10000);
    for (auto _ : State) {
        W.Command([&] { W.History->Undo(); });
        // The redo puts the step back, so that each iteration has the same one to undo; its time
        // is left out.
        State.PauseTiming();
        W.Command([&] { W.History->Redo(); });
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * TrackCount);
}
BENCHMARK(BM_UndoMoveOf10000Tracks)->Unit(benchmark::kMillisecond);

void BM_UndoThenRedoMoveOf10000Tracks(benchmark::State& State) {
    TBenchWorld W;
    W.MoveAll(10000);
    for (auto _ : State) {
        W.Command([&] { W.History->Undo(); });
        W.Command([&] { W.History->Redo(); });
    }
    // Both directions are timed here, so one iteration counts as 20,000 track changes.
    State.SetItemsProcessed(State.iterations() * 2 * TrackCount);
}
BENCHMARK(BM_UndoThenRedoMoveOf10000Tracks)->Unit(benchmark::kMillisecond);

}  // namespace
