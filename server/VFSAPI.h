// The module's binding to the host's virtual file system, and the catalogue of file-dialog
// records.
//
// The host exports its file functions by name ("VFSAPI_..."); they are bound like the client
// functions (RT_ClientServerInterface.h). A function the host does not export leaves its entry
// empty and its wrapper answers its default (0, -1 for a file size, an empty text; a count of
// bytes done is 0), so a reader sees a failed operation and never an unset value. Texts cross
// as NUL-terminated 8-bit strings; a text answer lands in a buffer of VFSTextBufferSize bytes
// (VFSPathPartSize for each part of a split path) that the wrapper provides and ends at its
// last byte whatever the host wrote.
//
// A file is a TVFSFileRecord owned by the caller: assign a name, reset (read) or rewrite
// (write), read and write blocks, close. The host keeps its own state of an open file behind
// the record's handle and refuses a record it did not open.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

inline constexpr int VFSApiCount = 78;
inline constexpr std::size_t VFSTextBufferSize = 4096;
inline constexpr std::size_t VFSPathPartSize = 1024;

// One file of the host's file functions. Trivially copyable; the host fills it.
struct TVFSFileRecord {
    std::uint64_t Handle = 0;  // the host's handle of the open file; 0 while it is closed
    std::int32_t Mode = 0;  // 0 closed, 1 open for reading, 2 open for writing
    std::int32_t Text = 0;  // -1 for a text file (VFSAssign), 0 for a record file
    char Name[VFSTextBufferSize] = {};  // the assigned name, NUL-terminated
};

// Windows file attributes as the host answers them.
inline constexpr Integer faReadOnly = 0x01;
inline constexpr Integer faHidden = 0x02;
inline constexpr Integer faDirectory = 0x10;
inline constexpr Integer faArchive = 0x20;

// The signatures of the host functions the module calls. Booleans are integers (-1 true).
extern "C" {
using TVFSAPI_VFSAssign = void (*)(TVFSFileRecord* File, const char* Name);
using TVFSAPI_VFSAssignFile = Integer (*)(TVFSFileRecord* File, const char* Name);
using TVFSAPI_VFS_Reset = void (*)(TVFSFileRecord* File);
using TVFSAPI_VFS_Rewrite = void (*)(TVFSFileRecord* File, const char* DocumentKind);
using TVFSAPI_VFS_Seek = void (*)(TVFSFileRecord* File, std::int64_t Position, Integer Origin);
using TVFSAPI_VFSBlockRead = void (*)(TVFSFileRecord* File, void* Buffer, Integer Count, Integer* Done);
using TVFSAPI_VFSBlockWrite = void (*)(TVFSFileRecord* File, const void* Buffer, Integer Count, Integer* Done);
using TVFSAPI_VFS_FilePos = std::int64_t (*)(TVFSFileRecord* File);
using TVFSAPI_VFS_FileSize = std::int64_t (*)(TVFSFileRecord* File);
using TVFSAPI_VFSCloseFile = void (*)(TVFSFileRecord* File);
using TVFSAPI_VFS_IOResult = Integer (*)();
// ExtractFileName, GetExternalPathForFile, GetFullPathDisplay, ResolveShortCut.
using TVFSAPI_PathText = void (*)(const char* Path, char* Buffer);
using TVFSAPI_VFS_MakePath = void (*)(const char* Folder, const char* Name, const char* Extension, char* Buffer);
using TVFSAPI_VFS_ProcessPath = void (*)(const char* Path, char* Folder, char* Name, char* Extension);
using TVFSAPI_VFS_ExportToFile = void (*)(const char* VirtualName, const char* DiskName, char* Buffer);
using TVFSAPI_VFS_FileExists = Integer (*)(const char* Name);
using TVFSAPI_VFS_GetFileAttributesByName = void (*)(const char* Name, Integer* Attributes);
}

struct TVFSApiEntry {
    const char* Name;
    void* Address;
};

// The 78 entries in binding order.
extern TVFSApiEntry VFSApiTable[VFSApiCount];

using TVFSApiResolver = std::function<void*(const char* Name)>;

// Binds every entry from the host program's own exports (nothing when there is no program
// to ask) / through Resolve (a test).
void BindVFSApi();
void BindVFSApi(const TVFSApiResolver& Resolve);
// Empties every entry (module unload).
void ResetVFSApi();
void* VFSApiAddress(std::string_view Name);

// ---- Wrappers ------------------------------------------------------------------------------

void VFSAssign(TVFSFileRecord& File, std::string_view Name);
Integer VFSAssignFile(TVFSFileRecord& File, std::string_view Name);
void VFSReset(TVFSFileRecord& File);
void VFSRewrite(TVFSFileRecord& File, std::string_view DocumentKind);
void VFSSeek(TVFSFileRecord& File, std::int64_t Position, Integer Origin = 0);
// Done is 0 unless the host reports what it read / wrote.
void VFSBlockRead(TVFSFileRecord& File, void* Buffer, Integer Count, Integer& Done);
void VFSBlockWrite(TVFSFileRecord& File, const void* Buffer, Integer Count, Integer& Done);
std::int64_t VFSFilePos(TVFSFileRecord& File);  // 0 without the host function
std::int64_t VFSFileSize(TVFSFileRecord& File);  // -1 without the host function
void VFSCloseFile(TVFSFileRecord& File);
// The error code of the last file operation (and clears it); 0 without the host function.
Integer VFSIOResult();
std::string VFSExtractFileName(std::string_view Path);
std::string VFSGetExternalPathForFile(std::string_view Name);
std::string VFSGetFullPathDisplay(std::string_view Name);
// Joins a folder, a base name and an extension (with its point).
std::string VFSMakePath(std::string_view Folder, std::string_view Name, std::string_view Extension);
// Splits a path into the same three parts, each at most VFSPathPartSize - 1 characters.
void VFSProcessPath(std::string_view Path, std::string& Folder, std::string& Name, std::string& Extension);
std::string VFSResolveShortCut(std::string_view Name);
std::string VFSExportToFile(std::string_view VirtualName, std::string_view DiskName);
bool VFSFileExists(std::string_view Name);
// Attributes is 0 unless the host answers.
void VFSGetFileAttributesByName(std::string_view Name, Integer& Attributes);

// The text with "\" appended unless it is empty or ends with "\" already.
inline std::string AddTrailingBackslash(std::string_view Text) {
    std::string Result(Text);
    if (!Result.empty() && Result.back() != '\\') Result += '\\';
    return Result;
}

// ---- File-dialog records -------------------------------------------------------------------
//
// In a namespace of their own: server/ModuleServices.h holds the model's smaller seam of the
// same name.
namespace filedialogs {

// What an open or save dialog is asked to show, and what the user chose.
struct TFileDialogRequest {
    bool Save = false;
    std::string Title;
    std::string FileName;  // the file-name part to start with
    std::string Filter;  // "Display|PATTERN|Display|PATTERN"
    Integer FilterIndex = 1;  // 1-based; the chosen one after the dialog
    std::string InitialFolder;
    bool MultiSelect = false;  // several files may be chosen
    bool OverwritePrompt = false;
    bool ShowHelp = false;
    bool NoReadOnly = false;  // read-only files are refused
    std::vector<std::string> Files;  // the chosen files (full names), first one first
};

// Shows the dialog; answers whether the user confirmed (Files then holds at least one name).
using TFileDialogPresenter = std::function<bool(TFileDialogRequest& Request)>;
// InstallFileDialogPresenter replaces the dialog (tests, a host's own dialog);
// ResetFileDialogPresenter (or an empty function) restores the module's own dialog form, which
// headless runs answer by script.
TRAZELLE_HOOK_SLOT_DECLARE(TFileDialogPresenter, FileDialogPresenter)

class TFileRecord {
public:
    TFileRecord() = default;
    TFileRecord(std::string_view ATitle, Byte AMode, std::string_view APath,
                std::initializer_list<std::string_view> AFilters);

    std::string Path = "*.*";
    std::string Title = "File Open";
    std::string SelectedFilter;
    std::vector<std::string> Filters;
    std::vector<std::string> Files;
    std::string EditorName = "All";
    bool MultiSelect = false;
    Byte Mode = 0;  // 0 open, 1 save, other no dialog

    void AddFilter(std::string_view DisplayText) { Filters.emplace_back(DisplayText); }
    void ClearFilters() { Filters.clear(); }
    void AddFile(std::string_view Name) { Files.emplace_back(Name); }
    void ClearFiles() { Files.clear(); }

    // Mode 0 ExecuteOpen, 1 ExecuteSave, any other false without a dialog.
    bool Execute();
    bool ExecuteOpen();
    bool ExecuteSave();
    // The dialog's filter text; display texts without both parentheses are left out.
    std::string BuildFilter() const;
    // Writes the record under its title into the current settings file.
    void SaveToIni() const;

private:
    bool Run(bool Save);
};

// Positions in the catalogue, in the order of creation.
enum TFileRecordIndex : int {
    frImportFile,
    frFileOpen,
    frFileSaveAs,
    frExportFile,
    frPCBLibraries,
    frLoadNetlist,
    frLoadAperture,
    frLoadGerber,
    frLoadDXF,
    frSaveAperture,
    frSaveGerber,
    frBOM,
    frReportFile,
    frPickAndPlaceFile,
    frDRCFile,
    frExportRulesToFile,
    frImportRules,
    frOpenStrategyFile,
    FileRecordCount
};

// The catalogue, made on first use with the defaults.
TFileRecord& FileRecord(TFileRecordIndex Index);
// SaveToIni of the fifteen records kept between runs, in their saving order.
void SaveFileRecords();
// Drops the catalogue; the next use starts from the defaults (module unload, tests).
void FreeFileRecords();

}  // namespace filedialogs

}  // namespace trazelle
