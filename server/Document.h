// The documents of the board editor: the two interfaces through which the rest of the system
// reaches a board or footprint-library document (IPCBDocumentInterface for its board, undo
// history and kind; IPCBCommands for the process operations), and TDocument, the common base of
// the board document and the library document.
//
// Every process command reaches a document through IPCBCommands: the run procedure of the
// process table asks the focused document for the interface and calls the operation of the same
// name with the view and the writable parameter text. TDocument carries one virtual operation
// per process; the two document kinds override those that only make sense for them. An
// operation that the base leaves empty does nothing (and reports nothing) in a kind that does
// not override it.
//
// Handlers and result lists of the host's filter and list controls never travel as addresses
// in a parameter text. The controls (code of this process) register a routine and get a token;
// the token is what the parameter "_UpdateHandler_" carries, and a routine is called only while
// its token is registered. Likewise "_GetList_" names a result buffer that the caller created
// here and takes its text from afterwards.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "panels/Form_PcbNavigator.h"
#include "server/ProcessControl.h"
#include "server/ServerBase.h"
#include "services/server/BoardDocument.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trazelle {

class TBoard;
class TUndoRedo;
class TPCBComponentLibrary;
class TPCBLibPanel;
class TRecentExpressionList;

// ---- Interfaces ------------------------------------------------------------------------------

// The navigator's interface, answered by the navigator view; the document looks for it among
// its views.
using IPCBNavigatorView = IPCBNavigatorInterface;

// A board or library document as the board, the exported interface and the panels see it.
class IPCBDocumentInterface : public virtual IUnknown {
public:
    static constexpr GUID IID = IID_IPCBDocumentInterface;
    virtual std::string GetFileName() = 0;
    // 0 for a board document, 1 for a library document.
    virtual Integer GetDocumentKind() const = 0;
    virtual TBoard* GetBoard() = 0;
    virtual TUndoRedo* GetUndoRedo() = 0;
    // The library of a library document; nil for a board document.
    virtual TPCBComponentLibrary* GetComponentLibrary() = 0;
    // The footprint library panel; ask only a document of kind 1.
    virtual TPCBLibPanel* GetLibraryPanel() = 0;
    // The last of the document's views that is a navigator view; empty when none is.
    virtual ComPtr<IPCBNavigatorView> GetNavigatorView() = 0;
};

// The process operations and state operations of a document, in the interface's order. View is
// the process context (the view in which the user gave the command; may be empty or not a
// board view); Parameters is the writable parameter text, into which some operations write
// their reply.
// clang-format off
#define TRAZELLE_PCB_PROCESS_OPERATIONS(X) \
    X(AlignComponents) \
    X(ApertureLibrary) \
    X(ArrangeComponents) \
    X(AutopositionComponentTexts) \
    X(AutoRoute) \
    X(BoardInformation) \
    X(BreakTrack) \
    X(ChangeComponentName) \
    X(ChangeObject) \
    X(Clear) \
    X(ComponentRuleCheck) \
    X(ConvertSelected) \
    X(Copy) \
    X(CopyComponent) \
    X(CreateApertureList) \
    X(CreateComponent) \
    X(CrossProbeChoose) \
    X(CrossProbeNotify) \
    X(Cut) \
    X(DeleteComponentFromLibrary) \
    X(DeleteObjects) \
    X(DensityMap) \
    X(DeSelect) \
    X(DesignRuleCheck) \
    X(DocumentPreferences) \
    X(EditClasses) \
    X(EditFromTo) \
    X(EditInternalPlanes) \
    X(NoProcessOperation) \
    X(EditRules) \
    X(EqualizeNetLengths) \
    X(ExplodeComponent) \
    X(Export) \
    X(FilterSelect) \
    X(FindTestPoints) \
    X(FirstComponent) \
    X(FlipSelectedObjects) \
    X(GotoLibraryComponent) \
    X(GroupPrimitives) \
    X(HideConnections) \
    X(IdentifyNet) \
    X(Import) \
    X(Jump) \
    X(LastComponent) \
    X(LibraryBrowse) \
    X(ListAllSelectedPins) \
    X(ListComponents) \
    X(ListInternalPlanePins) \
    X(ListNets) \
    X(ManualRoute) \
    X(MeasureDistance) \
    X(MeasureSelectedObjects) \
    X(MoveAllComponentsToGrid) \
    X(MoveCursor) \
    X(MoveObject) \
    X(Netlist) \
    X(NextComponent) \
    X(OutlineSelectedObjects) \
    X(Paste) \
    X(PasteComponent) \
    X(PlaceArc) \
    X(PlaceBoardOutline) \
    X(PlaceComponent) \
    X(PlaceComponentFromLibraryEditor) \
    X(PlaceComponentsFromFile) \
    X(PlaceCoordinate) \
    X(PlaceDimension) \
    X(PlaceFill) \
    X(PlacePad) \
    X(PlacePolygonPlane) \
    X(PlaceRoom) \
    X(PlaceSplitPlane) \
    X(PlaceString) \
    X(PlaceTrack) \
    X(PlaceVia) \
    X(PreviousComponent) \
    X(PrimitiveSelect) \
    X(ReAnnotate) \
    X(Redo) \
    X(ReportBoardSpecs) \
    X(ReportNetlistStatus) \
    X(ReportPickPlace) \
    X(ResetAllErrorMarkers) \
    X(ResetOrigin) \
    X(RotateSelectedObjects) \
    X(RunQuery) \
    X(RunScissors) \
    X(Select) \
    X(SetComponentReference) \
    X(SetCurrentLayer) \
    X(SetOrigin) \
    X(SetupPreferences) \
    X(SetupSpecctraInterface) \
    X(ShoveComponents) \
    X(ShowApplicableRules) \
    X(ShowConnections) \
    X(ShowNetlistLength) \
    X(SnapGrid) \
    X(SnapGridXY) \
    X(TearDropSelectedPads) \
    X(ToggleSelection) \
    X(Undo) \
    X(UnRoute) \
    X(UpdateRotationOnSelectedComponents) \
    X(Zoom)
// clang-format on

// clang-format off
#define TRAZELLE_PCB_STATE_OPERATIONS(X) \
    X(PrimitiveSelectState) \
    X(FilterSelectState) \
    X(AutoRouteState) \
    X(CopyState) \
    X(CutState) \
    X(ClearState) \
    X(PasteState) \
    X(UndoState) \
    X(RedoState)
// clang-format on

inline constexpr int PCBProcessOperationCount = 105;
inline constexpr int PCBStateOperationCount = 9;

class IPCBCommands : public virtual IUnknown {
public:
    static constexpr GUID IID = MakeGuid("{C12F553B-385D-4F65-BD9C-057BC50D3983}");
#define TRAZELLE_DECLARE_PROCESS(Name) virtual void Name(IUnknown* View, std::string& Parameters) = 0;
    TRAZELLE_PCB_PROCESS_OPERATIONS(TRAZELLE_DECLARE_PROCESS)
#undef TRAZELLE_DECLARE_PROCESS
    // Enabled is written -1 (may run) or 0; the other outputs keep their presets unless the
    // operation says otherwise.
#define TRAZELLE_DECLARE_STATE(Name)                                                                              \
    virtual void Name(IUnknown* View, std::string& Parameters, Integer& Enabled, Integer& Second, Integer& Third, \
                      std::string& Caption, Byte& Fifth) = 0;
    TRAZELLE_PCB_STATE_OPERATIONS(TRAZELLE_DECLARE_STATE)
#undef TRAZELLE_DECLARE_STATE
};

using TProcessOperation = void (IPCBCommands::*)(IUnknown* View, std::string& Parameters);
using TStateOperation = void (IPCBCommands::*)(IUnknown* View, std::string& Parameters, Integer& Enabled,
                                               Integer& Second, Integer& Third, std::string& Caption, Byte& Fifth);

// ---- Handlers and result buffers of the filter and list controls ------------------------------

using TUpdateHandler = std::function<void()>;

// Registers a routine; the answer is its token (never 0). Tokens are not reused.
Integer RegisterUpdateHandler(TUpdateHandler Handler);
void UnregisterUpdateHandler(Integer Token);
// The registered routine of the token; empty for 0 and for a token that is not registered.
TUpdateHandler FindUpdateHandler(Integer Token);

// A reference to a registered routine by its token; calling it does nothing once the routine
// was unregistered.
struct TUpdateHandlerRef {
    Integer Token = 0;
    bool IsSet() const { return Token != 0; }
    void Call() const {
        if (const TUpdateHandler H = FindUpdateHandler(Token)) H();
    }
};
// The token of a handler text "context;routine" (or just "routine"): the routine number; 0 when
// that is not a decimal number.
TUpdateHandlerRef ParseUpdateHandlerText(std::string_view Text);

// A result buffer: the caller creates it, passes its token as the value of "_GetList_", and
// takes the text an operation stored there (which empties and frees the buffer).
Integer CreateResultBuffer();
// False (and nothing stored) when the token text names no open buffer.
bool StoreResultBuffer(std::string_view TokenText, std::string Text);
std::string TakeResultBuffer(Integer Token);

// The registered handlers of the selection panels, called by the server module when the host
// says that a document changed (nets first).
inline TUpdateHandlerRef NetUpdateHandler;
inline TUpdateHandlerRef ComponentUpdateHandler;

// Set by the documents' Undo and Redo operations and read by the net analysis; the board
// process control clears it after every process.
inline bool UndoRedoFlag = false;

// Empties the registry, the buffers and the two panel handlers (module end, tests).
void ResetProcessHandlers();

// The object kinds that the parameter "OBJECT" of ChangeObject, DeleteObjects, MoveObject and
// ToggleSelection names ("ARC", "COMPONENT", "FILL", "PAD", "TRACK", "VIA", "STRING",
// "POLYGON", "COORDINATE", "DIMENSION", without regard to case); any other keyword, and none,
// names every board object but connections.
ObjectSet ObjectSetOfKeyword(std::string_view Keyword);
// Checks such an object keyword of a process: true when the key is missing, or its value is an
// object keyword or one of MoreWords (comma-separated, any case); otherwise the process has
// failed with a message naming the key and the words it takes (ReportUnknownKeyword), false.
bool CheckObjectKeyword(std::string_view Process, std::string& Parameters, std::string_view Key,
                        std::string_view MoreWords = {});

// A name and the board object it names, as the selection panels list them.
using TNamedObjectList = std::vector<std::pair<std::string, TPrimitive*>>;

// ---- TDocument --------------------------------------------------------------------------------

class TDocument : public platform::TImplements<TServerDocument, IPCBDocumentInterface, IPCBCommands>,
                  public TBoardDocument {
public:
    // Makes the board (given this document), its view manager (enabled once the board is
    // complete) and its undo history; the module's first document binds the default
    // primitives to its board and reads them from the default-primitives file.
    TDocument(IServerModule* AServerModule, std::string_view AFileName, std::string_view AKind);
    // Frees the view manager, the history, then the board, with board events suspended
    // meanwhile; the default primitives leave the board first, saved to their file when this
    // was the module's last document.
    ~TDocument() override;

    // ---- IPCBDocumentInterface and the board's view of its document ----------------------------
    std::string GetFileName() override { return TServerDocument::GetFileName(); }
    std::string GetFileName() const override { return FFileName; }
    // The host's file system maps the name to the disk path that holds it; the name itself
    // when the host does not map it.
    std::string GetExternalFileName() const override;
    Integer GetDocumentKind() const override { return 0; }
    TBoard* GetBoard() override { return Board.get(); }
    TUndoRedo* GetUndoRedo() override { return UndoRedo.get(); }
    // The frame of the main view "PCBEditor"; nil before the views exist.
    IPCBGraphicalViewInterface* GetGraphicalView() override;
    // The expression frame of the list panel view "PCBExpressionFilter"; nil without it.
    platform::IUnknown* GetExplorerView() override;
    TPCBComponentLibrary* GetComponentLibrary() override { return nullptr; }
    TPCBLibPanel* GetLibraryPanel() override { return nullptr; }
    ComPtr<IPCBNavigatorView> GetNavigatorView() override;

    void SetModified(Integer Value) override { TServerDocument::SetModified(Value); }
    void SetModified(bool Value) override { TServerDocument::SetModified(Value ? -1 : 0); }

    // ---- Process operations -------------------------------------------------------------------
#define TRAZELLE_DECLARE_PROCESS(Name) void Name(IUnknown* View, std::string& Parameters) override;
    TRAZELLE_PCB_PROCESS_OPERATIONS(TRAZELLE_DECLARE_PROCESS)
#undef TRAZELLE_DECLARE_PROCESS
#define TRAZELLE_DECLARE_STATE(Name)                                                                      \
    void Name(IUnknown* View, std::string& Parameters, Integer& Enabled, Integer& Second, Integer& Third, \
              std::string& Caption, Byte& Fifth) override;
    TRAZELLE_PCB_STATE_OPERATIONS(TRAZELLE_DECLARE_STATE)
#undef TRAZELLE_DECLARE_STATE

    // ---- Not processes ----------------------------------------------------------------------
    // Every net of the board by its name / every component by its designator.
    void FillNetList(TNamedObjectList& List) const;
    void FillComponentList(TNamedObjectList& List) const;
    // Calls the filter panel's handler when one is set.
    void NotifyFilterUpdate() const { FilterUpdateHandler.Call(); }
    // The listener of the filter history: tells the document's filter panel.
    static void FilterHistoryChanged(void* Document, TRecentExpressionList& List);
    const TUpdateHandlerRef& GetFilterUpdateHandler() const { return FilterUpdateHandler; }

protected:
    // Adds the board document's views in their order: the navigator "PCBNavigator", the
    // editor "PCBEditor", the list panel and the inspector; the navigator's bird's-eye view
    // then follows the editor view.
    void CreateViews() override;
    // Adds the editor view "PCBEditor" (TPCBGraphicalServerView).
    void AddGraphicalView();
    // The list panel view "PCBExpressionFilter", then the object inspector view "PCBObjectInspector".
    void AddListAndInspectorViews();

    // What an operation that this build does not offer yet answers: the user is told that the
    // process is not available, and an operation that answers its caller gets "Result=False".
    static void ReportNotAvailable(std::string_view ProcessName, std::string& Parameters);
    // The end of a save whose writer completed: a file error left pending keeps the board
    // modified (false); otherwise the modified mark and the status texts are cleared (true).
    bool FinishSave(const std::string& Name);

    TUpdateHandlerRef FilterUpdateHandler;
    std::unique_ptr<TBoard> Board;
    std::unique_ptr<TUndoRedo> UndoRedo;
};

// The changes from the schematic, as the host applies them to a board document. Each
// operation is answered by the document's changes object (tools/eco/ECOImplementation.h).
class IEngineeringChangeOrder : public virtual IUnknown {
public:
    static constexpr GUID IID = MakeGuid("{0BD898CE-E862-4DDC-85AF-BC8654AED259}");
    virtual void BeginChanges() = 0;
    virtual void EndChanges() = 0;
    virtual void AddObject(Integer Mode, IUnknown* Object, Boolean& Done) = 0;
    virtual void RemoveObject(Integer Mode, IUnknown* Object, Boolean& Done) = 0;
    virtual void AddMember(Integer Mode, IUnknown* Member, IUnknown* Container, Boolean& Done) = 0;
    virtual void RemoveMember(Integer Mode, IUnknown* Member, IUnknown* Container, Boolean& Done) = 0;
    virtual void ChangeObject(Integer Mode, Integer ChangeKind, IUnknown* Object, IUnknown* NewObject,
                              Boolean& Done) = 0;
};

class TEngineeringChanges;

// The board document and the footprint-library document as far as the module's frame needs
// them: each owns its board; the operations of their own kinds are not offered yet and say so.
class TPCBDocument : public TDocument, public IEngineeringChangeOrder {
public:
    // The changes object is made with the document and freed before its board.
    TPCBDocument(IServerModule* AServerModule, std::string_view AFileName, std::string_view AKind);
    ~TPCBDocument() override;

    Integer GetDocumentKind() const override { return 0; }

    // IEngineeringChangeOrder, forwarded to the changes object.
    using TDocument::ChangeObject;  // the process of the same name
    void BeginChanges() override;
    void EndChanges() override;
    void AddObject(Integer Mode, IUnknown* Object, Boolean& Done) override;
    void RemoveObject(Integer Mode, IUnknown* Object, Boolean& Done) override;
    void AddMember(Integer Mode, IUnknown* Member, IUnknown* Container, Boolean& Done) override;
    void RemoveMember(Integer Mode, IUnknown* Member, IUnknown* Container, Boolean& Done) override;
    void ChangeObject(Integer Mode, Integer ChangeKind, IUnknown* Object, IUnknown* NewObject, Boolean& Done) override;

    // The open road: the first reader whose test takes the file (version 5, then 3, then 4,
    // then ASCII), else the importer the file's header names; the board is then made ready for
    // use. False when the read was aborted or failed; the board is then left marked modified,
    // never as a board freshly opened.
    Boolean LoadFromFile() override;
    // The save road: refused inside a running process and for a read-only file; the format is
    // confirmed, then the writer is chosen by the kind text. True only when the whole file was
    // written without error; otherwise the board keeps its modified mark.
    Boolean SaveToFile(std::string_view FormatKind) override;

// clang-format off
#define TRAZELLE_PCB_BOARD_DOCUMENT_OPERATIONS(X) \
    X(AlignComponents) \
    X(ArrangeComponents) \
    X(AutopositionComponentTexts) \
    X(AutoRoute) \
    X(ConvertSelected) \
    X(DensityMap) \
    X(DesignRuleCheck) \
    X(EditClasses) \
    X(EditRules) \
    X(EqualizeNetLengths) \
    X(ExplodeComponent) \
    X(FindTestPoints) \
    X(GroupPrimitives) \
    X(HideConnections) \
    X(IdentifyNet) \
    X(LibraryBrowse) \
    X(ListComponents) \
    X(ListInternalPlanePins) \
    X(ListNets) \
    X(MoveAllComponentsToGrid) \
    X(Netlist) \
    X(PlaceBoardOutline) \
    X(PlaceComponent) \
    X(PlaceComponentsFromFile) \
    X(PlaceRoom) \
    X(ReAnnotate) \
    X(ReportBoardSpecs) \
    X(ReportNetlistStatus) \
    X(ReportPickPlace) \
    X(ResetAllErrorMarkers) \
    X(ShoveComponents) \
    X(ShowConnections) \
    X(ShowNetlistLength) \
    X(TearDropSelectedPads) \
    X(UnRoute) \
    X(UpdateRotationOnSelectedComponents)
// clang-format on
#define TRAZELLE_DECLARE_PROCESS(Name) void Name(IUnknown* View, std::string& Parameters) override;
    TRAZELLE_PCB_BOARD_DOCUMENT_OPERATIONS(TRAZELLE_DECLARE_PROCESS)
#undef TRAZELLE_DECLARE_PROCESS

protected:
    void* GetInterface(const GUID& Iid) override;

private:
    std::unique_ptr<TEngineeringChanges> ECO;
};

// The footprint library document: its board is the library board, on which the current
// footprint is shown and edited; the library holds every footprint, and the panel lists them.
class TPCBLibDocument : public TDocument {
public:
    // The library is made with the document (on its board, no file name yet) and is one of the
    // module's open libraries until the document goes.
    TPCBLibDocument(IServerModule* AServerModule, std::string_view AFileName, std::string_view AKind);
    ~TPCBLibDocument() override;

    Integer GetDocumentKind() const override { return 1; }
    TPCBComponentLibrary* GetComponentLibrary() override { return Library.get(); }
    TPCBLibPanel* GetLibraryPanel() override { return Panel; }

    // Reads the library file by the first format whose test takes it (version 5, 4, 3, then
    // the older generations). A missing file gives one new empty footprint, so that the first
    // save creates the file; a file that exists but that no reader takes, or whose read
    // failed, fails the open and leaves the library as it was, so that it is never replaced by
    // an empty library at the next save.
    Boolean LoadFromFile() override;
    // Refused inside a running process and for a read-only file; the format is confirmed,
    // then the writer is chosen by the kind text (version 3, version 4, else version 5). True
    // only when the whole file was written; otherwise the board keeps its modified mark.
    Boolean SaveToFile(std::string_view FormatKind) override;

// clang-format off
#define TRAZELLE_PCB_LIBRARY_DOCUMENT_OPERATIONS(X) \
    X(ChangeComponentName) \
    X(ComponentRuleCheck) \
    X(CopyComponent) \
    X(CreateComponent) \
    X(DeleteComponentFromLibrary) \
    X(FirstComponent) \
    X(GotoLibraryComponent) \
    X(LastComponent) \
    X(NextComponent) \
    X(PasteComponent) \
    X(PlaceComponentFromLibraryEditor) \
    X(PreviousComponent) \
    X(ReportBoardSpecs) \
    X(SetComponentReference) \
    X(SetupSpecctraInterface)
// clang-format on
#define TRAZELLE_DECLARE_PROCESS(Name) void Name(IUnknown* View, std::string& Parameters) override;
    TRAZELLE_PCB_LIBRARY_DOCUMENT_OPERATIONS(TRAZELLE_DECLARE_PROCESS)
#undef TRAZELLE_DECLARE_PROCESS

protected:
    // The editor view, then the panel view "PCBLibPanel" with its panel.
    void CreateViews() override;

private:
    // The file into the library with board events held back; false when the open fails.
    bool ReadIntoLibrary();
    // Makes the footprint of the panel's current row the library's current footprint.
    void TakePanelSelection();
    // The name made unique by the document's rule: " - duplicate", then "1", then the trailing
    // number raised until no footprint has the name.
    std::string UniqueFootprintName(std::string Name) const;
    bool HasObjects();
    void ZoomToBoard();

    std::unique_ptr<TPCBComponentLibrary> Library;
    TPCBLibPanel* Panel = nullptr;  // owned by its view's form
};

}  // namespace trazelle
