// The exported library entries' hot paths: a library reader over a version-5 library of many
// footprints, and the footprint preview loading and framing one large footprint.
#include "formats/FootprintLibrary.h"
#include "formats/LibraryFile5.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Padobj.h"
#include "platform/core/Paths.h"
#include "server/Main.h"
#include "server/api/ComponentPainter.h"
#include "server/api/PcbApiEntries.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace trazelle;

namespace {

// A module fixture with its own temporary folder writes a version-5 library file that both
// benchmarks then read by path. Settings are pointed at the folder before the units start, and the
// units are finalized before the folder is deleted. The reader benchmark opens the file, fetches
// each name and closes it again on every pass. The preview benchmark keeps one painter control and
// reloads the same footprint into it.
struct TModule {
    std::string Folder = platform::ToPosixPath(platform::CreateTempFolder("benchLibEntries"));
    TModule() {
        setenv("TRAZELLE_SETTINGS_DIR", Folder.c_str(), 1);
        InitModuleUnits();
    }
    ~TModule() {
        FinalizeModuleUnits();
        std::error_code Ec;
        // The error-code overload reports a failed removal in Ec instead of throwing out of the
        // destructor.
        std::filesystem::remove_all(Folder, Ec);
    }
    // A version-5 library of Footprints footprints of Pads pads each.
    std::string WriteLibrary(int Footprints, int Pads) const {
        const std::string File = Folder + "/bench.lib";
        TBoard B;
        // The library is built on B and declared after it, so it is destroyed first.
        TPCBComponentLibrary L(&B, File);
        for (int I = 0; I < Footprints; ++I) {
            TLibComponent* F = L.NewFootprint();
            F->SetName("FP" + std::to_string(I));
            for (int P = 0; P < Pads; ++P) {
                auto* Pad = new TPad;
                Pad->SetName(std::to_string(P + 1));
                // Fifty pads to a row: P = 51 lands at X 1000000, Y 1000000.
                Pad->X = (P % 50) * 1000000;
                Pad->Y = (P / 50) * 1000000;
                Pad->Layer = eMultiLayer;
                F->AddPrimitive(Pad);
            }
        }
        SaveLibraryAsBinaryV5(L);
        return File;
    }
};

void BM_LibraryReaderNames(benchmark::State& State) {
    const TModule M;
    const std::string File = M.WriteLibrary(static_cast<int>(State.range(0)), 4);
    char Name[256];
    for (auto _ : State) {
        const PcbApiHandle Reader = PcbApi_CreateLibReader(File.c_str());
        const std::int32_t Count = PcbApi_GetLibReaderCount(Reader);
        // One buffer serves all names; its size is passed along with it.
        for (std::int32_t I = 0; I < Count; ++I) PcbApi_GetLibReaderPattern(Reader, I, Name, sizeof Name);
        PcbApi_DestroyLibReader(Reader);
        benchmark::DoNotOptimize(Name);
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_LibraryReaderNames)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PreviewLoadAndFrame(benchmark::State& State) {
    const TModule M;
    // Names run from FP0 to FP19, so the FP10 loaded below exists. The argument sets the pads of
    // each footprint.
    const std::string File = M.WriteLibrary(20, static_cast<int>(State.range(0)));
    const ComPtr<IExternalForm> Form = MakeComponentPainter();
    // Control is a reference obtained through Form, which therefore stays in scope for the whole
    // loop.
    TComponentPainterControl& Control = LiveComponentPainter(Form.Get())->Control();
    Control.Handle();
    for (auto _ : State) {
        Control.LoadFootprint("FP10", File);
        Control.Frame(400, 300);
        benchmark::DoNotOptimize(Control.Footprint());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_PreviewLoadAndFrame)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
