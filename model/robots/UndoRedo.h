// The undo and redo history of one board: two stacks of clusters, a cluster being what the user
// undoes or redoes in one step (one host command), holding the change records in the order they
// were made. A record can invert itself and apply itself to the board.
//
// Records
// -------
// A place-or-delete record names a primitive that entered or left the board together with the
// owners it was a member of; a string record holds the old and new text of a long text; a
// modify record holds the bytes of the objects' state images (TContainedObject::CaptureState)
// that differ between before and after the change, four bytes per changed byte. Records never
// work on the raw bytes of a C++ object: patches are written into a captured image, which is
// then restored with RestoreState.
//
// Ownership of removed primitives
// -------------------------------
// Records point at primitives without owning them, and several records in either stack may
// name the same primitive. The history counts those references. A primitive that leaves the
// board is owned by the history when
//   - its remover hands it over (TBoard::ReleaseRemovedPrimitive, which passes it here while
//     the history is the board's RemovedPrimitiveKeeper), or
//   - the history itself removed it while applying a record;
// and the board's lists own it again as soon as a record puts it back. Removers must therefore
// never free a removed primitive themselves: they hand it over. Kept primitives that no record
// names any more (after trimming, clearing, or because the removal was not recorded) are freed
// by Sweep, which the undo robot runs at the start of every outermost command, when no walk
// over the board can still stand on them, and by the destructor.
//
// The history must be freed before its board (the document frees it first).
//
// Module-wide state
// -----------------
// UndoRedoInProgress is 1 while an undo or redo is applied, and also from the end of an
// outermost command until the next one starts; while it is 1 the undo robot records nothing.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Contain.h"
#include "model/base/PointerMap.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Primitives.h"
#include "model/robots/Events.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace trazelle {

class TUndoRedo;
class TPrimitiveBeingModified;

extern Byte UndoRedoInProgress;

// ---------------------------------------------------------------------------------------------
// Records.

class TUndoRedoObject : public TContainedObject {
public:
    // 1 when the record ends a segment (see TUndoRedoCluster::Invert).
    Byte SegmentEnd = 0;

    Integer GetMemorySize() const override { return 0; }

    // ---- virtual operations, in slot order ----------------------------------------------------
    virtual std::unique_ptr<TUndoRedoObject> Clone() const = 0;
    // Turns the record into the one that undoes it.
    virtual void Invert() = 0;
    // Performs the record on the board; History keeps the books of the removed primitives.
    virtual void Apply(TUndoRedo& History) = 0;
    // True when applying would change nothing.
    virtual bool IsEmpty() const { return false; }
    // A group that must be validated after the whole cluster was applied, or nil.
    virtual TPrimitive* GetGroupToValidate() const { return nullptr; }

    // The primitive whose lifetime the record depends on (counted by the history), or nil.
    virtual TPrimitive* GetReferencedPrimitive() const = 0;
};

enum : Byte { usPlace = 0, usDelete = 1 };

// Adding (Place) or removing (Delete) one primitive.
class TUndoRedoPlaceDelete : public TUndoRedoObject {
public:
    TUndoRedoPlaceDelete(const TPrimitiveMembership& M, Byte AState);

    Integer GetMemorySize() const override { return Integer(sizeof(*this)); }
    std::unique_ptr<TUndoRedoObject> Clone() const override;
    void Invert() override { State = State == usPlace ? usDelete : usPlace; }
    void Apply(TUndoRedo& History) override;
    TPrimitive* GetGroupToValidate() const override;
    TPrimitive* GetReferencedPrimitive() const override { return Primitive; }

    TPrimitive* Primitive = nullptr;
    Byte InNet = 0;
    Byte InComponent = 0;
    Byte InPolygon = 0;
    Byte InDimension = 0;
    Byte InCoordinate = 0;
    Byte State = usPlace;
};

// The text of a long text. Owner is the primitive the text belongs to (it keeps the text
// alive); Target is the text itself.
class TUndoRedoString : public TUndoRedoObject {
public:
    TUndoRedoString(TVariableLengthString* ATarget, TPrimitive* AOwner, const std::string& OldText);

    // Own size plus both texts with their length bytes.
    Integer GetMemorySize() const override;
    std::unique_ptr<TUndoRedoObject> Clone() const override;
    void Invert() override { FromText.swap(ToText); }
    // Takes the text's saved copy (so that listeners can read the text as it was), then, unless
    // NoChange, sets the text.
    void Apply(TUndoRedo& History) override;
    TPrimitive* GetReferencedPrimitive() const override { return Owner; }

    TVariableLengthString* Target = nullptr;
    TPrimitive* Owner = nullptr;
    std::string FromText;
    std::string ToText;
    Byte NoChange = 0;
};

// One changed byte of a state image.
struct TBytePatchItem {
    Word Offset = 0;  // byte position within the state image
    Byte FromByte = 0;
    Byte ToByte = 0;
};
static_assert(sizeof(TBytePatchItem) == 4, "a patch item is four bytes");

// The changed bytes of one object. An image larger than 65536 bytes, or one whose size changed,
// is kept whole (FromImage, ToImage) instead, since byte offsets cannot describe it.
struct TBytePatch {
    TContainedObject* Target = nullptr;
    std::vector<TBytePatchItem> Items;
    std::unique_ptr<TStateImage> FromImage;
    std::unique_ptr<TStateImage> ToImage;

    Integer Count() const { return Integer(Items.size()); }
    TBytePatch Clone() const;
};

// The changes of one primitive (and of the objects that change with it) over one edit.
class TUndoRedoModify : public TUndoRedoObject {
public:
    explicit TUndoRedoModify(TPrimitive* APrimitive) : Primitive(APrimitive) {}

    // Own size plus 16 and 4 per item for each patch (whole images count their sizes).
    Integer GetMemorySize() const override;
    std::unique_ptr<TUndoRedoObject> Clone() const override;
    void Invert() override;
    void Apply(TUndoRedo& History) override;
    bool IsEmpty() const override { return Patches.empty(); }
    TPrimitive* GetReferencedPrimitive() const override { return Primitive; }

    TPrimitive* Primitive = nullptr;
    std::vector<TBytePatch> Patches;
};

// ---------------------------------------------------------------------------------------------
// Clusters and stacks.

class TUndoRedoCluster {
public:
    std::vector<std::unique_ptr<TUndoRedoObject>> Records;

    Integer Count() const { return Integer(Records.size()); }
    // True when it holds no record or only empty ones.
    bool IsEmpty() const;
    // Segments (each ending with a record whose SegmentEnd is 1; a trailing run without one is
    // a segment too) in reverse order, each keeping its inner order, every record inverted.
    void Invert();
    // Applies every record in order, then validates the groups met, in the order met.
    void Apply(TUndoRedo& History);
    std::unique_ptr<TUndoRedoCluster> Clone() const;
    Integer GetMemorySize() const;
};

// The last cluster is the top.
using TUndoRedoStack = std::vector<std::unique_ptr<TUndoRedoCluster>>;

// Why the history was last cleared.
enum class TUndoClearReason : Byte {
    None,  // never cleared
    Requested,  // Clear called (the exported entry, a command)
    UndoSwitchedOff,  // UndoRedoStackSize is 0
    ChangedUnseen,  // the board changed while events were suspended: the records no longer
    // describe it, and undoing them would build a board that never existed
    ApplyFailed,  // applying a cluster raised: the board matches neither stack
};

// ---------------------------------------------------------------------------------------------
// The history.

class TUndoRedo : public TContainedObject, public TRemovedPrimitiveKeeper {
public:
    // The history of ABoard: it becomes the board's keeper of removed primitives and is found
    // through GetBoardUndoRedo. Nil: a history without a board (nothing is found through it).
    explicit TUndoRedo(TBoard* ABoard = nullptr);
    // Frees both stacks and every primitive kept.
    ~TUndoRedo() override;
    TUndoRedo(const TUndoRedo&) = delete;
    TUndoRedo& operator=(const TUndoRedo&) = delete;

    Integer GetMemorySize() const override;

    // Starts a step; nothing when one is open. Folds the redo stack back into the undo stack
    // and trims the undo stack to UndoRedoStackSize.
    void NewUndo();
    // Ends the step and frees the empty clusters of the undo stack.
    void EndUndo();
    void Undo();
    void Redo();
    void Clear(TUndoClearReason Reason = TUndoClearReason::Requested);
    bool IsUndoEmpty() const { return UndoStack.empty(); }
    bool IsRedoEmpty() const { return RedoStack.empty(); }

    // Append to the top cluster of the undo stack (open or not); nothing without a cluster.
    void AddPlace(const TPrimitiveMembership& Membership);
    void AddDelete(const TPrimitiveMembership& Membership);
    // OldText: the text as it was before the change.
    void AddString(TVariableLengthString* Target, TPrimitive* Owner, const std::string& OldText);
    void AddModify(const TPrimitiveBeingModified& Images, Byte IsSubject);

    // From the board: a removed primitive its remover no longer needs.
    void KeepRemovedPrimitive(std::unique_ptr<TPrimitive> Object) override;
    // Frees the kept primitives that no record names and that are not on a board.
    void Sweep();

    TBoard* GetBoard() const { return Board; }
    bool IsOpen() const { return Open != 0; }
    TUndoClearReason GetLastClearReason() const { return LastClearReason; }
    const TUndoRedoStack& GetUndoStack() const { return UndoStack; }
    const TUndoRedoStack& GetRedoStack() const { return RedoStack; }
    // The number of records naming the primitive.
    Integer ReferenceCount(const TPrimitive* P) const;
    bool IsKept(const TPrimitive* P) const { return const_cast<TKept&>(Kept).Find(P) != nullptr; }
    Integer KeptCount() const { return Integer(Kept.Size()); }

    // ---- bookkeeping used by the records while they are applied -------------------------------
    // The primitive left the board through a record: the history owns it now.
    void TakeOver(TPrimitive* P);
    // The primitive is on the board again: the board's lists own it.
    void HandBack(TPrimitive* P);

private:
    void Append(std::unique_ptr<TUndoRedoObject> Record);
    void AddPlaceDelete(const TPrimitiveMembership& M, Byte State);
    void Reference(const TUndoRedoObject& Record);
    void ReferenceCluster(const TUndoRedoCluster& Cluster);
    void Unreference(const TUndoRedoCluster& Cluster);
    void FreeCluster(std::unique_ptr<TUndoRedoCluster>& Cluster);
    void RemoveEmpty(TUndoRedoStack& Stack);
    void TrimOldest(TUndoRedoStack& Stack, std::size_t Count);
    void Perform(bool IsUndo);
    void PerformTop(TUndoRedoStack& From, TUndoRedoStack& To);

    TBoard* Board = nullptr;
    Byte Open = 0;
    TUndoRedoStack UndoStack;
    TUndoRedoStack RedoStack;
    TUndoClearReason LastClearReason = TUndoClearReason::None;
    std::unordered_map<const TPrimitive*, Integer> References;
    // The removed primitives this history owns, by address. A repour or a large delete hands
    // over tens of thousands at once, so they are filed in an open-addressing map (one array)
    // rather than a node per object.
    using TKept = TPointerMap<TPrimitive*>;
    TKept Kept;
};

// The history of the board's document (TBoardDocument::GetUndoRedo); for a board whose
// document has none, or a board without a document, the history made for the board; nil when
// there is neither.
TUndoRedo* GetBoardUndoRedo(const TBoard* Board);

}  // namespace trazelle
