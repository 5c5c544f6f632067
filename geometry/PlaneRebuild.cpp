/*
 * Divides a plane's area into regions along its lines and measures how far two outlines overlap,
 * for the plane manager to call through the installed geometry object. That object has no fields,
 * so each call depends on its arguments alone.
 */
#include "geometry/PlaneRebuild.h"

#include "geometry/AreaSplit.h"
#include "geometry/BoolOperator.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Polyobj.h"

#include <cmath>

namespace trazelle {

namespace {
constexpr double OverlapStepAngle = 2;  // arcs stepped by 2 degrees when areas are measured

void SplitOnce(TBoard& Board, TLayer Layer, std::span<TPrimitive* const> Lines, TPoly& AreaObject,
               std::span<const TPolySegment> AreaOutline, Integer AreaCount, TOutlineList& Out) {
    TAreaSplitter Splitter(&Board, true, true, Layer, Lines, &AreaObject, AreaOutline, AreaCount);
    SetConverterModes(Splitter, true, false, true);
    Splitter.Split(&Out);
}
}  // namespace

void TPlaneRebuildGeometry::SplitPlane(TBoard& Board, TLayer Layer, std::span<TPrimitive* const> Lines,
                                       TPoly& AreaObject, std::span<const TPolySegment> AreaOutline, Integer AreaCount,
                                       std::vector<std::unique_ptr<TPolyOutline>>& Regions) const {
    TOutlineList Out;
    SplitOnce(Board, Layer, Lines, AreaObject, AreaOutline, AreaCount, Out);
    // Out is still empty here, so the second run's regions stand alone. With no lines to begin
    // with, it would only repeat the first call.
    if (Out.empty() && !Lines.empty()) SplitOnce(Board, Layer, {}, AreaObject, AreaOutline, AreaCount, Out);
    // Regions is appended to, never cleared; ownership moves and null entries are dropped.
    for (auto& O : Out)
        if (O) Regions.push_back(std::move(O));
}

double TPlaneRebuildGeometry::OverlapArea(TBoard& Board, std::span<const TPolySegment> A, Integer ACount,
                                          std::span<const TPolySegment> B, Integer BCount) const {
    TPolygonContourList Result;
    PolygonIntersection(&Board, A, ACount, B, BCount, &Result);
    double Sum = 0;
    // Contours of area 3 and -2 add up to 5, not 1.
    for (const auto& C : Result)
        if (C && C->Count > 0) Sum += std::fabs(PolySegmentsArea(C->Segments, C->Count, OverlapStepAngle));
    return Sum;
}

void InstallPlaneRebuildUnit() {
    // Static, so the installed pointer outlives this call.
    static const TPlaneRebuildGeometry Geometry;
    InstallPlaneGeometry(&Geometry);
}

}  // namespace trazelle
