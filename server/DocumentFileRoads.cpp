// The board document's open and save roads: which reader or writer of the board file formats
// runs for a file and a kind text, and what the board goes through before and after.
#include "formats/BoardFileUnit.h"
#include "formats/DefaultPrimitives.h"
#include "model/base/MessageBoxes.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/primitives/PadValueRuleKinds.h"
#include "model/primitives/Polyobj.h"
#include "model/robots/Events.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"
#include "rules/Rule.h"
#include "rules/RuleKinds.h"
#include "rules/RuleScopes.h"
#include "server/Document.h"
#include "server/PadValueRules.h"
#include "server/Progress.h"
#include "server/RT_ClientServerInterface.h"
#include "server/ServerUtils.h"
#include "server/VFSAPI.h"
#include "server/ViewManager.h"
#include "services/server/ProcessControl.h"
#include "services/server/StatusBarServices.h"

#include <algorithm>
#include <exception>

namespace trazelle {

bool PadValueRulesGiveFallbacks(const TBoard& Board) {
    const auto Gives = [](const TRule& R) {
        using P = TPrimitive;
        // A rule of another class answers no value, as no rule does.
        if (const auto* C = dynamic_cast<const TPowerPlaneConnectStyleRule*>(&R))
            return C->PlaneConnectStyle == P::PlaneConnectStyleFallback &&
                   C->ReliefExpansion == P::ReliefExpansionFallback &&
                   C->ReliefConductorWidth == P::ReliefConductorWidthFallback &&
                   C->ReliefEntries == P::ReliefEntriesFallback && C->ReliefAirGap == P::ReliefAirGapFallback;
        if (const auto* C = dynamic_cast<const TPowerPlaneClearanceRule*>(&R))
            return C->Value == TPrimitive::PowerPlaneClearanceFallback;
        if (const auto* C = dynamic_cast<const TSolderMaskExpansionRule*>(&R))
            return C->Value == TPrimitive::SolderMaskExpansionFallback;
        if (const auto* C = dynamic_cast<const TPasteMaskExpansionRule*>(&R))
            return C->Value == TPrimitive::PasteMaskExpansionFallback;
        return true;
    };
    for (const Integer Kind : PadValueRuleKinds) {
        const TContainer* List = Board.GetRuleList(Kind);
        const Integer N = List ? List->Count() : 0;
        for (Integer I = 0; I < N; ++I)
            if (const TRule* R = RuleOfKindList(List->GetItem(I)); R && !Gives(*R)) return false;
    }
    return true;
}

namespace {

// The readers in the order their tests are tried: version 3 before version 4.
constexpr TBoardFileFormat ReaderOrder[] = {TBoardFileFormat::BinaryV5, TBoardFileFormat::BinaryV3,
                                            TBoardFileFormat::BinaryV4, TBoardFileFormat::Ascii};

// Tells the user why a reader or writer failed when it did not say so itself.
void ShowServiceMessage(TBoardFiles& Files) {
    if (Files.Message.empty()) return;
    SetStatusPaneText(2, Files.Message);
    ShowError(Files.Message);
    Files.Message.clear();
}

// Reads the file with the first reader that takes it, else through the importer its header
// names; a file that none takes fails. Answers whether a reader other than version 5 (or none) read it; the abort flag tells
// whether the read failed.
bool ReadBoardFile(TBoard& Board, const std::string& Name) {
    TBoardFiles Files;
    for (const TBoardFileFormat Format : ReaderOrder) {
        if (!Files.IsBoardFile(Format, Name)) continue;
        if (!Files.LoadBoard(Format, Name, Board)) {
            AbortFlag = true;
            ShowServiceMessage(Files);
        }
        return Format != TBoardFileFormat::BinaryV5;
    }
    const std::string Importer = Files.ChooseImporterForFile(Name);
    if (Importer.empty()) {
        // Opened as an empty board, a file of no known format would be replaced by that empty
        // board at the next save: the open fails instead.
        AbortFlag = true;
        ShowError("File Error - Failed to load " + platform::ShownPath(Name) +
                  "\rThe file is not a board file of a known format.");
    } else if (!Files.ImportWithPlugin(Board, Importer, Name)) {
        AbortFlag = true;
        ShowServiceMessage(Files);
    }
    return true;
}

// Whether the values the version-5 read fetched for every pad and via at its end stand once the
// open's default classes and rules are in: no rule can give other values, and the board has no
// polygon (a split plane's or a repour's changes at the resume reach the pads' plane values).
bool ReadPadValuesStand(const TBoard& Board) {
    if (std::any_of(Board.Polygons.begin(), Board.Polygons.end(), [](const TPrimitive* Head) { return Head; }))
        return false;
    return PadValueRulesGiveFallbacks(Board);
}

}  // namespace

Boolean TPCBDocument::LoadFromFile() {
    bool Result = false;
    // A flag left raised by an earlier operation must not cut this read short.
    AbortFlag = false;
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::SuspendEvents, nullptr);
    bool Resumed = false;
    auto Resume = [&Resumed] {
        if (!Resumed) DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::ResumeEvents, nullptr);
        Resumed = true;
    };
    auto ResumeOnFailure = platform::ScopeExit(Resume);
    // The read and the repour of the polygons as the events resume make and free objects by
    // the thousand: the views hear of none of them one by one, only of the open's end.
    TViewNoticeHold OneRedraw(GetViewManager(*Board));
    // The resume repours the pour polygons: their read pieces wait off the board for it.
    TDeferredPourPieces WaitForRepour(*Board);

    std::string Name = GetFileName();
    bool NotVersion5 = true;
    bool Failed = false;
    if (FileExistsWithPath(Name)) {
        if (std::string Target = VFSResolveShortCut(Name); !Target.empty()) Name = std::move(Target);
        try {
            NotVersion5 = ReadBoardFile(*Board, Name);
        } catch (const std::exception& E) {
            // A reader that gave up with an error has read part of the file at most.
            AbortFlag = true;
            ShowError("File Error - Failed to load " + platform::ShownPath(Name) + "\r" + E.what());
        }
        Failed = AbortFlag;
        RefreshStatusBar(Board.get());
    }
    if (!Failed) {
        Result = true;
        Board->Loaded = true;
    }

    // Whatever happened, the board is made ready for use and shown.
    Board->AddDefaultClasses();
    Board->AddDefaultRules();
    RuleScopes().CompileBoard(*Board);
    // The pad cache robot then need not fetch every pad's values again at the resume.
    Board->PadValuesCurrent = !Failed && !NotVersion5 && ReadPadValuesStand(*Board);
    Resume();
    WaitForRepour.Finish();
    Board->PadValuesCurrent = false;
    // The extent the outline may take serves the first zoom too, unless objects change between.
    bool ExtentsTaken = false;
    Board->EnsureBoardOutline(&ExtentsTaken);
    // A dissolve that changed nothing leaves the extent the outline took as it is.
    if (NotVersion5 && Board->DissolvePlanePolygons()) ExtentsTaken = false;
    // A board read only in part is not the file on disk: it stays marked modified, so that it
    // is never taken for the saved board.
    if (Failed)
        Board->SetModified();
    else
        Board->ClearModified();
    if (TDefaultPrimitives* Defaults = ModuleDefaultPrimitives()) Defaults->AttachDefaultPrimitives(*Board);
    RefreshStatusBar(Board.get());
    OneRedraw.Release();
    if (TViewManager* Views = GetViewManager(*Board)) {
        Views->ZoomToBoard(!ExtentsTaken);
        Views->RedrawAll();
    }
    return Result;
}

namespace {

// The writer of a kind text, tested in this order by containment (case-sensitive); false when
// the kind names none of the formats, so that an exporter plug-in is asked.
bool WriterOfKind(const std::string& Kind, TBoardFileFormat& Format) {
    static constexpr std::pair<const char*, TBoardFileFormat> Writers[] = {
        {"PCB ASCII File", TBoardFileFormat::Ascii},
        {"PCB 3.0 Binary File", TBoardFileFormat::BinaryV3},
        {"PCB 4.0 Binary File", TBoardFileFormat::BinaryV4},
        {"PCB 5.0 Binary File", TBoardFileFormat::BinaryV5},
        {"Binary", TBoardFileFormat::BinaryV5},
    };
    for (const auto& [Text, F] : Writers)
        if (Kind.find(Text) != std::string::npos) {
            Format = F;
            return true;
        }
    Format = TBoardFileFormat::BinaryV5;
    return Kind.empty();
}

bool IsSilentSave() {
    const ComPtr<IClient> Client = GetClientInterface();
    return Client && Client->GetSilentSave() != 0;
}

}  // namespace

Boolean TPCBDocument::SaveToFile(std::string_view FormatKind) {
    std::string Kind(FormatKind);
    if (platform::SameText(Kind, "PCB Binary Files")) Kind = "Binary";
    // A board is never saved from inside a process.
    if (GetProcessDepth() > 0) return false;

    TBoardFiles Files;
    const bool Silent = IsSilentSave();
    if (!Silent && !Files.ConfirmFileFormat(*Board, Kind)) return false;

    const std::string Name = GetFileName();
    if (ClientExistSpecific(Name) && ClientIsFileReadOnly(Name)) {
        ShowReadOnlyFile(Name);
        AbortFlag = true;
        return false;
    }

    ShowStatusText2("Saving PCB File : " + platform::ShownPath(Name));
    // A save without confirmation does not change the format the board records.
    const std::string KeptKind = Board->FileHeader;
    SetWaitCursor();
    bool Written = false;
    {
        auto Restore = platform::ScopeExit([&] {
            if (Silent) Board->FileHeader = KeptKind;
            SetArrowCursor();
        });
        Files.Message.clear();
        TBoardFileFormat Format;
        try {
            Written = WriterOfKind(Kind, Format) ? Files.SaveBoard(Format, Name, *Board)
                                                 : Files.ExportWithPlugin(*Board, Kind, Name);
        } catch (const std::exception& E) {
            Files.Message = E.what();
        }
    }
    if (!Written) {
        // One box: the writer's reason when it gave one.
        if (Files.Message.empty()) ShowError("Errors Occurred During Save");
        ShowServiceMessage(Files);
        return false;
    }
    return FinishSave(Name);
}

bool TDocument::FinishSave(const std::string& Name) {
    // A file error that the writer left pending means the file on disk is not the board.
    const bool AbortBefore = AbortFlag;
    AbortFlag = false;
    ReportIOErrorFor(Name);
    const bool FileError = AbortFlag;
    AbortFlag = AbortBefore || FileError;
    if (FileError) return false;
    Board->ClearModified();
    ClearStatusTexts();
    RefreshStatusBar(Board.get());
    return true;
}

}  // namespace trazelle
