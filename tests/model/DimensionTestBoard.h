// What the dimension tests share: a board with the stroke fonts loaded so that texts measure,
// a layout call as the board makes it, and readers of the children a layout made.
#pragma once

#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/dimensions/Dimension.h"
#include "model/primitives/Trackobj.h"

namespace trazelle::test {

struct TDimensionBoard {
    TStrokeFontScope Fonts;
    TRouterScope Router;
    TBoard Board;

    void LayOut(TDimension& D) {
        D.SetBoard(&Board);
        D.InvalidateLayout();
        D.Validate();
    }
    // Reference I as a free point.
    static void Point(TDimension& D, Integer I, TPoint P) { D.References[I] = {nullptr, P.X, P.Y, 0, 0}; }
};

inline TTrack& TrackAt(const TDimension& D, Integer I) { return *static_cast<TTrack*>(D.ChildAt(I)); }
inline TArc& ArcAt(const TDimension& D, Integer I) { return *static_cast<TArc*>(D.ChildAt(I)); }
// Tracks order their ends when validated: a test names an end, not which one.
inline bool HasEnd(const TTrack& T, TPoint P) { return (T.X1 == P.X && T.Y1 == P.Y) || (T.X2 == P.X && T.Y2 == P.Y); }

}  // namespace trazelle::test
