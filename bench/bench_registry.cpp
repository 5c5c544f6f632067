// The per-user registry with one key of many values: reading the file at first use, saving a
// change (the file unchanged by others, and after another program rewrote it), and a whole
// start of a program that opens the registry, changes a value and saves it.
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace platform;

namespace {

constexpr const char* Key = "\\Software\\Quorva\\Zelta\\Recent";

// A settings folder whose registry holds Count values in one key.
class TRegistryFolder {
public:
    explicit TRegistryFolder(int Count) : Folder(ToPosixPath(CreateTempFolder("trazelle-bench-registry"))) {
        ::setenv("TRAZELLE_SETTINGS_DIR", Folder.c_str(), 1);
        ResetRegistry();
        TRegistry R;
        R.OpenKey(Key, true);
        for (int I = 0; I < Count; ++I)
            R.WriteString("Entry" + std::to_string(I), "C:\\Boards\\Board" + std::to_string(I));
        R.CloseKey();
        ResetRegistry();
    }
    ~TRegistryFolder() {
        ResetRegistry();
        ::unsetenv("TRAZELLE_SETTINGS_DIR");
        std::error_code Ignored;
        std::filesystem::remove_all(Folder, Ignored);
    }
    TRegistryFolder(const TRegistryFolder&) = delete;
    TRegistryFolder& operator=(const TRegistryFolder&) = delete;

    std::string File() const { return Folder + "/Registry.txt"; }

private:
    std::string Folder;
};

// The first use reads the whole file.
void BM_RegistryOpen(benchmark::State& State) {
    const TRegistryFolder Folder(static_cast<int>(State.range(0)));
    for (auto _ : State) {
        ResetRegistry();
        TRegistry R;
        R.OpenKeyReadOnly(Key);
        benchmark::DoNotOptimize(R.ReadString("Entry7"));
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_RegistryOpen)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One changed value saved: the file was not touched by others, so it is written, not read again.
void BM_RegistrySave(benchmark::State& State) {
    const TRegistryFolder Folder(static_cast<int>(State.range(0)));
    TRegistry R;
    R.OpenKey(Key, false);
    int N = 0;
    for (auto _ : State) {
        R.WriteInteger("Count", ++N);
        FlushRegistry();
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_RegistrySave)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One changed value saved after another program rewrote the file: read again, then written.
void BM_RegistrySaveAfterAnotherWriter(benchmark::State& State) {
    const TRegistryFolder Folder(static_cast<int>(State.range(0)));
    std::string Text;
    ReadWholeFile(FromPosixPath(Folder.File()), Text);
    TRegistry R;
    R.OpenKey(Key, false);
    int N = 0;
    for (auto _ : State) {
        State.PauseTiming();
        WriteFileAtomicPosix(Folder.File(), Text, nullptr);  // the other program's write
        State.ResumeTiming();
        R.WriteInteger("Count", ++N);
        FlushRegistry();
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_RegistrySaveAfterAnotherWriter)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A program's whole use: read at first use, one value changed, saved when the key is closed.
void BM_RegistryOpenChangeAndSave(benchmark::State& State) {
    const TRegistryFolder Folder(static_cast<int>(State.range(0)));
    int N = 0;
    for (auto _ : State) {
        ResetRegistry();
        TRegistry R;
        R.OpenKey(Key, false);
        R.WriteInteger("Count", ++N);
        R.CloseKey();
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_RegistryOpenChangeAndSave)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
