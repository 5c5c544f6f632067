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

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Paths.h"

namespace platform {

void* CoTaskMemAlloc(std::size_t Size) { return std::malloc(Size == 0 ? 1 : Size); }
void CoTaskMemFree(void* Block) { std::free(Block); }

namespace {

constexpr std::uint32_t MAXREGSECT = 0xFFFFFFFA;
constexpr std::uint32_t DIFSECT = 0xFFFFFFFC;
constexpr std::uint32_t FATSECT = 0xFFFFFFFD;
constexpr std::uint32_t ENDOFCHAIN = 0xFFFFFFFE;
constexpr std::uint32_t FREESECT = 0xFFFFFFFF;
constexpr std::uint32_t NOSTREAM = 0xFFFFFFFF;

constexpr std::uint32_t HeaderSize = 512;
constexpr std::uint32_t DirEntrySize = 128;
constexpr std::uint32_t MiniSectorSize = 64;
constexpr std::uint64_t MiniStreamCutoff = 4096;
constexpr std::size_t MaxNameLength = 31;
constexpr std::uint32_t HeaderDifatCount = 109;
// Streams and mini streams of a version-3 file record 32-bit sizes.
constexpr std::uint64_t MaxStreamSize = 0xFFFFFFFFu;

constexpr std::uint8_t Signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

constexpr std::uint8_t TypeStorage = 1, TypeStream = 2, TypeRoot = 5;
constexpr std::uint8_t ColorRed = 0, ColorBlack = 1;

std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const std::uint8_t* p) {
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
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put64(std::uint8_t* p, std::uint64_t v) {
    Put32(p, static_cast<std::uint32_t>(v));
    Put32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

// Upper case of one UTF-16 code unit, as element names are compared: ASCII, Latin-1,
// Latin Extended-A, basic Greek and Cyrillic.
char16_t UpperChar(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
    if (c == 0xFF) return 0x178;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return static_cast<char16_t>(c & ~1u);
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1u) ? c : static_cast<char16_t>(c - 1);
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 0x20);
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
    return c;
}

std::u16string UpperName(std::u16string_view Name) {
    std::u16string Key(Name);
    for (auto& c : Key) c = UpperChar(c);
    return Key;
}

// The directory's order: shorter names first, then by upper-cased code units.
struct KeyLess {
    bool operator()(const std::u16string& a, const std::u16string& b) const {
        if (a.size() != b.size()) return a.size() < b.size();
        return a < b;
    }
};

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t n = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b >> 5) == 6 && i + 1 < s.size()) {
            cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            n = 2;
        } else if ((b >> 4) == 14 && i + 2 < s.size()) {
            cp = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
            n = 3;
        } else if ((b >> 3) == 30 && i + 3 < s.size()) {
            cp = ((b & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
            n = 4;
        }
        i += n;
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp > 0x10FFFF ? 0xFFFD : cp));
        }
    }
    return out;
}

// Checks an element name given by a caller: 1 to 31 code units, none of "/", "\", ":", "!".
bool ValidName(const char16_t* Name, std::u16string_view& Out) {
    if (Name == nullptr) return false;
    std::size_t n = 0;
    while (n <= MaxNameLength && Name[n] != 0) ++n;
    if (n == 0 || n > MaxNameLength) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (Name[i] == u'/' || Name[i] == u'\\' || Name[i] == u':' || Name[i] == u'!') return false;
    Out = std::u16string_view(Name, n);
    return true;
}

char16_t* CopyName(std::u16string_view Name) {
    auto* p = static_cast<char16_t*>(CoTaskMemAlloc((Name.size() + 1) * sizeof(char16_t)));
    if (p == nullptr) return nullptr;
    std::copy(Name.begin(), Name.end(), p);
    p[Name.size()] = 0;
    return p;
}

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

std::string DirName(const std::string& Path) {
    auto slash = Path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return Path.substr(0, slash);
}

std::string CanonicalPath(const std::string& Path) {
    if (char* r = realpath(Path.c_str(), nullptr)) {
        std::string s(r);
        std::free(r);
        return s;
    }
    auto slash = Path.find_last_of('/');
    std::string base = slash == std::string::npos ? Path : Path.substr(slash + 1);
    if (char* r = realpath(DirName(Path).c_str(), nullptr)) {
        std::string s(r);
        std::free(r);
        return s + "/" + base;
    }
    return Path;
}

// Access and sharing parts of a mode.
struct ModeBits {
    DWORD Access;  // STGM_READ, STGM_WRITE or STGM_READWRITE
    DWORD Share;  // 0 or one of the STGM_SHARE_* values
    bool Create;
};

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
    if (Out.Share > STGM_SHARE_DENY_NONE) return STG_E_INVALIDFLAG;
    if (Out.Create && !AllowCreate) return STG_E_INVALIDFLAG;
    if (Child && Out.Share != STGM_SHARE_EXCLUSIVE) return STG_E_INVALIDFLAG;
    return S_OK;
}

// Read/write bits an open uses and denies, for the in-process share check of root files.
unsigned UsedBits(DWORD Access) { return (CanRead(Access) ? 1u : 0u) | (CanWrite(Access) ? 2u : 0u); }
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
    bool Loaded = true;
    std::vector<std::uint8_t> Bytes;
    bool SourceMini = false;
    std::uint32_t SourceStart = ENDOFCHAIN;
    bool ChainReady = false;
    std::vector<std::uint32_t> Chain;  // sectors (or mini sectors) of the stored content

    Element() = default;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    // The tree is taken apart without recursion, however deep it is.
    ~Element() {
        std::vector<std::unique_ptr<Element>> Pending;
        auto TakeChildren = [&](Element& E) {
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
    static std::multimap<std::string, const Document*> files;
    return files;
}

// The numbers of the file header that the reader uses.
struct HeaderFields {
    std::uint16_t Major = 3;
    std::uint32_t FatCount = 0, DirStart = 0, MiniFatStart = 0, MiniFatCount = 0, DifatStart = 0, DifatCount = 0;
    std::uint32_t HeaderDifat[HeaderDifatCount] = {};
};

// One directory entry of the file being written.
struct DirOut {
    Element* E;
    std::uint32_t Left = NOSTREAM, Right = NOSTREAM, Child = NOSTREAM;
    std::uint8_t Color = ColorBlack;
    std::uint32_t Start = ENDOFCHAIN;
    std::uint64_t Size = 0;
};

// Where the regions of the file being written lie, in sectors counted after the header: the
// directory, the mini FAT, the mini stream, the large streams, the FAT, the DIFAT.
struct Layout {
    std::uint64_t DirSectors = 0, MiniFatSectors = 0, MiniStreamBytes = 0, MiniStreamSectors = 0;
    std::uint64_t StreamSectors = 0, Fat = 0, Difat = 0;
    std::uint32_t MiniFatFirst = 0, MiniStreamFirst = 0, StreamFirst = 0, FatFirst = 0, DifatFirst = 0;
};

class Document {
public:
    std::string Path;  // empty: kept in memory only
    std::string ShareKey;
    unsigned Used = 0, Denied = 0;
    bool Registered = false;
    bool Dirty = false;
    bool Reverted = false;
    std::unique_ptr<Element> Root;

    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    ~Document() {
        Unregister();
        if (Fd >= 0) close(Fd);
    }

    HRESULT Register(const std::string& Key, DWORD Access, DWORD Share) {
        auto& files = OpenFiles();
        unsigned used = UsedBits(Access), denied = DeniedBits(Share);
        auto range = files.equal_range(Key);
        for (auto it = range.first; it != range.second; ++it)
            if ((used & it->second->Denied) || (it->second->Used & denied)) return STG_E_SHAREVIOLATION;
        ShareKey = Key;
        Used = used;
        Denied = denied;
        files.emplace(Key, this);
        Registered = true;
        return S_OK;
    }

    void Unregister() {
        if (!Registered) return;
        auto& files = OpenFiles();
        auto range = files.equal_range(ShareKey);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == this) {
                files.erase(it);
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

private:
    int Fd = -1;  // the file as it was opened; -1 for a new document
    std::uint64_t FileSize = 0;  // when it was opened
    std::uint32_t SectorSize = 512;
    std::uint32_t SectorCount = 0;
    std::vector<std::uint32_t> Fat;
    std::vector<std::uint32_t> MiniFat;
    std::vector<std::uint32_t> MiniStreamChain;
    std::uint64_t MiniStreamSize = 0;
    std::vector<bool> SectorUsed;
    std::vector<bool> MiniUsed;
    std::vector<std::uint32_t> DirChain;
    // The directory sector read last, for the entry walk.
    mutable std::vector<std::uint8_t> DirSector;
    mutable std::uint32_t DirSectorIndex = FREESECT;

    std::uint64_t SectorOffset(std::uint32_t Sector) const {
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
    HRESULT PutContents(std::string& Out, const std::vector<DirOut>& Dir, const Layout& L) const;
    static void PutFatAndDifat(std::string& Out, const std::vector<std::uint32_t>& FatTable, const Layout& L);
};

// Reads bytes of the file as it was opened; what lies past its end reads as zeros (a short
// last sector). A file that shrank since is a read fault.
HRESULT Document::ReadAt(std::uint64_t Offset, std::uint8_t* Out, std::size_t Count) const {
    std::size_t have =
        Offset >= FileSize ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(Count, FileSize - Offset));
    std::memset(Out + have, 0, Count - have);
    while (have > 0) {
        ssize_t n = pread(Fd, Out, have, static_cast<off_t>(Offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FromErrno(errno, STG_E_READFAULT);
        if (n == 0) return STG_E_READFAULT;
        Out += n;
        Offset += static_cast<std::uint64_t>(n);
        have -= static_cast<std::size_t>(n);
    }
    return S_OK;
}

// Reads Entries 32-bit numbers from the listed sectors (a FAT or a mini FAT).
HRESULT Document::ReadTable(const std::vector<std::uint32_t>& Sectors, std::size_t Entries,
                            std::vector<std::uint32_t>& Out) {
    const std::uint32_t perSector = SectorSize / 4;
    Out.assign(Entries, FREESECT);
    std::vector<std::uint8_t> buf(SectorSize);
    for (std::size_t i = 0; i < Sectors.size() && i * perSector < Entries; ++i) {
        if (HRESULT hr = ReadAt(SectorOffset(Sectors[i]), buf.data(), SectorSize); FAILED(hr)) return hr;
        const std::size_t n = std::min<std::size_t>(perSector, Entries - i * perSector);
        for (std::size_t j = 0; j < n; ++j) Out[i * perSector + j] = Get32(buf.data() + 4 * j);
    }
    return S_OK;
}

// Follows a FAT chain from Start. With ToEnd the chain is followed to its end; otherwise
// exactly Needed sectors are taken (a longer chain is accepted, a shorter one is damage).
// Each sector may belong to one chain only, which also ends any cycle.
HRESULT Document::WalkChain(std::uint32_t Start, std::uint64_t Needed, bool ToEnd, std::vector<std::uint32_t>& Out) {
    Out.clear();
    if (!ToEnd && Needed > SectorCount) return STG_E_DOCFILECORRUPT;
    if (!ToEnd) Out.reserve(static_cast<std::size_t>(Needed));
    std::uint32_t s = Start;
    while (ToEnd ? s != ENDOFCHAIN : Out.size() < Needed) {
        if (s >= SectorCount || s >= Fat.size() || SectorUsed[s]) return STG_E_DOCFILECORRUPT;
        SectorUsed[s] = true;
        Out.push_back(s);
        s = Fat[s];
    }
    return S_OK;
}

HRESULT Document::WalkMiniChain(std::uint32_t Start, std::uint64_t Needed, std::vector<std::uint32_t>& Out) {
    Out.clear();
    std::uint64_t capacity =
        std::min<std::uint64_t>(MiniStreamSize, static_cast<std::uint64_t>(MiniStreamChain.size()) * SectorSize) /
        MiniSectorSize;
    capacity = std::min<std::uint64_t>(capacity, MiniFat.size());
    if (Needed > capacity) return STG_E_DOCFILECORRUPT;
    Out.reserve(static_cast<std::size_t>(Needed));
    std::uint32_t s = Start;
    while (Out.size() < Needed) {
        if (s >= capacity || MiniUsed[s]) return STG_E_DOCFILECORRUPT;
        MiniUsed[s] = true;
        Out.push_back(s);
        s = MiniFat[s];
    }
    return S_OK;
}

HRESULT Document::ReadHeader(HeaderFields& H) {
    std::uint8_t h[HeaderSize];
    if (HRESULT hr = ReadAt(0, h, HeaderSize); FAILED(hr)) return hr;
    if (FileSize < sizeof(Signature) || std::memcmp(h, Signature, sizeof(Signature)) != 0)
        return STG_E_FILEALREADYEXISTS;  // not a compound file
    if (FileSize < HeaderSize) return STG_E_INVALIDHEADER;
    H.Major = Get16(h + 0x1A);
    const std::uint16_t shift = Get16(h + 0x1E);
    if (Get16(h + 0x1C) != 0xFFFE) return STG_E_INVALIDHEADER;
    if (!((H.Major == 3 && shift == 9) || (H.Major == 4 && shift == 12))) return STG_E_INVALIDHEADER;
    if (Get16(h + 0x20) != 6 || Get32(h + 0x38) != MiniStreamCutoff) return STG_E_INVALIDHEADER;
    SectorSize = 1u << shift;
    H.FatCount = Get32(h + 0x2C);
    H.DirStart = Get32(h + 0x30);
    H.MiniFatStart = Get32(h + 0x3C);
    H.MiniFatCount = Get32(h + 0x40);
    H.DifatStart = Get32(h + 0x44);
    H.DifatCount = Get32(h + 0x48);
    for (std::uint32_t i = 0; i < HeaderDifatCount; ++i) H.HeaderDifat[i] = Get32(h + 0x4C + 4 * i);

    // Whole sectors only: a short last sector reads as zeros.
    const std::uint64_t sectors = (FileSize + SectorSize - 1) / SectorSize;
    if (sectors < 2 || sectors - 1 > MAXREGSECT) return STG_E_DOCFILECORRUPT;
    SectorCount = static_cast<std::uint32_t>(sectors - 1);
    if (H.FatCount == 0 || H.FatCount > SectorCount || H.DifatCount > SectorCount) return STG_E_DOCFILECORRUPT;
    SectorUsed.assign(SectorCount, false);
    return S_OK;
}

// The FAT sectors are listed by the header and then by the DIFAT chain; only the part of
// the FAT that maps sectors of the file is kept.
HRESULT Document::ReadFat(const HeaderFields& H) {
    std::vector<std::uint32_t> fatSectors;
    fatSectors.reserve(H.FatCount);
    for (std::uint32_t i = 0; i < HeaderDifatCount && fatSectors.size() < H.FatCount; ++i)
        fatSectors.push_back(H.HeaderDifat[i]);
    const std::uint32_t perDifat = SectorSize / 4 - 1;
    std::vector<std::uint8_t> buf(SectorSize);
    std::uint32_t d = H.DifatStart;
    std::vector<bool> difatSeen(SectorCount, false);
    while (fatSectors.size() < H.FatCount) {
        if (d >= SectorCount || difatSeen[d]) return STG_E_DOCFILECORRUPT;
        difatSeen[d] = true;
        if (HRESULT hr = ReadAt(SectorOffset(d), buf.data(), SectorSize); FAILED(hr)) return hr;
        for (std::uint32_t i = 0; i < perDifat && fatSectors.size() < H.FatCount; ++i)
            fatSectors.push_back(Get32(buf.data() + 4 * i));
        d = Get32(buf.data() + 4 * perDifat);
    }
    for (std::uint32_t s : fatSectors)
        if (s >= SectorCount) return STG_E_DOCFILECORRUPT;
    const std::size_t entries =
        std::min<std::uint64_t>(SectorCount, static_cast<std::uint64_t>(H.FatCount) * (SectorSize / 4));
    return ReadTable(fatSectors, entries, Fat);
}

// A directory entry (128 bytes, valid until the next call); Id lies inside the directory.
HRESULT Document::ReadEntry(std::uint32_t Id, const std::uint8_t*& Entry) const {
    const std::uint32_t perSector = SectorSize / DirEntrySize;
    const std::uint32_t index = Id / perSector;
    if (index != DirSectorIndex) {
        DirSector.resize(SectorSize);
        DirSectorIndex = FREESECT;
        if (HRESULT hr = ReadAt(SectorOffset(DirChain[index]), DirSector.data(), SectorSize); FAILED(hr)) return hr;
        DirSectorIndex = index;
    }
    Entry = DirSector.data() + (Id % perSector) * DirEntrySize;
    return S_OK;
}

// The root entry's mini stream and the mini FAT that maps it; the declared size is checked
// against the file before it is used.
HRESULT Document::ReadMiniStream(const std::uint8_t* RootEntry, const HeaderFields& H) {
    MiniStreamSize = Get64(RootEntry + 0x78);
    if (H.Major == 3) MiniStreamSize &= 0xFFFFFFFFu;
    const std::uint32_t miniStart = Get32(RootEntry + 0x74);
    if (MiniStreamSize > static_cast<std::uint64_t>(SectorCount) * SectorSize) return STG_E_DOCFILECORRUPT;
    if (MiniStreamSize > 0) {
        const std::uint64_t needed = (MiniStreamSize + SectorSize - 1) / SectorSize;
        if (HRESULT hr = WalkChain(miniStart, needed, false, MiniStreamChain); FAILED(hr)) return hr;
    }
    if (H.MiniFatCount > 0 && H.MiniFatStart != ENDOFCHAIN) {
        std::vector<std::uint32_t> miniFatChain;
        if (HRESULT hr = WalkChain(H.MiniFatStart, 0, true, miniFatChain); FAILED(hr)) return hr;
        const std::uint64_t entries = std::min<std::uint64_t>(
            static_cast<std::uint64_t>(miniFatChain.size()) * (SectorSize / 4), MiniStreamSize / MiniSectorSize);
        if (HRESULT hr = ReadTable(miniFatChain, static_cast<std::size_t>(entries), MiniFat); FAILED(hr)) return hr;
    }
    MiniUsed.assign(MiniFat.size(), false);
    return S_OK;
}

namespace {

// Decodes the name, class, state bits and times of a directory entry.
bool DecodeEntry(const std::uint8_t* e, Element& out) {
    std::uint16_t nameBytes = Get16(e + 0x40);
    if (nameBytes < 4 || nameBytes > 64 || (nameBytes & 1)) return false;
    std::size_t n = nameBytes / 2 - 1;
    out.Name.clear();
    for (std::size_t i = 0; i < n; ++i) {
        char16_t c = Get16(e + 2 * i);
        if (c == 0) break;
        out.Name.push_back(c);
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
    if (!DecodeEntry(RootEntry, *Root)) Root->Name = u"Root Entry";
    Root->Type = STGTY_STORAGE;
    const std::uint32_t firstChild = Get32(RootEntry + 0x4C);
    const std::size_t entryCount = DirChain.size() * (SectorSize / DirEntrySize);
    std::vector<bool> seen(entryCount, false);
    seen[0] = true;
    std::vector<std::pair<std::uint32_t, Element*>> stack;
    if (firstChild != NOSTREAM) stack.emplace_back(firstChild, Root.get());
    while (!stack.empty()) {
        auto [id, parent] = stack.back();
        stack.pop_back();
        if (id >= entryCount || seen[id]) return STG_E_DOCFILECORRUPT;
        seen[id] = true;
        const std::uint8_t* e = nullptr;
        if (HRESULT hr = ReadEntry(id, e); FAILED(hr)) return hr;
        std::uint8_t type = e[0x42];
        if (type != TypeStorage && type != TypeStream) return STG_E_DOCFILECORRUPT;
        if (parent->Depth >= MaxNesting) return STG_E_DOCFILECORRUPT;
        auto el = std::make_unique<Element>();
        if (!DecodeEntry(e, *el)) return STG_E_DOCFILECORRUPT;
        el->Parent = parent;
        el->Depth = parent->Depth + 1;
        el->Type = type == TypeStorage ? STGTY_STORAGE : STGTY_STREAM;
        if (type == TypeStream) {
            el->Size = Get64(e + 0x78);
            if (Major == 3) el->Size &= 0xFFFFFFFFu;
            el->SourceStart = Get32(e + 0x74);
            el->SourceMini = el->Size < MiniStreamCutoff;
            el->Loaded = el->Size == 0;
            el->ChainReady = el->Loaded;
        }
        const std::uint32_t left = Get32(e + 0x44), right = Get32(e + 0x48), child = Get32(e + 0x4C);
        Element* raw = el.get();
        if (!parent->Children.emplace(UpperName(el->Name), std::move(el)).second) return STG_E_DOCFILECORRUPT;
        if (left != NOSTREAM) stack.emplace_back(left, parent);
        if (right != NOSTREAM) stack.emplace_back(right, parent);
        if (type == TypeStorage && child != NOSTREAM) stack.emplace_back(child, raw);
    }
    return S_OK;
}

HRESULT Document::Parse(int FileFd, std::uint64_t Size) {
    Fd = FileFd;
    FileSize = Size;
    HeaderFields h;
    if (HRESULT hr = ReadHeader(h); FAILED(hr)) return hr;
    if (HRESULT hr = ReadFat(h); FAILED(hr)) return hr;
    if (HRESULT hr = WalkChain(h.DirStart, 0, true, DirChain); FAILED(hr)) return hr;
    if (DirChain.empty()) return STG_E_DOCFILECORRUPT;
    std::uint8_t root[DirEntrySize];
    {
        const std::uint8_t* e = nullptr;
        if (HRESULT hr = ReadEntry(0, e); FAILED(hr)) return hr;
        std::memcpy(root, e, DirEntrySize);
    }
    if (root[0x42] != TypeRoot) return STG_E_DOCFILECORRUPT;
    if (HRESULT hr = ReadMiniStream(root, h); FAILED(hr)) return hr;
    return ReadTree(root, h.Major);
}

HRESULT Document::PrepareSource(Element& E) {
    if (E.Loaded || E.ChainReady) return S_OK;
    // The declared size must fit in what the file holds before it is counted in sectors.
    const std::uint64_t room = E.SourceMini ? MiniStreamSize : static_cast<std::uint64_t>(SectorCount) * SectorSize;
    if (E.Size > room) return STG_E_DOCFILECORRUPT;
    HRESULT hr = E.SourceMini ? WalkMiniChain(E.SourceStart, (E.Size + MiniSectorSize - 1) / MiniSectorSize, E.Chain)
                              : WalkChain(E.SourceStart, (E.Size + SectorSize - 1) / SectorSize, false, E.Chain);
    if (FAILED(hr)) return hr;
    E.ChainReady = true;
    return S_OK;
}

// Copies stored bytes of a prepared stream; the range lies inside the stream.
HRESULT Document::ReadSource(const Element& E, std::uint64_t Offset, std::uint8_t* Out, std::size_t Count) const {
    const std::uint32_t unit = E.SourceMini ? MiniSectorSize : SectorSize;
    while (Count > 0) {
        const auto index = static_cast<std::size_t>(Offset / unit);
        const auto within = static_cast<std::uint32_t>(Offset % unit);
        std::size_t n = std::min<std::size_t>(Count, unit - within);
        std::uint64_t at;
        if (E.SourceMini) {
            std::uint64_t mini = static_cast<std::uint64_t>(E.Chain[index]) * MiniSectorSize + within;
            at = SectorOffset(MiniStreamChain[static_cast<std::size_t>(mini / SectorSize)]) + mini % SectorSize;
        } else {
            at = SectorOffset(E.Chain[index]) + within;
            // Consecutive sectors are read at once.
            for (std::size_t next = index + 1;
                 n < Count && next < E.Chain.size() && E.Chain[next] == E.Chain[next - 1] + 1; ++next)
                n = std::min<std::size_t>(Count, n + unit);
        }
        if (HRESULT hr = ReadAt(at, Out, n); FAILED(hr)) return hr;
        Out += n;
        Offset += n;
        Count -= n;
    }
    return S_OK;
}

// Gives the stream its own bytes, keeping at most Keep bytes of the stored content.
HRESULT Document::Materialize(Element& E, std::uint64_t Keep) {
    if (E.Loaded) return S_OK;
    if (HRESULT hr = PrepareSource(E); FAILED(hr)) return hr;
    std::uint64_t n = std::min(Keep, E.Size);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
    if (HRESULT hr = ReadSource(E, 0, bytes.data(), bytes.size()); FAILED(hr)) return hr;
    E.Bytes = std::move(bytes);
    E.Loaded = true;
    E.Chain = {};
    return S_OK;
}

namespace {

void Append32(std::string& Out, std::uint32_t v) {
    std::uint8_t b[4];
    Put32(b, v);
    Out.append(reinterpret_cast<const char*>(b), 4);
}
void AppendBytes(std::string& Out, const void* p, std::size_t n) { Out.append(static_cast<const char*>(p), n); }

// Builds a balanced tree over the ids [Lo, Hi) (already in directory order): the levels above
// the last are complete and black, the nodes of an incomplete last level red, so every path
// has the same number of black nodes and no red node has a red child.
std::uint32_t BuildTree(std::vector<DirOut>& Dir, std::uint32_t Lo, std::uint32_t Hi, unsigned Depth,
                        unsigned FullDepth) {
    if (Lo >= Hi) return NOSTREAM;
    std::uint32_t mid = Lo + (Hi - Lo) / 2;
    Dir[mid].Color = Depth >= FullDepth ? ColorRed : ColorBlack;
    Dir[mid].Left = BuildTree(Dir, Lo, mid, Depth + 1, FullDepth);
    Dir[mid].Right = BuildTree(Dir, mid + 1, Hi, Depth + 1, FullDepth);
    return mid;
}

}  // namespace

// Directory ids: each storage's children get consecutive ids in directory order, and a
// balanced tree over them.
std::vector<DirOut> Document::NumberDirectory() {
    std::vector<DirOut> dir;
    dir.push_back({Root.get()});
    for (std::size_t i = 0; i < dir.size(); ++i) {
        Element* e = dir[i].E;
        if (e->Type != STGTY_STORAGE) continue;
        if (i > 0) dir[i].Start = 0;  // storages have no content
        if (e->Children.empty()) continue;
        auto first = static_cast<std::uint32_t>(dir.size());
        for (auto& [k, c] : e->Children) dir.push_back({c.get()});
        auto last = static_cast<std::uint32_t>(dir.size());
        unsigned full = 0;
        while ((2ull << full) - 1 <= last - first) ++full;  // complete levels
        dir[i].Child = BuildTree(dir, first, last, 0, full);
    }
    return dir;
}

// Places the streams (small ones in the mini stream, others in whole sectors) and the
// regions of the file.
HRESULT Document::PlaceStreams(std::vector<DirOut>& Dir, Layout& L) {
    if (Dir.size() > MAXREGSECT) return STG_E_MEDIUMFULL;
    std::uint64_t miniSectors = 0;
    for (auto& d : Dir) {
        if (d.E->Type != STGTY_STREAM) continue;
        if (HRESULT hr = PrepareSource(*d.E); FAILED(hr)) return hr;
        d.Size = d.E->Size;
        if (d.Size > MaxStreamSize) return STG_E_MEDIUMFULL;  // only a version-4 file holds such
        if (d.Size == 0) continue;
        if (d.Size < MiniStreamCutoff) {
            d.Start = static_cast<std::uint32_t>(miniSectors);
            miniSectors += (d.Size + MiniSectorSize - 1) / MiniSectorSize;
        } else {
            d.Start = static_cast<std::uint32_t>(L.StreamSectors);  // relative for now
            L.StreamSectors += (d.Size + 511) / 512;
        }
    }
    L.DirSectors = (Dir.size() + 3) / 4;
    L.MiniFatSectors = (miniSectors + 127) / 128;
    L.MiniStreamBytes = miniSectors * MiniSectorSize;
    L.MiniStreamSectors = (L.MiniStreamBytes + 511) / 512;
    const std::uint64_t data = L.DirSectors + L.MiniFatSectors + L.MiniStreamSectors + L.StreamSectors;
    L.Fat = (data + 127) / 128;
    for (;;) {
        L.Difat = L.Fat <= HeaderDifatCount ? 0 : (L.Fat - HeaderDifatCount + 126) / 127;
        std::uint64_t need = (data + L.Fat + L.Difat + 127) / 128;
        if (need <= L.Fat) break;
        L.Fat = need;
    }
    if (data + L.Fat + L.Difat > MAXREGSECT || L.MiniStreamBytes > MaxStreamSize) return STG_E_MEDIUMFULL;
    L.MiniFatFirst = static_cast<std::uint32_t>(L.DirSectors);
    L.MiniStreamFirst = static_cast<std::uint32_t>(L.MiniFatFirst + L.MiniFatSectors);
    L.StreamFirst = static_cast<std::uint32_t>(L.MiniStreamFirst + L.MiniStreamSectors);
    L.FatFirst = static_cast<std::uint32_t>(L.StreamFirst + L.StreamSectors);
    L.DifatFirst = static_cast<std::uint32_t>(L.FatFirst + L.Fat);
    for (auto& d : Dir)
        if (d.E->Type == STGTY_STREAM && d.Size >= MiniStreamCutoff) d.Start += L.StreamFirst;
    Dir[0].Start = miniSectors > 0 ? L.MiniStreamFirst : ENDOFCHAIN;
    Dir[0].Size = L.MiniStreamBytes;
    return S_OK;
}

// The FAT: every region is one consecutive chain.
std::vector<std::uint32_t> Document::BuildFat(const std::vector<DirOut>& Dir, const Layout& L) {
    std::vector<std::uint32_t> fat(static_cast<std::size_t>(L.Fat * 128), FREESECT);
    auto chain = [&](std::uint32_t first, std::uint64_t count) {
        for (std::uint64_t i = 0; i < count; ++i)
            fat[first + i] = i + 1 < count ? static_cast<std::uint32_t>(first + i + 1) : ENDOFCHAIN;
    };
    chain(0, L.DirSectors);
    chain(L.MiniFatFirst, L.MiniFatSectors);
    chain(L.MiniStreamFirst, L.MiniStreamSectors);
    for (const auto& d : Dir)
        if (d.E->Type == STGTY_STREAM && d.Size >= MiniStreamCutoff) chain(d.Start, (d.Size + 511) / 512);
    for (std::uint64_t i = 0; i < L.Fat; ++i) fat[L.FatFirst + i] = FATSECT;
    for (std::uint64_t i = 0; i < L.Difat; ++i) fat[L.DifatFirst + i] = DIFSECT;
    return fat;
}

void Document::PutHeader(std::string& Out, const Layout& L) {
    std::uint8_t header[HeaderSize] = {};
    std::memcpy(header, Signature, sizeof(Signature));
    Put16(header + 0x18, 0x3E);
    Put16(header + 0x1A, 3);
    Put16(header + 0x1C, 0xFFFE);
    Put16(header + 0x1E, 9);
    Put16(header + 0x20, 6);
    Put32(header + 0x2C, static_cast<std::uint32_t>(L.Fat));
    Put32(header + 0x30, 0);
    Put32(header + 0x38, static_cast<std::uint32_t>(MiniStreamCutoff));
    Put32(header + 0x3C, L.MiniFatSectors > 0 ? L.MiniFatFirst : ENDOFCHAIN);
    Put32(header + 0x40, static_cast<std::uint32_t>(L.MiniFatSectors));
    Put32(header + 0x44, L.Difat > 0 ? L.DifatFirst : ENDOFCHAIN);
    Put32(header + 0x48, static_cast<std::uint32_t>(L.Difat));
    for (std::uint32_t i = 0; i < HeaderDifatCount; ++i)
        Put32(header + 0x4C + 4 * i, i < L.Fat ? L.FatFirst + i : FREESECT);
    AppendBytes(Out, header, sizeof(header));
}

void Document::PutDirectory(std::string& Out, const std::vector<DirOut>& Dir, const Layout& L) {
    for (std::size_t i = 0; i < L.DirSectors * 4; ++i) {
        std::uint8_t e[DirEntrySize] = {};
        if (i < Dir.size()) {
            const DirOut& d = Dir[i];
            const std::u16string& name = i == 0 ? std::u16string(u"Root Entry") : d.E->Name;
            for (std::size_t j = 0; j < name.size(); ++j) Put16(e + 2 * j, name[j]);
            Put16(e + 0x40, static_cast<std::uint16_t>((name.size() + 1) * 2));
            e[0x42] = i == 0 ? TypeRoot : d.E->Type == STGTY_STORAGE ? TypeStorage : TypeStream;
            e[0x43] = d.Color;
            Put32(e + 0x44, d.Left);
            Put32(e + 0x48, d.Right);
            Put32(e + 0x4C, d.Child);
            if (d.E->Type == STGTY_STORAGE) {
                std::memcpy(e + 0x50, &d.E->ClassId, sizeof(CLSID));
                Put32(e + 0x64, d.E->Created.dwLowDateTime);
                Put32(e + 0x68, d.E->Created.dwHighDateTime);
                Put32(e + 0x6C, d.E->Modified.dwLowDateTime);
                Put32(e + 0x70, d.E->Modified.dwHighDateTime);
            }
            Put32(e + 0x60, d.E->StateBits);
            Put32(e + 0x74, d.Start);
            Put64(e + 0x78, d.Size);
        } else {
            Put32(e + 0x44, NOSTREAM);
            Put32(e + 0x48, NOSTREAM);
            Put32(e + 0x4C, NOSTREAM);
        }
        AppendBytes(Out, e, sizeof(e));
    }
}

void Document::PutMiniFat(std::string& Out, const std::vector<DirOut>& Dir, const Layout& L) {
    std::uint64_t written = 0;
    for (const auto& d : Dir) {
        if (d.E->Type != STGTY_STREAM || d.Size == 0 || d.Size >= MiniStreamCutoff) continue;
        std::uint64_t n = (d.Size + MiniSectorSize - 1) / MiniSectorSize;
        for (std::uint64_t i = 0; i < n; ++i)
            Append32(Out, i + 1 < n ? static_cast<std::uint32_t>(d.Start + i + 1) : ENDOFCHAIN);
        written += n;
    }
    for (; written < L.MiniFatSectors * 128; ++written) Append32(Out, FREESECT);
}

// Stream contents: the mini streams, then the others, each padded to its unit.
HRESULT Document::PutContents(std::string& Out, const std::vector<DirOut>& Dir, const Layout& L) const {
    auto put = [&](const Element& e, std::uint32_t unit) -> HRESULT {
        if (e.Loaded) {
            AppendBytes(Out, e.Bytes.data(), e.Bytes.size());
        } else {
            const std::size_t at = Out.size();
            Out.resize(at + static_cast<std::size_t>(e.Size));
            if (HRESULT hr = ReadSource(e, 0, reinterpret_cast<std::uint8_t*>(Out.data() + at),
                                        static_cast<std::size_t>(e.Size));
                FAILED(hr))
                return hr;
        }
        if (e.Size % unit) Out.append(unit - e.Size % unit, '\0');
        return S_OK;
    };
    for (const auto& d : Dir)
        if (d.E->Type == STGTY_STREAM && d.Size > 0 && d.Size < MiniStreamCutoff)
            if (HRESULT hr = put(*d.E, MiniSectorSize); FAILED(hr)) return hr;
    if (L.MiniStreamBytes % 512) Out.append(512 - L.MiniStreamBytes % 512, '\0');
    for (const auto& d : Dir)
        if (d.E->Type == STGTY_STREAM && d.Size >= MiniStreamCutoff)
            if (HRESULT hr = put(*d.E, 512); FAILED(hr)) return hr;
    return S_OK;
}

void Document::PutFatAndDifat(std::string& Out, const std::vector<std::uint32_t>& FatTable, const Layout& L) {
    for (std::uint32_t v : FatTable) Append32(Out, v);
    for (std::uint64_t i = 0; i < L.Difat; ++i) {
        for (std::uint64_t j = 0; j < 127; ++j) {
            std::uint64_t k = HeaderDifatCount + i * 127 + j;
            Append32(Out, k < L.Fat ? static_cast<std::uint32_t>(L.FatFirst + k) : FREESECT);
        }
        Append32(Out, i + 1 < L.Difat ? static_cast<std::uint32_t>(L.DifatFirst + i + 1) : ENDOFCHAIN);
    }
}

// Builds the image of the file (version 3, 512-byte sectors) and writes it through the
// platform's one atomic write. No lock file is taken: a save replaces the whole file and
// merges nothing read from it, so two saves at once cannot mix, and documents get no lock
// files beside them.
HRESULT Document::Save() {
    if (Path.empty()) {
        Dirty = false;
        return S_OK;
    }
    std::vector<DirOut> dir = NumberDirectory();
    Layout layout;
    if (HRESULT hr = PlaceStreams(dir, layout); FAILED(hr)) return hr;
    const std::vector<std::uint32_t> fat = BuildFat(dir, layout);
    std::string image;
    image.reserve(static_cast<std::size_t>((1 + layout.DirSectors + layout.MiniFatSectors + layout.MiniStreamSectors +
                                            layout.StreamSectors + layout.Fat + layout.Difat) *
                                           512));
    PutHeader(image, layout);
    PutDirectory(image, dir, layout);
    PutMiniFat(image, dir, layout);
    if (HRESULT hr = PutContents(image, dir, layout); FAILED(hr)) return hr;
    PutFatAndDifat(image, fat, layout);

    if (int e = WriteFileAtomicPosix(Path, image); e != 0) return FromErrno(e, STG_E_WRITEFAULT);
    Dirty = false;
    return S_OK;
}

template <class Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++Refs; }
    ULONG Release() override {
        ULONG r = --Refs;
        if (r == 0) delete this;
        return r;
    }

protected:
    ULONG Refs = 1;
};

void FillStat(STATSTG& s, const Element& e, DWORD Mode, DWORD Flags, std::u16string_view Name) {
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

class StreamImpl final : public RefCounted<IStream> {
public:
    StreamImpl(std::shared_ptr<Document> Doc, Element* E, DWORD Mode) : Doc(std::move(Doc)), E(E), Mode(Mode) {
        E->Open = true;
    }
    ~StreamImpl() override { E->Open = false; }

    HRESULT Read(void* Buffer, ULONG Count, ULONG* Done) override {
        if (Done) *Done = 0;
        if (Doc->Reverted) return STG_E_REVERTED;
        if (!CanRead(Mode & 3)) return STG_E_ACCESSDENIED;
        if (Count == 0) return S_OK;
        if (Buffer == nullptr) return STG_E_INVALIDPOINTER;
        if (Position >= E->Size) return S_OK;
        auto n = static_cast<ULONG>(std::min<std::uint64_t>(Count, E->Size - Position));
        if (E->Loaded)
            std::memcpy(Buffer, E->Bytes.data() + Position, n);
        else if (HRESULT hr = Doc->ReadSource(*E, Position, static_cast<std::uint8_t*>(Buffer), n); FAILED(hr))
            return hr;
        Position += n;
        if (Done) *Done = n;
        return S_OK;
    }

    HRESULT Write(const void* Buffer, ULONG Count, ULONG* Done) override {
        if (Done) *Done = 0;
        if (Doc->Reverted) return STG_E_REVERTED;
        if (!CanWrite(Mode & 3)) return STG_E_ACCESSDENIED;
        if (Count == 0) return S_OK;
        if (Buffer == nullptr) return STG_E_INVALIDPOINTER;
        if (Position > MaxStreamSize - Count) return STG_E_MEDIUMFULL;
        try {
            if (HRESULT hr = Doc->Materialize(*E, MaxStreamSize); FAILED(hr)) return hr;
            std::uint64_t end = Position + Count;
            if (end > E->Bytes.size()) E->Bytes.resize(static_cast<std::size_t>(end));
            std::memcpy(E->Bytes.data() + Position, Buffer, Count);
            E->Size = E->Bytes.size();
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        Position += Count;
        Doc->Dirty = true;
        if (Done) *Done = Count;
        return S_OK;
    }

    HRESULT Seek(std::int64_t Move, DWORD Origin, std::uint64_t* NewPosition) override {
        if (Doc->Reverted) return STG_E_REVERTED;
        std::uint64_t base;
        switch (Origin) {
            case STREAM_SEEK_SET: base = 0; break;
            case STREAM_SEEK_CUR: base = Position; break;
            case STREAM_SEEK_END: base = E->Size; break;
            default: return STG_E_INVALIDFUNCTION;
        }
        if (Move < 0 && static_cast<std::uint64_t>(-(Move + 1)) + 1 > base) return STG_E_INVALIDFUNCTION;
        std::uint64_t p = base + static_cast<std::uint64_t>(Move);
        if (Move > 0 && p < base) return STG_E_INVALIDFUNCTION;
        Position = p;
        if (NewPosition) *NewPosition = Position;
        return S_OK;
    }

    HRESULT SetSize(std::uint64_t NewSize) override {
        if (Doc->Reverted) return STG_E_REVERTED;
        if (!CanWrite(Mode & 3)) return STG_E_ACCESSDENIED;
        if (NewSize > MaxStreamSize) return STG_E_MEDIUMFULL;
        if (NewSize == E->Size) return S_OK;
        try {
            if (HRESULT hr = Doc->Materialize(*E, NewSize); FAILED(hr)) return hr;
            E->Bytes.resize(static_cast<std::size_t>(NewSize));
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
        std::vector<std::uint8_t> buf(64 * 1024);
        while (Count > 0) {
            ULONG got = 0, put = 0;
            auto want = static_cast<ULONG>(std::min<std::uint64_t>(Count, buf.size()));
            if (HRESULT hr = Read(buf.data(), want, &got); FAILED(hr)) return hr;
            if (got == 0) break;
            if (ReadTotal) *ReadTotal += got;
            HRESULT hr = Target->Write(buf.data(), got, &put);
            if (WrittenTotal) *WrittenTotal += put;
            if (FAILED(hr)) return hr;
            Count -= got;
        }
        return S_OK;
    }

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
    EnumImpl(std::shared_ptr<const std::vector<EnumEntry>> Entries, std::size_t Index)
        : Entries(std::move(Entries)), Index(Index) {}

    HRESULT Next(ULONG Count, STATSTG* Out, ULONG* Fetched) override {
        if (Fetched) *Fetched = 0;
        if (Count > 0 && Out == nullptr) return STG_E_INVALIDPOINTER;
        if (Count > 1 && Fetched == nullptr) return STG_E_INVALIDPARAMETER;
        ULONG done = 0;
        for (; done < Count && Index < Entries->size(); ++done, ++Index) {
            const EnumEntry& e = (*Entries)[Index];
            STATSTG& s = Out[done];
            s = STATSTG{};
            s.type = e.Type;
            s.cbSize = e.Size;
            s.ctime = e.Created;
            s.mtime = e.Modified;
            s.clsid = e.ClassId;
            s.grfStateBits = e.StateBits;
            s.pwcsName = CopyName(e.Name);
            if (s.pwcsName == nullptr) {
                for (ULONG i = 0; i < done; ++i) CoTaskMemFree(Out[i].pwcsName);
                return STG_E_INSUFFICIENTMEMORY;
            }
        }
        if (Fetched) *Fetched = done;
        return done == Count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG Count) override {
        std::size_t left = Entries->size() - Index;
        Index += std::min<std::size_t>(Count, left);
        return Count <= left ? S_OK : S_FALSE;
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
                    Doc->Save();
                } catch (const std::bad_alloc&) {}
            }
            Doc->Reverted = true;
            Doc->Unregister();
        }
    }

    HRESULT CreateStream(const char16_t* Name, DWORD NewMode, DWORD, DWORD, IStream** Result) override {
        if (Result == nullptr) return STG_E_INVALIDPOINTER;
        *Result = nullptr;
        Element* e = nullptr;
        if (HRESULT hr = CreateElement(Name, NewMode, STGTY_STREAM, e); FAILED(hr)) return hr;
        *Result = new StreamImpl(Doc, e, NewMode & ~STGM_CREATE);
        return S_OK;
    }

    HRESULT OpenStream(const char16_t* Name, void* Reserved1, DWORD NewMode, DWORD Reserved2,
                       IStream** Result) override {
        if (Result == nullptr) return STG_E_INVALIDPOINTER;
        *Result = nullptr;
        if (Reserved1 != nullptr || Reserved2 != 0) return STG_E_INVALIDPARAMETER;
        Element* e = nullptr;
        if (HRESULT hr = OpenElement(Name, NewMode, STGTY_STREAM, e); FAILED(hr)) return hr;
        if (HRESULT hr = Doc->PrepareSource(*e); FAILED(hr)) return hr;
        *Result = new StreamImpl(Doc, e, NewMode);
        return S_OK;
    }

    HRESULT CreateStorage(const char16_t* Name, DWORD NewMode, DWORD, DWORD, IStorage** Result) override {
        if (Result == nullptr) return STG_E_INVALIDPOINTER;
        *Result = nullptr;
        Element* e = nullptr;
        if (HRESULT hr = CreateElement(Name, NewMode, STGTY_STORAGE, e); FAILED(hr)) return hr;
        *Result = new StorageImpl(Doc, e, NewMode & ~STGM_CREATE, false);
        return S_OK;
    }

    HRESULT OpenStorage(const char16_t* Name, IStorage* Priority, DWORD NewMode, char16_t** Exclude, DWORD Reserved,
                        IStorage** Result) override {
        if (Result == nullptr) return STG_E_INVALIDPOINTER;
        *Result = nullptr;
        if (Priority != nullptr || Exclude != nullptr) return STG_E_INVALIDFUNCTION;
        if (Reserved != 0) return STG_E_INVALIDPARAMETER;
        Element* e = nullptr;
        if (HRESULT hr = OpenElement(Name, NewMode, STGTY_STORAGE, e); FAILED(hr)) return hr;
        *Result = new StorageImpl(Doc, e, NewMode, false);
        return S_OK;
    }

    HRESULT Commit(DWORD) override {
        if (HRESULT hr = Usable(); FAILED(hr)) return hr;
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
        if (HRESULT hr = Usable(); FAILED(hr)) return hr;
        if (!CanRead(Mode & 3)) return STG_E_ACCESSDENIED;
        try {
            auto entries = std::make_shared<std::vector<EnumEntry>>();
            entries->reserve(E->Children.size());
            for (const auto& [k, c] : E->Children)
                entries->push_back({c->Name, c->Type, c->Type == STGTY_STREAM ? c->Size : 0, c->Created, c->Modified,
                                    c->ClassId, c->StateBits});
            *Result = new EnumImpl(std::move(entries), 0);
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        return S_OK;
    }

    HRESULT DestroyElement(const char16_t* Name) override {
        auto it = E->Children.end();
        if (HRESULT hr = FindForChange(Name, it); FAILED(hr)) return hr;
        if (it->second->AnyOpen()) return STG_E_ACCESSDENIED;
        E->Children.erase(it);
        Doc->Dirty = true;
        return S_OK;
    }

    HRESULT RenameElement(const char16_t* OldName, const char16_t* NewName) override {
        auto it = E->Children.end();
        if (HRESULT hr = FindForChange(OldName, it); FAILED(hr)) return hr;
        std::u16string_view newName;
        if (!ValidName(NewName, newName)) return STG_E_INVALIDNAME;
        std::u16string key = UpperName(newName);
        if (key != it->first && E->Children.count(key)) return STG_E_FILEALREADYEXISTS;
        if (it->second->AnyOpen()) return STG_E_ACCESSDENIED;
        auto node = E->Children.extract(it);
        node.mapped()->Name = std::u16string(newName);
        node.key() = std::move(key);
        E->Children.insert(std::move(node));
        Doc->Dirty = true;
        return S_OK;
    }

    HRESULT SetElementTimes(const char16_t* Name, const FILETIME* Created, const FILETIME*,
                            const FILETIME* Modified) override {
        Element* target = E;
        if (Name != nullptr) {
            auto it = E->Children.end();
            if (HRESULT hr = FindForChange(Name, it); FAILED(hr)) return hr;
            target = it->second.get();
        } else if (HRESULT hr = Changeable(); FAILED(hr)) {
            return hr;
        }
        // The file keeps times for storages only.
        if (target->Type != STGTY_STORAGE) return S_OK;
        if (Created) target->Created = *Created;
        if (Modified) target->Modified = *Modified;
        Doc->Dirty = true;
        return S_OK;
    }

    HRESULT SetClass(const CLSID& ClassId) override {
        if (HRESULT hr = Changeable(); FAILED(hr)) return hr;
        E->ClassId = ClassId;
        Doc->Dirty = true;
        return S_OK;
    }

    HRESULT SetStateBits(DWORD StateBits, DWORD Mask) override {
        if (HRESULT hr = Changeable(); FAILED(hr)) return hr;
        E->StateBits = (E->StateBits & ~Mask) | (StateBits & Mask);
        Doc->Dirty = true;
        return S_OK;
    }

    HRESULT Stat(STATSTG* Info, DWORD Flags) override {
        if (Info == nullptr) return STG_E_INVALIDPOINTER;
        if (HRESULT hr = Usable(); FAILED(hr)) return hr;
        std::u16string name = IsRoot ? Utf8ToUtf16(Doc->Path) : E->Name;
        FillStat(*Info, *E, Mode, Flags, name);
        if (!(Flags & STATFLAG_NONAME) && Info->pwcsName == nullptr) return STG_E_INSUFFICIENTMEMORY;
        return S_OK;
    }

private:
    std::shared_ptr<Document> Doc;
    Element* E;
    DWORD Mode;
    bool IsRoot;

    HRESULT Usable() const { return Doc->Reverted ? STG_E_REVERTED : S_OK; }
    HRESULT Changeable() const {
        if (Doc->Reverted) return STG_E_REVERTED;
        return CanWrite(Mode & 3) ? S_OK : STG_E_ACCESSDENIED;
    }

    using ChildIt = decltype(Element::Children)::iterator;

    HRESULT FindForChange(const char16_t* Name, ChildIt& It) {
        if (HRESULT hr = Changeable(); FAILED(hr)) return hr;
        std::u16string_view name;
        if (!ValidName(Name, name)) return STG_E_INVALIDNAME;
        It = E->Children.find(UpperName(name));
        return It == E->Children.end() ? STG_E_FILENOTFOUND : S_OK;
    }

    HRESULT CreateElement(const char16_t* Name, DWORD NewMode, DWORD Type, Element*& Out) {
        if (HRESULT hr = Usable(); FAILED(hr)) return hr;
        ModeBits m{};
        if (HRESULT hr = ParseMode(NewMode, true, true, m); FAILED(hr)) return hr;
        if (!CanWrite(Mode & 3)) return STG_E_ACCESSDENIED;
        std::u16string_view name;
        if (!ValidName(Name, name)) return STG_E_INVALIDNAME;
        try {
            std::u16string key = UpperName(name);
            auto it = E->Children.find(key);
            if (it != E->Children.end()) {
                if (!m.Create) return STG_E_FILEALREADYEXISTS;
                if (it->second->AnyOpen()) return STG_E_ACCESSDENIED;
                E->Children.erase(it);
            }
            if (E->Depth >= MaxNesting) return STG_E_INVALIDFUNCTION;  // deeper than a file may nest
            auto el = std::make_unique<Element>();
            el->Name = std::u16string(name);
            el->Type = Type;
            el->Parent = E;
            el->Depth = E->Depth + 1;
            Out = el.get();
            E->Children.emplace(std::move(key), std::move(el));
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        Doc->Dirty = true;
        return S_OK;
    }

    HRESULT OpenElement(const char16_t* Name, DWORD NewMode, DWORD Type, Element*& Out) {
        if (HRESULT hr = Usable(); FAILED(hr)) return hr;
        ModeBits m{};
        if (HRESULT hr = ParseMode(NewMode, false, true, m); FAILED(hr)) return hr;
        std::u16string_view name;
        if (!ValidName(Name, name)) return STG_E_INVALIDNAME;
        auto it = E->Children.find(UpperName(name));
        if (it == E->Children.end() || it->second->Type != Type) return STG_E_FILENOTFOUND;
        // A child gets no more access than its parent has.
        if ((CanWrite(m.Access) && !CanWrite(Mode & 3)) || (CanRead(m.Access) && !CanRead(Mode & 3)))
            return STG_E_INVALIDFLAG;
        if (it->second->Open) return STG_E_ACCESSDENIED;
        Out = it->second.get();
        return S_OK;
    }
};

// A file counts as read-only when this user may not write it or when no one may (the
// read-only attribute, which is honoured even for the superuser because saving replaces the
// file by renaming and so never meets the kernel's permission check).
bool ReadOnlyFile(const char* Path, const struct stat& St) {
    return access(Path, W_OK) != 0 || (St.st_mode & 0222) == 0;
}

HRESULT CheckFolder(const std::string& Path) {
    struct stat st {};
    std::string dir = DirName(Path);
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return STG_E_PATHNOTFOUND;
    if (access(dir.c_str(), W_OK) != 0) return STG_E_ACCESSDENIED;
    return S_OK;
}

HRESULT MissingFile(const std::string& Path) {
    struct stat st {};
    std::string dir = DirName(Path);
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? STG_E_FILENOTFOUND : STG_E_PATHNOTFOUND;
}

}  // namespace

HRESULT StgCreateDocfile(const char* FileName, DWORD Mode, DWORD Reserved, IStorage** Result) {
    if (Result == nullptr) return STG_E_INVALIDPOINTER;
    *Result = nullptr;
    if (Reserved != 0) return STG_E_INVALIDPARAMETER;
    ModeBits m{};
    if (HRESULT hr = ParseMode(Mode, true, false, m); FAILED(hr)) return hr;
    if (!CanWrite(m.Access)) return STG_E_INVALIDFLAG;
    try {
        auto doc = std::make_shared<Document>();
        doc->Root = std::make_unique<Element>();
        doc->Root->Name = u"Root Entry";
        doc->Dirty = true;
        if (FileName != nullptr && *FileName != 0) {
            doc->Path = FileName;
            struct stat st {};
            if (stat(FileName, &st) == 0) {
                if (!m.Create) return STG_E_FILEALREADYEXISTS;
                if (!S_ISREG(st.st_mode) || ReadOnlyFile(FileName, st)) return STG_E_ACCESSDENIED;
            }
            if (HRESULT hr = CheckFolder(doc->Path); FAILED(hr)) return hr;
            if (HRESULT hr = doc->Register(CanonicalPath(doc->Path), m.Access, m.Share); FAILED(hr)) return hr;
        }
        Element* root = doc->Root.get();
        *Result = new StorageImpl(std::move(doc), root, Mode & ~STGM_CREATE, true);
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
    ModeBits m{};
    if (HRESULT hr = ParseMode(Mode, false, false, m); FAILED(hr)) return hr;
    std::string path = FileName;
    auto doc = std::make_shared<Document>();
    doc->Path = path;
    // The share check comes first: a file being created here is not on disk until it is saved.
    if (HRESULT hr = doc->Register(CanonicalPath(path), m.Access, m.Share); FAILED(hr)) return hr;
    struct stat st {};
    if (stat(FileName, &st) != 0) return errno == ENOENT ? MissingFile(path) : FromErrno(errno, STG_E_READFAULT);
    if (!S_ISREG(st.st_mode)) return STG_E_ACCESSDENIED;
    if (CanWrite(m.Access)) {
        if (ReadOnlyFile(FileName, st)) return STG_E_ACCESSDENIED;
        if (HRESULT hr = CheckFolder(path); FAILED(hr)) return STG_E_ACCESSDENIED;
    }
    try {
        // The file stays open with the document; its sectors are read as they are needed.
        // Opened without blocking, and checked again once open, so that a FIFO or device put
        // in place of the file is refused and never waited on.
        const int fd = open(FileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return FromErrno(errno, STG_E_READFAULT);
        struct stat fst {};
        if (fstat(fd, &fst) != 0 || !S_ISREG(fst.st_mode)) {
            close(fd);
            return STG_E_ACCESSDENIED;
        }
        if (HRESULT hr = doc->Parse(fd, static_cast<std::uint64_t>(fst.st_size)); FAILED(hr)) return hr;
        Element* root = doc->Root.get();
        *Result = new StorageImpl(std::move(doc), root, Mode, true);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT StgIsStorageFile(const char* FileName) {
    if (FileName == nullptr || *FileName == 0) return STG_E_INVALIDNAME;
    int fd = open(FileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? MissingFile(FileName) : FromErrno(errno, STG_E_READFAULT);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return STG_E_ACCESSDENIED;
    }
    std::uint8_t head[sizeof(Signature)];
    ssize_t n;
    do {
        n = ::read(fd, head, sizeof(head));
    } while (n < 0 && errno == EINTR);
    int e = errno;
    close(fd);
    if (n < 0) return FromErrno(e, STG_E_READFAULT);
    return n == static_cast<ssize_t>(sizeof(head)) && std::memcmp(head, Signature, sizeof(head)) == 0 ? S_OK : S_FALSE;
}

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
            char buf[48];
            std::snprintf(buf, sizeof(buf), "Unknown error 0x%08X.", static_cast<unsigned>(Code));
            return buf;
        }
    }
}

}  // namespace platform
