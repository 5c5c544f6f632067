#include "server/Document.h"

#include "formats/DefaultPrimitives.h"
#include "model/base/MessageBoxes.h"
#include "model/base/PcbParam.h"
#include "model/base/Rt_FastParam.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Rectobj.h"
#include "model/robots/Events.h"
#include "model/robots/UndoRedo.h"
#include "platform/core/Paths.h"
#include "query/RecentExpressions.h"
#include "render/GraphicalView.h"
#include "server/DialogLibraryBinding.h"
#include "server/ExplorerView.h"
#include "server/InspectorView.h"
#include "server/PCBViewNotifications.h"
#include "server/PanelViews.h"
#include "server/ProcessSupport.h"
#include "server/Rt_forms.h"
#include "server/VFSAPI.h"
#include "server/ViewManager.h"
#include "services/autoroute/AutoRouteCommandServices.h"

#include <limits>
#include <map>

namespace trazelle {

namespace {

#define TRAZELLE_COUNT(Name) +1
static_assert(0 TRAZELLE_PCB_PROCESS_OPERATIONS(TRAZELLE_COUNT) == PCBProcessOperationCount);
static_assert(0 TRAZELLE_PCB_STATE_OPERATIONS(TRAZELLE_COUNT) == PCBStateOperationCount);
#undef TRAZELLE_COUNT

// The registered routines and the open result buffers, by token.
struct THandlerRegistry {
    Integer LastToken = 0;
    std::map<Integer, TUpdateHandler> Handlers;
    std::map<Integer, std::string> Buffers;

    Integer NextToken() {
        // Tokens are never reused, so a stale token can never reach a newer routine.
        if (LastToken == std::numeric_limits<Integer>::max()) throw platform::Exception("No more handler tokens");
        return ++LastToken;
    }
};

THandlerRegistry& Registry() {
    static THandlerRegistry R;
    return R;
}

// A token text: a positive decimal number, nothing else.
Integer ParseToken(std::string_view Text) {
    Integer Value = 0;
    return TextToIntegerStrict(fast_param_detail::TrimView(Text), Value) && Value > 0 ? Value : 0;
}

}  // namespace

// ---- Handlers and result buffers ----------------------------------------------------------------

Integer RegisterUpdateHandler(TUpdateHandler Handler) {
    if (!Handler) return 0;
    const Integer Token = Registry().NextToken();
    Registry().Handlers.emplace(Token, std::move(Handler));
    return Token;
}

void UnregisterUpdateHandler(Integer Token) { Registry().Handlers.erase(Token); }

TUpdateHandler FindUpdateHandler(Integer Token) {
    const auto It = Registry().Handlers.find(Token);
    return It == Registry().Handlers.end() ? TUpdateHandler() : It->second;
}

TUpdateHandlerRef ParseUpdateHandlerText(std::string_view Text) {
    TIntegerPair Pair;
    StrToIntegerPair(Text, Pair);
    return TUpdateHandlerRef{Pair.First > 0 ? Pair.First : 0};
}

Integer CreateResultBuffer() {
    const Integer Token = Registry().NextToken();
    Registry().Buffers.emplace(Token, std::string());
    return Token;
}

bool StoreResultBuffer(std::string_view TokenText, std::string Text) {
    const auto It = Registry().Buffers.find(ParseToken(TokenText));
    if (It == Registry().Buffers.end()) return false;
    It->second = std::move(Text);
    return true;
}

std::string TakeResultBuffer(Integer Token) {
    const auto It = Registry().Buffers.find(Token);
    if (It == Registry().Buffers.end()) return {};
    std::string Text = std::move(It->second);
    Registry().Buffers.erase(It);
    return Text;
}

void ResetProcessHandlers() {
    Registry().Handlers.clear();
    Registry().Buffers.clear();
    NetUpdateHandler = {};
    ComponentUpdateHandler = {};
    UndoRedoFlag = false;
}

// ---- TDocument ------------------------------------------------------------------------------------

std::string TDocument::GetExternalFileName() const {
    std::string Path = VFSGetExternalPathForFile(FFileName);
    return Path.empty() ? FFileName : Path;
}

namespace {

// The module holds no document (none yet while the first is made, none left while the last goes).
bool NoOtherDocument(const ComPtr<IServerModule>& Module) { return !Module || Module->GetDocumentCount() == 0; }

std::string DefaultPrimitivesFile() {
    std::string Name;
    GetDftFileName(Name);
    return Name;
}

// The file the defaults are read from: the user's own in the settings folder, else the one
// shipped beside the module; empty when there is neither.
std::string DefaultPrimitivesToRead() {
    for (const bool Shipped : {false, true}) {
        std::string Name;
        if (Shipped)
            GetShippedDftFileName(Name);
        else
            GetDftFileName(Name);
        try {
            if (!Name.empty() && platform::FileExists(platform::ToPosixPath(Name))) return Name;
        } catch (const std::exception&) {}
    }
    return {};
}

}  // namespace

TDocument::TDocument(IServerModule* AServerModule, std::string_view AFileName, std::string_view AKind)
    : TImplements(AServerModule, AKind, AFileName) {
    Board = std::make_unique<TBoard>(static_cast<TBoardDocument*>(this));
    // The manager sends nothing while it is made; the board is complete once it is there.
    CreateViewManager(*Board)->Enabled = true;
    UndoRedo = std::make_unique<TUndoRedo>(Board.get());
    TDefaultPrimitives* Defaults = ModuleDefaultPrimitives();
    if (Defaults && NoOtherDocument(FServerModule)) {
        Defaults->AttachDefaultPrimitives(*Board);
        // Without a file the defaults keep their built-in values, which count as stored too.
        const std::string File = DefaultPrimitivesToRead();
        try {
            Defaults->LoadDefaultPrimitives(File, *Board);
        } catch (const std::exception& E) {
            ShowWarning("The default primitives cannot be read from " + platform::ShownPath(File) + ": " + E.what());
        }
    }
    // The filter panel hears of every change of the filter history.
    if (TRecentExpressionList* Recent = RecentExpressions()) Recent->AddListener(&FilterHistoryChanged, this);
}

void TDocument::FilterHistoryChanged(void* Document, TRecentExpressionList& /*List*/) {
    static_cast<TDocument*>(Document)->NotifyFilterUpdate();
}

TDocument::~TDocument() {
    // The navigators' overviews let the editor view go, whichever of the views goes first.
    for (const ComPtr<IServerDocumentView>& View : FViews)
        if (auto* Navigator = dynamic_cast<TPCBNavigatorView*>(View.Get()); Navigator && Navigator->Navigator())
            Navigator->Navigator()->AttachMainView(nullptr);
    if (TRecentExpressionList* Recent = RecentExpressions()) Recent->RemoveListener(&FilterHistoryChanged, this);
    // Taking the board apart sends nothing to the robots: they must not see half a board.
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::SuspendEvents, nullptr);
    if (Board) {
        TDefaultPrimitives* Defaults = ModuleDefaultPrimitives();
        if (Defaults && NoOtherDocument(FServerModule)) {
            // Nothing may leave a destructor: a save that fails is told, and the defaults stay
            // as they were on disk.
            const std::string File = DefaultPrimitivesFile();
            try {
                // Only defaults that changed are written: a run that changed none leaves the
                // file alone.
                if (!File.empty() && Defaults->DefaultPrimitivesChanged())
                    Defaults->SaveDefaultPrimitives(File, *Board);
            } catch (const std::exception& E) {
                ShowWarning("The default primitives cannot be saved to " + platform::ShownPath(File) + ": " + E.what());
            }
        }
        if (Defaults) Defaults->DetachDefaultPrimitives(*Board);
    }
    // Nor to the views: the manager goes first.
    if (Board) FreeViewManager(*Board);
    UndoRedo.reset();
    Board.reset();
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::ResumeEvents, nullptr);
}

void TDocument::FillNetList(TNamedObjectList& List) const {
    if (!Board) return;
    Board->ForEachObject([&List](TPrimitive* P) { List.emplace_back(static_cast<TNet*>(P)->GetName(), P); },
                         ObjectBit(eNetObject), LayerSet::Range(0, LastObjectLayer), 0);
}

void TDocument::FillComponentList(TNamedObjectList& List) const {
    if (!Board) return;
    Board->ForEachObject(
        [&List](TPrimitive* P) {
            const TText* Designator = static_cast<TComp*>(P)->Designator.get();
            List.emplace_back(Designator ? Designator->GetText() : std::string(), P);
        },
        ObjectBit(eComponentObject), LayerSet::Range(0, LastObjectLayer), 0);
}

namespace {

constexpr TKeyword<TObjectId> ObjectKeywords[] = {{"Arc", eArcObject},
                                                  {"Component", eComponentObject},
                                                  {"Fill", eFillObject},
                                                  {"Pad", ePadObject},
                                                  {"Track", eTrackObject},
                                                  {"Via", eViaObject},
                                                  {"String", eTextObject},
                                                  {"Polygon", ePolyObject},
                                                  {"Coordinate", eCoordinateObject},
                                                  {"Dimension", eDimensionObject}};

}  // namespace

ObjectSet ObjectSetOfKeyword(std::string_view Keyword) {
    const int Found = FindKeywordName(KeywordNames(ObjectKeywords), Keyword);
    return Found >= 0 ? ObjectBit(ObjectKeywords[Found].Value) : 0x3FF7E;  // ids 1 to 17 without the connections
}

bool CheckObjectKeyword(std::string_view Process, std::string& Parameters, std::string_view Key,
                        std::string_view MoreWords) {
    std::string Value;
    if (!GetGivenParameter(Parameters, Key, Value) || FindKeywordName(KeywordNames(ObjectKeywords), Value) >= 0 ||
        KeywordInList(MoreWords, Value))
        return true;
    std::string Takes = JoinKeywordNames(KeywordNames(ObjectKeywords));
    if (!MoreWords.empty()) Takes += ", " + std::string(MoreWords);
    ReportUnknownKeyword(Process, Parameters, Key, Takes);
    return false;
}

void TDocument::CreateViews() {
    const ComPtr<TPCBNavigatorView> Navigator(new TPCBNavigatorView(this, Board.get()));
    AddView(Navigator.Get());
    AddGraphicalView();
    AddListAndInspectorViews();
    if (auto* Editor = dynamic_cast<TPCBGraphicalServerView*>(FViews.size() > 1 ? FViews[1].Get() : nullptr))
        Navigator->Navigator()->AttachMainView(Editor->Frame());
}

void TDocument::AddGraphicalView() {
    const ComPtr<IServerDocumentView> Editor(new TPCBGraphicalServerView(this, Board.get()));
    AddView(Editor.Get());
}

void TDocument::AddListAndInspectorViews() {
    AddView(ComPtr<IServerDocumentView>(new TPCBExplorerServerView(this, Board.get())).Get());
    AddView(ComPtr<IServerDocumentView>(new TPCBObjectInspectorServerView(this, Board.get())).Get());
}

IPCBGraphicalViewInterface* TDocument::GetGraphicalView() {
    for (const ComPtr<IServerDocumentView>& View : FViews)
        if (auto* Editor = dynamic_cast<TPCBGraphicalServerView*>(View.Get()); Editor && Editor->Frame())
            return Editor->Frame();
    return nullptr;
}

platform::IUnknown* TDocument::GetExplorerView() {
    for (const ComPtr<IServerDocumentView>& View : FViews)
        if (auto* List = dynamic_cast<TPCBExplorerServerView*>(View.Get())) return List->ExpressionFilter();
    return nullptr;
}

ComPtr<IPCBNavigatorView> TDocument::GetNavigatorView() {
    ComPtr<IPCBNavigatorView> Found;
    for (const ComPtr<IServerDocumentView>& View : FViews)
        if (ComPtr<IPCBNavigatorView> Navigator = View.As<IPCBNavigatorView>()) Found = Navigator;
    return Found;
}

void TDocument::ReportNotAvailable(std::string_view ProcessName, std::string& Parameters) {
    ReportProcessNotAvailable(ProcessName, Parameters);
}

// Operations that are empty in the base and in every document kind that does not override
// them.
#define TRAZELLE_EMPTY(Name) \
    void TDocument::Name(IUnknown* /*View*/, std::string& /*Parameters*/) {}

// Empty everywhere.
TRAZELLE_EMPTY(ApertureLibrary)
TRAZELLE_EMPTY(EditInternalPlanes)
TRAZELLE_EMPTY(EditFromTo)
TRAZELLE_EMPTY(NoProcessOperation)
// The board document's own operations.
TRAZELLE_EMPTY(AlignComponents)
TRAZELLE_EMPTY(ArrangeComponents)
TRAZELLE_EMPTY(AutopositionComponentTexts)
TRAZELLE_EMPTY(AutoRoute)
TRAZELLE_EMPTY(ConvertSelected)
TRAZELLE_EMPTY(DensityMap)
TRAZELLE_EMPTY(DesignRuleCheck)
TRAZELLE_EMPTY(EditClasses)
TRAZELLE_EMPTY(EditRules)
TRAZELLE_EMPTY(EqualizeNetLengths)
TRAZELLE_EMPTY(ExplodeComponent)
TRAZELLE_EMPTY(FindTestPoints)
TRAZELLE_EMPTY(GroupPrimitives)
TRAZELLE_EMPTY(HideConnections)
TRAZELLE_EMPTY(IdentifyNet)
TRAZELLE_EMPTY(LibraryBrowse)
TRAZELLE_EMPTY(ListComponents)
TRAZELLE_EMPTY(ListInternalPlanePins)
TRAZELLE_EMPTY(ListNets)
TRAZELLE_EMPTY(MoveAllComponentsToGrid)
TRAZELLE_EMPTY(Netlist)
TRAZELLE_EMPTY(PlaceBoardOutline)
TRAZELLE_EMPTY(PlaceComponent)
TRAZELLE_EMPTY(PlaceComponentsFromFile)
TRAZELLE_EMPTY(PlaceRoom)
TRAZELLE_EMPTY(ReAnnotate)
TRAZELLE_EMPTY(ReportNetlistStatus)
TRAZELLE_EMPTY(ReportPickPlace)
TRAZELLE_EMPTY(ResetAllErrorMarkers)
TRAZELLE_EMPTY(ShoveComponents)
TRAZELLE_EMPTY(ShowConnections)
TRAZELLE_EMPTY(ShowNetlistLength)
TRAZELLE_EMPTY(TearDropSelectedPads)
TRAZELLE_EMPTY(UnRoute)
TRAZELLE_EMPTY(UpdateRotationOnSelectedComponents)
// Overridden by both kinds.
TRAZELLE_EMPTY(ReportBoardSpecs)
// The library document's own operations.
TRAZELLE_EMPTY(ChangeComponentName)
TRAZELLE_EMPTY(ComponentRuleCheck)
TRAZELLE_EMPTY(CopyComponent)
TRAZELLE_EMPTY(CreateComponent)
TRAZELLE_EMPTY(DeleteComponentFromLibrary)
TRAZELLE_EMPTY(FirstComponent)
TRAZELLE_EMPTY(GotoLibraryComponent)
TRAZELLE_EMPTY(LastComponent)
TRAZELLE_EMPTY(NextComponent)
TRAZELLE_EMPTY(PasteComponent)
TRAZELLE_EMPTY(PlaceComponentFromLibraryEditor)
TRAZELLE_EMPTY(PreviousComponent)
TRAZELLE_EMPTY(SetComponentReference)

#undef TRAZELLE_EMPTY

// The external router's DO-file editor, bound through the dialog library binding; nothing
// happens when its library is not there.
void TDocument::SetupSpecctraInterface(IUnknown* /*View*/, std::string& /*Parameters*/) {
    if (TDialogLibraryBinding* Binding = DialogLibraryBinding()) Binding->RunDoFileEditor();
}

// ---- State operations ---------------------------------------------------------------------------
// The primitive selection and the autorouter keep the presets.

#define TRAZELLE_PRESET_STATE(Name)                                                                                  \
    void TDocument::Name(IUnknown* /*View*/, std::string& /*Parameters*/, Integer& /*Enabled*/, Integer& /*Second*/, \
                         Integer& /*Third*/, std::string& /*Caption*/, Byte& /*Fifth*/) {}
TRAZELLE_PRESET_STATE(PrimitiveSelectState)
#undef TRAZELLE_PRESET_STATE

// The preset, except that an action the autorouter cannot take now (Pause and Stop without a
// run, Start during one) is disabled.
void TDocument::AutoRouteState(IUnknown* /*View*/, std::string& Parameters, Integer& Enabled, Integer& /*Second*/,
                               Integer& /*Third*/, std::string& /*Caption*/, Byte& /*Fifth*/) {
    if (!AutoRouteStateServices().ActionAvailable(Parameters)) Enabled = 0;
}

// ---- The two document kinds ---------------------------------------------------------------------

// The board document's own operations are in CommandProcesses.cpp.
// The library document's own operations are in LibraryDocument.cpp and LibraryProcesses.cpp.

}  // namespace trazelle
