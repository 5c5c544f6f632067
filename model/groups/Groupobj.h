// Groups: primitives that list child primitives. Nets, components, polygons (and the board
// outline), dimensions, coordinate markers, library footprints and the clipboard derive from
// TGroup; a plain TGroup (object id 0) is a temporary collection.
//
// A group owns its child container, never its children: the board frees every member through
// its own lists, and a group that is not on a board (a temporary group, the clipboard, a
// footprint of a library) is emptied with FreeAllPrimitives by its owner when its children are
// to die with it. Adding a group to the board adds its children; removing it removes them from
// the board while they stay registered with the group, so that it can be put back whole.
//
// A child's link to its group lives in the child (Net, Component, Polygon, Coordinate or
// Dimension and the matching ownership bit); which link a group kind uses follows its object
// id (8 net, 9 component, 10 polygon, 11 dimension, 12 coordinate, 21 board outline).
//
// This unit also answers the owner services through which primitives reach their owners
// (TGroupOwnerServices, the default of the owner-services slot): a link of each owner kind
// becomes the group it names here.
#pragma once

#include "model/primitives/Primitives.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_set>

namespace trazelle {

// The rectangle of a group without any child that contributes.
inline constexpr Coord EmptyGroupX1 = 0;
inline constexpr Coord EmptyGroupY1 = 0;
inline constexpr Coord EmptyGroupX2 = 999990000;
inline constexpr Coord EmptyGroupY2 = 999990000;

// Every child: the objects of ids 1 to 17.
inline constexpr ObjectSet GroupChildObjects = AllObjects;

// The slots of a container kept as an array (its list's items in order, nil for a hole), for
// walks over a group's children that fetch a child some places ahead; nil and 0 for another
// storage.
struct TArraySlots {
    void* const* Slots = nullptr;
    Integer Held = 0;
};
TArraySlots ArraySlotsOf(const TContainer& Children);

// The persistent fields of a group (no padding).
struct TGroupFields {
    Coord X = 0;
    Coord Y = 0;
    Coord X1 = 0;
    Coord Y1 = 0;
    Coord X2 = 0;
    Coord Y2 = 0;
    bool LayersUsed[LastLayer + 1] = {};  // layers 0 to 82
    // 1: the members are edited with their group (a click picks the group); 0: one by one.
    Byte PrimitiveLock = 1;
};
static_assert(std::has_unique_object_representations_v<TGroupFields>, "the group's state block must have no padding");

class TGroup : public TPrimitive, public TGroupFields {
public:
    TGroup();
    // Frees the child container, not the children.
    ~TGroup() override;

    using TChildProc = std::function<void(TPrimitive* Child)>;

    // ---- overrides, in slot order ----------------------------------------------------------------
    // Each child's snapshot first, then the group's own.
    void PushState() override;
    // The group's own, then each child's.
    void PopState() override;
    void DropState() override;
    void GetBoundingRect(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const override;
    Integer GetMemorySize() const override;
    // The direct bit, then this kind's disable-through-owner bit on every child.
    void SetEnabled(bool Value) override;
    TObjectKind GetObjectKind() const override;
    void CopyTo(TPrimitive& Dest, bool ShallowOnly) const override;
    void SetDefaults() override;
    Coord GetX() const override { return X; }
    Coord GetY() const override { return Y; }
    bool HitTest(Coord AX, Coord AY) const override;
    void GetPaintRectangle(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const override;
    // True when any child contributed to the rectangle.
    bool Validate() override;
    void AttachToOwners() override;
    void DetachFromOwners() override;
    void InvalidateNetConnectivity() override;
    void HideNetConnections() override;
    void ShowNetConnections() override;
    void MoveByXY(Coord DX, Coord DY) override;
    void Mirror(Coord Axis, Integer Kind) override;
    void FlipLayer() override;
    void RotateAroundXY(Coord AX, Coord AY, double Angle) override;
    bool HasSameNetConnections() const override;
    void SetBoard(TBoard* ABoard) override;
    void SetVisible(bool Value) override;

    // ---- operations the group adds -------------------------------------------------------------
    // The owner kinds override both to register and unregister the child as well.
    virtual void AddPrimitive(TPrimitive* Child);
    virtual void RemovePrimitive(TPrimitive* Child);
    // Every child through RemovePrimitive, after the walk over the children.
    virtual void RemoveAllPrimitives();
    // Frees every child, then empties the container.
    virtual void FreeAllPrimitives();
    // Takes every child out through RemovePrimitive and frees those that no board holds (a
    // child that is still a board member belongs to the board's lists).
    void RemoveAndFreeChildren();
    // The Index-th child (from 1, container order) of the object id; nil when there are fewer.
    virtual TPrimitive* GetPrimitiveAt(Integer Index, TObjectId Id) const;
    virtual Integer GetPrimitiveCount(ObjectSet Objects) const;
    virtual void IterateChildren(const TChildProc& Proc, ObjectSet Objects) const;
    // The union of the children's rectangles; false (and the empty rectangle) when none
    // contributed.
    virtual bool UpdateBoundingRectangle();

    // ---- non-virtual operations ----------------------------------------------------------------
    // The end of TGroup::UpdateBoundingRectangle: the union U (X1, Y1, X2, Y2) of the
    // children's rectangles where Any, else the empty group's rectangle (for a walk that takes
    // the union itself, model/groups/GroupChildren.h).
    void SetChildrenRectangle(bool Any, const Coord (&U)[4]);
    void UpdateLayersUsed();
    void DeleteConnections();
    // The end of DeleteConnections for lines already found (the group's connection lines in
    // child order, as its walk lists them): each repainted, then all taken out and freed.
    void DeleteConnections(const std::vector<TPrimitive*>& Found);

    TContainer* GetChildren() const { return Children.get(); }
    Integer ChildCount() const { return Children->Count(); }
    TPrimitive* ChildAt(Integer Index) const { return static_cast<TPrimitive*>(Children->GetItem(Index)); }
    bool HasChild(const TPrimitive* Child) const { return Children->IndexOf(Child) >= 0; }
    // Calls Proc on every child (ids 1 to 17) in container order. Proc may not add or remove
    // children.
    template <class F>
    void ForEachChild(F&& Proc) const;

    // Set while Validate runs.
    bool Validating = false;

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TGroup>(); }

    // The child's link to a group of this kind (by object id); nil for a plain group, whose
    // children carry no link to it.
    void* GetChildLink(const TPrimitive& Child) const;
    void SetChildLink(TPrimitive& Child, void* Link) const;
    bool HasChildLink() const;
    // The enable bit a child gets when this kind of group is disabled; 0 for none.
    Word ChildDisableBit() const;

    std::unique_ptr<TContainer> Children;

private:
    // Set while RemoveAllPrimitives collects the children its RemovePrimitive let go, so that
    // the container is rebuilt once instead of searched once per child.
    std::unordered_set<const TPrimitive*>* BulkRemoved = nullptr;
};

// Calls Fn(Context, Child) for every object of Children, a spatial tree, in the order its
// GetItem gives them (the tree built first when objects wait to join it), reading the tree's
// leaves in place: true. False, calling nothing, for another storage.
using TChildVisit = void (*)(void* Context, TPrimitive* Child);
bool VisitTreeChildren(TContainer& Children, TChildVisit Fn, void* Context);

template <class F>
void TGroup::ForEachChild(F&& Proc) const {
    auto Visit = [&Proc](TPrimitive* P) {
        if (InObjectSet(GroupChildObjects, P->ObjectId)) Proc(P);
    };
    // A polygon's tree of pour pieces is walked leaf by leaf, not asked for each one by index.
    if (Children->GetStorageKind() == skSTree &&
        VisitTreeChildren(
            *Children, [](void* C, TPrimitive* P) { (*static_cast<decltype(Visit)*>(C))(P); }, &Visit))
        return;
    const Integer N = Children->Count();
    for (Integer I = 0; I < N; ++I) {
        auto* P = static_cast<TPrimitive*>(Children->GetItem(I));
        if (P) Visit(P);
    }
}

// ---------------------------------------------------------------------------------------------
// Point lists: appends a point (numbered from 1) while the list holds fewer than 200; a point
// beyond that is dropped without notice.
void AddPoint(TCoordinates& Points, Coord X, Coord Y, TLayer Layer);

// ---------------------------------------------------------------------------------------------
// Owner services over groups.

// The group a link names; nil for a nil link or a save index. A kind outside the owner kinds
// raises EOwnerServicesMissing.
TGroup* OwnerGroup(TOwnerKind Kind, void* Link);

class TGroupOwnerServices : public TOwnerServices {
public:
    TPrimitive* AsPrimitive(TOwnerKind Kind, void* Owner) override;
    void AddToOwner(TOwnerKind Kind, void* Owner, TPrimitive* Child) override;
    void RemoveFromOwner(TOwnerKind Kind, void* Owner, TPrimitive* Child) override;
    void InvalidateNetConnectivity(TNet* Net) override;
    void HideNetConnections(TNet* Net) override;
    void ShowNetConnections(TNet* Net) override;
    Cardinal GetNetColor(TNet* Net) override;
    TNet* GetPolygonNet(TPoly* Polygon) override;
    Byte GetDimensionKind(TDimension* Dimension) override;
    bool IsComponentText(TComp* Component, const TPrimitive* Text) override;
    bool GetComponentDesignator(TComp* Component, std::string& Text) override;
};

// The group unit's owner services are the default of the owner-services slot of the
// primitives (model/primitives/Primitives.h).

}  // namespace trazelle
