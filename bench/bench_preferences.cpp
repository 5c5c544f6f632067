// The preference records on their hot paths: the board option records cut into and read
// from their record texts (every board file written or read), and the system preferences
// saved to and loaded from the settings file (every start and unload of the module).
#include "model/base/PcbParam.h"
#include "platform/core/Paths.h"
#include "setup/preferences/BoardOptions.h"
#include "setup/preferences/PreferenceUnit.h"
#include "setup/preferences/SettingsFile.h"
#include "setup/preferences/SystemOptions.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

using namespace trazelle;

namespace {

struct TUnit {
    TUnit() { InstallPreferenceUnit(); }
    ~TUnit() { FreePreferenceUnit(); }
    TUpperCaseKeysScope Keys;
};

// The printer record is the longest: 82 layers of pens and colours on many lines.
void BM_PrinterRecordText(benchmark::State& State) {
    TUnit Unit;
    TPrinterOptions Printer;
    std::string Text;
    for (auto _ : State) {
        Printer.WriteParameters(Text);
        TPrinterOptions Read;
        Read.ReadParameters(true, Text);
        benchmark::DoNotOptimize(Read.Colors[82]);
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Text.size()));
}
BENCHMARK(BM_PrinterRecordText);

// Save and load of the system preferences: one parse and one atomic write per call.
void BM_SystemPreferencesSettingsFile(benchmark::State& State) {
    TUnit Unit;
    const std::string Folder = platform::CreateTempFolder("trazelle-bench");
    const std::string Ini = Folder + "\\TRAZELLE.INI";
    for (auto _ : State) {
        SaveSystemPreferences(Ini);
        LoadSystemPreferences(Ini);
    }
    std::error_code Ignored;
    std::filesystem::remove_all(platform::ToPosixPath(Folder), Ignored);
}
BENCHMARK(BM_SystemPreferencesSettingsFile)->Unit(benchmark::kMillisecond);

}  // namespace
