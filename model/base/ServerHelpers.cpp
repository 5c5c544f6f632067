#include "model/base/ServerHelpers.h"

#include "model/base/MessageBoxes.h"
#include "model/base/Rt_FastParam.h"
#include "platform/core/Cursor.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Messages.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "services/server/ModuleServices.h"

#include <filesystem>
#include <iterator>
#include <system_error>

namespace trazelle {

Byte FileMode = fmOpenReadWrite;
Integer InOutRes = 0;

namespace {

Byte SavedFileMode = fmOpenReadWrite;

bool IsKeyDownMessage(platform::UINT Message) {
    return Message == platform::WM_KEYDOWN || Message == platform::WM_SYSKEYDOWN;
}

}  // namespace

// ---- Keyboard and abort ------------------------------------------------------------------------

bool PollEscapeKey() {
    if (AbortFlag) return true;
    const platform::HWND MainWindow = GetHostMainWindow();
    platform::MSG Msg;
    while (platform::PeekMessage(&Msg, MainWindow, platform::WM_KEYFIRST, platform::WM_KEYLAST, platform::PM_REMOVE)) {
        // Only the key-down of an Esc press asks (its key-up and character carry the same code);
        // once the user has confirmed, the rest is drained without asking again.
        if (!AbortFlag && IsKeyDownMessage(Msg.message) && Msg.wParam == platform::VK_ESCAPE && ConfirmAbort())
            AbortFlag = true;
    }
    return true;
}

void ProcessPendingKey() {
    platform::MSG Msg;
    if (!platform::PeekMessage(&Msg, nullptr, platform::WM_KEYDOWN, platform::WM_KEYDOWN, platform::PM_REMOVE) &&
        !platform::PeekMessage(&Msg, nullptr, platform::WM_SYSKEYDOWN, platform::WM_SYSKEYDOWN, platform::PM_REMOVE))
        return;
    if (Msg.wParam == platform::VK_ESCAPE) {
        if (ConfirmAbort()) AbortFlag = true;
        return;
    }
    if (Msg.hwnd) platform::SendMessage(Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam);
    Beep();
}

bool ConfirmAbort() { return ConfirmResString(40) == platform::IDYES; }

Integer ConfirmConvertLibrary() { return ConfirmResString(54); }

bool IsKeyDown(Integer VirtualKey) { return platform::GetAsyncKeyState(VirtualKey) < 0; }
void SetWaitCursor() { platform::SetCursor(platform::LoadCursor(platform::IDC_WAIT)); }
void SetArrowCursor() { platform::SetCursor(platform::LoadCursor(platform::IDC_ARROW)); }

bool IsControlPressed() { return IsKeyDown(platform::VK_CONTROL); }
bool IsShiftPressed() { return IsKeyDown(platform::VK_SHIFT); }

void Beep() { platform::MessageBeep(platform::MB_OK); }

// ---- Run-time file mode and I/O result ---------------------------------------------------------

Integer IOResult() {
    const Integer Code = InOutRes;
    InOutRes = 0;
    return Code;
}

void SetFileModeReadOnly() {
    SavedFileMode = FileMode;
    FileMode = fmOpenRead;
    InOutRes = 0;
}

void RestoreFileMode() { FileMode = SavedFileMode; }

// ---- Texts and boxes ------------------------------------------------------------------------------

void ShowMessageText(const std::string& Text) { ShowInformation(Text); }

void ShowResMessage(Integer Id) {
    Beep();
    ShowMessageText(LoadResString(Id));
}

Integer ConfirmResString(Integer Id) {
    return platform::MessageBox(GetHostMainWindow(), LoadResString(Id), platform::CaptionConfirm,
                                platform::MB_YESNO | platform::MB_ICONQUESTION);
}

void ShowComponentNotFoundInLibrary() { ShowResMessage(262); }
void ShowPadNotFound() { ShowResMessage(273); }
void ShowComponentNotFound() { ShowResMessage(260); }
void ShowStringNotFound() { ShowResMessage(280); }
void ShowNoComponentsPlaced() { ShowResMessage(261); }
void ShowOutOfMemory() { ShowResMessage(271); }
void ShowNetNameNotFound() { ShowResMessage(241); }
void ShowUnrecognisedLibraryFormat() { ShowResMessage(22); }
void ShowNoNetsLoaded() { ShowResMessage(272); }
void ShowNoPinsSelected() { ShowResMessage(265); }

void ShowProtectedFileMessage() { ShowMessageText("Attempted To Write or Delete a protected file or directory"); }

void ShowNoLibraryMatch() { ShowMessageText("Components Still Selected Had No Match in Current Libraries"); }

// The boxes name a file as the user knows it, not in the drive form the module keeps.
void ShowFileCorruption(std::string_view Name) { ShowMessageText("File Corruption: " + platform::ShownPath(Name)); }

void ShowReadOnlyFile(std::string_view Name) {
    Beep();
    ShowMessageText(LoadResString(336) + "\r" + platform::ShownPath(Name));
}

void ShowIOErrorNumber(Integer Code) {
    ShowMessageText(LoadResString(412) + " #" + platform::IntToStr(Code).substr(0, 8));
}

void ReportIOError(bool IgnoreAccessDenied, std::string_view Name) {
    const Integer Code = IOResult();
    if (Code == 0 || AbortFlag) return;
    if (IgnoreAccessDenied && Code == 5) return;
    struct TIOMessage {
        Integer Code, TextId;
    };
    static constexpr TIOMessage Messages[] = {
        {2, 126},  {3, 304},   {4, 407},   {12, 168},  {15, 167}, {100, 18},
        {101, 20}, {103, 127}, {150, 416}, {152, 106}, {156, 19}, {158, 372},
    };
    bool Shown = false;
    for (const TIOMessage& M : Messages)
        if (M.Code == Code) {
            ShowResMessage(M.TextId);
            Shown = true;
            break;
        }
    if (!Shown) {
        if (Code == 5)
            ShowProtectedFileMessage();
        else if (Code == 106)
            ShowFileCorruption(Name);
        else
            ShowIOErrorNumber(Code);
    }
    AbortFlag = true;
}

// ---- Prompt and label texts -----------------------------------------------------------------------

std::string LoadStrSelectFirstCorner() { return LoadResString(129); }
std::string LoadStrSelectSecondCorner() { return LoadResString(369); }
std::string LoadStrSelectMeasureStartPoint() { return LoadResString(130); }
std::string LoadStrSelectMeasureEndPoint() { return LoadResString(370); }
std::string LoadStrDistanceMeasured() { return LoadResString(215); }
std::string LoadStrSelectFirstZoomCorner() { return LoadResString(131); }
std::string LoadStrSelectSecondZoomCorner() { return LoadResString(371); }
std::string LoadStrSelectReferencePoint() { return LoadResString(309); }
std::string LoadStrSelectNewRelativeOrigin() { return LoadResString(327); }
std::string LoadStrSelectArrayCenter() { return LoadResString(318); }
std::string LoadStrSelectArrayStart() { return LoadResString(319); }
std::string LoadStrTotalConnectionLength() { return LoadResString(238); }
std::string LoadStrLoading() { return LoadResString(189); }
std::string LoadStrSavingPcbFile() { return LoadResString(368); }
std::string LoadStrComponentsPlaced() { return LoadResString(159); }
std::string LoadStrSelectedPins() { return LoadResString(160); }
std::string LoadStrNetsLoaded() { return LoadResString(162); }
std::string LoadStrDrcReportTitle() { return LoadResString(96); }

// ---- Small modal questions --------------------------------------------------------------------------

bool EditTextWithCaption(std::string& Text, Integer CaptionId, Integer MaxLength) {
    const std::size_t Limit = MaxLength > 0 ? static_cast<std::size_t>(MaxLength) : 0;
    Text = platform::CutText(Text, Limit);
    std::string Edited = Text;
    if (!EditStringDialog(Edited, LoadResString(CaptionId))) return false;
    Text = platform::CutText(Edited, Limit);
    return true;
}

bool AskPadNumber(std::string& Text) { return EditTextWithCaption(Text, 172, 13); }
bool AskString(std::string& Text) { return EditTextWithCaption(Text, 173, 254); }
bool AskNetName(std::string& Text) { return EditTextWithCaption(Text, 239, 250); }
bool AskDesignator(std::string& Text) { return EditTextWithCaption(Text, 36, 8); }

bool LoadFileNameDialog(std::string& Name) {
    LoadFileRecord.FileName = Name;
    LoadFileRecord.Caption = LoadResString(194);
    if (!LoadFileRecord.Execute()) return false;
    Name = LoadFileRecord.FileName;
    return true;
}

bool SaveFileNameDialog(std::string& Name, std::string_view Extension, Integer CaptionId) {
    std::string Forced;
    ClientForceFileNameExtension(Name, Extension, Forced);
    if (!Forced.empty()) Name = std::move(Forced);
    SaveFileRecord.FileName = Name;
    SaveFileRecord.Caption = LoadResString(CaptionId);
    if (!SaveFileRecord.Execute()) return false;
    Name = SaveFileRecord.FileName;
    return true;
}

bool AskNetlistFileName(std::string& Name) { return SaveFileNameDialog(Name, "NET", 356); }
bool AskNewLibraryFileName(std::string& Name) { return SaveFileNameDialog(Name, "LIB", 252); }

bool RunColorDialog(Cardinal& Color) {
    std::string Reply;
    if (!RunHostProcess("CLient:RunCommonDialog", "Dialog = Color | Color = " + platform::IntToStr(Color), Reply, 4048))
        return false;
    std::string Result, ColorText;
    if (!FindParameterInList(Reply, "Result", Result) || !EqualText(Result, "TRUE")) return false;
    if (!FindParameterInList(Reply, "Color", ColorText)) return false;
    std::int64_t Value = 0;
    // A colour comes back as a 32-bit value, written signed or unsigned.
    if (!platform::TryStrToInt64(ColorText, Value) || Value < INT32_MIN || Value > UINT32_MAX) return false;
    Color = static_cast<Cardinal>(Value);
    return true;
}

void GetPCBDocumentByName(std::string_view Name, IPCBDocumentInterface*& Document) {
    Document = GetPCBDocumentByFileName(Name);
}

// ---- Display names ----------------------------------------------------------------------------------

void GetLayerDisplayName(Integer Layer, std::string& Name) {
    using platform::IntToStr;
    if (Layer >= 2 && Layer <= 31)
        Name = "Mid Layer " + IntToStr(Layer - 1);
    else if (Layer >= 39 && Layer <= 54)
        Name = "Internal Plane " + IntToStr(Layer - 38);
    else if (Layer >= 57 && Layer <= 72)
        Name = "Mechanical Layer " + IntToStr(Layer - 56);
    else {
        switch (Layer) {
            case 0: Name = "No Layer"; break;
            case 1: Name = "Top Layer"; break;
            case 32: Name = "Bottom Layer"; break;
            case 33: Name = "Top Overlay"; break;
            case 34: Name = "Bottom Overlay"; break;
            case 35: Name = "Top Paste"; break;
            case 36: Name = "Bottom Paste"; break;
            case 37: Name = "Top Solder Mask"; break;
            case 38: Name = "Bottom Solder Mask"; break;
            case 55: Name = "Drill Guide"; break;
            case 56: Name = "Keep Out Layer"; break;
            case 73: Name = "Drill Drawing"; break;
            case 74: Name = "Multi Layer"; break;
            case 75: Name = "Connect Layer"; break;
            case 76: Name = "BackGround"; break;
            case 77: Name = "DRC Errors"; break;
            case 78: Name = "Highlight Layer"; break;
            case 79: Name = "Grid Color 1"; break;
            case 80: Name = "Grid Color 10"; break;
            case 81: Name = "Pad Hole Layer"; break;
            case 82: Name = "Via Hole Layer"; break;
            default: Name.clear(); break;
        }
    }
}

std::string GetLayerDisplayName(Integer Layer) {
    std::string Name;
    GetLayerDisplayName(Layer, Name);
    return Name;
}

void GetPadShapeName(Integer Shape, std::string& Name) {
    switch (Shape) {
        case 1: Name = "Rounded"; break;
        case 2: Name = "Rectangle"; break;
        case 3: Name = "Octagonal"; break;
        default: Name = "Relief"; break;
    }
}

Integer GetRuleCategory(Integer RuleKind) {
    // Category of rule kinds 0..49; kind 38 has no rule class and falls to 0.
    static constexpr Byte Categories[50] = {
        0, 7, 1, 7, 7, 7, 4, 1, 1, 1,  // 0..9
        1, 1, 4, 3, 3, 0, 0, 7, 7, 6,  // 10..19
        4, 6, 8, 2, 8, 8, 8, 8, 9, 9,  // 20..29
        9, 9, 9, 9, 9, 9, 9, 9, 0, 9,  // 30..39
        9, 9, 6, 5, 5, 0, 2, 2, 6, 1,  // 40..49
    };
    if (RuleKind < 0 || RuleKind >= static_cast<Integer>(std::size(Categories))) return 0;
    return Categories[RuleKind];
}

// ---- Files ----------------------------------------------------------------------------------------------

namespace {

// The private folder (readable by this user only) that holds the temporary names of this
// process. Made on first use and again when it has gone; removed at exit when it is empty.
class TPrivateTempFolder {
public:
    ~TPrivateTempFolder() {
        std::error_code Ignored;
        if (!PosixPath.empty()) std::filesystem::remove(PosixPath, Ignored);
    }

    const std::string& Get() {
        if (Folder.empty() || !platform::DirectoryExists(Folder)) {
            Folder = platform::CreateTempFolder("Qvx");
            PosixPath.clear();
            if (!Folder.empty()) {
                try {
                    PosixPath = platform::ToPosixPath(Folder);
                } catch (const platform::Exception&) {}
            }
        }
        return Folder;
    }
    void Forget() { Folder.clear(); }

private:
    std::string Folder;  // drive form
    std::string PosixPath;  // kept for the removal at exit
};

TPrivateTempFolder PrivateTempFolder;

}  // namespace

void GetTempFileNameOnly(std::string& Name) {
    Name.clear();
    for (int Attempt = 0; Attempt < 2 && Name.empty(); ++Attempt) {
        const std::string& Folder = PrivateTempFolder.Get();
        if (Folder.empty()) return;
        Name = platform::CreateTempFile("Qvx", ".tmp", Folder);
        if (Name.empty()) PrivateTempFolder.Forget();
    }
    if (!Name.empty()) platform::DeleteFile(Name);
}

void GetDftFileName(std::string& Name) {
    GetSettingsFolder(Name);
    Name += "\\TRAZELLE.DFT";
}

void GetShippedDftFileName(std::string& Name) {
    std::string ModuleFile;
    GetServerModuleFileName(ModuleFile);
    Name.clear();
    if (!ModuleFile.empty()) ClientForceFileNameExtension(ModuleFile, "DFT", Name);
}

void GetServerIniPath(std::string& Path) {
    GetSettingsFolder(Path);
    Path += "\\TRAZELLE.INI";
}

void* SelectBoardPalette(platform::HDC) { return nullptr; }
bool HasBoardPalette() { return false; }

}  // namespace trazelle
