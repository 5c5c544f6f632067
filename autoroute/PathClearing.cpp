#include "autoroute/PathClearing.h"

#include "autoroute/RouterGeometry.h"

#include <algorithm>
#include <cmath>

namespace trazelle::autoroute {

// ---- Detour geometry -----------------------------------------------------------------------------

TWalkBox SnapBoxOutward(const TWalkBox& Box, Integer Grid) {
    if (Grid <= 0) return Box;
    return {FloorToGrid(Box.XMin, Grid), FloorToGrid(Box.YMin, Grid), CeilToGrid(Box.XMax, Grid),
            CeilToGrid(Box.YMax, Grid)};
}

Integer ChooseWalkSide(Integer WalkX, Integer MinX, Integer MaxX, Integer RememberedFarX, Integer PreviousSide) {
    if (MinX > WalkX) return wsLarger;
    if (MaxX < WalkX) return wsSmaller;
    if (WalkX < RememberedFarX) return wsLarger;
    if (WalkX > RememberedFarX) return wsSmaller;
    return PreviousSide;
}

TBoxDetour BoxDetour(const TWalkBox& Box, Integer Side, bool Increasing) {
    TBoxDetour D;
    D.Line = Side == wsLarger ? Box.XMax : Box.XMin;
    D.Entry = Increasing ? Box.YMin : Box.YMax;
    D.Exit = Increasing ? Box.YMax : Box.YMin;
    return D;
}

Integer DiagonalDetourOffset(Integer ClearHalfWidth) { return TruncToInt(ClearHalfWidth * std::sqrt(2.0) + 0.1); }

TCircleDetour CircleDetour(Integer WalkX, Integer FromY, Integer CX, Integer CY, Integer E, Integer Side,
                           bool Increasing, Integer Grid) {
    TCircleDetour D;
    if (Grid <= 0 || E <= 0) return D;
    // Worked out for a walk upward past the circle's larger-x side; the other cases mirror the
    // axes, which keeps the grid and turns floors into ceilings.
    const Integer SX = Side == wsSmaller ? -1 : 1, SY = Increasing ? 1 : -1;
    const Integer W = SX * WalkX, From = SY * FromY, X0 = SX * CX, Y0 = SY * CY;
    const Integer K = TruncToInt(std::tan(M_PI / 8) * E + 0.9999999999999);
    const Integer Bottom = FloorToGrid(Y0 - E, Grid), Top = CeilToGrid(Y0 + E, Grid);
    const Integer Right = CeilToGrid(X0 + E, Grid), Near = CeilToGrid(X0 + K, Grid);
    TGridPoint P1{Near, Bottom}, P2{Right, Bottom + (Right - Near)};
    TGridPoint P3{Right, Top - (Right - Near)}, P4{Near, Top};
    const auto TooNear = [&](const TGridPoint& A, const TGridPoint& B) {
        return GridPointToSegmentDistance(X0, Y0, A.X, A.Y, B.X, B.Y, 0) < E;
    };
    // The facets move outward a grid step at a time while they cut into the circle.
    while (TooNear(P1, P2) && P1.X < Right) P1.X += Grid, P2.Y += Grid;
    while (TooNear(P3, P4) && P4.X < Right) P4.X += Grid, P3.Y -= Grid;  // "Increasing radius for 2nd quadrant"
    if (W >= Right || P2.Y > P3.Y) return D;

    TGridPoint Points[6];
    Integer N = 0;
    Integer Entry = Bottom;
    if (W <= P1.X) {
        Points[N++] = P1;
    } else {
        Entry = P1.Y + (W - P1.X);  // the walk line meets the near facet
    }
    Points[N++] = P2;
    Points[N++] = P3;
    if (W <= P4.X) {
        Points[N++] = P4;
        if (W < P4.X) Points[N++] = {W, Top};
    } else {
        Points[N++] = {W, Top - (W - P4.X)};  // ... or the far facet
    }
    // A node already past the entry goes on from where it is.
    Integer First = 0;
    if (From > Entry) {
        Entry = From;
        while (First + 1 < N && Points[First].Y < From) ++First;
    }
    D.Entry = SY * Entry;
    for (Integer I = First; I < N; ++I) D.Points[D.Count++] = {SX * Points[I].X, SY * Points[I].Y};
    return D;
}

}  // namespace trazelle::autoroute
