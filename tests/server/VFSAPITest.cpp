/*
 * Checks the virtual file system wrappers against a host made of plain functions, then the
 * file-dialog records and the settings they save. In the first part a lookup function turns an
 * export name into an address. BindVFSApi stores what that lookup returns, and the wrappers then
 * either call the fake or give their default. The fakes share the global Vfs, so a test that uses
 * them must first put it into a known state. In the second part the records live in a shared
 * catalogue, which is why the FileRecords fixture frees it both before and after a test.
 */
#include "server/VFSAPI.h"

#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"
#include "platform/gui/Modal.h"
#include "server/IniUtil.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace trazelle;
using namespace trazelle::filedialogs;

namespace {

// The bound addresses outlive a test, so they are dropped afterwards; otherwise the next test
// would start with the functions bound by the last one.
class VFSBinding : public ::testing::Test {
protected:
    void TearDown() override { ResetVFSApi(); }
};

// A fake host: a one-file "disk" and text functions that may overfill their buffer.
struct TFakeVfs {
    std::string Disk;
    // Read position in Disk: VfsFakeReset sets it to 0 and VfsFakeRead advances it. It must not
    // pass Disk.size(), because the subtraction in VfsFakeRead is unsigned.
    std::size_t Pos = 0;
    Integer Error = 0;
    bool Overfill = false;
} Vfs;

extern "C" {
// Copies at most one byte less than the field holds, so a long name is cut and the last byte of
// Name is left untouched.
void VfsFakeAssignFile(TVFSFileRecord* F, const char* Name) { std::strncpy(F->Name, Name, sizeof F->Name - 1); }
// This is the variant that gets exported, because the VFSAssignFile wrapper hands back an Integer
// result.
Integer VfsFakeAssignFileInt(TVFSFileRecord* F, const char* Name) {
    VfsFakeAssignFile(F, Name);
    return 0;
}
void VfsFakeReset(TVFSFileRecord* F) {
    F->Handle = 1;
    Vfs.Pos = 0;
}
void VfsFakeRead(TVFSFileRecord*, void* B, Integer Count, Integer* Done) {
    // The count is limited to what is left on the disk. With 19 bytes stored and Pos 0, a request
    // for 64 copies 19 and reports 19; a second read would report 0.
    const std::size_t N = std::min<std::size_t>(std::size_t(Count), Vfs.Disk.size() - Vfs.Pos);
    std::memcpy(B, Vfs.Disk.data() + Vfs.Pos, N);
    Vfs.Pos += N;
    *Done = Integer(N);
}
std::int64_t VfsFakeSize(TVFSFileRecord*) { return std::int64_t(Vfs.Disk.size()); }
// Reading the result also clears it, so a pending error is reported once and the next call gives
// 0.
Integer VfsFakeIOResult() { return std::exchange(Vfs.Error, 0); }
void VfsFakeExtractFileName(const char* Path, char* Buffer) {
    // Fills the buffer to its last byte without a terminating zero, so the wrapper has to end the
    // text itself.
    if (Vfs.Overfill) {
        std::memset(Buffer, 'x', VFSTextBufferSize);
        return;
    }
    const char* Cut = std::strrchr(Path, '\\');
    std::strcpy(Buffer, Cut ? Cut + 1 : Path);
}
void VfsFakeProcessPath(const char*, char* A, char* B, char* C) {
    std::memset(A, 'a', VFSPathPartSize);  // no end in the buffer at all
    std::strcpy(B, "Demo");
    std::strcpy(C, ".PCB");
}
}

// Serves as the host's lookup. The names are compared as whole strings with case, and an unknown
// name gives nullptr, which leaves that wrapper at its default.
void* VfsFakeExport(const char* Name) {
    static const std::map<std::string, void*> Exports = {
        {"VFSAPI_VFSAssignFile", reinterpret_cast<void*>(&VfsFakeAssignFileInt)},
        {"VFSAPI_VFS_Reset", reinterpret_cast<void*>(&VfsFakeReset)},
        {"VFSAPI_VFSBlockRead", reinterpret_cast<void*>(&VfsFakeRead)},
        {"VFSAPI_VFS_FileSize", reinterpret_cast<void*>(&VfsFakeSize)},
        {"VFSAPI_VFS_IOResult", reinterpret_cast<void*>(&VfsFakeIOResult)},
        {"VFSAPI_VFS_ExtractFileName", reinterpret_cast<void*>(&VfsFakeExtractFileName)},
        {"VFSAPI_VFS_ProcessPath", reinterpret_cast<void*>(&VfsFakeProcessPath)},
    };
    const auto It = Exports.find(Name);
    return It == Exports.end() ? nullptr : It->second;
}

}  // namespace

TEST_F(VFSBinding, AHostWithoutFileFunctionsLeavesEveryWrapperAtItsDefault) {
    std::vector<std::string> Asked;
    BindVFSApi([&Asked](const char* Name) -> void* {
        Asked.emplace_back(Name);
        return nullptr;
    });
    // The lookup is asked once per name in a fixed order. The three positions checked below pin
    // the start, one inner entry and the end, so an inserted or dropped name shows up.
    ASSERT_EQ(Asked.size(), 78u);
    EXPECT_EQ(Asked.front(), "VFSAPI_VFS_MapVirtualDrive");
    EXPECT_EQ(Asked[17], "VFSAPI_VFS_IOResult");
    EXPECT_EQ(Asked.back(), "VFSAPI_VFS_CreateStorageDevice");

    TVFSFileRecord F;
    EXPECT_EQ(VFSAssignFile(F, "C:\\A.PCB"), 0);
    VFSAssign(F, "C:\\A.REP");
    VFSReset(F);
    VFSRewrite(F, "PCB");
    VFSSeek(F, 10);
    char Buffer[8];
    // 99 is a marker: if the wrapper left Done alone, the caller would take 99 for a byte count.
    Integer Done = 99;
    VFSBlockRead(F, Buffer, 8, Done);
    EXPECT_EQ(Done, 0);  // a reader sees nothing read, never an unset count
    Done = 99;
    VFSBlockWrite(F, Buffer, 8, Done);
    EXPECT_EQ(Done, 0);
    EXPECT_EQ(VFSFilePos(F), 0);
    // The size default is -1 while the position default is 0, so a missing size function can be
    // told from an empty file.
    EXPECT_EQ(VFSFileSize(F), -1);
    VFSCloseFile(F);
    EXPECT_EQ(VFSIOResult(), 0);
    EXPECT_EQ(VFSExtractFileName("C:\\A\\B.PCB"), "");
    EXPECT_EQ(VFSGetExternalPathForFile("C:\\A\\B.PCB"), "");
    EXPECT_EQ(VFSGetFullPathDisplay("C:\\A\\B.PCB"), "");
    EXPECT_EQ(VFSMakePath("C:\\A\\", "B", ".NET"), "");
    EXPECT_EQ(VFSResolveShortCut("C:\\A.lnk"), "");
    EXPECT_EQ(VFSExportToFile("V:\\A.PCB", "C:\\A.PCB"), "");
    EXPECT_FALSE(VFSFileExists("C:\\A.PCB"));
    Integer Attributes = 7;
    VFSGetFileAttributesByName("C:\\A.PCB", Attributes);
    EXPECT_EQ(Attributes, 0);
    std::string A = "x", B = "y", C = "z";
    VFSProcessPath("C:\\A\\B.NET", A, B, C);
    EXPECT_EQ(A + B + C, "");
}

TEST_F(VFSBinding, WrappersReachTheBoundFunctionsAndEndEveryText) {
    BindVFSApi(&VfsFakeExport);
    // Vfs is global and this test leaves Overfill set at its end, so the state is rebuilt here
    // before use.
    Vfs = TFakeVfs{};
    Vfs.Disk = "PCB 4.0 Binary File";
    TVFSFileRecord F;
    VFSAssignFile(F, "C:\\Old.PCB");
    EXPECT_STREQ(F.Name, "C:\\Old.PCB");
    VFSReset(F);
    char Head[64] = {};
    Integer Done = 0;
    // Head is zero-filled and larger than the 19 bytes delivered, so it is still a terminated
    // string for the comparison below.
    VFSBlockRead(F, Head, 64, Done);
    EXPECT_EQ(Done, 19);
    EXPECT_STREQ(Head, "PCB 4.0 Binary File");
    EXPECT_EQ(VFSFileSize(F), 19);
    EXPECT_EQ(VFSFilePos(F), 0);  // not exported by this host: the default

    EXPECT_EQ(VFSExtractFileName("C:\\A\\B.PCB"), "B.PCB");
    Vfs.Overfill = true;
    // One byte of the buffer goes to the terminating zero, which leaves VFSTextBufferSize - 1
    // characters of the overfilled text.
    EXPECT_EQ(VFSExtractFileName("C:\\A\\B.PCB").size(), VFSTextBufferSize - 1);
    std::string A, B, C;
    // The three parts are ended separately: the first, filled without an end, is cut to
    // VFSPathPartSize - 1, while the two short ones arrive whole.
    VFSProcessPath("C:\\A\\Demo.PCB", A, B, C);
    EXPECT_EQ(A.size(), VFSPathPartSize - 1);
    EXPECT_EQ(B, "Demo");
    EXPECT_EQ(C, ".PCB");
    EXPECT_EQ(VFSApiAddress("VFSAPI_VFS_Reset"), reinterpret_cast<void*>(&VfsFakeReset));
    EXPECT_EQ(VFSApiAddress("VFSAPI_VFS_reset"), nullptr);  // exact names only
}

// A path that already ends in a backslash comes back unchanged, so a caller can append a file name
// without looking at the path first.
TEST(AddTrailingBackslash, AppendsOnlyWhereNeeded) {
    EXPECT_EQ(AddTrailingBackslash(""), "");
    EXPECT_EQ(AddTrailingBackslash("C:\\A"), "C:\\A\\");
    EXPECT_EQ(AddTrailingBackslash("C:\\A\\"), "C:\\A\\");
}

// ---- File-dialog records ------------------------------------------------------------------

class FileRecords : public ::testing::Test {
protected:
    void SetUp() override {
        FreeFileRecords();
        Folder = platform::CreateTempFolder("filerecords");
    }
    void TearDown() override {
        ResetFileDialogPresenter();
        FreeFileRecords();
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code Ec;
        std::filesystem::remove_all(platform::ToPosixPath(Folder), Ec);
    }
    std::string Folder;
};

// Two records may share a title, as the import and the rule import do, so a title does not
// identify a record. In the Gerber text one question mark is escaped because two of them before a
// closing bracket form a trigraph.
TEST_F(FileRecords, TheCatalogueHoldsTheRecordsWithTheirFilters) {
    EXPECT_EQ(FileRecord(frImportFile).Title, "Import File");
    EXPECT_EQ(FileRecord(frImportRules).Title, "Import File");
    EXPECT_EQ(FileRecord(frImportRules).Filters, std::vector<std::string>{"PCB Rule Files (*.rul)"});
    EXPECT_EQ(FileRecord(frExportFile).Filters.size(), 7u);
    EXPECT_EQ(FileRecord(frPCBLibraries).Mode, 2);
    EXPECT_EQ(FileRecord(frPCBLibraries).Path, "*.ddb");
    EXPECT_EQ(FileRecord(frOpenStrategyFile).Title, "Open Strategy File");
    EXPECT_EQ(FileRecord(frDRCFile).EditorName, "All");
    // Two filters, each display text followed by its upper-cased pattern.
    EXPECT_EQ(FileRecord(frLoadGerber).BuildFilter(), "Gerber files (*.G?\?)|*.G??|All files (*.*)|*.*");
    TFileRecord R;
    EXPECT_EQ(R.Path, "*.*");
    EXPECT_EQ(R.Title, "File Open");
    // A filter needs a complete bracketed pattern to reach the built string. The first text has no
    // bracket and the third never closes it, so only the middle one is left.
    R.AddFilter("No pattern here");
    R.AddFilter("Boards (*.pcb)");
    R.AddFilter("Half (*.x");
    EXPECT_EQ(R.BuildFilter(), "Boards (*.pcb)|*.PCB");
    EXPECT_THROW(FileRecord(FileRecordCount), platform::Exception);
}

TEST_F(FileRecords, ADialogStartsInAnExistingFolderAndTakesTheChoice) {
    std::vector<TFileDialogRequest> Shown;
    // The request is copied before the answer is written into it, so Shown keeps what the dialog
    // was opened with.
    InstallFileDialogPresenter([&](TFileDialogRequest& R) {
        Shown.push_back(R);
        R.Files = {AddTrailingBackslash(Folder) + "Out.hyp"};
        R.FilterIndex = 2;
        return true;
    });
    TFileRecord& Export = FileRecord(frExportFile);
    // The path is split for the request: the folder becomes InitialFolder and Board.dxf becomes
    // FileName.
    Export.Path = AddTrailingBackslash(Folder) + "Board.dxf";
    ASSERT_TRUE(Export.Execute());
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_TRUE(Shown[0].Save);
    EXPECT_TRUE(Shown[0].OverwritePrompt);
    EXPECT_EQ(Shown[0].Title, "Export File");
    EXPECT_EQ(Shown[0].FileName, "Board.dxf");
    EXPECT_EQ(Shown[0].FilterIndex, 1);
    EXPECT_EQ(Shown[0].InitialFolder, AddTrailingBackslash(Folder));
    EXPECT_EQ(Export.Path, AddTrailingBackslash(Folder) + "Out.hyp");
    // FilterIndex counts from 1, so the answer 2 selects the second filter of the record.
    EXPECT_EQ(Export.SelectedFilter, "HyperLynx (*.hyp)");

    // A folder that no longer exists: the dialog opens in the user's documents folder.
    TFileRecord& Open = FileRecord(frLoadNetlist);
    Open.Path = "C:\\no\\such\\folder\\x.net";
    ASSERT_TRUE(Open.Execute());
    EXPECT_NE(Shown[1].InitialFolder, "C:\\no\\such\\folder\\");
    EXPECT_TRUE(platform::DirectoryExists(Shown[1].InitialFolder));
    EXPECT_FALSE(Shown[1].Save);
    EXPECT_EQ(Open.Files, std::vector<std::string>{AddTrailingBackslash(Folder) + "Out.hyp"});

    // Mode 2 shows nothing; a cancelled dialog keeps the folder as the path.
    EXPECT_FALSE(FileRecord(frPCBLibraries).Execute());
    EXPECT_EQ(Shown.size(), 2u);
    InstallFileDialogPresenter([](TFileDialogRequest&) { return false; });
    TFileRecord& Bom = FileRecord(frBOM);
    Bom.Path = AddTrailingBackslash(Folder) + "x.BOM";
    EXPECT_FALSE(Bom.Execute());
    // The file name is cut off on cancel: the folder with x.BOM becomes the folder with its
    // trailing backslash.
    EXPECT_EQ(Bom.Path, AddTrailingBackslash(Folder));
}

TEST_F(FileRecords, TheOwnDialogIsAnsweredByScriptHeadless) {
    auto& Script = platform::TModalScript::Instance();
    Script.Reset();
    // The answer gives a bare file name; the record joins it to the folder taken from its Path.
    Script.Answer({.Form = "FileDialog", .Values = {{"FileName", "Report.Rep"}}, .Action = {}, .Button = "OK"});
    TFileRecord& Report = FileRecord(frReportFile);
    Report.Path = AddTrailingBackslash(Folder) + "*.Rep";
    ASSERT_TRUE(Report.Execute());
    EXPECT_EQ(Report.Path, AddTrailingBackslash(Folder) + "Report.Rep");
    EXPECT_EQ(Report.SelectedFilter, "Report files (*.Rep)");
    // Unanswered, the dialog takes OK with the pattern still in it: nothing is chosen.
    Script.SetHeadless(true);
    Report.Path = AddTrailingBackslash(Folder) + "*.Rep";
    EXPECT_FALSE(Report.Execute());
    Script.SetHeadless(false);
    Script.Reset();
}

TEST_F(FileRecords, SavedRecordsWriteEveryKeyUnderTheirTitle) {
    const std::string Ini = AddTrailingBackslash(Folder) + "TRAZELLE.INI";
    SetIniFileName(Ini);
    TFileRecord& Export = FileRecord(frExportFile);
    Export.SelectedFilter = "HyperLynx (*.hyp)";
    Export.AddFile("C:\\A.hyp");
    Export.AddFile("C:\\B.hyp");
    SaveFileRecords();
    auto Read = [&](const char* Section, const char* Key) {
        // The fallback text tells a key that was not written from one that was written empty.
        return platform::GetPrivateProfileString(Section, Key, "<none>", Ini);
    };
    EXPECT_EQ(Read("Export File", "SelFileType"), "HyperLynx (*.hyp)");
    EXPECT_EQ(Read("Export File", "Sel File Type"), "HyperLynx (*.hyp)");
    EXPECT_EQ(Read("Export File", "Prompt"), "Export File");
    EXPECT_EQ(Read("Export File", "EditorName"), "All");
    EXPECT_EQ(Read("Export File", "TypeCount"), "7");
    EXPECT_EQ(Read("Export File", "Count"), "2");
    // The newest file comes first: A is added before B, so File1 is B.
    EXPECT_EQ(Read("Export File", "File1"), "C:\\B.hyp");
    EXPECT_EQ(Read("DRC File", "Path"), "*.Drc");
    // The rule records and the strategy record are not kept between runs.
    EXPECT_EQ(Read("Export Rules to File", "Path"), "<none>");
    EXPECT_EQ(Read("Open Strategy File", "Path"), "<none>");
    // Import File is also the title of the rule import record, which has one filter. Reading 6
    // here shows that this record did not overwrite the section.
    EXPECT_EQ(Read("Import File", "TypeCount"), "6");
    SetIniFileName("");
}
