// The walks of pattern routing through the triangles of the routing map, and the steps they
// share with the pattern set-up (PatternRouting.cpp): the corridor, the walk nodes and stamps.
#pragma once

#include "model/base/BaseType.h"

namespace trazelle::autoroute {

class TAutorouter;
struct TPathNode;
struct TPatternState;
struct TZeltaMapEdge;
struct TZeltaMapVertex;

// Node flag: a node the walk added on the middle of a map edge.
inline constexpr Word pnWalkNode = 1 << 12;

// The corridor box of the straight line from (SX, SY) to (TX, TY), widened to Reach across a
// narrow side unless the pattern flags chose a side, and by Margin all round; the line and its
// slope.
void SetPatternCorridor(TPatternState& State, Integer SX, Integer SY, Integer TX, Integer TY, Integer Reach,
                        Integer Margin);
// The room the copper of the two end vertices keeps free round them (nil: none).
Integer EndMargin(const TAutorouter& Router, const TZeltaMapVertex* A, const TZeltaMapVertex* B);
// A walk node after the node, on the middle of the edge, stamped with the walk marker.
TPathNode* AddWalkNode(TAutorouter& Router, TPathNode* After, TZeltaMapEdge* Edge);
// The next walk marker (the map's search marks cleared when the markers run out).
void AdvanceWalkMarker(TAutorouter& Router);
// Clears the search marks of every mapped layer (the stamps of searches and walks).
void ClearMapSearchMarks(TAutorouter& Router);
// From the node (with its edge entered) on through the map until the edge of the last node
// touches the target; false, with the nodes after Start removed, when no way is found.
bool WalkToTarget(TAutorouter& Router, TPathNode* Start);
// From the source (the last node of the path): a node at the source, then the ring edges of
// the source in the turning sense, each walked on toward the target.
bool WalkFromSource(TAutorouter& Router);

}  // namespace trazelle::autoroute
