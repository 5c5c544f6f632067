// Fuzzes the compound-file reader and writer. The input is the file: it must open or fail
// cleanly; whatever opens is walked completely (every storage enumerated, every stream
// read). Opened for writing, it is then changed by a run of operations taken from the
// input's last bytes (create, write, seek, resize, copy, rename and destroy elements, open
// storages below), committed, and the saved file must open again holding exactly what the
// changed document held.
#include "platform/core/CompoundFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

constexpr DWORD RO = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD RW = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// STGM_CREATE replaces an element that already bears the name, so a create step in Change can also
// wipe a stream or storage made earlier.
constexpr DWORD CREATE = STGM_CREATE | RW;

// The input's file, removed when the fuzzer ends.
struct InputFile {
    std::string Name;
    InputFile() {
        const char* dir = std::getenv("TMPDIR");
        // The process id keeps fuzzers running side by side from sharing one file.
        Name = std::string(dir ? dir : "/tmp") + "/fuzz_cfb_" + std::to_string(getpid()) + ".cfb";
    }
    ~InputFile() { unlink(Name.c_str()); }
};

// A text of the tree: every element's path, kind, size and a checksum of each stream.
void Dump(IStorage* stg, const std::u16string& prefix, unsigned depth, std::string& out) {
    IEnumSTATSTG* e = nullptr;
    // Failures are written into the text instead of stopping the walk, so a tree that turns
    // unreadable after saving differs from the one dumped before.
    if (stg->EnumElements(0, nullptr, 0, &e) != S_OK) {
        out += "!enum\n";
        return;
    }
    STATSTG st{};
    std::vector<std::uint8_t> buf(8192);
    while (e->Next(1, &st, nullptr) == S_OK) {
        std::u16string path = prefix + u"/" + st.pwcsName;
        for (char16_t c : path) out += static_cast<char>(c & 0x7F);
        out += st.type == STGTY_STORAGE ? " dir" : " file " + std::to_string(st.cbSize);
        // Bounds the recursion on deeply nested input; a storage met at depth 300 is listed by
        // name but not entered.
        if (st.type == STGTY_STORAGE && depth < 300) {
            IStorage* sub = nullptr;
            if (stg->OpenStorage(st.pwcsName, nullptr, RO, nullptr, 0, &sub) == S_OK) {
                out += "\n";
                Dump(sub, path, depth + 1, out);
                sub->Release();
            } else {
                out += " !open\n";
            }
        } else if (st.type == STGTY_STREAM) {
            IStream* s = nullptr;
            if (stg->OpenStream(st.pwcsName, nullptr, RO, 0, &s) == S_OK) {
                std::uint32_t sum = 0;
                ULONG got = 0;
                HRESULT hr;
                // The sum wraps at 32 bits and depends on the order of the bytes: 1, 2 gives 33,
                // while 2, 1 gives 63.
                while ((hr = s->Read(buf.data(), static_cast<ULONG>(buf.size()), &got)) == S_OK && got > 0)
                    for (ULONG i = 0; i < got; ++i) sum = sum * 31 + buf[i];
                out += FAILED(hr) ? " !read\n" : " " + std::to_string(sum) + "\n";
                s->Release();
            } else {
                out += " !open\n";
            }
        } else {
            out += "\n";
        }
        // Next allocates the name anew for each element, so it is freed here, after its last use
        // in OpenStorage or OpenStream.
        CoTaskMemFree(st.pwcsName);
    }
    e->Release();
}

// The operations, each taking its arguments from the next bytes.
struct Ops {
    const std::uint8_t* p;
    std::size_t n;
    std::size_t i = 0;
    // Past the end it answers 0, so an operation cut off by the end of the input still runs, with
    // zeros for its missing arguments.
    std::uint8_t Next() { return i < n ? p[i++] : 0; }
    bool More() const { return i < n; }
};

void Change(IStorage* root, Ops& ops) {
    // The root sits at index 0 and belongs to the caller; it also keeps the list from being empty,
    // so the modulo below never divides by zero.
    std::vector<IStorage*> storages{root};
    std::vector<IStream*> streams;
    static const char16_t* const names[] = {u"A", u"b", u"Data", u"Sub", u"x y", u"\u00e9t\u00e9", u"Z"};
    auto name = [&] { return names[ops.Next() % 7]; };
    std::uint8_t block[600];
    for (std::size_t k = 0; k < sizeof(block); ++k) block[k] = static_cast<std::uint8_t>(k * 7);
    // A step takes at least two bytes, so 48 steps can use up the 96 bytes the caller passes. With
    // no stream open yet, bytes 0, 0, 2 pick the root, case 0 and names[2], and create the stream
    // "Data".
    for (int step = 0; step < 48 && ops.More(); ++step) {
        IStorage* here = storages[ops.Next() % storages.size()];
        IStream* s = streams.empty() ? nullptr : streams[ops.Next() % streams.size()];
        switch (ops.Next() % 11) {
            case 0: {
                IStream* t = nullptr;
                if (here->CreateStream(name(), CREATE, 0, 0, &t) == S_OK) streams.push_back(t);
                break;
            }
            case 1: {
                IStream* t = nullptr;
                if (here->OpenStream(name(), nullptr, RW, 0, &t) == S_OK) streams.push_back(t);
                break;
            }
            case 2: {
                IStorage* t = nullptr;
                if (here->CreateStorage(name(), CREATE, 0, 0, &t) == S_OK) storages.push_back(t);
                break;
            }
            case 3: {
                IStorage* t = nullptr;
                if (here->OpenStorage(name(), nullptr, RW, nullptr, 0, &t) == S_OK) storages.push_back(t);
                break;
            }
            case 4:
                // Lengths are multiples of 20 up to 580, inside the 600-byte block: 29 gives 580,
                // 30 gives 0 and 31 gives 20.
                if (s) s->Write(block, static_cast<ULONG>(ops.Next()) * 20 % sizeof(block), nullptr);
                break;
            case 5:
                if (s) s->Seek(static_cast<std::int8_t>(ops.Next()) * 97, ops.Next() % 3, nullptr);
                break;
            case 6:
                // Sizes run from 0 to 15555, on both sides of the 4096-byte cutoff below which a
                // compound file keeps a stream in its mini stream.
                if (s) s->SetSize(static_cast<std::uint64_t>(ops.Next()) * 61);
                break;
            case 7:
                if (s && streams.size() > 1) {
                    IStream* t = streams[ops.Next() % streams.size()];
                    if (t != s) s->CopyTo(t, static_cast<std::uint64_t>(ops.Next()) * 50, nullptr, nullptr);
                }
                break;
            case 8: {
                const char16_t* from = name();
                here->RenameElement(from, name());
                break;
            }
            // The element may still be open in streams or storages; its pointer stays listed, and
            // later steps go on using it.
            case 9: here->DestroyElement(name()); break;
            case 10:
                if (s) {
                    std::uint8_t got[300];
                    ULONG n = 0;
                    s->Read(got, ops.Next(), &n);
                }
                break;
        }
    }
    // Dump reopens these elements with exclusive sharing, so nothing opened here may stay open.
    // The loop over storages starts at 1 to leave the root to the caller.
    for (IStream* s : streams) s->Release();
    for (std::size_t k = 1; k < storages.size(); ++k) storages[k]->Release();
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
        std::string tree;
        Dump(root, u"", 0, tree);
        root->Release();
    }
    if (StgOpenStorage(file.c_str(), nullptr, RW, nullptr, 0, &root) == S_OK) {
        // The last 96 bytes, or the whole input when it is shorter: Size 100 starts at offset 4,
        // Size 10 at offset 0. The same bytes are still part of the file.
        Ops ops{Data + Size - std::min<std::size_t>(Size, 96), std::min<std::size_t>(Size, 96)};
        Change(root, ops);
        std::string before;
        Dump(root, u"", 0, before);
        HRESULT saved = root->Commit(STGC_DEFAULT);
        root->Release();
        if (saved == S_OK) {
            // What we wrote must read back as it was.
            if (StgOpenStorage(file.c_str(), nullptr, RO, nullptr, 0, &root) != S_OK) std::abort();
            std::string after;
            Dump(root, u"", 0, after);
            root->Release();
            if (after != before) std::abort();
        }
    }
    return 0;
}
