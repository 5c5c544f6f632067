// Binary record packing and parsing: the items of 10,000 primitives (tracks, vias, pads and
// texts in equal parts) written to one section's data and read back, in bytes per second.
#include "formats/StorageRecords.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace trazelle;

// Times the packing of primitives into a byte vector and their parsing back. MakePrimitives builds
// the mixed input, and WriteAll turns it into one run of items, each led by its kind byte. The
// pack benchmark repeats WriteAll on the same primitives; the unpack benchmark calls it once and
// then parses that data over and over.
std::vector<std::unique_ptr<TPrimitive>> MakePrimitives(int Count) {
    std::vector<std::unique_ptr<TPrimitive>> Items;
    for (int I = 0; I < Count; ++I) {
        switch (I % 4) {
            case 0: {
                auto T = std::make_unique<TTrack>();
                T->X1 = I, T->Y1 = 2 * I, T->X2 = I + 1000, T->Y2 = 2 * I;
                Items.push_back(std::move(T));
                break;
            }
            case 1: {
                auto V = std::make_unique<TVia>();
                V->X = I, V->Y = I;
                Items.push_back(std::move(V));
                break;
            }
            case 2: {
                auto P = std::make_unique<TPad>();
                P->SetName(std::to_string(I));
                P->X = I;
                Items.push_back(std::move(P));
                break;
            }
            default: {
                auto T = std::make_unique<TText>();
                T->SetText("R" + std::to_string(I));
                Items.push_back(std::move(T));
                break;
            }
        }
    }
    return Items;
}

std::vector<std::uint8_t> WriteAll(const std::vector<std::unique_ptr<TPrimitive>>& Items) {
    std::vector<std::uint8_t> Data;
    TItemWriter W(Data);
    for (const auto& P : Items) {
        // The kind byte goes first because the reading loop needs it to choose what
        // ReadPrimitiveItems parses.
        W.KindByte(P->ObjectId);
        WritePrimitiveItems(W, *P);
    }
    return Data;
}

void BM_PackPrimitives(benchmark::State& State) {
    const auto Items = MakePrimitives(10000);
    std::size_t Bytes = 0;
    for (auto _ : State) {
        // A new vector for each iteration, so its growth and release are part of the packing time.
        const std::vector<std::uint8_t> Data = WriteAll(Items);
        Bytes += Data.size();
        benchmark::DoNotOptimize(Data.data());
    }
    State.SetBytesProcessed(static_cast<std::int64_t>(Bytes));
}
BENCHMARK(BM_PackPrimitives);

void BM_UnpackPrimitives(benchmark::State& State) {
    const std::vector<std::uint8_t> Bytes = WriteAll(MakePrimitives(10000));
    // The view does not own the data: Bytes must stay alive and unchanged while Data is read.
    const std::string_view Data(reinterpret_cast<const char*>(Bytes.data()), Bytes.size());
    for (auto _ : State) {
        TItemReader R(Data);
        TPrimitiveHead Head;
        std::size_t Read = 0;
        // Items follow each other without a count, so the loop runs to the end of the data. Each
        // turn must consume exactly what WriteAll wrote for one primitive, or the next kind byte
        // would be taken from the middle of an item.
        while (!R.AtEnd()) {
            const TObjectId Kind = R.KindByte("Primitives");
            // The primitive is created and destroyed within the turn, so both costs are timed.
            auto P = ReadPrimitiveItems(R, Kind, nullptr, Head);
            Read += P != nullptr;
        }
        benchmark::DoNotOptimize(Read);
    }
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) * static_cast<std::int64_t>(Data.size()));
}
BENCHMARK(BM_UnpackPrimitives);

}  // namespace
