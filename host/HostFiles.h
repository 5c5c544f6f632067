// The host's file functions over the local file system: what the exported VFSAPI_* and
// ClientAPI_* file functions do. Names are the system's Windows texts (platform/core/Paths.h
// maps them); existing names are found without regard to case.
//
// An open file lives in a table of the host; the caller's record holds only its handle, so a
// record that was never opened, was closed already or was copied from another one is refused
// with an error code, never followed. A file opened for writing is written to a temporary
// file beside the target and renamed over it when closed, so a failed or abandoned write
// leaves the old file intact.
#pragma once

#include "model/base/BaseType.h"
#include "server/VFSAPI.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vexlor {

using trazelle::Integer;
using trazelle::TVFSFileRecord;

// Run-time error codes of the file functions (IOResult).
inline constexpr Integer ioFileNotFound = 2;
inline constexpr Integer ioPathNotFound = 3;
inline constexpr Integer ioAccessDenied = 5;
inline constexpr Integer ioReadError = 100;
inline constexpr Integer ioWriteError = 101;
inline constexpr Integer ioFileNotAssigned = 102;
inline constexpr Integer ioFileNotOpen = 103;
inline constexpr Integer ioFileNotOpenForInput = 104;
inline constexpr Integer ioFileNotOpenForOutput = 105;

namespace files {

void Assign(TVFSFileRecord* File, const char* Name, bool Text);
void Reset(TVFSFileRecord* File);
void Rewrite(TVFSFileRecord* File);
void Seek(TVFSFileRecord* File, std::int64_t Position);
// Done null: a short count is an error (as the run-time library's block functions).
void BlockRead(TVFSFileRecord* File, void* Buffer, Integer Count, Integer* Done);
void BlockWrite(TVFSFileRecord* File, const void* Buffer, Integer Count, Integer* Done);
std::int64_t FilePos(TVFSFileRecord* File);
std::int64_t FileSize(TVFSFileRecord* File);
void Close(TVFSFileRecord* File);
// The error of the last operation; reading clears it.
Integer IOResult();
// Open files (tests, the end of a run).
std::size_t OpenFileCount();
void CloseAll();

// Path texts.
std::string ExtractFileDir(std::string_view Path);  // "C:\A\B.PCB" -> "C:\A"
std::string ExtractFileName(std::string_view Path);  // -> "B" (without the extension)
std::string ExtractWholeFileName(std::string_view Path);  // -> "B.PCB"
std::string ForceExtension(std::string_view Name, std::string_view Extension);
std::string ShortenPath(std::string_view Path);
std::string MakePath(std::string_view Folder, std::string_view Name, std::string_view Extension);
void ProcessPath(std::string_view Path, std::string& Folder, std::string& Name, std::string& Extension);
bool Exists(std::string_view Name);
bool IsReadOnly(std::string_view Name);
// Windows attributes of an existing file or folder; -1 when there is none.
Integer Attributes(std::string_view Name);
// The file's full name (the current folder in front of a relative one).
std::string FullName(std::string_view Name);
// Copies a file to DiskName (nothing when both are the same file); the disk name on
// success, empty on failure.
std::string ExportToFile(std::string_view Name, std::string_view DiskName);

// Copies Text into a caller's buffer of Size bytes, cut to fit and always NUL-terminated.
void CopyToBuffer(std::string_view Text, char* Buffer, std::size_t Size);

}  // namespace files

}  // namespace vexlor
