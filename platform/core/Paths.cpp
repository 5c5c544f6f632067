/*
 * Turns Windows-style 1252 paths into POSIX UTF-8 paths and back, finds names on a case-sensitive
 * file system without regard to case, and reads, saves, lists and creates files through them. A
 * path first goes through SplitPath, which applies the drive table; the lookups then walk its
 * components with FindInFolder, and file operations work on the result. Whole-file reads share one
 * loop over TFileReader. WriteFileAtomic and TAtomicFileWriter save in the same order: check the
 * target, create a locked temporary file beside it, write, then commit by rename. Both path
 * directions read the same drive table, so changing a root changes what existing Windows paths
 * mean.
 */
#include "platform/core/Paths.h"

#include "platform/core/HugePages.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <mutex>
#include <pwd.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// The table is built on first use, so it is ready even for a call made while other statics are
// still being initialised. Until SetDriveRoot is called, each drive letter stands for "/".
std::array<std::string, 26>& DriveRoots() {
    static std::array<std::string, 26> Roots = [] {
        std::array<std::string, 26> R;
        R.fill("/");
        return R;
    }();
    return Roots;
}

bool IsSep(char C) { return C == '\\' || C == '/'; }

bool IsDriveLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }

// Needs a letter that passed IsDriveLetter; other characters would give an index outside the
// table. Both 'c' and 'C' give 2.
int DriveIndex(char C) { return (C >= 'a' ? C - 'a' : C - 'A'); }

// A path split into its POSIX root ("" for a relative path) and its 1252 components.
struct TSplitPath {
    // Holds UTF-8 as stored in the drive table, while Parts stay in 1252, so a join has to convert
    // the parts but not the root.
    std::string Root;
    std::vector<std::string> Parts;
};

// An empty root means a relative path, so no slash is put in front. The check for a trailing slash
// keeps "/" plus "a" from becoming "//a".
std::string JoinPosix(const std::string& Root, const std::string& Name) {
    if (Root.empty()) return Name;
    if (Root.back() == '/') return Root + Name;
    return Root + "/" + Name;
}

// Resolves no links and touches no disk. With drive C at "/", "C:\Docs\..\a.txt" gives root "/"
// and the single part "a.txt". It throws EInOutError for an embedded NUL or a network path, and
// the callers that do not catch this, such as FileExists, pass it on.
TSplitPath SplitPath(std::string_view Path) {
    // POSIX calls stop at the first NUL, so a name with one inside would silently reach a
    // different, shorter path.
    if (Path.find('\0') != std::string_view::npos) throw EInOutError("Invalid file name", 123);
    TSplitPath S;
    std::size_t I = 0;
    bool Absolute = false;
    // A drive prefix makes the path absolute even without a separator after the colon: "C:a.txt"
    // is read like "C:\a.txt", as no current folder per drive is kept.
    if (Path.size() >= 2 && IsDriveLetter(Path[0]) && Path[1] == ':') {
        S.Root = DriveRoots()[static_cast<std::size_t>(DriveIndex(Path[0]))];
        Absolute = true;
        I = 2;
    } else if (Path.size() >= 2 && IsSep(Path[0]) && IsSep(Path[1]) && Path[0] == '\\') {
        throw EInOutError("Network paths are not supported: " + std::string(Path), 3);
    } else if (!Path.empty() && Path[0] == '/') {
        S.Root = "/";
        Absolute = true;
    } else if (!Path.empty() && Path[0] == '\\') {
        // A leading backslash without a drive letter means the root of drive C, whereas a leading
        // slash above means the real POSIX root. The two differ once drive C has been mapped to
        // another folder.
        S.Root = DriveRoots()[static_cast<std::size_t>('C' - 'A')];
        Absolute = true;
    }
    while (I < Path.size()) {
        while (I < Path.size() && IsSep(Path[I])) ++I;
        const std::size_t Start = I;
        while (I < Path.size() && !IsSep(Path[I])) ++I;
        if (I == Start) break;
        std::string Part(Path.substr(Start, I - Start));
        // Dots are folded only in absolute paths. A relative path may need its leading ".." to
        // climb out of the current folder, so there they stay as ordinary parts.
        if (Absolute) {
            if (Part == ".") continue;
            if (Part == "..") {
                // A ".." at the root is dropped, so "C:\..\a" stays inside the folder mapped to
                // the drive.
                if (!S.Parts.empty()) S.Parts.pop_back();
                continue;
            }
        }
        S.Parts.push_back(std::move(Part));
    }
    return S;
}

std::string JoinSplit(const TSplitPath& S) {
    std::string Out = S.Root;
    for (const std::string& P : S.Parts) Out = JoinPosix(Out, AnsiToUtf8(P));
    if (Out.empty()) Out = ".";
    return Out;
}

// Uses lstat, so a symbolic link counts as existing even when the file it names is gone.
bool Exists(const std::string& P) {
    struct stat St;
    return ::lstat(P.c_str(), &St) == 0;
}

// Finds Name in the folder Dir without regard to case: the exact name when it exists,
// else the first matching entry in byte order. Answers the UTF-8 entry name or empty.
std::string FindInFolder(const std::string& Dir, const std::string& Name1252) {
    const std::string Exact = AnsiToUtf8(Name1252);
    // The exact spelling wins and spares reading the folder. An empty Dir comes from a relative
    // path and means the current folder.
    if (Exists(JoinPosix(Dir.empty() ? "." : Dir, Exact))) return Exact;
    if (Name1252 == "." || Name1252 == "..") return {};
    std::unique_ptr<DIR, int (*)(DIR*)> D(::opendir(Dir.empty() ? "." : Dir.c_str()), ::closedir);
    if (!D) return {};
    std::string Best;
    std::string Ansi;
    while (dirent* E = ::readdir(D.get())) {
        const std::string_view N = E->d_name;
        // A name that cannot be written in 1252 could never be spelled by a caller, so it is
        // passed over.
        if (!TryUtf8ToAnsi(N, Ansi)) continue;
        if (!SameText(Ansi, Name1252)) continue;
        // readdir gives no fixed order; taking the smallest name makes the choice repeatable. With
        // "README" and "Readme" present, a search for "readme" finds "README", because 'E' sorts
        // before 'e'.
        if (Best.empty() || N < Best) Best = N;
    }
    return Best;
}

std::string ErrnoText(int E) { return std::strerror(E); }

// Takes the errno as an argument so that callers can save it before clean-up calls such as close
// change it.
[[noreturn]] void ThrowIO(const std::string& What, std::string_view Path, int Errno, bool Writing) {
    throw EInOutError(What + " \"" + ShownPath(Path) + "\": " + ErrnoText(Errno), IOErrorCodeFromErrno(Errno, Writing));
}

mode_t DefaultFileMode() {
    static const mode_t Mode = [] {
        // The mask can be read only by setting it, so it is replaced for a moment and put back.
        // The result is cached: a mask of 022 gives 0666 & ~022 = 0644, and a later change of the
        // mask is not seen.
        const mode_t Mask = ::umask(022);
        ::umask(Mask);
        return static_cast<mode_t>(0666 & ~Mask);
    }();
    return Mode;
}

// A relative value counts as unset, because its meaning would shift with the current folder.
std::string EnvFolder(const char* Name) {
    const char* V = std::getenv(Name);
    if (!V || V[0] != '/') return {};
    return V;
}

// Falls back from HOME to the user database and then to "/tmp", so the answer is never empty and
// always starts with a slash.
std::string HomeFolder() {
    std::string H = EnvFolder("HOME");
    if (!H.empty()) return H;
    if (const passwd* Pw = ::getpwuid(::getuid()); Pw && Pw->pw_dir && Pw->pw_dir[0] == '/') return Pw->pw_dir;
    return "/tmp";
}

std::string TempFolderPosix() {
    std::string T = EnvFolder("TMPDIR");
    struct stat St;
    // TMPDIR is used only when it names an existing folder; stat lets it be a link to one.
    if (!T.empty() && ::stat(T.c_str(), &St) == 0 && S_ISDIR(St.st_mode)) return T;
    return "/tmp";
}

// Works from the deepest folder upwards: for "/a/b/c" with only "/a" present, the calls recurse to
// "/a", which answers true, and then create "/a/b" and "/a/b/c" on the way back. Something other
// than a folder in the way gives false.
bool MakeFolders(const std::string& Posix, mode_t Mode) {
    struct stat St;
    if (::stat(Posix.c_str(), &St) == 0) return S_ISDIR(St.st_mode);
    const std::size_t Slash = Posix.find_last_of('/');
    if (Slash != std::string::npos && Slash > 0) {
        if (!MakeFolders(Posix.substr(0, Slash), Mode)) return false;
    }
    if (::mkdir(Posix.c_str(), Mode) == 0) return true;
    // Another process may have created the folder since the stat above; that counts as success.
    return errno == EEXIST && ::stat(Posix.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

// Each mismatch lets the last "*" swallow one character more. For "a*c" and "abcc", the star is
// met with Mark 1; 'b' fails and moves Mark to 2, the first 'c' ends the pattern too early and
// moves it to 3, and the last 'c' then matches to the end.
bool MatchFrom(std::string_view P, std::string_view N) {
    // Iterative "*" matching with one back-tracking point: linear in practice.
    std::size_t Pi = 0, Ni = 0, Star = std::string_view::npos, Mark = 0;
    while (Ni < N.size()) {
        // The test against '*' keeps a star in the pattern a wildcard even where the name itself
        // contains a star.
        if (Pi < P.size() && (P[Pi] == '?' || (P[Pi] != '*' && AnsiUpperChar(P[Pi]) == AnsiUpperChar(N[Ni])))) {
            ++Pi;
            ++Ni;
        } else if (Pi < P.size() && P[Pi] == '*') {
            // Only the latest star is remembered. Going back to an earlier one could not help,
            // since the later star can already take any characters the earlier one would give up.
            Star = Pi++;
            Mark = Ni;
        } else if (Star != std::string_view::npos) {
            Pi = Star + 1;
            Ni = ++Mark;
        } else {
            return false;
        }
    }
    while (Pi < P.size() && P[Pi] == '*') ++Pi;
    // The name is used up here, so the pattern matches only if nothing but stars was left in it.
    return Pi == P.size();
}

}  // namespace

// ---- Mapping ------------------------------------------------------------------------------

void SetDriveRoot(char DriveLetter, std::string_view PosixFolder) {
    if (!IsDriveLetter(DriveLetter)) throw EInOutError("Invalid drive letter", 15);
    std::string Root(PosixFolder);
    // An empty or relative folder falls back to "/". Trailing slashes are then cut, so
    // "/mnt/data//" is stored as "/mnt/data"; FromPosixPath relies on this when it looks for a
    // slash right after the root.
    if (Root.empty() || Root[0] != '/') Root = "/";
    while (Root.size() > 1 && Root.back() == '/') Root.pop_back();
    DriveRoots()[static_cast<std::size_t>(DriveIndex(DriveLetter))] = Root;
}

std::string GetDriveRoot(char DriveLetter) {
    if (!IsDriveLetter(DriveLetter)) throw EInOutError("Invalid drive letter", 15);
    return DriveRoots()[static_cast<std::size_t>(DriveIndex(DriveLetter))];
}

void ResetDriveRoots() { DriveRoots().fill("/"); }

// Pure text conversion that keeps the caller's spelling. FindExistingPath or ResolvePathForWrite
// is needed to get the names as they are on disk.
std::string ToPosixPath(std::string_view Path) { return JoinSplit(SplitPath(Path)); }

// Made for error messages, so a path that SplitPath refuses is shown as given instead of raising a
// second error while the first is being reported.
std::string ShownPath(std::string_view Path) {
    try {
        return Path.empty() ? std::string() : Utf8ToAnsi(ToPosixPath(Path));
    } catch (const EInOutError&) {
        return std::string(Path);
    }
}

std::string WriteFailureReason(const std::string& TargetPosix, int Errno) {
    // These codes usually concern the folder rather than the file, so the folder is looked at to
    // name the actual cause. If it turns out to be in order, the general text for the errno is
    // used.
    if (Errno == ENOENT || Errno == ENOTDIR) {
        const std::size_t Cut = TargetPosix.find_last_of('/');
        const std::string Folder = Cut == std::string::npos ? std::string(".")
                                   : Cut == 0               ? std::string("/")
                                                            : TargetPosix.substr(0, Cut);
        struct stat St {};
        if (::stat(Folder.c_str(), &St) != 0) return "the folder " + Utf8ToAnsi(Folder) + " does not exist";
        if (!S_ISDIR(St.st_mode)) return Utf8ToAnsi(Folder) + " is not a folder";
    }
    if (Errno == EACCES || Errno == EPERM) return "permission denied";
    if (Errno == EROFS) return "the file system is read-only";
    return ErrnoText(Errno);
}

std::string FromPosixPath(std::string_view PosixPath) {
    const std::string Ansi = Utf8ToAnsi(PosixPath);
    // A relative path belongs to no drive; only its separators change.
    if (Ansi.empty() || Ansi[0] != '/') {
        std::string R = Ansi;
        std::replace(R.begin(), R.end(), '/', '\\');
        return R;
    }
    // The drive with the longest root that holds the path, drive C first among equals.
    int Best = -1;
    std::size_t BestLen = 0;
    for (int K = 0; K < 26; ++K) {
        const int D = (K + 2) % 26;  // C, D, ..., Z, A, B
        const std::string& R = DriveRoots()[static_cast<std::size_t>(D)];
        // The root must end at a component boundary: "/mnt/data" holds "/mnt/data/a" but not
        // "/mnt/database". The root "/" is handled apart because it already ends in a slash.
        const bool Holds =
            R == "/" || (Ansi.compare(0, R.size(), R) == 0 && (Ansi.size() == R.size() || Ansi[R.size()] == '/'));
        // The strict comparison keeps the first drive among equal roots, so with all roots at "/"
        // the answer is drive C.
        if (Holds && (Best < 0 || R.size() > BestLen)) {
            Best = D;
            BestLen = R.size();
        }
    }
    // No mapped root holds the path. It stays in POSIX form, which SplitPath still accepts because
    // of the leading slash.
    if (Best < 0) return Ansi;
    // Skips the root and the slash after it. With D at "/mnt/data" (9 characters), "/mnt/data/a/b"
    // is cut at 10 and gives "D:\a\b". For "/mnt/data" itself the cut is limited to 9, which
    // leaves nothing and gives "D:\".
    std::string Rest = BestLen == 1 ? Ansi.substr(1) : Ansi.substr(std::min(Ansi.size(), BestLen + 1));
    std::replace(Rest.begin(), Rest.end(), '/', '\\');
    while (!Rest.empty() && Rest.back() == '\\') Rest.pop_back();
    return std::string(1, static_cast<char>('A' + Best)) + ":\\" + Rest;
}

// Writing matters only for EIO and for codes not listed here; the others map the same way for
// reads and writes.
int IOErrorCodeFromErrno(int Errno, bool Writing) {
    switch (Errno) {
        case 0: return 0;
        case ENOENT: return 2;
        case ENOTDIR: return 3;
        case EMFILE:
        case ENFILE: return 4;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EBUSY: return 5;
        case EINVAL: return 12;
        case EROFS: return 150;
        case ENOSPC:
        case EFBIG:
        case EDQUOT: return 101;
        case EIO: return Writing ? 101 : 100;
        default: return Writing ? 101 : 100;
    }
}

// ---- Finding names without regard to case -------------------------------------------------

bool FindExistingPath(std::string_view Path, std::string& PosixPath) {
    const TSplitPath S = SplitPath(Path);
    std::string Cur = S.Root;
    for (const std::string& Part : S.Parts) {
        const std::string Found = FindInFolder(Cur, Part);
        if (Found.empty()) return false;
        Cur = JoinPosix(Cur, Found);
    }
    if (Cur.empty()) Cur = ".";
    // Needed for paths without components, such as "C:\", where the loop checks nothing and the
    // mapped root itself may be missing.
    if (!Exists(Cur)) return false;
    PosixPath = Cur;
    return true;
}

// Existing folders keep their spelling on disk, and names from the first missing one on are taken
// as written. If only "/docs" exists, "C:\Docs\New\a.txt" gives "/docs/New/a.txt" with drive C at
// "/". This keeps a save from creating a second file that differs only in case.
std::string ResolvePathForWrite(std::string_view Path) {
    const TSplitPath S = SplitPath(Path);
    std::string Cur = S.Root;
    bool Found = true;
    for (const std::string& Part : S.Parts) {
        std::string Name;
        // Once one component is missing, nothing can exist below it, so no further folder is
        // searched.
        if (Found) Name = FindInFolder(Cur, Part);
        if (Name.empty()) {
            Found = false;
            Name = AnsiToUtf8(Part);
        }
        Cur = JoinPosix(Cur, Name);
    }
    return Cur.empty() ? "." : Cur;
}

bool FileExists(std::string_view Path) {
    std::string P;
    struct stat St;
    // stat follows links, so a link to a regular file counts, while a dangling link found by the
    // lookup does not.
    return FindExistingPath(Path, P) && ::stat(P.c_str(), &St) == 0 && S_ISREG(St.st_mode);
}

bool DirectoryExists(std::string_view Path) {
    std::string P;
    struct stat St;
    return FindExistingPath(Path, P) && ::stat(P.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

// ---- Reading and writing ------------------------------------------------------------------

TFileBytes::TFileBytes(TFileBytes&& Other) noexcept
    : Bytes(std::exchange(Other.Bytes, nullptr)),
      Size(std::exchange(Other.Size, 0)),
      Capacity(std::exchange(Other.Capacity, 0)),
      Huge(std::exchange(Other.Huge, false)) {}

TFileBytes& TFileBytes::operator=(TFileBytes&& Other) noexcept {
    // Without this check a self-move would free the buffer and then keep the dangling pointer.
    if (this != &Other) {
        Free();
        Bytes = std::exchange(Other.Bytes, nullptr);
        Size = std::exchange(Other.Size, 0);
        Capacity = std::exchange(Other.Capacity, 0);
        Huge = std::exchange(Other.Huge, false);
    }
    return *this;
}

TFileBytes::~TFileBytes() { Free(); }

// Leaves the fields as they are, so it may be called only where they are overwritten next or the
// object ends. Huge selects the release that matches how Reserve got the memory.
void TFileBytes::Free() noexcept {
    if (Huge)
        UnmapHugePages(Bytes, Capacity);
    else
        delete[] Bytes;
}

// Never shrinks. The new memory is built in a separate object first, so if the allocation throws,
// the old buffer is still intact. A pointer from an earlier call is invalid after growth.
char* TFileBytes::Reserve(std::size_t N) {
    if (N <= Capacity) return Bytes;
    TFileBytes Grown;
    if (N >= HugePageSize) {
        Grown.Bytes = static_cast<char*>(MapHugePages(N));
        Grown.Capacity = WholeHugePages(N);
        Grown.Huge = true;
    } else {
        Grown.Bytes = new char[N];  // not value-initialised: the bytes are not cleared
        Grown.Capacity = N;
    }
    // Only Size bytes move over, not the whole capacity. Data written past Size is lost, so a
    // reader must set the size before it asks for more room.
    if (Size > 0) std::memcpy(Grown.Bytes, Bytes, Size);
    Grown.Size = Size;
    *this = std::move(Grown);
    return Bytes;
}

TFileReader::~TFileReader() {
    if (Fd >= 0) ::close(Fd);
}

bool TFileReader::Open(std::string_view APath) {
    std::string P;
    if (!FindExistingPath(APath, P)) return false;
    // Without blocking: a FIFO must not hang the reader (a regular file ignores the flag).
    const int F = ::open(P.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (F < 0) {
        const int E = errno;
        // The file may have vanished since the lookup, or be a dangling link; both count as not
        // found rather than as an error.
        if (E == ENOENT) return false;
        ThrowIO("Cannot open", APath, E, false);
    }
    struct stat St;
    if (::fstat(F, &St) != 0) {
        const int E = errno;
        ::close(F);
        ThrowIO("Cannot read", APath, E, false);
    }
    if (!S_ISREG(St.st_mode)) {
        ::close(F);
        if (S_ISDIR(St.st_mode)) ThrowIO("Cannot read", APath, EISDIR, false);
        throw EInOutError("Cannot read \"" + std::string(APath) + "\": it is not a regular file", 5);
    }
    // The previous file is let go only after the new one passed all checks, so a failed Open
    // leaves the reader on its old file and position.
    if (Fd >= 0) ::close(Fd);
    Fd = F;
    At = 0;
    Size = static_cast<std::size_t>(St.st_size);
    Path.assign(APath);
    return true;
}

std::size_t TFileReader::Read(char* Into, std::size_t Room) {
    for (;;) {
        // Reads at the reader's own offset At instead of the descriptor's. A result of 0 means the
        // end of the file, and fewer bytes than asked for is normal.
        const ssize_t N = ::pread(Fd, Into, Room, static_cast<off_t>(At));
        if (N >= 0) {
            At += static_cast<std::uint64_t>(N);
            return static_cast<std::size_t>(N);
        }
        // A read interrupted by a signal before it got any data is simply repeated.
        if (const int E = errno; E != EINTR) ThrowIO("Cannot read", Path, E, false);
    }
}

namespace {

// The room a read needs in each kind of buffer it reads into: a string is sized to it (and so
// filled with zeros past its old size), TFileBytes only grows.
char* ReadRoom(std::string& Out, std::size_t Want) {
    Out.resize(Want);
    return Out.data();
}
void SetReadSize(std::string& Out, std::size_t N) { Out.resize(N); }
char* ReadRoom(TFileBytes& Out, std::size_t Want) { return Out.Reserve(Want); }
void SetReadSize(TFileBytes& Out, std::size_t N) { Out.SetSize(N); }

// ReadWholeFile into Out, which the caller has emptied: the bytes are read straight into Out's
// own memory, which grows only when the file is larger than its capacity. Up to Limit bytes.
template <class TBuffer>
bool ReadWholeFileTo(std::string_view Path, TBuffer& Out, std::size_t Limit = std::numeric_limits<std::size_t>::max()) {
    TFileReader File;
    if (!File.Open(Path)) return false;
    // A file of 10 bytes gets room for 11: the first read returns 10, the second finds the end
    // with 0. If all 11 arrive, the file has grown and the next room is 22. A file that reports
    // size 0 but has content starts at 1 byte and doubles. With a Limit of 4, reading stops after
    // 4 bytes.
    const std::size_t Expected = std::min(File.OpenedSize() + 1, Limit);
    for (std::size_t Got = 0; Got < Limit;) {
        // Room for the file and one byte more (a read that fills it is followed by one that
        // finds the end, or what was appended since), then twice as much each time.
        const std::size_t Want = Got < Expected ? Expected : std::min(2 * Got, Limit);
        char* const Room = ReadRoom(Out, Want);
        const std::size_t N = File.Read(Room + Got, Want - Got);
        // Must come before the next ReadRoom, because a growing TFileBytes copies only the bytes
        // its size covers. For a string it also cuts off the unused room.
        SetReadSize(Out, Got + N);
        if (N == 0) break;
        Got += N;
    }
    return true;
}

}  // namespace

bool ReadWholeFile(std::string_view Path, std::string& Data) {
    // Read into a local string, so Data keeps its old content when the file is missing or the read
    // throws.
    std::string Out;
    if (!ReadWholeFileTo(Path, Out)) return false;
    Data = std::move(Out);
    return true;
}

bool ReadFileHead(std::string_view Path, std::size_t Bytes, std::string& Data) {
    std::string Out;
    if (!ReadWholeFileTo(Path, Out, Bytes)) return false;
    Data = std::move(Out);
    return true;
}

bool ReadWholeFileInto(std::string_view Path, TFileBytes& Data) {
    // The read writes Data from its start and its bytes are never cleared: a buffer kept from
    // an earlier read keeps its memory, and a new one is not filled with zeros.
    Data.clear();
    auto ClearOnFailure = platform::ScopeFailure([&] { Data.clear(); });
    if (ReadWholeFileTo(Path, Data)) return true;
    Data.clear();
    return false;
}

namespace {

constexpr std::string_view SaveTempMark = ".saving-";

// When this library was loaded: temporary files older than that belong to no save of this
// process.
const timespec ProcessStart = [] {
    timespec T{};
    ::clock_gettime(CLOCK_REALTIME, &T);
    return T;
}();

// Compares the seconds first and the nanoseconds only when they are equal. File times are
// wall-clock times, which is why ProcessStart is taken from the real-time clock.
bool OlderThanProcess(const struct stat& St) {
    return St.st_mtim.tv_sec < ProcessStart.tv_sec ||
           (St.st_mtim.tv_sec == ProcessStart.tv_sec && St.st_mtim.tv_nsec < ProcessStart.tv_nsec);
}

// Removes the stale temporary files of interrupted saves from a folder, once per folder and
// process (files of later saves are younger than the process and so never stale for it). A
// folder is known by its device, inode and birth time, so that a folder made again after one
// was deleted, which may get the same inode, counts as new.
void RemoveStaleSaveTemps(const std::string& Dir) {
    // Never destroyed: a save may still come from an exit handler (a module's settings
    // written as it unloads) after the statics of this file are gone.
    static std::mutex& Lock = *new std::mutex;
    static auto& Done = *new std::set<std::tuple<std::uint64_t, std::uint64_t, std::int64_t, std::uint32_t>>;
    struct statx DirSt;
    if (::statx(AT_FDCWD, Dir.c_str(), 0, STATX_INO | STATX_BTIME, &DirSt) != 0) return;
    // Not every file system records a birth time; without one, zeros are stored and the folder is
    // known by device and inode alone.
    const bool Born = (DirSt.stx_mask & STATX_BTIME) != 0;
    {
        // The lock covers only the set. The folder is entered before the scan, so a second thread
        // saving there goes on without waiting, and a failed scan is not tried again.
        std::lock_guard<std::mutex> G(Lock);
        if (!Done.emplace(makedev(DirSt.stx_dev_major, DirSt.stx_dev_minor), DirSt.stx_ino,
                          Born ? DirSt.stx_btime.tv_sec : 0, Born ? DirSt.stx_btime.tv_nsec : 0)
                 .second)
            return;
    }
    const int DirFd = ::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (DirFd < 0) return;
    std::unique_ptr<DIR, int (*)(DIR*)> D(::fdopendir(DirFd), ::closedir);
    // After a successful fdopendir the descriptor belongs to D and is closed with it; only on
    // failure does it have to be closed here.
    if (!D) {
        ::close(DirFd);
        return;
    }
    while (dirent* E = ::readdir(D.get())) {
        if (!IsSaveTempName(E->d_name)) continue;
        // Opened relative to DirFd, so the entry comes from the scanned folder even if that is
        // renamed meanwhile. Links are not followed, and a FIFO cannot block the open.
        const int Fd = ::openat(DirFd, E->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (Fd < 0) continue;
        // St describes the opened file, Now what the name stands for after the lock was taken. In
        // between, the name may have been removed or given to another file, so it is unlinked only
        // when both show the same device and inode.
        struct stat St, Now;
        // A writer holds its temporary file locked until it is renamed into place.
        if (::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode) && St.st_uid == ::geteuid() && OlderThanProcess(St) &&
            ::flock(Fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(DirFd, E->d_name, &Now, AT_SYMLINK_NOFOLLOW) == 0 &&
            Now.st_dev == St.st_dev && Now.st_ino == St.st_ino)
            ::unlinkat(DirFd, E->d_name, 0);
        ::close(Fd);
    }
}

}  // namespace

// On success the caller owns the returned descriptor and the file at TempPosix, and must either
// rename or unlink it. On failure the result is -1 with the cause in errno.
int CreateSaveTempPosix(const std::string& TargetPosix, std::string& TempPosix) {
    const std::size_t Slash = TargetPosix.find_last_of('/');
    const std::string Dir = Slash == std::string::npos ? "." : (Slash == 0 ? "/" : TargetPosix.substr(0, Slash));
    std::string Base = Slash == std::string::npos ? TargetPosix : TargetPosix.substr(Slash + 1);
    if (Base.empty()) {
        errno = EISDIR;
        return -1;
    }
    RemoveStaleSaveTemps(Dir);
    // The temporary name must fit the file-name limit of the folder.
    const std::size_t Room = NAME_MAX - 1 - SaveTempMark.size() - 6;
    // With a NAME_MAX of 255 the room is 255 - 1 - 8 - 6 = 240 bytes: the leading dot, the mark
    // and the six random characters take the rest.
    if (Base.size() > Room) Base.resize(Room);
    // For "/d/a.txt" the template is "/d/.a.txt.saving-XXXXXX". The file has to lie in the
    // target's own folder, since rename cannot cross file systems. The leading dot also keeps it
    // out of ListDirectory.
    std::string Temp = JoinPosix(Dir, "." + Base + std::string(SaveTempMark) + "XXXXXX");
    std::vector<char> Template(Temp.begin(), Temp.end());
    Template.push_back('\0');
    const int Fd = ::mkostemp(Template.data(), O_CLOEXEC);
    if (Fd < 0) return -1;
    TempPosix.assign(Template.data());
    // Held until the rename, so that no cleaner takes the file for a stale one.
    ::flock(Fd, LOCK_EX | LOCK_NB);
    return Fd;
}

bool IsSaveTempName(std::string_view Name) {
    // The shortest name accepted has 16 characters: the dot, one character of the base name, the 8
    // of the mark and 6 random ones. This must stay in step with the template in
    // CreateSaveTempPosix, as matching files may be deleted.
    if (Name.size() < 2 + SaveTempMark.size() + 6 || Name[0] != '.') return false;
    const std::size_t At = Name.size() - 6 - SaveTempMark.size();
    if (Name.substr(At, SaveTempMark.size()) != SaveTempMark) return false;
    for (char C : Name.substr(Name.size() - 6))
        if (!((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9'))) return false;
    return true;
}

int WritePiecesPosix(int Fd, const std::vector<std::string_view>& Pieces) {
    for (const std::string_view Data : Pieces) {
        std::size_t Done = 0;
        while (Done < Data.size()) {
            // write may take only part of the data, so the loop goes on from what was accepted. On
            // an error the pieces already written stay in the file, and the caller has to discard
            // it.
            const ssize_t N = ::write(Fd, Data.data() + Done, Data.size() - Done);
            if (N < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            Done += static_cast<std::size_t>(N);
        }
    }
    return 0;
}

int WriteFileAtomicPosix(const std::string& PosixPath, std::string_view Data, const char** Reason) {
    return WriteFileAtomicPosix(PosixPath, std::vector<std::string_view>{Data}, Reason);
}

namespace {

// Where a whole-file write goes and with which permissions: a symbolic link is followed (the
// link stays, the file it names is replaced) and an existing file keeps its mode. Answers 0 or
// the errno of a refusal, with its short reason.
int PrepareAtomicTarget(const std::string& PosixPath, std::string& Target, std::string& Dir, mode_t& Mode,
                        const char** Reason) {
    // The reasons are string literals, so the pointer stays valid after the return. Each reads on
    // from "it", as in "it is read-only".
    auto Refuse = [&](int E, const char* Why) {
        if (Reason) *Reason = Why;
        return E;
    };
    Target = PosixPath;
    struct stat St;
    Mode = DefaultFileMode();
    if (::lstat(Target.c_str(), &St) == 0 && S_ISLNK(St.st_mode)) {
        if (char* Real = ::realpath(Target.c_str(), nullptr)) {
            Target = Real;
            std::free(Real);
        }
    }
    if (::stat(Target.c_str(), &St) == 0) {
        if (S_ISDIR(St.st_mode)) return Refuse(EISDIR, "is a folder");
        if (!S_ISREG(St.st_mode)) return Refuse(EPERM, "is not a regular file");
        // Renaming never meets the file's own permissions, so they are checked here; a file
        // no one may write counts as read-only also for the superuser.
        if (::access(Target.c_str(), W_OK) != 0 || (St.st_mode & 0222) == 0) return Refuse(EACCES, "is read-only");
        // The temporary file replaces the old one, so without carrying the mode over a save would
        // reset the file's permissions.
        Mode = St.st_mode & 07777;
    }
    const std::size_t Slash = Target.find_last_of('/');
    Dir = Slash == std::string::npos ? "." : (Slash == 0 ? "/" : Target.substr(0, Slash));
    // Refuses a target ending in a slash: "/a/" has its last slash at 2, and 2 + 1 equals its
    // size. Without any slash, npos + 1 wraps to 0, which equals the size only for an empty
    // target, so that is refused too.
    if (Slash + 1 == Target.size()) return Refuse(EISDIR, "is a folder");
    return 0;
}

// Drops a temporary file that will not be put in place.
int AbandonAtomicTemp(int Fd, const std::string& Temp, int E) {
    ::close(Fd);
    ::unlink(Temp.c_str());
    return E;
}

// Puts the written temporary file in place of the target: its data on the disk first, then
// the rename, then the rename itself made durable. On failure the temporary file is gone.
int CommitAtomicTemp(int Fd, const std::string& Temp, const std::string& Target, const std::string& Dir, mode_t Mode) {
    // mkostemp creates the file with mode 0600, so the wanted mode is set explicitly, and before
    // the rename, so that the target never appears with the wrong one. Here and below, errno is
    // passed as an argument and so read before the clean-up can change it.
    if (::fchmod(Fd, Mode) != 0) return AbandonAtomicTemp(Fd, Temp, errno);
    if (::fsync(Fd) != 0) return AbandonAtomicTemp(Fd, Temp, errno);
    // Until this call the target still has its old content. A reader opening it sees either the
    // whole old file or the whole new one.
    if (::rename(Temp.c_str(), Target.c_str()) != 0) return AbandonAtomicTemp(Fd, Temp, errno);
    // The data reached the disk with fsync; closing only lets go of the lock.
    ::close(Fd);
    const int DirFd = ::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failures from here on are not reported, because the new file is already in place.
    if (DirFd >= 0) {
        ::fsync(DirFd);
        ::close(DirFd);
    }
    return 0;
}

[[noreturn]] void ThrowWriteFailure(std::string_view Path, const std::string& Target, int E, const char* Reason) {
    throw EInOutError("Cannot write \"" + ShownPath(Path) +
                          "\": " + (Reason ? std::string("it ") + Reason : WriteFailureReason(Target, E)),
                      IOErrorCodeFromErrno(E, true));
}

}  // namespace

int WriteFileAtomicPosix(const std::string& PosixPath, const std::vector<std::string_view>& Pieces,
                         const char** Reason) {
    if (Reason) *Reason = nullptr;
    std::string Target, Dir, Temp;
    mode_t Mode;
    if (const int E = PrepareAtomicTarget(PosixPath, Target, Dir, Mode, Reason); E != 0) return E;
    const int Fd = CreateSaveTempPosix(Target, Temp);
    if (Fd < 0) return errno;
    if (const int E = WritePiecesPosix(Fd, Pieces); E != 0) return AbandonAtomicTemp(Fd, Temp, E);
    return CommitAtomicTemp(Fd, Temp, Target, Dir, Mode);
}

void WriteFileAtomic(std::string_view Path, std::string_view Data) {
    const char* Reason = nullptr;
    const std::string Target = ResolvePathForWrite(Path);
    if (const int E = WriteFileAtomicPosix(Target, Data, &Reason); E != 0) ThrowWriteFailure(Path, Target, E, Reason);
}

// The target is checked before any data is produced. If the constructor throws, no temporary file
// is left, since creating it is the last step that can fail.
TAtomicFileWriter::TAtomicFileWriter(std::string_view Path) : Shown(Path) {
    const char* Reason = nullptr;
    const std::string Resolved = ResolvePathForWrite(Path);
    mode_t M;
    if (const int E = PrepareAtomicTarget(Resolved, Target, Dir, M, &Reason); E != 0)
        ThrowWriteFailure(Shown, Resolved, E, Reason);
    Mode = M;
    Fd = CreateSaveTempPosix(Target, Temp);
    if (Fd < 0) ThrowWriteFailure(Shown, Target, errno, nullptr);
}

TAtomicFileWriter::~TAtomicFileWriter() {
    // Without a successful Commit the temporary file is dropped and the target stays as it was.
    if (Fd >= 0) AbandonAtomicTemp(Fd, Temp, 0);
}

void TAtomicFileWriter::Write(std::string_view Data) {
    if (Fd < 0) throw EInOutError("Cannot write \"" + ShownPath(Shown) + "\": the file is already closed", 103);
    if (const int E = WritePiecesPosix(Fd, {Data}); E != 0) {
        // One failed part makes the whole save useless, so the temporary file goes at once. Fd of
        // -1 then makes later Write and Commit calls throw and keeps the destructor from closing
        // the descriptor again.
        AbandonAtomicTemp(Fd, Temp, E);
        Fd = -1;
        ThrowWriteFailure(Shown, Target, E, nullptr);
    }
    // Start the disk on what is written while the caller makes the next part, so that the
    // final sync waits only for the tail.
    ::sync_file_range(Fd, static_cast<off_t>(Written), static_cast<off_t>(Data.size()), SYNC_FILE_RANGE_WRITE);
    Written += static_cast<std::int64_t>(Data.size());
}

void TAtomicFileWriter::Commit() {
    if (Fd < 0) throw EInOutError("Cannot write \"" + ShownPath(Shown) + "\": the file is already closed", 103);
    const int E = CommitAtomicTemp(Fd, Temp, Target, Dir, static_cast<mode_t>(Mode));
    // CommitAtomicTemp has closed the descriptor on success and on failure alike, so it is given
    // up before a possible throw.
    Fd = -1;
    if (E != 0) ThrowWriteFailure(Shown, Target, E, nullptr);
}

unsigned NewFileMode() { return DefaultFileMode(); }

bool DeleteFile(std::string_view Path) {
    std::string P;
    if (!FindExistingPath(Path, P)) return false;
    struct stat St;
    // lstat looks at the entry itself: a link is removed and its target kept, even when that
    // target is a folder. Real folders are refused.
    if (::lstat(P.c_str(), &St) != 0 || S_ISDIR(St.st_mode)) return false;
    return ::unlink(P.c_str()) == 0;
}

bool ForceDirectories(std::string_view Path) {
    if (Path.empty()) return false;
    // The process mask still narrows 0777. Existing parents are reused in their spelling on disk,
    // so no second folder is made that differs only in case.
    return MakeFolders(ResolvePathForWrite(Path), 0777);
}

// ---- Special folders and temporary files --------------------------------------------------

std::string GetAppDataFolder() {
    std::string Base = EnvFolder("XDG_CONFIG_HOME");
    if (Base.empty()) Base = JoinPosix(HomeFolder(), ".config");
    return FromPosixPath(Base);
}

std::string GetSettingsFolder() {
    // The environment variable names the settings folder itself; only the fallback adds a
    // subfolder to the configuration folder.
    std::string Folder = EnvFolder("TRAZELLE_SETTINGS_DIR");
    if (Folder.empty()) {
        std::string Base = EnvFolder("XDG_CONFIG_HOME");
        if (Base.empty()) Base = JoinPosix(HomeFolder(), ".config");
        Folder = JoinPosix(Base, "Quorva");
    }
    while (Folder.size() > 1 && Folder.back() == '/') Folder.pop_back();
    // Folders created here are open to the user alone, while existing ones keep their mode. The
    // path is returned even if creation fails, so the error shows up at the first write there.
    MakeFolders(Folder, 0700);
    return FromPosixPath(Folder);
}

std::string GetTempFolder() { return FromPosixPath(TempFolderPosix()); }

// Answers an empty string on any failure. On success the empty file already exists, so no other
// process can get the same name, and the caller has to delete it.
std::string CreateTempFile(std::string_view Prefix, std::string_view Extension, std::string_view Folder) {
    std::string Dir;
    try {
        Dir = Folder.empty() ? TempFolderPosix() : ResolvePathForWrite(Folder);
    } catch (const Exception&) {
        return {};
    }
    const std::string Pre = AnsiToUtf8(Prefix);
    const std::string Ext = AnsiToUtf8(Extension);
    // A separator in the prefix or extension could move the file out of Dir. The length test keeps
    // the cast to int below in range.
    if (Pre.find('/') != std::string::npos || Ext.find('/') != std::string::npos ||
        Pre.find('\\') != std::string::npos || Ext.find('\\') != std::string::npos || Ext.size() > INT_MAX / 2)
        return {};
    std::string Name = JoinPosix(Dir, Pre + "XXXXXX" + Ext);
    std::vector<char> Template(Name.begin(), Name.end());
    Template.push_back('\0');
    // The suffix length tells the call where the six X stand: for "/tmp/abXXXXXX.tmp" it is 4.
    const int Fd = ::mkostemps(Template.data(), static_cast<int>(Ext.size()), O_CLOEXEC);
    if (Fd < 0) return {};
    ::close(Fd);
    return FromPosixPath(Template.data());
}

std::string CreateTempFolder(std::string_view Prefix) {
    const std::string Pre = AnsiToUtf8(Prefix);
    if (Pre.find('/') != std::string::npos || Pre.find('\\') != std::string::npos) return {};
    std::string Name = JoinPosix(TempFolderPosix(), Pre + "XXXXXX");
    std::vector<char> Template(Name.begin(), Name.end());
    Template.push_back('\0');
    if (!::mkdtemp(Template.data())) return {};
    return FromPosixPath(Template.data());
}

// ---- Listing ------------------------------------------------------------------------------

bool MatchesFilePattern(std::string_view Pattern, std::string_view Name) {
    if (Pattern.empty()) return false;
    // "*.*" takes every name, also one without a dot, which plain matching would leave out.
    if (Pattern == "*" || Pattern == "*.*") return true;
    if (Pattern.size() >= 2 && Pattern.substr(Pattern.size() - 2) == ".*") {
        // "x.*" also matches "x" (a name without an extension).
        if (MatchFrom(Pattern, Name)) return true;
        return Name.find('.') == std::string_view::npos && MatchFrom(Pattern.substr(0, Pattern.size() - 2), Name);
    }
    // A pattern ending in a dot asks for names without an extension: "READ*." matches "README" but
    // not "readme.txt".
    if (Pattern.back() == '.' && Pattern != "." && Pattern != "..") {
        return Name.find('.') == std::string_view::npos && MatchFrom(Pattern.substr(0, Pattern.size() - 1), Name);
    }
    return MatchFrom(Pattern, Name);
}

std::vector<TDirEntry> ListDirectory(std::string_view PathPattern) {
    std::vector<TDirEntry> Result;
    std::size_t Cut = PathPattern.find_last_of("\\/");
    std::string_view DirPart, Pattern;
    if (Cut == std::string_view::npos) {
        // "C:*.txt" has no separator, so it is split after the colon; SplitPath then reads "C:" as
        // the root of the drive.
        if (PathPattern.size() >= 2 && IsDriveLetter(PathPattern[0]) && PathPattern[1] == ':') {
            DirPart = PathPattern.substr(0, 2);
            Pattern = PathPattern.substr(2);
        } else {
            Pattern = PathPattern;
        }
    } else {
        // The separator stays with the folder part. Otherwise "\*.txt" would leave it empty and
        // list the current folder instead of the root.
        DirPart = PathPattern.substr(0, Cut + 1);
        Pattern = PathPattern.substr(Cut + 1);
    }
    // A path ending in a separator has no pattern and lists nothing; "*" must be given to list a
    // folder.
    if (Pattern.empty()) return Result;
    std::string Dir;
    try {
        if (DirPart.empty())
            Dir = ".";
        else if (!FindExistingPath(DirPart, Dir))
            return Result;
    } catch (const Exception&) {
        return Result;
    }
    std::unique_ptr<DIR, int (*)(DIR*)> D(::opendir(Dir.c_str()), ::closedir);
    if (!D) return Result;
    std::string Ansi;
    while (dirent* E = ::readdir(D.get())) {
        const std::string_view N = E->d_name;
        // Skips "." and ".." together with hidden files.
        if (N.empty() || N[0] == '.') continue;
        if (!TryUtf8ToAnsi(N, Ansi)) continue;
        if (!MatchesFilePattern(Pattern, Ansi)) continue;
        TDirEntry Entry{Ansi, false, 0, E->d_ino};
        // Links and entries whose type the file system does not report also come here. stat
        // follows links, so a link to a folder is listed as a folder, and a dangling link is left
        // out.
        if (E->d_type == DT_DIR || E->d_type != DT_REG) {
            // Folders need their identity (a link may lead back up); others their type.
            struct stat St;
            if (::stat(JoinPosix(Dir, std::string(N)).c_str(), &St) != 0) continue;
            if (S_ISDIR(St.st_mode))
                Entry.IsDirectory = true;
            else if (!S_ISREG(St.st_mode))
                continue;
            Entry.Device = static_cast<std::uint64_t>(St.st_dev);
            Entry.Inode = static_cast<std::uint64_t>(St.st_ino);
        }
        Result.push_back(std::move(Entry));
    }
    // readdir order is arbitrary. Names that are equal apart from case are ordered by their bytes,
    // so the same folder content always gives the same list.
    std::sort(Result.begin(), Result.end(), [](const TDirEntry& A, const TDirEntry& B) {
        const int C = CompareText(A.Name, B.Name);
        return C != 0 ? C < 0 : A.Name < B.Name;
    });
    return Result;
}

}  // namespace platform
