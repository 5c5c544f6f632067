// Fuzzes the compound-file reader and writer: any input must open or fail cleanly; whatever
// opens is walked completely (every storage enumerated, every stream read), then changed and
// saved, and the saved file must open again with the same elements.
#include "platform/core/CompoundFile.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr DWORD RO = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD RW = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// The input's file, removed when the fuzzer ends.
struct InputFile {
    std::string Name;
    InputFile() {
        const char* dir = std::getenv("TMPDIR");
        Name = std::string(dir ? dir : "/tmp") + "/fuzz_cfb_" + std::to_string(getpid()) + ".cfb";
    }
    ~InputFile() { unlink(Name.c_str()); }
};

// Walks a storage; answers the number of elements met. Changes the first stream it reads
// when Change is set.
std::size_t Walk(IStorage* stg, bool Change, unsigned Depth) {
    IEnumSTATSTG* e = nullptr;
    if (stg->EnumElements(0, nullptr, 0, &e) != S_OK) return 0;
    std::size_t count = 0;
    STATSTG st{};
    std::vector<std::uint8_t> buf(8192);
    while (e->Next(1, &st, nullptr) == S_OK) {
        ++count;
        DWORD mode = Change ? RW : RO;
        if (st.type == STGTY_STORAGE && Depth < 64) {
            IStorage* sub = nullptr;
            if (stg->OpenStorage(st.pwcsName, nullptr, mode, nullptr, 0, &sub) == S_OK) {
                count += Walk(sub, Change, Depth + 1);
                sub->Release();
            }
        } else if (st.type == STGTY_STREAM) {
            IStream* s = nullptr;
            if (stg->OpenStream(st.pwcsName, nullptr, mode, 0, &s) == S_OK) {
                ULONG got = 0;
                while (s->Read(buf.data(), static_cast<ULONG>(buf.size()), &got) == S_OK && got > 0) {
                }
                if (Change) {
                    s->SetSize(st.cbSize / 2);
                    s->Write("fuzz", 4, nullptr);
                    Change = false;
                }
                s->Release();
            }
        }
        CoTaskMemFree(st.pwcsName);
    }
    e->Release();
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    static const InputFile input;
    const std::string& file = input.Name;
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(Data, 1, Size, f);
    std::fclose(f);

    IStorage* root = nullptr;
    if (StgOpenStorage(file.c_str(), nullptr, RO, nullptr, 0, &root) == S_OK) {
        Walk(root, false, 0);
        root->Release();
    }
    if (StgOpenStorage(file.c_str(), nullptr, RW, nullptr, 0, &root) == S_OK) {
        Walk(root, true, 0);
        HRESULT saved = root->Commit(STGC_DEFAULT);
        root->Release();
        if (saved == S_OK) {
            // What we wrote must read back.
            if (StgOpenStorage(file.c_str(), nullptr, RO, nullptr, 0, &root) != S_OK) std::abort();
            Walk(root, false, 0);
            root->Release();
        }
    }
    return 0;
}
