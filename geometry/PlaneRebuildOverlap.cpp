// The overlap measure of split-plane rebuilds. Kept apart from PlaneRebuild.cpp: the Boolean
// operations' edge classes and the edge-vertex map's edge factory share a name and cannot meet
// in one translation unit.
#include "geometry/PlaneRebuild.h"

#include "geometry/PolyBool.h"

#include <cmath>

namespace trazelle {

namespace {
constexpr double OverlapStepAngle = 2;
}  // namespace

double TPlaneRebuildGeometry::OverlapArea(TBoard& Board, std::span<const TPolySegment> A, Integer ACount,
                                          std::span<const TPolySegment> B, Integer BCount) const {
    TPolygonContourList Result;
    PolygonIntersection(&Board, A, ACount, B, BCount, &Result);
    double Sum = 0;
    for (const auto& C : Result)
        if (C && C->Count > 0) Sum += std::fabs(PolySegmentsArea(C->Segments, C->Count, OverlapStepAngle));
    return Sum;
}

}  // namespace trazelle
