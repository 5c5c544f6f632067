#include "server/ImportExport.h"

#include "formats/BoardFileUnit.h"
#include "formats/Plugins.h"
#include "model/base/MessageBoxes.h"
#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"
#include "model/robots/Events.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "rules/RuleScopes.h"
#include "server/IniUtil.h"
#include "server/ProcessSupport.h"
#include "server/VFSAPI.h"
#include "server/ViewManager.h"
#include "services/formats/FormatCommandServices.h"
#include "services/tools/BoardToolCommandServices.h"

#include <string>

namespace trazelle {

namespace {

constexpr const char* NetlistFilter = "Netlist (*.Net)";
constexpr const char* RouteFileFilter = "Specctra Route File (*.rte)";

// The board formats of the module itself by the start of their kind texts (upper case), as
// the file dialogs offer them.
struct TBoardFormat {
    const char* Kind;
    const char* Filter;
    TBoardFileFormat Format;
};
constexpr TBoardFormat BoardFormats[] = {
    {"PCB 5.0 BINARY FILE", "PCB 5.0 Binary File (*.pcb)", TBoardFileFormat::BinaryV5},
    {"PCB 4.0 BINARY FILE", "PCB 4.0 Binary File (*.pcb)", TBoardFileFormat::BinaryV4},
    {"PCB 3.0 BINARY FILE", "PCB 3.0 Binary File (*.pcb)", TBoardFileFormat::BinaryV3},
    {"PCB ASCII FILE", "PCB ASCII File (*.pcb)", TBoardFileFormat::Ascii},
};

const TBoardFormat* BoardFormatOf(const std::string& UpperKind) {
    for (const TBoardFormat& F : BoardFormats)
        if (UpperKind.find(F.Kind) != std::string::npos) return &F;
    return nullptr;
}

// The "Filename" parameter, trimmed. It keeps its case (the file system tells names apart by
// it), and a POSIX path is taken in the drive form the module's file names have.
std::string FileNameParameter(std::string_view Parameters) {
    std::string Name;
    GetParameter(Parameters, "Filename", Name);
    Name = platform::Trim(Name);
    if (!Name.empty() && Name.front() == '/') Name = platform::FromPosixPath(Name);
    return Name;
}

void Failed(const std::string& Message, std::string& Reply) {
    if (!Message.empty()) ShowError(Message);
    Reply = "Result=False";
}

// The document's name in its folder on disk, with the extension the filter asks for.
std::string DefaultExportName(TBoard& Board, const std::string& Filter) {
    std::string Name;
    Board.GetExternalFileName(Name);
    const std::string Upper = platform::UpperCase(Filter);
    static constexpr std::pair<const char*, const char*> Extensions[] = {{"DXF", "DXF"},   {"HYPERLYNX", "HYP"},
                                                                         {"IPC", "IPC"},   {"NETLIST", "NET"},
                                                                         {"SHAPE", "DSN"}, {"SELECTED", "PCB"}};
    for (const auto& [Word, Ext] : Extensions) {
        if (Upper.find(Word) == std::string::npos) continue;
        const std::size_t Dot = Name.find_last_of(".\\");
        const std::string Base = Dot != std::string::npos && Name[Dot] == '.' ? Name.substr(0, Dot) : Name;
        return Base + "." + Ext;
    }
    return Name;
}

// The board written in one of the module's own formats. The document keeps the format it
// records and whether it is modified: an export is no save of the document.
bool ExportBoardFile(TBoard& Board, TBoardFileFormat Format, const std::string& FileName, std::string& Reply) {
    TBoardFiles Files;
    const std::string KeptHeader = Board.FileHeader;
    const bool KeptModified = Board.Modified;
    bool Written = false;
    try {
        Written = Files.SaveBoard(Format, FileName, Board);
    } catch (const std::exception& E) {
        Files.Message = E.what();
    }
    Board.FileHeader = KeptHeader;
    Board.Modified = KeptModified;
    if (!Written) Failed(Files.Message, Reply);
    return true;
}

bool Export(const TServiceCommand& Command, std::string& Reply) {
    TBoard& Board = *Command.Board;
    std::string Format = UpperParameter(Command.Parameters, "Format");
    std::string FileName = FileNameParameter(Command.Parameters);
    if (FileName.empty() || !IsUsableFileName(FileName) || Format.empty()) {
        filedialogs::TFileRecord& Record = filedialogs::FileRecord(filedialogs::frExportFile);
        if (!Format.empty()) Record.SelectedFilter = Format;
        if (!FileName.empty()) Record.Path = FileName;
        if (FileName.empty()) Record.Path = DefaultExportName(Board, Record.SelectedFilter);
        Record.ClearFilters();
        Record.AddFilter(NetlistFilter);
        for (const TBoardFormat& F : BoardFormats) Record.AddFilter(F.Filter);
        for (Integer I = 0; I < GetExporterCount(); ++I) Record.AddFilter(GetExporterDescription(I));
        if (!Record.ExecuteSave()) return true;
        FileName = Record.Path;
        Format = platform::UpperCase(Record.SelectedFilter);
    }
    if (Format.find("NETLIST (*.NET)") != std::string::npos) {
        TServiceCommand Netlist = Command;
        Netlist.Process = "ExportNetlist";
        Netlist.Parameters = "FileName=" + FileName;
        std::string Ignored;
        // The netlist is written by the board tools; without them the process is not available.
        if (!BoardToolCommandServices().Run(Netlist, Ignored)) return false;
        Reply = "FileName=" + FileName;
        return true;
    }
    if (const TBoardFormat* F = BoardFormatOf(Format)) return ExportBoardFile(Board, F->Format, FileName, Reply);
    std::string Message;
    if (!ExportWithPlugin(Board, Format, FileName, Message)) Failed(Message, Reply);
    return true;
}

// A board file of the module's own formats read into the board.
bool ImportBoardFile(TBoard& Board, TBoardFileFormat Format, const std::string& FileName, std::string& Message) {
    TBoardFiles Files;
    if (!Files.IsBoardFile(Format, FileName)) {
        Message = "File Error - Failed to import " + FileName + "\rThe file is not a board file of that format.";
        return false;
    }
    const std::string KeptHeader = Board.FileHeader;
    const bool Read = Files.LoadBoard(Format, FileName, Board);
    Board.FileHeader = KeptHeader;
    Message = Files.Message;
    if (!Read) return false;
    // The board holds a file's contents now: its components' texts are theirs, as on a board
    // that was opened. The file brings its connection lines and the readers their pads' and
    // vias' values; the rules read are compiled for the board.
    Board.Loaded = true;
    RuleScopes().CompileBoard(Board);
    Board.SetModified();
    return true;
}

bool Import(const TServiceCommand& Command, std::string& Reply) {
    TBoard& Board = *Command.Board;
    std::string Format = UpperParameter(Command.Parameters, "Format");
    std::string FileName = FileNameParameter(Command.Parameters);
    if (FileName.empty() || !LocateFile(FileName) || Format.empty()) {
        filedialogs::TFileRecord& Record = filedialogs::FileRecord(filedialogs::frImportFile);
        if (!Format.empty()) Record.SelectedFilter = Format;
        if (!FileName.empty()) Record.Path = FileName;
        Record.ClearFilters();
        Record.AddFilter(RouteFileFilter);
        for (Integer I = 0; I < GetImporterCount(); ++I) {
            const std::string Description = GetImporterDescription(I);
            const std::string Upper = platform::UpperCase(Description);
            bool Shown = true;
            for (const char* Pattern : {"*.PCB", "*.PDF", "*.ASC", "*.MAX"})
                Shown = Shown && Upper.find(Pattern) == std::string::npos;
            if (Shown) Record.AddFilter(Description);
        }
        if (!Record.ExecuteOpen()) return true;
        FileName = Record.Path;
        Format = platform::UpperCase(Record.SelectedFilter);
    }
    // The board's robots hear of the import once, when it is complete.
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::SuspendEvents, nullptr);
    std::string Message;
    bool Done = false;
    try {
        const TBoardFormat* F = BoardFormatOf(Format);
        Done = F ? ImportBoardFile(Board, F->Format, FileName, Message)
                 : ImportByDescription(Board, Format, FileName, Message);
    } catch (const std::exception& E) {
        Message = "File Error - Failed to import " + FileName + "\r" + E.what();
    }
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::ResumeEvents, nullptr);
    if (TViewManager* Views = GetViewManager(Board)) Views->ZoomToBoard(true);
    if (!Done) Failed(Message, Reply);
    return true;
}

class TImportExportCommands final : public TCommandServices {
public:
    bool Run(const TServiceCommand& Command, std::string& Reply) override {
        if (!Command.Board) return false;
        if (Command.Process == "Export") return Export(Command, Reply);
        if (Command.Process == "Import") return Import(Command, Reply);
        return false;
    }
};

TImportExportCommands Commands;

}  // namespace

void InstallImportExportCommands() { InstallFormatCommandServices(&Commands); }
void ResetImportExportCommands() {
    if (FormatCommandServicesInstalled() && &FormatCommandServices() == &Commands) ResetFormatCommandServices();
}

}  // namespace trazelle
