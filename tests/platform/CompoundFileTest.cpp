// Compound files: the storage and stream rules, files checked by an independent reader
// (python3-olefile), and damaged files built byte by byte.
#include "platform/core/CompoundFile.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Owns one reference.
template <class T>
class Ref {
public:
    // A default Ref is empty, the state a create or open call expects before it fills the pointer
    // through operator&.
    Ref() = default;
    // A copy would release the same reference twice. Deleting the copy also leaves the class
    // without a move, so a container of Refs has to be one that does not relocate its elements;
    // the tests use std::deque with emplace_back.
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() { Reset(); }
    // Drops the held reference before giving out the address, so passing the same Ref to a second
    // create or open call first closes the element it held. With exclusive opening that matters:
    // the old handle is gone before the call runs. Don't take the address of a Ref for any other
    // reason, as that empties it.
    T** operator&() {
        Reset();
        return &P;
    }
    T* operator->() const { return P; }
    T* get() const { return P; }
    explicit operator bool() const { return P != nullptr; }
    void Reset() {
        // Releasing a root storage also saves and closes its file, so the moment of Reset is part
        // of what several tests check. On an empty Ref this does nothing.
        if (P) P->Release();
        P = nullptr;
    }

private:
    T* P = nullptr;
};

// RW without STGM_CREATE is also used in create calls, where a name already in use must be refused
// and not replaced.
constexpr DWORD RW = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD RO = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD CREATE = STGM_CREATE | RW;

using Bytes = std::vector<std::uint8_t>;

// Gives the same bytes for the same n and seed, so a test can recompute the expected contents when
// it needs them. A different seed for each stream makes a mix-up between two streams of equal size
// show. With one seed, a shorter pattern is the start of a longer one.
Bytes Pattern(std::size_t n, unsigned seed = 1) {
    Bytes b(n);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& c : b) {
        x = x * 1103515245u + 12345u;
        // Takes bits 16 to 23 because the low bits of such a generator, counted modulo 2^32,
        // repeat after a few steps.
        c = static_cast<std::uint8_t>(x >> 16);
    }
    return b;
}

// The CRC-32 of zip and zlib, as the check script prints it.
std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
    // Built once, on the first call. Entry i is what the byte i leaves after eight shift steps of
    // the bit-reversed polynomial: 128 is shifted down to 1 in seven steps, and the eighth gives
    // 0xEDB88320.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Starts with all bits set and inverts at the end, as zip does. For n = 0 the loop is skipped
    // and the two cancel out, so an empty stream is listed with the checksum 00000000.
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::u16string U16(const std::string& s) {  // ASCII and Latin-1 (as UTF-8) only
    std::u16string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        // A lead byte gives five bits and the byte after it six: C3 A9 becomes (3 << 6) | 0x29 =
        // 0xE9, é. The bound on i keeps a lead byte at the very end from reading past the string.
        if (c >= 0xC0 && i + 1 < s.size())
            out.push_back(static_cast<char16_t>(((c & 0x1F) << 6) | (static_cast<unsigned char>(s[++i]) & 0x3F)));
        else
            out.push_back(c);
    }
    return out;
}

// The reverse of U16 for a null-terminated name. The two-byte form holds code units below 0x800:
// 0xE9 gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
std::string U8(const char16_t* s) {
    std::string out;
    for (; *s; ++s) {
        if (*s < 0x80) {
            out.push_back(static_cast<char>(*s));
        } else {
            out.push_back(static_cast<char>(0xC0 | (*s >> 6)));
            out.push_back(static_cast<char>(0x80 | (*s & 0x3F)));
        }
    }
    return out;
}

// Gives each test a directory of its own, so file names can repeat between tests and a test may
// count what is left in it. TearDown runs after the test body has returned, so Refs local to the
// body have been released, and their files saved, before the directory is removed.
class CompoundFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/cfXXXXXX";
        Dir = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(Dir); }
    std::string Path(const std::string& name) const { return (Dir / name).string(); }

    fs::path Dir;
};

void WriteStream(IStorage* stg, const std::u16string& name, const Bytes& data) {
    // Released on return, so the caller can open the stream again at once although elements open
    // exclusively. The ASSERT macros return from this helper only; the calling test carries on
    // after a failure here.
    Ref<IStream> s;
    ASSERT_EQ(stg->CreateStream(name.c_str(), CREATE, 0, 0, &s), S_OK);
    ULONG done = 0;
    ASSERT_EQ(s->Write(data.data(), static_cast<ULONG>(data.size()), &done), S_OK);
    ASSERT_EQ(done, data.size());
}

// Takes the size from Stat, goes back to the start and reads everything in one call, whatever the
// position was before. It leaves the position at the end of the stream, so a caller that writes
// next has to seek first. It returns a value, so it can use only the EXPECT macros; for an empty
// stream the read asks for 0 bytes and must still answer S_OK.
Bytes ReadAll(IStream* s) {
    STATSTG st{};
    // STATFLAG_NONAME leaves the name out, so there is no string to free.
    EXPECT_EQ(s->Stat(&st, STATFLAG_NONAME), S_OK);
    Bytes b(static_cast<std::size_t>(st.cbSize));
    ULONG done = 0;
    EXPECT_EQ(s->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(s->Read(b.data(), static_cast<ULONG>(b.size()), &done), S_OK);
    EXPECT_EQ(done, b.size());
    return b;
}

// Writes a tree given as "A/B/name" -> bytes (a path ending in "/" is an empty storage).
void WriteTree(const std::string& file, const std::map<std::string, Bytes>& tree) {
    // No commit is made: the file is written when root is released at the end of the function.
    // root is declared outside the loop and so outlives the storages opened below it.
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(file.c_str(), CREATE, 0, &root), S_OK);
    for (const auto& [path, data] : tree) {
        // Holds each storage along the path open while the next one is opened from it. It ends
        // with the pass of the loop, which closes them all, so that the next path can open the
        // same storages exclusively. A deque leaves its elements in place as it grows, which a Ref
        // needs.
        std::deque<Ref<IStorage>> chain;
        IStorage* at = root.get();
        std::size_t start = 0;
        // For "A/B/C/deep" the passes take A, B and C, and start ends at 6, the first letter of
        // "deep".
        for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
            std::u16string name = U16(path.substr(start, slash - start));
            chain.emplace_back();
            // Tries to open before creating, since an earlier path may have made this storage, and
            // creating it with STGM_CREATE would replace it and what it holds.
            if (at->OpenStorage(name.c_str(), nullptr, RW, nullptr, 0, &chain.back()) != S_OK) {
                ASSERT_EQ(at->CreateStorage(name.c_str(), CREATE, 0, 0, &chain.back()), S_OK);
            }
            at = chain.back().get();
        }
        // For a path such as "Empty/" start equals the size here, so the storage is made and no
        // stream goes into it.
        if (start < path.size()) WriteStream(at, U16(path.substr(start)), data);
    }
}

// Our own reading of a file in the check script's format.
void Dump(IStorage* stg, const std::string& prefix, std::vector<std::string>& lines) {
    Ref<IEnumSTATSTG> e;
    ASSERT_EQ(stg->EnumElements(0, nullptr, 0, &e), S_OK);
    STATSTG st{};
    // Takes one element at a time until Next answers something other than S_OK. Each element comes
    // with a newly allocated name that this loop has to free.
    while (e->Next(1, &st, nullptr) == S_OK) {
        std::string name = prefix + U8(st.pwcsName);
        if (st.type == STGTY_STORAGE) {
            lines.push_back("D " + name);
            // Opened for the length of this pass only; the recursion lists the children with the
            // full path so far as their prefix.
            Ref<IStorage> sub;
            ASSERT_EQ(stg->OpenStorage(st.pwcsName, nullptr, RO, nullptr, 0, &sub), S_OK);
            Dump(sub.get(), name + "/", lines);
        } else {
            Ref<IStream> s;
            ASSERT_EQ(stg->OpenStream(st.pwcsName, nullptr, RO, 0, &s), S_OK);
            Bytes b = ReadAll(s.get());
            char buf[64];
            // Size in decimal and checksum as eight lower-case hex digits. Expected builds its
            // lines with the same format, and the check script's output is compared with them as
            // text, so the three have to change together.
            std::snprintf(buf, sizeof(buf), " %zu %08x", b.size(), Crc32(b.data(), b.size()));
            lines.push_back("S " + name + buf);
        }
        // Freed last, because the name is still needed above to open the element.
        CoTaskMemFree(st.pwcsName);
    }
}

// Opens the file exclusively, so the caller must have released its own root on that file. A failed
// open is reported and gives an empty listing, which the comparison in the caller then shows as
// well.
std::string OurDump(const std::string& file) {
    Ref<IStorage> root;
    EXPECT_EQ(StgOpenStorage(file.c_str(), nullptr, RO, nullptr, 0, &root), S_OK);
    std::vector<std::string> lines;
    if (root) Dump(root.get(), "", lines);
    // The enumeration runs in directory order, shorter names first, while Expected walks a map in
    // byte order. Sorting both lists makes them comparable.
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (auto& l : lines) out += l + "\n";
    return out;
}

// Builds from the tree itself the listing that Dump and the check script should give, without
// touching a file. Storages are not entries of their own in the tree, so they are derived from the
// paths.
std::string Expected(const std::map<std::string, Bytes>& tree) {
    std::vector<std::string> lines;
    std::map<std::string, bool> dirs;
    for (const auto& [path, data] : tree) {
        // Records every storage on the way down: "A/B/C/deep" adds A, A/B and A/B/C. The map keeps
        // one entry for a storage shared by several paths.
        for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
            dirs[path.substr(0, slash)] = true;
        // A path ending in a slash has given its storage line above and has no stream line. back()
        // needs a path that is not empty.
        if (path.back() == '/') continue;
        char buf[64];
        std::snprintf(buf, sizeof(buf), " %zu %08x", data.size(), Crc32(data.data(), data.size()));
        lines.push_back("S " + path + buf);
    }
    for (auto& [d, _] : dirs) lines.push_back("D " + d);
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (auto& l : lines) out += l + "\n";
    return out;
}

// Runs the independent reader; answers its output and exit status.
std::string Olefile(const std::string& file, int& status) {
    // The fallback path is relative, so without the variable the test has to run from the top of
    // the source tree.
    const char* data = std::getenv("TRAZELLE_TEST_DATA");
    std::string script = std::string(data ? data : "tests/platform/data") + "/olefile_check.py";
    // Error output is joined to the normal output, so a Python traceback appears in the failed
    // comparison.
    std::string cmd = "/usr/bin/python3 '" + script + "' '" + file + "' 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    // Reads until the pipe is closed before calling pclose; otherwise the script could stall on a
    // full pipe while it is being waited for.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof(buf), p)) > 0;) out.append(buf, n);
    int rc = pclose(p);
    // pclose answers a wait status, not the exit code. A script ended by a signal is given as -1,
    // so it can't pass for a clean exit of 0.
    status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

bool OlefileAvailable() { return std::system("/usr/bin/python3 -c 'import olefile' >/dev/null 2>&1") == 0; }

// Compares the file with the tree through our reader first, so that check is made even where
// olefile is missing. The file must be closed, or at least not held open by a storage of ours.
void ExpectBothRead(const std::string& file, const std::map<std::string, Bytes>& tree) {
    std::string expected = Expected(tree);
    EXPECT_EQ(OurDump(file), expected);
    // Returns from this helper only: the test is marked as skipped, but the lines after the call
    // in the test still run, and a failure recorded there still counts.
    if (!OlefileAvailable()) GTEST_SKIP() << "python3-olefile is not installed";
    int status = 0;
    EXPECT_EQ(Olefile(file, status), expected);
    EXPECT_EQ(status, 0);
}

}  // namespace

// Files we write read back the same through our reader and through olefile, whose check
// also verifies every directory tree's red-black shape and order.
TEST_F(CompoundFileTest, WrittenFilesReadBackInBothReaders) {
    std::map<std::string, Bytes> tree;
    // The sizes sit on both sides of the 64-byte mini sector, the 512-byte sector and the
    // 4096-byte threshold. 70000 bytes take 137 sectors, more than the 128 entries of a single FAT
    // sector.
    const std::size_t sizes[] = {0, 1, 63, 64, 65, 511, 512, 4095, 4096, 4097, 70000};
    for (std::size_t i = 0; i < std::size(sizes); ++i)
        tree["Sizes/s" + std::to_string(sizes[i])] = Pattern(sizes[i], static_cast<unsigned>(i));
    tree["FileHeader"] = Pattern(24, 9);
    tree["A/B/C/deep"] = Pattern(5000, 10);
    tree["A/B/leaf"] = Pattern(10, 11);
    tree["Empty/"] = {};
    tree["Latin/\xC3\xA9t\xC3\xA9 \xC3\x9F"] = Pattern(7, 12);
    // 31 characters is the longest name accepted; ElementNames checks that 32 are refused.
    tree["Names/" + std::string(31, 'x')] = Pattern(3, 13);
    // 7919 has no factor in common with 1000, so the 300 numbers are all different: 0, 919, 838
    // and so on. They have one to three digits, so the directory order, by length first, differs
    // from plain text order. The sizes run from 0 to 199, so the mini stream gets many short
    // entries.
    for (int i = 0; i < 300; ++i) tree["Many/n" + std::to_string(i * 7919 % 1000)] = Pattern(i % 200, i);
    std::string file = Path("tree.cfb");
    WriteTree(file, tree);
    ExpectBothRead(file, tree);
}

// Growing and shrinking moves a stream between the mini stream and whole sectors.
TEST_F(CompoundFileTest, StreamsCrossTheMiniStreamThreshold) {
    struct Case {
        std::size_t first, second;
    } cases[] = {{4095, 4096}, {4096, 4095}, {100, 9000}, {9000, 100}, {4095, 0}, {0, 4096}};
    std::string file = Path("threshold.cfb");
    std::map<std::string, Bytes> tree;
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(file.c_str(), CREATE, 0, &root), S_OK);
        // The streams are named s0 to s5 by adding the index to the digit 0, which works for up to
        // ten cases.
        for (std::size_t i = 0; i < std::size(cases); ++i)
            WriteStream(root.get(), u"s" + std::u16string(1, char16_t(u'0' + i)), Pattern(cases[i].first, i));
    }
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, RW, nullptr, 0, &root), S_OK);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            std::u16string name = u"s" + std::u16string(1, char16_t(u'0' + i));
            Ref<IStream> s;
            ASSERT_EQ(root->OpenStream(name.c_str(), nullptr, RW, 0, &s), S_OK);
            // The new contents use a seed 50 higher, so bytes left from the old contents can't be
            // taken for the new ones.
            Bytes old = Pattern(cases[i].first, i), want = Pattern(cases[i].second, i + 50);
            // Resize keeps the common prefix and zero-fills growth; then overwrite the tail.
            ASSERT_EQ(s->SetSize(cases[i].second), S_OK);
            Bytes got = ReadAll(s.get());
            // For the case 100 to 9000, keep is 100 and bytes 100 to 8999 must be zero. For 9000
            // to 100, keep is also 100 and the range checked for zeros is empty, which all_of
            // accepts.
            std::size_t keep = std::min(cases[i].first, cases[i].second);
            ASSERT_TRUE(std::equal(old.begin(), old.begin() + keep, got.begin())) << i;
            ASSERT_TRUE(std::all_of(got.begin() + keep, got.end(), [](auto c) { return c == 0; })) << i;
            // ReadAll has left the position at the end; without this seek the write would be added
            // after the resized contents.
            ASSERT_EQ(s->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
            ULONG done = 0;
            ASSERT_EQ(s->Write(want.data(), static_cast<ULONG>(want.size()), &done), S_OK);
            tree["s" + std::to_string(i)] = want;
        }
        // Commits while root is still held; the end of the block then closes the file, which the
        // exclusive open in ExpectBothRead needs.
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    ExpectBothRead(file, tree);
}

// More than 109 FAT sectors need DIFAT sectors (109 * 128 sectors of 512 bytes is 6.8 MiB).
TEST_F(CompoundFileTest, LargeFileUsesDifatSectors) {
    // 9 MiB is 18432 sectors, and at 128 entries a FAT sector that takes 144 FAT sectors for this
    // stream alone, well above the 109 the header can list.
    std::map<std::string, Bytes> tree{{"big", Pattern(9u << 20, 3)}, {"small", Pattern(100, 4)}};
    std::string file = Path("big.cfb");
    WriteTree(file, tree);
    std::ifstream in(file, std::ios::binary);
    // The first 0x4C bytes are the fixed header fields, up to the list of FAT sectors. The counts
    // of FAT and DIFAT sectors are picked out at 0x2C and 0x48, which proves that the file really
    // took the path under test and did not just read back well.
    std::uint8_t header[0x4C];
    in.read(reinterpret_cast<char*>(header), sizeof(header));
    std::uint32_t fatCount, difatCount;
    std::memcpy(&fatCount, header + 0x2C, 4);
    std::memcpy(&difatCount, header + 0x48, 4);
    EXPECT_GT(fatCount, 109u);
    EXPECT_GE(difatCount, 1u);
    ExpectBothRead(file, tree);
}

TEST_F(CompoundFileTest, ElementNames) {
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(nullptr, CREATE, 0, &root), S_OK);
    struct Case {
        std::u16string name;
        HRESULT create;
    } cases[] = {
        {u"a", S_OK},
        {std::u16string(31, u'n'), S_OK},
        {std::u16string(32, u'n'), STG_E_INVALIDNAME},
        {u"", STG_E_INVALIDNAME},
        {u"a\\b", STG_E_INVALIDNAME},
        {u"a/b", STG_E_INVALIDNAME},
        {u"a:b", STG_E_INVALIDNAME},
        {u"a!b", STG_E_INVALIDNAME},
        {u"\x05SummaryInformation", S_OK},
    };
    for (const auto& c : cases) {
        Ref<IStream> s;
        // When the name is valid, the stream made here stays open through the next check, which
        // then finds the name but as a stream.
        EXPECT_EQ(root->CreateStream(c.name.c_str(), CREATE, 0, 0, &s), c.create) << c.name.size();
        Ref<IStorage> g;
        // Asking for a storage under the name of a stream answers "not found", even though that
        // stream is open. An invalid name is refused as such before any lookup result is given.
        EXPECT_EQ(root->OpenStorage(c.name.c_str(), nullptr, RW, nullptr, 0, &g),
                  c.create == S_OK ? STG_E_FILENOTFOUND : STG_E_INVALIDNAME);
    }
    Ref<IStream> s;
    EXPECT_EQ(root->CreateStream(nullptr, CREATE, 0, 0, &s), STG_E_INVALIDNAME);
    // Names are matched without regard to case; creating over one needs STGM_CREATE.
    EXPECT_EQ(root->CreateStream(u"A", RW, 0, 0, &s), STG_E_FILEALREADYEXISTS);
    // This is the stream made as "a" in the loop. Its handle was released at the end of that pass,
    // so it is free to be opened again.
    EXPECT_EQ(root->OpenStream(u"A", nullptr, RW, 0, &s), S_OK);
}

TEST_F(CompoundFileTest, EnumerationFollowsDirectoryOrder) {
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(nullptr, CREATE, 0, &root), S_OK);
    // The names are created out of order and mix lengths, cases and accented letters, so creation
    // order can't pass for directory order.
    for (const char16_t* n : {u"bb", u"ccc", u"B", u"a", u"Ab", u"\u00e9", u"\u00c8"}) {
        Ref<IStorage> g;
        ASSERT_EQ(root->CreateStorage(n, CREATE, 0, 0, &g), S_OK);
    }
    WriteStream(root.get(), u"z", Pattern(5));
    Ref<IEnumSTATSTG> e;
    ASSERT_EQ(root->EnumElements(0, nullptr, 0, &e), S_OK);
    STATSTG st[10];
    ULONG got = 0;
    // Asks for ten where eight exist: S_FALSE means fewer were delivered, and got says how many.
    // Only those entries hold a name to read and free.
    EXPECT_EQ(e->Next(10, st, &got), S_FALSE);
    std::vector<std::u16string> names;
    for (ULONG i = 0; i < got; ++i) {
        names.emplace_back(st[i].pwcsName);
        CoTaskMemFree(st[i].pwcsName);
    }
    // Shorter names first, then by upper-cased code units (é upper-cases to É, after È).
    EXPECT_EQ(names, (std::vector<std::u16string>{u"a", u"B", u"z", u"\u00c8", u"\u00e9", u"Ab", u"bb", u"ccc"}));
    // Index 2 is "z", the one stream among the storages; its place shows that the kind of an
    // element plays no part in the order.
    EXPECT_EQ(st[2].type, STGTY_STREAM);
    EXPECT_EQ(st[2].cbSize, 5u);
    EXPECT_EQ(st[0].type, STGTY_STORAGE);
    // Skip, Reset and Clone walk the same list.
    ASSERT_EQ(e->Reset(), S_OK);
    // Skipping seven of the eight leaves "ccc" as the next one. The clone must take over that
    // position: it gives "ccc" and then the end.
    ASSERT_EQ(e->Skip(7), S_OK);
    Ref<IEnumSTATSTG> c;
    ASSERT_EQ(e->Clone(&c), S_OK);
    ASSERT_EQ(c->Next(1, st, nullptr), S_OK);
    EXPECT_EQ(std::u16string(st[0].pwcsName), u"ccc");
    CoTaskMemFree(st[0].pwcsName);
    EXPECT_EQ(c->Next(1, st, nullptr), S_FALSE);
}

TEST_F(CompoundFileTest, ElementsOpenExclusively) {
    std::string file = Path("excl.cfb");
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(file.c_str(), CREATE, 0, &root), S_OK);
    Ref<IStorage> a, a2, inner;
    ASSERT_EQ(root->CreateStorage(u"A", CREATE, 0, 0, &a), S_OK);
    Ref<IStream> s, s2;
    ASSERT_EQ(a->CreateStream(u"S", CREATE, 0, 0, &s), S_OK);
    // The lower-case name finds the same stream, so the exclusive rule can't be passed by spelling
    // the name differently.
    EXPECT_EQ(a->OpenStream(u"s", nullptr, RW, 0, &s2), STG_E_ACCESSDENIED);
    EXPECT_EQ(a->CreateStream(u"S", CREATE, 0, 0, &s2), STG_E_ACCESSDENIED);
    EXPECT_EQ(a->DestroyElement(u"S"), STG_E_ACCESSDENIED);
    EXPECT_EQ(a->RenameElement(u"S", u"T"), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->OpenStorage(u"A", nullptr, RW, nullptr, 0, &a2), STG_E_ACCESSDENIED);
    a.Reset();
    // The storage is closed but holds an open stream: it cannot go away.
    EXPECT_EQ(root->DestroyElement(u"A"), STG_E_ACCESSDENIED);
    // An open stream inside does not keep a closed storage from being opened again; it only
    // prevents its removal.
    ASSERT_EQ(root->OpenStorage(u"A", nullptr, RW, nullptr, 0, &a2), S_OK);
    // The stream was opened through the first handle on A, now released. Once this handle goes,
    // the stream can be opened through the second one.
    s.Reset();
    ASSERT_EQ(a2->OpenStream(u"S", nullptr, RW, 0, &s2), S_OK);
    // Only exclusive sharing is offered for elements.
    Ref<IStream> s3;
    EXPECT_EQ(a2->CreateStream(u"X", STGM_CREATE | STGM_READWRITE, 0, 0, &s3), STG_E_INVALIDFLAG);
    // The file itself cannot be opened a second time while it is open exclusively.
    Ref<IStorage> again;
    // root is still held here. Even a read-only request is refused, and so is creating over the
    // file.
    EXPECT_EQ(StgOpenStorage(file.c_str(), nullptr, RO, nullptr, 0, &again), STG_E_SHAREVIOLATION);
    EXPECT_EQ(StgCreateDocfile(file.c_str(), CREATE, 0, &again), STG_E_SHAREVIOLATION);
}

// A whole buffer written into a new stream is taken as it is; into a stream that holds bytes it
// is written at the position; a stream opened for reading refuses it and keeps its bytes.
TEST_F(CompoundFileTest, WholeBufferWrites) {
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(Path("w.cf").c_str(), CREATE, 0, &root), S_OK);
    Bytes First(5000);
    // The cast keeps the low eight bits, so the values wrap: index 37 gives 259, stored as 3.
    for (std::size_t I = 0; I < First.size(); ++I) First[I] = static_cast<std::uint8_t>(I * 7);
    Bytes Expected = First;
    {
        Ref<IStream> s;
        ASSERT_EQ(root->CreateStream(u"S", CREATE, 0, 0, &s), S_OK);
        // Hands over a copy, as First itself is not to be given away.
        ASSERT_EQ(StgWriteStreamBytes(s.get(), Bytes(First)), S_OK);
        // The first write has left the position at 5000, so these three bytes are appended and the
        // stream holds 5003.
        ASSERT_EQ(StgWriteStreamBytes(s.get(), Bytes{1, 2, 3}), S_OK);
        Expected.insert(Expected.end(), {1, 2, 3});
        std::uint64_t Pos = 0;
        ASSERT_EQ(s->Seek(0, STREAM_SEEK_CUR, &Pos), S_OK);
        EXPECT_EQ(Pos, Expected.size());
        EXPECT_EQ(ReadAll(s.get()), Expected);
    }
    {
        Ref<IStream> s;
        ASSERT_EQ(root->OpenStream(u"S", nullptr, RO, 0, &s), S_OK);
        EXPECT_EQ(StgWriteStreamBytes(s.get(), Bytes{9}), STG_E_ACCESSDENIED);
        EXPECT_EQ(ReadAll(s.get()), Expected);
    }
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    // The file is open exclusively, so it must be closed before it is opened for reading. What
    // follows checks the saved bytes, not those in memory.
    root.Reset();
    ASSERT_EQ(StgOpenStorage(Path("w.cf").c_str(), nullptr, RO, nullptr, 0, &root), S_OK);
    Ref<IStream> s;
    ASSERT_EQ(root->OpenStream(u"S", nullptr, RO, 0, &s), S_OK);
    EXPECT_EQ(ReadAll(s.get()), Expected);
}

TEST_F(CompoundFileTest, SeekAndStat) {
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(nullptr, CREATE, 0, &root), S_OK);
    Ref<IStream> s;
    ASSERT_EQ(root->CreateStream(u"S", CREATE, 0, 0, &s), S_OK);
    ASSERT_EQ(s->Write("0123456789", 10, nullptr), S_OK);
    // The cases run in order on one stream, each starting from the position the one before it
    // left. A refused seek leaves the position alone: after the seek to 20, an unknown origin
    // still gives 20. A position past the end is allowed, one before the start is not, and
    // INT64_MIN from the end must be refused without overflowing.
    struct Case {
        std::int64_t move;
        DWORD origin;
        HRESULT hr;
        std::uint64_t pos;  // position afterwards
    } cases[] = {
        {3, STREAM_SEEK_SET, S_OK, 3},
        {2, STREAM_SEEK_CUR, S_OK, 5},
        {-1, STREAM_SEEK_END, S_OK, 9},
        {-9, STREAM_SEEK_CUR, S_OK, 0},
        {-1, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION, 0},
        {20, STREAM_SEEK_SET, S_OK, 20},
        {4, 3, STG_E_INVALIDFUNCTION, 20},
        {INT64_MIN, STREAM_SEEK_END, STG_E_INVALIDFUNCTION, 20},
    };
    for (const auto& c : cases) {
        std::uint64_t pos = 12345;
        EXPECT_EQ(s->Seek(c.move, c.origin, &pos), c.hr) << c.move << " " << c.origin;
        // A move of 0 from the current position asks the stream where it really is, apart from
        // what the tested call stored in pos.
        ASSERT_EQ(s->Seek(0, STREAM_SEEK_CUR, &pos), S_OK);
        EXPECT_EQ(pos, c.pos) << c.move << " " << c.origin;
    }
    // Reading past the end moves nothing; writing past it fills the gap with zeros.
    char buf[4];
    // Starts at a value the read can't give, so the check for 0 proves that the count was written.
    ULONG n = 99;
    EXPECT_EQ(s->Read(buf, 4, &n), S_OK);
    EXPECT_EQ(n, 0u);
    ASSERT_EQ(s->Write("X", 1, nullptr), S_OK);
    STATSTG st{};
    ASSERT_EQ(s->Stat(&st, STATFLAG_DEFAULT), S_OK);
    // The position was 20 on a stream of 10 bytes, so the one byte lands at index 20 and the size
    // becomes 21, with bytes 10 to 19 filled in.
    EXPECT_EQ(st.cbSize, 21u);
    EXPECT_EQ(st.type, STGTY_STREAM);
    EXPECT_EQ(std::u16string(st.pwcsName), u"S");
    CoTaskMemFree(st.pwcsName);
    Bytes all = ReadAll(s.get());
    EXPECT_EQ(std::string(all.begin(), all.begin() + 10), "0123456789");
    EXPECT_TRUE(std::all_of(all.begin() + 10, all.begin() + 20, [](auto c) { return c == 0; }));
    EXPECT_EQ(all[20], 'X');
    // 4 GiB is one more than a 32-bit size can hold.
    EXPECT_EQ(s->SetSize(0x100000000ull), STG_E_MEDIUMFULL);
}

TEST_F(CompoundFileTest, FileOpenResults) {
    std::string file = Path("f.cfb");
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(file.c_str(), CREATE, 0, &root), S_OK);
        WriteStream(root.get(), u"S", Pattern(10));
    }
    Ref<IStorage> r;
    EXPECT_EQ(StgIsStorageFile(file.c_str()), S_OK);
    // RW lacks STGM_CREATE, so the existing file must be left alone.
    EXPECT_EQ(StgCreateDocfile(file.c_str(), RW, 0, &r), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(StgOpenStorage(Path("missing").c_str(), nullptr, RO, nullptr, 0, &r), STG_E_FILENOTFOUND);
    EXPECT_EQ(StgIsStorageFile(Path("missing").c_str()), STG_E_FILENOTFOUND);
    // A missing folder on the way is told apart from a missing file in a folder that exists.
    EXPECT_EQ(StgOpenStorage(Path("no/dir").c_str(), nullptr, RO, nullptr, 0, &r), STG_E_PATHNOTFOUND);
    EXPECT_EQ(StgCreateDocfile(Path("no/dir").c_str(), CREATE, 0, &r), STG_E_PATHNOTFOUND);
    // Creating a file needs write access in the mode.
    EXPECT_EQ(StgCreateDocfile(file.c_str(), STGM_CREATE | RO, 0, &r), STG_E_INVALIDFLAG);
    EXPECT_EQ(StgOpenStorage(file.c_str(), nullptr, RW | STGM_TRANSACTED, nullptr, 0, &r), STG_E_INVALIDFLAG);
    // The unnamed stream is destroyed at the end of the statement, so the text is on disk before
    // the next line looks at it.
    std::ofstream(Path("text.txt")) << "not a compound file";
    EXPECT_EQ(StgIsStorageFile(Path("text.txt").c_str()), S_FALSE);
    EXPECT_EQ(StgOpenStorage(Path("text.txt").c_str(), nullptr, RO, nullptr, 0, &r), STG_E_FILEALREADYEXISTS);

    // A read-only file refuses writing access and opens for reading; a read-only root
    // refuses changes and answers STG_E_INVALIDFLAG to a child opened for writing.
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    EXPECT_EQ(StgOpenStorage(file.c_str(), nullptr, RW, nullptr, 0, &r), STG_E_ACCESSDENIED);
    EXPECT_EQ(StgCreateDocfile(file.c_str(), CREATE, 0, &r), STG_E_ACCESSDENIED);
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, RO, nullptr, 0, &r), S_OK);
    Ref<IStream> s;
    EXPECT_EQ(r->OpenStream(u"S", nullptr, RW, 0, &s), STG_E_INVALIDFLAG);
    EXPECT_EQ(r->CreateStream(u"T", CREATE, 0, 0, &s), STG_E_ACCESSDENIED);
    EXPECT_EQ(r->DestroyElement(u"S"), STG_E_ACCESSDENIED);
    ASSERT_EQ(r->OpenStream(u"S", nullptr, RO, 0, &s), S_OK);
    EXPECT_EQ(s->Write("x", 1, nullptr), STG_E_ACCESSDENIED);
    EXPECT_EQ(s->SetSize(0), STG_E_ACCESSDENIED);
    // The refused write and the refused resize must have left the contents as they were.
    EXPECT_EQ(ReadAll(s.get()), Pattern(10));
}

// Changes reach the disk only at commit or at the root's release, by replacing the file.
TEST_F(CompoundFileTest, SaveReplacesTheFileWhole) {
    std::string file = Path("save.cfb");
    std::ofstream(file) << "old contents";
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(file.c_str(), CREATE, 0, &root), S_OK);
    WriteStream(root.get(), u"S", Pattern(100));
    std::ifstream in(file);
    // The storage already has a stream in memory, yet the file must still hold its old text, since
    // nothing has been committed.
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "old contents");
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    EXPECT_EQ(StgIsStorageFile(file.c_str()), S_OK);
    // Renaming and destroying after the commit; released without a commit, still written.
    ASSERT_EQ(root->RenameElement(u"S", u"T"), S_OK);
    // Made and destroyed between two saves, so U must not appear in the final listing.
    WriteStream(root.get(), u"U", Pattern(5));
    ASSERT_EQ(root->DestroyElement(u"U"), S_OK);
    // Renaming to the same name succeeds and is not taken for a clash with itself.
    EXPECT_EQ(root->RenameElement(u"T", u"T"), S_OK);
    EXPECT_EQ(root->RenameElement(u"missing", u"V"), STG_E_FILENOTFOUND);
    root.Reset();
    EXPECT_EQ(OurDump(file), Expected({{"T", Pattern(100)}}));
    std::size_t entries = 0;
    // Adds 1 for each regular file in the test's own directory.
    for (auto& e : fs::directory_iterator(Dir)) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1u);  // no temporary file left behind
}

// A storage kept in memory writes the image a commit would give into an existing file in place;
// a file that is missing, a folder, a link or a sub-storage is refused. Its stream buffers can
// then be taken out (leaving the streams empty), which a storage with a file refuses, as its
// release would write the emptied streams.
TEST_F(CompoundFileTest, ImagesWrittenInPlaceAndBuffersTakenBack) {
    const std::map<std::string, Bytes> Tree = {{"Small", Pattern(100, 1)}, {"Sub/Large", Pattern(70000, 2)}};
    // The reference image: the same tree saved the usual way, later compared byte for byte with
    // the one written in place.
    WriteTree(Path("committed.cfb"), Tree);
    Ref<IStorage> Root;
    ASSERT_EQ(StgCreateDocfile(nullptr, CREATE, 0, &Root), S_OK);
    WriteStream(Root.get(), u"Small", Tree.at("Small"));
    Ref<IStorage> Sub;
    // Sub stays open through the whole test. It shows that an image can be written while a
    // sub-storage is held, and it serves as the sub-storage that the two calls below must refuse.
    ASSERT_EQ(Root->CreateStorage(u"Sub", CREATE, 0, 0, &Sub), S_OK);
    {
        Ref<IStream> S;
        ASSERT_EQ(Sub->CreateStream(u"Large", CREATE, 0, 0, &S), S_OK);
        ASSERT_EQ(StgWriteStreamBytes(S.get(), Bytes(Tree.at("Sub/Large"))), S_OK);
    }
    const std::string File = Path("inplace.cfb");
    std::ofstream(File) << std::string(200000, 'x');  // longer than the image: cut to it
    ASSERT_EQ(StgWriteDocfileInPlace(Root.get(), File.c_str()), S_OK);
    ExpectBothRead(File, Tree);
    // Reading back the same tree is not enough here: the whole files must match, length included,
    // so none of the 200000 filler bytes may remain.
    std::ifstream A(File, std::ios::binary), B(Path("committed.cfb"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(A), {}), std::string(std::istreambuf_iterator<char>(B), {}));

    fs::create_directory(Path("folder"));
    fs::create_symlink(File, Path("link"));
    EXPECT_EQ(StgWriteDocfileInPlace(Root.get(), Path("missing").c_str()), STG_E_FILENOTFOUND);
    // For the folder and the link only the refusal matters, not which error is given.
    EXPECT_NE(StgWriteDocfileInPlace(Root.get(), Path("folder").c_str()), S_OK);
    EXPECT_NE(StgWriteDocfileInPlace(Root.get(), Path("link").c_str()), S_OK);
    EXPECT_EQ(StgWriteDocfileInPlace(Sub.get(), File.c_str()), STG_E_INVALIDFUNCTION);
    // Read again after the refusals, above all the one through the link, which points at this very
    // file.
    ExpectBothRead(File, Tree);

    std::vector<Bytes> Buffers;
    EXPECT_EQ(StgTakeStreamBuffers(Sub.get(), Buffers), STG_E_INVALIDFUNCTION);
    ASSERT_EQ(StgTakeStreamBuffers(Root.get(), Buffers), S_OK);
    ASSERT_EQ(Buffers.size(), 2u);
    // 100 + 70000 bytes. Only the sum is checked, so the order of the two buffers is left open.
    EXPECT_EQ(Buffers[0].size() + Buffers[1].size(), 70100u);
    Ref<IStream> S;
    ASSERT_EQ(Root->OpenStream(u"Small", nullptr, RW, 0, &S), S_OK);
    // The element itself is still in the storage and can be opened; only its bytes are gone.
    EXPECT_TRUE(ReadAll(S.get()).empty());

    Ref<IStorage> WithFile;
    ASSERT_EQ(StgCreateDocfile(Path("withfile.cfb").c_str(), CREATE, 0, &WithFile), S_OK);
    WriteStream(WithFile.get(), u"S", Pattern(10));
    EXPECT_EQ(StgTakeStreamBuffers(WithFile.get(), Buffers), STG_E_INVALIDFUNCTION);
    // Saves the file. The refused call must have taken nothing, so the stream still has its 10
    // bytes on disk.
    WithFile.Reset();
    EXPECT_EQ(OurDump(Path("withfile.cfb")), Expected({{"S", Pattern(10)}}));
}

// Releasing the root closes the file: elements still held answer STG_E_REVERTED.
TEST_F(CompoundFileTest, ElementsOutlivingTheRootAreReverted) {
    std::string file = Path("rev.cfb");
    Ref<IStorage> root, sub;
    Ref<IStream> s;
    ASSERT_EQ(StgCreateDocfile(file.c_str(), CREATE, 0, &root), S_OK);
    ASSERT_EQ(root->CreateStorage(u"A", CREATE, 0, 0, &sub), S_OK);
    ASSERT_EQ(sub->CreateStream(u"S", CREATE, 0, 0, &s), S_OK);
    ASSERT_EQ(s->Write("abc", 3, nullptr), S_OK);
    // The release saves the file with "abc" in it, although the stream and its storage are still
    // held.
    root.Reset();
    EXPECT_EQ(s->Write("d", 1, nullptr), STG_E_REVERTED);
    Ref<IStream> t;
    EXPECT_EQ(sub->CreateStream(u"T", CREATE, 0, 0, &t), STG_E_REVERTED);
    // The reverted elements are released after the file was written; the listing below shows that
    // this changes nothing on disk.
    s.Reset();
    sub.Reset();
    EXPECT_EQ(OurDump(file), Expected({{"A/S", Bytes{'a', 'b', 'c'}}}));
}

namespace {

// A minimal file built by hand: sector 0 the FAT, sector 1 the directory (root and one
// stream "Data" of 4096 bytes from sector 2 on). Version 3 with 512-byte sectors, or version
// 4 with 4096-byte sectors.
struct HandFile {
    // The sector size comes first because b is sized from it, and members are initialised in the
    // order they are declared. The file is a header, a FAT sector, a directory sector and the
    // data: 11 sectors of 512 bytes, or 4 of 4096.
    std::uint32_t SS;
    Bytes b;
    // This and the next two point into b, so a pointer taken before b is resized must not be used
    // after it.
    std::uint8_t* H() { return b.data(); }
    // The header takes the room of one sector, so sector 0 follows it: with 512-byte sectors,
    // sector 1 starts at 1024.
    std::uint8_t* Sector(std::uint32_t s) { return b.data() + SS * (s + 1); }
    // Directory entries are 128 bytes each, so a 512-byte sector holds four and a 4096-byte sector
    // 32.
    std::uint8_t* Entry(int i) { return Sector(1) + 128 * i; }
    // Copies the value in the machine's own byte order, which has to be little-endian as the
    // file's is.
    static void Set32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }
    static void Set16(std::uint8_t* p, std::uint16_t v) { std::memcpy(p, &v, 2); }
    void Fat(std::uint32_t i, std::uint32_t v) { Set32(Sector(0) + 4 * i, v); }
    explicit HandFile(std::uint32_t SectorSize = 512) : SS(SectorSize), b(SS * (3 + 4096 / SS), 0) {
        const std::uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        std::memcpy(H(), sig, 8);
        Set16(H() + 0x18, 0x3E);
        Set16(H() + 0x1A, SS == 512 ? 3 : 4);
        Set16(H() + 0x1C, 0xFFFE);
        // The sector size as a power of two: 2^9 = 512 and 2^12 = 4096. It has to agree with the
        // version set just above; the damaged cases break that pairing.
        Set16(H() + 0x1E, SS == 512 ? 9 : 12);
        Set16(H() + 0x20, 6);
        Set32(H() + 0x2C, 1);
        Set32(H() + 0x30, 1);
        Set32(H() + 0x38, 4096);
        Set32(H() + 0x3C, 0xFFFFFFFE);
        Set32(H() + 0x44, 0xFFFFFFFE);
        // Only the first slot names a FAT sector, sector 0; the others are marked as free.
        for (int i = 0; i < 109; ++i) Set32(H() + 0x4C + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);
        // Marks every sector free first, so that only the sectors really used need an entry below.
        for (std::uint32_t i = 0; i < SS / 4; ++i) Fat(i, 0xFFFFFFFF);
        Fat(0, 0xFFFFFFFD);
        Fat(1, 0xFFFFFFFE);
        // With 512-byte sectors the data runs through sectors 2 to 9, each entry naming the next
        // and the last ending the chain. With 4096-byte sectors it is sector 2 alone.
        const std::uint32_t last = 2 + 4096 / SS - 1;
        for (std::uint32_t i = 2; i <= last; ++i) Fat(i, i < last ? i + 1 : 0xFFFFFFFE);
        // The left, right and child links are set to "none" in unused entries too, because a 0
        // there would be a link to entry 0, the root.
        for (std::uint32_t i = 0; i < SS / 128; ++i) {
            Set32(Entry(i) + 0x44, 0xFFFFFFFF);
            Set32(Entry(i) + 0x48, 0xFFFFFFFF);
            Set32(Entry(i) + 0x4C, 0xFFFFFFFF);
        }
        Name(0, u"Root Entry");
        Entry(0)[0x42] = 5;
        Entry(0)[0x43] = 1;
        // The root's child is entry 1, which is the whole tree. Its chain below is set to "end",
        // as this file has no mini stream.
        Set32(Entry(0) + 0x4C, 1);
        Set32(Entry(0) + 0x74, 0xFFFFFFFE);
        Name(1, u"Data");
        Entry(1)[0x42] = 2;
        Entry(1)[0x43] = 1;
        Set32(Entry(1) + 0x74, 2);
        // Exactly the threshold set in the header, so the data lies in whole sectors; a smaller
        // size would be looked up in the mini stream, which the damaged cases use.
        Set32(Entry(1) + 0x78, 4096);
        // The tests compare "Data" with Pattern(4096, 7), so size and seed must stay the same in
        // both places.
        Bytes data = Pattern(4096, 7);
        std::memcpy(Sector(2), data.data(), data.size());
    }
    void Name(int i, const std::u16string& n) {
        for (std::size_t j = 0; j < n.size(); ++j) Set16(Entry(i) + 2 * j, n[j]);
        // The length is counted in bytes and includes the terminating zero: "Data" gives 10. The
        // terminator itself is already there, as b starts out as zeros.
        Set16(Entry(i) + 0x40, static_cast<std::uint16_t>(2 * (n.size() + 1)));
    }
};

}  // namespace

// Damaged and hostile files give an error at open or at the stream, never a crash or hang.
TEST_F(CompoundFileTest, DamagedFilesAreRefused) {
    struct Case {
        const char* what;
        std::function<void(HandFile&)> damage;
        HRESULT open;  // result of StgOpenStorage
        HRESULT stream;  // result of opening "Data" (when the open succeeded)
    } cases[] = {
        {"valid", [](HandFile&) {}, S_OK, S_OK},
        {"FAT cycle", [](HandFile& f) { f.Fat(5, 2); }, S_OK, STG_E_DOCFILECORRUPT},
        {"chain ends early", [](HandFile& f) { f.Fat(5, 0xFFFFFFFE); }, S_OK, STG_E_DOCFILECORRUPT},
        {"free sector in chain", [](HandFile& f) { f.Fat(5, 0xFFFFFFFF); }, S_OK, STG_E_DOCFILECORRUPT},
        {"sector past the end", [](HandFile& f) { HandFile::Set32(f.Entry(1) + 0x74, 1000); }, S_OK,
         STG_E_DOCFILECORRUPT},
        {"huge stream size", [](HandFile& f) { HandFile::Set32(f.Entry(1) + 0x78, 0xFFFFFFF0); }, S_OK,
         STG_E_DOCFILECORRUPT},
        {"stream shares the directory sector", [](HandFile& f) { HandFile::Set32(f.Entry(1) + 0x74, 1); }, S_OK,
         STG_E_DOCFILECORRUPT},
        {"mini stream without mini FAT", [](HandFile& f) { HandFile::Set32(f.Entry(1) + 0x78, 100); }, S_OK,
         STG_E_DOCFILECORRUPT},
        {"directory chain cycle", [](HandFile& f) { f.Fat(1, 1); }, STG_E_DOCFILECORRUPT, 0},
        {"directory tree cycle", [](HandFile& f) { HandFile::Set32(f.Entry(1) + 0x44, 1); }, STG_E_DOCFILECORRUPT, 0},
        {"tree points at the root", [](HandFile& f) { HandFile::Set32(f.Entry(1) + 0x48, 0); }, STG_E_DOCFILECORRUPT,
         0},
        {"tree points past the directory", [](HandFile& f) { HandFile::Set32(f.Entry(1) + 0x44, 77); },
         STG_E_DOCFILECORRUPT, 0},
        {"unused entry in tree", [](HandFile& f) { HandFile::Set32(f.Entry(1) + 0x44, 2); }, STG_E_DOCFILECORRUPT, 0},
        {"duplicate names",
         [](HandFile& f) {
             // The copy is made before the link is set, so entry 2 keeps its empty links and the
             // equal names are the only damage.
             std::memcpy(f.Entry(2), f.Entry(1), 128);
             HandFile::Set32(f.Entry(1) + 0x44, 2);
         },
         STG_E_DOCFILECORRUPT, 0},
        {"bad name length", [](HandFile& f) { HandFile::Set16(f.Entry(1) + 0x40, 200); }, STG_E_DOCFILECORRUPT, 0},
        {"first entry not the root", [](HandFile& f) { f.Entry(0)[0x42] = 1; }, STG_E_DOCFILECORRUPT, 0},
        {"FAT count past the file", [](HandFile& f) { HandFile::Set32(f.H() + 0x2C, 5000); }, STG_E_DOCFILECORRUPT, 0},
        {"DIFAT cycle",
         [](HandFile& f) {
             // 240 FAT sectors need two DIFAT sectors; the first names itself as the next.
             f.b.resize(512 * 300);
             // The header lists 109 of the 240, leaving 131, and a DIFAT sector of 128 words holds
             // 127 besides its link: hence two.
             HandFile::Set32(f.H() + 0x2C, 240);
             HandFile::Set32(f.H() + 0x44, 20);
             HandFile::Set32(f.H() + 0x48, 2);
             // All slots name sector 0, which exists, so the FAT locations in the header are no
             // reason to refuse the file.
             for (int i = 0; i < 109; ++i) HandFile::Set32(f.H() + 0x4C + 4 * i, 0);
             // The last word of a DIFAT sector links to the next one; here sector 20 names itself.
             HandFile::Set32(f.Sector(20) + 4 * 127, 20);
         },
         STG_E_DOCFILECORRUPT, 0},
        {"FAT sector past the end", [](HandFile& f) { HandFile::Set32(f.H() + 0x4C, 4000); }, STG_E_DOCFILECORRUPT, 0},
        {"unknown version", [](HandFile& f) { HandFile::Set16(f.H() + 0x1A, 5); }, STG_E_INVALIDHEADER, 0},
        {"sector size of the other version", [](HandFile& f) { HandFile::Set16(f.H() + 0x1E, 12); },
         STG_E_INVALIDHEADER, 0},
        {"wrong byte order mark", [](HandFile& f) { HandFile::Set16(f.H() + 0x1C, 0xFEFF); }, STG_E_INVALIDHEADER, 0},
        {"truncated to the header", [](HandFile& f) { f.b.resize(512); }, STG_E_DOCFILECORRUPT, 0},
        {"truncated header", [](HandFile& f) { f.b.resize(100); }, STG_E_INVALIDHEADER, 0},
        {"truncated in the directory", [](HandFile& f) { f.b.resize(1100); }, STG_E_DOCFILECORRUPT, 0},
        {"truncated stream", [](HandFile& f) { f.b.resize(3000); }, S_OK, STG_E_DOCFILECORRUPT},
        {"not a compound file", [](HandFile& f) { f.b[0] = 'P'; }, STG_E_FILEALREADYEXISTS, 0},
        {"empty file", [](HandFile& f) { f.b.clear(); }, STG_E_FILEALREADYEXISTS, 0},
    };
    std::string file = Path("hand.cfb");
    for (const auto& c : cases) {
        // Each case starts from a fresh good file. The first one, without damage, shows that the
        // errors of the others come from their damage.
        HandFile f;
        c.damage(f);
        {
            // The inner block closes the file before it is opened as a storage, so all its bytes
            // have been written.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(f.b.data()), static_cast<std::streamsize>(f.b.size()));
        }
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, RO, nullptr, 0, &root), c.open) << c.what;
        // With no root there is no stream to try; the stream result of such a case is just a
        // filler.
        if (c.open != S_OK) continue;
        Ref<IStream> s;
        EXPECT_EQ(root->OpenStream(u"Data", nullptr, RO, 0, &s), c.stream) << c.what;
        if (c.stream == S_OK) {
            EXPECT_EQ(ReadAll(s.get()), Pattern(4096, 7)) << c.what;
        }
    }
}

// A file read from disk and saved again keeps every stream that was not touched.
TEST_F(CompoundFileTest, UntouchedStreamsSurviveARewrite) {
    // Two streams below the threshold and one above it, so both kinds of storage have to be
    // carried over.
    std::map<std::string, Bytes> tree{{"a", Pattern(10, 1)}, {"B/c", Pattern(5000, 2)}, {"B/d", Pattern(4095, 3)}};
    std::string file = Path("rw.cfb");
    WriteTree(file, tree);
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, RW, nullptr, 0, &root), S_OK);
        // The new stream makes the release write the file anew. The older streams are not opened
        // here, so their bytes must come across from the old file.
        WriteStream(root.get(), u"e", Pattern(20, 4));
    }
    tree["e"] = Pattern(20, 4);
    ExpectBothRead(file, tree);
}

// Version-4 files (4096-byte sectors) are read; a stream taken from one is written back in a
// version-3 file.
TEST_F(CompoundFileTest, ReadsVersion4Files) {
    HandFile f(4096);
    HandFile::Set32(f.Entry(1) + 0x7C, 0);  // the high half of the size counts in version 4
    std::string file = Path("v4.cfb");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(f.b.data()), static_cast<std::streamsize>(f.b.size()));
    }
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, RW, nullptr, 0, &root), S_OK);
        WriteStream(root.get(), u"New", Pattern(3, 1));
    }
    // The listing covers both the stream taken over from the hand-made file and the new one.
    ExpectBothRead(file, {{"Data", Pattern(4096, 7)}, {"New", Pattern(3, 1)}});
    HandFile g(4096);
    HandFile::Set32(g.Entry(1) + 0x7C, 1);  // 4 GiB more than the file holds
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(g.b.data()), static_cast<std::streamsize>(g.b.size()));
    }
    Ref<IStorage> root;
    // The root opens all the same: the size of a stream is checked when that stream is opened, not
    // before.
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, RO, nullptr, 0, &root), S_OK);
    Ref<IStream> s;
    EXPECT_EQ(root->OpenStream(u"Data", nullptr, RO, 0, &s), STG_E_DOCFILECORRUPT);
}

namespace {

// The file is closed on return, so a test can open it as a storage straight away.
void WriteBytes(const std::string& file, const Bytes& b) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A version-3 file of storages nested Depth deep (entry i holds entry i + 1), its FAT
// sectors first and its directory after them.
Bytes NestedFile(std::uint32_t Depth) {
    // The root and Depth storages make Depth + 1 entries, four to a sector, rounded up: a depth of
    // 256 gives 257 entries in 65 sectors.
    const std::uint32_t dirSectors = (Depth + 1 + 3) / 4;
    // The FAT also has an entry for each of its own sectors, so the count is raised until it
    // covers both. A depth of 50000 has 12501 directory sectors and needs 99 FAT sectors, as 99 *
    // 128 is 12672 and 99 + 12501 is 12600.
    std::uint32_t fatSectors = 1;
    while (fatSectors * 128 < fatSectors + dirSectors) ++fatSectors;
    Bytes b(512 * (1 + fatSectors + dirSectors), 0);
    auto set32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
    auto set16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(b.data() + at, &v, 2); };
    const std::uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(b.data(), sig, 8);
    set16(0x18, 0x3E);
    set16(0x1A, 3);
    set16(0x1C, 0xFFFE);
    set16(0x1E, 9);
    set16(0x20, 6);
    set32(0x2C, fatSectors);
    set32(0x30, fatSectors);
    set32(0x38, 4096);
    set32(0x3C, 0xFFFFFFFE);
    set32(0x44, 0xFFFFFFFE);
    // The FAT sectors are listed in the header alone, so a depth that needs more than 109 of them
    // is beyond this helper.
    for (std::uint32_t i = 0; i < 109; ++i) set32(0x4C + 4 * i, i < fatSectors ? i : 0xFFFFFFFF);
    for (std::uint32_t s = 0; s < fatSectors * 128; ++s) {
        // A sector is free unless it is one of the FAT's own, or part of the directory, whose
        // sectors form one chain in rising order.
        std::uint32_t v = 0xFFFFFFFF;
        if (s < fatSectors)
            v = 0xFFFFFFFD;
        else if (s < fatSectors + dirSectors)
            v = s + 1 < fatSectors + dirSectors ? s + 1 : 0xFFFFFFFE;
        set32(512 + 4 * s, v);
    }
    for (std::uint32_t id = 0; id < dirSectors * 4; ++id) {
        const std::size_t e = 512 * (1 + fatSectors) + 128 * id;
        set32(e + 0x44, 0xFFFFFFFF);
        set32(e + 0x48, 0xFFFFFFFF);
        // Each entry has one child and no siblings, so the tree is a single line down; the entry
        // numbered Depth ends it.
        set32(e + 0x4C, id < Depth ? id + 1 : 0xFFFFFFFF);
        // The last directory sector may have room left: a depth of 256 has 260 slots, and 257 to
        // 259 stay unused, with empty links.
        if (id > Depth) continue;
        // The same name at every level is no clash, since each "S" lies in a storage of its own.
        const std::u16string name = id == 0 ? u"Root Entry" : u"S";
        for (std::size_t j = 0; j < name.size(); ++j) set16(e + 2 * j, name[j]);
        set16(e + 0x40, static_cast<std::uint16_t>(2 * (name.size() + 1)));
        b[e + 0x42] = id == 0 ? 5 : 1;
        b[e + 0x43] = 1;
        set32(e + 0x74, id == 0 ? 0xFFFFFFFE : 0);
    }
    return b;
}

}  // namespace

// Version-4 sizes within one sector of 2^64 (which wrap the sector count to 0) are checked
// against the file before anything is counted.
TEST_F(CompoundFileTest, SizesNearTheTopOfTheRangeAreRefused) {
    std::string file = Path("wrap.cfb");
    HandFile f(4096);
    // Together with the high half this is 2^64 - 4095. Rounding up to whole sectors adds 4095 and
    // wraps to 0, so a count made that way would ask for no sectors at all.
    HandFile::Set32(f.Entry(1) + 0x78, 0xFFFFF001);
    HandFile::Set32(f.Entry(1) + 0x7C, 0xFFFFFFFF);
    WriteBytes(file, f.b);
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, RO, nullptr, 0, &root), S_OK);
    Ref<IStream> s;
    EXPECT_EQ(root->OpenStream(u"Data", nullptr, RO, 0, &s), STG_E_DOCFILECORRUPT);
    root.Reset();
    HandFile g(4096);
    HandFile::Set32(g.Entry(0) + 0x78, 0xFFFFF001);  // the mini stream's size
    HandFile::Set32(g.Entry(0) + 0x7C, 0xFFFFFFFF);
    // Gives the mini stream a real first sector, so its size is what is wrong. Unlike the size of
    // a stream, this one already fails the opening of the file.
    HandFile::Set32(g.Entry(0) + 0x74, 2);
    WriteBytes(file, g.b);
    EXPECT_EQ(StgOpenStorage(file.c_str(), nullptr, RO, nullptr, 0, &root), STG_E_DOCFILECORRUPT);
}

// Storages nest at most 256 deep: a file nested 50,000 deep (6 MB) is refused without
// overflowing the stack, one nested 256 deep opens, is walked and saved, and nothing deeper
// can be made.
TEST_F(CompoundFileTest, NestingIsBounded) {
    std::string file = Path("deep.cfb");
    WriteBytes(file, NestedFile(50000));
    Ref<IStorage> root;
    EXPECT_EQ(StgOpenStorage(file.c_str(), nullptr, RO, nullptr, 0, &root), STG_E_DOCFILECORRUPT);
    // One level more than allowed, to fix the limit exactly; the file itself is well formed.
    WriteBytes(file, NestedFile(257));
    EXPECT_EQ(StgOpenStorage(file.c_str(), nullptr, RO, nullptr, 0, &root), STG_E_DOCFILECORRUPT);

    WriteBytes(file, NestedFile(256));
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, RW, nullptr, 0, &root), S_OK);
    // Keeps each level open while the next is opened from it, as the walk goes down.
    std::deque<Ref<IStorage>> chain;
    IStorage* at = root.get();
    for (int level = 0; level < 256; ++level) {
        chain.emplace_back();
        ASSERT_EQ(at->OpenStorage(u"S", nullptr, RW, nullptr, 0, &chain.back()), S_OK) << level;
        at = chain.back().get();
    }
    Ref<IStorage> deeper;
    // at is now the storage at level 256, so anything made in it would be at level 257. A stream
    // is refused there just like a storage.
    EXPECT_EQ(at->CreateStorage(u"T", CREATE, 0, 0, &deeper), STG_E_INVALIDFUNCTION);
    Ref<IStream> s;
    EXPECT_EQ(at->CreateStream(u"T", CREATE, 0, 0, &s), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(root->DestroyElement(u"S"), STG_E_ACCESSDENIED);  // open far below
    // Closes all levels; the pointer at is not to be used from here on.
    chain.clear();
    ASSERT_EQ(root->SetStateBits(1, 1), S_OK);
    EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root.Reset();
    // The saved file must itself keep within the limit and open again.
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, RO, nullptr, 0, &root), S_OK);
}

// The file is read as its parts are needed: opening a 2.2 GB file and reading one stream
// takes memory for what is read, not for the file.
TEST_F(CompoundFileTest, MemoryFollowsWhatIsRead) {
    std::string file = Path("big.cfb");
    HandFile f;
    WriteBytes(file, f.b);
    ASSERT_EQ(truncate(file.c_str(), 2200ll * 1024 * 1024), 0);  // sparse: no disk used
    // ru_maxrss is the peak of the process, in kB on Linux, so memory taken and freed again inside
    // the block still counts. Reading the whole file at once would raise it far above the 64 MiB
    // allowed below.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    {
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, RO, nullptr, 0, &root), S_OK);
        Ref<IStream> s;
        ASSERT_EQ(root->OpenStream(u"Data", nullptr, RO, 0, &s), S_OK);
        EXPECT_EQ(ReadAll(s.get()), Pattern(4096, 7));
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kB";
}

// Hostile things in place of the file: a FIFO never blocks, a folder or FIFO put where a
// save goes is refused and left as it is, and a file that shrank under an open document is a
// read fault.
TEST_F(CompoundFileTest, WhatIsNoFileIsRefused) {
    std::string fifo = Path("fifo.cfb");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Ref<IStorage> root;
    // Opening a FIFO for reading in the usual way waits for a writer, and there is none here, so a
    // blocking open would hang the test.
    EXPECT_EQ(StgIsStorageFile(fifo.c_str()), STG_E_ACCESSDENIED);
    EXPECT_EQ(StgOpenStorage(fifo.c_str(), nullptr, RO, nullptr, 0, &root), STG_E_ACCESSDENIED);

    for (bool asFolder : {true, false}) {
        std::string file = Path(asFolder ? "to_folder.cfb" : "to_fifo.cfb");
        // Creating the storage leaves the disk alone until the save, so the name is still free for
        // the folder or FIFO made below.
        ASSERT_EQ(StgCreateDocfile(file.c_str(), CREATE, 0, &root), S_OK);
        WriteStream(root.get(), u"S", Pattern(10));
        if (asFolder)
            fs::create_directory(file);
        else
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        EXPECT_EQ(root->Commit(STGC_DEFAULT), STG_E_ACCESSDENIED);
        // A release without a successful commit saves too, so this is a second try at the same
        // place, and it must leave the folder or FIFO standing as well.
        root.Reset();
        EXPECT_EQ(asFolder ? fs::is_directory(file) : fs::is_fifo(file), true);
    }
    // A refused save must also clear away the temporary file it may have written.
    for (const auto& e : fs::directory_iterator(Dir))
        EXPECT_EQ(e.path().filename().string().find(".saving-"), std::string::npos) << e.path();

    std::string file = Path("shrinks.cfb");
    HandFile f;
    WriteBytes(file, f.b);
    ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, RO, nullptr, 0, &root), S_OK);
    Ref<IStream> s;
    ASSERT_EQ(root->OpenStream(u"Data", nullptr, RO, 0, &s), S_OK);
    // Leaves the header and the FAT sector. The data starts at byte 1536, so none of it remains,
    // though the stream was opened while it was still there.
    ASSERT_EQ(truncate(file.c_str(), 1024), 0);
    std::uint8_t buf[16];
    ULONG got = 0;
    EXPECT_EQ(s->Read(buf, sizeof buf, &got), STG_E_READFAULT);
    // The count is set to 0 with the error, so a caller that looks only at the count takes no
    // bytes from the buffer.
    EXPECT_EQ(got, 0u);
}
