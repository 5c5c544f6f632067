/*
 * Gives record-based file access on POSIX descriptors, plus helpers that cut, join and query path
 * texts. Assign stores a name in the caller's record, Reset or Rewrite turns that name into an
 * entry of OpenFiles, and the block, seek and size functions find the entry again through the
 * record's handle. The record functions leave their error code in LastError, which stays there
 * until IOResult fetches it. Written data replaces the target when the record is closed, assigned
 * or opened again, while CloseAll throws it away. The path helpers keep no state.
 */
#include "host/HostFiles.h"

#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace vexlor::files {

namespace {

struct TOpenFile {
    int Fd = -1;
    bool Writing = false;
    bool Failed = false;  // a write failed: the target is not replaced at close
    std::string Target;  // the POSIX path the file is (or will be) known by
    std::string Temp;  // writing: the temporary file renamed over Target at close
};

// Keyed by the handle in the caller's record. Map nodes do not move, so a pointer from Lookup
// stays good while other files open and close, until its own entry is erased.
std::map<std::uint64_t, TOpenFile> OpenFiles;
// Counting starts at 1 because 0 in a record marks it as closed and must never match an entry.
std::uint64_t NextHandle = 1;  // handles are never reused, so a stale one is refused
Integer LastError = 0;

void SetError(Integer Code) {
    // The first error wins until IOResult clears it: a Reset that fails with 2 followed by a
    // BlockRead that would give 103 still reports 2, the cause and not the consequence.
    if (LastError == 0) LastError = Code;
}

TOpenFile* Lookup(TVFSFileRecord* File) {
    if (!File) return nullptr;
    const auto It = OpenFiles.find(File->Handle);
    return It == OpenFiles.end() ? nullptr : &It->second;
}

// The assigned name, or empty (with the error set) when the record holds none.
std::string AssignedName(const TVFSFileRecord* File) {
    if (!File) {
        SetError(ioFileNotAssigned);
        return {};
    }
    // The name must end inside the field. A field filled to its last byte has no terminator and
    // counts as not assigned.
    const std::size_t Length = strnlen(File->Name, sizeof(File->Name));
    if (Length == 0 || Length == sizeof(File->Name)) {
        SetError(ioFileNotAssigned);
        return {};
    }
    return std::string(File->Name, Length);
}

// Ends one open file: flush, close, then rename or delete the temporary file. F refers to the
// table entry itself, so it is gone once the entry is erased and callers must not use it
// afterwards.
void Forget(TVFSFileRecord* File, TOpenFile& F, bool Commit) {
    if (F.Fd >= 0) {
        // The data is flushed before the rename, so that the target's name does not move to
        // contents the disk has not yet accepted. A failed flush counts as a failed write and
        // keeps the old target.
        if (F.Writing && Commit && !F.Failed && ::fsync(F.Fd) != 0) F.Failed = true;
        ::close(F.Fd);
    }
    if (F.Writing) {
        if (Commit && !F.Failed) {
            if (::rename(F.Temp.c_str(), F.Target.c_str()) != 0) {
                // The error code is worked out before unlink runs, since unlink may change errno.
                SetError(platform::IOErrorCodeFromErrno(errno, true));
                ::unlink(F.Temp.c_str());
            }
        } else {
            ::unlink(F.Temp.c_str());
            if (Commit) SetError(ioWriteError);
        }
    }
    // The erase needs the record's handle, so the handle is cleared only after it.
    OpenFiles.erase(File->Handle);
    File->Handle = 0;
    File->Mode = 0;
}

// Closes what the record had open before it is opened again.
void CloseIfOpen(TVFSFileRecord* File) {
    // An earlier write is committed here, not dropped: Rewrite, BlockWrite and then Reset on one
    // record reads back the data just written.
    if (TOpenFile* F = Lookup(File)) Forget(File, *F, true);
    File->Handle = 0;
    File->Mode = 0;
}

// mkstemp creates its file for the owner alone, so the mode has to be set. An existing target
// passes its permission bits on; a new file gets the usual default, for example 0666 with a mask
// of 022 gives 0644.
mode_t NewFileMode(const std::string& Target) {
    struct stat St;
    if (::stat(Target.c_str(), &St) == 0) return St.st_mode & 07777;
    // The mask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    return 0666 & ~Mask;
}

}  // namespace

void Assign(TVFSFileRecord* File, const char* Name, bool Text) {
    if (!File) return;
    CloseIfOpen(File);
    // Clearing the whole field also supplies the terminator, because the copy below is always
    // shorter than the field.
    std::memset(File->Name, 0, sizeof(File->Name));
    File->Text = Text ? -1 : 0;
    const std::size_t Length = Name ? std::strlen(Name) : 0;
    // On this path the name stays empty, so a later Reset or Rewrite finds no assigned name and
    // opens nothing.
    if (Length == 0 || Length >= sizeof(File->Name)) {
        SetError(ioPathNotFound);  // no name, or one longer than any path the system keeps
        return;
    }
    std::memcpy(File->Name, Name, Length);
}

// Opens the assigned file for reading. On failure the record is left closed, as whatever it had
// open was closed beforehand.
void Reset(TVFSFileRecord* File) {
    const std::string Name = AssignedName(File);
    if (Name.empty()) return;
    CloseIfOpen(File);
    try {
        std::string Posix;
        if (!platform::FindExistingPath(Name, Posix)) {
            SetError(ioFileNotFound);
            return;
        }
        const int Fd = ::open(Posix.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat St;
        // A folder can be opened read-only too, so the type is checked on the descriptor. When
        // open itself failed, fstat is skipped and errno still holds the reason.
        if (Fd < 0 || ::fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode)) {
            SetError(Fd < 0 ? platform::IOErrorCodeFromErrno(errno) : ioAccessDenied);
            if (Fd >= 0) ::close(Fd);
            return;
        }
        const std::uint64_t Handle = NextHandle++;
        OpenFiles[Handle] = TOpenFile{Fd, false, false, Posix, {}};
        File->Handle = Handle;
        // Mode is 1 for reading, 2 for writing and 0 when closed. The functions here decide by the
        // table's Writing flag, not by this copy in the caller's hands.
        File->Mode = 1;
    } catch (const std::exception&) {
        SetError(ioPathNotFound);  // a name the file system refuses (a network path ...)
    }
}

void Rewrite(TVFSFileRecord* File) {
    const std::string Name = AssignedName(File);
    if (Name.empty()) return;
    CloseIfOpen(File);
    try {
        const std::string Target = platform::ResolvePathForWrite(Name);
        const std::filesystem::path P(Target);
        std::error_code Ec;
        // A rename over a folder would fail only at close, after all the data was written, so it
        // is refused now.
        if (std::filesystem::is_directory(P, Ec)) {
            SetError(ioAccessDenied);
            return;
        }
        // The temporary file sits in the target's own folder because rename cannot cross file
        // systems. For /b/X.PcbDoc the pattern is /b/.X.PcbDoc.XXXXXX.
        std::string Pattern = (P.parent_path() / ("." + P.filename().string() + ".XXXXXX")).string();
        // mkstemp overwrites the six X in place, so from here on Pattern is the real name that
        // close renames or deletes.
        const int Fd = ::mkstemp(Pattern.data());
        if (Fd < 0) {
            SetError(platform::IOErrorCodeFromErrno(errno, true));
            return;
        }
        ::fchmod(Fd, NewFileMode(Target));
        const std::uint64_t Handle = NextHandle++;
        OpenFiles[Handle] = TOpenFile{Fd, true, false, Target, Pattern};
        File->Handle = Handle;
        File->Mode = 2;
    } catch (const std::exception&) {
        SetError(ioPathNotFound);
    }
}

// Moves to an absolute byte position, for reading and writing alike. A position past the end is
// accepted; a read there finds no data.
void Seek(TVFSFileRecord* File, std::int64_t Position) {
    TOpenFile* F = Lookup(File);
    if (!F) return SetError(ioFileNotOpen);
    if (Position < 0 || ::lseek(F->Fd, static_cast<off_t>(Position), SEEK_SET) < 0) SetError(ioReadError);
}

void BlockRead(TVFSFileRecord* File, void* Buffer, Integer Count, Integer* Done) {
    // Set first, so that every early return leaves a count of 0.
    if (Done) *Done = 0;
    TOpenFile* F = Lookup(File);
    if (!F) return SetError(ioFileNotOpen);
    if (F->Writing) return SetError(ioFileNotOpenForInput);
    if (Count <= 0) return;
    if (!Buffer) return SetError(ioReadError);
    std::size_t Total = 0;
    auto* Out = static_cast<char*>(Buffer);
    while (Total < static_cast<std::size_t>(Count)) {
        // One read may deliver less than was asked for, so the loop goes on until Count is reached
        // or the file ends.
        const ssize_t N = ::read(F->Fd, Out + Total, static_cast<std::size_t>(Count) - Total);
        if (N < 0 && errno == EINTR) continue;
        if (N < 0) return SetError(ioReadError);
        if (N == 0) break;
        Total += static_cast<std::size_t>(N);
    }
    // With 40 bytes left and Count 100, a caller that passes Done gets 40 and no error, while one
    // that does not gets ioReadError.
    if (Done)
        *Done = static_cast<Integer>(Total);
    else if (Total < static_cast<std::size_t>(Count))
        SetError(ioReadError);
}

void BlockWrite(TVFSFileRecord* File, const void* Buffer, Integer Count, Integer* Done) {
    if (Done) *Done = 0;
    TOpenFile* F = Lookup(File);
    if (!F) return SetError(ioFileNotOpen);
    if (!F->Writing) return SetError(ioFileNotOpenForOutput);
    if (Count <= 0) return;
    if (!Buffer) return SetError(ioWriteError);
    std::size_t Total = 0;
    const auto* In = static_cast<const char*>(Buffer);
    while (Total < static_cast<std::size_t>(Count)) {
        const ssize_t N = ::write(F->Fd, In + Total, static_cast<std::size_t>(Count) - Total);
        if (N < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as a failure as well, since the loop would otherwise never
        // end.
        if (N <= 0) {
            // The flag stays set for the rest of the file's life: later writes may succeed, but
            // close will delete the temporary file.
            F->Failed = true;
            SetError(ioWriteError);
            break;
        }
        Total += static_cast<std::size_t>(N);
    }
    if (Done) *Done = static_cast<Integer>(Total);
}

// An answer of 0 means either the start of the file or an error; only IOResult tells that the
// record was not open.
std::int64_t FilePos(TVFSFileRecord* File) {
    TOpenFile* F = Lookup(File);
    if (!F) {
        SetError(ioFileNotOpen);
        return 0;
    }
    const off_t P = ::lseek(F->Fd, 0, SEEK_CUR);
    return P < 0 ? 0 : static_cast<std::int64_t>(P);
}

// For a file being written this is the size of the temporary file so far, not that of the old
// target.
std::int64_t FileSize(TVFSFileRecord* File) {
    TOpenFile* F = Lookup(File);
    struct stat St;
    if (!F || ::fstat(F->Fd, &St) != 0) {
        SetError(ioFileNotOpen);
        return -1;
    }
    return static_cast<std::int64_t>(St.st_size);
}

// A failed commit shows only in IOResult, so a writer has to ask for it after closing.
void Close(TVFSFileRecord* File) {
    TOpenFile* F = Lookup(File);
    if (!F) return SetError(ioFileNotOpen);
    Forget(File, *F, true);
}

Integer IOResult() {
    const Integer R = LastError;
    LastError = 0;
    return R;
}

std::size_t OpenFileCount() { return OpenFiles.size(); }

// Records still holding a handle are not touched, but their handles no longer match an entry and
// are refused from then on.
void CloseAll() {
    // Files left open at the end are abandoned: a file being written is not committed.
    for (auto& [Handle, F] : OpenFiles) {
        if (F.Fd >= 0) ::close(F.Fd);
        if (F.Writing) ::unlink(F.Temp.c_str());
    }
    OpenFiles.clear();
}

// ---- Path texts ------------------------------------------------------------------------------

namespace {
// Position just after the last separator or drive colon: 5 for "C:\A\B.PCB", 2 for "C:B", 0 for a
// bare name, and the text's length when it ends in a separator.
std::size_t NameStart(std::string_view Path) {
    const std::size_t Cut = Path.find_last_of("\\/:");
    return Cut == std::string_view::npos ? 0 : Cut + 1;
}
// Position of the last dot, or the text's length without an extension. A dot before the name
// belongs to a folder: "C:\A.B\C" has no extension.
std::size_t ExtensionStart(std::string_view Path) {
    const std::size_t Start = NameStart(Path);
    const std::size_t Dot = Path.rfind('.');
    return Dot == std::string_view::npos || Dot < Start ? Path.size() : Dot;
}
}  // namespace

std::string ExtractFileDir(std::string_view Path) {
    // For "C:\A\B.PCB" the cut moves from 5 to 4, giving "C:\A". For "C:\B.PCB" it stays at 3,
    // because "C:" alone would no longer mean the root.
    std::size_t Cut = NameStart(Path);
    // Drop the separator, except after a drive ("C:\") or the root ("\").
    if (Cut > 0 && (Path[Cut - 1] == '\\' || Path[Cut - 1] == '/') && Cut > 1 && Path[Cut - 2] != ':') --Cut;
    return std::string(Path.substr(0, Cut));
}

std::string ExtractFileName(std::string_view Path) {
    const std::size_t Start = NameStart(Path);
    return std::string(Path.substr(Start, ExtensionStart(Path) - Start));
}

std::string ExtractWholeFileName(std::string_view Path) { return std::string(Path.substr(NameStart(Path))); }

// The extension may come with or without its dot; an empty one removes what is there. "A.PCB" with
// "LIB" or ".LIB" gives "A.LIB".
std::string ForceExtension(std::string_view Name, std::string_view Extension) {
    if (!Extension.empty() && Extension.front() == '.') Extension.remove_prefix(1);
    std::string Result(Name.substr(0, ExtensionStart(Name)));
    if (!Extension.empty()) {
        Result += '.';
        Result += Extension;
    }
    return Result;
}

// Paths of up to 60 characters come back unchanged. The file name is never cut, so a very long one
// can still exceed the limit.
std::string ShortenPath(std::string_view Path) {
    constexpr std::size_t Longest = 60;
    if (Path.size() <= Longest) return std::string(Path);
    // The root ("C:\\"), "...", and as many trailing components as fit.
    const std::size_t First = Path.find_first_of("\\/");
    const std::size_t Name = NameStart(Path);
    if (First == std::string_view::npos || First >= Name) return std::string(Path);
    std::string Head(Path.substr(0, First + 1));
    std::size_t Tail = Name;
    for (;;) {
        if (Tail < 2) break;
        // Searching from Tail - 2 skips the separator directly before Tail and finds the one in
        // front of the previous folder.
        const std::size_t Before = Path.find_last_of("\\/", Tail - 2);
        if (Before == std::string_view::npos || Before <= First) break;
        // The 4 is the length of "...\". With the head "C:\" that leaves 60 - 3 - 4 = 53
        // characters for the tail.
        if (Head.size() + 4 + (Path.size() - (Before + 1)) > Longest) break;
        Tail = Before + 1;
    }
    return Head + "...\\" + std::string(Path.substr(Tail));
}

std::string MakePath(std::string_view Folder, std::string_view Name, std::string_view Extension) {
    std::string Result = trazelle::AddTrailingBackslash(Folder);
    Result += Name;
    if (!Extension.empty() && Extension.front() != '.') Result += '.';
    Result += Extension;
    return Result;
}

// Unlike ExtractFileDir, the folder keeps its separator and the extension its dot, so the three
// parts joined give Path again. Path must not view one of the output strings, as they are
// overwritten in turn.
void ProcessPath(std::string_view Path, std::string& Folder, std::string& Name, std::string& Extension) {
    const std::size_t Start = NameStart(Path);
    const std::size_t Ext = ExtensionStart(Path);
    Folder.assign(Path.substr(0, Start));
    Name.assign(Path.substr(Start, Ext - Start));
    Extension.assign(Path.substr(Ext));
}

bool Exists(std::string_view Name) {
    try {
        return !Name.empty() && platform::FileExists(Name);
    } catch (const std::exception&) {
        return false;
    }
}

bool IsReadOnly(std::string_view Name) {
    try {
        std::string Posix;
        // access asks whether the running user may write, not whether a mode bit is set. A missing
        // file answers false.
        return !Name.empty() && platform::FindExistingPath(Name, Posix) && ::access(Posix.c_str(), W_OK) != 0;
    } catch (const std::exception&) {
        return false;
    }
}

Integer Attributes(std::string_view Name) {
    try {
        std::string Posix;
        struct stat St;
        if (Name.empty() || !platform::FindExistingPath(Name, Posix) || ::stat(Posix.c_str(), &St) != 0) return -1;
        Integer A = S_ISDIR(St.st_mode) ? trazelle::faDirectory : trazelle::faArchive;
        if (::access(Posix.c_str(), W_OK) != 0) A |= trazelle::faReadOnly;
        const std::string Base = std::filesystem::path(Posix).filename().string();
        // A leading dot is the POSIX sign of a hidden file and is reported as the Windows
        // attribute.
        if (!Base.empty() && Base.front() == '.') A |= trazelle::faHidden;
        return A;
    } catch (const std::exception&) {
        return -1;
    }
}

std::string FullName(std::string_view Name) {
    try {
        if (Name.empty()) return {};
        return platform::FromPosixPath(platform::ToPosixPath(Name));
    } catch (const std::exception&) {
        return {};
    }
}

std::string ExportToFile(std::string_view Name, std::string_view DiskName) {
    try {
        std::string From;
        if (!platform::FindExistingPath(Name, From)) return {};
        const std::string To = platform::ResolvePathForWrite(DiskName);
        std::error_code Ec;
        // equivalent needs both files to exist, hence the test before it. Exporting a file onto
        // itself counts as success without writing.
        if (std::filesystem::exists(To, Ec) && std::filesystem::equivalent(From, To, Ec)) return std::string(DiskName);
        std::string Data;
        if (!platform::ReadWholeFile(Name, Data)) return {};
        platform::WriteFileAtomic(DiskName, Data);
        return std::string(DiskName);
    } catch (const std::exception&) {
        return {};
    }
}

// A buffer of 4 bytes receives "BOA" and the terminator from "BOARD".
void CopyToBuffer(std::string_view Text, char* Buffer, std::size_t Size) {
    if (!Buffer || Size == 0) return;
    const std::size_t N = std::min(Text.size(), Size - 1);
    std::memcpy(Buffer, Text.data(), N);
    Buffer[N] = '\0';
}

}  // namespace vexlor::files
