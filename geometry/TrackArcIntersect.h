// Where the centre lines of two copper pieces cross: track with track, arc with track, arc with
// arc. Widths play no part; the comparisons carry the 100-unit tolerance of the plane
// geometry. The pour's map fillers cut pieces at these points, the outline clusters tell a
// crossing piece from a contained one by them, and the primitive breaker breaks tracks and
// arcs where they meet.
#pragma once

#include "geometry/plane/BaseGeometry.h"
#include "model/base/BaseType.h"

namespace trazelle {

class TPrimitive;
class TTrack;
class TArc;

// One point (Count 1) when the two segments meet, an end within 100 units of the other
// segment included; else Count 0. Answers Count > 0.
bool TrackTrackCrossing(const TTrack& T1, const TTrack& T2, TRealPoint& Point1, Integer& Count);
// Up to two points where the track's segment meets the arc, each with its angle about the
// arc's centre.
bool ArcTrackCrossings(const TArc& A, const TTrack& T, double& Angle1, double& Angle2, TRealPoint& Point1,
                       TRealPoint& Point2, Integer& Count);
// The points ArcTrackCrossings finds (the same doubles, in the same order) without their
// angles: the count, 0 to 2. A track along an axis against an arc of a whole circle needs no
// angle, so none is measured.
Integer ArcTrackCrossingPoints(const TArc& A, const TTrack& T, TRealPoint& Point1, TRealPoint& Point2);
// Up to two points where the arcs meet, each with its angle about the first arc's centre.
// Two arcs of one circle meet at the ends of each that lie on the other.
bool ArcArcCrossings(const TArc& A1, const TArc& A2, double& Angle1, double& Angle2, TRealPoint& Point1,
                     TRealPoint& Point2, Integer& Count);

// Chooses the member by the kinds of P1 and P2 (tracks and arcs; an arc always goes first).
// Either argument nil or of any other kind: false, and nothing is written. Angles are written
// only for the points found, and never for two tracks.
bool PrimitiveCrossings(const TPrimitive* P1, const TPrimitive* P2, double& Angle1, double& Angle2, TRealPoint& Point1,
                        TRealPoint& Point2, Integer& Count);

// Installs the crossings above as the ones the primitive breaker (in the model, below this
// library) cuts with; the module does it at start-up.
void InstallTrackArcCrossings();

}  // namespace trazelle
