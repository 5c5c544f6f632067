// The list adapters of tracks, arcs and fills: their end points, centre, corners, width,
// radius, angles and rotation. Every other attribute is the base adapter's.
#pragma once

#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "panels/ExploreFields.h"

namespace trazelle {

// 5 to 8: start and end (X-like and Y-like relative to the origin); 9: width.
class TExploreTrack : public TExploreFieldAdapter<TTrack> {
public:
    TExploreTrack();
};

// 5, 6: centre; 9: width; 144: radius; 145, 146: start and end angle.
class TExploreArc : public TExploreFieldAdapter<TArc> {
public:
    TExploreArc();
};

// 5 to 8: the two corners; 122: rotation.
class TExploreFill : public TExploreFieldAdapter<TFill> {
public:
    TExploreFill();
};

}  // namespace trazelle
