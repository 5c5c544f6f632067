// The functions the host program exports by name for the modules it loads: the client
// functions the modules call and the file functions of the host's file system, over the local
// file system. Texts are 8-bit and NUL-terminated; a text answer is written into the caller's
// buffer (4096 bytes; 1024 for each part of a split path), cut to fit and always ended. No
// exception leaves these functions: a failure answers false, 0 or an empty text and, for the
// file functions, sets the code that VFSAPI_VFS_IOResult answers.
#include "host/HostClient.h"
#include "host/HostFiles.h"
#include "platform/core/DynLib.h"
#include "platform/core/Paths.h"

#include <cstring>
#include <exception>
#include <string>

using trazelle::Integer;
using trazelle::TVFSFileRecord;
using namespace vexlor;

namespace {

constexpr std::size_t TextSize = trazelle::VFSTextBufferSize;
constexpr std::size_t PartSize = trazelle::VFSPathPartSize;

std::string In(const char* Text) { return Text ? std::string(Text) : std::string(); }

void Answer(char* Buffer, const std::string& Text, std::size_t Size = TextSize) {
    files::CopyToBuffer(Text, Buffer, Size);
}

template <class Body>
void Guarded(char* Buffer, Body&& Run) {
    try {
        Run();
    } catch (const std::exception&) {
        Answer(Buffer, {});
    }
}

template <class Body>
Integer GuardedInt(Integer Failed, Body&& Run) {
    try {
        return Run();
    } catch (const std::exception&) {
        return Failed;
    }
}

constexpr Integer True = -1;

}  // namespace

extern "C" {

// ---- Client functions ------------------------------------------------------------------------

void ClientAPI_GetClientInterface(trazelle::IClient** Client) {
    if (!Client) return;
    *Client = ExportedClient();
    if (*Client) (*Client)->AddRef();  // the caller takes over one reference
}

void ClientAPI_ShowProductStartup(const char* FileName) {
    if (THostClient* C = ExportedClient()) C->GUI().StatusBar_SetState(1, "Starting " + In(FileName));
}

void ClientAPI_HideProductStartup() {}

// A module asks the host to end once the process in hand is over (a test recording run of
// the autorouter): the host closes its documents and exits normally with the code.
void ClientAPI_EndHostSession(Integer ExitCode) {
    if (THostClient* C = ExportedClient()) C->RequestEnd(ExitCode);
}

Integer ClientAPI_ExistSpecific(const char* FileName) {
    return GuardedInt(0, [&] { return files::Exists(In(FileName)) ? True : 0; });
}

void ClientAPI_ExtractFileDirFromPath(const char* Path, char* Buffer) {
    Guarded(Buffer, [&] { Answer(Buffer, files::ExtractFileDir(In(Path))); });
}

void ClientAPI_ExtractFileNameFromPath(const char* Path, char* Buffer) {
    Guarded(Buffer, [&] { Answer(Buffer, files::ExtractFileName(In(Path))); });
}

void ClientAPI_ExtractWholeFileNameFromPath(const char* Path, char* Buffer) {
    Guarded(Buffer, [&] { Answer(Buffer, files::ExtractWholeFileName(In(Path))); });
}

void ClientAPI_FilePathInShort(const char* Path, char* Buffer) {
    Guarded(Buffer, [&] { Answer(Buffer, files::ShortenPath(In(Path))); });
}

void ClientAPI_ForceFileNameExtension(const char* FileName, const char* Extension, char* Buffer) {
    Guarded(Buffer, [&] { Answer(Buffer, files::ForceExtension(In(FileName), In(Extension))); });
}

Integer ClientAPI_IsFileReadOnly(const char* FileName) {
    return GuardedInt(0, [&] { return files::IsReadOnly(In(FileName)) ? True : 0; });
}

// The file's name-and-extension in the host program's folder.
void ClientAPI_ConvertFileNameToExeFileName(const char* FileName, char* Buffer) {
    Guarded(Buffer, [&] {
        const std::string Folder = platform::FromPosixPath(platform::ExecutableFolder());
        Answer(Buffer, trazelle::AddTrailingBackslash(Folder) + files::ExtractWholeFileName(In(FileName)));
    });
}

// ---- File functions --------------------------------------------------------------------------

void VFSAPI_VFSAssign(TVFSFileRecord* File, const char* Name) { files::Assign(File, Name, true); }

Integer VFSAPI_VFSAssignFile(TVFSFileRecord* File, const char* Name) {
    files::Assign(File, Name, false);
    return 0;
}

void VFSAPI_VFS_Reset(TVFSFileRecord* File) { files::Reset(File); }
void VFSAPI_VFS_Rewrite(TVFSFileRecord* File, const char* /*DocumentKind*/) { files::Rewrite(File); }
void VFSAPI_VFS_Seek(TVFSFileRecord* File, std::int64_t Position, Integer /*Origin*/) { files::Seek(File, Position); }

void VFSAPI_VFSBlockRead(TVFSFileRecord* File, void* Buffer, Integer Count, Integer* Done) {
    files::BlockRead(File, Buffer, Count, Done);
}

void VFSAPI_VFSBlockWrite(TVFSFileRecord* File, const void* Buffer, Integer Count, Integer* Done) {
    files::BlockWrite(File, Buffer, Count, Done);
}

std::int64_t VFSAPI_VFS_FilePos(TVFSFileRecord* File) { return files::FilePos(File); }
std::int64_t VFSAPI_VFS_FileSize(TVFSFileRecord* File) { return files::FileSize(File); }
void VFSAPI_VFSCloseFile(TVFSFileRecord* File) { files::Close(File); }
Integer VFSAPI_VFS_IOResult() { return files::IOResult(); }

void VFSAPI_VFS_ExtractFileName(const char* Path, char* Buffer) {
    Guarded(Buffer, [&] { Answer(Buffer, files::ExtractWholeFileName(In(Path))); });
}

// Local files are their own disk files.
void VFSAPI_VFS_GetExternalPathForFile(const char* Name, char* Buffer) {
    Guarded(Buffer, [&] { Answer(Buffer, files::FullName(In(Name))); });
}

// What the user reads: the POSIX path, as the file system shows it.
void VFSAPI_VFS_GetFullPathDisplay(const char* Name, char* Buffer) {
    Guarded(Buffer, [&] { Answer(Buffer, platform::ShownPath(files::FullName(In(Name)))); });
}

void VFSAPI_VFS_MakePath(const char* Folder, const char* Name, const char* Extension, char* Buffer) {
    Guarded(Buffer, [&] { Answer(Buffer, files::MakePath(In(Folder), In(Name), In(Extension))); });
}

void VFSAPI_VFS_ProcessPath(const char* Path, char* Folder, char* Name, char* Extension) {
    try {
        std::string A, B, C;
        files::ProcessPath(In(Path), A, B, C);
        Answer(Folder, A, PartSize);
        Answer(Name, B, PartSize);
        Answer(Extension, C, PartSize);
    } catch (const std::exception&) {
        Answer(Folder, {}, PartSize);
        Answer(Name, {}, PartSize);
        Answer(Extension, {}, PartSize);
    }
}

// The local file system has no shortcuts: a name is its own target.
void VFSAPI_VFS_ResolveShortCut(const char* Name, char* Buffer) {
    Guarded(Buffer, [&] { Answer(Buffer, In(Name)); });
}

void VFSAPI_VFS_ExportToFile(const char* VirtualName, const char* DiskName, char* Buffer) {
    Guarded(Buffer, [&] { Answer(Buffer, files::ExportToFile(In(VirtualName), In(DiskName))); });
}

Integer VFSAPI_VFS_FileExists(const char* Name) {
    return GuardedInt(0, [&] { return files::Exists(In(Name)) ? True : 0; });
}

void VFSAPI_VFS_GetFileAttributesByName(const char* Name, Integer* Attributes) {
    if (!Attributes) return;
    *Attributes = GuardedInt(-1, [&] { return files::Attributes(In(Name)); });
}

}  // extern "C"
