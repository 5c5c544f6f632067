// The exported entries that find a board, walk its objects, let the user point at something in
// the board view, and reach the host's process machinery.
//
// An iterator handed to a client holds the handle of the board or group it walks and the list of
// the objects it found when it started; every step checks that the board or group and the next
// object are still alive, so a walk over a board that was closed ends, and a walk never follows
// a freed object.
#include "editing/BoardEditor.h"
#include "editing/ChooseLocation.h"
#include "formats/FootprintLibrary.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/groups/Groupobj.h"
#include "model/primitives/Primitives.h"
#include "server/Document.h"
#include "server/RT_ClientServerInterface.h"
#include "server/ServerBase.h"
#include "server/api/PcbApi.h"
#include "server/api/PcbApiEntries.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/ViewServices.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace trazelle;
using namespace trazelle::api;

namespace trazelle::api {

namespace {

// A walk handed to a client takes its objects when it starts (First) and hands them out from
// that list, skipping those destroyed meanwhile and, on a board, those taken off it: the walk
// never stands inside the board's lists or a container, which may change or go while the
// client holds it, and an object removed during the walk never leads it astray.
class TApiIterator : public TContainedObject {
public:
    // Holds plain pointers to the board, group or library it was made for, so it may run only
    // after Step has found Owner alive.
    std::function<void(std::vector<PcbApiHandle>&)> Collect;  // fills the list at First
    // Stays null for walks over a group or a library, whose objects then only have to be alive.
    TBoard* OnBoard = nullptr;  // the objects must still be on this board
    // Handles are kept and not pointers, so an object destroyed after the list was filled is
    // noticed when its handle is resolved.
    std::vector<PcbApiHandle> Items;
    // The next entry to look at. It moves on before the entry is tested, so a skipped object is
    // not tried again.
    std::size_t Index = 0;
    PcbApiHandle Owner = 0;  // the board or group walked

    // With First set the list is collected anew and the walk restarts; otherwise it goes on from
    // Index. Asking for the next object before any first one finds an empty list and returns 0,
    // just as at the end of a walk.
    PcbApiHandle Step(bool First) {
        // This must come before Collect, which uses the owner through a plain pointer. Once the
        // owner is gone the walk ends, even if objects in the list are still alive.
        if (!IsLive(Owner)) return 0;
        if (First) {
            Items.clear();
            Collect(Items);
            Index = 0;
        }
        // Loops so that one call passes over any number of lost objects. With a list of A, B and
        // C, and B deleted after A was handed out, the next step passes B and returns C.
        while (Index < Items.size()) {
            const PcbApiHandle H = Items[Index++];
            const TPrimitive* P = PrimitiveOf(H);
            // An object that now belongs to another board fails the first board test, and one that
            // still names this board but was taken off it fails GetInBoard.
            if (P && (!OnBoard || (P->Board == OnBoard && P->GetInBoard()))) return H;
        }
        return 0;
    }
};

// The objects a model walk visits, as handles.
template <class TWalk>
void CollectWalk(TWalk& Walk, std::vector<PcbApiHandle>& Items) {
    // The model's walk is run to its end in one go, so no client code runs between its steps and
    // can change the lists under it.
    for (TPrimitive* P = Walk.First(); P; P = Walk.Next()) Items.push_back(HandleOfPrimitive(P));
}

// The token that stands for a host view: the view is never followed through it.
class TViewToken : public TContainedObject {
public:
    // A plain pointer that takes no reference, so a token does not keep its view alive.
    platform::IUnknown* View = nullptr;
};

// One map for the whole process, created on first use. It lets a client that asks twice for the
// same view get the same handle, so the handles can be compared.
std::map<platform::IUnknown*, PcbApiHandle>& ViewTokens() {
    static std::map<platform::IUnknown*, PcbApiHandle> Tokens;
    return Tokens;
}

// A document that does not offer the PCB interface gives null, as does no document. The board
// comes back as a plain pointer that the caller does not own.
TBoard* BoardOfDocument(const ComPtr<IServerDocument>& Document) {
    if (!Document) return nullptr;
    const ComPtr<IPCBDocumentInterface> Pcb = Document.As<IPCBDocumentInterface>();
    return Pcb ? Pcb->GetBoard() : nullptr;
}

// The cast relies on the kind: the entries here adopt only TApiIterator objects under Iterator and
// SpatialIterator. A new class adopted under either kind would break it.
TApiIterator* IteratorOf(PcbApiHandle Handle, THandleKind Kind) {
    return static_cast<TApiIterator*>(Resolve(Handle, Kind));
}

}  // namespace

IPCBDocumentInterface* DocumentOf(TBoard* Board) {
    // A document that lacks the PCB interface turns into null through the dynamic_cast, so callers
    // have a single null test for a missing board, a missing document and the wrong kind of
    // document.
    return Board ? dynamic_cast<IPCBDocumentInterface*>(Board->GetDocument()) : nullptr;
}

// Document kind 1 is a footprint library, the same test PcbApi_QueryBoard uses for IsLibrary. For
// any other board the result is null, which callers take as an ordinary board.
TPCBComponentLibrary* LibraryOf(TBoard* Board) {
    IPCBDocumentInterface* Document = DocumentOf(Board);
    return Document && Document->GetDocumentKind() == 1 ? Document->GetComponentLibrary() : nullptr;
}

// A view counts only when the view services accept it and also deliver the interface, so callers
// test just the pointer. They use it during their own call and do not store it.
IPCBGraphicalViewInterface* CurrentBoardView() {
    ComPtr<IServerDocumentView> View;
    GetCurrentView(View);
    if (!View) return nullptr;
    IPCBGraphicalViewInterface* Graphical = nullptr;
    if (ViewServices().GraphicalViewOf(View.Get(), Graphical) && Graphical) return Graphical;
    return nullptr;
}

PcbApiHandle ViewHandleOf(platform::IUnknown* View) {
    if (!View) return 0;
    auto& Tokens = ViewTokens();
    // The handle in the map may have been freed since it was stored. Without the IsLive test the
    // client would be given a stale handle for a view that is still current.
    if (const auto It = Tokens.find(View); It != Tokens.end() && IsLive(It->second)) return It->second;
    auto* Token = new TViewToken;
    Token->View = View;
    // The right side runs first, so the map gets its entry only after Adopt has returned a handle.
    // The assignment also replaces a stale entry for the same view.
    return Tokens[View] = Adopt(Token, THandleKind::View);
}

// Null when the handle does not resolve to a view token; PcbApi_SendCommand passes that on as
// having no context view.
platform::IUnknown* ViewOfHandle(PcbApiHandle Handle) {
    auto* Token = static_cast<TViewToken*>(Resolve(Handle, THandleKind::View));
    return Token ? Token->View : nullptr;
}

}  // namespace trazelle::api

// ---- Boards and the host's state ----------------------------------------------------------------------

PCBAPI_EXPORT PcbApiHandle PcbApi_GetCurrentBoardHandle() {
    // Goes from the current view to its document and on to the board. It does not need a graphical
    // board view, so it can find a board where CurrentBoardView finds no view.
    return Guarded<PcbApiHandle>(0, [] {
        ComPtr<IServerDocumentView> View;
        GetCurrentView(View);
        return View ? HandleOfPrimitive(BoardOfDocument(View->GetOwnerDocument())) : 0;
    });
}

PCBAPI_EXPORT PcbApiHandle PcbApi_GetBoardHandleFromFileName(const PcbApiShortString* FileName) {
    return Guarded<PcbApiHandle>(0, [&] {
        // The lambda has no declared return type, so both returns must have the same type; a bare
        // 0 would be an int and would not compile.
        if (!FileName) return PcbApiHandle{0};
        ComPtr<IServerDocument> Document;
        GetDocumentByFileName(FromShortString(FileName), Document);
        return HandleOfPrimitive(BoardOfDocument(Document));
    });
}

PCBAPI_EXPORT PcbApiHandle PcbApi_GetBoardHandleFromFullFileName(const PcbApiShortString* FileName) {
    return PcbApi_GetBoardHandleFromFileName(FileName);
}

PCBAPI_EXPORT void PcbApi_SetCurrentBoardHandle(PcbApiHandle /*Board*/) {}

PCBAPI_EXPORT void PcbApi_GetCurrentComponent(PcbApiShortString* Name, PcbApiHandle Board) {
    GuardedVoid([&] {
        if (!Name) return;
        // The name is emptied first, so a stale handle, a board that is no library, or a library
        // without a current component all leave an empty name instead of the client's old text.
        ToShortString(Name, "");
        if (TPCBComponentLibrary* Library = LibraryOf(BoardOf(Board)); Library && Library->Current)
            ToShortString(Name, Library->Current->GetName());
    });
}

PCBAPI_EXPORT PcbApiHandle PcbApi_GetCurrentEditorWindow() {
    return Guarded<PcbApiHandle>(0, [] {
        ComPtr<IServerDocumentView> View;
        GetCurrentView(View);
        return ViewHandleOf(View.Get());
    });
}

// The answer 0 stands for no object. A client must test for it before using the answer as a
// filter, since PcbApi_CreateIterator takes 0 as every kind of object.
PCBAPI_EXPORT std::uint8_t PcbApi_GetObjectIdFromObjectHandle(PcbApiHandle Object) {
    const TPrimitive* P = PrimitiveOf(Object);
    return P ? P->ObjectId : 0;
}

// Context is a view handle (PcbApi_GetCurrentEditorWindow) or 0; Parameters, when given, is a
// writable buffer of BufferSize bytes.
PCBAPI_EXPORT std::int32_t PcbApi_SendCommand(const char* ProcessName, char* Parameters, std::uint16_t BufferSize,
                                              PcbApiHandle Context) {
    GuardedVoid([&] {
        if (!ProcessName || !*ProcessName) return;
        // A buffer counts only with both a pointer and a size, and otherwise the host gets null
        // and 0 together. This also keeps BufferSize - 1 below from going negative. A buffer of
        // 256 bytes holds at most 255 characters of text.
        const bool HaveBuffer = Parameters && BufferSize > 0;
        if (HaveBuffer) Parameters[BufferSize - 1] = '\0';  // the text ends within its buffer
        RunHostProcess(ProcessName, HaveBuffer ? Parameters : nullptr, HaveBuffer ? BufferSize : 0,
                       ViewOfHandle(Context));
    });
    // The answer is 0 whether or not a process was run, so it tells the client nothing about the
    // outcome.
    return 0;
}

namespace {
// Null when the module is not available. Reading the depth then gives 0, and setting it does
// nothing.
IProcessControl* ModuleProcessControl() {
    const ComPtr<IServerModule> Module = GetServerModuleInterface();
    return Module ? Module->GetProcessControl() : nullptr;
}
}  // namespace

PCBAPI_EXPORT std::int32_t PcbApi_GetState_ProcessDepth() {
    return Guarded<std::int32_t>(0, [] {
        IProcessControl* Control = ModuleProcessControl();
        return Control ? Control->GetProcessDepth() : 0;
    });
}

// A negative depth is refused: the process brackets count from 0.
PCBAPI_EXPORT void PcbApi_SetState_ProcessDepth(std::int32_t Depth) {
    GuardedVoid([&] {
        if (Depth < 0) return;
        if (IProcessControl* Control = ModuleProcessControl()) Control->SetProcessDepth(Depth);
    });
}

// ---- Iterators ------------------------------------------------------------------------------------------

PCBAPI_EXPORT PcbApiHandle PcbApi_CreateIterator(PcbApiHandle Group, std::uint8_t ObjectId, std::uint8_t Membership,
                                                 std::uint8_t Layer) {
    return Guarded<PcbApiHandle>(0, [&]() -> PcbApiHandle {
        TPrimitive* Owner = PrimitiveOf(Group);
        // Membership is cast to MembershipFilter further down, so values above 2 must be stopped
        // here. An ObjectId of 0 passes this test and means all objects.
        if (!Owner || ObjectId > eBoardOutlineObject || Membership > 2 || !IsLayerNumber(Layer)) return 0;
        // The iterator stays in a unique_ptr until it is adopted, so the refusal in the last
        // branch frees it.
        auto It = std::make_unique<TApiIterator>();
        It->Owner = Group;
        const ObjectSet Objects = ObjectId ? ObjectBit(ObjectId) : AllObjects;
        // On a library board a request for components means the library's own list. Layer and
        // Membership play no part in that walk, and OnBoard stays null, so Step does not demand
        // that these components are on the board.
        TPCBComponentLibrary* Library = Owner->ObjectId == eBoardObject && ObjectId == eComponentObject
                                            ? LibraryOf(static_cast<TBoard*>(Owner))
                                            : nullptr;
        if (Library) {
            It->Collect = [Library](std::vector<PcbApiHandle>& Items) {
                for (Integer I = 0; I < Library->Count(); ++I) Items.push_back(HandleOfPrimitive(Library->At(I)));
            };
        } else if (Owner->ObjectId == eBoardObject) {
            auto* B = static_cast<TBoard*>(Owner);
            // Layer 0 widens to the range from eTopLayer to eConnectLayer; any other number
            // becomes a set with just that layer.
            const LayerSet Layers = Layer ? LayerSet{Layer} : LayerSet::Range(eTopLayer, eConnectLayer);
            It->OnBoard = B;
            // Everything is captured by value, because this runs when the client asks for the
            // first object, after the locals of this call are gone.
            It->Collect = [B, Layers, Objects, Membership](std::vector<PcbApiHandle>& Items) {
                TBoardIterator Walk(B);
                Walk.SetMembershipFilter(static_cast<MembershipFilter>(Membership));
                Walk.SetLayerFilter(Layers);
                Walk.SetObjectFilter(Objects);
                CollectWalk(Walk, Items);
            };
        } else if (auto* G = dynamic_cast<TGroup*>(Owner);
                   G && ((Owner->ObjectId >= eNetObject && Owner->ObjectId <= ePolyObject) ||
                         dynamic_cast<TLibComponent*>(Owner))) {
            // The group's children of the ids; a group's walk keeps no layer filter.
            It->Collect = [G, Objects](std::vector<PcbApiHandle>& Items) {
                // Membership is not used for a group either; the object ids are the only filter.
                G->ForEachChild([&](TPrimitive* C) {
                    if (InObjectSet(Objects, C->ObjectId)) Items.push_back(HandleOfPrimitive(C));
                });
            };
        } else {
            return 0;
        }
        // Nothing has been collected yet, so changes made before the first step are still seen.
        // From here the handle stands for the iterator, and the client gives it back through
        // PcbApi_DestroyIterator.
        return Adopt(It.release(), THandleKind::Iterator);
    });
}

// May be called again on the same iterator: it restarts the walk with a fresh list, which includes
// objects added since the last start.
PCBAPI_EXPORT PcbApiHandle PcbApi_GetFirstObject(PcbApiHandle Iterator) {
    return Guarded<PcbApiHandle>(0, [&] {
        TApiIterator* It = IteratorOf(Iterator, THandleKind::Iterator);
        return It ? It->Step(true) : 0;
    });
}

// The answer 0 covers the end of the walk, a closed board and a handle that is no iterator alike.
PCBAPI_EXPORT PcbApiHandle PcbApi_GetNextObject(PcbApiHandle Iterator) {
    return Guarded<PcbApiHandle>(0, [&] {
        TApiIterator* It = IteratorOf(Iterator, THandleKind::Iterator);
        return It ? It->Step(false) : 0;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_DestroyIterator(PcbApiHandle Iterator) {
    GuardedVoid([&] {
        // The kind is tested first, so a board or object handle passed by mistake is not freed. A
        // spatial iterator is left alone too and needs its own destroy entry.
        if (IteratorOf(Iterator, THandleKind::Iterator)) FreeClientObject(Iterator);
    });
    return 0;
}

PCBAPI_EXPORT PcbApiHandle PcbApi_CreateSpatialIterator(PcbApiHandle Board, std::int32_t X1, std::int32_t Y1,
                                                        std::int32_t X2, std::int32_t Y2, const PcbApiLayerSet* Layers,
                                                        std::uint32_t Objects) {
    // Only a board can be searched by area. Objects is already a set of object bits here, not a
    // single id as in PcbApi_CreateIterator.
    return Guarded<PcbApiHandle>(0, [&]() -> PcbApiHandle {
        TBoard* B = BoardOf(Board);
        if (!B || !Layers) return 0;
        auto It = std::make_unique<TApiIterator>();
        It->Owner = Board;
        It->OnBoard = B;
        // The layer set is converted to a local copy now, because the client's record may have
        // changed or gone by the time the walk starts.
        const LayerSet L = FromLayerSet(*Layers);
        It->Collect = [B, X1, Y1, X2, Y2, L, Objects](std::vector<PcbApiHandle>& Items) {
            CollectWalk(*TSpatialIterator::CreateWithFilter(B, X1, Y1, X2, Y2, L, Objects), Items);
        };
        return Adopt(It.release(), THandleKind::SpatialIterator);
    });
}

namespace {
// Serves both the first and the next step. ObjectId is optional and is written only when an object
// was found, so at the end of the walk it still holds the id of the previous object.
PcbApiHandle SpatialStep(PcbApiHandle Iterator, std::uint8_t* ObjectId, bool First) {
    return Guarded<PcbApiHandle>(0, [&] {
        TApiIterator* It = IteratorOf(Iterator, THandleKind::SpatialIterator);
        const PcbApiHandle Found = It ? It->Step(First) : 0;
        // Step has just resolved this handle before returning it, so PrimitiveOf is not null here.
        if (Found && ObjectId) *ObjectId = PrimitiveOf(Found)->ObjectId;
        return Found;
    });
}
}  // namespace

PCBAPI_EXPORT PcbApiHandle PcbApi_GetFirstSpatialObject(PcbApiHandle Iterator, std::uint8_t* ObjectId) {
    return SpatialStep(Iterator, ObjectId, true);
}

PCBAPI_EXPORT PcbApiHandle PcbApi_GetNextSpatialObject(PcbApiHandle Iterator, std::uint8_t* ObjectId) {
    return SpatialStep(Iterator, ObjectId, false);
}

PCBAPI_EXPORT std::int32_t PcbApi_DestroySpatialIterator(PcbApiHandle Iterator) {
    GuardedVoid([&] {
        // Frees spatial iterators only; a handle from PcbApi_CreateIterator has the other kind and
        // is ignored.
        if (IteratorOf(Iterator, THandleKind::SpatialIterator)) FreeClientObject(Iterator);
    });
    return 0;
}

// ---- Interactive picks -------------------------------------------------------------------------------------

namespace {
// The board view of the host's current view, when Board is a board handle.
IPCBGraphicalViewInterface* PickView(PcbApiHandle Board) { return BoardOf(Board) ? CurrentBoardView() : nullptr; }
}  // namespace

PCBAPI_EXPORT std::uint8_t PcbApi_ChooseLocation(PcbApiHandle Board, std::int32_t* X, std::int32_t* Y,
                                                 const PcbApiShortString* Prompt) {
    return Guarded<std::uint8_t>(0, [&]() -> std::uint8_t {
        // Past this test the outputs are set to 0 before the view is looked up, so a failed pick
        // leaves 0, 0. That can also be a real point, so the client must go by the answer.
        if (!AllGiven(X, Y)) return 0;
        *X = *Y = 0;
        IPCBGraphicalViewInterface* View = PickView(Board);
        if (!View) return 0;
        Coord CX = 0, CY = 0;
        if (!ChooseLocation(BoardOf(Board), View, CX, CY, FromShortString(Prompt))) return 0;
        *X = CX;
        *Y = CY;
        return 1;
    });
}

PCBAPI_EXPORT std::uint8_t PcbApi_ChooseRectangleByCorners(PcbApiHandle Board, const PcbApiShortString* Prompt1,
                                                           const PcbApiShortString* Prompt2, std::int32_t* X1,
                                                           std::int32_t* Y1, std::int32_t* X2, std::int32_t* Y2) {
    return Guarded<std::uint8_t>(0, [&]() -> std::uint8_t {
        // A failure leaves one of two patterns behind: four zeros when there is no board view to
        // pick in, and four times -1 when the view was there but the pick was not completed.
        if (!AllGiven(X1, Y1, X2, Y2)) return 0;
        *X1 = *Y1 = *X2 = *Y2 = 0;
        IPCBGraphicalViewInterface* View = PickView(Board);
        if (!View) return 0;
        *X1 = *Y1 = *X2 = *Y2 = -1;
        // The corners are gathered in locals, so a first corner chosen before the user gave up
        // does not reach the client.
        Coord AX = -1, AY = -1, BX = -1, BY = -1;
        if (!ChooseRectangleByCorners(BoardOf(Board), View, AX, AY, BX, BY, FromShortString(Prompt1),
                                      FromShortString(Prompt2), {}))
            return 0;
        *X1 = AX;
        *Y1 = AY;
        *X2 = BX;
        *Y2 = BY;
        return 1;
    });
}

PCBAPI_EXPORT PcbApiHandle PcbApi_GetObjectAtCursor(PcbApiHandle Board, std::uint32_t Objects,
                                                    const PcbApiLayerSet* Layers, const PcbApiShortString* Prompt) {
    return Guarded<PcbApiHandle>(0, [&]() -> PcbApiHandle {
        IPCBGraphicalViewInterface* View = PickView(Board);
        if (!View || !Layers) return 0;
        const LayerSet L = FromLayerSet(*Layers);
        const std::string Text = FromShortString(Prompt);
        // A point with no matching object asks again with the same prompt. The loop ends only with
        // an object or when ChooseLocation reports that no point was chosen.
        for (;;) {
            Coord X = 0, Y = 0;
            if (!ChooseLocation(BoardOf(Board), View, X, Y, Text)) return 0;
            if (TPrimitive* P = TBoardPickServices().ObjectAtPoint(View, X, Y, L, Objects)) return HandleOfPrimitive(P);
        }
    });
}

PCBAPI_EXPORT PcbApiHandle PcbApi_GetObjectAtXYAskUserIfAmbiguous(PcbApiHandle Board, std::int32_t X, std::int32_t Y,
                                                                  std::uint32_t Objects, const PcbApiLayerSet* Layers,
                                                                  std::uint8_t PickMode) {
    // The point comes from the client, so there is one attempt and no asking for another place,
    // unlike PcbApi_GetObjectAtCursor. PickMode is passed on as given.
    return Guarded<PcbApiHandle>(0, [&]() -> PcbApiHandle {
        IPCBGraphicalViewInterface* View = PickView(Board);
        if (!View || !Layers) return 0;
        return HandleOfPrimitive(ViewServices().PickPrimitiveAt(*View, X, Y, PickMode, FromLayerSet(*Layers), Objects));
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryCursorLocation(std::uint8_t Mode, std::uint8_t Enable, std::int32_t* X,
                                                      std::int32_t* Y) {
    // Here 0 is success and 1 is failure, the reverse of the picks that return 1 when a point was
    // chosen.
    return Guarded<std::int32_t>(1, [&]() -> std::int32_t {
        if (!Enable || !AllGiven(X, Y)) return 1;
        IPCBGraphicalViewInterface* View = CurrentBoardView();
        if (!View) return 1;
        // Only mode 1 reads the location; every other mode moves the cursor.
        if (Mode == 1) {
            View->GetLocation(*X, *Y);
            return 0;
        }
        // A point outside the area is brought to its edge instead of being refused: -50 becomes 0,
        // and anything above IteratorAreaLimit becomes that limit. The client's own X and Y are
        // not updated, so it has to read the location again to see where the cursor went.
        const Coord CX = std::clamp<Coord>(*X, 0, IteratorAreaLimit);
        const Coord CY = std::clamp<Coord>(*Y, 0, IteratorAreaLimit);
        View->JumpCursorTo(CX, CY);
        return 0;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryFocusedPrimitive(PcbApiHandle /*A*/, PcbApiHandle /*B*/, PcbApiHandle* Object) {
    if (Object) *Object = 0;
    return 0;
}
