// The footprint library document: its library and panel, and its open and save roads.
#include "formats/BoardFileUnit.h"
#include "formats/DefaultPrimitives.h"
#include "formats/FootprintLibrary.h"
#include "formats/LibraryFile5.h"
#include "model/base/MessageBoxes.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/robots/Events.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"
#include "server/Document.h"
#include "server/FootprintRuleCheck.h"
#include "server/LibraryPanel.h"
#include "server/Progress.h"
#include "server/RT_ClientServerInterface.h"
#include "server/ServerUtils.h"
#include "server/VFSAPI.h"
#include "server/ViewManager.h"
#include "services/server/ModuleServices.h"
#include "services/server/ProcessControl.h"
#include "services/server/StatusBarServices.h"
#include "setup/preferences/BoardOptions.h"

#include <exception>

namespace trazelle {

namespace {

// Board events are held back while a whole library changes on the board.
struct TSuspendedEvents {
    TSuspendedEvents() { DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::SuspendEvents, nullptr); }
    ~TSuspendedEvents() { DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::ResumeEvents, nullptr); }
    TSuspendedEvents(const TSuspendedEvents&) = delete;
    TSuspendedEvents& operator=(const TSuspendedEvents&) = delete;
};

// Empties the library: the current footprint leaves the board first.
void ClearLibrary(TPCBComponentLibrary& Library) {
    if (Library.Current) Library.DeleteFootprint(Library.Current->GetName());
    Library.Current = nullptr;
    Library.Footprints.clear();
}

// The older formats' readers in the order their tests are tried.
constexpr TLibraryFileFormat OlderReaders[] = {TLibraryFileFormat::BinaryV4, TLibraryFileFormat::BinaryV3,
                                               TLibraryFileFormat::Older};

// Reads the file into Staged by the first format that takes it. False with the reason shown
// when no format takes the file or its read failed; Staged is then of no use.
bool ReadLibraryFile(TPCBComponentLibrary& Staged, const std::string& Name) {
    const std::string Failed = "File Error - Failed to load " + platform::ShownPath(Name);
    try {
        if (IsLibraryFileV5(Name)) return LoadLibraryFromBinaryV5(Staged);
        TLibraryFiles Files;
        for (const TLibraryFileFormat Format : OlderReaders) {
            if (!Files.IsLibraryFile(Format, Name)) continue;
            if (Files.LoadLibrary(Format, Staged)) return true;
            if (!Files.Message.empty()) ShowError(Failed + "\r" + Files.Message);
            return false;
        }
    } catch (const std::exception& E) {
        ShowError(Failed + "\r" + E.what());
        return false;
    }
    // Opened as one empty footprint, a file of no known format would be replaced by it at
    // the next save: the open fails instead.
    ShowError(Failed + "\rThe file is not a footprint library of a known format.");
    return false;
}

bool IsSilentSave() {
    const ComPtr<IClient> Client = GetClientInterface();
    return Client && Client->GetSilentSave() != 0;
}

}  // namespace

TPCBLibDocument::TPCBLibDocument(IServerModule* AServerModule, std::string_view AFileName, std::string_view AKind)
    : TDocument(AServerModule, AFileName, AKind), Library(std::make_unique<TPCBComponentLibrary>(Board.get(), "")) {
    RegisterOpenLibrary(Library.get());
}

TPCBLibDocument::~TPCBLibDocument() {
    UnregisterOpenLibrary(Library.get());
    TSuspendedEvents Suspended;
    Library.reset();
}

void TPCBLibDocument::CreateViews() {
    AddGraphicalView();
    Panel = platform::TComponent::Create<TPCBLibPanel>(nullptr);
    const ComPtr<IServerDocumentView> PanelView(new TServerDocumentView(-1, "PCBLibPanel", this, Panel));
    AddView(PanelView.Get());
    AddListAndInspectorViews();
}

bool TPCBLibDocument::HasObjects() {
    bool Found = false;
    Board->ForEachObject([&Found](TPrimitive*) { Found = true; }, AllObjects, LayerSet::Range(1, LastObjectLayer), 0);
    return Found;
}

void TPCBLibDocument::ZoomToBoard() {
    if (TViewManager* Views = GetViewManager(*Board)) Views->ZoomToBoard(true);
}

Boolean TPCBLibDocument::LoadFromFile() {
    // A flag left raised by an earlier operation must not cut this read short.
    AbortFlag = false;
    if (!ReadIntoLibrary()) return false;
    // A library just read is no change (the robots that were held back have caught up now).
    Board->ClearModified();
    if (TViewManager* Views = GetViewManager(*Board)) {
        if (HasObjects())
            Views->ZoomToBoard(false);
        else
            Views->ShowLibraryWorkspace();
    }
    return true;
}

bool TPCBLibDocument::ReadIntoLibrary() {
    TSuspendedEvents Suspended;
    std::string Name = GetFileName();
    if (std::string Target = VFSResolveShortCut(Name); !Target.empty()) Name = std::move(Target);

    if (FileExistsWithPath(Name)) {
        // The file is read into a library of its own: only a complete read replaces what the
        // document holds, so a failed load (also of a reload) leaves the document as it was.
        TPCBComponentLibrary Staged(Board.get(), Name);
        const std::string KeptKind = Board->FileHeader;
        if (!ReadLibraryFile(Staged, Name) || AbortFlag) {
            Board->FileHeader = KeptKind;
            AbortFlag = true;
            ClearLibrary(Staged);
            return false;
        }
        ClearLibrary(*Library);
        for (auto& F : Staged.Footprints) Library->AppendFootprint(std::move(F));
        Staged.Footprints.clear();
    } else {
        // A missing file: one new footprint, and the first save creates the file.
        ClearLibrary(*Library);
    }
    Library->FileName = GetFileName();
    Library->DefaultFootprintName = "PCBComponent_0";
    if (Library->Count() == 0) Library->NewFootprint();
    if (auto* ECO = dynamic_cast<TEngineeringChangeOrderOptions*>(Board->GetECOOptions())) {
        ECO->ECOFileName = FileNameWithExtension(Library->FileName, "ECO");
    }
    Library->AttachFootprintsToBoard();
    Board->Loaded = true;
    if (Panel) {
        if (Panel->SetDocument(this))
            Panel->SetLibrary(Library.get());
        else
            Panel->UpdateComponentList();  // a reload: the rows of the footprints read
    }
    if (TDefaultPrimitives* Defaults = ModuleDefaultPrimitives()) Defaults->AttachDefaultPrimitives(*Board);
    // The footprint of the panel's first row is shown.
    const std::string First = Panel ? Panel->GetItemText(0) : Library->At(0)->GetName();
    if (!First.empty()) Library->SelectComponentByName(First);
    if (Panel) Panel->UpdatePadList();
    return true;
}

Boolean TPCBLibDocument::SaveToFile(std::string_view FormatKind) {
    std::string Kind(FormatKind);
    // A library is never saved from inside a process.
    if (GetProcessDepth() > 0) return false;
    const bool Silent = IsSilentSave();
    if (!Silent && !TBoardFiles().ConfirmFileFormat(*Board, Kind)) return false;

    const std::string Name = GetFileName();
    if (ClientExistSpecific(Name) && ClientIsFileReadOnly(Name)) {
        ShowReadOnlyFile(Name);
        AbortFlag = true;
        return false;
    }
    Library->FileName = Name;
    ShowStatusText2("Saving PCB File : " + platform::ShownPath(Name));
    const std::string KeptKind = Board->FileHeader;
    SetWaitCursor();
    bool Written = false;
    std::string Why;
    {
        auto Restore = platform::ScopeExit([&] {
            if (Silent) Board->FileHeader = KeptKind;
            SetArrowCursor();
        });
        try {
            if (Kind.find("PCB 3.0 Library File") != std::string::npos ||
                Kind.find("PCB 4.0 Library File") != std::string::npos) {
                const TLibraryFileFormat Format = Kind.find("PCB 3.0 Library File") != std::string::npos
                                                      ? TLibraryFileFormat::BinaryV3
                                                      : TLibraryFileFormat::BinaryV4;
                TLibraryFiles Files;
                Written = Files.SaveLibrary(Format, *Library);
                Why = Files.Message;
            } else {
                SaveLibraryAsBinaryV5(*Library);
                Written = true;
            }
        } catch (const std::exception& E) {
            Why = E.what();
        }
    }
    if (!Written) {
        // One box: the writer's reason when it gave one.
        ShowError(Why.empty() ? std::string("Errors Occurred During Save") : Why);
        return false;
    }
    return FinishSave(Name);
}

}  // namespace trazelle
