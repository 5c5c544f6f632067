// The track property dialog opened and closed with OK and no change, on a generated board of
// 200,000 tracks, as the host runs it: the real module loaded by the host's client, the real
// dialog library loaded by the module, the dialog answered by the modal script (headless). One
// iteration is the whole road: the module's change brackets, the library's entry, the board and
// track proxies read, the controls filled, OK, the controls read back.
#include "host/HostClient.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/gui/Application.h"
#include "platform/gui/Modal.h"
#include "server/api/PcbApiEntries.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

constexpr int TrackCount = 200000;

template <class F>
F Entry(platform::HMODULE Module, const char* Name, F) {
    return reinterpret_cast<F>(platform::GetProcAddress(Module, Name));
}

struct TSession {
    std::string Settings = platform::ToPosixPath(platform::CreateTempFolder("benchdialogs"));
    trazelle::ComPtr<vexlor::THostClient> Client{new vexlor::THostClient()};
    platform::HMODULE Module{};
    PcbApiHandle Track = 0;
    decltype(&::PcbApi_QueryObjectImport_FromUser) Edit = nullptr;

    TSession() {
        setenv("TRAZELLE_SETTINGS_DIR", Settings.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        platform::SetUnattended(true);
        platform::TApplication::EnsureGui();
        platform::Application().SetHeadless(true);
        vexlor::SetExportedClient(Client.Get());
        std::string Error;
        if (!Client->LoadServer("Trazelle.dll", TRAZELLE_MODULE_FOLDER, Error)) std::abort();
        if (!Client->NewDocument("PCB", Error)) std::abort();
        Module = platform::GetLoadedLibrary("Trazelle.dll", TRAZELLE_MODULE_FOLDER);
        const auto Board = Entry(Module, "PcbApi_GetCurrentBoardHandle", &::PcbApi_GetCurrentBoardHandle)();
        const auto Create = Entry(Module, "PcbApi_CreateObject", &::PcbApi_CreateObject);
        const auto Query = Entry(Module, "PcbApi_QueryTrack", &::PcbApi_QueryTrack);
        const auto Add = Entry(Module, "PcbApi_AddObjectToContainer", &::PcbApi_AddObjectToContainer);
        Edit = Entry(Module, "PcbApi_QueryObjectImport_FromUser", &::PcbApi_QueryObjectImport_FromUser);
        std::mt19937 Rng(4711);
        std::uniform_int_distribution<std::int32_t> Pos(0, 400000000);
        for (int I = 0; I < TrackCount; ++I) {
            const PcbApiHandle T = Create(4);
            std::uint16_t Attributes = 0, Word = 0;
            std::uint8_t Layer = I % 2 ? 1 : 32, Moveable = 1;
            PcbApiHandle Net = 0, Component = 0, Polygon = 0, Coordinate = 0, Dimension = 0;
            std::int32_t X1 = Pos(Rng), Y1 = Pos(Rng), X2 = X1 + 2000000, Y2 = Y1, Width = 100000;
            Query(1, T, &Attributes, &Word, &Layer, &Net, &Moveable, &Component, &X1, &Y1, &X2, &Y2, &Width, &Polygon,
                  &Coordinate, &Dimension);
            Layer = I % 2 ? 1 : 32;
            X1 = Pos(Rng), Y1 = Pos(Rng), X2 = X1 + 2000000, Y2 = Y1, Width = 100000;
            Query(0, T, &Attributes, &Word, &Layer, &Net, &Moveable, &Component, &X1, &Y1, &X2, &Y2, &Width, &Polygon,
                  &Coordinate, &Dimension);
            if (Add(Board, T) != 0) std::abort();
            if (I == TrackCount / 2) Track = T;
        }
    }
    ~TSession() {
        Client->UnloadServers();
        vexlor::SetExportedClient(nullptr);
        std::error_code Ec;
        std::filesystem::remove_all(Settings, Ec);
    }
};

void BM_TrackDialogOpenAndOk(benchmark::State& State) {
    static TSession Session;
    auto& Script = platform::TModalScript::Instance();
    for (auto _ : State) {
        Script.PressButton("Track", "OK");
        benchmark::DoNotOptimize(Session.Edit(Session.Track));
    }
    // Every iteration showed the dialog.
    State.counters["shown"] = benchmark::Counter(double(Script.Shown().size()), benchmark::Counter::kAvgIterations);
    Script.Reset();
    State.counters["tracks"] = TrackCount;
}
BENCHMARK(BM_TrackDialogOpenAndOk)->Unit(benchmark::kMillisecond);

}  // namespace
