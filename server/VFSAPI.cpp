/*
 * Calls the host program's virtual file system through a table of entry points found by name, and
 * keeps the records behind the module's file dialogs. BindVFSApi fills in the addresses and the
 * wrappers fetch theirs by fixed index, so binding has to come first; an unbound entry is not
 * called and its wrapper gives a default. The dialog half uses no entry of that table. Its records
 * sit in one shared list made on first use: running a record splits its path, builds a request,
 * shows a dialog and stores the choice, which SaveToIni later writes out.
 */
#include "server/VFSAPI.h"

#include "platform/core/DynLib.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "server/IniUtil.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace trazelle {

// The order of the rows matters: the index constants below count them from zero, so a row added or
// moved in the middle shifts the later ones. Names must be spelled exactly as the resolver knows
// them. Fewer rows than VFSApiCount would leave null names at the end, which VFSApiAddress cannot
// compare.
TVFSApiEntry VFSApiTable[VFSApiCount] = {
    {"VFSAPI_VFS_MapVirtualDrive", nullptr},
    {"VFSAPI_VFS_UnMapVirtualDrive", nullptr},
    {"VFSAPI_VFS_RenameVirtualDrive", nullptr},
    {"VFSAPI_VFS_GetMappedDriveCount", nullptr},
    {"VFSAPI_VFS_GetMappedDriveName", nullptr},
    {"VFSAPI_VFSAssign", nullptr},
    {"VFSAPI_VFSAssignFile", nullptr},
    {"VFSAPI_VFSCloseFile", nullptr},
    {"VFSAPI_VFS_Reset", nullptr},
    {"VFSAPI_VFS_Rewrite", nullptr},
    {"VFSAPI_VFS_Truncate", nullptr},
    {"VFSAPI_VFS_Seek", nullptr},
    {"VFSAPI_VFSBlockRead", nullptr},
    {"VFSAPI_VFSBlockWrite", nullptr},
    {"VFSAPI_VFS_EOF", nullptr},
    {"VFSAPI_VFS_FilePos", nullptr},
    {"VFSAPI_VFS_FileSize", nullptr},
    {"VFSAPI_VFS_IOResult", nullptr},
    {"VFSAPI_VFS_CreateDir", nullptr},
    {"VFSAPI_VFSCreateFile", nullptr},
    {"VFSAPI_VFS_DeleteDir", nullptr},
    {"VFSAPI_VFS_DeleteFile", nullptr},
    {"VFSAPI_VFS_RenameFile", nullptr},
    {"VFSAPI_CopyFileToVFSFile", nullptr},
    {"VFSAPI_CopyVFSFileToFile", nullptr},
    {"VFSAPI_VFS_ExportToFile", nullptr},
    {"VFSAPI_VFS_ImportFile", nullptr},
    {"VFSAPI_VFS_ChangeFileName", nullptr},
    {"VFSAPI_VFS_MakeShortCut", nullptr},
    {"VFSAPI_VFS_CopyFile", nullptr},
    {"VFSAPI_VFS_CopyLink", nullptr},
    {"VFSAPI_VFS_MoveFile", nullptr},
    {"VFSAPI_VFS_MakePath", nullptr},
    {"VFSAPI_VFS_DirectoryExists", nullptr},
    {"VFSAPI_VFS_IsValidPath", nullptr},
    {"VFSAPI_VFS_FileExists", nullptr},
    {"VFSAPI_VFS_IsVFSFileName", nullptr},
    {"VFSAPI_VFS_IsNullAddress", nullptr},
    {"VFSAPI_VFS_FileSizeByName", nullptr},
    {"VFSAPI_VFS_GetExternalPathForDrive", nullptr},
    {"VFSAPI_VFS_GetExternalPathForFile", nullptr},
    {"VFSAPI_VFS_GetFullPathForFile", nullptr},
    {"VFSAPI_VFS_GetFullPathDisplay", nullptr},
    {"VFSAPI_VFS_ExpandRelativePath", nullptr},
    {"VFSAPI_VFS_ExtractFileDir", nullptr},
    {"VFSAPI_VFS_ExtractFilePath", nullptr},
    {"VFSAPI_VFS_ExtractFileDrive", nullptr},
    {"VFSAPI_VFS_ExtractFileOffset", nullptr},
    {"VFSAPI_VFS_ExtractFileExt", nullptr},
    {"VFSAPI_VFS_ExtractFileName", nullptr},
    {"VFSAPI_VFS_ExtractRelativePath", nullptr},
    {"VFSAPI_VFS_PreviousFolder", nullptr},
    {"VFSAPI_VFS_ProcessPath", nullptr},
    {"VFSAPI_VFS_ResolveShortCut", nullptr},
    {"VFSAPI_VFS_FindClose", nullptr},
    {"VFSAPI_VFS_FindNext", nullptr},
    {"VFSAPI_VFS_FindFirst", nullptr},
    {"VFSAPI_VFS_StreamCreate", nullptr},
    {"VFSAPI_VFS_StreamDestroy", nullptr},
    {"VFSAPI_VFS_StreamLoadFromFile", nullptr},
    {"VFSAPI_VFS_StreamRead", nullptr},
    {"VFSAPI_VFS_StreamSaveToFile", nullptr},
    {"VFSAPI_VFS_StreamSeek", nullptr},
    {"VFSAPI_VFS_StreamSetSize", nullptr},
    {"VFSAPI_VFS_StreamWrite", nullptr},
    {"VFSAPI_VFS_GetFileAttributesByName", nullptr},
    {"VFSAPI_VFS_GetFileEditorName", nullptr},
    {"VFSAPI_VFS_RestoreFromRecycleBin", nullptr},
    {"VFSAPI_VFS_SetFileAttributesByName", nullptr},
    {"VFSAPI_VFS_SetFileEditorName", nullptr},
    {"VFSAPI_VFS_ExportToFileEx", nullptr},
    {"VFSAPI_VFS_ImportFileEx", nullptr},
    {"VFSAPI_VFS_CopyFileEx", nullptr},
    {"VFSAPI_VFS_CopyLinkEx", nullptr},
    {"VFSAPI_VFS_MoveFileEx", nullptr},
    {"VFSAPI_VFS_GetShortcutInfo", nullptr},
    {"VFSAPI_VFS_UpdateShortCut", nullptr},
    {"VFSAPI_VFS_CreateStorageDevice", nullptr},
};

namespace {

// Indexes of the entries the module calls.
enum : int {
    // VFSAPI_VFSAssign is the sixth row of the table, hence 5. A constant that points at the wrong
    // row still compiles, since Entry casts whatever address it finds there.
    iAssign = 5,
    iAssignFile = 6,
    iCloseFile = 7,
    iReset = 8,
    iRewrite = 9,
    iSeek = 11,
    iBlockRead = 12,
    iBlockWrite = 13,
    iFilePos = 15,
    iFileSize = 16,
    iIOResult = 17,
    iExportToFile = 25,
    iMakePath = 32,
    iFileExists = 35,
    iGetExternalPathForFile = 40,
    iGetFullPathDisplay = 42,
    iExtractFileName = 49,
    iProcessPath = 52,
    iResolveShortCut = 53,
    iGetFileAttributesByName = 65,
};

template <class F>
F Entry(int Index) {
    // The cast is unchecked, so F must be the signature of the entry at that index. An unbound row
    // gives a null pointer, which the callers test before calling.
    return reinterpret_cast<F>(VFSApiTable[Index].Address);
}

// A text answer of the host in a buffer of Size bytes, ended at its last byte.
template <class Call>
std::string HostText(std::size_t Size, Call&& Host) {
    // The zeroed buffer makes an entry that writes nothing answer an empty text. With Size bytes
    // the text has at most Size - 1 characters, because the last byte is forced to NUL.
    std::vector<char> Buffer(Size, '\0');
    Host(Buffer.data());
    Buffer.back() = '\0';
    return std::string(Buffer.data());
}

std::string PathText(int Index, std::string_view Path) {
    auto F = Entry<TVFSAPI_PathText>(Index);
    if (!F) return {};
    // A string_view need not end in NUL, so the path is copied; the copy lives until the host has
    // returned.
    const std::string In(Path);
    return HostText(VFSTextBufferSize, [&](char* Buffer) { F(In.c_str(), Buffer); });
}

}  // namespace

// ---- Binding -------------------------------------------------------------------------------

void BindVFSApi() {
    BindVFSApi([](const char* Name) { return platform::GetMainProgramProcAddress(Name); });
}

void BindVFSApi(const TVFSApiResolver& Resolve) {
    // Each binding overwrites every row, so an entry the resolver lacks ends up null instead of
    // keeping an earlier address. An empty resolver clears the table, which is how ResetVFSApi
    // works.
    for (TVFSApiEntry& E : VFSApiTable) E.Address = Resolve ? Resolve(E.Name) : nullptr;
}

void ResetVFSApi() { BindVFSApi(TVFSApiResolver{}); }

void* VFSApiAddress(std::string_view Name) {
    // A null answer has two meanings: no row has this name, or the row exists but is unbound.
    for (const TVFSApiEntry& E : VFSApiTable)
        if (Name == E.Name) return E.Address;
    return nullptr;
}

// ---- Wrappers --------------------------------------------------------------------------------

void VFSAssign(TVFSFileRecord& File, std::string_view Name) {
    // The temporary text lasts only until the call is over.
    if (auto F = Entry<TVFSAPI_VFSAssign>(iAssign)) F(&File, std::string(Name).c_str());
}

Integer VFSAssignFile(TVFSFileRecord& File, std::string_view Name) {
    auto F = Entry<TVFSAPI_VFSAssignFile>(iAssignFile);
    return F ? F(&File, std::string(Name).c_str()) : 0;
}

void VFSReset(TVFSFileRecord& File) {
    if (auto F = Entry<TVFSAPI_VFS_Reset>(iReset)) F(&File);
}

void VFSRewrite(TVFSFileRecord& File, std::string_view DocumentKind) {
    if (auto F = Entry<TVFSAPI_VFS_Rewrite>(iRewrite)) F(&File, std::string(DocumentKind).c_str());
}

void VFSSeek(TVFSFileRecord& File, std::int64_t Position, Integer Origin) {
    if (auto F = Entry<TVFSAPI_VFS_Seek>(iSeek)) F(&File, Position, Origin);
}

void VFSBlockRead(TVFSFileRecord& File, void* Buffer, Integer Count, Integer& Done) {
    // Set first, so that an unbound entry reports nothing transferred and the caller's old count
    // cannot pass for a result.
    Done = 0;
    if (auto F = Entry<TVFSAPI_VFSBlockRead>(iBlockRead)) F(&File, Buffer, Count, &Done);
}

void VFSBlockWrite(TVFSFileRecord& File, const void* Buffer, Integer Count, Integer& Done) {
    Done = 0;
    if (auto F = Entry<TVFSAPI_VFSBlockWrite>(iBlockWrite)) F(&File, Buffer, Count, &Done);
}

std::int64_t VFSFilePos(TVFSFileRecord& File) {
    auto F = Entry<TVFSAPI_VFS_FilePos>(iFilePos);
    return F ? F(&File) : 0;
}

std::int64_t VFSFileSize(TVFSFileRecord& File) {
    auto F = Entry<TVFSAPI_VFS_FileSize>(iFileSize);
    // With -1 a missing entry can be told from an empty file, whose size is 0. VFSFilePos makes no
    // such distinction and answers 0.
    return F ? F(&File) : -1;
}

void VFSCloseFile(TVFSFileRecord& File) {
    if (auto F = Entry<TVFSAPI_VFSCloseFile>(iCloseFile)) F(&File);
}

Integer VFSIOResult() {
    auto F = Entry<TVFSAPI_VFS_IOResult>(iIOResult);
    return F ? F() : 0;
}

std::string VFSExtractFileName(std::string_view Path) { return PathText(iExtractFileName, Path); }
std::string VFSGetExternalPathForFile(std::string_view Name) { return PathText(iGetExternalPathForFile, Name); }
std::string VFSGetFullPathDisplay(std::string_view Name) { return PathText(iGetFullPathDisplay, Name); }
std::string VFSResolveShortCut(std::string_view Name) { return PathText(iResolveShortCut, Name); }

std::string VFSMakePath(std::string_view Folder, std::string_view Name, std::string_view Extension) {
    auto F = Entry<TVFSAPI_VFS_MakePath>(iMakePath);
    if (!F) return {};
    const std::string A(Folder), B(Name), C(Extension);
    return HostText(VFSTextBufferSize, [&](char* Buffer) { F(A.c_str(), B.c_str(), C.c_str(), Buffer); });
}

void VFSProcessPath(std::string_view Path, std::string& Folder, std::string& Name, std::string& Extension) {
    // The outputs are emptied before the entry is looked up, so an unbound entry leaves no stale
    // parts. Path must not be a view of one of these three strings, because it is read only
    // afterwards.
    Folder.clear();
    Name.clear();
    Extension.clear();
    auto F = Entry<TVFSAPI_VFS_ProcessPath>(iProcessPath);
    if (!F) return;
    std::vector<char> A(VFSPathPartSize, '\0'), B(VFSPathPartSize, '\0'), C(VFSPathPartSize, '\0');
    F(std::string(Path).c_str(), A.data(), B.data(), C.data());
    // Each part has a buffer of its own, and the forced last NUL bounds the three copies below.
    A.back() = B.back() = C.back() = '\0';
    Folder = A.data();
    Name = B.data();
    Extension = C.data();
}

std::string VFSExportToFile(std::string_view VirtualName, std::string_view DiskName) {
    auto F = Entry<TVFSAPI_VFS_ExportToFile>(iExportToFile);
    if (!F) return {};
    const std::string A(VirtualName), B(DiskName);
    return HostText(VFSTextBufferSize, [&](char* Buffer) { F(A.c_str(), B.c_str(), Buffer); });
}

bool VFSFileExists(std::string_view Name) {
    auto F = Entry<TVFSAPI_VFS_FileExists>(iFileExists);
    // Any nonzero answer counts as true. An unbound entry gives false, the same as a missing file.
    return F && F(std::string(Name).c_str()) != 0;
}

void VFSGetFileAttributesByName(std::string_view Name, Integer& Attributes) {
    Attributes = 0;
    if (auto F = Entry<TVFSAPI_VFS_GetFileAttributesByName>(iGetFileAttributesByName))
        F(std::string(Name).c_str(), &Attributes);
}

// ---- File-dialog records -----------------------------------------------------------------------

namespace filedialogs {

namespace {

// The user's documents folder in drive form with a trailing "\": ~/Documents when it
// exists, else the home folder, else the temporary folder.
std::string DocumentsFolder() {
    const char* Home = std::getenv("HOME");
    // A HOME that is unset or not absolute is passed over, and a candidate below it must exist to
    // be used. With HOME=/home/user and no Documents in it, the answer is the drive form of
    // /home/user.
    if (Home && *Home == '/') {
        const std::string Documents = std::string(Home) + "/Documents";
        if (platform::DirectoryExists(Documents)) return AddTrailingBackslash(platform::FromPosixPath(Documents));
        if (platform::DirectoryExists(Home)) return AddTrailingBackslash(platform::FromPosixPath(Home));
    }
    return AddTrailingBackslash(platform::GetTempFolder());
}

bool SafeDirectoryExists(const std::string& Folder) {
    try {
        // Run splits a bare pattern such as *.* into an empty folder and a name; the empty folder
        // is refused here without asking the file system.
        return !Folder.empty() && platform::DirectoryExists(Folder);
    } catch (const std::exception&) {
        return false;  // a network path or another name the file system refuses
    }
}

// The module's own open and save dialog: a name line and the list of file types. On a
// display the user types a name; headless runs answer it by script ("FileDialog"). A name
// that is empty or still a pattern chooses nothing.
bool ShowOwnDialog(TFileDialogRequest& R) {
    using namespace platform;
    // The name and the file type are read from the controls after ShowModal has returned, so the
    // form must stay alive to the end of the function.
    TComponentPtr<TForm> Form(TComponent::Create<TForm>(nullptr));
    Form->SetName("FileDialog");
    Form->SetCaption(R.Title);
    Form->BorderStyle = TFormBorderStyle::bsDialog;
    Form->Position = TPosition::poMainFormCenter;
    Form->SetBounds(0, 0, 420, 150);

    auto* Folder = new TLabel(Form.get());
    Folder->SetName("Folder");
    Folder->SetCaption(R.InitialFolder);
    Folder->SetBounds(8, 8, 400, 16);
    Folder->SetParent(Form.get());

    auto* Name = new TEdit(Form.get());
    Name->SetName("FileName");
    Name->SetText(R.FileName);
    Name->SetBounds(8, 28, 400, 22);
    Name->SetParent(Form.get());

    auto* Types = new TComboBox(Form.get());
    Types->SetName("FileType");
    Types->Style = TComboBoxStyle::csDropDownList;
    const std::vector<std::string> Parts = [&] {
        std::vector<std::string> Out;
        std::size_t Start = 0;
        // Display texts and patterns alternate between the bars, so DXF (*.dxf)|*.DXF gives two
        // parts. The <= keeps an empty last part when the text ends in a bar; the second condition
        // makes an empty filter give no parts at all.
        while (Start <= R.Filter.size() && !R.Filter.empty()) {
            const std::size_t Bar = R.Filter.find('|', Start);
            Out.push_back(R.Filter.substr(Start, Bar == std::string::npos ? std::string::npos : Bar - Start));
            if (Bar == std::string::npos) break;
            Start = Bar + 1;
        }
        return Out;
    }();
    // Even positions are the display texts. The patterns between them are not used in this dialog,
    // which lists no files.
    for (std::size_t i = 0; i < Parts.size(); i += 2) Types->Items().Add(Parts[i]);
    Types->SetBounds(8, 58, 400, 22);
    Types->SetParent(Form.get());
    // FilterIndex counts from 1 and the list from 0: index 1 selects item 0, and index 9 with
    // three types is held at item 2. An empty list is skipped because clamp needs an upper bound
    // that is not below the lower one.
    if (Types->Items().Count() > 0)
        Types->SetItemIndex(std::clamp<Integer>(R.FilterIndex - 1, 0, Types->Items().Count() - 1));

    // Cancel starts at 332 and is 76 wide, so it ends at 408, in line with the fields above (8 +
    // 400). OK ends at 328, which leaves a gap of 4.
    for (auto [Caption, Result] : {std::pair{"OK", mrOk}, std::pair{"Cancel", mrCancel}}) {
        auto* B = new TButton(Form.get());
        B->SetName(Caption);
        B->SetCaption(Caption);
        B->ModalResult = Result;
        B->Default = Result == mrOk;
        B->Cancel = Result == mrCancel;
        B->SetBounds(Result == mrOk ? 252 : 332, 92, 76, 25);
        B->SetParent(Form.get());
    }
    if (Form->ShowModal() != mrOk) return false;
    const std::string Chosen = Trim(Name->Text());
    // The edit starts with the record's name part, which may be a pattern such as *.DXF. Pressing
    // OK on it unchanged counts as no choice, and the request stays as it was.
    if (Chosen.empty() || Chosen.find_first_of("*?") != std::string::npos) return false;
    // A leading separator or a colon in second place marks a name to keep as typed, such as
    // D:board.pcb. A plain board.pcb gets the initial folder in front.
    const bool Rooted = Chosen.front() == '\\' || Chosen.front() == '/' || (Chosen.size() > 1 && Chosen[1] == ':');
    R.Files = {Rooted ? Chosen : AddTrailingBackslash(R.InitialFolder) + Chosen};
    R.FilterIndex = Types->ItemIndex() + 1;
    return true;
}

// Splits at the last "\", "/" or ":": the folder part (with its separator) and the name.
void SplitPath(const std::string& Path, std::string& Folder, std::string& Name) {
    const std::size_t Cut = Path.find_last_of("\\/:");
    if (Cut == std::string::npos) {
        Folder.clear();
        Name = Path;
        return;
    }
    Folder = Path.substr(0, Cut + 1);
    Name = Path.substr(Cut + 1);
}

}  // namespace

TRAZELLE_HOOK_SLOT_DEFINE(TFileDialogPresenter, FileDialogPresenter)

TFileRecord::TFileRecord(std::string_view ATitle, Byte AMode, std::string_view APath,
                         std::initializer_list<std::string_view> AFilters)
    : Path(APath), Title(ATitle), Mode(AMode) {
    // The views are copied into strings that the record owns, so the caller's texts need not
    // outlive the constructor.
    for (std::string_view F : AFilters) Filters.emplace_back(F);
}

bool TFileRecord::Execute() {
    // The PCB Libraries record has mode 2, so Execute shows no dialog for it and answers false,
    // just as for a cancelled one.
    switch (Mode) {
        case 0: return ExecuteOpen();
        case 1: return ExecuteSave();
        default: return false;
    }
}

bool TFileRecord::ExecuteOpen() { return Run(false); }
bool TFileRecord::ExecuteSave() { return Run(true); }

std::string TFileRecord::BuildFilter() const {
    std::string Result;
    for (const std::string& Display : Filters) {
        // DXF files (*.dxf) becomes DXF files (*.dxf)|*.DXF. The first parenthesis of each sort
        // counts; a text that lacks either is left out, and one with them in reverse order gets an
        // empty pattern. Run repeats this test to map the chosen index back, so the two must
        // change together.
        const std::size_t Open = Display.find('(');
        const std::size_t Close = Display.find(')');
        if (Open == std::string::npos || Close == std::string::npos) continue;
        const std::string Pattern =
            Close > Open ? platform::UpperCase(Display.substr(Open + 1, Close - Open - 1)) : std::string();
        if (!Result.empty()) Result += '|';
        Result += Display;
        Result += '|';
        Result += Pattern;
    }
    return Result;
}

bool TFileRecord::Run(bool Save) {
    std::string Folder, Name;
    SplitPath(Path, Folder, Name);
    // From here Path holds only the folder, and a cancelled dialog leaves it so. The name part
    // reaches the dialog through the request.
    Path = Folder;
    if (!SafeDirectoryExists(Folder)) {
        const std::string WithSlash = AddTrailingBackslash(Folder);
        Folder = SafeDirectoryExists(WithSlash) ? WithSlash : DocumentsFolder();
    }
    TFileDialogRequest R;
    R.Save = Save;
    R.Title = Title;
    R.FileName = Name;
    R.Filter = BuildFilter();
    R.FilterIndex = 1;
    R.InitialFolder = Folder;
    R.MultiSelect = Save || MultiSelect;
    R.OverwritePrompt = Save;
    R.ShowHelp = Save;
    R.NoReadOnly = Save;
    // A presenter, when one is set, takes the place of the module's own dialog. Either way the
    // answer is read back from the same request.
    const bool Chosen = FileDialogPresenter() ? FileDialogPresenter()(R) : ShowOwnDialog(R);
    if (!Chosen || R.Files.empty()) return false;
    Path = R.Files.front();
    // The display text of the chosen filter: the dialog counts only the filters it was given.
    std::vector<const std::string*> Shown;
    // With three filters of which the second has no parentheses, the dialog is given two, and its
    // index 2 means the third filter.
    for (const std::string& Display : Filters)
        if (Display.find('(') != std::string::npos && Display.find(')') != std::string::npos) Shown.push_back(&Display);
    // An index outside the filters shown leaves SelectedFilter as it was.
    if (R.FilterIndex >= 1 && static_cast<std::size_t>(R.FilterIndex) <= Shown.size())
        SelectedFilter = *Shown[static_cast<std::size_t>(R.FilterIndex) - 1];
    // Only opening replaces Files; a save reports its name through Path.
    if (!Save) Files = R.Files;
    return true;
}

void TFileRecord::SaveToIni() const {
    // The title serves as the section name, so records with equal titles would write over each
    // other. The catalogue holds two titled Import File.
    IniWriteString(Title, "Path", Path);
    IniWriteString(Title, "Prompt", Title);
    IniWriteString(Title, "SelFileType", SelectedFilter);
    IniWriteString(Title, "EditorName", EditorName);
    IniWriteString(Title, "Sel File Type", SelectedFilter);
    IniWriteInteger(Title, "TypeCount", static_cast<Integer>(Filters.size()));
    IniWriteInteger(Title, "Count", static_cast<Integer>(Files.size()));
    // The keys run from File0 upwards. Nothing here erases those of an earlier, longer list, so
    // Count tells how many are current.
    for (std::size_t i = 0; i < Files.size(); ++i) IniWriteString(Title, "File" + std::to_string(i), Files[i]);
}

namespace {

// At namespace scope, so that it is made when the module loads and outlives the module's end
// (which may still save and free the records).
std::vector<std::unique_ptr<TFileRecord>> CatalogueRecords;

std::vector<std::unique_ptr<TFileRecord>>& Catalogue() {
    std::vector<std::unique_ptr<TFileRecord>>& Records = CatalogueRecords;
    // The list is filled on first use, and again with the starting values after FreeFileRecords.
    // The order of the Add calls gives each record its index, so it has to agree with
    // TFileRecordIndex.
    if (Records.empty()) {
        auto Add = [&Records](std::string_view T, Byte M, std::string_view P,
                              std::initializer_list<std::string_view> F) {
            Records.push_back(std::make_unique<TFileRecord>(T, M, P, F));
        };
        // The backslash between the question marks is needed because two of them before a closing
        // parenthesis form a trigraph, which older C++ rules replace with a closing bracket. The
        // stored text has plain question marks.
        Add("Import File", 0, "*.*",
            {"Gerber files (*.g?\?)", "Gerber Batch files (*.g?\?)", "DXF files (*.dxf)", "Marvek Netlist (*.net)",
             "Shape Based Routes (*.rte)", "All files (*.*)"});
        Add("File Open", 0, "*.*", {"All files (*.*)"});
        Add("File Save As", 1, "*.*", {"All files (*.*)"});
        Add("Export File", 1, "*.*",
            {"DXF (*.dxf)", "HyperLynx (*.hyp)", "IPC-D-350 (*.ipc)", "Netlist (*.net)", "Physical Netlist (*.net)",
             "Shape Based Design (*.dsn)", "Selected Objects (*.pcb)"});
        Add("PCB Libraries", 2, "*.ddb", {"Marvek Design file(*.ddb)", "PCB Library files(*.Lib)"});
        Add("Load Netlist", 0, "*.Net", {"Netlist files (*.Net)", "All files (*.*)"});
        Add("Load Aperture", 0, "*.Apt", {"Aperture files (*.Apt)", "All files (*.*)"});
        Add("Load Gerber", 0, "*.G??", {"Gerber files (*.G?\?)", "All files (*.*)"});
        Add("Load DXF", 0, "*.DXF", {"DXF files (*.DXF)", "All files (*.*)"});
        Add("Save Aperture", 1, "*.Apt", {"Aperture files (*.Apt)"});
        Add("Save Gerber", 1, "*.GBR", {"Gerber files (*.GBR)", "Gerber files (*.G?\?)"});
        Add("BOM", 1, "*.BOM", {"BOM files (*.BOM)"});
        Add("Report File", 1, "*.Rep", {"Report files (*.Rep)"});
        Add("Pick and Place File", 1, "*.Pik", {"Pick and Place files (*.Pik)"});
        Add("DRC File", 1, "*.Drc", {"DRC files (*.DRC)"});
        Add("Export Rules to File", 1, "*.*", {"PCB Rule Files (*.rul)"});
        Add("Import File", 0, "*.*", {"PCB Rule Files (*.rul)"});
        Add("Open Strategy File", 0, "*.*", {"Advanced Router Strategy File (*.*)"});
    }
    return Records;
}

}  // namespace

TFileRecord& FileRecord(TFileRecordIndex Index) {
    auto& Records = Catalogue();
    // The index is used as a position in the list, so one out of range raises instead of reading
    // past the end. The reference returned holds until FreeFileRecords.
    if (Index < 0 || Index >= FileRecordCount)
        throw platform::Exception("No file-dialog record " + std::to_string(Index));
    return *Records[static_cast<std::size_t>(Index)];
}

void SaveFileRecords() {
    // Names fifteen of the eighteen records. This must run before FreeFileRecords; afterwards
    // FileRecord would build a new list, and its starting values would be written in place of the
    // user's choices.
    for (TFileRecordIndex I :
         {frImportFile, frExportFile, frPCBLibraries, frFileOpen, frFileSaveAs, frLoadNetlist, frSaveAperture,
          frLoadAperture, frSaveGerber, frLoadGerber, frLoadDXF, frBOM, frReportFile, frPickAndPlaceFile, frDRCFile})
        FileRecord(I).SaveToIni();
}

void FreeFileRecords() { CatalogueRecords.clear(); }

}  // namespace filedialogs

}  // namespace trazelle
