// The cursors through which the module visits board objects.
//
// TBoardIterator walks the board's object lists by layer and object id, TSpatialIterator asks
// the board's per-layer spatial indexes for an area, TGroupIterator walks the children of a
// group, TLibraryIterator the footprints of a library and TLibraryPrimitiveIterator every child
// of every footprint. All share TAbstractIterator: the filters (area, layers, object ids), the
// current object and layer, and a queue of objects to remove from the owner once the walk is
// over (RemoveLater): the walker never removes or frees objects while it walks.
//
// Use: create, set the filters, First and then Next until nil; First again restarts with the
// same filters. Destroying the iterator applies the queued removals (removal only: the objects
// are not freed; whoever queued them decides what becomes of them, as with any removal).
//
// A new TBoardIterator visits nothing until both a layer set and an object set are given
// (SetFilter, SetLayerFilter and SetObjectFilter, or ResetFilters for everything); the other
// iterators start with the full defaults.
#pragma once

#include "model/base/Contain.h"
#include "model/base/Layers.h"
#include "model/base/ServerHelpers.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace trazelle {

class TPrimitive;
class TBoard;

// Which objects a board walk keeps: all, only top-level objects, or only group members.
enum class MembershipFilter : Byte { All = 0, TopLevelOnly = 1, GroupMembersOnly = 2 };

inline constexpr Coord IteratorAreaLimit = 999990000;

class TAbstractIterator {
public:
    // Stores the owner, sets the default filters and makes the removal queue.
    explicit TAbstractIterator(TPrimitive* AOwner);
    // Frees the queue. Each concrete iterator applies its removals in its own destructor first.
    virtual ~TAbstractIterator();
    TAbstractIterator(const TAbstractIterator&) = delete;
    TAbstractIterator& operator=(const TAbstractIterator&) = delete;

    // ---- virtual operations, in slot order ----------------------------------------------------
    virtual TPrimitive* First() { return nullptr; }
    virtual TPrimitive* Next() { return nullptr; }
    // Area (0, 0, 999990000, 999990000), layers 1..75, ids 1..17; no current object or layer.
    virtual void InitFilters();
    virtual void ApplyPendingRemovals() {}

    void ResetFilters() { InitFilters(); }
    // All three filters; the area is kept as given, corners not reordered.
    void SetFilter(Coord AX1, Coord AY1, Coord AX2, Coord AY2, const LayerSet& ALayers, ObjectSet AObjects);
    // The area with each axis ordered, smaller value first.
    void SetAreaFilter(Coord AX1, Coord AY1, Coord AX2, Coord AY2);
    void SetLayerFilter(const LayerSet& ALayers) { Layers = ALayers; }
    void ResetLayerFilter();
    void SetObjectFilter(ObjectSet AObjects) { Objects = AObjects; }

    // Queues the object; it leaves the owner when the iterator is destroyed.
    virtual void RemoveLater(TPrimitive* Object);

    // Proc(Object, Abort) for each object from First on while the module's abort flag is clear;
    // Abort is that very flag, so Proc stops the walk by setting it. The flag is neither
    // cleared before nor after: a walk started while it is set visits nothing.
    template <class F>
    void ForEach(F&& Proc) {
        if (AbortFlag) return;
        for (TPrimitive* O = First(); O; O = Next()) {
            Proc(O, AbortFlag);
            if (AbortFlag) break;
        }
    }

    // Advances CurrentLayer to the next member of Layers among 1..75; false, with CurrentLayer
    // 0, when none is left.
    bool NextLayer();

    std::unique_ptr<TContainer> Pending;  // kind 0
    TPrimitive* Owner;
    Coord X1 = 0;
    Coord Y1 = 0;
    Coord X2 = IteratorAreaLimit;
    Coord Y2 = IteratorAreaLimit;
    LayerSet Layers;
    ObjectSet Objects = AllObjects;
    TPrimitive* Current = nullptr;
    Byte CurrentLayer = 0;

protected:
    // The queued objects, oldest first; the queue is emptied before they are handed out, so
    // that a removal that queues again cannot loop over the same list.
    std::vector<TPrimitive*> TakePending();
};

// ---------------------------------------------------------------------------------------------

class TBoardIterator : public TAbstractIterator {
public:
    // Starts with the empty filter: layer set {0} and object set {0}, membership All.
    explicit TBoardIterator(TBoard* ABoard);
    ~TBoardIterator() override;

    TPrimitive* First() override;
    TPrimitive* Next() override;
    // Removes each queued object that is still on the board with TBoard::RemovePrimitive.
    void ApplyPendingRemovals() override;

    TBoard* GetBoard() const { return Board; }
    void SetMembershipFilter(MembershipFilter Mode) { Membership = Mode; }

    // Advances CurrentKind to the next member of Objects among 1..17; false, with CurrentKind
    // 0, when none is left.
    bool NextObjectKind();

    // Every object that First and Next would give and Keep(Object, Place) accepts, each in the
    // list of the kind (1..17) whose board list it was found in, in walk order within a kind;
    // Place is the object's place in that list (the current object and layer are left alone).
    // The kinds are walked side by side, so that the waits for the memory of objects of
    // different kinds overlap instead of following one another; Keep is asked while the walk
    // has the object at hand.
    using TKindLists = std::array<std::vector<TPrimitive*>, 18>;
    using TKeepProc = std::function<bool(TPrimitive* Object, std::size_t Place)>;
    void CollectByKind(TKindLists& Out, const TKeepProc& Keep) const;

    // Appends to Out every object that First and Next would give and Keep accepts, in their
    // order (the current object and layer are left alone). The board's lists are walked side
    // by side, a few at a time, each into a list of its own that joins Out in turn, so that
    // the waits for the memory of their objects overlap; Keep is asked while the walk has the
    // object at hand, in no set order, and must not change the board.
    void CollectInWalkOrder(std::vector<TPrimitive*>& Out, const std::function<bool(TPrimitive*)>& Keep) const;

    MembershipFilter Membership = MembershipFilter::All;
    Byte CurrentKind = 0;

private:
    TPrimitive* ListHead() const { return ListHeadOf(CurrentKind, CurrentLayer); }
    TPrimitive* ListHeadOf(Integer Kind, Integer L) const;
    bool Rejected(const TPrimitive* Object) const { return RejectedOn(Object, CurrentLayer); }
    bool RejectedOn(const TPrimitive* Object, Integer L) const;
    TPrimitive* Settle();

    TBoard* Board;
};

// ---------------------------------------------------------------------------------------------

class TSpatialIterator : public TAbstractIterator {
public:
    explicit TSpatialIterator(TBoard* ABoard);
    // Create, then SetFilter.
    static std::unique_ptr<TSpatialIterator> CreateWithFilter(TBoard* ABoard, Coord AX1, Coord AY1, Coord AX2,
                                                              Coord AY2, const LayerSet& ALayers, ObjectSet AObjects);
    ~TSpatialIterator() override;

    // The objects of each selected layer's spatial index whose coarse box overlaps the area
    // (a superset of the exact answer: callers that need exactness test the geometry), kept
    // when their id is in Objects; neither the on-layer test nor membership applies.
    TPrimitive* First() override;
    TPrimitive* Next() override;
    void ApplyPendingRemovals() override;
    virtual TBoard* GetBoard() const { return Board; }

    TContainer* LayerContainer = nullptr;
    std::unique_ptr<TContainerIterator> LayerIterator;
    bool LayerIteratorFresh = false;

private:
    bool OpenNextLayer();

    TBoard* Board;
};

// ---------------------------------------------------------------------------------------------

// Walks a group's child container, keeping the children whose id is in Objects (layers and
// area do not apply). Removal: the group's child-removal operation when given, else removal
// from the child container.
class TGroupIterator : public TAbstractIterator {
public:
    using TRemoveChild = std::function<void(TPrimitive* Child)>;

    explicit TGroupIterator(TContainer* AChildren, TPrimitive* AGroup = nullptr, TRemoveChild ARemoveChild = {});
    static std::unique_ptr<TGroupIterator> CreateWithObjectFilter(TContainer* AChildren, ObjectSet AObjects,
                                                                  TPrimitive* AGroup = nullptr,
                                                                  TRemoveChild ARemoveChild = {});
    ~TGroupIterator() override;

    TPrimitive* First() override;
    TPrimitive* Next() override;
    void ApplyPendingRemovals() override;

    std::unique_ptr<TContainerIterator> ChildIterator;

private:
    TPrimitive* Keep(TContainedObject* Object);

    TContainer* Children;
    TRemoveChild RemoveChild;
};

// ---------------------------------------------------------------------------------------------

// The footprints of a library container in its order, unfiltered.
class TLibraryIterator : public TAbstractIterator {
public:
    explicit TLibraryIterator(TContainer* ALibrary);
    ~TLibraryIterator() override;

    TPrimitive* First() override;
    TPrimitive* Next() override;
    // Removes the queued footprints from the library container.
    void ApplyPendingRemovals() override;

    TContainer* Library;
    std::unique_ptr<TContainerIterator> ComponentIterator;
};

// Every child of every footprint of a library, collected at creation. The collection is a
// kind-0 container, which puts each new object first: the walk answers the children in the
// reverse of the collection order (the last child of the last footprint first). Unfiltered;
// RemoveLater has no effect.
class TLibraryPrimitiveIterator : public TAbstractIterator {
public:
    // The child container of a footprint (nil when it has none).
    using TChildrenOf = std::function<TContainer*(TPrimitive* Footprint)>;

    TLibraryPrimitiveIterator(TContainer* ALibrary, const TChildrenOf& ChildrenOf);

    TPrimitive* First() override;
    TPrimitive* Next() override;
    void RemoveLater(TPrimitive* /*Object*/) override {}

    std::unique_ptr<TContainer> Collected;
    std::unique_ptr<TContainerIterator> CollectedIterator;
};

}  // namespace trazelle
