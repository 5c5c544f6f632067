// Where the centre lines of tracks and arcs cross, as the primitive breaker of the model asks
// it. The crossing geometry sits above the model (geometry/TrackArcIntersect) and installs
// itself at module start-up; without it the breaker refuses to run (EBreakerServicesMissing).
// The default answers find no crossing.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

namespace trazelle {

class TArc;
class TTrack;
struct TRealPoint;

class TPrimitiveCrossings {
public:
    virtual ~TPrimitiveCrossings() = default;
    // Count is the number of crossings (Point1, Point2); Angle1 and Angle2 are the angles of
    // the crossings on the (first) arc. True when there is at least one.
    virtual bool TrackTrack(const TTrack& /*T1*/, const TTrack& /*T2*/, TRealPoint& /*Point1*/, Integer& Count) {
        Count = 0;
        return false;
    }
    virtual bool ArcTrack(const TArc& /*A*/, const TTrack& /*T*/, double& /*Angle1*/, double& /*Angle2*/,
                          TRealPoint& /*Point1*/, TRealPoint& /*Point2*/, Integer& Count) {
        Count = 0;
        return false;
    }
    virtual bool ArcArc(const TArc& /*A1*/, const TArc& /*A2*/, double& /*Angle1*/, double& /*Angle2*/,
                        TRealPoint& /*Point1*/, TRealPoint& /*Point2*/, Integer& Count) {
        Count = 0;
        return false;
    }
};

TRAZELLE_SERVICE_SLOT(TPrimitiveCrossings, PrimitiveCrossings)

}  // namespace trazelle
