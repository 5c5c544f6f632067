#include "geometry/PlaneRebuild.h"

#include "geometry/AreaSplit.h"
#include "model/Boardobj.h"
#include "model/Polyobj.h"

namespace trazelle {

namespace {
void SplitOnce(TBoard& Board, TLayer Layer, std::span<TPrimitive* const> Lines, TPoly& AreaObject,
               std::span<const TPolySegment> AreaOutline, Integer AreaCount, TOutlineList& Out) {
    TAreaSplitter Splitter(&Board, true, true, Layer, Lines, &AreaObject, AreaOutline, AreaCount);
    SetConverterModes(Splitter, true, false, true);
    Splitter.Split(&Out);
}
}  // namespace

void TPlaneRebuildGeometry::SplitPlane(TBoard& Board, TLayer Layer, std::span<TPrimitive* const> Lines,
                                       TPoly& AreaObject, std::span<const TPolySegment> AreaOutline,
                                       Integer AreaCount, std::vector<std::unique_ptr<TPolyOutline>>& Regions) const {
    TOutlineList Out;
    SplitOnce(Board, Layer, Lines, AreaObject, AreaOutline, AreaCount, Out);
    if (Out.empty() && !Lines.empty()) SplitOnce(Board, Layer, {}, AreaObject, AreaOutline, AreaCount, Out);
    for (auto& O : Out)
        if (O) Regions.push_back(std::move(O));
}

void InstallPlaneRebuildUnit() {
    static const TPlaneRebuildGeometry Geometry;
    InstallPlaneGeometry(&Geometry);
}

}  // namespace trazelle
