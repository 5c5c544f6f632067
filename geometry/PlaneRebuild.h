// The geometry of split-plane rebuilds: the plane manager (model/PlaneManager.h) splits a
// plane's area with the area splitter and matches regions to the old split planes with the
// Boolean intersection. InstallPlaneRebuildUnit installs it at start-up.
#pragma once

#include "model/board/PlaneManager.h"

namespace trazelle {

class TPlaneRebuildGeometry final : public TPlaneGeometry {
public:
    // The splitter over the copper outlines of the lines, inside the area pulled back by the
    // plane's pull-back; without any region (no lines, or none that closes an area) the whole
    // pulled-back area is the one region.
    void SplitPlane(TBoard& Board, TLayer Layer, std::span<TPrimitive* const> Lines, TPoly& AreaObject,
                    std::span<const TPolySegment> AreaOutline, Integer AreaCount,
                    std::vector<std::unique_ptr<TPolyOutline>>& Regions) const override;
    double OverlapArea(TBoard& Board, std::span<const TPolySegment> A, Integer ACount, std::span<const TPolySegment> B,
                       Integer BCount) const override;
};

void InstallPlaneRebuildUnit();

}  // namespace trazelle
