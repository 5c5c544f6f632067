// Paths and files. The system keeps its paths as Windows texts in 1252 ("C:\A.LIB",
// "Help\QueryRef.chm", "..\Lib"); this unit is the one place where such a text becomes a
// POSIX path, and where names are found without regard to case.
//
// The mapping (ToPosixPath):
//   - "\" and "/" both separate components; repeated separators count as one.
//   - "X:\..." (any drive letter, also "X:" alone or "X:name") starts at the root of drive X,
//     by default "/"; SetDriveRoot gives a drive another folder (tests, sandboxed runs).
//   - A leading single "\" is the root of the current drive, which is always drive C.
//   - A leading "/" is a POSIX absolute path, taken as it is (paths from outside the
//     system: the command line, the environment, folders this unit hands out).
//   - Anything else is relative to the process's current folder.
//   - In an absolute path "." components vanish and ".." steps back, never above the root
//     (so "C:\..\x" is "C:\x", as on Windows); in a relative path both are kept.
//   - The 1252 text becomes UTF-8.
//   - Network paths ("\\server\share") and texts holding a NUL are refused (EInOutError).
// The other way, FromPosixPath writes a POSIX path in the drive form of the drive with the
// longest root that holds it, drive C first among equals ("/home/u" is "C:\home\u" while
// drive C is "/"); a path outside every drive root keeps the POSIX form.
//
// Opening an existing file finds each component of its path without regard to case (an
// exact match first, else the first matching entry in byte order); a file to be written
// finds its folders the same way and takes the last component as given unless an entry of
// that name exists in another case.
#pragma once

#include "platform/core/Exception.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ---- Mapping ------------------------------------------------------------------------------

void SetDriveRoot(char DriveLetter, std::string_view PosixFolder);
std::string GetDriveRoot(char DriveLetter);
void ResetDriveRoots();  // every drive back to "/"

std::string ToPosixPath(std::string_view Path);
std::string FromPosixPath(std::string_view PosixPath);
// A path as messages show it to the user: the POSIX path, in the system's text ("C:\tmp\A.PCB"
// is "/tmp/A.PCB" while drive C is "/"); a text that names no path is kept as it is.
std::string ShownPath(std::string_view Path);
// Why a file could not be written to a POSIX path, for a message, from the errno of the
// failure: "the folder /a/b does not exist", "permission denied", ... (in the system's text).
std::string WriteFailureReason(const std::string& TargetPosix, int Errno);

// Error code of the run-time library for an errno value: 2 file not found, 3 path not found,
// 4 too many open files, 5 access denied, 12 invalid access, 100 read error, 101 write error
// (also a full disk), 150 write-protected; 0 for 0.
int IOErrorCodeFromErrno(int Errno, bool Writing = false);

// ---- Finding names without regard to case -------------------------------------------------

// The POSIX path of an existing file or folder, every component found without regard to
// case; false when some component does not exist.
bool FindExistingPath(std::string_view Path, std::string& PosixPath);
// The POSIX path under which a file is to be written: the folders found without regard to
// case (as given where they do not exist), the last component likewise.
std::string ResolvePathForWrite(std::string_view Path);

bool FileExists(std::string_view Path);  // an ordinary file (also through a link)
bool DirectoryExists(std::string_view Path);

// ---- Reading and writing ------------------------------------------------------------------

// A file's bytes in memory that is not cleared before the file is read over it, for a reader
// that takes them as a view (a string is filled with zeros as it grows: one pass more over a
// file of many megabytes). A buffer of a huge page or more is mapped apart in huge pages
// (platform/core/HugePages.h): the read, which touches its memory first, then takes one page
// fault per 2 MB instead of one per 4 KB, which for a file of hundreds of megabytes is most
// of the read's time.
class TFileBytes {
public:
    TFileBytes() noexcept = default;
    TFileBytes(TFileBytes&& Other) noexcept;
    TFileBytes& operator=(TFileBytes&& Other) noexcept;
    TFileBytes(const TFileBytes&) = delete;
    TFileBytes& operator=(const TFileBytes&) = delete;
    ~TFileBytes();

    const char* data() const noexcept { return Bytes; }
    std::size_t size() const noexcept { return Size; }
    std::size_t capacity() const noexcept { return Capacity; }
    std::string_view View() const noexcept { return {Bytes, Size}; }
    void clear() noexcept { Size = 0; }
    // Room for N bytes in all, the first size() of them kept; the others hold what they held.
    char* Reserve(std::size_t N);
    // The first N bytes of the room count (N at most capacity()).
    void SetSize(std::size_t N) noexcept { Size = N; }

private:
    void Free() noexcept;

    char* Bytes = nullptr;
    std::size_t Size = 0;
    std::size_t Capacity = 0;
    bool Huge = false;  // mapped in huge pages, else from new[]
};

// A regular file read in pieces from its start, for a reader that need not hold it whole:
// opened and checked as ReadWholeFile opens and checks it, closed with the reader.
class TFileReader {
public:
    TFileReader() noexcept = default;
    TFileReader(const TFileReader&) = delete;
    TFileReader& operator=(const TFileReader&) = delete;
    ~TFileReader();

    // False when there is no such file; EInOutError for any other failure, also for a file
    // that is not a regular one (as ReadWholeFile).
    bool Open(std::string_view Path);
    // The file's size when it was opened (it may grow or shrink while it is read).
    std::size_t OpenedSize() const noexcept { return Size; }
    // Reads up to Room bytes into Into from where the last read stopped: the count read, 0 at
    // the file's end. EInOutError, worded as ReadWholeFile's, when the read fails.
    std::size_t Read(char* Into, std::size_t Room);
    // The next read starts again at the file's start.
    void Rewind() noexcept { At = 0; }

private:
    int Fd = -1;
    std::uint64_t At = 0;
    std::size_t Size = 0;
    std::string Path;  // as given, for the errors
};

// Reads a whole file. False when there is no such file (Data untouched); EInOutError for
// any other failure, also for a folder, a FIFO or a device (opened without blocking, so a
// FIFO never hangs the reader).
bool ReadWholeFile(std::string_view Path, std::string& Data);
// The same into Data's own memory, for a caller that keeps one buffer for its reads: Data
// holds exactly the file afterwards (nothing when there is no file or the read fails) and
// grows only past its capacity.
bool ReadWholeFileInto(std::string_view Path, TFileBytes& Data);
// The first Bytes bytes of a file (all of a shorter one), as ReadWholeFile reads: for a look
// at a file's header that need not read the rest.
bool ReadFileHead(std::string_view Path, std::size_t Bytes, std::string& Data);
// Writes a whole file atomically: a hidden temporary file in the same folder (see
// IsSaveTempName), opened close-on-exec, flushed to the disk, then renamed over the target; a
// link is followed and the old file's permissions are kept. A target that is a folder, not a
// regular file (a FIFO, a device) or read-only is refused and left as it is. On any failure
// the old file is intact, the temporary file is gone and EInOutError tells the code. Every
// writer of whole files uses this.
void WriteFileAtomic(std::string_view Path, std::string_view Data);
// The same routine for a file written in parts as they are made: the constructor checks the
// target and opens its temporary file, Write appends (and starts the disk on it, so that the
// final sync has little left to wait for), Commit puts the file in place. A writer destroyed
// without Commit, or any failure, leaves the old file intact and no temporary file. Every
// failure raises EInOutError, worded as WriteFileAtomic's.
class TAtomicFileWriter {
public:
    explicit TAtomicFileWriter(std::string_view Path);
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;
    void Write(std::string_view Data);
    void Commit();

private:
    std::string Shown, Target, Dir, Temp;
    int Fd = -1;
    unsigned Mode = 0;
    std::int64_t Written = 0;
};
// The same routine for a POSIX path taken as it is (UTF-8, no lookup without regard to
// case), for callers that hold POSIX paths. Answers 0 or the errno of the failure (EISDIR a
// folder, EACCES read-only, EPERM not a regular file); Reason, when given, receives a short
// text for the refusals ("is a folder", ...) and null otherwise.
int WriteFileAtomicPosix(const std::string& PosixPath, std::string_view Data, const char** Reason = nullptr);
// The same with the file's bytes given as pieces that follow one another, for writers that
// hold the parts of a file apart and need not join them first.
int WriteFileAtomicPosix(const std::string& PosixPath, const std::vector<std::string_view>& Pieces,
                         const char** Reason = nullptr);
// Writes the pieces one after the other to the open file Fd, going on after interrupted and
// partial writes: 0 or the errno of the failure.
int WritePiecesPosix(int Fd, const std::vector<std::string_view>& Pieces);
// Whether a file name is one of the temporary names that saves give their files
// (".<name>.saving-XXXXXX"). Before the first write into a folder, the process removes the
// temporary files of this pattern left there by interrupted saves: only its user's regular
// files, older than the process, that no writer holds locked.
bool IsSaveTempName(std::string_view Name);
// Creates the temporary file that will replace TargetPosix, under that pattern in the target's
// folder (sweeping the folder's stale ones first), and answers its open descriptor, locked so
// that no sweep takes it while it is written: the caller renames the file into place or
// deletes it, then closes the descriptor. -1 with errno set when no file could be made.
int CreateSaveTempPosix(const std::string& TargetPosix, std::string& TempPosix);

bool DeleteFile(std::string_view Path);
// Creates a folder and every missing parent; true when it exists afterwards.
bool ForceDirectories(std::string_view Path);

// ---- Special folders and temporary files --------------------------------------------------

// The folder of the module's settings files: $TRAZELLE_SETTINGS_DIR when set; otherwise
// the maker's folder "Quorva" under the per-user configuration folder ($XDG_CONFIG_HOME,
// else $HOME/.config). Created (mode 0700) when missing. In drive form, no trailing "\".
std::string GetSettingsFolder();
// The per-user configuration folder itself (the application-data folder), not created.
std::string GetAppDataFolder();
// The temporary folder ($TMPDIR when it is an absolute folder, else /tmp), in drive form.
std::string GetTempFolder();

// Creates a new empty file with a unique name (Prefix, six random characters, Extension)
// in Folder (the temporary folder when empty), exclusively and readable only by the user,
// and answers its name in drive form; the file stays for the caller to fill and delete.
// Empty when the system cannot make one. There is no "name only" form: a name whose file
// was deleted again may be taken by anyone before it is used.
std::string CreateTempFile(std::string_view Prefix, std::string_view Extension = ".tmp", std::string_view Folder = {});
// The permission bits a new file gets (0666 without the process's umask): a temporary file
// that is renamed into place as a new document takes them.
unsigned NewFileMode();
// Creates a new private folder (Prefix and six random characters) in the temporary folder;
// empty on failure.
std::string CreateTempFolder(std::string_view Prefix);

// ---- Listing ------------------------------------------------------------------------------

struct TDirEntry {
    std::string Name;  // 1252
    bool IsDirectory = false;
    // Identity of the entry's target (device and inode), for walkers that must not loop.
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
};

// Matches a file name against a Windows wildcard pattern without regard to case: "*" any
// run, "?" one character; "*.*" (a trailing ".*") also matches names without a dot, and a
// pattern ending in "." matches only names without a dot.
bool MatchesFilePattern(std::string_view Pattern, std::string_view Name);

// Lists the entries of a folder that match the pattern in the last component of PathPattern
// ("C:\Lib\*.LIB", "Sub\*.*"): ordinary files and folders (an entry is taken through a
// link), never "." or "..", never hidden entries (a leading "."), never names that 1252
// cannot spell. Sorted without regard to case (byte order among equals). A folder that
// does not exist lists nothing.
std::vector<TDirEntry> ListDirectory(std::string_view PathPattern);

}  // namespace platform
