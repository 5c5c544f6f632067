// The walk of a group's children for its rectangle (TGroup::UpdateBoundingRectangle), for the
// group itself and for a net's analysis, which reads every child for its box in the same walk
// (each child lies elsewhere in memory: one read of it, not two).
#pragma once

#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/ExactCast.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>
#include <typeinfo>

namespace trazelle::group_children {

inline bool IsEmptyExtent(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    return X1 == MaxCoord && Y1 == MaxCoord && X2 == MinCoord && Y2 == MinCoord;
}
inline bool IsEmptyGroupRect(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    return X1 == EmptyGroupX1 && Y1 == EmptyGroupY1 && X2 == EmptyGroupX2 && Y2 == EmptyGroupY2;
}

// An object of exactly one of the classes a net holds by the thousand is no group: its type
// alone tells, where a failed cast searches the class graph (the open's net analysis takes the
// box of every net).
inline bool IsPlainCopper(const TPrimitive& P) {
    // The kind tells which one class it can be: one comparison of classes, not a chain of them.
    switch (P.ObjectId) {
        case eTrackObject: return IsExactly<TTrack>(P);
        case ePadObject: return IsExactly<TPad>(P);
        case eViaObject: return IsExactly<TVia>(P);
        case eArcObject: return IsExactly<TArc>(P);
        case eConnectionObject: return IsExactly<TConnection>(P);
        case eFillObject: return IsExactly<TFill>(P);
        default: return false;
    }
}

// A child contributes to its group's rectangle unless it reports one of the empty rectangles
// (read into X1, Y1, X2, Y2). Own: the rectangle is the child's own GetBoundingRect (a plain
// copper child's; a group's is asked as a group).
inline bool Contributes(const TPrimitive& Child, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2, bool& Own) {
    Own = IsPlainCopper(Child);
    if (const auto* G = Own ? nullptr : dynamic_cast<const TGroup*>(&Child)) {
        G->GetBoundingRect(X1, Y1, X2, Y2);
        if (IsEmptyGroupRect(X1, Y1, X2, Y2)) return false;
    } else {
        Child.GetBoundingRect(X1, Y1, X2, Y2);
    }
    return !IsEmptyExtent(X1, Y1, X2, Y2) && X1 <= X2 && Y1 <= Y2;
}

// The union U (X1, Y1, X2, Y2) of the contributing children's rectangles over the array's slots
// in place (Slots, Held) or else the container's items, as UpdateBoundingRectangle takes it; each
// slot handed to Seen(I, Child, Rect) as the walk comes to it (Child nil for a nil slot, Rect the
// child's own bounding rectangle where the walk read it, else nil). False when none contributed.
template <class FSeen>
bool ChildrenUnion(const TContainer& Children, void* const* Slots, Integer Held, Coord (&U)[4], FSeen&& Seen) {
    U[0] = MaxCoord, U[1] = MaxCoord, U[2] = MinCoord, U[3] = MinCoord;
    bool Any = false;
    // A net's children lie all over memory, and this is often the first walk that reads them
    // (a net's analysis starts with it): in an array, the child a few places ahead is fetched
    // meanwhile.
    constexpr Integer Ahead = 8;
    const Integer N = Slots ? Held : Children.Count();
    for (Integer I = 0; I < N; ++I) {
        if (I + Ahead < Held) __builtin_prefetch(Slots[I + Ahead]);  // a nil slot: a hint that fetches nothing
        auto* C = static_cast<TPrimitive*>(Slots ? static_cast<TContainedObject*>(Slots[I]) : Children.GetItem(I));
        if (!C || !InObjectSet(GroupChildObjects, C->ObjectId)) {
            Seen(I, C, nullptr);
            continue;
        }
        Coord R[4];
        bool Own = false;
        const bool Counts = Contributes(*C, R[0], R[1], R[2], R[3], Own);
        Seen(I, C, Own ? R : nullptr);
        if (!Counts) continue;
        U[0] = std::min(U[0], R[0]);
        U[1] = std::min(U[1], R[1]);
        U[2] = std::max(U[2], R[2]);
        U[3] = std::max(U[3], R[3]);
        Any = true;
    }
    return Any;
}

}  // namespace trazelle::group_children
