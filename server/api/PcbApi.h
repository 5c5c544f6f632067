// The frame of the exported interface (the PcbApi_* and PCBAPI_* entries of libtrazelle.so):
// the value kinds that cross it, the one handle table through which every object is named, and
// the conventions that every entry follows. docs/exported-interface.md describes the layouts for
// a client; the entries themselves live in the other units of this folder.
//
// Handles
// -------
// A handle is a 64-bit number, never an address: the low 32 bits are a slot of the module's one
// handle table, the high 32 bits the slot's generation. An object gets its handle the first time
// it is handed out and keeps it for its life (asking again answers the same number); when the
// object is destroyed (by the module or by the client) its slot is freed and the generation
// moves on, so the old handle is refused by every entry, never followed. 0 is nil.
//
// Every entry checks what it is given before it acts: the handle (nil, stale, or of a kind the
// entry does not take), layers, indexes, buffer sizes and the caller's variables (a nil pointer
// where a variable is expected). A bad call gets the entry's failure answer and changes nothing;
// no exception leaves an entry.
//
// Conventions of the query records
// --------------------------------
// Mode 1 and every value other than 0 and 2 read the object into the caller's variables, 0 and 2
// write them into the object (exceptions are stated per entry). A write stores the values as
// they are: no board event, no undo step, no view notice. The caller's variables have exactly
// the widths of the record; handles in records are 64-bit. Records answer 0 on success and 1
// when the handle (or a handle, layer or value of a write) is refused.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Contain.h"
#include "model/base/Layers.h"
#include "platform/core/Interfaces.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#define PCBAPI_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" {

// A handle: 0 is nil.
typedef std::uint64_t PcbApiHandle;

// A short string: a length byte and at most 255 characters, 256 bytes. Outputs are written into
// a whole 256-byte buffer of the caller; a length byte is never trusted beyond the 255 characters
// the buffer holds.
struct PcbApiShortString {
    std::uint8_t Length;
    char Chars[255];
};
static_assert(sizeof(PcbApiShortString) == 256, "a short string is 256 bytes");

// A layer set: 88 bits in 11 bytes, byte k holding layers 8k to 8k+7.
struct PcbApiLayerSet {
    std::uint8_t Bytes[11];
};

// A callback: the code address and the value passed back to it as its first argument. A code of
// nil is never called. 16 bytes on both sides.
struct PcbApiCallback {
    void* Code;
    void* Context;
};
static_assert(sizeof(PcbApiCallback) == 16, "a callback is a code address and a context");

// The routing directions of a routing-layers rule: byte i for copper layer i + 1 (0 to 10).
struct PcbApiRoutingDirections {
    std::uint8_t Directions[32];
};

// A robot's callback (no context): every board event it is told, with the handles of the event's
// sender and target robot, the event code and the handle of the event's object.
typedef void (*PcbApiRobotCallback)(PcbApiHandle Sender, PcbApiHandle Target, std::uint16_t Code,
                                    PcbApiHandle Primitive);

// The records of an event handler: 41 step callbacks (entry i at byte 16i) and 11 tests (entry 0
// the cancel test, entry 1 the finish test).
struct PcbApiEventHandlerCallbacks {
    PcbApiCallback Entries[41];
};
struct PcbApiEventHandlerTests {
    PcbApiCallback Entries[11];
};

}  // extern "C"

namespace platform {
struct IUnknown;
}

namespace trazelle {

class TPrimitive;
class TBoard;
class IPCBDocumentInterface;
class IPCBGraphicalViewInterface;
class TPCBComponentLibrary;

namespace api {

// ---- The handle table ------------------------------------------------------------------------------

// What a slot holds. Model objects (boards, primitives, rules, classes) are kObject; the others
// are objects the interface made for a client or the module's robots.
enum class THandleKind : std::uint8_t {
    Free = 0,
    Object = 1,
    Iterator = 2,
    SpatialIterator = 3,
    Robot = 4,
    EventHandler = 5,
    LibraryReader = 6,
    View = 7,  // an opaque reference to a host view; never followed
    Other = 8,  // further kinds of the interface's families
};

// The handle of Object, issuing one on the first call; 0 for nil. Kind is recorded with a new
// slot; an object keeps the kind it was first handed out with.
PcbApiHandle HandleOf(TContainedObject* Object, THandleKind Kind = THandleKind::Object);
// The object of a live handle of that kind; nil for nil, stale or other-kind handles.
TContainedObject* Resolve(PcbApiHandle Handle, THandleKind Kind);
// True when the handle names a live object of any kind.
bool IsLive(PcbApiHandle Handle);

// Objects that belong to the client until it hands them over (new primitives, rules, classes)
// or that the interface made for it (iterators, robots, readers): the table owns them, and frees
// those still owned when the module ends. Adopt issues the handle and marks the object owned.
PcbApiHandle Adopt(TContainedObject* Object, THandleKind Kind = THandleKind::Object);
bool IsClientOwned(PcbApiHandle Handle);
// The object now belongs to a board or group (false) or to the client again (true).
void SetClientOwned(PcbApiHandle Handle, bool Owned);
// Frees an object the client owns (its handle goes stale); false, doing nothing, for any other.
bool FreeClientObject(PcbApiHandle Handle);

// Installs the table's destruction hook (module start-up) / frees the client's objects that are
// still owned and empties the table (module end).
void InstallHandleTable();
void FreeHandleTable();
// Number of live slots (tests and benchmarks).
std::size_t LiveHandleCount();

// ---- Typed look-ups ----------------------------------------------------------------------------------

// A live model object; nil otherwise.
TPrimitive* PrimitiveOf(PcbApiHandle Handle);
// A live model object whose object id is Id; nil otherwise.
TPrimitive* PrimitiveOf(PcbApiHandle Handle, TObjectId Id);
template <class T>
T* ObjectOf(PcbApiHandle Handle, TObjectId Id) {
    return static_cast<T*>(PrimitiveOf(Handle, Id));
}
TBoard* BoardOf(PcbApiHandle Handle);
// The handle of a primitive (0 for nil).
PcbApiHandle HandleOfPrimitive(const TPrimitive* Object);

// A record writes an owner link: 0 is nil; any other value must name a live object of id Id.
// True with Target set, false for a refused handle.
template <class T>
bool LinkOf(PcbApiHandle Handle, TObjectId Id, T*& Target) {
    if (!Handle) {
        Target = nullptr;
        return true;
    }
    Target = ObjectOf<T>(Handle, Id);
    return Target != nullptr;
}

// ---- Documents and views ---------------------------------------------------------------------------

// The module's document of a board; nil for a board without one.
IPCBDocumentInterface* DocumentOf(TBoard* Board);
// The footprint library of a board's library document; nil for any other board.
TPCBComponentLibrary* LibraryOf(TBoard* Board);
// The board view that the host's current view is; nil when it is none.
IPCBGraphicalViewInterface* CurrentBoardView();
// A handle that stands for a host view (the same one for the same view; never followed), and the
// view a live one stands for.
PcbApiHandle ViewHandleOf(platform::IUnknown* View);
platform::IUnknown* ViewOfHandle(PcbApiHandle Handle);

// ---- Values ----------------------------------------------------------------------------------------

// Mode 0 and 2 write, every other value reads.
inline bool IsReadMode(Byte Mode) { return Mode != 0 && Mode != 2; }

// True when no pointer is nil.
template <class... P>
bool AllGiven(const P*... Pointers) {
    return ((Pointers != nullptr) && ...);
}

// Moves one field in the direction of the mode: reading copies Field into *Var, writing *Var
// into Field.
template <class TVar, class TField>
void MoveField(bool Read, TVar* Var, TField& Field) {
    if (Read)
        *Var = static_cast<TVar>(Field);
    else
        Field = static_cast<TField>(*Var);
}

// The text of an input short string (at most 255 characters); empty for nil.
std::string FromShortString(const PcbApiShortString* S);
// Writes Text, cut to MaxChars (at most 255), into the caller's buffer.
void ToShortString(PcbApiShortString* S, std::string_view Text, std::size_t MaxChars = 255);
// Copies Text into a zero-terminated buffer of Size bytes (cut to fit); nothing for no buffer.
void ToZeroText(char* Buffer, std::size_t Size, std::string_view Text);

LayerSet FromLayerSet(const PcbApiLayerSet& S);

// A layer on which a primitive may lie (1 to 75).
inline bool IsPrimitiveLayer(Integer L) { return L >= eTopLayer && L <= eConnectLayer; }
// Any layer number of the model (0 to 82).
inline bool IsLayerNumber(Integer L) { return L >= 0 && L <= eViaHoleLayer; }

// ---- Documents closed under a call --------------------------------------------------------------

// A client's robot callback may have the host close a document while an entry (or the module's
// own code) still works on its board further up the stack. Across every callback the open
// documents of the module are held; a document found closed after it has the handles of its
// board's objects refused at once (and no new ones issued), and is let go, so that its board is
// freed, when the outermost entry ends outside any process. Every entry runs inside a scope; a
// callback runs inside one that lets nothing go (the module's code that called it goes on).
class TEntryScope {
public:
    explicit TEntryScope(bool ALetsGo = true) noexcept;
    ~TEntryScope();
    TEntryScope(const TEntryScope&) = delete;
    TEntryScope& operator=(const TEntryScope&) = delete;

private:
    bool LetsGo;
};
// Before and after a client's callback.
void HoldOpenDocuments();
void CheckHeldDocuments();
// The undo bracket (a process of the board's document) that PcbApi_NewUndo opened outside any
// process: the document is held while it is open. Opening answers false when one is open for
// the board already; closing answers the document of the bracket (nil when none was open).
bool OpenUndoBracket(PcbApiHandle Board, platform::IUnknown* Document);
platform::ComPtr<platform::IUnknown> CloseUndoBracket(PcbApiHandle Board);
// Refuses every handle of the board's objects and issues no new one while the board lives
// (its document was closed); frees the slots of the client's objects that named it.
void RefuseBoardHandles(const TBoard* Board);
void AcceptBoardHandlesAgain(const TBoard* Board);
// Lets go of every held document and ends no bracket (the module's units' end; a document
// holds its server module, so the module is still there).
void ReleaseHeldDocuments();

// Runs Body and answers its result; any exception it raises answers Failure instead, so that
// nothing crosses the exported boundary.
template <class R, class F>
R Guarded(R Failure, F&& Body) noexcept {
    const TEntryScope Scope;
    try {
        return std::forward<F>(Body)();
    } catch (...) {
        return Failure;
    }
}
template <class F>
void GuardedVoid(F&& Body) noexcept {
    const TEntryScope Scope;
    try {
        std::forward<F>(Body)();
    } catch (...) {}
}

}  // namespace api
}  // namespace trazelle
