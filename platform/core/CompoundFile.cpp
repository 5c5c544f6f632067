// Compound-file reader and writer. See CompoundFile.h for the behaviour callers rely on.
//
// File layout (all numbers little-endian): a 512-byte header; then sectors of 512 bytes
// (version 3) or 4096 bytes (version 4), numbered from 0 after the header. The FAT maps each
// sector to the next sector of its chain; the FAT's own sectors are listed by the header's 109
// DIFAT entries and then by a chain of DIFAT sectors. The directory is a chain of 128-byte
// entries; each storage's children form a red-black tree ordered by name length, then by the
// upper-cased names. Streams under 4096 bytes live in 64-byte mini sectors inside the mini
// stream (the root entry's chain), mapped by the mini FAT.
//
// Reading trusts nothing: every chain walk is bounded and claims each sector once (a cycle or
// two chains sharing a sector is a damaged file), every index is range-checked, directory
// entries are visited once each without recursion, and declared sizes are checked against what
// the file can hold before anything is allocated.
#include "platform/core/CompoundFile.h"

#include "platform/core/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <memory>
#include <new>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

// Size 0 is raised to 1 because malloc(0) may return null. A null result here therefore means that
// memory ran out, which is how CopyName's callers take it.
void* CoTaskMemAlloc(std::size_t Size) { return std::malloc(Size == 0 ? 1 : Size); }
void CoTaskMemFree(void* Block) { std::free(Block); }

namespace {

// Numbers of real sectors lie below MAXREGSECT; the larger values are markers. ReadHeader refuses
// a file with more sectors than this, so a test such as S >= SectorCount also catches a marker met
// in the middle of a chain.
constexpr std::uint32_t MAXREGSECT = 0xFFFFFFFA;
constexpr std::uint32_t DIFSECT = 0xFFFFFFFC;
constexpr std::uint32_t FATSECT = 0xFFFFFFFD;
constexpr std::uint32_t ENDOFCHAIN = 0xFFFFFFFE;
constexpr std::uint32_t FREESECT = 0xFFFFFFFF;
// The same value as FREESECT, but used in the links of directory entries, where the other numbers
// are entry ids and not sectors.
constexpr std::uint32_t NOSTREAM = 0xFFFFFFFF;

constexpr std::uint32_t HeaderSize = 512;
constexpr std::uint32_t DirEntrySize = 128;
constexpr std::uint32_t MiniSectorSize = 64;
constexpr std::uint64_t MiniStreamCutoff = 4096;
// 31 code units and the terminating zero fill the 64-byte name field of a directory entry.
constexpr std::size_t MaxNameLength = 31;
// The list starts at byte 0x4C of the header, and 76 + 109 * 4 = 512, so it ends with the header.
// With 128 FAT entries to a 512-byte sector it covers 109 * 128 = 13952 sectors; a larger file
// needs DIFAT sectors as well.
constexpr std::uint32_t HeaderDifatCount = 109;
// Streams and mini streams of a version-3 file record 32-bit sizes.
constexpr std::uint64_t MaxStreamSize = 0xFFFFFFFFu;

constexpr std::uint8_t Signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

constexpr std::uint8_t TypeStorage = 1, TypeStream = 2, TypeRoot = 5;
constexpr std::uint8_t ColorRed = 0, ColorBlack = 1;

// Numbers are put together byte by byte, so the pointer needs no alignment and the host's byte
// order does not matter: the bytes 34 12 give 0x1234.
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const std::uint8_t* p) {
    // Each byte is widened to 32 unsigned bits before its shift. Left as it is, it would be
    // promoted to int, and a byte of 0x80 or more shifted by 24 would reach the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t Get64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(Get32(p)) | (static_cast<std::uint64_t>(Get32(p + 4)) << 32);
}
void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int I = 0; I < 4; ++I) p[I] = static_cast<std::uint8_t>(v >> (8 * I));
}
void Put64(std::uint8_t* p, std::uint64_t v) {
    Put32(p, static_cast<std::uint32_t>(v));
    Put32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

// Upper case of one UTF-16 code unit, as element names are compared: ASCII, Latin-1,
// Latin Extended-A, basic Greek and Cyrillic.
char16_t UpperChar(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
    // 0xF7 is the division sign. Subtracting 0x20 would turn it into the multiplication sign at
    // 0xD7, so it is left as it is.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
    if (c == 0xFF) return 0x178;
    // In these ranges the upper-case letter has the even code and the lower-case one follows it:
    // 0x101 becomes 0x100.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return static_cast<char16_t>(c & ~1u);
    // Here the pairs start at odd codes instead: 0x13A becomes 0x139, and 0x139 stays.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1u) ? c : static_cast<char16_t>(c - 1);
    // The final sigma 0x3C2 is left out because 0x3A2, where the subtraction would lead, is no
    // letter.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 0x20);
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
    // This row lies 0x50 above its capitals and not 0x20: 0x450 becomes 0x400.
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
    return c;
}

// Makes the keys of Element::Children. One code unit gives one code unit, so a key is as long as
// its name, which KeyLess depends on. Lookups must go through here too, or names that differ in
// case would count as different elements.
std::u16string UpperName(std::u16string_view Name) {
    std::u16string Key(Name);
    for (auto& C : Key) C = UpperChar(C);
    return Key;
}

// The directory's order: shorter names first, then by upper-cased code units.
struct KeyLess {
    bool operator()(const std::u16string& a, const std::u16string& b) const {
        // Length decides before any letter does, so "B" comes before "AA". NumberDirectory writes
        // children in this order, and a reader that searches the tree of the file by name expects
        // the same one.
        if (a.size() != b.size()) return a.size() < b.size();
        return a < b;
    }
};

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string Out;
    Out.reserve(s.size());
    for (std::size_t I = 0; I < s.size();) {
        auto B = static_cast<unsigned char>(s[I]);
        // This value and a length of 1 remain when the lead byte is invalid or the sequence is cut
        // off by the end of the string. Such a byte gives one replacement character and the loop
        // goes on with the next byte, so it advances on each turn.
        char32_t Cp = 0xFFFD;
        std::size_t N = 1;
        if (B < 0x80) {
            Cp = B;
        } else if ((B >> 5) == 6 && I + 1 < s.size()) {
            Cp = ((B & 0x1Fu) << 6) | (static_cast<unsigned char>(s[I + 1]) & 0x3Fu);
            N = 2;
        } else if ((B >> 4) == 14 && I + 2 < s.size()) {
            Cp = ((B & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[I + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[I + 2]) & 0x3Fu);
            N = 3;
        } else if ((B >> 3) == 30 && I + 3 < s.size()) {
            Cp = ((B & 0x07u) << 18) | ((static_cast<unsigned char>(s[I + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(s[I + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[I + 3]) & 0x3Fu);
            N = 4;
        }
        I += N;
        // A code point above 0xFFFF becomes a surrogate pair. For 0x1F600 the remainder is 0xF600;
        // its upper bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
        if (Cp >= 0x10000 && Cp <= 0x10FFFF) {
            Cp -= 0x10000;
            Out.push_back(static_cast<char16_t>(0xD800 + (Cp >> 10)));
            Out.push_back(static_cast<char16_t>(0xDC00 + (Cp & 0x3FF)));
        } else {
            Out.push_back(static_cast<char16_t>(Cp > 0x10FFFF ? 0xFFFD : Cp));
        }
    }
    return Out;
}

// Checks an element name given by a caller: 1 to 31 code units, none of "/", "\", ":", "!".
bool ValidName(const char16_t* Name, std::u16string_view& Out) {
    if (Name == nullptr) return false;
    // Counting stops at 32 units, so a name that is too long is refused without being read to its
    // end.
    std::size_t N = 0;
    while (N <= MaxNameLength && Name[N] != 0) ++N;
    if (N == 0 || N > MaxNameLength) return false;
    for (std::size_t I = 0; I < N; ++I)
        if (Name[I] == u'/' || Name[I] == u'\\' || Name[I] == u':' || Name[I] == u'!') return false;
    // Out refers to the caller's characters and is valid only as long as they are. What must last
    // longer, such as Element::Name, is copied from it.
    Out = std::u16string_view(Name, N);
    return true;
}

// Returns a zero-terminated copy that the receiver owns and frees with CoTaskMemFree. Null means
// out of memory; Stat and Next report that as STG_E_INSUFFICIENTMEMORY.
char16_t* CopyName(std::u16string_view Name) {
    auto* P = static_cast<char16_t*>(CoTaskMemAlloc((Name.size() + 1) * sizeof(char16_t)));
    if (P == nullptr) return nullptr;
    std::copy(Name.begin(), Name.end(), P);
    P[Name.size()] = 0;
    return P;
}

// Fallback is the answer for an errno that has no case here; callers pass a read or a write fault
// according to what they were doing.
HRESULT FromErrno(int e, HRESULT Fallback) {
    switch (e) {
        case ENOENT: return STG_E_FILENOTFOUND;
        case ENOTDIR: return STG_E_PATHNOTFOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return STG_E_ACCESSDENIED;
        case ENOMEM: return STG_E_INSUFFICIENTMEMORY;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return STG_E_MEDIUMFULL;
        case EMFILE:
        case ENFILE: return STG_E_TOOMANYOPENFILES;
        default: return Fallback;
    }
}

// The folder part of a path: "a.doc" gives ".", "/a.doc" gives "/" and "/x/y/a.doc" gives "/x/y".
// The slash at position 0 has its own case because the part before it would be empty.
std::string DirName(const std::string& Path) {
    auto Slash = Path.find_last_of('/');
    if (Slash == std::string::npos) return ".";
    if (Slash == 0) return "/";
    return Path.substr(0, Slash);
}

// Resolves links and relative parts so that different spellings of a path meet under one key in
// OpenFiles.
std::string CanonicalPath(const std::string& Path) {
    if (char* R = realpath(Path.c_str(), nullptr)) {
        std::string S(R);
        std::free(R);
        return S;
    }
    // The file itself could not be resolved, as when it is about to be created. Its folder is
    // resolved instead and the last part of the path appended, which still makes "x/../a.doc" and
    // "a.doc" agree when the folder x exists.
    auto Slash = Path.find_last_of('/');
    std::string Base = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
    if (char* R = realpath(DirName(Path).c_str(), nullptr)) {
        std::string S(R);
        std::free(R);
        return S + "/" + Base;
    }
    return Path;
}

// Access and sharing parts of a mode.
struct ModeBits {
    DWORD Access;  // STGM_READ, STGM_WRITE or STGM_READWRITE
    DWORD Share;  // 0 or one of the STGM_SHARE_* values
    bool Create;
};

// The access modes are values of one field, not single bits. Each test therefore rules out the
// opposite mode, and STGM_READWRITE passes both. The undefined value 3 would pass both too, but
// ParseMode refuses it.
bool CanRead(DWORD Access) { return Access != STGM_WRITE; }
bool CanWrite(DWORD Access) { return Access != STGM_READ; }

// Only direct-mode access with these bits is offered.
HRESULT ParseMode(DWORD Mode, bool AllowCreate, bool Child, ModeBits& Out) {
    constexpr DWORD Known = 0x3u | 0x70u | STGM_CREATE;
    if ((Mode & ~Known) != 0) return STG_E_INVALIDFLAG;
    Out.Access = Mode & 0x3u;
    Out.Share = Mode & 0x70u;
    Out.Create = (Mode & STGM_CREATE) != 0;
    if (Out.Access == 3) return STG_E_INVALIDFLAG;
    // The sharing modes are also values of one field, with STGM_SHARE_DENY_NONE the largest, so a
    // combination of bits above it names no mode.
    if (Out.Share > STGM_SHARE_DENY_NONE) return STG_E_INVALIDFLAG;
    if (Out.Create && !AllowCreate) return STG_E_INVALIDFLAG;
    // Children are opened exclusively. OpenElement keeps to this by refusing an element whose Open
    // flag is set.
    if (Child && Out.Share != STGM_SHARE_EXCLUSIVE) return STG_E_INVALIDFLAG;
    return S_OK;
}

// Read/write bits an open uses and denies, for the in-process share check of root files.
unsigned UsedBits(DWORD Access) { return (CanRead(Access) ? 1u : 0u) | (CanWrite(Access) ? 2u : 0u); }
// Uses the bits of UsedBits: 1 for reading, 2 for writing. An open for reading that denies writing
// uses 1 and denies 2. A second one like it gets along with the first, since 1 & 2 is 0, but an
// open for reading and writing uses 3 and clashes.
unsigned DeniedBits(DWORD Share) {
    switch (Share) {
        case STGM_SHARE_EXCLUSIVE: return 3;
        case STGM_SHARE_DENY_WRITE: return 2;
        case STGM_SHARE_DENY_READ: return 1;
        default: return 0;
    }
}

// Storages nest at most this deep below the root (the files the system writes use a few
// levels); deeper trees are refused when read and when made.
constexpr unsigned MaxNesting = 256;

// A storage or a stream in the tree of a document. The parent owns its children, while StreamImpl
// and StorageImpl hold plain pointers to their elements. An element must therefore not be erased
// while it or anything below it is open.
struct Element {
    std::u16string Name;
    DWORD Type = STGTY_STORAGE;
    Element* Parent = nullptr;
    unsigned Depth = 0;  // 0 for the root
    CLSID ClassId{};
    DWORD StateBits = 0;
    FILETIME Created{};
    FILETIME Modified{};
    bool Open = false;

    // Storage: children by upper-cased name in directory order.
    std::map<std::u16string, std::unique_ptr<Element>, KeyLess> Children;

    // Stream: either Bytes hold the content (Loaded), or it is still in the file.
    std::uint64_t Size = 0;
    // True from the start because a new stream has no source in a file. While it is true, Size
    // equals Bytes.size() between calls; while it is false, Bytes is empty and Size is the length
    // declared in the directory.
    bool Loaded = true;
    std::vector<std::uint8_t> Bytes;
    // Whether SourceStart and Chain count 64-byte mini sectors or whole sectors. This depends on
    // the size in the file that was read.
    bool SourceMini = false;
    std::uint32_t SourceStart = ENDOFCHAIN;
    // Set once the chain has been walked or when none is needed. The walk claims its sectors, so a
    // second walk for the same stream would find them taken and report damage.
    bool ChainReady = false;
    std::vector<std::uint32_t> Chain;  // sectors (or mini sectors) of the stored content

    Element() = default;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    // The tree is taken apart without recursion, however deep it is.
    ~Element() {
        std::vector<std::unique_ptr<Element>> Pending;
        auto TakeChildren = [&](Element& E) {
            // The children are moved out before their parent is destroyed. A destructor that runs
            // from this loop thus finds no children left, and the call depth does not grow with
            // the depth of the tree.
            for (auto& [k, c] : E.Children) Pending.push_back(std::move(c));
            E.Children.clear();
        };
        TakeChildren(*this);
        while (!Pending.empty()) {
            std::unique_ptr<Element> E = std::move(Pending.back());
            Pending.pop_back();
            TakeChildren(*E);
        }
    }

    // Whether this element or any below it is open.
    bool AnyOpen() const {
        // Asked before an element is erased, replaced or renamed. A closed storage can still have
        // an open stream below it, so looking at its own Open flag would not be enough.
        std::vector<const Element*> Pending{this};
        while (!Pending.empty()) {
            const Element* E = Pending.back();
            Pending.pop_back();
            if (E->Open) return true;
            for (const auto& [k, c] : E->Children) Pending.push_back(c.get());
        }
        return false;
    }
};

class Document;

// Root files open in this process, for the share modes of StgOpenStorage.
std::multimap<std::string, const Document*>& OpenFiles() {
    // Keyed by CanonicalPath. It is a multimap because several opens may share one file when their
    // modes allow it. The pointers do not outlive their documents, since ~Document takes its entry
    // out.
    static std::multimap<std::string, const Document*> Files;
    return Files;
}

// The numbers of the file header that the reader uses.
struct HeaderFields {
    std::uint16_t Major = 3;
    std::uint32_t FatCount = 0, DirStart = 0, MiniFatStart = 0, MiniFatCount = 0, DifatStart = 0, DifatCount = 0;
    std::uint32_t HeaderDifat[HeaderDifatCount] = {};
};

// One directory entry of the file being written.
struct DirOut {
    // Points into the live tree. The tree must stay unchanged from NumberDirectory until the image
    // has been written.
    Element* E;
    std::uint32_t Left = NOSTREAM, Right = NOSTREAM, Child = NOSTREAM;
    std::uint8_t Color = ColorBlack;
    // First sector, or first mini sector when Size is below the cutoff. An empty stream keeps
    // ENDOFCHAIN, and NumberDirectory puts 0 here for storages other than the root.
    std::uint32_t Start = ENDOFCHAIN;
    std::uint64_t Size = 0;
};

// Where the regions of the file being written lie, in sectors counted after the header: the
// directory, the mini FAT, the mini stream, the large streams, the FAT, the DIFAT.
// The bytes of a file image in order: runs built here, and the contents of large loaded
// streams referred to where they lie, so that they are not copied once more before the write.
class ImageParts {
public:
    // The run that bytes are appended to.
    std::string& Text() {
        // After a referred piece a new run is started, so that what is appended next comes behind
        // that piece in the file. Otherwise the last run simply grows.
        if (Parts.empty() || Parts.back().Built == nullptr) {
            Runs.emplace_back();
            Parts.push_back({&Runs.back(), {}});
        }
        return Runs.back();
    }
    // Nothing is copied. The bytes must stay where they are, unchanged, until the pieces have been
    // written.
    void Refer(const void* Bytes, std::size_t Count) {
        if (Count) Parts.push_back({nullptr, {static_cast<const char*>(Bytes), Count}});
    }
    // The views are made at the time of the call, because a run may move its characters while it
    // grows. They hold until the image is changed or destroyed.
    std::vector<std::string_view> Pieces() const {
        std::vector<std::string_view> V;
        V.reserve(Parts.size());
        for (const Part& P : Parts) V.push_back(P.Built ? std::string_view(*P.Built) : P.View);
        return V;
    }

private:
    struct Part {
        const std::string* Built;
        std::string_view View;
    };
    std::vector<Part> Parts;
    std::deque<std::string> Runs;  // the runs stay where they are as more are added
};

// Counts and first sectors of the regions, filled in by PlaceStreams. Take one stream of 100 bytes
// and one of 5000: three directory entries fit in sector 0, the mini FAT is sector 1, the mini
// stream sector 2, the large stream takes sectors 3 to 12 and the FAT is sector 13. With the
// header the image has 15 * 512 = 7680 bytes.
struct Layout {
    std::uint64_t DirSectors = 0, MiniFatSectors = 0, MiniStreamBytes = 0, MiniStreamSectors = 0;
    std::uint64_t StreamSectors = 0, Fat = 0, Difat = 0;
    std::uint32_t MiniFatFirst = 0, MiniStreamFirst = 0, StreamFirst = 0, FatFirst = 0, DifatFirst = 0;
};

// The state shared by the objects handed out for one file. They hold it by shared_ptr, so the tree
// and the open file last until the last of them is released, even when the root storage goes
// first.
class Document {
public:
    std::string Path;  // empty: kept in memory only
    std::string ShareKey;
    unsigned Used = 0, Denied = 0;
    bool Registered = false;
    // Set by each change that has to reach the file. Save clears it on success only, so a failed
    // save can be tried again.
    bool Dirty = false;
    // Set when the root storage is released. Objects that are still held then answer
    // STG_E_REVERTED from their calls instead of working on a document that will not be saved
    // again.
    bool Reverted = false;
    std::unique_ptr<Element> Root;

    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    ~Document() {
        // Also undoes the registration when opening or creating fails halfway and no root storage
        // was ever made.
        Unregister();
        if (Fd >= 0) close(Fd);
    }

    HRESULT Register(const std::string& Key, DWORD Access, DWORD Share) {
        auto& Files = OpenFiles();
        unsigned UsedHere = UsedBits(Access), DeniedHere = DeniedBits(Share);
        auto Range = Files.equal_range(Key);
        // The check runs both ways: what this open uses must not be denied by an earlier one, and
        // what an earlier one uses must not be denied here. On a clash nothing is recorded.
        for (auto It = Range.first; It != Range.second; ++It)
            if ((UsedHere & It->second->Denied) || (It->second->Used & DeniedHere)) return STG_E_SHAREVIOLATION;
        ShareKey = Key;
        Used = UsedHere;
        Denied = DeniedHere;
        Files.emplace(Key, this);
        Registered = true;
        return S_OK;
    }

    void Unregister() {
        // Callable twice: the root storage's destructor calls it first and ~Document again later.
        if (!Registered) return;
        auto& Files = OpenFiles();
        auto Range = Files.equal_range(ShareKey);
        // Other documents may be registered under the same key, so the entry is found by its
        // pointer and not erased by key.
        for (auto It = Range.first; It != Range.second; ++It)
            if (It->second == this) {
                Files.erase(It);
                break;
            }
        Registered = false;
    }

    // Reads the file's structure from an open regular file, which the document keeps and
    // closes; stream contents are read from it when they are asked for.
    HRESULT Parse(int FileFd, std::uint64_t Size);
    HRESULT PrepareSource(Element& E);
    HRESULT ReadSource(const Element& E, std::uint64_t Offset, std::uint8_t* Out, std::size_t Count) const;
    HRESULT Materialize(Element& E, std::uint64_t Keep);
    HRESULT Save();
    // The image written into an existing file in place (see StgWriteDocfileInPlace).
    HRESULT WriteInPlace(const std::string& PosixPath);
    // Moves the contents held in memory by the streams under Storage into Buffers.
    static void TakeStreamBuffers(Element& Storage, std::vector<std::vector<std::uint8_t>>& Buffers);

private:
    HRESULT BuildImage(ImageParts& Image);
    // Owned from the moment Parse stores it, also when Parse fails; the destructor closes it.
    int Fd = -1;  // the file as it was opened; -1 for a new document
    std::uint64_t FileSize = 0;  // when it was opened
    std::uint32_t SectorSize = 512;
    std::uint32_t SectorCount = 0;
    std::vector<std::uint32_t> Fat;
    std::vector<std::uint32_t> MiniFat;
    std::vector<std::uint32_t> MiniStreamChain;
    std::uint64_t MiniStreamSize = 0;
    // One flag for each sector taken by a chain that WalkChain followed. The flags are not cleared
    // again while the document lives; this is how two streams sharing a sector are noticed even if
    // they are opened at different times. MiniUsed does the same for mini sectors.
    std::vector<bool> SectorUsed;
    std::vector<bool> MiniUsed;
    std::vector<std::uint32_t> DirChain;
    // The directory sector read last, for the entry walk.
    mutable std::vector<std::uint8_t> DirSector;
    // The position in DirChain of the sector held in DirSector, not its sector number. FREESECT
    // means that the buffer holds nothing valid.
    mutable std::uint32_t DirSectorIndex = FREESECT;

    std::uint64_t SectorOffset(std::uint32_t Sector) const {
        // The header takes the place of one whole sector, so sector 0 starts at 512 in a version-3
        // file and at 4096 in a version-4 file.
        return static_cast<std::uint64_t>(Sector + 1) * SectorSize;
    }
    HRESULT ReadAt(std::uint64_t Offset, std::uint8_t* Out, std::size_t Count) const;
    HRESULT ReadTable(const std::vector<std::uint32_t>& Sectors, std::size_t Entries, std::vector<std::uint32_t>& Out);
    HRESULT WalkChain(std::uint32_t Start, std::uint64_t Needed, bool ToEnd, std::vector<std::uint32_t>& Out);
    HRESULT WalkMiniChain(std::uint32_t Start, std::uint64_t Needed, std::vector<std::uint32_t>& Out);

    // The steps of Parse.
    HRESULT ReadHeader(HeaderFields& H);
    HRESULT ReadFat(const HeaderFields& H);
    HRESULT ReadEntry(std::uint32_t Id, const std::uint8_t*& Entry) const;
    HRESULT ReadMiniStream(const std::uint8_t* RootEntry, const HeaderFields& H);
    HRESULT ReadTree(const std::uint8_t* RootEntry, std::uint16_t Major);

    // The steps of Save.
    std::vector<DirOut> NumberDirectory();
    HRESULT PlaceStreams(std::vector<DirOut>& Dir, Layout& L);
    static std::vector<std::uint32_t> BuildFat(const std::vector<DirOut>& Dir, const Layout& L);
    static void PutHeader(std::string& Out, const Layout& L);
    static void PutDirectory(std::string& Out, const std::vector<DirOut>& Dir, const Layout& L);
    static void PutMiniFat(std::string& Out, const std::vector<DirOut>& Dir, const Layout& L);
    HRESULT PutContents(ImageParts& Out, const std::vector<DirOut>& Dir, const Layout& L) const;
    static void PutFatAndDifat(std::string& Out, const std::vector<std::uint32_t>& FatTable, const Layout& L);
};

// Reads bytes of the file as it was opened; what lies past its end reads as zeros (a short
// last sector). A file that shrank since is a read fault.
HRESULT Document::ReadAt(std::uint64_t Offset, std::uint8_t* Out, std::size_t Count) const {
    // The part of the range that the file really has. With a size of 1500, a read of 512 bytes at
    // 1024 takes 476 bytes from the file and leaves 36 zeros at the end.
    std::size_t Have =
        Offset >= FileSize ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(Count, FileSize - Offset));
    std::memset(Out + Have, 0, Count - Have);
    while (Have > 0) {
        ssize_t N = pread(Fd, Out, Have, static_cast<off_t>(Offset));
        // A read interrupted by a signal is repeated, and a short one goes on from where it
        // stopped. Getting 0 bytes before Have is used up means that the file has become shorter
        // than it was when opened.
        if (N < 0 && errno == EINTR) continue;
        if (N < 0) return FromErrno(errno, STG_E_READFAULT);
        if (N == 0) return STG_E_READFAULT;
        Out += N;
        Offset += static_cast<std::uint64_t>(N);
        Have -= static_cast<std::size_t>(N);
    }
    return S_OK;
}

// Reads Entries 32-bit numbers from the listed sectors (a FAT or a mini FAT).
HRESULT Document::ReadTable(const std::vector<std::uint32_t>& Sectors, std::size_t Entries,
                            std::vector<std::uint32_t>& Out) {
    const std::uint32_t PerSector = SectorSize / 4;
    // Entries that the listed sectors do not cover stay FREESECT. WalkChain and WalkMiniChain
    // refuse that value as a next sector, because it is larger than any count they allow.
    Out.assign(Entries, FREESECT);
    std::vector<std::uint8_t> Buf(SectorSize);
    for (std::size_t I = 0; I < Sectors.size() && I * PerSector < Entries; ++I) {
        if (HRESULT Hr = ReadAt(SectorOffset(Sectors[I]), Buf.data(), SectorSize); FAILED(Hr)) return Hr;
        // The last sector may be needed in part only: of 300 entries at 128 to a sector, the third
        // sector supplies 44.
        const std::size_t N = std::min<std::size_t>(PerSector, Entries - I * PerSector);
        for (std::size_t J = 0; J < N; ++J) Out[I * PerSector + J] = Get32(Buf.data() + 4 * J);
    }
    return S_OK;
}

// Follows a FAT chain from Start. With ToEnd the chain is followed to its end; otherwise
// exactly Needed sectors are taken (a longer chain is accepted, a shorter one is damage).
// Each sector may belong to one chain only, which also ends any cycle.
HRESULT Document::WalkChain(std::uint32_t Start, std::uint64_t Needed, bool ToEnd, std::vector<std::uint32_t>& Out) {
    Out.clear();
    // Checked before the reserve, so that a size made up in a damaged file cannot ask for more
    // memory than the file's own sector count justifies.
    if (!ToEnd && Needed > SectorCount) return STG_E_DOCFILECORRUPT;
    if (!ToEnd) Out.reserve(static_cast<std::size_t>(Needed));
    std::uint32_t S = Start;
    // With ToEnd, a Start of ENDOFCHAIN gives an empty chain and success, which Parse has to check
    // for the directory. Without it, a Needed of 0 does not look at Start at all.
    while (ToEnd ? S != ENDOFCHAIN : Out.size() < Needed) {
        // An early ENDOFCHAIN fails the first test, since it is larger than SectorCount. The
        // second test is needed because the FAT of a damaged file may map fewer sectors than the
        // file has.
        if (S >= SectorCount || S >= Fat.size() || SectorUsed[S]) return STG_E_DOCFILECORRUPT;
        SectorUsed[S] = true;
        Out.push_back(S);
        S = Fat[S];
    }
    return S_OK;
}

HRESULT Document::WalkMiniChain(std::uint32_t Start, std::uint64_t Needed, std::vector<std::uint32_t>& Out) {
    Out.clear();
    // The number of mini sectors that really exist: limited by the declared size, by the sectors
    // found for the mini stream and by the mini FAT. An S below it is a valid index into MiniFat
    // and MiniUsed, and ReadSource later finds its sector in MiniStreamChain.
    std::uint64_t Capacity =
        std::min<std::uint64_t>(MiniStreamSize, static_cast<std::uint64_t>(MiniStreamChain.size()) * SectorSize) /
        MiniSectorSize;
    Capacity = std::min<std::uint64_t>(Capacity, MiniFat.size());
    if (Needed > Capacity) return STG_E_DOCFILECORRUPT;
    Out.reserve(static_cast<std::size_t>(Needed));
    std::uint32_t S = Start;
    while (Out.size() < Needed) {
        if (S >= Capacity || MiniUsed[S]) return STG_E_DOCFILECORRUPT;
        MiniUsed[S] = true;
        Out.push_back(S);
        S = MiniFat[S];
    }
    return S_OK;
}

HRESULT Document::ReadHeader(HeaderFields& H) {
    std::uint8_t HeaderBytes[HeaderSize];
    // Reading comes before the size checks, which is possible because ReadAt fills what a short
    // file lacks with zeros.
    if (HRESULT Hr = ReadAt(0, HeaderBytes, HeaderSize); FAILED(Hr)) return Hr;
    if (FileSize < sizeof(Signature) || std::memcmp(HeaderBytes, Signature, sizeof(Signature)) != 0)
        return STG_E_FILEALREADYEXISTS;  // not a compound file
    if (FileSize < HeaderSize) return STG_E_INVALIDHEADER;
    H.Major = Get16(HeaderBytes + 0x1A);
    const std::uint16_t Shift = Get16(HeaderBytes + 0x1E);
    if (Get16(HeaderBytes + 0x1C) != 0xFFFE) return STG_E_INVALIDHEADER;
    // The version fixes the sector size: 1 << 9 is 512 for version 3, 1 << 12 is 4096 for version
    // 4. Other pairs are refused, so the code below can count on one of these two.
    if (!((H.Major == 3 && Shift == 9) || (H.Major == 4 && Shift == 12))) return STG_E_INVALIDHEADER;
    if (Get16(HeaderBytes + 0x20) != 6 || Get32(HeaderBytes + 0x38) != MiniStreamCutoff) return STG_E_INVALIDHEADER;
    SectorSize = 1u << Shift;
    H.FatCount = Get32(HeaderBytes + 0x2C);
    H.DirStart = Get32(HeaderBytes + 0x30);
    H.MiniFatStart = Get32(HeaderBytes + 0x3C);
    H.MiniFatCount = Get32(HeaderBytes + 0x40);
    H.DifatStart = Get32(HeaderBytes + 0x44);
    H.DifatCount = Get32(HeaderBytes + 0x48);
    for (std::uint32_t I = 0; I < HeaderDifatCount; ++I) H.HeaderDifat[I] = Get32(HeaderBytes + 0x4C + 4 * I);

    // Whole sectors only: a short last sector reads as zeros.
    const std::uint64_t Sectors = (FileSize + SectorSize - 1) / SectorSize;
    // There must be at least one sector besides the header. A version-3 file of 2000 bytes gives
    // (2000 + 511) / 512 = 4, so SectorCount is 3. The upper limit keeps the marker values from
    // being taken for sector numbers.
    if (Sectors < 2 || Sectors - 1 > MAXREGSECT) return STG_E_DOCFILECORRUPT;
    SectorCount = static_cast<std::uint32_t>(Sectors - 1);
    // The FAT and the DIFAT lie in the file themselves and so cannot have more sectors than it
    // has. This bounds the reserve and the loops in ReadFat.
    if (H.FatCount == 0 || H.FatCount > SectorCount || H.DifatCount > SectorCount) return STG_E_DOCFILECORRUPT;
    SectorUsed.assign(SectorCount, false);
    return S_OK;
}

// The FAT sectors are listed by the header and then by the DIFAT chain; only the part of
// the FAT that maps sectors of the file is kept.
HRESULT Document::ReadFat(const HeaderFields& H) {
    std::vector<std::uint32_t> FatSectors;
    FatSectors.reserve(H.FatCount);
    for (std::uint32_t I = 0; I < HeaderDifatCount && FatSectors.size() < H.FatCount; ++I)
        FatSectors.push_back(H.HeaderDifat[I]);
    // The last number of a DIFAT sector is the next sector of the DIFAT chain, which leaves 127
    // FAT sector numbers in 512 bytes and 1023 in 4096.
    const std::uint32_t PerDifat = SectorSize / 4 - 1;
    std::vector<std::uint8_t> Buf(SectorSize);
    std::uint32_t D = H.DifatStart;
    std::vector<bool> DifatSeen(SectorCount, false);
    // The walk goes by the number of FAT sectors still wanted. If the header has listed them all,
    // DifatStart is not looked at. A chain that ends too early or returns to a sector already seen
    // is damage.
    while (FatSectors.size() < H.FatCount) {
        if (D >= SectorCount || DifatSeen[D]) return STG_E_DOCFILECORRUPT;
        DifatSeen[D] = true;
        if (HRESULT Hr = ReadAt(SectorOffset(D), Buf.data(), SectorSize); FAILED(Hr)) return Hr;
        for (std::uint32_t I = 0; I < PerDifat && FatSectors.size() < H.FatCount; ++I)
            FatSectors.push_back(Get32(Buf.data() + 4 * I));
        D = Get32(Buf.data() + 4 * PerDifat);
    }
    for (std::uint32_t S : FatSectors)
        if (S >= SectorCount) return STG_E_DOCFILECORRUPT;
    // A FAT sector maps more sectors than a small file has: for 1000 sectors with 8 FAT sectors,
    // 1000 entries are kept and not 1024.
    const std::size_t Entries =
        std::min<std::uint64_t>(SectorCount, static_cast<std::uint64_t>(H.FatCount) * (SectorSize / 4));
    return ReadTable(FatSectors, Entries, Fat);
}

// A directory entry (128 bytes, valid until the next call); Id lies inside the directory.
HRESULT Document::ReadEntry(std::uint32_t Id, const std::uint8_t*& Entry) const {
    const std::uint32_t PerSector = SectorSize / DirEntrySize;
    const std::uint32_t Index = Id / PerSector;
    // ReadTree often asks for entries that are close together, so one sector is kept. In 512-byte
    // sectors, entry 6 is found in sector 1 of the directory at offset 256.
    if (Index != DirSectorIndex) {
        DirSector.resize(SectorSize);
        // Marked invalid before the read. If the read fails, a later call does not take a
        // half-filled buffer for the earlier sector.
        DirSectorIndex = FREESECT;
        if (HRESULT Hr = ReadAt(SectorOffset(DirChain[Index]), DirSector.data(), SectorSize); FAILED(Hr)) return Hr;
        DirSectorIndex = Index;
    }
    Entry = DirSector.data() + (Id % PerSector) * DirEntrySize;
    return S_OK;
}

// The root entry's mini stream and the mini FAT that maps it; the declared size is checked
// against the file before it is used.
HRESULT Document::ReadMiniStream(const std::uint8_t* RootEntry, const HeaderFields& H) {
    MiniStreamSize = Get64(RootEntry + 0x78);
    // Version 3 records 32-bit sizes, so the upper half of the field is not used.
    if (H.Major == 3) MiniStreamSize &= 0xFFFFFFFFu;
    const std::uint32_t MiniStart = Get32(RootEntry + 0x74);
    if (MiniStreamSize > static_cast<std::uint64_t>(SectorCount) * SectorSize) return STG_E_DOCFILECORRUPT;
    if (MiniStreamSize > 0) {
        const std::uint64_t Needed = (MiniStreamSize + SectorSize - 1) / SectorSize;
        // The chain is walked for the declared size only, and its sectors are claimed here, before
        // any stream can claim them.
        if (HRESULT Hr = WalkChain(MiniStart, Needed, false, MiniStreamChain); FAILED(Hr)) return Hr;
    }
    if (H.MiniFatCount > 0 && H.MiniFatStart != ENDOFCHAIN) {
        std::vector<std::uint32_t> MiniFatChain;
        if (HRESULT Hr = WalkChain(H.MiniFatStart, 0, true, MiniFatChain); FAILED(Hr)) return Hr;
        // Entries for mini sectors past the end of the mini stream are dropped, so the table does
        // not grow beyond what the mini stream can hold.
        const std::uint64_t Entries = std::min<std::uint64_t>(
            static_cast<std::uint64_t>(MiniFatChain.size()) * (SectorSize / 4), MiniStreamSize / MiniSectorSize);
        if (HRESULT Hr = ReadTable(MiniFatChain, static_cast<std::size_t>(Entries), MiniFat); FAILED(Hr)) return Hr;
    }
    MiniUsed.assign(MiniFat.size(), false);
    return S_OK;
}

namespace {

// Decodes the name, class, state bits and times of a directory entry.
bool DecodeEntry(const std::uint8_t* e, Element& out) {
    // The length is in bytes and includes the terminating zero: "Root Entry" has ten characters
    // and a length of 22. The limits allow 1 to 31 characters, so the loop stays inside the
    // 64-byte field.
    std::uint16_t NameBytes = Get16(e + 0x40);
    if (NameBytes < 4 || NameBytes > 64 || (NameBytes & 1)) return false;
    std::size_t N = NameBytes / 2 - 1;
    out.Name.clear();
    for (std::size_t I = 0; I < N; ++I) {
        char16_t C = Get16(e + 2 * I);
        // The name ends at a zero even if the recorded length goes on. An entry left with no
        // characters is refused.
        if (C == 0) break;
        out.Name.push_back(C);
    }
    if (out.Name.empty()) return false;
    std::memcpy(&out.ClassId, e + 0x50, sizeof(CLSID));
    out.StateBits = Get32(e + 0x60);
    out.Created = {Get32(e + 0x64), Get32(e + 0x68)};
    out.Modified = {Get32(e + 0x6C), Get32(e + 0x70)};
    return true;
}

}  // namespace

// Walks every storage's tree with one explicit stack; each entry is taken once, and no
// storage lies deeper than MaxNesting.
HRESULT Document::ReadTree(const std::uint8_t* RootEntry, std::uint16_t Major) {
    Root = std::make_unique<Element>();
    // A root with an unreadable name is accepted, since nothing looks the root up by name; other
    // entries with this fault count as damage in the loop below.
    if (!DecodeEntry(RootEntry, *Root)) Root->Name = u"Root Entry";
    Root->Type = STGTY_STORAGE;
    const std::uint32_t FirstChild = Get32(RootEntry + 0x4C);
    const std::size_t EntryCount = DirChain.size() * (SectorSize / DirEntrySize);
    std::vector<bool> Seen(EntryCount, false);
    // The root is marked as seen, so an entry that links back to it is damage. DirChain is not
    // empty here, so index 0 exists.
    Seen[0] = true;
    std::vector<std::pair<std::uint32_t, Element*>> Stack;
    if (FirstChild != NOSTREAM) Stack.emplace_back(FirstChild, Root.get());
    while (!Stack.empty()) {
        auto [id, parent] = Stack.back();
        Stack.pop_back();
        // Each id is accepted once, which ends cycles in the links and also limits the stack and
        // the number of elements to what the directory can hold.
        if (id >= EntryCount || Seen[id]) return STG_E_DOCFILECORRUPT;
        Seen[id] = true;
        const std::uint8_t* E = nullptr;
        if (HRESULT Hr = ReadEntry(id, E); FAILED(Hr)) return Hr;
        std::uint8_t Type = E[0x42];
        if (Type != TypeStorage && Type != TypeStream) return STG_E_DOCFILECORRUPT;
        if (parent->Depth >= MaxNesting) return STG_E_DOCFILECORRUPT;
        auto El = std::make_unique<Element>();
        if (!DecodeEntry(E, *El)) return STG_E_DOCFILECORRUPT;
        El->Parent = parent;
        El->Depth = parent->Depth + 1;
        El->Type = Type == TypeStorage ? STGTY_STORAGE : STGTY_STREAM;
        if (Type == TypeStream) {
            El->Size = Get64(E + 0x78);
            if (Major == 3) El->Size &= 0xFFFFFFFFu;
            El->SourceStart = Get32(E + 0x74);
            // The cutoff decides where the content lies: 4095 bytes are in the mini stream, 4096
            // in whole sectors.
            El->SourceMini = El->Size < MiniStreamCutoff;
            // An empty stream has nothing to fetch. The others keep only their start here;
            // PrepareSource follows the chain when the stream is opened or saved, so damage in it
            // does not show while the tree is read.
            El->Loaded = El->Size == 0;
            El->ChainReady = El->Loaded;
        }
        const std::uint32_t Left = Get32(E + 0x44), Right = Get32(E + 0x48), Child = Get32(E + 0x4C);
        // Kept because El is empty once the map owns the element. The address does not change when
        // the unique_ptr is moved.
        Element* Raw = El.get();
        // The map sorts the children anew, so neither the colours nor the order of the tree in the
        // file are relied on. Two names that differ in case only have the same key and count as
        // damage.
        if (!parent->Children.emplace(UpperName(El->Name), std::move(El)).second) return STG_E_DOCFILECORRUPT;
        // Left and right entries are siblings and belong to the same parent. The child link leads
        // one level down and is followed for storages only.
        if (Left != NOSTREAM) Stack.emplace_back(Left, parent);
        if (Right != NOSTREAM) Stack.emplace_back(Right, parent);
        if (Type == TypeStorage && Child != NOSTREAM) Stack.emplace_back(Child, Raw);
    }
    return S_OK;
}

HRESULT Document::Parse(int FileFd, std::uint64_t Size) {
    // Stored before anything can fail, so that the document closes the file on each path from here
    // on.
    Fd = FileFd;
    FileSize = Size;
    HeaderFields H;
    if (HRESULT Hr = ReadHeader(H); FAILED(Hr)) return Hr;
    // The order matters: the header gives the sector size, the FAT is needed to follow the
    // directory chain, and the directory's first entry leads to the mini stream.
    if (HRESULT Hr = ReadFat(H); FAILED(Hr)) return Hr;
    if (HRESULT Hr = WalkChain(H.DirStart, 0, true, DirChain); FAILED(Hr)) return Hr;
    if (DirChain.empty()) return STG_E_DOCFILECORRUPT;
    std::uint8_t RootEntry[DirEntrySize];
    {
        const std::uint8_t* E = nullptr;
        if (HRESULT Hr = ReadEntry(0, E); FAILED(Hr)) return Hr;
        // Copied, because the pointer refers to the sector buffer, which ReadTree fills again with
        // other entries.
        std::memcpy(RootEntry, E, DirEntrySize);
    }
    if (RootEntry[0x42] != TypeRoot) return STG_E_DOCFILECORRUPT;
    if (HRESULT Hr = ReadMiniStream(RootEntry, H); FAILED(Hr)) return Hr;
    return ReadTree(RootEntry, H.Major);
}

HRESULT Document::PrepareSource(Element& E) {
    // Must come before ReadSource, which indexes E.Chain without checking it. Calling it again
    // does nothing.
    if (E.Loaded || E.ChainReady) return S_OK;
    // The declared size must fit in what the file holds before it is counted in sectors.
    const std::uint64_t Room = E.SourceMini ? MiniStreamSize : static_cast<std::uint64_t>(SectorCount) * SectorSize;
    // This also keeps the rounding below from overflowing: a version-4 file can declare a size
    // close to 2^64, where adding SectorSize - 1 would wrap to a small number of sectors.
    if (E.Size > Room) return STG_E_DOCFILECORRUPT;
    HRESULT Hr = E.SourceMini ? WalkMiniChain(E.SourceStart, (E.Size + MiniSectorSize - 1) / MiniSectorSize, E.Chain)
                              : WalkChain(E.SourceStart, (E.Size + SectorSize - 1) / SectorSize, false, E.Chain);
    if (FAILED(Hr)) return Hr;
    E.ChainReady = true;
    return S_OK;
}

// Copies stored bytes of a prepared stream; the range lies inside the stream.
HRESULT Document::ReadSource(const Element& E, std::uint64_t Offset, std::uint8_t* Out, std::size_t Count) const {
    const std::uint32_t Unit = E.SourceMini ? MiniSectorSize : SectorSize;
    while (Count > 0) {
        const auto Index = static_cast<std::size_t>(Offset / Unit);
        const auto Within = static_cast<std::uint32_t>(Offset % Unit);
        // A step ends at the end of the unit at the latest, because the next unit may lie
        // somewhere else in the file.
        std::size_t N = std::min<std::size_t>(Count, Unit - Within);
        std::uint64_t At;
        if (E.SourceMini) {
            // Two steps lead to the byte: the mini sector gives a position in the mini stream, and
            // MiniStreamChain gives its place in the file. Byte 5 of mini sector 10 is at 645,
            // which with 512-byte sectors is offset 133 of the second sector. Mini sectors divide
            // a sector evenly, so a step does not cross its end.
            std::uint64_t Mini = static_cast<std::uint64_t>(E.Chain[Index]) * MiniSectorSize + Within;
            At = SectorOffset(MiniStreamChain[static_cast<std::size_t>(Mini / SectorSize)]) + Mini % SectorSize;
        } else {
            At = SectorOffset(E.Chain[Index]) + Within;
            // Consecutive sectors are read at once.
            for (std::size_t Next = Index + 1;
                 N < Count && Next < E.Chain.size() && E.Chain[Next] == E.Chain[Next - 1] + 1; ++Next)
                N = std::min<std::size_t>(Count, N + Unit);
        }
        if (HRESULT Hr = ReadAt(At, Out, N); FAILED(Hr)) return Hr;
        Out += N;
        Offset += N;
        Count -= N;
    }
    return S_OK;
}

// Gives the stream its own bytes, keeping at most Keep bytes of the stored content.
HRESULT Document::Materialize(Element& E, std::uint64_t Keep) {
    if (E.Loaded) return S_OK;
    if (HRESULT Hr = PrepareSource(E); FAILED(Hr)) return Hr;
    // Write passes a limit that keeps the whole content. SetSize passes the new size, so that
    // cutting a long stream down does not read the part to be dropped.
    std::uint64_t N = std::min(Keep, E.Size);
    std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(N));
    if (HRESULT Hr = ReadSource(E, 0, Bytes.data(), Bytes.size()); FAILED(Hr)) return Hr;
    // The element changes only after the read has succeeded; a failure leaves it reading from the
    // file as before. If Keep was smaller than Size, the caller has to set Size to match Bytes.
    E.Bytes = std::move(Bytes);
    E.Loaded = true;
    E.Chain = {};
    return S_OK;
}

namespace {

void Append32(std::string& Out, std::uint32_t v) {
    std::uint8_t B[4];
    Put32(B, v);
    Out.append(reinterpret_cast<const char*>(B), 4);
}
void AppendBytes(std::string& Out, const void* p, std::size_t n) { Out.append(static_cast<const char*>(p), n); }

// Builds a balanced tree over the ids [Lo, Hi) (already in directory order): the levels above
// the last are complete and black, the nodes of an incomplete last level red, so every path
// has the same number of black nodes and no red node has a red child.
std::uint32_t BuildTree(std::vector<DirOut>& Dir, std::uint32_t Lo, std::uint32_t Hi, unsigned Depth,
                        unsigned FullDepth) {
    if (Lo >= Hi) return NOSTREAM;
    // The middle id becomes the node, and the halves to its left and right become its subtrees.
    // For ids 0 to 4 the top is 2, with 1 and 4 below it, and 0 and 3 on the last level.
    std::uint32_t Mid = Lo + (Hi - Lo) / 2;
    Dir[Mid].Color = Depth >= FullDepth ? ColorRed : ColorBlack;
    Dir[Mid].Left = BuildTree(Dir, Lo, Mid, Depth + 1, FullDepth);
    Dir[Mid].Right = BuildTree(Dir, Mid + 1, Hi, Depth + 1, FullDepth);
    return Mid;
}

}  // namespace

// Directory ids: each storage's children get consecutive ids in directory order, and a
// balanced tree over them.
std::vector<DirOut> Document::NumberDirectory() {
    std::vector<DirOut> Dir;
    // The root has to be entry 0, where Parse looks for it.
    Dir.push_back({Root.get()});
    // Dir grows while the loop runs, so it goes by index: adding entries may move the vector's
    // memory, and a reference to Dir[I] would not survive it. Storages found on the way are
    // handled when their turn comes.
    for (std::size_t I = 0; I < Dir.size(); ++I) {
        Element* E = Dir[I].E;
        if (E->Type != STGTY_STORAGE) continue;
        if (I > 0) Dir[I].Start = 0;  // storages have no content
        if (E->Children.empty()) continue;
        auto First = static_cast<std::uint32_t>(Dir.size());
        for (auto& [k, c] : E->Children) Dir.push_back({c.get()});
        auto Last = static_cast<std::uint32_t>(Dir.size());
        // Counts the full levels of the tree. Five children fill levels of 1 and 2 nodes, so Full
        // becomes 2 and the two nodes on the third level are red. Three children fill both levels
        // exactly and are all black.
        unsigned Full = 0;
        while ((2ull << Full) - 1 <= Last - First) ++Full;  // complete levels
        Dir[I].Child = BuildTree(Dir, First, Last, 0, Full);
    }
    return Dir;
}

// Places the streams (small ones in the mini stream, others in whole sectors) and the
// regions of the file.
HRESULT Document::PlaceStreams(std::vector<DirOut>& Dir, Layout& L) {
    if (Dir.size() > MAXREGSECT) return STG_E_MEDIUMFULL;
    std::uint64_t MiniSectors = 0;
    for (auto& D : Dir) {
        if (D.E->Type != STGTY_STREAM) continue;
        // Streams still in the file get their chains now, because PutContents cannot prepare them
        // any more. A damaged one makes the save fail before the target file is touched.
        if (HRESULT Hr = PrepareSource(*D.E); FAILED(Hr)) return Hr;
        D.Size = D.E->Size;
        if (D.Size > MaxStreamSize) return STG_E_MEDIUMFULL;  // only a version-4 file holds such
        if (D.Size == 0) continue;
        if (D.Size < MiniStreamCutoff) {
            // Small streams are packed one after another: if the first has 100 bytes, it takes
            // mini sectors 0 and 1 and the next starts at 2. PutMiniFat and PutContents go through
            // Dir in this same order and depend on it.
            D.Start = static_cast<std::uint32_t>(MiniSectors);
            MiniSectors += (D.Size + MiniSectorSize - 1) / MiniSectorSize;
        } else {
            D.Start = static_cast<std::uint32_t>(L.StreamSectors);  // relative for now
            L.StreamSectors += (D.Size + 511) / 512;
        }
    }
    // Four 128-byte entries fit in a 512-byte sector and 128 FAT or mini FAT entries, hence the
    // roundings here and below.
    L.DirSectors = (Dir.size() + 3) / 4;
    L.MiniFatSectors = (MiniSectors + 127) / 128;
    L.MiniStreamBytes = MiniSectors * MiniSectorSize;
    L.MiniStreamSectors = (L.MiniStreamBytes + 511) / 512;
    const std::uint64_t Data = L.DirSectors + L.MiniFatSectors + L.MiniStreamSectors + L.StreamSectors;
    L.Fat = (Data + 127) / 128;
    // The FAT also maps its own sectors and those of the DIFAT, so its size is raised until it
    // fits. With 128 data sectors the first guess is 1, but 129 sectors need 2; with 2 there are
    // 130 sectors, which 2 can map. Fat only grows here and the loop ends when it covers the
    // total.
    for (;;) {
        // The header lists the first 109 FAT sectors and each DIFAT sector 127 more: 110 FAT
        // sectors need one DIFAT sector, 237 need two.
        L.Difat = L.Fat <= HeaderDifatCount ? 0 : (L.Fat - HeaderDifatCount + 126) / 127;
        std::uint64_t Need = (Data + L.Fat + L.Difat + 127) / 128;
        if (Need <= L.Fat) break;
        L.Fat = Need;
    }
    if (Data + L.Fat + L.Difat > MAXREGSECT || L.MiniStreamBytes > MaxStreamSize) return STG_E_MEDIUMFULL;
    // The regions follow each other without gaps from sector 0, where the directory starts.
    // BuildImage writes them in this order, which makes the numbers true.
    L.MiniFatFirst = static_cast<std::uint32_t>(L.DirSectors);
    L.MiniStreamFirst = static_cast<std::uint32_t>(L.MiniFatFirst + L.MiniFatSectors);
    L.StreamFirst = static_cast<std::uint32_t>(L.MiniStreamFirst + L.MiniStreamSectors);
    L.FatFirst = static_cast<std::uint32_t>(L.StreamFirst + L.StreamSectors);
    L.DifatFirst = static_cast<std::uint32_t>(L.FatFirst + L.Fat);
    // The place of the large streams is known only now, after the directory and the mini regions
    // have been counted, so their relative starts are moved by it.
    for (auto& D : Dir)
        if (D.E->Type == STGTY_STREAM && D.Size >= MiniStreamCutoff) D.Start += L.StreamFirst;
    // The root entry carries the mini stream as its content. Without small streams it has the size
    // 0 and no chain.
    Dir[0].Start = MiniSectors > 0 ? L.MiniStreamFirst : ENDOFCHAIN;
    Dir[0].Size = L.MiniStreamBytes;
    return S_OK;
}

// The FAT: every region is one consecutive chain.
std::vector<std::uint32_t> Document::BuildFat(const std::vector<DirOut>& Dir, const Layout& L) {
    // The table fills whole FAT sectors; entries past the last sector of the file stay FREESECT.
    std::vector<std::uint32_t> Fat(static_cast<std::size_t>(L.Fat * 128), FREESECT);
    // Links count sectors from first on: for 3 sectors from 5, entry 5 leads to 6, 6 to 7, and 7
    // holds ENDOFCHAIN. A count of 0 changes nothing.
    auto Chain = [&](std::uint32_t first, std::uint64_t count) {
        for (std::uint64_t I = 0; I < count; ++I)
            Fat[first + I] = I + 1 < count ? static_cast<std::uint32_t>(first + I + 1) : ENDOFCHAIN;
    };
    Chain(0, L.DirSectors);
    Chain(L.MiniFatFirst, L.MiniFatSectors);
    Chain(L.MiniStreamFirst, L.MiniStreamSectors);
    for (const auto& D : Dir)
        if (D.E->Type == STGTY_STREAM && D.Size >= MiniStreamCutoff) Chain(D.Start, (D.Size + 511) / 512);
    // These sectors form no chain here. They are found through the header and the DIFAT, and their
    // entries only mark what they are used for.
    for (std::uint64_t I = 0; I < L.Fat; ++I) Fat[L.FatFirst + I] = FATSECT;
    for (std::uint64_t I = 0; I < L.Difat; ++I) Fat[L.DifatFirst + I] = DIFSECT;
    return Fat;
}

void Document::PutHeader(std::string& Out, const Layout& L) {
    // The fields that are not set below stay zero. The offsets are the ones that ReadHeader reads,
    // and the version, shift and cutoff written here are values that it accepts.
    std::uint8_t Header[HeaderSize] = {};
    std::memcpy(Header, Signature, sizeof(Signature));
    Put16(Header + 0x18, 0x3E);
    Put16(Header + 0x1A, 3);
    Put16(Header + 0x1C, 0xFFFE);
    Put16(Header + 0x1E, 9);
    Put16(Header + 0x20, 6);
    Put32(Header + 0x2C, static_cast<std::uint32_t>(L.Fat));
    // The directory starts at sector 0, as PlaceStreams lays it out.
    Put32(Header + 0x30, 0);
    Put32(Header + 0x38, static_cast<std::uint32_t>(MiniStreamCutoff));
    Put32(Header + 0x3C, L.MiniFatSectors > 0 ? L.MiniFatFirst : ENDOFCHAIN);
    Put32(Header + 0x40, static_cast<std::uint32_t>(L.MiniFatSectors));
    Put32(Header + 0x44, L.Difat > 0 ? L.DifatFirst : ENDOFCHAIN);
    Put32(Header + 0x48, static_cast<std::uint32_t>(L.Difat));
    // FAT sectors are consecutive, so their numbers are counted up from FatFirst; the rest of the
    // list is marked as free.
    for (std::uint32_t I = 0; I < HeaderDifatCount; ++I)
        Put32(Header + 0x4C + 4 * I, I < L.Fat ? L.FatFirst + I : FREESECT);
    AppendBytes(Out, Header, sizeof(Header));
}

void Document::PutDirectory(std::string& Out, const std::vector<DirOut>& Dir, const Layout& L) {
    // The loop fills the last directory sector: with 5 entries it writes 8, the last three of them
    // unused.
    for (std::size_t I = 0; I < L.DirSectors * 4; ++I) {
        std::uint8_t E[DirEntrySize] = {};
        if (I < Dir.size()) {
            const DirOut& D = Dir[I];
            // The root gets its fixed name whatever the element was called. Other names have at
            // most 31 units, checked by ValidName or DecodeEntry, so they fit in the field with
            // their zero.
            const std::u16string& Name = I == 0 ? std::u16string(u"Root Entry") : D.E->Name;
            for (std::size_t J = 0; J < Name.size(); ++J) Put16(E + 2 * J, Name[J]);
            Put16(E + 0x40, static_cast<std::uint16_t>((Name.size() + 1) * 2));
            E[0x42] = I == 0 ? TypeRoot : D.E->Type == STGTY_STORAGE ? TypeStorage : TypeStream;
            E[0x43] = D.Color;
            Put32(E + 0x44, D.Left);
            Put32(E + 0x48, D.Right);
            Put32(E + 0x4C, D.Child);
            // Class and times are written for storages; a stream's fields stay zero. The state
            // bits below are written for both.
            if (D.E->Type == STGTY_STORAGE) {
                std::memcpy(E + 0x50, &D.E->ClassId, sizeof(CLSID));
                Put32(E + 0x64, D.E->Created.dwLowDateTime);
                Put32(E + 0x68, D.E->Created.dwHighDateTime);
                Put32(E + 0x6C, D.E->Modified.dwLowDateTime);
                Put32(E + 0x70, D.E->Modified.dwHighDateTime);
            }
            Put32(E + 0x60, D.E->StateBits);
            Put32(E + 0x74, D.Start);
            Put64(E + 0x78, D.Size);
        } else {
            Put32(E + 0x44, NOSTREAM);
            Put32(E + 0x48, NOSTREAM);
            Put32(E + 0x4C, NOSTREAM);
        }
        AppendBytes(Out, E, sizeof(E));
    }
}

void Document::PutMiniFat(std::string& Out, const std::vector<DirOut>& Dir, const Layout& L) {
    std::uint64_t Written = 0;
    for (const auto& D : Dir) {
        if (D.E->Type != STGTY_STREAM || D.Size == 0 || D.Size >= MiniStreamCutoff) continue;
        std::uint64_t N = (D.Size + MiniSectorSize - 1) / MiniSectorSize;
        for (std::uint64_t I = 0; I < N; ++I)
            Append32(Out, I + 1 < N ? static_cast<std::uint32_t>(D.Start + I + 1) : ENDOFCHAIN);
        Written += N;
    }
    // Fills the last mini FAT sector, since the regions behind it start at a sector boundary.
    for (; Written < L.MiniFatSectors * 128; ++Written) Append32(Out, FREESECT);
}

// Stream contents: the mini streams, then the others, each padded to its unit.
HRESULT Document::PutContents(ImageParts& Out, const std::vector<DirOut>& Dir, const Layout& L) const {
    auto Put = [&](const Element& e, std::uint32_t unit) -> HRESULT {
        // The content of a large loaded stream is not copied, so Bytes must not change until Save
        // or WriteInPlace has written the pieces. Small ones are copied into the run.
        if (e.Loaded && e.Size >= MiniStreamCutoff) {
            Out.Refer(e.Bytes.data(), e.Bytes.size());
        } else if (e.Loaded) {
            AppendBytes(Out.Text(), e.Bytes.data(), e.Bytes.size());
        } else {
            // The content is still in the opened file. Room is made at the end of the run and the
            // bytes are read straight into it.
            std::string& Run = Out.Text();
            const std::size_t At = Run.size();
            Run.resize(At + static_cast<std::size_t>(e.Size));
            if (HRESULT Hr = ReadSource(e, 0, reinterpret_cast<std::uint8_t*>(Run.data() + At),
                                        static_cast<std::size_t>(e.Size));
                FAILED(Hr))
                return Hr;
        }
        // A stream of 100 bytes in 64-byte units gets 28 zeros. The next stream then starts at the
        // unit that PlaceStreams gave it.
        if (e.Size % unit) Out.Text().append(unit - e.Size % unit, '\0');
        return S_OK;
    };
    for (const auto& D : Dir)
        if (D.E->Type == STGTY_STREAM && D.Size > 0 && D.Size < MiniStreamCutoff)
            if (HRESULT Hr = Put(*D.E, MiniSectorSize); FAILED(Hr)) return Hr;
    // The mini stream must end at a sector boundary too: three mini sectors are 192 bytes and get
    // 320 zeros.
    if (L.MiniStreamBytes % 512) Out.Text().append(512 - L.MiniStreamBytes % 512, '\0');
    for (const auto& D : Dir)
        if (D.E->Type == STGTY_STREAM && D.Size >= MiniStreamCutoff)
            if (HRESULT Hr = Put(*D.E, 512); FAILED(Hr)) return Hr;
    return S_OK;
}

void Document::PutFatAndDifat(std::string& Out, const std::vector<std::uint32_t>& FatTable, const Layout& L) {
    for (std::uint32_t V : FatTable) Append32(Out, V);
    for (std::uint64_t I = 0; I < L.Difat; ++I) {
        for (std::uint64_t J = 0; J < 127; ++J) {
            // The number of the FAT sector to list, counted after those in the header: the first
            // slot of the second DIFAT sector holds FAT sector 109 + 127 = 236. Slots past the
            // last one are free.
            std::uint64_t K = HeaderDifatCount + I * 127 + J;
            Append32(Out, K < L.Fat ? static_cast<std::uint32_t>(L.FatFirst + K) : FREESECT);
        }
        // The last number of the sector links to the next DIFAT sector, which ReadFat follows.
        Append32(Out, I + 1 < L.Difat ? static_cast<std::uint32_t>(L.DifatFirst + I + 1) : ENDOFCHAIN);
    }
}

// Builds the image of the file (version 3, 512-byte sectors, BuildImage) and writes it through
// the platform's one atomic write. No lock file is taken: a save replaces the whole file and
// merges nothing read from it, so two saves at once cannot mix, and documents get no lock
// files beside them.
HRESULT Document::Save() {
    // A document without a path has no file to write to; the save counts as done.
    if (Path.empty()) {
        Dirty = false;
        return S_OK;
    }
    ImageParts Image;
    if (HRESULT Hr = BuildImage(Image); FAILED(Hr)) return Hr;
    // Streams that are not loaded are still read through Fd after this. It refers to the file as
    // it was opened, which the replacement leaves intact for those who have it open, so their
    // chains stay valid.
    if (int E = WriteFileAtomicPosix(Path, Image.Pieces()); E != 0) return FromErrno(E, STG_E_WRITEFAULT);
    Dirty = false;
    return S_OK;
}

namespace {

// Replaces the contents of an existing regular file with the pieces and flushes them to the
// disk; 0 or the errno of the failure. A link in the file's place is not followed.
int WriteFileInPlace(const std::string& PosixPath, const std::vector<std::string_view>& Pieces) {
    const int Fd = ::open(PosixPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (Fd < 0) return errno;
    // The error is passed by value, so the errno of the failed call is kept even if close sets
    // another one.
    auto Fail = [&](int E) {
        ::close(Fd);
        return E;
    };
    struct stat St {};
    if (::fstat(Fd, &St) != 0) return Fail(errno);
    if (!S_ISREG(St.st_mode)) return Fail(EPERM);
    if (const int E = WritePiecesPosix(Fd, Pieces); E != 0) return Fail(E);
    if (::fsync(Fd) != 0) return Fail(errno);
    // close may report a write error that did not show before, so its result counts as well.
    return ::close(Fd) == 0 ? 0 : errno;
}

}  // namespace

// Neither Path nor Dirty is touched: this writes a copy, and a changed document with a path of its
// own is still saved there later.
HRESULT Document::WriteInPlace(const std::string& PosixPath) {
    ImageParts Image;
    if (HRESULT Hr = BuildImage(Image); FAILED(Hr)) return Hr;
    if (int E = WriteFileInPlace(PosixPath, Image.Pieces()); E != 0) return FromErrno(E, STG_E_WRITEFAULT);
    return S_OK;
}

void Document::TakeStreamBuffers(Element& Storage, std::vector<std::vector<std::uint8_t>>& Buffers) {
    for (auto& [Key, Child] : Storage.Children) {
        if (Child->Type == STGTY_STREAM) {
            // Streams whose content is still in the file have no buffer to give and are passed
            // over.
            if (Child->Loaded && Child->Bytes.capacity() > 0) {
                Buffers.push_back(std::move(Child->Bytes));
                // The moved-from vector is brought to a known empty state and Size set to match,
                // so that the element remains a valid, empty stream.
                Child->Bytes.clear();
                Child->Size = 0;
            }
        } else {
            TakeStreamBuffers(*Child, Buffers);
        }
    }
}

HRESULT Document::BuildImage(ImageParts& Image) {
    std::vector<DirOut> Dir = NumberDirectory();
    // PlaceStreams comes before the functions that write, because they take the starts and sizes
    // that it stores in Dir and the counts in Layout.
    Layout Layout;
    if (HRESULT Hr = PlaceStreams(Dir, Layout); FAILED(Hr)) return Hr;
    const std::vector<std::uint32_t> NewFat = BuildFat(Dir, Layout);
    // Makes room for the header and the regions up to the mini stream at once, so the first run
    // need not grow again and again while they are appended.
    Image.Text().reserve(
        static_cast<std::size_t>((1 + Layout.DirSectors + Layout.MiniFatSectors + Layout.MiniStreamSectors) * 512));
    // From here on the order of the calls is the order in the file and must match the first
    // sectors set by PlaceStreams. Text is asked for anew each time, because after PutContents the
    // last piece may be one that is only referred to.
    PutHeader(Image.Text(), Layout);
    PutDirectory(Image.Text(), Dir, Layout);
    PutMiniFat(Image.Text(), Dir, Layout);
    if (HRESULT Hr = PutContents(Image, Dir, Layout); FAILED(Hr)) return Hr;
    PutFatAndDifat(Image.Text(), NewFat, Layout);
    return S_OK;
}

// Counts the references of the objects handed to callers and deletes the object with the last one.
// The count starts at 1: whoever creates the object owns that reference and need not call AddRef.
template <class Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++Refs; }
    ULONG Release() override {
        // The result is kept in a local because Refs is gone after the delete.
        ULONG R = --Refs;
        if (R == 0) delete this;
        return R;
    }

protected:
    ULONG Refs = 1;
};

void FillStat(STATSTG& s, const Element& e, DWORD Mode, DWORD Flags, std::u16string_view Name) {
    // Clears the structure first, so a name pointer that was in it is overwritten and not freed.
    // Unless STATFLAG_NONAME is set, the caller owns the new name; it is null when memory ran out,
    // which Stat checks.
    s = STATSTG{};
    s.type = e.Type;
    s.cbSize = e.Type == STGTY_STREAM ? e.Size : 0;
    s.mtime = e.Modified;
    s.ctime = e.Created;
    s.grfMode = Mode;
    s.clsid = e.ClassId;
    s.grfStateBits = e.StateBits;
    if (!(Flags & STATFLAG_NONAME)) s.pwcsName = CopyName(Name);
}

// A stream opened by a caller: a position and a mode on an element. The content belongs to the
// element, so it stays when the stream is released and can be opened again.
class StreamImpl final : public RefCounted<IStream> {
public:
    StreamImpl(std::shared_ptr<Document> Doc, Element* E, DWORD Mode) : Doc(std::move(Doc)), E(E), Mode(Mode) {
        // Keeps the element from being opened a second time, erased or renamed while this object
        // points to it. The destructor takes the mark back.
        E->Open = true;
    }
    ~StreamImpl() override { E->Open = false; }

    HRESULT Read(void* Buffer, ULONG Count, ULONG* Done) override {
        if (Done) *Done = 0;
        if (Doc->Reverted) return STG_E_REVERTED;
        if (!CanRead(Mode & 3)) return STG_E_ACCESSDENIED;
        if (Count == 0) return S_OK;
        if (Buffer == nullptr) return STG_E_INVALIDPOINTER;
        // Reading at or past the end is no error: the result is S_OK with 0 bytes done, which
        // CopyTo takes as the end.
        if (Position >= E->Size) return S_OK;
        auto N = static_cast<ULONG>(std::min<std::uint64_t>(Count, E->Size - Position));
        if (E->Loaded)
            std::memcpy(Buffer, E->Bytes.data() + Position, N);
        else if (HRESULT Hr = Doc->ReadSource(*E, Position, static_cast<std::uint8_t*>(Buffer), N); FAILED(Hr))
            return Hr;
        Position += N;
        if (Done) *Done = N;
        return S_OK;
    }

    HRESULT Write(const void* Buffer, ULONG Count, ULONG* Done) override {
        if (Done) *Done = 0;
        if (Doc->Reverted) return STG_E_REVERTED;
        if (!CanWrite(Mode & 3)) return STG_E_ACCESSDENIED;
        if (Count == 0) return S_OK;
        if (Buffer == nullptr) return STG_E_INVALIDPOINTER;
        // Written as a subtraction because Position may be anything up to 2^64 - 1 after a Seek,
        // and Position + Count could wrap.
        if (Position > MaxStreamSize - Count) return STG_E_MEDIUMFULL;
        try {
            // The first write brings the whole stream into memory, since a change to part of it
            // needs the rest for the next save.
            if (HRESULT Hr = Doc->Materialize(*E, MaxStreamSize); FAILED(Hr)) return Hr;
            std::uint64_t End = Position + Count;
            const auto* From = static_cast<const std::uint8_t*>(Buffer);
            if (Position == E->Bytes.size()) {
                // Appended at the end: the bytes are copied once, with no zeros written first.
                E->Bytes.insert(E->Bytes.end(), From, From + Count);
            } else {
                // A write past the end fills the gap with zeros: with 10 bytes stored, 5 bytes
                // written at position 20 give a size of 25, and bytes 10 to 19 are zero.
                if (End > E->Bytes.size()) E->Bytes.resize(static_cast<std::size_t>(End));
                std::memcpy(E->Bytes.data() + Position, Buffer, Count);
            }
            E->Size = E->Bytes.size();
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        // Reached only after the bytes are stored, so a failed write moves neither the position
        // nor the count given back.
        Position += Count;
        Doc->Dirty = true;
        if (Done) *Done = Count;
        return S_OK;
    }

    HRESULT Seek(std::int64_t Move, DWORD Origin, std::uint64_t* NewPosition) override {
        if (Doc->Reverted) return STG_E_REVERTED;
        std::uint64_t Base;
        switch (Origin) {
            case STREAM_SEEK_SET: Base = 0; break;
            case STREAM_SEEK_CUR: Base = Position; break;
            case STREAM_SEEK_END: Base = E->Size; break;
            default: return STG_E_INVALIDFUNCTION;
        }
        // Refuses to go before the start. The distance is worked out as -(Move + 1) + 1 because
        // the smallest 64-bit number has no positive counterpart: for -5 this is 4 + 1. Going past
        // the end is allowed.
        if (Move < 0 && static_cast<std::uint64_t>(-(Move + 1)) + 1 > Base) return STG_E_INVALIDFUNCTION;
        // A negative Move becomes a large unsigned number, and the sum wraps round to Base minus
        // the distance. For a positive one a result below Base means an overflow, which the next
        // line refuses.
        std::uint64_t P = Base + static_cast<std::uint64_t>(Move);
        if (Move > 0 && P < Base) return STG_E_INVALIDFUNCTION;
        Position = P;
        if (NewPosition) *NewPosition = Position;
        return S_OK;
    }

    // The whole content of a stream that is still empty, taken without a copy; S_FALSE when
    // the stream holds bytes or the position is not at its start (the caller writes instead).
    HRESULT TakeBytes(std::vector<std::uint8_t>& Bytes) {
        if (Doc->Reverted) return STG_E_REVERTED;
        if (!CanWrite(Mode & 3)) return STG_E_ACCESSDENIED;
        // The check comes before anything is taken, so on S_FALSE the caller still has its bytes
        // and can write them.
        if (!E->Loaded || !E->Bytes.empty() || Position != 0) return S_FALSE;
        if (Bytes.size() > MaxStreamSize) return STG_E_MEDIUMFULL;
        if (Bytes.empty()) return S_OK;
        E->Bytes = std::move(Bytes);
        E->Size = E->Bytes.size();
        // The position ends behind the content, as it would after a write.
        Position = E->Size;
        Doc->Dirty = true;
        return S_OK;
    }

    HRESULT SetSize(std::uint64_t NewSize) override {
        if (Doc->Reverted) return STG_E_REVERTED;
        if (!CanWrite(Mode & 3)) return STG_E_ACCESSDENIED;
        if (NewSize > MaxStreamSize) return STG_E_MEDIUMFULL;
        if (NewSize == E->Size) return S_OK;
        try {
            if (HRESULT Hr = Doc->Materialize(*E, NewSize); FAILED(Hr)) return Hr;
            // Growing adds zeros at the end; the position stays where it is, even if it now lies
            // past a shorter end.
            E->Bytes.resize(static_cast<std::size_t>(NewSize));
            // Gives memory back when less than half of it is still used; smaller cuts keep the
            // buffer and avoid a copy.
            if (NewSize < E->Bytes.capacity() / 2) E->Bytes.shrink_to_fit();
            E->Size = NewSize;
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        Doc->Dirty = true;
        return S_OK;
    }

    HRESULT CopyTo(IStream* Target, std::uint64_t Count, std::uint64_t* ReadTotal,
                   std::uint64_t* WrittenTotal) override {
        if (ReadTotal) *ReadTotal = 0;
        if (WrittenTotal) *WrittenTotal = 0;
        if (Target == nullptr) return STG_E_INVALIDPOINTER;
        std::vector<std::uint8_t> Buf(64 * 1024);
        while (Count > 0) {
            ULONG Got = 0, Put = 0;
            auto Want = static_cast<ULONG>(std::min<std::uint64_t>(Count, Buf.size()));
            if (HRESULT Hr = Read(Buf.data(), Want, &Got); FAILED(Hr)) return Hr;
            // Count is an upper limit: the copy ends at the end of this stream without an error,
            // and ReadTotal tells how much there was.
            if (Got == 0) break;
            if (ReadTotal) *ReadTotal += Got;
            HRESULT Hr = Target->Write(Buf.data(), Got, &Put);
            // Added before the result is checked, so the totals also count what was written before
            // a failure.
            if (WrittenTotal) *WrittenTotal += Put;
            if (FAILED(Hr)) return Hr;
            Count -= Got;
        }
        return S_OK;
    }

    // There is nothing to do here, because writes go straight into the shared document. The root
    // storage writes the file, in Commit or when it is released.
    HRESULT Commit(DWORD) override { return Doc->Reverted ? STG_E_REVERTED : S_OK; }
    HRESULT Revert() override { return Doc->Reverted ? STG_E_REVERTED : S_OK; }

    HRESULT Stat(STATSTG* Info, DWORD Flags) override {
        if (Info == nullptr) return STG_E_INVALIDPOINTER;
        if (Doc->Reverted) return STG_E_REVERTED;
        FillStat(*Info, *E, Mode, Flags, E->Name);
        if (!(Flags & STATFLAG_NONAME) && Info->pwcsName == nullptr) return STG_E_INSUFFICIENTMEMORY;
        return S_OK;
    }

private:
    std::shared_ptr<Document> Doc;
    Element* E;
    DWORD Mode;
    std::uint64_t Position = 0;
};

// A copy of what a listing shows about an element, so that an enumerator needs no pointers into
// the tree and is not disturbed by changes to it.
struct EnumEntry {
    std::u16string Name;
    DWORD Type;
    std::uint64_t Size;
    FILETIME Created, Modified;
    CLSID ClassId;
    DWORD StateBits;
};

class EnumImpl final : public RefCounted<IEnumSTATSTG> {
public:
    // The list is shared between an enumerator and its clones and is not changed any more; each
    // has its own Index.
    EnumImpl(std::shared_ptr<const std::vector<EnumEntry>> Entries, std::size_t Index)
        : Entries(std::move(Entries)), Index(Index) {}

    HRESULT Next(ULONG Count, STATSTG* Out, ULONG* Fetched) override {
        if (Fetched) *Fetched = 0;
        if (Count > 0 && Out == nullptr) return STG_E_INVALIDPOINTER;
        // Without Fetched a caller who asks for several entries could not tell how many were
        // filled in.
        if (Count > 1 && Fetched == nullptr) return STG_E_INVALIDPARAMETER;
        ULONG Done = 0;
        for (; Done < Count && Index < Entries->size(); ++Done, ++Index) {
            const EnumEntry& E = (*Entries)[Index];
            STATSTG& S = Out[Done];
            S = STATSTG{};
            S.type = E.Type;
            S.cbSize = E.Size;
            S.ctime = E.Created;
            S.mtime = E.Modified;
            S.clsid = E.ClassId;
            S.grfStateBits = E.StateBits;
            S.pwcsName = CopyName(E.Name);
            if (S.pwcsName == nullptr) {
                // The caller gets no entries on failure, so the names already copied for this call
                // are freed here.
                for (ULONG I = 0; I < Done; ++I) CoTaskMemFree(Out[I].pwcsName);
                return STG_E_INSUFFICIENTMEMORY;
            }
        }
        if (Fetched) *Fetched = Done;
        // S_FALSE says that the list ended before Count was reached; the entries counted in
        // Fetched are valid all the same.
        return Done == Count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG Count) override {
        std::size_t Left = Entries->size() - Index;
        // Index stops at the end of the list, which keeps the subtraction above from wrapping on a
        // later call.
        Index += std::min<std::size_t>(Count, Left);
        return Count <= Left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        Index = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumSTATSTG** Result) override {
        if (Result == nullptr) return STG_E_INVALIDPOINTER;
        *Result = new (std::nothrow) EnumImpl(Entries, Index);
        return *Result ? S_OK : STG_E_INSUFFICIENTMEMORY;
    }

private:
    std::shared_ptr<const std::vector<EnumEntry>> Entries;
    std::size_t Index;
};

// A storage opened by a caller. Its changes go into the shared tree at once and mark the document
// as changed. Only the root object, the one with IsRoot set, writes the file and ends the
// document's use.
class StorageImpl final : public RefCounted<IStorage> {
public:
    StorageImpl(std::shared_ptr<Document> Doc, Element* E, DWORD Mode, bool IsRoot)
        : Doc(std::move(Doc)), E(E), Mode(Mode), IsRoot(IsRoot) {
        E->Open = true;
    }
    ~StorageImpl() override {
        E->Open = false;
        if (IsRoot) {
            // A direct-mode root writes its changes when it is let go; nothing reports a
            // failure here, which is why callers that must know commit first.
            if (CanWrite(Mode & 3) && Doc->Dirty) {
                try {
                    // Comes before Unregister, so that another open in this process cannot pass
                    // the share check while the file is still the old one.
                    Doc->Save();
                } catch (const std::bad_alloc&) {}
            }
            // Child objects may outlive the root. They keep the document's memory through their
            // shared_ptr, and from now on their calls report STG_E_REVERTED.
            Doc->Reverted = true;
            // Done here and not left to ~Document, which may run much later if a child object is
            // still held.
            Doc->Unregister();
        }
    }

    HRESULT CreateStream(const char16_t* Name, DWORD NewMode, DWORD, DWORD, IStream** Result) override {
        if (Result == nullptr) return STG_E_INVALIDPOINTER;
        *Result = nullptr;
        Element* Elem = nullptr;
        if (HRESULT Hr = CreateElement(Name, NewMode, STGTY_STREAM, Elem); FAILED(Hr)) return Hr;
        *Result = new StreamImpl(Doc, Elem, NewMode & ~STGM_CREATE);
        return S_OK;
    }

    HRESULT OpenStream(const char16_t* Name, void* Reserved1, DWORD NewMode, DWORD Reserved2,
                       IStream** Result) override {
        if (Result == nullptr) return STG_E_INVALIDPOINTER;
        *Result = nullptr;
        // Both are reserved and must be zero.
        if (Reserved1 != nullptr || Reserved2 != 0) return STG_E_INVALIDPARAMETER;
        Element* Elem = nullptr;
        if (HRESULT Hr = OpenElement(Name, NewMode, STGTY_STREAM, Elem); FAILED(Hr)) return Hr;
        // A damaged chain is thus reported when the stream is opened, and Read can rely on the
        // chain.
        if (HRESULT Hr = Doc->PrepareSource(*Elem); FAILED(Hr)) return Hr;
        *Result = new StreamImpl(Doc, Elem, NewMode);
        return S_OK;
    }

    HRESULT CreateStorage(const char16_t* Name, DWORD NewMode, DWORD, DWORD, IStorage** Result) override {
        if (Result == nullptr) return STG_E_INVALIDPOINTER;
        *Result = nullptr;
        Element* Elem = nullptr;
        if (HRESULT Hr = CreateElement(Name, NewMode, STGTY_STORAGE, Elem); FAILED(Hr)) return Hr;
        *Result = new StorageImpl(Doc, Elem, NewMode & ~STGM_CREATE, false);
        return S_OK;
    }

    HRESULT OpenStorage(const char16_t* Name, IStorage* Priority, DWORD NewMode, char16_t** Exclude, DWORD Reserved,
                        IStorage** Result) override {
        if (Result == nullptr) return STG_E_INVALIDPOINTER;
        *Result = nullptr;
        if (Priority != nullptr || Exclude != nullptr) return STG_E_INVALIDFUNCTION;
        if (Reserved != 0) return STG_E_INVALIDPARAMETER;
        Element* Elem = nullptr;
        if (HRESULT Hr = OpenElement(Name, NewMode, STGTY_STORAGE, Elem); FAILED(Hr)) return Hr;
        *Result = new StorageImpl(Doc, Elem, NewMode, false);
        return S_OK;
    }

    HRESULT Commit(DWORD) override {
        if (HRESULT Hr = Usable(); FAILED(Hr)) return Hr;
        // On a child storage this succeeds without writing. Its changes are already in the tree
        // and go to the file with the root's commit or release.
        if (!IsRoot || !CanWrite(Mode & 3) || !Doc->Dirty) return S_OK;
        try {
            return Doc->Save();
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
    }

    HRESULT Revert() override { return Usable(); }

    HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** Result) override {
        if (Result == nullptr) return STG_E_INVALIDPOINTER;
        *Result = nullptr;
        if (HRESULT Hr = Usable(); FAILED(Hr)) return Hr;
        if (!CanRead(Mode & 3)) return STG_E_ACCESSDENIED;
        try {
            auto Entries = std::make_shared<std::vector<EnumEntry>>();
            Entries->reserve(E->Children.size());
            // The map gives the children in directory order, shorter names first. The entries are
            // copied, so elements made or erased later do not show in this listing.
            for (const auto& [k, c] : E->Children)
                Entries->push_back({c->Name, c->Type, c->Type == STGTY_STREAM ? c->Size : 0, c->Created, c->Modified,
                                    c->ClassId, c->StateBits});
            *Result = new EnumImpl(std::move(Entries), 0);
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        return S_OK;
    }

    HRESULT DestroyElement(const char16_t* Name) override {
        auto It = E->Children.end();
        if (HRESULT Hr = FindForChange(Name, It); FAILED(Hr)) return Hr;
        // An open object below the element would be left with a pointer to freed memory, so the
        // whole subtree must be closed.
        if (It->second->AnyOpen()) return STG_E_ACCESSDENIED;
        E->Children.erase(It);
        Doc->Dirty = true;
        return S_OK;
    }

    HRESULT RenameElement(const char16_t* OldName, const char16_t* NewName) override {
        auto It = E->Children.end();
        if (HRESULT Hr = FindForChange(OldName, It); FAILED(Hr)) return Hr;
        std::u16string_view WideNewName;
        if (!ValidName(NewName, WideNewName)) return STG_E_INVALIDNAME;
        std::u16string Key = UpperName(WideNewName);
        // A key that stays the same means that only the case changes, as from "Data" to "DATA";
        // the element found under it is the one being renamed, so it is no clash.
        if (Key != It->first && E->Children.count(Key)) return STG_E_FILEALREADYEXISTS;
        if (It->second->AnyOpen()) return STG_E_ACCESSDENIED;
        // The node is taken out and put back under its new key, because the map is sorted by key.
        // The element itself does not move, so the Parent pointers of its children stay valid.
        auto Node = E->Children.extract(It);
        Node.mapped()->Name = std::u16string(WideNewName);
        Node.key() = std::move(Key);
        E->Children.insert(std::move(Node));
        Doc->Dirty = true;
        return S_OK;
    }

    HRESULT SetElementTimes(const char16_t* Name, const FILETIME* Created, const FILETIME*,
                            const FILETIME* Modified) override {
        // Without a name the times are those of this storage itself.
        Element* Target = E;
        if (Name != nullptr) {
            auto It = E->Children.end();
            if (HRESULT Hr = FindForChange(Name, It); FAILED(Hr)) return Hr;
            Target = It->second.get();
        } else if (HRESULT Hr = Changeable(); FAILED(Hr)) {
            return Hr;
        }
        // The file keeps times for storages only.
        if (Target->Type != STGTY_STORAGE) return S_OK;
        if (Created) Target->Created = *Created;
        if (Modified) Target->Modified = *Modified;
        Doc->Dirty = true;
        return S_OK;
    }

    HRESULT SetClass(const CLSID& ClassId) override {
        if (HRESULT Hr = Changeable(); FAILED(Hr)) return Hr;
        E->ClassId = ClassId;
        Doc->Dirty = true;
        return S_OK;
    }

    HRESULT SetStateBits(DWORD StateBits, DWORD Mask) override {
        if (HRESULT Hr = Changeable(); FAILED(Hr)) return Hr;
        // Only the bits in Mask change: with 1100 stored, new bits 0010 and a mask of 0110, the
        // result is 1010.
        E->StateBits = (E->StateBits & ~Mask) | (StateBits & Mask);
        Doc->Dirty = true;
        return S_OK;
    }

    HRESULT WriteInPlace(const char* PosixPath) {
        if (HRESULT Hr = Usable(); FAILED(Hr)) return Hr;
        // Writing access is not asked for, because the storage's own file stays as it is; a root
        // opened for reading can be written elsewhere this way.
        if (!IsRoot) return STG_E_INVALIDFUNCTION;
        if (PosixPath == nullptr || *PosixPath == 0) return STG_E_INVALIDNAME;
        try {
            return Doc->WriteInPlace(PosixPath);
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
    }

    HRESULT TakeStreamBuffers(std::vector<std::vector<std::uint8_t>>& Buffers) {
        if (HRESULT Hr = Usable(); FAILED(Hr)) return Hr;
        // A storage with a file would write its emptied streams when it is let go.
        if (!IsRoot || !Doc->Path.empty()) return STG_E_INVALIDFUNCTION;
        try {
            Document::TakeStreamBuffers(*E, Buffers);
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        return S_OK;
    }

    HRESULT Stat(STATSTG* Info, DWORD Flags) override {
        if (Info == nullptr) return STG_E_INVALIDPOINTER;
        if (HRESULT Hr = Usable(); FAILED(Hr)) return Hr;
        // The root reports the path it was opened with, converted from UTF-8, and an empty name
        // when it is kept in memory only. Child storages report their element name.
        std::u16string Name = IsRoot ? Utf8ToUtf16(Doc->Path) : E->Name;
        FillStat(*Info, *E, Mode, Flags, Name);
        if (!(Flags & STATFLAG_NONAME) && Info->pwcsName == nullptr) return STG_E_INSUFFICIENTMEMORY;
        return S_OK;
    }

private:
    std::shared_ptr<Document> Doc;
    Element* E;
    DWORD Mode;
    bool IsRoot;

    HRESULT Usable() const { return Doc->Reverted ? STG_E_REVERTED : S_OK; }
    // Called before each change to this storage or its children. Usable alone is enough for calls
    // that only look.
    HRESULT Changeable() const {
        if (Doc->Reverted) return STG_E_REVERTED;
        return CanWrite(Mode & 3) ? S_OK : STG_E_ACCESSDENIED;
    }

    using ChildIt = decltype(Element::Children)::iterator;

    HRESULT FindForChange(const char16_t* Name, ChildIt& It) {
        if (HRESULT Hr = Changeable(); FAILED(Hr)) return Hr;
        std::u16string_view WideName;
        if (!ValidName(Name, WideName)) return STG_E_INVALIDNAME;
        // The name is turned into a key first, so the search ignores case.
        It = E->Children.find(UpperName(WideName));
        return It == E->Children.end() ? STG_E_FILENOTFOUND : S_OK;
    }

    HRESULT CreateElement(const char16_t* Name, DWORD NewMode, DWORD Type, Element*& Out) {
        if (HRESULT Hr = Usable(); FAILED(Hr)) return Hr;
        ModeBits M{};
        if (HRESULT Hr = ParseMode(NewMode, true, true, M); FAILED(Hr)) return Hr;
        if (!CanWrite(Mode & 3)) return STG_E_ACCESSDENIED;
        std::u16string_view WideName;
        if (!ValidName(Name, WideName)) return STG_E_INVALIDNAME;
        try {
            std::u16string Key = UpperName(WideName);
            auto It = E->Children.find(Key);
            if (It != E->Children.end()) {
                // Without STGM_CREATE an existing element is an error; with it the old one is
                // replaced, whether it is a stream or a storage, together with what lies below it.
                if (!M.Create) return STG_E_FILEALREADYEXISTS;
                if (It->second->AnyOpen()) return STG_E_ACCESSDENIED;
                E->Children.erase(It);
            }
            // The same limit as in ReadTree, so that a tree made here can be read back.
            if (E->Depth >= MaxNesting) return STG_E_INVALIDFUNCTION;  // deeper than a file may nest
            auto El = std::make_unique<Element>();
            El->Name = std::u16string(WideName);
            El->Type = Type;
            El->Parent = E;
            El->Depth = E->Depth + 1;
            // Taken before the map gets the element, and valid afterwards because the element
            // stays at its address.
            Out = El.get();
            E->Children.emplace(std::move(Key), std::move(El));
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        Doc->Dirty = true;
        return S_OK;
    }

    HRESULT OpenElement(const char16_t* Name, DWORD NewMode, DWORD Type, Element*& Out) {
        if (HRESULT Hr = Usable(); FAILED(Hr)) return Hr;
        ModeBits M{};
        if (HRESULT Hr = ParseMode(NewMode, false, true, M); FAILED(Hr)) return Hr;
        std::u16string_view WideName;
        if (!ValidName(Name, WideName)) return STG_E_INVALIDNAME;
        auto It = E->Children.find(UpperName(WideName));
        // An element of the other kind is reported as not found, so a stream cannot be opened as a
        // storage.
        if (It == E->Children.end() || It->second->Type != Type) return STG_E_FILENOTFOUND;
        // A child gets no more access than its parent has.
        if ((CanWrite(M.Access) && !CanWrite(Mode & 3)) || (CanRead(M.Access) && !CanRead(Mode & 3)))
            return STG_E_INVALIDFLAG;
        // Only the element itself is looked at: a storage that was released while a stream below
        // it is still open may be opened again.
        if (It->second->Open) return STG_E_ACCESSDENIED;
        Out = It->second.get();
        return S_OK;
    }
};

// A file counts as read-only when this user may not write it or when no one may (the
// read-only attribute, which is honoured even for the superuser because saving replaces the
// file by renaming and so never meets the kernel's permission check).
bool ReadOnlyFile(const char* Path, const struct stat& St) {
    return access(Path, W_OK) != 0 || (St.st_mode & 0222) == 0;
}

// Saving replaces the file by renaming, which needs the right to write in its folder. Checking
// this early reports the problem when the document is opened and not when it is saved.
HRESULT CheckFolder(const std::string& Path) {
    struct stat St {};
    std::string Dir = DirName(Path);
    if (stat(Dir.c_str(), &St) != 0 || !S_ISDIR(St.st_mode)) return STG_E_PATHNOTFOUND;
    if (access(Dir.c_str(), W_OK) != 0) return STG_E_ACCESSDENIED;
    return S_OK;
}

// Tells a missing file from a missing folder after the system has answered ENOENT for both.
HRESULT MissingFile(const std::string& Path) {
    struct stat St {};
    std::string Dir = DirName(Path);
    return stat(Dir.c_str(), &St) == 0 && S_ISDIR(St.st_mode) ? STG_E_FILENOTFOUND : STG_E_PATHNOTFOUND;
}

}  // namespace

HRESULT StgWriteStreamBytes(IStream* Stream, std::vector<std::uint8_t>&& Bytes) {
    if (Stream == nullptr) return STG_E_INVALIDPOINTER;
    // The shortcut works for streams made here; another IStream goes straight to Write. S_FALSE
    // means that the bytes were not taken, and they are written in the usual way.
    if (auto* Own = dynamic_cast<StreamImpl*>(Stream))
        if (HRESULT Hr = Own->TakeBytes(Bytes); Hr != S_FALSE) return Hr;
    // Checked before the size is cut down to a ULONG below, where a larger number would lose its
    // upper bits.
    if (Bytes.size() > MaxStreamSize) return STG_E_MEDIUMFULL;
    ULONG Done = 0;
    if (HRESULT Hr = Stream->Write(Bytes.data(), static_cast<ULONG>(Bytes.size()), &Done); FAILED(Hr)) return Hr;
    return Done == Bytes.size() ? S_OK : STG_E_WRITEFAULT;
}

HRESULT StgWriteDocfileInPlace(IStorage* Root, const char* PosixPath) {
    if (Root == nullptr) return STG_E_INVALIDPOINTER;
    // Only a storage made here has a document to write; any other IStorage is refused.
    auto* Own = dynamic_cast<StorageImpl*>(Root);
    return Own ? Own->WriteInPlace(PosixPath) : STG_E_INVALIDFUNCTION;
}

HRESULT StgTakeStreamBuffers(IStorage* Root, std::vector<std::vector<std::uint8_t>>& Buffers) {
    if (Root == nullptr) return STG_E_INVALIDPOINTER;
    auto* Own = dynamic_cast<StorageImpl*>(Root);
    return Own ? Own->TakeStreamBuffers(Buffers) : STG_E_INVALIDFUNCTION;
}

HRESULT StgCreateDocfile(const char* FileName, DWORD Mode, DWORD Reserved, IStorage** Result) {
    if (Result == nullptr) return STG_E_INVALIDPOINTER;
    *Result = nullptr;
    if (Reserved != 0) return STG_E_INVALIDPARAMETER;
    ModeBits M{};
    if (HRESULT Hr = ParseMode(Mode, true, false, M); FAILED(Hr)) return Hr;
    // A new document opened for reading could never be filled or saved.
    if (!CanWrite(M.Access)) return STG_E_INVALIDFLAG;
    try {
        auto Doc = std::make_shared<Document>();
        Doc->Root = std::make_unique<Element>();
        Doc->Root->Name = u"Root Entry";
        // A new document counts as changed from the start, so even an empty one is written when it
        // is committed or released. Until then nothing is created on disk, and a file that is to
        // be replaced keeps its old contents.
        Doc->Dirty = true;
        // Without a name the document stays in memory: it has no path, is not registered, and Save
        // writes nothing.
        if (FileName != nullptr && *FileName != 0) {
            Doc->Path = FileName;
            struct stat St {};
            if (stat(FileName, &St) == 0) {
                if (!M.Create) return STG_E_FILEALREADYEXISTS;
                if (!S_ISREG(St.st_mode) || ReadOnlyFile(FileName, St)) return STG_E_ACCESSDENIED;
            }
            if (HRESULT Hr = CheckFolder(Doc->Path); FAILED(Hr)) return Hr;
            if (HRESULT Hr = Doc->Register(CanonicalPath(Doc->Path), M.Access, M.Share); FAILED(Hr)) return Hr;
        }
        // Taken out beforehand, because the next line moves Doc into the new object and may not
        // read from it any more.
        Element* Root = Doc->Root.get();
        *Result = new StorageImpl(std::move(Doc), Root, Mode & ~STGM_CREATE, true);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT StgOpenStorage(const char* FileName, IStorage* Priority, DWORD Mode, char16_t** Exclude, DWORD Reserved,
                       IStorage** Result) {
    if (Result == nullptr) return STG_E_INVALIDPOINTER;
    *Result = nullptr;
    if (Priority != nullptr || Exclude != nullptr) return STG_E_INVALIDFUNCTION;
    if (Reserved != 0) return STG_E_INVALIDPARAMETER;
    if (FileName == nullptr || *FileName == 0) return STG_E_INVALIDNAME;
    ModeBits M{};
    if (HRESULT Hr = ParseMode(Mode, false, false, M); FAILED(Hr)) return Hr;
    std::string Path = FileName;
    auto Doc = std::make_shared<Document>();
    Doc->Path = Path;
    // The share check comes first: a file being created here is not on disk until it is saved.
    if (HRESULT Hr = Doc->Register(CanonicalPath(Path), M.Access, M.Share); FAILED(Hr)) return Hr;
    struct stat St {};
    if (stat(FileName, &St) != 0) return errno == ENOENT ? MissingFile(Path) : FromErrno(errno, STG_E_READFAULT);
    if (!S_ISREG(St.st_mode)) return STG_E_ACCESSDENIED;
    if (CanWrite(M.Access)) {
        if (ReadOnlyFile(FileName, St)) return STG_E_ACCESSDENIED;
        // Any fault of the folder is reported as denied access here, since the file itself was
        // found.
        if (HRESULT Hr = CheckFolder(Path); FAILED(Hr)) return STG_E_ACCESSDENIED;
    }
    try {
        // The file stays open with the document; its sectors are read as they are needed.
        // Opened without blocking, and checked again once open, so that a FIFO or device put
        // in place of the file is refused and never waited on.
        const int Fd = open(FileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (Fd < 0) return FromErrno(errno, STG_E_READFAULT);
        struct stat Fst {};
        if (fstat(Fd, &Fst) != 0 || !S_ISREG(Fst.st_mode)) {
            close(Fd);
            return STG_E_ACCESSDENIED;
        }
        // The size comes from the opened descriptor and not from the earlier stat, as the path may
        // name another file by now. Parse takes Fd over at once, so it is not closed here when
        // parsing fails.
        if (HRESULT Hr = Doc->Parse(Fd, static_cast<std::uint64_t>(Fst.st_size)); FAILED(Hr)) return Hr;
        Element* Root = Doc->Root.get();
        *Result = new StorageImpl(std::move(Doc), Root, Mode, true);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT StgIsStorageFile(const char* FileName) {
    if (FileName == nullptr || *FileName == 0) return STG_E_INVALIDNAME;
    int Fd = open(FileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Fd < 0) return errno == ENOENT ? MissingFile(FileName) : FromErrno(errno, STG_E_READFAULT);
    struct stat St {};
    if (fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode)) {
        close(Fd);
        return STG_E_ACCESSDENIED;
    }
    std::uint8_t Head[sizeof(Signature)];
    ssize_t N;
    do {
        N = ::read(Fd, Head, sizeof(Head));
    } while (N < 0 && errno == EINTR);
    // Kept before close, which may set errno itself.
    int E = errno;
    close(Fd);
    if (N < 0) return FromErrno(E, STG_E_READFAULT);
    // A file shorter than the signature gives S_FALSE like one with other contents. Only the
    // signature is looked at, so S_OK does not promise that StgOpenStorage will succeed.
    return N == static_cast<ssize_t>(sizeof(Head)) && std::memcmp(Head, Signature, sizeof(Head)) == 0 ? S_OK : S_FALSE;
}

// The text may hold the placeholder %1, which is returned as it is, for the caller to put the file
// name in.
std::string StgErrorText(HRESULT Code) {
    switch (Code) {
        case S_OK: return "The operation completed successfully.";
        case STG_E_INVALIDFUNCTION: return "Unable to perform requested operation.";
        case STG_E_FILENOTFOUND: return "%1 could not be found.";
        case STG_E_PATHNOTFOUND: return "The path %1 could not be found.";
        case STG_E_TOOMANYOPENFILES: return "There are insufficient resources to open another file.";
        case STG_E_ACCESSDENIED: return "Access Denied.";
        case STG_E_INVALIDHANDLE: return "Attempted an operation on an invalid object.";
        case STG_E_INSUFFICIENTMEMORY: return "There is insufficient memory available to complete operation.";
        case STG_E_INVALIDPOINTER: return "Invalid pointer error.";
        case STG_E_NOMOREFILES: return "There are no more entries to return.";
        case STG_E_WRITEFAULT: return "A disk error occurred during a write operation.";
        case STG_E_READFAULT: return "A disk error occurred during a read operation.";
        case STG_E_SHAREVIOLATION: return "A share violation has occurred.";
        case STG_E_FILEALREADYEXISTS: return "%1 already exists.";
        case STG_E_INVALIDPARAMETER: return "Invalid parameter error.";
        case STG_E_MEDIUMFULL: return "There is insufficient disk space to complete operation.";
        case STG_E_INVALIDHEADER: return "The file %1 is not a valid compound file.";
        case STG_E_INVALIDNAME: return "The name %1 is not valid.";
        case STG_E_UNKNOWN: return "An unexpected error occurred.";
        case STG_E_UNIMPLEMENTEDFUNCTION: return "That function is not implemented.";
        case STG_E_INVALIDFLAG: return "Invalid flag error.";
        case STG_E_INUSE: return "Attempted to use an object that is busy.";
        case STG_E_REVERTED: return "Attempted to use an object that has ceased to exist.";
        case STG_E_CANTSAVE: return "Can't save.";
        case STG_E_DOCFILECORRUPT: return "The compound file %1 is damaged.";
        default: {
            // Large enough: the longest text is 25 characters and the terminating zero.
            char Buf[48];
            std::snprintf(Buf, sizeof(Buf), "Unknown error 0x%08X.", static_cast<unsigned>(Code));
            return Buf;
        }
    }
}

}  // namespace platform
