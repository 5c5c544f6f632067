// Inserting obstacle edges into a triangulated routing map: the edge becomes a constraint of its
// layer's triangulation. Its ends join the triangulation first (a new end splits the triangle or
// the edge it lies in), then the walk from one end to the other collects the free edges the new
// edge crosses; they go, and the hole on each side is cut into triangles again. A vertex on the
// way splits the new edge there; an obstacle edge on the way is split at the crossing (moved to
// the nearest half grid point) and so is the new edge.
//
// All geometric decisions are exact (integer orientations in 128 bits); the binary angles of the
// rings only order them. Every structural impossibility sets the map's engine-failure bit.
#pragma once

#include "autoroute/ArcMinutes.h"
#include "autoroute/RoutingMap.h"

#include <vector>

namespace trazelle::autoroute {

// The nesting of insertions at which the next one fails, and the most free edges one insertion
// may cross (the records of its hole).
inline constexpr Integer MaxInsertionDepth = 201;
inline constexpr Integer MaxHoleRecords = 1000;

// The sign of the turn A -> B -> P (Orientation of ArcMinutes.h: exact, 1 counter-clockwise).
inline Integer Orientation(const TZeltaMapVertex* A, const TZeltaMapVertex* B, const TZeltaMapVertex* P) {
    return Orientation(A->X, A->Y, B->X, B->Y, P->X, P->Y);
}

// The ring edge of V after which the direction toward (X, Y) lies, decided exactly; Along is set
// when the direction is that of the edge itself. Nil for an empty ring or a ring out of order.
TZeltaMapEdge* WedgeToward(const TZeltaMapVertex* V, Integer X, Integer Y, bool& Along);

// A vertex of the triangulation near the edge (its ends excepted) to start a walk from: the
// nearest one in the cell of the edge's midpoint, else in rings of cells around it; nil when the
// layer has none.
TZeltaMapVertex* FindInsertionHint(const TRoutingMap& Map, const TZeltaMapEdge* E);

// Brings a vertex without ring edges into its layer's triangulation: it splits the triangle it
// lies in or the edge it lies on (an obstacle edge is split into two pieces there). False on a
// failure.
bool InsertMapVertex(TRoutingMap& Map, TZeltaMapVertex* V, TZeltaMapVertex* Hint);

// Makes the new obstacle edge (listed, not attached, not in the cells) part of the
// triangulation. Answers the edge when it stands as itself, nil when it was split into pieces
// (each inserted) or the insertion failed (the engine-failure bit).
TZeltaMapEdge* InsertConstraintEdge(TRoutingMap& Map, TZeltaMapEdge* E, TZeltaMapVertex* Hint);

// Replaces the attached obstacle edge B by two pieces through W (W joins the triangulation when
// it is not in it); its shared twins are split the same way. False when W is an end of B or the
// map failed.
bool SplitEdgeAt(TRoutingMap& Map, TZeltaMapEdge* B, TZeltaMapVertex* W);

// Replaces the new edge E (not attached) by the pieces end 0 - W and W - end 1 and inserts both.
void SplitInsertedEdgeAt(TRoutingMap& Map, TZeltaMapEdge* E, TZeltaMapVertex* W);

// The new edge E crosses the obstacle edge B: both are split at the crossing.
void ResolveCrossing(TRoutingMap& Map, TZeltaMapEdge* E, TZeltaMapEdge* B);

}  // namespace trazelle::autoroute
