// Clearance between 1,000,000 pairs drawn from a mixed set of copper primitives (tracks, arcs,
// round, oblong, rectangular, turned and octagonal through-hole pads, vias, fills and texts at
// various rotations) spread over a 2000 mil square, and the same for a few single kind pairs.
// The time per pair is the reported time divided by the pair count (items_per_second gives the
// rate directly).
#include "geometry/PairDistance.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

using namespace trazelle;

namespace {

// Generates random primitives, pairs them at random and sums PrimitiveDistance over the pairs. One
// static pool owns the board, the primitives and the random generator; MakePairs draws from it and
// hands Run a list of plain pointers. The generator carries on from one list to the next, so the
// geometry a benchmark sees depends on which lists were built before it.
constexpr Coord Mil = 10000;
constexpr int Pairs = 1000000;
constexpr int PoolSize = 4000;

// The order carries meaning: kKinds is both the count of mixed kinds and the modulus that cycles
// through them, and Make treats everything from kPadRound up as a pad.
enum TKind { kTrack, kArc, kVia, kFill, kText, kPadRound, kPadOblong, kPadRect, kPadTurned, kPadOctagon, kKinds };
// Octagonal pads at mixed turns and with unequal sizes (not among the mixed pairs).
constexpr int kPadOctagonTurned = kKinds;

struct TPool {
    // Declared before Prims so that it is destroyed after the primitives that point to it.
    TBoard Board;
    std::vector<std::unique_ptr<TPrimitive>> Prims;
    std::mt19937 Rng{20240601};

    TPool() {
        Board.LayerStack->InsertLayer(eMidLayer1);
        Board.LayerStack->InsertLayer(eMidLayer1 + 1);
    }
    // Takes mils and returns board units, so C(20, 60) lies between 200,000 and 600,000. Each call
    // advances the generator; reordering calls changes all later geometry.
    Coord C(double Lo, double Hi) {
        return static_cast<Coord>(std::uniform_real_distribution<double>(Lo, Hi)(Rng) * Mil);
    }
    // About a quarter of the results are 0, a quarter 90 and half an arbitrary angle.
    double Rotation() {
        const int Pick = std::uniform_int_distribution<int>(0, 3)(Rng);
        return Pick == 0 ? 0 : Pick == 1 ? 90 : std::uniform_real_distribution<double>(0, 360)(Rng);
    }
    // The pool keeps ownership and the caller gets a plain pointer. It stays valid as Prims grows,
    // because reallocation moves the owning pointers and not the objects.
    TPrimitive* Make(int Kind) {
        const Coord X = C(0, 2000), Y = C(0, 2000);
        std::unique_ptr<TPrimitive> P;
        switch (Kind) {
            case kTrack: {
                auto T = std::make_unique<TTrack>();
                T->X1 = X, T->Y1 = Y, T->X2 = X + C(-200, 200), T->Y2 = Y + C(-200, 200), T->Width = C(5, 20);
                P = std::move(T);
                break;
            }
            case kArc: {
                auto A = std::make_unique<TArc>();
                A->XCenter = X, A->YCenter = Y, A->Radius = C(20, 150), A->Width = C(5, 20);
                // The angles are drawn independently, so the end may be smaller than the start.
                // Validate runs once all fields are set.
                A->StartAngle = std::uniform_real_distribution<double>(0, 360)(Rng);
                A->EndAngle = std::uniform_real_distribution<double>(0, 360)(Rng);
                A->Validate();
                P = std::move(A);
                break;
            }
            case kVia: {
                auto V = std::make_unique<TVia>();
                V->X = X, V->Y = Y, V->Diameter = C(20, 60);
                P = std::move(V);
                break;
            }
            case kFill:
            case kText: {
                std::unique_ptr<TRectangularPrimitive> F;
                if (Kind == kFill)
                    F = std::make_unique<TFill>();
                else
                    F = std::make_unique<TText>();
                // Both extents are at least 10 mil, so X1 < X2 and Y1 < Y2 before the rotation
                // applies.
                F->X1 = X, F->Y1 = Y, F->X2 = X + C(10, 200), F->Y2 = Y + C(10, 200), F->Rotation = Rotation();
                P = std::move(F);
                break;
            }
            default: {
                auto Pad = std::make_unique<TPad>();
                Pad->X = X, Pad->Y = Y;
                const Coord S = C(30, 100);
                switch (Kind) {
                    case kPadRound: Pad->SetTopShape(PadShape::Round), Pad->SetTopXSize(S), Pad->SetTopYSize(S); break;
                    case kPadOblong:
                        // Unequal sizes make the round shape oblong: 60 mil gives 60 by 30.
                        Pad->SetTopShape(PadShape::Round), Pad->SetTopXSize(S), Pad->SetTopYSize(S / 2);
                        Pad->Rotation = Rotation();
                        break;
                    case kPadRect:
                        Pad->SetTopShape(PadShape::Rectangular), Pad->SetTopXSize(S), Pad->SetTopYSize(S / 2);
                        break;
                    case kPadTurned:
                        Pad->SetTopShape(PadShape::Rectangular), Pad->SetTopXSize(S), Pad->SetTopYSize(S / 2);
                        Pad->Rotation = 30;
                        break;
                    case kPadOctagonTurned:
                        Pad->SetTopShape(PadShape::Octagonal), Pad->SetTopXSize(S), Pad->SetTopYSize(S * 3 / 4);
                        Pad->Rotation = Rotation();
                        break;
                    default: Pad->SetTopShape(PadShape::Octagonal), Pad->SetTopXSize(S), Pad->SetTopYSize(S); break;
                }
                P = std::move(Pad);
                break;
            }
        }
        P->Board = &Board;
        // Vias and pads keep the layer they were constructed with. For the rest, only a draw of 0
        // out of 0 to 7 selects the bottom layer, about one in eight.
        if (Kind != kVia && Kind < kPadRound)
            P->Layer = std::uniform_int_distribution<int>(0, 7)(Rng) ? eTopLayer : eBottomLayer;
        Prims.push_back(std::move(P));
        return Prims.back().get();
    }
};

TPool& Pool() {
    static TPool P;
    return P;
}

// Parallel arrays: A[I] is measured against B[I]. The pointers are borrowed from the pool.
struct TPairList {
    std::vector<const TPrimitive*> A, B;
};

// A negative kind asks for the mixture. The left side cycles through the ten kinds in order, the
// right starts at kFill and steps by 7, which shares no factor with 10 and so also reaches every
// kind. Each call adds 8,000 primitives to the pool.
TPairList MakePairs(int KindA, int KindB) {
    TPool& P = Pool();
    std::vector<TPrimitive*> Left, Right;
    for (int I = 0; I < PoolSize; ++I) {
        Left.push_back(P.Make(KindA >= 0 ? KindA : I % kKinds));
        Right.push_back(P.Make(KindB >= 0 ? KindB : (I * 7 + 3) % kKinds));
    }
    TPairList L;
    std::uniform_int_distribution<int> Pick(0, PoolSize - 1);
    for (int I = 0; I < Pairs; ++I) {
        // Picks are independent and may repeat, but the sides come from separate sets, so no
        // object meets itself.
        L.A.push_back(Left[Pick(P.Rng)]);
        L.B.push_back(Right[Pick(P.Rng)]);
    }
    return L;
}

void Run(benchmark::State& State, const TPairList& L) {
    for (auto _ : State) {
        // Needs 64 bits: a million distances of 1,000 mil add up to 10,000,000,000,000 units.
        long long Sum = 0;
        for (int I = 0; I < Pairs; ++I) Sum += PrimitiveDistance(L.A[I], L.B[I]);
        benchmark::DoNotOptimize(Sum);
    }
    State.SetItemsProcessed(State.iterations() * Pairs);
    // Rate and invert together give seconds per pair, which the console prints with a suffix, 85
    // ns as 85n.
    State.counters["ns_per_pair"] = benchmark::Counter(static_cast<double>(State.iterations()) * Pairs,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MixedPairs(benchmark::State& State) {
    // Static because the library may call this function several times while it settles the
    // iteration count; the list is built once.
    static const TPairList L = MakePairs(-1, -1);
    Run(State, L);
}
BENCHMARK(BM_MixedPairs)->Unit(benchmark::kMillisecond);

void BM_KindPair(benchmark::State& State) {
    const int A = static_cast<int>(State.range(0)), B = static_cast<int>(State.range(1));
    // Depends on the arguments, so it is rebuilt on each call, ahead of the timed loop.
    const TPairList L = MakePairs(A, B);
    Run(State, L);
}
// Arguments appear in the report as enum numbers, so the turned octagon pair reads a:10/b:10.
BENCHMARK(BM_KindPair)
    ->ArgNames({"a", "b"})
    ->Args({kTrack, kTrack})
    ->Args({kArc, kArc})
    ->Args({kTrack, kFill})
    ->Args({kVia, kTrack})
    ->Args({kPadRound, kTrack})
    ->Args({kPadTurned, kTrack})
    ->Args({kPadOctagon, kTrack})
    ->Args({kPadOctagon, kPadOctagon})
    ->Args({kPadOctagonTurned, kPadOctagonTurned})
    ->Unit(benchmark::kMillisecond);

}  // namespace
