// The version-5 record strings on their hot paths: every primitive of a board is written as a
// record on each save and read back on each load (the binary version-5 and ASCII files), the
// board header once per file. Measured per object and as record bytes per second.
#include "formats/Parameters_Abstract.h"
#include "formats/RecordValues.h"
#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

// Sets up what the record benchmarks need and removes it again: the parameter record unit, the
// version-5 records, the key scope and a board for the samples. Each benchmark creates its own
// TUnit before making samples, and then goes through ParameterRecordServices() to write or read
// records. The key scope and the board are members, so they exist before the constructor body
// installs the records and are destroyed after the destructor has removed them.
struct TUnit {
    TUnit() {
        InstallParameterRecordUnit();
        InstallVersion5Records();
    }
    ~TUnit() {
        RemoveVersion5Records();
        ResetParameterRecordUnit();
    }
    TUpperCaseKeysScope Keys;
    TBoard Board;
};

template <class T>
std::unique_ptr<T> Sample(TBoard& Board) {
    auto O = std::make_unique<T>();
    O->SetBoard(&Board);
    return O;
}

std::unique_ptr<TPrimitive> SampleOf(Integer Kind, TBoard& Board) {
    switch (Kind) {
        case 0: {
            auto T = Sample<TTrack>(Board);
            T->X2 = 12345678;
            return T;
        }
        case 1: {
            auto P = Sample<TPad>(Board);
            P->SetName("U12-34");
            P->Layer = eMultiLayer;
            return P;
        }
        case 2: return Sample<TVia>(Board);
        case 3: return Sample<TComp>(Board);
        default: {
            auto Poly = Sample<TPoly>(Board);
            // One record more than the 100 segments: the last repeats record 0, so the outline
            // ends at the point where it starts.
            std::vector<TPolySegment> Records(101);
            // Vertices lie 10000 apart in Vx, from 0 to 990000.
            for (Integer I = 0; I < 100; ++I) Records[I].Vx = I * 10000;
            Records[100] = Records[0];
            Poly->SetSegments(Records, 100);
            return Poly;
        }
    }
}

// Arg: 0 track, 1 pad, 2 via, 3 component, 4 polygon of 100 segments.
void BM_WriteRecord(benchmark::State& State) {
    TUnit Unit;
    const auto O = SampleOf(static_cast<Integer>(State.range(0)), Unit.Board);
    std::string Text;
    std::size_t Bytes = 0;
    for (auto _ : State) {
        // Starting from an empty string makes Text.size() the length of one record, which is then
        // added to the byte total.
        Text.clear();
        ParameterRecordServices().WriteParameters(*O, Text, 5);
        Bytes += Text.size();
        benchmark::DoNotOptimize(Text.data());
    }
    State.SetBytesProcessed(static_cast<std::int64_t>(Bytes));
}
// The range includes both ends, so it gives the five kinds of SampleOf; 4 reaches its default
// case, the polygon.
BENCHMARK(BM_WriteRecord)->DenseRange(0, 4);

void BM_ReadRecord(benchmark::State& State) {
    TUnit Unit;
    const auto O = SampleOf(static_cast<Integer>(State.range(0)), Unit.Board);
    std::string Text;
    ParameterRecordServices().WriteParameters(*O, Text, 5);
    // A second object of the same kind receives the values, so the source of the record is not the
    // one being overwritten. It is reused for all iterations, so creating it is not timed.
    const auto Target = SampleOf(static_cast<Integer>(State.range(0)), Unit.Board);
    for (auto _ : State) {
        ParameterRecordServices().ReadParameters(*Target, Text, 5);
        // Makes the compiler treat the values stored in Target as used, so the reads are not
        // dropped.
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Text.size()));
}
BENCHMARK(BM_ReadRecord)->DenseRange(0, 4);

void BM_BoardHeader(benchmark::State& State) {
    TUnit Unit;
    Unit.Board.EnsureBoardOutline();
    std::string Text;
    // This untimed write only supplies the header length for the byte count below.
    ParameterRecordServices().WriteParameters(Unit.Board, Text, 5);
    TBoard Target;
    for (auto _ : State) {
        std::string Written;
        ParameterRecordServices().WriteParameters(Unit.Board, Written, 5);
        ParameterRecordServices().ReadParameters(Target, Written, 5);
        benchmark::DoNotOptimize(Written.data());
    }
    // Each iteration writes the header and reads it back, so its length counts twice.
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * 2 * Text.size()));
}
BENCHMARK(BM_BoardHeader);

}  // namespace
