#include "server/Main.h"

#include "MANROUTE/ManualRouter.h"
#include "MANROUTE/PushShove.h"
#include "MANROUTE/Scissors.h"
#include "autoroute/AutoRouteCommand.h"
#include "autoroute/RouterControl.h"
#include "editing/EditingUnit.h"
#include "formats/BoardFileUnit.h"
#include "formats/DefaultPrimitives.h"
#include "formats/FileCache.h"
#include "formats/FootprintLibrary.h"
#include "formats/Parameters_Abstract.h"
#include "formats/RecordValues.h"
#include "formats/Records34.h"
#include "geometry/PlaneRebuild.h"
#include "geometry/PolyPour.h"
#include "geometry/TrackArcIntersect.h"
#include "geometry/plane/PrimShape.h"
#include "model/base/MessageBoxes.h"
#include "model/base/PcbParam.h"
#include "model/base/Recycle.h"
#include "model/base/ServerHelpers.h"
#include "model/base/StrokeFont.h"
#include "model/board/Boardobj.h"
#include "model/groups/Groupobj.h"
#include "model/primitives/Breaker.h"
#include "model/primitives/Polyobj.h"
#include "model/robots/Events.h"
#include "model/robots/PlaneRobots.h"
#include "model/robots/RuleRobots.h"
#include "model/robots/StructuralRobots.h"
#include "model/robots/UndoRobot.h"
#include "panels/PanelsUnit.h"
#include "platform/core/DynLib.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/gui/Application.h"
#include "query/QueryRuns.h"
#include "query/RecentExpressions.h"
#include "render/DrawPad.h"
#include "render/DrawPrimitive.h"
#include "rules/DRCCommand.h"
#include "rules/ObjectCheck.h"
#include "rules/RuleChoice.h"
#include "rules/RuleFiles.h"
#include "rules/RuleScopes.h"
#include "rules/RuleUnit.h"
#include "server/AlphaSorter.h"
#include "server/DialogLibraryBinding.h"
#include "server/EDAClientMessageBox.h"
#include "server/ExplorerView.h"
#include "server/ExpressionHistoryForm.h"
#include "server/FootprintLinkDialog.h"
#include "server/HostFileUnit.h"
#include "server/ImportExport.h"
#include "server/IniUtil.h"
#include "server/InspectorView.h"
#include "server/IntegratedLibrary.h"
#include "server/ModuleSeams.h"
#include "server/ProcessControl.h"
#include "server/ProcessTable.h"
#include "server/Progress.h"
#include "server/RT_ClientServerInterface.h"
#include "server/Rt_forms.h"
#include "server/RuleFileDialogs.h"
#include "server/SiblingModules.h"
#include "server/VFSAPI.h"
#include "server/ViewManager.h"
#include "server/api/ComponentPainter.h"
#include "server/api/PcbApi.h"
#include "server/prefdialogs/PreferenceCommands.h"
#include "server/queryui/QueryUiUnit.h"
#include "server/reports/ReportCommands.h"
#include "server/routerdialogs/RouterSetupForms.h"
#include "server/ruledialogs/RuleDialogServices.h"
#include "server/ruleframes/RuleFrame.h"
#include "services/geometry/PlaneGeometry.h"
#include "services/geometry/PolygonPourServices.h"
#include "services/geometry/PrimitiveCrossings.h"
#include "services/server/ModuleServices.h"
#include "services/setup/SheetColorServices.h"
#include "setup/dialogs/SetupDialogUnit.h"
#include "setup/preferences/PreferenceUnit.h"
#include "tools/ToolsUnit.h"
#include "tools/nets/NetToolUnit.h"

#include <array>
#include <cstdlib>
#include <exception>
#include <memory>

namespace trazelle {

bool GeometryVersion2 = true;

namespace {

std::vector<std::string> Libraries;
TFootprintLinkDialogRunner FootprintLinkDialogRunner;

// The last part of a path in either separator.
std::string_view NamePart(std::string_view Path) {
    const std::size_t Cut = Path.find_last_of("\\/");
    return Cut == std::string_view::npos ? Path : Path.substr(Cut + 1);
}

// The folder of a path with its final separator; empty when it has none.
std::string_view FolderPart(std::string_view Path) {
    const std::size_t Cut = Path.find_last_of("\\/");
    return Cut == std::string_view::npos ? std::string_view() : Path.substr(0, Cut + 1);
}

void UseSettingsFile() {
    std::string Path;
    GetServerIniPath(Path);
    SetIniFileName(Path);
}

// The end-of-process refresh of a board's views.
void UpdateBoardViews(TBoard* Board) {
    if (!Board) return;
    if (TViewManager* Manager = GetViewManager(*Board)) Manager->UpdateViews();
}

bool FindPCBDocument(IUnknown* Candidate, TBoard*& Board) {
    const ComPtr<IPCBDocumentInterface> Document = ComPtr<IUnknown>(Candidate).As<IPCBDocumentInterface>();
    if (!Document) return false;
    Board = Document->GetBoard();
    return true;
}

}  // namespace

void InstallFootprintLinkDialogRunner(TFootprintLinkDialogRunner Runner) {
    FootprintLinkDialogRunner = std::move(Runner);
}

// ---- Units ----------------------------------------------------------------------------------------

bool FindFileBesideModuleOrOnPath(std::string& FileName) {
    const std::string Name(NamePart(FileName));
    std::string Module;
    GetServerModuleFileName(Module);
    if (!Module.empty()) {
        const std::string Candidate = std::string(FolderPart(Module)) + Name;
        if (ClientExistSpecific(Candidate)) {
            FileName = Candidate;
            return true;
        }
    }
    FileName.clear();
    if (Name.empty()) return false;
    // Only absolute folders count: an empty or relative entry would mean the current folder.
    const char* Path = std::getenv("PATH");
    std::string_view Rest = Path ? Path : "";
    while (!Rest.empty()) {
        const std::size_t Colon = Rest.find(':');
        const std::string_view Folder = Rest.substr(0, Colon);
        Rest = Colon == std::string_view::npos ? std::string_view() : Rest.substr(Colon + 1);
        if (Folder.empty() || Folder.front() != '/') continue;
        std::string Found;
        const std::string Posix = std::string(Folder) + "/" + Name;
        if (platform::FindExistingPath(Posix, Found) && platform::FileExists(Found)) {
            FileName = platform::FromPosixPath(Found);
            return true;
        }
    }
    return false;
}

const std::vector<std::string>& StartupLibraries() { return Libraries; }

namespace {

// The module's own robots, told of every board change in their priority order: the board data
// structure (re-keys changed primitives), component patterns, nets, dimensions and undo; then
// those that keep derived copper current at the end of each command: split planes (5000),
// polygon repours (2110) and pad plane-connection caches (2100); and those that keep names and
// results current: rule texts (2120), the query cache (2125), the online check (1105) and the
// monitor of the views and lists (1101). Each robot registers itself when made and unregisters
// when freed.
std::unique_ptr<TUndoRedoRobot> UndoRobot;

std::array<TRobot*, 5> ModuleRobots() {
    return {BoardDataStructureRobot(), ComponentPatternRobot(), NetConnectivityRobot(), DimensionRobot(),
            UndoRobot.get()};
}

void StartModuleRobots() {
    CreateStructuralRobots();
    // The dimension robot follows and freezes references through the dimension unit.
    CreatePlaneRobots();
    CreateRuleRobots();
    UndoRobot = std::make_unique<TUndoRedoRobot>();
    for (TRobot* R : ModuleRobots()) RegisterRobot(R);
}

void StopModuleRobots() {
    for (TRobot* R : ModuleRobots())
        if (R) UnregisterRobot(R);
    UndoRobot.reset();
    FreeRuleRobots();
    FreePlaneRobots();
    FreeStructuralRobots();
}

}  // namespace

void InitModuleUnits() {
    ResetModuleWideState();
    InitClientBinding();
    BindVFSApi();
    InstallServerModuleServices();
    // The board's queries, status texts, text specials and view notices reach the host.
    InstallServerSeams();
    InstallParameterRecordUnit();
    InstallVersion5Records();
    InstallVersion34Records();
    // Components load their footprints from library files, through the file cache for files
    // of the host's file system.
    InstallHostFileUnit();
    InitFileCache();
    InstallFootprintLibraryLoader();
    // Their last place to look: the integrated-library server's manager, when the host loaded it.
    InstallIntegratedLibraryManager();
    InstallPreferenceUnit();
    // The board's sheet draws in the colours of the preferences.
    InstallSheetColorServices(&PreferenceSheetColors());
    // One drawer per object kind, for every painter of the module.
    CreateDrawerTable();
    // The pad drawer forgets a pad that is destroyed.
    InstallRenderPadDrawServices();
    InstallViewManagers();
    InstallProgress();
    InstallClientMessagePresenter();
    CreateEventRouter();
    // Primitives reach their groups (nets, components, polygons ...) through the group unit,
    // and polygons of the pour kind rebuild through the pour.
    InstallPolygonPourUnit();
    // Split planes are cut and matched to their old nets by the area splitter and the Booleans.
    InstallPlaneRebuildUnit();
    InstallTrackArcCrossings();
    // Tree-list columns sort in natural order unless a list says otherwise.
    InstallAlphaSorter();
    // The expression numbering, the query result cache (which the cache robot empties) and the
    // match list of filter runs.
    InitQueryRuns();
    // Rules are made, named and scoped by the rule unit; their scopes compile in the query engine.
    InstallRuleUnit();
    // A net's rebuild analyses its connectivity and makes its connection lines.
    InstallNetToolUnit();
    // The board tools' processes and the board documents' engineering-change implementation.
    InstallBoardToolsUnit(platform::ModuleFolder(reinterpret_cast<const void*>(&InitModuleUnits)));
    // The online check, the governing rules and the overlap tests of the rule checker.
    InstallRuleChecks();
    // The DesignRuleCheck process's parametric runs.
    InstallDRCCommand();
    // Export and Import: the module's own board formats and the plug-ins.
    InstallImportExportCommands();
    // The editor frame of each rule kind.
    InstallRuleFrames();
    // The rule files ask for their kinds and files through the chooser and the host's catalogue;
    // the external router's rule file is read once, from the module's own folder.
    InstallRuleFileDialogs();
    CreateRouterRules(platform::ModuleFolder(reinterpret_cast<const void*>(&InitModuleUnits)));
    // The side panels: the list adapters' attribute texts, find similar objects, the panel views.
    InstallPanelsUnit();
    // Call tips, value lists and the query builder of the query memos; the class member frame.
    InstallQueryUiUnit();
    InstallExpressionHistoryPopup();
    InstallPanelHostBinding();
    InstallPanelDocumentUnit();
    // The reports: the grids' report command reaches the host's report generator.
    InstallReportUnit();
    // Graphical editing: the modal processes, the per-kind editors and the board editor's picks.
    InstallEditingUnit();
    // Interactive routing: the ManualRoute process.
    InstallManualRouteUnit();
    // Push-and-shove and the collision search of the avoid and push modes.
    InstallPushShoveUnit();
    // The scissors: RunScissors and PlaceBoardOutline from selected tracks and arcs.
    InstallScissorsUnit();
    // The autorouter: the AutoRoute process and the board's strategies; its run keeps the
    // user interface alive through the application's message loop, and a recording run asks
    // the host to end through the host's hook (a host without one goes on).
    autoroute::InstallAutorouteUnit();
    autoroute::TRouterHostHooks RouterHooks;
    RouterHooks.ProcessMessages = [] { platform::Application().ProcessMessages(); };
    RouterHooks.WaitMessage = [] { platform::Application().HandleMessage(); };
    RouterHooks.ShowStartupPicture = [](std::string_view FileName) { ClientShowProductStartup(FileName); };
    RouterHooks.HideStartupPicture = [] { ClientHideProductStartup(); };
    RouterHooks.EndHost = [](Integer ExitCode) {
        using TEndHostSession = void (*)(Integer);
        if (void* Entry = platform::GetMainProgramProcAddress("ClientAPI_EndHostSession"))
            reinterpret_cast<TEndHostSession>(Entry)(ExitCode);
    };
    autoroute::InstallRouterHostHooks(std::move(RouterHooks));
    // The router's setup dialog and strategy editor, which Setup and Start open.
    InstallRouterDialogsUnit();
    // The scope compiler is made here, inside the start-up, so that it outlives the end of the
    // units, which clears it.
    RuleScopes();
    // The default object of each kind the user places (the file is read with the first document).
    InitDefaultPrimitives();
    StartModuleRobots();
    // The exported interface's handles: an object's handle is refused once it is destroyed.
    api::InstallHandleTable();
    // The sibling modules the host has loaded beside the module (the worksheet and schematic
    // servers' entries; the workspace's message list).
    StartSiblingModules(platform::ModuleFolder(reinterpret_cast<const void*>(&InitModuleUnits)));
    // The property dialogs: the dialog library beside the module, loaded on first use.
    StartDialogLibraryBinding(platform::ModuleFolder(reinterpret_cast<const void*>(&InitModuleUnits)));
    // The schematic editor's "PCB Model" dialog.
    InstallFootprintLinkDialogRunner(&RunFootprintLinkDialog);
    // Its preview: the component painter view that the exported painter entries make too.
    InstallFootprintPreviewMaker(&MakeComponentPainter);
    // The rule dialogs: EditRules, ShowApplicableRules and the DRC setup and violation dialogs
    // (after the slots they hand their other commands to).
    InstallRuleDialogs();
    // The board setup dialogs: the preference processes and pages, ahead of the rule dialogs.
    InstallSetupDialogs();
    // The Preferences dialog and SetupPreferences, ahead of the setup dialogs.
    InstallPreferenceCommands();

    AbortFlag = false;
    // The units' own start-up. Critical-error boxes do not exist on this platform, so there is
    // no error mode to set.
    InitGeometry();
    try {
        LoadStrokeFonts();
    } catch (const EStrokeFontError& E) {
        // Texts of a missing font draw nothing; the module works without them.
        ShowWarning(E.what());
    }
    AbortFlag = false;

    Libraries.clear();
    for (const char* Default : {"PCB.LIB", "PCBDEMO.LIB"}) {
        std::string Name = Default;
        if (FindFileBesideModuleOrOnPath(Name)) Libraries.push_back(Name);
    }
}

void FinalizeModuleUnits() {
    // The objects the exported interface still holds for its clients go first, while the units
    // they need are still there.
    api::FreeHandleTable();
    // The filter history is saved here when the server module is still held by its host past
    // the unload (its destructor saves it otherwise): its save needs the settings services.
    FreeRecentExpressions();
    Libraries.clear();
    FootprintLinkDialogRunner = nullptr;
    StopSiblingModules();
    StopDialogLibraryBinding();
    ResetFootprintPreviewMaker();
    ResetProcessHandlers();
    // The platform must not keep a routine of this module once it is unloaded.
    ResetAlphaSorter();
    FreeStrokeFonts();
    ResetRenderPadDrawServices();
    FreeDrawerTable();
    StopModuleRobots();
    FinalizeEditingUnit();
    ResetPushShoveUnit();
    autoroute::ResetAutorouteUnit();
    autoroute::ResetRouterHostHooks();
    ResetRouterDialogsUnit();
    autoroute::ResetRouterSplash();
    ResetReportUnit();
    ResetPanelDocumentUnit();
    ResetPanelsUnit();
    ResetQueryUiUnit();
    ResetExpressionHistoryPopup();
    ResetPanelHostBinding();
    RemoveRuleFrames();
    FreeRouterRules();
    ResetPreferenceCommands();
    ResetSetupDialogs();
    ResetRuleDialogs();
    ResetRuleFileDialogs();
    ResetDRCCommand();
    ResetImportExportCommands();
    ResetRuleChecks();
    ResetRuleUnit();
    ResetBoardToolsUnit();
    ResetNetToolUnit();
    FreeQueryRuns();
    FreeEventRouter();
    ResetPolygonPourServices();
    ResetPrimitiveCrossings();
    ResetPlaneGeometry();
    InstallOwnerServices(nullptr);
    ResetProgressState();
    ResetFormBases();
    ResetClientMessagePresenter();
    ResetProgress();
    ResetViewManagers();
    FreeObjectCache();
    ResetSheetColorServices();
    FreePreferenceUnit();
    RemoveVersion34Records();
    RemoveVersion5Records();
    FreeDefaultPrimitives();
    ResetBoardFileUnit();
    ResetFootprintLibraryLoader();
    ResetIntegratedLibraryManager();
    FreeFileCache();
    ResetHostFileUnit();
    ResetParameterRecordUnit();
    ResetServerSeams();
    ResetServerModuleServices();
    filedialogs::FreeFileRecords();
    ResetVFSApi();
    ResetClientBinding();
}

// ---- TTrazelleServerModule ------------------------------------------------------------------------

TTrazelleServerModule::TTrazelleServerModule(IClient* AClient) : TImplements(AClient, "PCB") {
    // The history of filter expressions, loaded from the user's file.
    CreateRecentExpressions("PCB");
}

void TTrazelleServerModule::AfterConstruction() {
    TServerModule::AfterConstruction();
    TPCBProcessHooks Hooks;
    Hooks.FindPCBDocument = &FindPCBDocument;
    Hooks.UpdateViews = &UpdateBoardViews;
    Hooks.ClearUndoRedoFlag = [] { UndoRedoFlag = false; };
    SetProcessControl(std::make_unique<TPCBProcessControl>(std::move(Hooks)));

    UseSettingsFile();
    GeometryVersion2 = IniReadBoolean("SystemOptions", "GeometryVersion2", true);
    RuleGeometryVersion2 = GeometryVersion2;
    LoadSystemPreferences(GetIniFileName());
}

TTrazelleServerModule::~TTrazelleServerModule() {
    // Saves the history to its file and the registry copy.
    FreeRecentExpressions();
    // The preferences and the last folder, filter and files of every file dialog are kept
    // for the next run.
    UseSettingsFile();
    SaveSystemPreferences(GetIniFileName());
    filedialogs::SaveFileRecords();
    // The dialog library holds the module mapped (it looked the module's entries up): it goes
    // first, so that the host's unloading of the module can unload it.
    if (TDialogLibraryBinding* Binding = DialogLibraryBinding()) Binding->FreeLibraries();
}

std::unique_ptr<TCommandLauncher> TTrazelleServerModule::CreateCommandLauncher() {
    return std::make_unique<TCommandLauncher>();
}

void TTrazelleServerModule::RegisterProcesses() { RegisterPCBProcesses(*CommandLauncher()); }

ComPtr<IServerDocument> TTrazelleServerModule::CreateDocument(std::string_view Kind, std::string_view FileName) {
    IServerModule* Self = this;
    if (platform::SameText(Kind, "PCB")) return CreateServerObject<TPCBDocument>(Self, FileName, Kind);
    if (platform::SameText(Kind, "PCBLIB")) return CreateServerObject<TPCBLibDocument>(Self, FileName, Kind);
    return nullptr;
}

void TTrazelleServerModule::ReceiveNotification(INotification* Notification) {
    TServerModule::ReceiveNotification(Notification);
    if (!Notification) return;
    const ComPtr<INotification> Held(Notification);
    if (const ComPtr<ISystemNotification> System = Held.As<ISystemNotification>(); System && System->Code() == 1) {
        // A view may open or close documents while it handles the notification: walk a copy.
        const std::vector<ComPtr<IServerDocument>> Documents = FDocuments;
        for (const ComPtr<IServerDocument>& Document : Documents)
            for (Integer I = 0; I < Document->GetViewCount(); ++I)
                Document->GetView(I)->ReceiveNotification(Notification);
    }
    if (const ComPtr<IDocumentNotification> Changed = Held.As<IDocumentNotification>();
        Changed && Changed->Code() == 3) {
        NetUpdateHandler.Call();
        ComponentUpdateHandler.Call();
    }
}

platform::HRESULT TTrazelleServerModule::RunFootprintLinkDialog(std::uint64_t Implementation, std::uint64_t Component,
                                                                Byte Mode, Boolean& Accepted) {
    Accepted = false;
    try {
        if (!FootprintLinkDialogRunner) {
            ShowWarning("The footprint link dialog is not available in this version.");
            return platform::E_UNEXPECTED;
        }
        Accepted = FootprintLinkDialogRunner(Implementation, Component, Mode);
        return platform::S_OK;
    } catch (...) {
        Accepted = false;
        return platform::E_UNEXPECTED;
    }
}

}  // namespace trazelle

// ---- The exported entry ---------------------------------------------------------------------------

namespace {

// Starts the units on first use and ends them when the module's code is unloaded. Made inside
// the entry, it is destroyed before every global of the module.
struct TModuleUnits {
    TModuleUnits() { trazelle::InitModuleUnits(); }
    ~TModuleUnits() { trazelle::FinalizeModuleUnits(); }
    TModuleUnits(const TModuleUnits&) = delete;
    TModuleUnits& operator=(const TModuleUnits&) = delete;
};

}  // namespace

extern "C" trazelle::IServerModule* ServerFactory(trazelle::IClient* Client) {
    using namespace trazelle;
    try {
        static TModuleUnits Units;
        const ComPtr<TTrazelleServerModule> Module = CreateServerObject<TTrazelleServerModule>(Client);
        IServerModule* Answer = Module.Get();
        Answer->AddRef();  // the host's reference
        return Answer;
    } catch (const std::exception& E) {
        ShowError(std::string("The board editor could not start: ") + E.what());
    } catch (...) {
        ShowError("The board editor could not start.");
    }
    return nullptr;
}
