// The undo recording robot: turns the board events of a host command into the records of one
// undo step of the board's history (model/UndoRedo.h).
//
// At BeginModify it takes state images of the primitive about to change and of the objects that
// change with it (a component's children, pattern name, designator and comment; a text's
// string; a room rule's region); at EndModify it compares them with the objects and records the
// differences; at PrimitiveAddedOrRemovedDetail it records that a primitive entered or left the
// board. The step opens at the first recorded change of the outermost command and closes at its
// EndBatchConnectivity; while undo or redo is being applied, or undo is switched off, nothing is
// recorded.
//
// Each change goes into the history of the board it was made to (the subject's board), never
// into another board's: a command on one board that also changes a second board records those
// changes as a step of the second board's own history, opened and closed with the command.
//
// A cancelled modification (ModifyCancelled) drops only the images taken for that primitive at
// its BeginModify; the pending images of the command's other primitives stay, so that their
// EndModify is still recorded.
//
// After a suspension of events that dropped changes to a board (OnEventsResynchronise), that
// board's history no longer describes the board: the robot ends its open step, clears it
// (TUndoClearReason::ChangedUnseen) and drops the pending images of its primitives; the next
// recorded change opens a fresh step.
#pragma once

#include "model/base/Contain.h"
#include "model/primitives/Primitives.h"
#include "model/robots/Events.h"
#include "model/robots/UndoRedo.h"
#include "services/ServiceSlot.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace trazelle {

// ---------------------------------------------------------------------------------------------
// What the robot asks of the primitive kinds that change together with their parts. The group,
// text, component and rule units install their answers; until then a primitive has no children,
// no strings and no region.

class TUndoSubjectServices {
public:
    virtual ~TUndoSubjectServices() = default;
    // The children of a component, dimension or coordinate marker, in child order.
    virtual void GetChildren(TPrimitive& /*Group*/, std::vector<TPrimitive*>& /*Children*/) {}
    // The long text of a text primitive.
    virtual TVariableLengthString* GetTextString(TPrimitive& /*Text*/) { return nullptr; }
    // A component's pattern name, designator text and comment text.
    virtual TVariableLengthString* GetPatternName(TPrimitive& /*Component*/) { return nullptr; }
    virtual TPrimitive* GetDesignator(TPrimitive& /*Component*/) { return nullptr; }
    virtual TPrimitive* GetComment(TPrimitive& /*Component*/) { return nullptr; }
    // The region object of a room rule.
    virtual TContainedObject* GetRoomRegion(TPrimitive& /*Rule*/) { return nullptr; }
};

// The component unit answers (model/groups/Compobj.cpp); nil restores it.
TRAZELLE_SERVICE_SLOT_DECLARE(TUndoSubjectServices, UndoSubjectServices)

// ---------------------------------------------------------------------------------------------
// Modification images.

// A state image of one object, taken before the change.
struct TObjectImage {
    TContainedObject* Source = nullptr;  // not owned
    TStateImage Copy;
};

// The images taken for one subject at its BeginModify: of a primitive (and of its dependent
// objects), or of a long text.
class TPrimitiveBeingModified : public TContainedObject {
public:
    // Images of the object's dependents, then of the object.
    static std::unique_ptr<TPrimitiveBeingModified> Create(TPrimitive* Object);
    // One image: the text as it is now. Owner is the primitive the text belongs to.
    static std::unique_ptr<TPrimitiveBeingModified> CreateForString(TVariableLengthString* Text, TPrimitive* Owner);

    TPrimitiveBeingModified() = default;
    ~TPrimitiveBeingModified() override { FreeImages(); }
    TPrimitiveBeingModified(const TPrimitiveBeingModified&) = delete;
    TPrimitiveBeingModified& operator=(const TPrimitiveBeingModified&) = delete;

    // ---- virtual operations, in slot order ----------------------------------------------------
    virtual void AddDependentImages(TPrimitive* /*Object*/) {}
    virtual void FreeImages();

    // Nothing for nil.
    void AddImage(TContainedObject* Object);
    // The image of the object (its first one), or nil.
    const TObjectImage* FindImage(const TContainedObject* Object) const;
    const TStateImage* FindCopy(const TContainedObject* Object) const;

    // The object the images are about: the primitive, or the text of a string set.
    const void* Subject = nullptr;
    TPrimitive* SubjectPrimitive = nullptr;  // nil for a string set
    TVariableLengthString* SubjectString = nullptr;
    TPrimitive* Owner = nullptr;  // the primitive itself, or the one the text belongs to
    std::string TextCopy;  // a string set's text
    std::vector<TObjectImage> ImageList;  // oldest first

    // The sets taken together at one BeginModify lie at positions BatchFirst to BatchEnd - 1
    // of the robot's list.
    std::size_t BatchFirst = 0;
    std::size_t BatchEnd = 0;
};

// A room rule's images include the rule's region.
class TRoomBeingModified : public TPrimitiveBeingModified {
public:
    void AddDependentImages(TPrimitive* Object) override;
};

// A board's images (a change of the board itself, such as its option records) include its
// option records.
class TBoardBeingModified : public TPrimitiveBeingModified {
public:
    void AddDependentImages(TPrimitive* Object) override;
};

// ---------------------------------------------------------------------------------------------
// The robot.

class TUndoRedoRobot : public TRobot {
public:
    static constexpr Integer UndoRedoPriority = 1110;

    TUndoRedoRobot();
    ~TUndoRedoRobot() override;

    void OnBeginModify(const TPCBEvent& Event) override;
    void OnEndModify(const TPCBEvent& Event) override;
    void OnModifyCancelled(const TPCBEvent& Event) override;
    void OnEndBatchConnectivity(const TPCBEvent& Event) override;
    void OnEndBatchProcess(const TPCBEvent& Event) override;
    void OnEndOperation(const TPCBEvent& Event) override;
    void OnBeginOperation(const TPCBEvent& Event) override;
    void OnPrimitiveAddedOrRemovedDetail(const TPCBEvent& Event) override;
    // As the base (its handler of code 2 does nothing): the history looked up and the step
    // started once for the batch, a record per object.
    void OnPrimitivesAdded(TBoard* Board, std::span<TPrimitiveMembership> Added) override;
    void OnPrimitivesRemoved(TBoard* Board, std::span<TPrimitiveMembership> Removed) override;
    void OnEventsResynchronise(const TSuppressedEvents& Suppressed) override;

    // True when nothing is recorded for the command's board: undo or redo in progress, no
    // command board, a document that is neither a board nor a library, no history; with
    // UndoRedoStackSize 0 it also clears the history.
    bool IsOff();

    // On a board, and not a connection or a violation.
    static bool IsRecordable(const TPrimitive* P);
    // The kind test alone.
    static bool IsRecordableKind(const TPrimitive* P);
    // The board whose history records a change of P: P itself for a board.
    static TBoard* HomeBoard(TPrimitive* P);

    // The board of the current outermost command, or nil.
    TBoard* Board = nullptr;
    // True while the next recorded change to the command's board must first start a step.
    bool Pending() const;
    // Image sets waiting for their EndModify.
    Integer ImageSetCount() const { return Integer(LiveSets); }

private:
    // The history that records changes to B now, or nil.
    TUndoRedo* HistoryFor(TBoard* B);
    // Starts the command's step in B's history at its first recorded change.
    void StartStep(TBoard* B, TUndoRedo& History);
    // Codes 16 of a batch: each object's place or delete, as its membership says.
    void RecordBatch(TBoard* B, std::span<TPrimitiveMembership> Objects, ObjectSet Ignored);
    void EndSteps();

    void TakeImages(TPrimitive* P);
    void AddSet(std::unique_ptr<TPrimitiveBeingModified> Set);
    std::unique_ptr<TPrimitiveBeingModified> TakeImageSet(const void* Subject);
    void RecordChange(TPrimitive* P, TUndoRedo& History);
    void RecordModify(TPrimitive* Object, TPrimitive* Subject, TUndoRedo& History);
    void RecordString(TVariableLengthString* Text, TPrimitive* Owner, TUndoRedo& History);
    void DropSetAt(std::size_t Index);
    void DropBatchOf(const void* Subject);
    void FreeAllImageSets();

    // Owned image sets, in the order taken; a taken or dropped one leaves a nil slot.
    std::vector<std::unique_ptr<TPrimitiveBeingModified>> ImageSets;
    // Positions in ImageSets by subject, oldest first.
    std::unordered_map<const void*, std::vector<std::size_t>> SetIndex;
    std::size_t LiveSets = 0;
    // Boards whose history has a step opened by the current command.
    std::vector<TBoard*> Started;
};

}  // namespace trazelle
