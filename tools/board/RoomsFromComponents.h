// Rooms from components: a room whose outline is drawn around the selected components (the
// region cut out by their outlines and the lines between their centres, their bounding
// rectangle, their convex hull or their axis-aligned hull), or an existing room refitted
// around the components its scope takes in.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceCommand.h"

#include <string>
#include <vector>

namespace trazelle {

class TBoard;
class TComp;
class TPrimitive;
struct TPolySegment;

enum TRoomShapeKind : Byte { rsCentres = 0, rsBoundRect = 1, rsConvexHull = 2, rsAxisAlignedHull = 3 };

// The closed outline around the components (Margin -1: each component's clearance gap, 10 mil
// without a rule); empty when none came out.
std::vector<TPolySegment> MakeRoomOutline(TBoard& Board, const std::vector<TComp*>& Components, Byte Kind,
                                          Coord Margin);
// The new room around the selected components; nil (and an error box) without any.
TPrimitive* CreateRoomFromSelection(TBoard& Board, Byte Kind, Coord Margin);
// The room refitted around the components its first scope matches; false when none came out.
bool FitRoom(TBoard& Board, TPrimitive& Room, Byte Kind, Coord Margin);

// PlaceRoom with the component modes and FIT_SELECTED_ROOM.
bool RunPlaceRoom(const TServiceCommand& Command, std::string& Reply);

}  // namespace trazelle
