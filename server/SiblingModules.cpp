/*
 * Reaches into other libraries of the same program at run time: it finds each by file name, looks
 * up exported entries by name and keeps their addresses in cells indexed by the name tables below.
 * The query wrappers turn C++ strings and fields into the raw buffers and pointers those entries
 * take, with Direction 0 copying texts out to the sibling and 1 copying them back.
 * StartSiblingModules must create the single instance first; the free functions then forward to it
 * and answer null without it. The proxies at the end move whole objects through the wrappers, and
 * their Siblings pointer may be null.
 */
#include "server/SiblingModules.h"

#include "platform/core/Text.h"
#include "server/RT_ClientServerInterface.h"
#include "services/server/MessageListServices.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string_view>

namespace trazelle {

namespace {

// The position of a name here is the index of its cell in TabulonCells and the number TabulonEntry
// takes, so inserting or moving a name renumbers the entries after it. Too many names for
// TabulonEntryCount do not compile, while too few would leave null pointers at the end.
constexpr std::array<const char*, TabulonEntryCount> TabulonNames = {
    "TabulonAPI_GetCurrentTabulonHandle",
    "TabulonAPI_GetTabulonHandleFromFileName",
    "TabulonAPI_GetActiveCell",
    "TabulonAPI_GetCellValue",
    "TabulonAPI_GetCellValueType",
    "TabulonAPI_GetColName",
    "TabulonAPI_GetRowName",
    "TabulonAPI_GetlastCol",
    "TabulonAPI_GetlastRow",
    "TabulonAPI_GetTabdelimitedText",
    "TabulonAPI_AddPageBreak",
    "TabulonAPI_AddSelection",
    "TabulonAPI_CancelEditMode",
    "TabulonAPI_RecalcDocument",
    "TabulonAPI_ClearClipboardContents",
    "TabulonAPI_DefaultColors",
    "TabulonAPI_Clear",
    "TabulonAPI_CopyDown",
    "TabulonAPI_CopyRight",
    "TabulonAPI_Cut",
    "TabulonAPI_Delete",
    "TabulonAPI_Insert",
    "TabulonAPI_Copy",
    "TabulonAPI_Paste",
    "TabulonAPI_EndEditMode",
    "TabulonAPI_PrintDocument",
    "TabulonAPI_SetupPrinter",
    "TabulonAPI_FormatCellAlignment",
    "TabulonAPI_JumpTo",
    "TabulonAPI_RemovePageBreak",
    "TabulonAPI_SetActiveCell",
    "TabulonAPI_SetDefinedName",
    "TabulonAPI_SetCellValue",
    "TabulonAPI_SetCellFormula",
    "TabulonAPI_SetCellNumericValue",
    "TabulonAPI_SetRowName",
    "TabulonAPI_SetColumnName",
    "TabulonAPI_Zoom",
    "TabulonAPI_SetSelection",
    "TabulonAPI_SetSelectionFromFormula",
    "TabulonAPI_InsertTabDelimitedText",
    "TabulonAPI_InsertTabDelimitedText_Formatted",
    "TabulonAPI_SetCellText",
    "TabulonAPI_SetTopLeftText",
    "TabulonAPI_ShowActiveCell",
    "TabulonAPI_StartEditMode",
    "TabulonAPI_SaveTransaction",
    "TabulonAPI_UndoTransaction",
    "TabulonAPI_StartTransaction",
    "TabulonAPI_UpdateAllDocuments",
    "TabulonAPI_FormatColumn",
};

// Same rule of position as in the table above, for SchematicCells. The spelling of the prefixes
// varies (SchAPI_, SchApi_, SchAPIQuery_, SchApiQuery_) and has to stay as it is, because these
// exact strings are handed to the symbol lookup and SchIndex compares them with case.
constexpr std::array<const char*, SchematicEntryCount> SchematicNames = {
    "SchAPI_GetCurrentEditorWindowHandle",
    "SchAPI_GetCurrentDocumentHandle",
    "SchAPI_GetDocumentHandleFromFileName",
    "SchAPI_GetWindowHandleFromSheetHandle",
    "SchApi_GetSheetHandleFromServerWindowHandle",
    "SchAPI_GetCurrentDocumentName",
    "SchAPI_QueryDocumentName",
    "SchAPI_GetDocumentCountInProject",
    "SchAPI_GetDocumentHandleByIndex",
    "SchAPI_SendCommand",
    "SchAPI_SendEventMessage",
    "SchAPI_JumpToLocation",
    "SchAPI_GetPalette",
    "SchAPI_GetDefaultTemplateFilename",
    "SchAPI_ChooseRectangleByCorners",
    "SchAPI_ChooseLocation",
    "SchAPI_ImportFromUser_SystemOptions",
    "SchAPI_GetOpenedDocumentsCount",
    "SchAPI_GetOpenedDocumentDetails",
    "SchAPI_DefaultGroundPowerObjectName",
    "SchAPI_QueryVariable",
    "SchAPI_GetObjectIdFromObjectHandle",
    "SchAPI_GetSheetEntryContainer",
    "SchAPI_CreateObjectEx",
    "SchAPI_DestroyObject",
    "SchAPI_AddObjectToContainer",
    "SchAPI_RedrawSheet",
    "SchAPI_RedrawObject",
    "SchAPI_ImportFromUser",
    "SchAPI_GetObjectBoundingRectangle",
    "SchAPI_GetObjectWithFocus",
    "SchAPI_GetObjectAtCursor",
    "SchAPI_ResetPartTextFieldsLocation",
    "SchAPI_IsCurrentLibraryComponent",
    "SchAPI_CreateIterator",
    "SchAPI_CreateSimpleIterator",
    "SchAPI_DestroyIterator",
    "SchAPI_GetNextObject",
    "SchAPI_GetFirstObject",
    "SchAPI_CreateSpatialIterator",
    "SchAPI_DestroySpatialIterator",
    "SchAPI_GetNextSpatialObject",
    "SchAPI_GetFirstSpatialObject",
    "SchAPI_CreateGroupIterator",
    "SchAPI_CreateSimpleGroupIterator",
    "SchAPI_DestroyGroupIterator",
    "SchAPI_GetNextGroupObject",
    "SchAPI_GetFirstGroupObject",
    "SchAPI_ReplicatePartItem",
    "SchAPI_DestroyPartItem",
    "SchAPI_CreateLibraryIterator",
    "SchAPI_DestroyLibraryIterator",
    "SchAPI_GetFirstLibraryComponent",
    "SchAPI_GetNextLibraryComponent",
    "SchAPI_GetLibraryComponentForPart",
    "SchAPI_CreateLibraryObject",
    "SchAPI_DestroyLibraryObject",
    "SchAPI_ImportLibraryObject_FromFile",
    "SchAPI_ExportLibraryObject_ToFile",
    "SchAPI_AddComponentToLibraryObject",
    "SchAPI_DeleteComponentFromLibraryObject",
    "SchAPI_GetLibraryComponentGroupNameCount",
    "SchAPI_GetLibraryComponentGroupNameAt",
    "SchAPI_AddLibraryComponentGroupName",
    "SchAPI_RemoveLibraryComponentGroupName",
    "SchAPI_GetLibraryComponentAliasCount",
    "SchAPI_GetLibraryComponentAliasNameAt",
    "SchAPI_AddLibraryComponentAliasName",
    "SchAPI_RemoveLibraryComponentAliasName",
    "SchAPI_ClearLibraryComponentAliasNames",
    "SchAPI_GetFontSpecification",
    "SchAPI_GetFontID",
    "SchAPI_GetLibraryComponentHandle",
    "SchAPI_GetLibraryPartCount",
    "SchAPI_GetLibraryPartContainer",
    "SchAPI_GetCurrentLibraryComponent",
    "SchAPI_LoadComponentFromLibrary",
    "SchAPI_DestroyLibraryComponentObject",
    "SchAPI_QueryLibraryComponent",
    "SchAPI_QuerySystemOptions",
    "SchAPI_QueryDocumentOptions",
    "SchAPI_QuerySchLibOptions",
    "SchAPI_QueryVertexCount",
    "SchAPI_QueryVertexAt",
    "SchAPI_QueryPrimitive",
    "SchAPI_QueryText",
    "SchAPI_QueryArc",
    "SchAPI_QueryBezier",
    "SchAPI_QueryBus",
    "SchAPI_QueryBusEntry",
    "SchAPI_QueryEllipse",
    "SchAPI_QueryEllipticalArc",
    "SchAPI_QueryErrorMarker",
    "SchAPI_QueryImage",
    "SchAPI_QueryJunction",
    "SchAPI_QueryLabel",
    "SchAPI_QueryTextFrame",
    "SchAPI_QueryLayoutDirective",
    "SchAPI_QueryLine",
    "SchAPI_QueryNetLabel",
    "SchAPI_QueryNoERC",
    "SchAPI_QuerySchPart",
    "SchAPI_QuerySchPartUniqueId",
    "SchAPI_QueryPie",
    "SchAPI_QueryPin",
    "SchAPI_QueryPolygon",
    "SchAPI_QueryPolyline",
    "SchAPI_QueryPort",
    "SchAPI_QueryPowerObject",
    "SchAPI_QueryProcessContainer",
    "SchAPI_ProcessContainer_Execute",
    "SchAPI_ProcessContainer_Configure",
    "SchAPI_ProcessContainer_SetDefaults",
    "SchAPI_QueryRectangle",
    "SchAPI_QueryRoundRectangle",
    "SchAPI_QuerySheetSymbol",
    "SchAPI_QuerySheetEntry",
    "SchAPI_QuerySimProbe",
    "SchAPI_QuerySimStimulus",
    "SchAPI_QuerySimVector",
    "SchAPI_QuerySymbol",
    "SchAPI_QueryWire",
    "SchAPIQuery_WorkspaceObject",
    "SchAPIQuery_GrafObject",
    "SchApiQuery_SchComponent",
    "SchAPIQuery_ComponentDesignatorLocks",
    "SchAPIQuery_ComponentImplementationsCount",
    "SchAPIQuery_ComponentImplementationAt",
    "SchAPIQuery_Pin",
    "SchAPIQuery_Port",
    "SchAPIQuery_SheetSymbol",
    "SchAPIQuery_SheetSymbolEx",
    "SchApiQuery_UniqueId",
    "SchApiQuery_SchParameter",
    "SchApiQuery_SchParameterCalculatedValue",
    "SchApiQuery_SchParameterSet",
    "SchApiQuery_Implementation",
    "SchApiQuery_EditImplementationMap",
    "SchApiQuery_ImplementationDatafileCount",
    "SchApiQuery_ImplementationDatafile",
    "SchApiQuery_AllowSwapWithPin",
    "SchApiQuery_SwapWithPin",
    "SchApiQuery_AllowSwapToPart",
    "SchApiQuery_SwapToPart",
    "SchApiQuery_AddObjectToContainer",
    "SchApiQuery_DeleteObjectFromContainer",
    "SchApiQuery_AddImplementationToComponent",
    "SchApiQuery_DeleteImplementationFromComponent",
    "SchApiQuery_DestroyImplementation",
    "SchAPI_GetCurrentLibraryHandle",
    "SchAPI_GetBoundingRect",
    "SchAPI_PartAvailableInLibrary",
    "SchAPI_CreateObject",
    "SchApi_QueryComponentLibraryInfo",
    "SchAPI_QuerySchematicPreferences",
    "SchAPI_CreatePainter",
    "SchAPI_DrawComponent",
    "SchAPI_DrawComponentByHandle",
    "SchAPI_CreateCompInfoReader",
    "SchAPI_GetCompInfoReaderCount",
    "SchAPI_GetCompInfoFromReader",
    "SchAPI_DestroyCompInfoReader",
};

// The position of a name in the schematic table (the wrappers' entries).
constexpr std::size_t SchIndex(std::string_view Name) {
    // Comparing with a string_view compares the characters, not the pointers.
    // "SchAPI_GetCurrentDocumentHandle" is the second name, so it gives 1.
    for (std::size_t I = 0; I < SchematicNames.size(); ++I)
        if (SchematicNames[I] == Name) return I;
    // Reached while a constexpr constant is being computed, the throw is a compile error, so a
    // misspelled or removed name stops the build instead of yielding a wrong index.
    throw "not a schematic entry";
}

// These constants follow the table when names are moved, so the wrappers need no change after a
// reordering. Each one must be paired with the function type of its own entry where the wrapper
// casts it.
constexpr std::size_t RedrawObjectEntry = SchIndex("SchAPI_RedrawObject");
constexpr std::size_t ImportFromUserEntry = SchIndex("SchAPI_ImportFromUser");
constexpr std::size_t BoundingRectEntry = SchIndex("SchAPI_GetObjectBoundingRectangle");
constexpr std::size_t WorkspaceObjectEntry = SchIndex("SchAPIQuery_WorkspaceObject");
constexpr std::size_t GrafObjectEntry = SchIndex("SchAPIQuery_GrafObject");
constexpr std::size_t ComponentEntry = SchIndex("SchApiQuery_SchComponent");
constexpr std::size_t DesignatorLocksEntry = SchIndex("SchAPIQuery_ComponentDesignatorLocks");
constexpr std::size_t ImplementationEntry = SchIndex("SchApiQuery_Implementation");
constexpr std::size_t EditMapEntry = SchIndex("SchApiQuery_EditImplementationMap");
constexpr std::size_t DatafileCountEntry = SchIndex("SchApiQuery_ImplementationDatafileCount");
constexpr std::size_t DatafileEntry = SchIndex("SchApiQuery_ImplementationDatafile");

// The answer of an unbound query entry.
constexpr Integer QueryFailed = 1;

// A text buffer of the schematic calls, always NUL-terminated.
struct TTextBuffer {
    std::array<char, SchTextBufferSize> Bytes{};
};

// Text into a buffer of Size bytes, cut to Size - 1 characters.
void PutText(char* Buffer, std::size_t Size, std::string_view Text) {
    // Size must be at least 1, since Size - 1 is unsigned and would wrap at 0. With Size 8 and a
    // text of 10 characters, N is 7: bytes 0 to 6 take text and byte 7 takes the NUL.
    const std::size_t N = std::min(Text.size(), Size - 1);
    std::memcpy(Buffer, Text.data(), N);
    Buffer[N] = '\0';
}

// The text of a buffer a sibling wrote: up to its NUL, never beyond the buffer.
std::string TakeText(const char* Buffer, std::size_t Size) {
    // The search is bounded by Size, so a buffer filled without a NUL is not read past its end. In
    // that case the first Size - 1 characters are taken and the last byte is dropped, the same
    // limit PutText keeps.
    const void* End = std::memchr(Buffer, '\0', Size);
    return std::string(Buffer, End ? static_cast<const char*>(End) - Buffer : Size - 1);
}

// Turns an untyped entry address into a callable function pointer. Nothing checks that F matches
// the exported function, so the parameter list and calling convention of F have to agree with the
// sibling's entry.
template <class F>
F As(void* Entry) {
    return reinterpret_cast<F>(Entry);
}

// Null before StartSiblingModules and after StopSiblingModules, which is why the free functions
// test it before forwarding.
std::unique_ptr<TSiblingModules> Instance;

// The message list of the host's workspace, asked for afresh at every call (the workspace
// manager may come and go); without one there is no list.
class TWorkspaceMessageList : public TMessageListServices {
public:
    // Takes a reference to the workspace just for the test and drops it again, so a true answer
    // does not keep the workspace alive for a later call.
    bool WorkspaceExists() override { return GetHostWorkspace() != nullptr; }
    void ClearMessages() override {
        if (const auto M = Messages()) M->ClearMessages();
    }
    void ClearCrossProbeTargets() override {
        if (const auto M = Messages()) M->ClearCrossProbeTargets();
    }
    void BeginUpdate() override {
        if (const auto M = Messages()) M->BeginUpdate();
    }
    void EndUpdate() override {
        if (const auto M = Messages()) M->EndUpdate();
    }
    void AddMessage(const THostMessage& Message) override {
        // Fetched once into a local, so the null test and the call below work on the same list,
        // and the reference is held until the message has been delivered.
        const auto M = Messages();
        if (!M) return;
        // Both branches pass the same seven values in the same order; the flag in the message only
        // picks between replacing and adding.
        if (Message.Replace)
            M->ReplaceMessage(Message.Class, Message.Text, Message.Source, Message.Document, Message.CallBackProcess,
                              Message.CallBackParameters, Message.ImageIndex);
        else
            M->AddMessage(Message.Class, Message.Text, Message.Source, Message.Document, Message.CallBackProcess,
                          Message.CallBackParameters, Message.ImageIndex);
    }
    void OpenReport(std::string_view FileName) override { OpenInTextEditor(FileName); }

private:
    // Shared by the message methods, each of which treats a null result as nothing to do. The null
    // test on W comes first because there is no workspace to ask for the messages interface
    // otherwise.
    static ComPtr<IWorkspaceMessages> Messages() {
        const ComPtr<IWorkspace> W = GetHostWorkspace();
        return W ? W.As<IWorkspaceMessages>() : nullptr;
    }
};

// Has no data members and static lifetime, so its address stays valid as the installed service
// while instances of TSiblingModules come and go. StopSiblingModules also uses that address to
// recognise it.
TWorkspaceMessageList WorkspaceMessageList;

}  // namespace

const std::array<const char*, TabulonEntryCount>& TabulonEntryNames() { return TabulonNames; }
const std::array<const char*, SchematicEntryCount>& SchematicEntryNames() { return SchematicNames; }

// Converts byte by byte, so the result has as many wide characters as Text has bytes. The cast to
// unsigned char matters where char is signed: byte 0xE9 would otherwise be passed on as -23 rather
// than 233.
std::wstring AnsiToWide(std::string_view Text) {
    std::wstring Wide;
    Wide.reserve(Text.size());
    for (const char C : Text)
        Wide += static_cast<wchar_t>(platform::AnsiCharToCodePoint(static_cast<unsigned char>(C)));
    return Wide;
}

// The reverse of AnsiToWide, again one unit in and one byte out.
std::string WideToAnsi(std::wstring_view Text) {
    std::string Ansi;
    Ansi.reserve(Text.size());
    for (const wchar_t C : Text) {
        const int A = platform::CodePointToAnsiChar(static_cast<char32_t>(C));
        // A negative answer means the character has no place in the ANSI set. It becomes '?' so
        // that the length and the positions of the other characters are kept.
        Ansi += A < 0 ? '?' : static_cast<char>(A);
    }
    return Ansi;
}

// ---- TSiblingModules ----------------------------------------------------------------------------

TSiblingModules::TSiblingModules(std::string Folder) : FFolder(std::move(Folder)) {
    // The buffer gets its full size before ResetSharedBuffer writes to its first two bytes, which
    // must already exist. It keeps that size afterwards, so size() is the true capacity given to
    // PutText and TakeText.
    SharedBuffer.assign(SchSharedBufferSize, '\0');
    ResetSharedBuffer();
}

TSiblingModules::~TSiblingModules() = default;

platform::HMODULE TSiblingModules::Loaded(std::string_view WindowsName) const {
    return platform::GetLoadedLibrary(WindowsName, FFolder);
}

// Keeps the library handle and its entry between calls but fetches the workspace itself each time.
// The caller gets an owning pointer, or null when the library, its entry or the workspace is
// missing.
ComPtr<IWorkspace> TSiblingModules::GetHostWorkspace() {
    IWorkspace* Raw = nullptr;
    try {
        // A workspace manager that the host has unloaded since is looked for again.
        if (Workspace && platform::LibraryPath(Workspace).empty()) {
            // Both are cleared together: the entry address lies inside the unloaded library, and a
            // null handle is what triggers the new search below.
            Workspace = nullptr;
            GetWorkspace = nullptr;
        }
        if (!Workspace) {
            // Searched only while no handle is held. A library that is loaded but lacks the entry
            // keeps its handle with a null GetWorkspace, and the calls answer null.
            Workspace = Loaded("Holvane.dll");
            if (Workspace) GetWorkspace = platform::GetProcAddressAs<TGetWorkspaceEntry>(Workspace, "GetWorkspace");
        }
        if (!GetWorkspace || platform::FAILED(GetWorkspace(&Raw))) {
            // A failing entry may still have stored a pointer, and the reference that came with it
            // has to be given back here because no ComPtr owns it yet.
            if (Raw) Raw->Release();
            return nullptr;
        }
    } catch (...) {
        // A C++ exception from the lookup or from the entry is turned into the same answer as a
        // missing workspace, so callers have one case to handle.
        return nullptr;
    }
    ComPtr<IWorkspace> Answer;
    // Attach takes over the reference the entry handed out. Assigning Raw in a way that adds a
    // reference would leave one too many and keep the workspace alive.
    Answer.Attach(Raw);
    return Answer;
}

// Unlike GetHostWorkspace it stores neither the handle nor the entry, so there is nothing that can
// go stale between calls, at the price of two lookups each time. The handling of Raw on failure
// and success is the same as there.
ComPtr<ILibraryManager> TSiblingModules::GetLibraryManager() {
    const platform::HMODULE Library = Loaded("Quillet.dll");
    if (!Library) return nullptr;
    const auto Entry = platform::GetProcAddressAs<TGetLibraryManagerEntry>(Library, "LibApi_GetLibraryManager");
    if (!Entry) return nullptr;
    ILibraryManager* Raw = nullptr;
    if (platform::FAILED(Entry(&Raw))) {
        if (Raw) Raw->Release();
        return nullptr;
    }
    ComPtr<ILibraryManager> Answer;
    Answer.Attach(Raw);
    return Answer;
}

// Can be called again to bind anew.
void TSiblingModules::BindTabulonApi() {
    // Cleared before the early return, so that when the library is not found no address from an
    // earlier binding remains.
    TabulonCells.fill(nullptr);
    Tabulon = Loaded("Tabulon.dll");
    if (!Tabulon) return;
    for (std::size_t I = 0; I < TabulonNames.size(); ++I)
        TabulonCells[I] = platform::GetProcAddress(Tabulon, TabulonNames[I]);
}

// An index equal to the table size or larger gives null, as does a library that has been unloaded
// since binding. The path is asked for on every call because the stored cells cannot tell that
// their library has gone. Null can also mean that the library does not export that name.
void* TSiblingModules::TabulonEntry(std::size_t Index) const {
    if (Index >= TabulonCells.size() || !Tabulon || platform::LibraryPath(Tabulon).empty()) return nullptr;
    return TabulonCells[Index];
}

// Schematic is set first because GetSchematicEntry reads it. No separate clearing is needed:
// without the library GetSchematicEntry gives null for each name, and so overwrites every old
// cell.
void TSiblingModules::BindSchematicApi() {
    Schematic = Loaded("Kelsor.dll");
    for (std::size_t I = 0; I < SchematicNames.size(); ++I) SchematicCells[I] = GetSchematicEntry(SchematicNames[I]);
}

// Looks a name up directly, so it also serves names outside the table. It tests only that a handle
// is held, not that the library is still loaded.
void* TSiblingModules::GetSchematicEntry(const char* Name) const {
    return Schematic ? platform::GetProcAddress(Schematic, Name) : nullptr;
}

// A handle alone is not enough, since it stays non-null after the host unloads the library; an
// empty path is what reveals that.
bool TSiblingModules::SchematicLoaded() const { return Schematic && !platform::LibraryPath(Schematic).empty(); }

// The const counterpart of Entry for outside indexes: it checks the range and hides the cells of
// an unloaded library, but leaves the stored state as it is.
void* TSiblingModules::SchematicEntry(std::size_t Index) const {
    return Index < SchematicCells.size() && SchematicLoaded() ? SchematicCells[Index] : nullptr;
}

// The wrappers get their addresses through here immediately before each call. Index is not checked
// against the range, so pass only constants made by SchIndex.
void* TSiblingModules::Entry(std::size_t Index) {
    if (Schematic && !SchematicLoaded()) {
        // Unloaded since it was bound: its entries point nowhere now.
        Schematic = nullptr;
        // From here on the wrappers take their no-entry path until BindSchematicApi is run again;
        // nothing in this method looks for the library anew.
        SchematicCells.fill(nullptr);
    }
    return SchematicCells[Index];
}

// Leaves the buffer reading as a single space. Only two bytes are written, so older text may
// remain behind the NUL, where TakeText does not look.
void TSiblingModules::ResetSharedBuffer() {
    SharedBuffer[0] = ' ';
    SharedBuffer[1] = '\0';
}

void TSiblingModules::SchRedrawObject(TSchHandle Handle) {
    if (void* E = Entry(RedrawObjectEntry)) As<TSchRedrawObject>(E)(Handle);
}

// False covers three cases alike: no entry, a null handle and a false answer from the sibling. The
// sibling is not called with a null handle.
bool TSiblingModules::SchImportFromUser(TSchHandle Handle) {
    void* E = Entry(ImportFromUserEntry);
    return E && Handle && As<TSchImportFromUser>(E)(Handle);
}

// Without the entry the four coordinates stay as the caller set them, so the caller has to give
// them a starting value, as TSchObject::GetBoundingRect does.
void TSiblingModules::SchGetBoundingRect(TSchHandle Handle, Integer& X1, Integer& Y1, Integer& X2, Integer& Y2) {
    if (void* E = Entry(BoundingRectEntry)) As<TSchGetBoundingRect>(E)(Handle, &X1, &Y1, &X2, &Y2);
}

// An unbound entry answers 1, the same number the proxies test for as failure, so they need no
// separate check for a missing library.
Integer TSiblingModules::SchQueryWorkspaceObject(Byte Direction, TSchHandle Handle, TSchWorkspaceRecord& Record) {
    void* E = Entry(WorkspaceObjectEntry);
    return E ? As<TSchQueryWorkspaceObject>(E)(Direction, Handle, &Record) : QueryFailed;
}

// The fields go by address whatever the Direction, so the sibling can read them or write them in
// place and no copying back is needed.
Integer TSiblingModules::SchQueryGrafObject(Byte Direction, TSchHandle Handle, TSchGrafFields& F) {
    void* E = Entry(GrafObjectEntry);
    if (!E) return QueryFailed;
    return As<TSchQueryGrafObject>(E)(Direction, Handle, &F.LocationX, &F.LocationY, &F.OwnerPartId,
                                      &F.OwnerPartDisplayMode, &F.Selection, &F.Enabled, &F.GraphicallyLocked);
}

Integer TSiblingModules::SchQueryComponent(Byte Direction, TSchHandle Handle, std::array<std::string, 6>& Texts,
                                           std::array<Integer, 18>& V) {
    void* E = Entry(ComponentEntry);
    if (!E) return QueryFailed;
    // The buffers start zeroed, so for a Direction other than 0 the sibling receives six empty
    // texts, and one it does not fill is read back as empty.
    std::array<TTextBuffer, 6> B;
    if (Direction == 0)
        for (std::size_t I = 0; I < Texts.size(); ++I) PutText(B[I].Bytes.data(), SchTextBufferSize, Texts[I]);
    // The order is fixed by the entry's signature and is not the order of the arrays: text 0, then
    // values 0 to 12, then texts 1 to 5, then values 13 to 17. That uses all 6 texts and 18 values
    // once each.
    const Integer Answer = As<TSchQueryComponent>(E)(
        Direction, Handle, B[0].Bytes.data(), &V[0], &V[1], &V[2], &V[3], &V[4], &V[5], &V[6], &V[7], &V[8], &V[9],
        &V[10], &V[11], &V[12], B[1].Bytes.data(), B[2].Bytes.data(), B[3].Bytes.data(), B[4].Bytes.data(),
        B[5].Bytes.data(), &V[13], &V[14], &V[15], &V[16], &V[17]);
    // The texts are replaced after Direction 1 whatever Answer holds, so look at the answer before
    // relying on them.
    if (Direction == 1)
        for (std::size_t I = 0; I < Texts.size(); ++I) Texts[I] = TakeText(B[I].Bytes.data(), SchTextBufferSize);
    return Answer;
}

Integer TSiblingModules::SchQueryDesignatorLocks(Byte Direction, TSchHandle Handle, Boolean& Lock1, Boolean& Lock2) {
    void* E = Entry(DesignatorLocksEntry);
    return E ? As<TSchQueryDesignatorLocks>(E)(Direction, Handle, &Lock1, &Lock2) : QueryFailed;
}

// Three texts travel in local buffers and the pin map in SharedBuffer. Because that buffer belongs
// to the instance, calls using it must not overlap: a second one would reset the text of the
// first.
Integer TSiblingModules::SchQueryImplementation(Byte Direction, TSchHandle Handle, std::string& ModelName,
                                                std::string& SecondText, Boolean& IntegratedLibraryAvailable,
                                                Boolean& UseIntegratedLibrary, std::string& Description,
                                                Integer& Value1, std::string& PinMap, Integer& Value2) {
    void* E = Entry(ImplementationEntry);
    if (!E) return QueryFailed;
    TTextBuffer Name, Second, Desc;
    // For a Direction other than 0 this is what the sibling finds as the pin map. If it writes
    // nothing there on Direction 1, PinMap comes back as one space, not as an empty text.
    ResetSharedBuffer();
    if (Direction == 0) {
        PutText(Name.Bytes.data(), SchTextBufferSize, ModelName);
        PutText(Second.Bytes.data(), SchTextBufferSize, SecondText);
        PutText(Desc.Bytes.data(), SchTextBufferSize, Description);
        PutText(SharedBuffer.data(), SharedBuffer.size(), PinMap);
    }
    const Integer Answer = As<TSchQueryImplementation>(E)(Direction, Handle, Name.Bytes.data(), Second.Bytes.data(),
                                                          &IntegratedLibraryAvailable, &UseIntegratedLibrary,
                                                          Desc.Bytes.data(), &Value1, SharedBuffer.data(), &Value2);
    // Has to come before the reset below, which would wipe the pin map just received.
    if (Direction == 1) {
        ModelName = TakeText(Name.Bytes.data(), SchTextBufferSize);
        SecondText = TakeText(Second.Bytes.data(), SchTextBufferSize);
        Description = TakeText(Desc.Bytes.data(), SchTextBufferSize);
        PinMap = TakeText(SharedBuffer.data(), SharedBuffer.size());
    }
    ResetSharedBuffer();
    return Answer;
}

// The sibling starts from the reset buffer, not from the present PinMap, and PinMap changes only
// when the answer is 0. Any other answer leaves the caller's text untouched.
Integer TSiblingModules::SchEditImplementationMap(TSchHandle Handle, std::string& PinMap) {
    void* E = Entry(EditMapEntry);
    if (!E) return QueryFailed;
    ResetSharedBuffer();
    const Integer Answer = As<TSchEditImplementationMap>(E)(Handle, SharedBuffer.data());
    if (Answer == 0) PinMap = TakeText(SharedBuffer.data(), SharedBuffer.size());
    ResetSharedBuffer();
    return Answer;
}

Integer TSiblingModules::SchQueryDatafileCount(Byte Direction, TSchHandle Handle, Integer& Count) {
    void* E = Entry(DatafileCountEntry);
    return E ? As<TSchQueryDatafileCount>(E)(Direction, Handle, &Count) : QueryFailed;
}

// Differs from the other text queries: the three texts are sent for every Direction and are
// replaced whenever the answer is 0, even when sending. With another answer the caller's strings
// keep their values.
Integer TSiblingModules::SchQueryDatafile(Byte Direction, TSchHandle Handle, Integer Index, std::string& Location,
                                          std::string& ModelName, std::string& Kind) {
    void* E = Entry(DatafileEntry);
    if (!E) return QueryFailed;
    TTextBuffer Name, KindText;
    ResetSharedBuffer();
    PutText(SharedBuffer.data(), SharedBuffer.size(), Location);
    PutText(Name.Bytes.data(), SchTextBufferSize, ModelName);
    PutText(KindText.Bytes.data(), SchTextBufferSize, Kind);
    const Integer Answer = As<TSchQueryDatafile>(E)(Direction, Handle, Index, SharedBuffer.data(), Name.Bytes.data(),
                                                    KindText.Bytes.data());
    if (Answer == 0) {
        Location = TakeText(SharedBuffer.data(), SharedBuffer.size());
        ModelName = TakeText(Name.Bytes.data(), SchTextBufferSize);
        Kind = TakeText(KindText.Bytes.data(), SchTextBufferSize);
    }
    ResetSharedBuffer();
    return Answer;
}

// ---- The module's binding -----------------------------------------------------------------------

TSiblingModules* SiblingModules() { return Instance.get(); }

// Calling it again replaces the instance, which ends pointers handed out earlier by
// SiblingModules.
void StartSiblingModules(std::string Folder) {
    Instance = std::make_unique<TSiblingModules>(std::move(Folder));
    // Binding sees only libraries found at this moment. For a schematic library that arrives
    // later, the free BindSchematicApi repeats that half; the workspace and library manager are
    // looked up on demand and need no binding here.
    Instance->BindTabulonApi();
    Instance->BindSchematicApi();
    InstallMessageListServices(&WorkspaceMessageList);
}

void StopSiblingModules() {
    // The service is reset only if this module's list is still the installed one, so a list that
    // someone else installed in the meantime stays in place.
    if (&MessageListServices() == &WorkspaceMessageList) ResetMessageListServices();
    Instance.reset();
}

ComPtr<IWorkspace> GetHostWorkspace() { return Instance ? Instance->GetHostWorkspace() : nullptr; }
ComPtr<ILibraryManager> GetLibraryManager() { return Instance ? Instance->GetLibraryManager() : nullptr; }
void BindSchematicApi() {
    if (Instance) Instance->BindSchematicApi();
}

// ---- Proxies ------------------------------------------------------------------------------------

Integer TSchObject::Transfer(Byte Direction) {
    // Graphic fields go first, and an answer of 1 there skips the workspace record. Other non-zero
    // answers do not stop the transfer, and the result is then that of the second query alone.
    if (!Siblings || Siblings->SchQueryGrafObject(Direction, Handle, Graf) == 1) return 1;
    return Siblings->SchQueryWorkspaceObject(Direction, Handle, Workspace);
}

void TSchObject::GetBoundingRect(Integer& X1, Integer& Y1, Integer& X2, Integer& Y2) {
    // Set beforehand because the query may not run or may have no entry; a result of four times -1
    // then tells the caller that no rectangle was obtained.
    X1 = Y1 = X2 = Y2 = -1;
    if (Siblings && Handle) Siblings->SchGetBoundingRect(Handle, X1, Y1, X2, Y2);
}

bool TSchObject::ImportFromUser() {
    if (!Siblings || !Siblings->SchImportFromUser(Handle)) return false;
    // The user's changes were made on the sibling's side, so the fields held here are read again.
    // The answer of that read is not passed on: true means that the import itself was accepted.
    Transfer(1);
    return true;
}

void TSchObject::Redraw() {
    if (Siblings && Handle) Siblings->SchRedrawObject(Handle);
}

Integer TSchComponent::Transfer(Byte Direction) {
    if (!Siblings) return 1;
    // The answer for the locks is dropped, so a failure there does not stop the component query,
    // whose answer alone is returned.
    Siblings->SchQueryDesignatorLocks(Direction, Handle, DesignatorLock1, DesignatorLock2);
    return Siblings->SchQueryComponent(Direction, Handle, Texts, Values);
}

// Transfers the implementation and then its datafile links, one query per link. Directions other
// than 0, 1 and 2 end after the first query.
Integer TComponentImplementation::Transfer(Byte Direction) {
    if (!Siblings) return 1;
    Integer Answer =
        Siblings->SchQueryImplementation(Direction, Handle, ModelName, SecondText, IntegratedLibraryAvailable,
                                         UseIntegratedLibrary, Description, Value1, PinMap, Value2);
    if (Answer == 1) return 1;
    if (Direction == 1) {
        Integer Count = 0;
        Answer = Siblings->SchQueryDatafileCount(1, Handle, Count);
        // Leaving before the list is cleared keeps the old links when the count cannot be read.
        if (Answer != 0) return Answer;
        Links.clear();
        for (Integer I = 0; I < Count; ++I) {
            auto Link = std::make_unique<TModelDatafileLink>();
            Answer = Siblings->SchQueryDatafile(1, Handle, I, Link->Location, Link->ModelName, Link->Kind);
            // Links read before the failure stay in the list. With a Count of 3 and a failure at
            // index 1, one link remains and the answer is 1. Only 1 stops the loop; a link with
            // another non-zero answer is added with its texts still empty.
            if (Answer == 1) break;
            Links.push_back(std::move(Link));
        }
    } else if (Direction == 0 || Direction == 2) {
        // A copy, since the query takes Count by reference and may change it. The loop below
        // therefore asks the list for its own length and cannot index past the links that exist.
        Integer Count = DatafileLinkCount();
        Answer = Siblings->SchQueryDatafileCount(Direction, Handle, Count);
        if (Answer != 0) return Answer;
        for (Integer I = 0; I < DatafileLinkCount(); ++I) {
            TModelDatafileLink& L = *Links[static_cast<std::size_t>(I)];
            // An answer of 0 also writes the three texts back into L, so sending can change the
            // link held here.
            Answer = Siblings->SchQueryDatafile(Direction, Handle, I, L.Location, L.ModelName, L.Kind);
            if (Answer == 1) break;
        }
    }
    return Answer;
}

bool TComponentImplementation::EditPinMap() {
    return Siblings && Siblings->SchEditImplementationMap(Handle, PinMap) == 0;
}

// Adds to the local list only; the sibling is told at the next Transfer with Direction 0 or 2.
// Equal links are not filtered out.
void TComponentImplementation::AddDatafileLink(std::string_view Name, std::string_view Location,
                                               std::string_view Kind) {
    auto Link = std::make_unique<TModelDatafileLink>();
    Link->ModelName = Name;
    Link->Location = Location;
    Link->Kind = Kind;
    Links.push_back(std::move(Link));
}

// A negative or too large index gives null. The link stays owned by Links: adding others does not
// move it, but a Transfer with Direction 1 that gets as far as clearing the list destroys it.
TModelDatafileLink* TComponentImplementation::GetDatafileLink(Integer Index) {
    return Index >= 0 && Index < DatafileLinkCount() ? Links[static_cast<std::size_t>(Index)].get() : nullptr;
}

}  // namespace trazelle
