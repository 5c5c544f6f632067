// Writing and reading a compound file of 10,000 streams, 50 MB in all: 100 storages of 100
// streams each, sizes from 100 bytes to about 10 kB (so both mini and regular streams).
#include "platform/core/CompoundFile.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

// Times writing and reading one temporary compound file through the COM structured storage
// interfaces. Both benchmarks get the file from WriteFile, which cuts each stream from the front
// of one shared payload, and both unlink it once timing is over. The reader finds storages and
// streams by enumeration instead of rebuilding their names, so walking the directory is part of
// its time. A failed create, open or commit aborts the run, since a rate from a partial file would
// mean nothing.
constexpr DWORD Create = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD ReadOnly = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr int Storages = 100, StreamsPerStorage = 100;

std::u16string Name(const char* prefix, int i) {
    std::u16string n;
    for (const char* p = prefix; *p; ++p) n.push_back(static_cast<char16_t>(*p));
    for (char c : std::to_string(i)) n.push_back(static_cast<char16_t>(c));
    return n;
}

// Spreads the sizes over 100 to 9900 bytes without a random generator, so each run writes the same
// sizes: i = 0 gives 100, i = 1 gives 100 + 7919 = 8019, i = 2 gives 100 + 15838 % 9801 = 6137.
// The upper bound must stay within the 16384 bytes of Payload and of the read buffer.
std::size_t StreamSize(int i) { return 100 + static_cast<std::size_t>(i) * 7919 % 9801; }

const std::string& FileName() {
    // Built once, so creating, opening and unlinking agree on the path; the process id keeps
    // parallel runs apart.
    static const std::string name = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                    "/bench_cfb_" + std::to_string(getpid()) + ".cfb";
    return name;
}

std::uint64_t WriteFile(const std::vector<std::uint8_t>& payload) {
    IStorage* root = nullptr;
    if (StgCreateDocfile(FileName().c_str(), Create, 0, &root) != S_OK) std::abort();
    std::uint64_t total = 0;
    for (int s = 0; s < Storages; ++s) {
        IStorage* stg = nullptr;
        if (root->CreateStorage(Name("Section", s).c_str(), Create, 0, 0, &stg) != S_OK) std::abort();
        for (int i = 0; i < StreamsPerStorage; ++i) {
            IStream* st = nullptr;
            if (stg->CreateStream(Name("Stream", i).c_str(), Create, 0, 0, &st) != S_OK) std::abort();
            // Numbers the streams 0 to 9999 across all storages: stream 3 of storage 2 takes
            // StreamSize(203).
            std::size_t n = StreamSize(s * StreamsPerStorage + i);
            st->Write(payload.data(), static_cast<ULONG>(n), nullptr);
            total += n;
            st->Release();
        }
        stg->Release();
    }
    if (root->Commit(STGC_DEFAULT) != S_OK) std::abort();
    root->Release();
    return total;
}

std::vector<std::uint8_t> Payload() {
    std::vector<std::uint8_t> p(16384);
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return p;
}

void BM_WriteCompoundFile(benchmark::State& state) {
    auto payload = Payload();
    std::uint64_t total = 0;
    // Assigned, not summed: total stays the size of one file and is multiplied by the iteration
    // count below.
    for (auto _ : state) total = WriteFile(payload);
    state.SetBytesProcessed(static_cast<std::int64_t>(total * state.iterations()));
    state.counters["MB"] = static_cast<double>(total) / 1e6;
    unlink(FileName().c_str());
}

void BM_ReadCompoundFile(benchmark::State& state) {
    auto payload = Payload();
    WriteFile(payload);
    std::vector<std::uint8_t> buf(16384);
    std::uint64_t total = 0;
    for (auto _ : state) {
        total = 0;
        IStorage* root = nullptr;
        if (StgOpenStorage(FileName().c_str(), nullptr, ReadOnly, nullptr, 0, &root) != S_OK) std::abort();
        IEnumSTATSTG* sections = nullptr;
        root->EnumElements(0, nullptr, 0, &sections);
        STATSTG sec{};
        while (sections->Next(1, &sec, nullptr) == S_OK) {
            IStorage* stg = nullptr;
            if (root->OpenStorage(sec.pwcsName, nullptr, ReadOnly, nullptr, 0, &stg) != S_OK) std::abort();
            IEnumSTATSTG* streams = nullptr;
            stg->EnumElements(0, nullptr, 0, &streams);
            STATSTG el{};
            while (streams->Next(1, &el, nullptr) == S_OK) {
                IStream* st = nullptr;
                if (stg->OpenStream(el.pwcsName, nullptr, ReadOnly, 0, &st) != S_OK) std::abort();
                ULONG got = 0;
                // cbSize is at most 9900 for these streams, so it fits buf; got, the count really
                // read, feeds the rate.
                st->Read(buf.data(), static_cast<ULONG>(el.cbSize), &got);
                total += got;
                st->Release();
                // The enumerator allocates the name and the caller frees it, here after OpenStream
                // has used it.
                CoTaskMemFree(el.pwcsName);
            }
            streams->Release();
            stg->Release();
            CoTaskMemFree(sec.pwcsName);
        }
        sections->Release();
        root->Release();
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(total * state.iterations()));
    state.counters["MB"] = static_cast<double>(total) / 1e6;
    unlink(FileName().c_str());
}

}  // namespace

BENCHMARK(BM_WriteCompoundFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCompoundFile)->Unit(benchmark::kMillisecond);
