/*
 * Measures the track length between a start primitive and a target pad of the same net; Analyze
 * must run first, as it builds the graph nodes that PathTrackLength looks up.
 */
#include "tools/nets/SMDToPlane.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace trazelle {

namespace {
TNet* NetOfPad(const TPad* Pad) { return Pad && Pad->GetInNet() ? NetOfLink(Pad->Net) : nullptr; }
}  // namespace

TSMDToPlaneAnalyzer::TSMDToPlaneAnalyzer(TPad* Pad) : TNetAnalyzer(NetOfPad(Pad)), Target(Pad) { PathMode = true; }

void TSMDToPlaneAnalyzer::Analyze() {
    if (!Net || !Net->Board) return;
    Net->Validate();
    UseSpatialStorage();
    BuildSubGraphs();
    AssignFromToPaths();
    UseArrayStorage();
}

Integer TSMDToPlaneAnalyzer::PathTrackLength(TPrimitive* Start) {
    PathList.clear();
    CollectPathPrimitives(GraphNodeOf(Start), GraphNodeOf(Target), PathList);
    std::int64_t Sum = 0;
    for (const TPrimitive* P : PathList) {
        if (P->ObjectId != eTrackObject) continue;
        const auto& T = static_cast<const TTrack&>(*P);
        // Each track is rounded before it is added: one from (0,0) to (3,4) adds 5.
        Sum += RoundToInt(RealDistance(T.X1, T.Y1, T.X2, T.Y2));
    }
    // The 64-bit sum is capped, so an overlong route gives the largest Integer instead of
    // wrapping.
    return static_cast<Integer>(std::min<std::int64_t>(Sum, std::numeric_limits<Integer>::max()));
}

}  // namespace trazelle
