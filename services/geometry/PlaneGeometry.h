// The geometry half of a plane rebuild: splitting the plane's area along its split lines and
// measuring how much two outlines share. The area splitter and the Boolean operations sit
// above the model, so the geometry installs its implementation at module start-up
// (InstallPlaneRebuildUnit in geometry/PlaneRebuild.h); without it the plane manager refuses
// to rebuild the planes of a board with an outline (EPlaneGeometryMissing).
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "services/ServiceSlot.h"

#include <memory>
#include <span>
#include <vector>

namespace trazelle {

class TBoard;
class TPoly;
class TPrimitive;
struct TPolySegment;
struct TPolyOutline;

class TPlaneGeometry {
public:
    virtual ~TPlaneGeometry() = default;
    // The regions of plane Layer: the area inside AreaOutline (records 0 .. AreaCount, the
    // board outline's, pulled back by the plane's pull-back) cut along Lines, appended to
    // Regions. The default appends none.
    virtual void SplitPlane(TBoard& /*Board*/, TLayer /*Layer*/, std::span<TPrimitive* const> /*Lines*/,
                            TPoly& /*AreaObject*/, std::span<const TPolySegment> /*AreaOutline*/, Integer /*AreaCount*/,
                            std::vector<std::unique_ptr<TPolyOutline>>& /*Regions*/) const {}
    // The area (absolute, arcs stepped by 2 degrees) that outlines A and B have in common.
    virtual double OverlapArea(TBoard& /*Board*/, std::span<const TPolySegment> /*A*/, Integer /*ACount*/,
                               std::span<const TPolySegment> /*B*/, Integer /*BCount*/) const {
        return 0;
    }
};

TRAZELLE_SERVICE_SLOT(const TPlaneGeometry, PlaneGeometry)

}  // namespace trazelle
