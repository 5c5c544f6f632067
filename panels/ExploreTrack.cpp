/*
 * Three tables tie attribute numbers to data members of tracks, arcs and fills, and each adapter's
 * constructor hands its table to the shared field adapter, which does the rest.
 */
#include "panels/ExploreTrack.h"

namespace trazelle {

namespace {

using Part = TExplorePrimitive::TOriginPart;

// Ends carry an origin part, so they are measured from the origin; the width is a plain length and
// must not be shifted.
const TExploreField<TTrack> TrackFields[] = {
    DistanceField<TTrack>(ea::X1, &TTrack::X1, Part::X), DistanceField<TTrack>(ea::Y1, &TTrack::Y1, Part::Y),
    DistanceField<TTrack>(ea::X2, &TTrack::X2, Part::X), DistanceField<TTrack>(ea::Y2, &TTrack::Y2, Part::Y),
    DistanceField<TTrack>(ea::Width, &TTrack::Width),
};

// An arc reuses the X1 and Y1 attributes for its centre.
const TExploreField<TArc> ArcFields[] = {
    DistanceField<TArc>(ea::X1, &TArc::XCenter, Part::X),   DistanceField<TArc>(ea::Y1, &TArc::YCenter, Part::Y),
    DistanceField<TArc>(ea::Width, &TArc::Width),           DistanceField<TArc>(ea::ArcRadius, &TArc::Radius),
    AngleField<TArc>(ea::ArcStartAngle, &TArc::StartAngle), AngleField<TArc>(ea::ArcStopAngle, &TArc::EndAngle),
};

// A fill has no width entry.
const TExploreField<TFill> FillFields[] = {
    DistanceField<TFill>(ea::X1, &TFill::X1, Part::X), DistanceField<TFill>(ea::Y1, &TFill::Y1, Part::Y),
    DistanceField<TFill>(ea::X2, &TFill::X2, Part::X), DistanceField<TFill>(ea::Y2, &TFill::Y2, Part::Y),
    AngleField<TFill>(ea::Rotation, &TFill::Rotation),
};

}  // namespace

TExploreTrack::TExploreTrack() : TExploreFieldAdapter(TrackFields) {}
TExploreArc::TExploreArc() : TExploreFieldAdapter(ArcFields) {}
TExploreFill::TExploreFill() : TExploreFieldAdapter(FillFields) {}

}  // namespace trazelle
